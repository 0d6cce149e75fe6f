/*
 * Turns tab-separated material lines into material objects for several design codes, and lists
 * them in the current units. A regulation's name selects a genre, and the genre selects the three
 * heading lines that describe the columns. Regulations of the same genre point to the same entry
 * of one shared table, which Initialiser must fill before headings are read. Construire feeds a
 * line to LireDonneesMat: the base part takes the name and the common values, then each code's
 * class takes its own columns from what is left. Values are held in pascals and metres, while the
 * input lines use MPa and mm.
 */
#include "model/UO_Materiau.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/U_CRC.h"
#include "listing/MvoListG.h"
#include "model/UCombinaisonsEC.h"
#include "model/UReglesCombiFR.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

#include <cmath>
#include <limits>

using namespace KQZR::StringUtils;
using MvoListG::FormatIngenieur;
using USelLangue::TexteNdC;

namespace UO_Materiau {

TEntetesMat EntetesParGenre[NbGenresReglement];

namespace {

// The order matters: GenreReglement computes genreEC2 + i, NbLigAffMat switches on the plain
// values 2 to 6, and each value indexes EntetesParGenre. Inserting or moving an entry means
// changing all of these together.
enum { genreAucun = 0, genreFR, genreEC2, genreEC3, genreEC5, genreEC6, genreEC9 };

// These five columns open the lines of all genres and must keep the order in which
// TMateriau::LireDonneesMat reads them.
const char* const DebutNoms = "nom\tModuleE\tModuleG\tMasseVol\tCoefDilTh";
const char* const DebutUnites = "néant\tMPa\tMPa\tkg/m3\t1/°C";
const char* const DebutSymboles = "néant\tE\tG\tmv\talpha";

QString Repeter(const char* motif, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QString::fromUtf8(motif);
    return s;
}

} // namespace

// The Eurocode names must match exactly, so "EC3" gives 3 while an unlisted name such as "EC8"
// falls back to 0. A name that neither is "_" nor begins with "EC" counts as French.
qint32 GenreReglement(const QString& nom)
{
    if (nom == QLatin1String("_"))
        return genreAucun;
    if (!nom.startsWith(QLatin1String("EC")))
        return genreFR;
    static const char* const codes[] = {"EC2", "EC3", "EC5", "EC6", "EC9"};
    for (int i = 0; i < 5; ++i)
        if (nom == QLatin1String(codes[i]))
            return genreEC2 + i;
    return genreAucun;
}

// Builds one heading line: n = 1 gives names, 2 gives units and any other value gives symbols. The
// three lines of a genre must have the same number of columns, in the order its LireDonneesMat
// reads them. For EC2 that is the 5 common columns, then 8 in MPa and 7 unscaled, 20 in all.
QString EnteteParDefaut(qint32 genre, qint32 n)
{
    const QString debut = QString::fromUtf8(n == 1 ? DebutNoms : n == 2 ? DebutUnites : DebutSymboles);
    switch (genre) {
    case genreFR:
        if (n == 1)
            return debut + QStringLiteral("\tlim.élast.flexion\tlim.élast.compression\tlim.élast.traction\t"
                                          "lim.élast.cisaillement\tctr.adm.flexion\tctr.adm.compression\t"
                                          "ctr.adm.traction\tctr.adm.cisaillement");
        if (n == 2)
            return debut + Repeter("\tMPa", 8);
        return debut + QStringLiteral("\tSigF\tSigC\tSigT\tTau\tSigF\tSigC\tSigT\tTau");
    case genreEC2:
        if (n == 1)
            return debut +
                   QStringLiteral("\trés.car.comp.\trés.car.comp.cube\trés.moy.comp.\trés.moy.tract.\t"
                                  "rés.car.tract.5%\trés.calc.tract.\trés.car.tract.95%\tmodule sécant\t"
                                  "déf.pic\tdéf.ult.\tdéf.pic parab.\tdéf.ult.parab.\texposant parab.\t"
                                  "déf.pic bilin.\tdéf.ult.bilin.");
        if (n == 2)
            return debut + Repeter("\tMPa", 8) + QStringLiteral("\t‰\t‰\t‰\t‰\tnéant\t‰\t‰");
        return debut + QStringLiteral("\tfck\tfck,cube\tfcm\tfctm\tfctk,0.05\tfctd\tfctk,0.95\tEcm\teps_c1\t"
                                      "eps_cu1\teps_c2\teps_cu2\tn\teps_c3\teps_cu3");
    case genreEC3:
        if (n == 1)
            return debut + Repeter("\tép.maxi\tlim.élast\trés.rupt", 9);
        if (n == 2)
            return debut + Repeter("\tmm\tMPa\tMPa", 9);
        return debut + Repeter("\tt\tfy\tfu", 9);
    case genreEC5:
        if (n == 1)
            return debut + QStringLiteral("\tcode bois\tmodule E 5%\tmodule G 5%\tmodule E perp.moy.\t"
                                          "rés.car.tract.axiale\trés.car.comp.axiale\trés.car.tract.perp.\t"
                                          "rés.car.comp.perp.\trés.car.flexion\trés.car.cisaillement");
        // The unit cell explains the code that TMateriauEC5 splits into its digits: 1 to 3 for the
        // type, plus 10 for hardwood.
        if (n == 2)
            return debut + QStringLiteral("\tBM=1 LC=2 LVL=3 (+10 feuillu)") + Repeter("\tMPa", 9);
        return debut +
               QStringLiteral("\tcode\tE0,05\tG0,05\tE90,mean\tft,0,k\tfc,0,k\tft,90,k\tfc,90,k\tfm,k\tfv,k");
    case genreEC6:
        if (n == 1)
            return debut + QStringLiteral(
                               "\trés.car.comp.\trés.car.cist.\trés.car.flex1 vert.\trés.car.flex2 horiz.");
        if (n == 2)
            return debut + Repeter("\tMPa", 4);
        return debut + QStringLiteral("\tfck\tfvk0\tfxk1\tfxk2");
    case genreEC9:
        if (n == 1)
            return debut + QStringLiteral("\tép.maxi\tlim.élast\trés.rupt\tBC");
        if (n == 2)
            return debut + QStringLiteral("\t mm\tMPa\tMPa\t0 ou 1");
        return debut + QStringLiteral("\tt\tfo\tfu\t0=A,1=B");
    default:
        return debut;
    }
}

// Running this again discards headings set through FixerEnteteMat, since every line of the table
// is rebuilt.
void Initialiser()
{
    for (qint32 g = 0; g < NbGenresReglement; ++g)
        for (qint32 n = 1; n <= 3; ++n)
            EntetesParGenre[g].Lignes[n - 1] = EnteteParDefaut(g, n);
}

// Only the texts are emptied. The table itself stays in place, so the NUS pointers of the
// regulations still point to valid entries.
void Finaliser()
{
    for (TEntetesMat& e : EntetesParGenre)
        for (QString& l : e.Lignes)
            l.clear();
}

} // namespace UO_Materiau

namespace {

constexpr QLatin1String CRLF("\r\n");
constexpr QLatin1String Retrait("&&P     &");

double MPa(double pa)
{
    return pa / 1000000;
}

// Gives a reference into the shared current units, so a listing follows the units in force when it
// is produced.
const UUnites::TUniteCourante& Unite(int grandeur)
{
    return UUnites::UnitesCourantes.Grandeurs[grandeur];
}

// A stress in the current stress unit with its decimals.
QString Contrainte(double pa)
{
    const auto& u = Unite(UUnites::guContrainte);
    return FormatIngenieur(u.Decimales, pa / u.Facteur);
}

// A line "&&P     " + text + "&".
QString LigneRetrait(const QString& texte)
{
    return QStringLiteral("&&P     ") + texte + QLatin1Char('&') + CRLF;
}

// 1 decimal below 100 MPa, none above.
QString FormaterValeurMPa(double pa)
{
    // The limit is tested before rounding: 99.96 prints as "100.0", 100 as "100" and 235 as "235".
    const double v = MPa(pa);
    return v < 100 ? QString::asprintf("%.1f", v) : QString::asprintf("%.0f", v);
}

// Text n in which the first five "$$" become the stress unit's name and the four stresses.
QString LigneContraintes(qint32 n, const std::array<double, 6>& s)
{
    // The first marker takes the unit name and the next four take s[0] to s[3]; the last two
    // entries of the array are not printed. A text with fewer markers is filled as far as it goes.
    const auto& u = Unite(UUnites::guContrainte);
    QString t = TexteNdC(n, 0, 0, false);
    qsizetype p = 0;
    for (int i = 0; i < 5; ++i) {
        p = t.indexOf(QLatin1String("$$"), p);
        if (p < 0)
            break;
        const QString v =
            i == 0 ? u.Nom : QString::asprintf("%8.*f", int(u.Decimales), s[size_t(i - 1)] / u.Facteur);
        t.replace(p, 2, v);
        // Moving past the inserted text keeps the next search from looking inside it.
        p += v.size();
    }
    return Retrait + t + CRLF;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TReglementMateriau

TReglementMateriau::TReglementMateriau(const QString& nom) : NomRegltCal(nom.left(8))
{
    // The name is already cut to 8 characters here, so the code, the type and the genre are all
    // derived from the shortened form.
    codeReglementCalcul = UReglesCombiFR::CodeReglementCombi(NomRegltCal);
    // TypeReglt is 0 for "_", 1 for a Eurocode and -1 for the others. ReglementCombi relies on
    // these values to choose where the combination rules come from.
    if (NomRegltCal == QLatin1String("_"))
        TypeReglt = 0;
    else if (NomRegltCal.startsWith(QLatin1String("EC")))
        TypeReglt = 1;
    else
        TypeReglt = -1;
    // NUS points into the shared table and is not owned; the headings belong to the genre, not to
    // this regulation.
    NUS = &UO_Materiau::EntetesParGenre[UO_Materiau::GenreReglement(NomRegltCal)];
}

TReglementMateriau* TReglementMateriau::CreateCopy() const
{
    // The constructor has to receive the name, because Assign does not copy it.
    auto* r = new TReglementMateriau(NomRegltCal);
    r->Assign(*this);
    return r;
}

void TReglementMateriau::Assign(const TReglementMateriau& source)
{
    codeReglementCalcul = source.codeReglementCalcul;
    TypeReglt = source.TypeReglt;
    JointsAcceptes = source.JointsAcceptes;
    // Only the pointer is copied, so source and copy go on showing the same headings.
    NUS = source.NUS;
}

qint32 TReglementMateriau::NbLigAffMat() const
{
    // The cases are the genre values 2 to 6. Genre 0, which covers "_" and unlisted Eurocodes,
    // shares the default with the French codes.
    switch (UO_Materiau::GenreReglement(NomRegltCal)) {
    case 2:
        return TMateriauEC2::NbLigAff();
    case 3:
        return TMateriauEC3::NbLigAff();
    case 4:
        return TMateriauEC5::NbLigAff();
    case 5:
        return TMateriauEC6::NbLigAff();
    case 6:
        return TMateriauEC9::NbLigAff();
    default:
        return TMateriauFR::NbLigAff();
    }
}

QString TReglementMateriau::GetTextVal(qint32 ligne, qint32 index) const
{
    // Here lines are counted from 0, whereas EntetesMat and FixerEnteteMat count them from 1. An
    // index of -1 is accepted and asks for item 0.
    if (ligne < 0 || ligne > 2 || index < -1)
        return QString();
    return StrItemC(index + 1, NUS->Lignes[ligne], u'\t');
}

QString TReglementMateriau::EntetesMat(qint32 n) const
{
    return n >= 1 && n <= 3 ? NUS->Lignes[n - 1] : QString();
}

// The change reaches every regulation of the same genre, for example all the French ones, because
// they share the line. A number outside 1 to 3 is ignored.
void TReglementMateriau::FixerEnteteMat(qint32 n, const QString& ligne)
{
    if (n >= 1 && n <= 3)
        NUS->Lignes[n - 1] = ligne;
}

bool TReglementMateriau::AccepteJoint(const QString& nomJoint) const
{
    // The spaces on both sides make this a whole-word test: with the list " soude boulon ",
    // "Boulon" is accepted and "boul" is not. The list must therefore be in lower case, with a
    // space before and after each word, including the first and the last.
    return JointsAcceptes.contains(QLatin1Char(' ') + Rogner(nomJoint).toLower() + QLatin1Char(' '));
}

// Returns null for the "_" regulation, and callers must expect that.
TReglesCombi* TReglementMateriau::ReglementCombi() const
{
    if (TypeReglt == -1)
        return UReglesCombiFR::TrouverRegleCombiFR(NomRegltCal);
    if (TypeReglt == 1)
        return UCombinaisonsEC::ReglesCombi;
    return nullptr;
}

// Writes the ">>>" name line, the "J " line of joints, the comments with ";" before each line,
// then the three headings. The test for empty comments avoids a lone ";" line, since splitting an
// empty text still yields one item.
QString TReglementMateriau::SaveToStr() const
{
    QString s = QStringLiteral(">>>") + NomRegltCal + CRLF + QStringLiteral("J ") + JointsAcceptes + CRLF;
    const QString commentaires = Rogner(CommentairesRegl);
    if (!commentaires.isEmpty())
        for (const QString& l : commentaires.split(CRLF))
            s += QLatin1Char(';') + l + CRLF;
    for (const QString& l : NUS->Lignes)
        s += l + CRLF;
    return s;
}

// ---------------------------------------------------------------------------------------------
// TMateriau

TMateriau::~TMateriau()
{
    // The regulation is not owned by the material, so it is only let go here, not deleted.
    RegltMateriau = nullptr;
}

void TMateriau::Construire(TReglementMateriau* reglement, QString& ligne)
{
    // The text and its CRC must be taken before LireDonneesMat, which consumes the line through
    // the reference. CalculerNu has to come last because it needs both moduli.
    TxtMat = ligne;
    RegltMateriau = reglement;
    if (reglement)
        CodeReglement = reglement->codeReglementCalcul;
    CRCmat = U_CRC::CRCChaine(ligne);
    LireDonneesMat(ligne);
    // Plates and volumes need a Poisson ratio; the lines give E and G.
    CalculerNu();
}

void TMateriau::LireDonneesMat(QString& ligne)
{
    // Everything after the first ";" is the comment. It is set aside first so that the column
    // reads cannot run into it.
    const QString donnees = StrExtraireC(ligne, u';');
    Commentaire = ligne;
    ligne = donnees;
    NomMateriau = LireTab(ligne).toUpper().left(16);
    // Moduli go from MPa to Pa: 210000 is stored as 2.1e11. The reads must follow the column
    // order, because each takes the next field and leaves the rest of the line for the derived
    // class.
    ModuleE = LireTabReel(ligne) * 1000000;
    ModuleG = LireTabReel(ligne) * 1000000;
    MasseVol = LireTabReel(ligne);
    CoefDilTh = LireTabReel(ligne);
}

QString TMateriau::LigneListageMat() const
{
    const auto& contrainte = Unite(UUnites::guContrainte);
    QString s = RepMat() + QStringLiteral("&&P : &") + NomMateriau +
                (IE ? QStringLiteral(" (ext)") : QStringLiteral(" (int)")) + CRLF;
    s += Retrait + QStringLiteral("E = ") + Contrainte(ModuleE) + QLatin1Char(' ') + contrainte.Nom + CRLF;
    s += Retrait + QStringLiteral("   G = ") + Contrainte(ModuleG) + QLatin1Char(' ') + contrainte.Nom + CRLF;
    // The density unit is put together from the mass and length units, giving for instance
    // "kg/m3".
    s += Retrait + TexteNdC(41, 0, 0, false) + QStringLiteral(" = ") +
         FormatIngenieur(2, MasseVol / UUnites::UnitesCourantes.CoefMasseVolumique) + QLatin1Char(' ') +
         Unite(UUnites::guMasse).Nom + QLatin1Char('/') + Unite(UUnites::guLongueur).Nom + QLatin1Char('3') +
         CRLF;
    s += Retrait + TexteNdC(42, 0, 0, false) + QStringLiteral(" = ") + FormatIngenieur(3, CoefDilTh) +
         QStringLiteral(" °-1") + CRLF;
    return s;
}

// Each material class repeats this method to hand its own type to CopierEn; a new class needs its
// own version as well.
void TMateriau::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriau>(copie);
}

bool TMateriau::AccepteJoint(const QString& nomJoint) const
{
    return RegltMateriau && RegltMateriau->AccepteJoint(nomJoint);
}

TReglesCombi* TMateriau::ReglementCombi() const
{
    return RegltMateriau ? RegltMateriau->ReglementCombi() : nullptr;
}

// True when a regulation other than "_" has no combination rules. A material without any
// regulation is not an error.
bool TMateriau::ErreurCompatReglements() const
{
    return RegltMateriau && RegltMateriau->NomRegltCal != QLatin1String("_") && !ReglementCombi();
}

QString TMateriau::ListerMateriau() const
{
    QString s = LigneListageMat();
    if (RegltMateriau && RegltMateriau->TypeReglt != 0)
        s += Retrait + TexteNdC(43, 0, 0, false) + QStringLiteral(" : ") + RegltMateriau->NomRegltCal + CRLF;
    if (!Commentaire.isEmpty())
        s += Retrait + QStringLiteral("( ") + Commentaire + QStringLiteral(" )") + CRLF;
    return s;
}

QString TMateriau::RepMat() const
{
    // The index counts from 0 and the label from 1, so index 0 prints as M1.
    return QLatin1Char('M') + QString::number(ixmat0 + 1);
}

// Uses the isotropic relation nu = E / (2G) - 1: E = 210000 and G = 81000 MPa give about 0.296. A
// zero G, or a ratio outside 0 to 0.5, leaves 0; timber with E = 11000 and G = 690 would give
// about 6.97. The value 0.5 is excluded because isotropic stiffness terms divide by 1 - 2 nu.
void TMateriau::CalculerNu()
{
    Nu = 0;
    if (ModuleG > 0) {
        const double nu = ModuleE / (2 * ModuleG) - 1;
        if (nu >= 0 && nu < 0.5)
            Nu = nu;
    }
}

// ---------------------------------------------------------------------------------------------
// Classes by code

void TMateriauEC2::LireDonneesMat(QString& ligne)
{
    // The base reader must run first, to remove the common columns from the line. The lists below
    // then follow the order of the EC2 headings.
    TMateriau::LireDonneesMat(ligne);
    for (double* v :
         {&fck_Pa, &fck_cube_Pa, &fcm_Pa, &fctm_Pa, &fctk_005_Pa, &fctd_Pa, &fctk_095_Pa, &Ecm_Pa})
        *v = LireTabReel(ligne) * 1000000;
    // Stored as read, with no factor: the strains stay in per mille.
    for (double* v : {&eps_c1_pm, &eps_cu1_pm, &eps_c2_pm, &eps_cu2_pm, &n, &eps_c3_pm, &eps_cu3_pm})
        *v = LireTabReel(ligne);
}

QString TMateriauEC2::LigneListageMat() const
{
    return TMateriau::LigneListageMat();
}

void TMateriauEC2::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauEC2>(copie);
}

// NaN equals nothing, not even itself, so the first call of Ligne cannot match the remembered
// thickness and has to search.
TMateriauEC3::TMateriauEC3() : tact(std::numeric_limits<double>::quiet_NaN()) {}

void TMateriauEC3::LireDonneesMat(QString& ligne)
{
    TMateriau::LireDonneesMat(ligne);
    // Row 0 is the answer for a thickness that no row covers. Its strengths of 1 Pa are negligible
    // but not zero, so the division in epsilon stays finite.
    Fresist[0] = {0, 1, 1};
    for (size_t i = 1; i < Fresist.size(); ++i) {
        Fresist[i].t = LireTabReel(ligne) / 1000;
        Fresist[i].fy = LireTabReel(ligne) * 1000000;
        Fresist[i].fu = LireTabReel(ligne) * 1000000;
    }
    // The first zero thickness ends the table, so this keeps the last thickness before it, or 0
    // when the first row is blank. It is the maximum only if the rows are in ascending order.
    FEpMaxM = 0;
    for (size_t i = 1; i < Fresist.size() && Fresist[i].t != 0; ++i)
        FEpMaxM = Fresist[i].t;
    // The remembered row belongs to the previous table and must be forgotten once new rows are
    // read.
    tact = std::numeric_limits<double>::quiet_NaN();
    ixact = 0;
}

// Finds the first row whose thickness limit is at least t, limits included. With rows at 16 and 40
// mm, 0.016 gives row 1, 0.020 gives row 2 and 0.050 gives row 0. The last thickness and its row
// are remembered, so asking fy and then fu for the same plate searches once; this is also why
// these methods change the object.
qint32 TMateriauEC3::Ligne(double t)
{
    if (t == tact)
        return ixact;
    tact = t;
    ixact = 0;
    for (size_t i = 1; i < Fresist.size(); ++i) {
        if (Fresist[i].t == 0)
            break;
        if (Fresist[i].t >= t) {
            ixact = qint32(i);
            break;
        }
    }
    return ixact;
}

double TMateriauEC3::fy(double t)
{
    return Fresist[size_t(Ligne(t))].fy;
}

double TMateriauEC3::fu(double t)
{
    return Fresist[size_t(Ligne(t))].fu;
}

double TMateriauEC3::epsilon(double t)
{
    // Computed for the thickness asked, never kept from another one.
    Fepsilon = std::sqrt(235e6 / fy(t));
    return Fepsilon;
}

QString TMateriauEC3::LigneListageMat() const
{
    QString s = TMateriau::LigneListageMat();
    s += QStringLiteral("&&P     t (mm) <=        fy (MPa)        fu (MPa)&") + CRLF;
    // Starts at 1 to leave out the fallback row, and stops at the first blank one as Ligne does.
    for (size_t i = 1; i < Fresist.size() && Fresist[i].t != 0; ++i)
        s += QStringLiteral("&&P     ") +
             QString::asprintf("%9.0f  %14.0f  %14.0f&", Fresist[i].t * 1000, MPa(Fresist[i].fy),
                               MPa(Fresist[i].fu)) +
             CRLF;
    return s;
}

void TMateriauEC3::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauEC3>(copie);
}

void TMateriauEC5::LireDonneesMat(QString& ligne)
{
    TMateriau::LireDonneesMat(ligne);
    const qint32 code = LireTabEntier(ligne, 0);
    // The units digit is the type and the tens tell softwood from hardwood: 2 is LC in softwood,
    // 12 is LC in hardwood.
    TypeBois = code % 10;
    Resineux = code / 10 == 0;
    for (double* v :
         {&ModuleE005, &ModuleG005, &ModuleE90moy, &f_t0k, &f_c0k, &f_t90k, &f_c90k, &f_mk, &f_vk})
        *v = LireTabReel(ligne) * 1000000;
}

QString TMateriauEC5::LigneListageMat() const
{
    // The position in the list is the type digit; a type above 3 is printed as its number.
    static const char* const noms[4] = {"", "BM", "LC", "LVL"};
    const QString genre =
        TypeBois >= 0 && TypeBois <= 3 ? QString::fromLatin1(noms[TypeBois]) : QString::number(TypeBois);
    QString s = TMateriau::LigneListageMat();
    s += LigneRetrait(QStringLiteral("type de bois : ") + genre + QStringLiteral(" (") +
                      (Resineux ? QStringLiteral("résineux") : QStringLiteral("feuillu")) + QLatin1Char(')'));
    const struct
    {
        const char* format;
        double valeur;
    } lignes[] = {{"E 0.05   = %10.1f MPa", ModuleE005},   {"G 0.05   = %10.1f MPa", ModuleG005},
                  {"E 90,moy = %10.1f MPa", ModuleE90moy}, {"f t,0,k  = %10.1f MPa", f_t0k},
                  {"f c,0,k  = %10.1f MPa", f_c0k},        {"f t,90,k = %10.1f MPa", f_t90k},
                  {"f c,90,k = %10.1f MPa", f_c90k},       {"f m,k    = %10.1f MPa", f_mk},
                  {"f v,k    = %10.1f MPa", f_vk}};
    for (const auto& l : lignes)
        s += LigneRetrait(QString::asprintf(l.format, MPa(l.valeur)));
    return s;
}

void TMateriauEC5::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauEC5>(copie);
}

bool TMateriauEC5::BoisClasseCxx() const
{
    // The first letter alone decides, in either case.
    return NomMateriau.startsWith(u'C', Qt::CaseInsensitive);
}

void TMateriauEC6::LireDonneesMat(QString& ligne)
{
    TMateriau::LireDonneesMat(ligne);
    for (double* v : {&f_ck, &f_vk0, &f_xk1, &f_xk2})
        *v = LireTabReel(ligne) * 1000000;
}

QString TMateriauEC6::LigneListageMat() const
{
    QString s = TMateriau::LigneListageMat();
    s += LigneRetrait(QString::asprintf("f ck  = %10.1f MPa", MPa(f_ck)));
    s += LigneRetrait(QString::asprintf("f vk,0 = %10.1f MPa", MPa(f_vk0)));
    s += LigneRetrait(QString::asprintf("f xk,1 = %10.1f MPa", MPa(f_xk1)));
    s += LigneRetrait(QString::asprintf("f xk,2 = %10.1f MPa", MPa(f_xk2)));
    return s;
}

void TMateriauEC6::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauEC6>(copie);
}

void TMateriauEC9::LireDonneesMat(QString& ligne)
{
    TMateriau::LireDonneesMat(ligne);
    // One thickness limit with one pair of strengths, unlike the rows of EC3. The limit goes from
    // mm to m and the strengths from MPa to Pa.
    FEpMaxM = LireTabReel(ligne) / 1000;
    Ffo = LireTabReel(ligne) * 1000000;
    Ffu = LireTabReel(ligne) * 1000000;
    FClasseAB01 = LireTabEntier(ligne, 0);
}

QString TMateriauEC9::LigneListageMat() const
{
    // The class is stored as a number, 0 for A and 1 for B; any other value is shown as it is
    // rather than refused.
    const QString classe = FClasseAB01 == 0   ? QStringLiteral("A")
                           : FClasseAB01 == 1 ? QStringLiteral("B")
                                              : QString::number(FClasseAB01);
    QString s = TMateriau::LigneListageMat();
    s += LigneRetrait(QString::asprintf("ép maxi (mm) : %.1f", FEpMaxM * 1000));
    s += LigneRetrait(QString::asprintf("fo = %8.0f MPa", MPa(Ffo)));
    s += LigneRetrait(QString::asprintf("fu = %8.0f MPa", MPa(Ffu)));
    s += LigneRetrait(QStringLiteral("classe de flambement : ") + classe);
    return s;
}

void TMateriauEC9::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauEC9>(copie);
}

void TMateriauFR::LireDonneesMat(QString& ligne)
{
    TMateriau::LireDonneesMat(ligne);
    // The elastic limits come first and the admissible stresses second, each in the order bending,
    // compression, tension, shear. LigneContraintes prints them in this same order.
    for (int i = 0; i < 4; ++i)
        SigmaELU[size_t(i)] = LireTabReel(ligne) * 1000000;
    for (int i = 0; i < 4; ++i)
        SigmaELS[size_t(i)] = LireTabReel(ligne) * 1000000;
}

QString TMateriauFR::LigneListageMat() const
{
    QString s = TMateriau::LigneListageMat();
    // The admissible stresses are listed for CB71 only; the elastic limits are listed for every
    // French material.
    if (RegltMateriau && RegltMateriau->NomRegltCal == QLatin1String("CB71"))
        s += LigneContraintes(36, SigmaELS);
    s += LigneContraintes(37, SigmaELU);
    return s;
}

void TMateriauFR::CreateCopy(TMateriau*& copie) const
{
    CopierEn<TMateriauFR>(copie);
}

// Writes the columns in the order LireDonneesMat reads them, so the line can be read back, though
// with rounded values: stresses from 100 MPa up lose their decimals and the dilation coefficient
// keeps two significant digits, as in 1.2E-05.
QString TMateriauFR::SaveToText() const
{
    QString s = NomMateriau + QLatin1Char('\t') + FormaterValeurMPa(ModuleE) + QLatin1Char('\t') +
                FormaterValeurMPa(ModuleG) + QLatin1Char('\t') + QString::asprintf("%.0f", MasseVol) +
                QLatin1Char('\t') + QString::asprintf("%.*G", 2, CoefDilTh) + QLatin1Char('\t');
    for (int i = 0; i < 4; ++i)
        s += FormaterValeurMPa(SigmaELU[size_t(i)]) + QLatin1Char('\t');
    for (int i = 0; i < 4; ++i)
        s += FormaterValeurMPa(SigmaELS[size_t(i)]) + QLatin1Char('\t');
    // The ";" is written even without a comment, as it marks where the data columns end.
    return s + QLatin1Char(';') + Commentaire;
}

TObjXQ* TMatOXQ::NouvelObjetNu() const
{
    return new TMatOXQ;
}
