/*
 * Turns the nodes, bars, supports and loads held in the program's global tables into one
 * structural input text and writes it to a file. TexteExportStr drives the work: it empties the
 * cached lists and section texts, then appends header, nodes, bars, sections, supports and load
 * cases in the order of the file. Each load case goes through TexteCasRobot, which picks the
 * combination or the simple-case writer, and bar loads end in ChargeBarreRobot. The lists of all
 * nodes and all bars are built at first need and then shared by the loads that act on everything.
 */
#include "results/UExportRobot.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/UA_Materiau.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UFichierMateriaux.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "study/UOptionsEtude.h"

#include <QStringList>

#include <optional>

using namespace KQZR::UtilsVect;

namespace UExportRobot {

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Newtons to the file's decanewtons.
constexpr double FacteurForce = 10;

// Unset means not built yet, which differs from built but empty. TexteExportStr resets both lists,
// whereas TexteCasRobot called alone reuses what is there.
std::optional<QString> ListeNoeuds;
std::optional<QString> ListeBarres;

QString F4(double x)
{
    // Four decimals with a point whatever the locale: 2.5 gives "2.5000", and a size below 0.00005
    // comes out as zero.
    return QString::asprintf("%.4f", x);
}

QString NumerosEnListe(KQZR::Utils::ArrayOfInteger nums)
{
    return ListeRobot(UBaseDo::TexteListeEntiersTriee(nums, true));
}

// The nodes of the current table but those the program made inside bars for their segments:
// the file's bars run from end node to end node.
std::vector<const TNoeud*> NoeudsModele()
{
    std::vector<const TNoeud*> r;
    TNoeuds* t = UO_Noeud::NoeudsCourants;
    for (qint32 i = 0; t && i < t->Count(); ++i)
        if (const TNoeud* n = t->GetItem(i); n && !n->NoeudInterneBarre())
            r.push_back(n);
    return r;
}

QString TousLesNoeuds()
{
    if (!ListeNoeuds) {
        KQZR::Utils::ArrayOfInteger nums;
        for (const TNoeud* n : NoeudsModele())
            nums.push_back(n->NuNdX());
        ListeNoeuds = NumerosEnListe(nums);
    }
    return *ListeNoeuds;
}

std::vector<TBarre*> BarresModele()
{
    std::vector<TBarre*> r;
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e))
            r.push_back(b);
    return r;
}

QString ToutesLesBarres()
{
    if (!ListeBarres) {
        KQZR::Utils::ArrayOfInteger nums;
        for (const TBarre* b : BarresModele())
            nums.push_back(b->NumExOXQ);
        ListeBarres = NumerosEnListe(nums);
    }
    return *ListeBarres;
}

QString ObjetsCharges(TCustomElChar* ec, bool noeuds)
{
    if (ec->TousObjets)
        return noeuds ? TousLesNoeuds() : ToutesLesBarres();
    TTblOSXQ* t = ec->ObjetsCharges();
    return t ? NumerosEnListe(UBaseDo::NumerosTableObjets(*t)) : QString();
}

// " NAME=value" for each non-zero value (or each chosen one), two letters per name.
QString TexteComposantes(const TV6R& v, const char* noms, qint32 decimales, const bool* choisies = nullptr)
{
    // Name i starts at character 2*(i-1): for i = 3 in "FXFYFZCXCYCZ" that is 4, hence "FZ". When
    // choisies is given it decides alone, so a chosen zero is written too.
    QString r;
    for (int i = 1; i <= 6; ++i)
        if (choisies ? choisies[i - 1] : v(i) != 0)
            r += u' ' + QString::fromLatin1(noms + 2 * (i - 1), 2) + u'=' +
                 QString::asprintf("%.*f", int(decimales), v(i));
    return r;
}

TV6R EnDaN(const TV6R& v)
{
    // All six components are divided, moments as well: 25000 N becomes 2500 daN.
    return MultV6R(v, 1 / FacteurForce);
}

QString LigneNoeud(const TNoeud* n)
{
    QString l = QString::number(n->NuNdX());
    const TV3R& c = n->Co;
    // Type 1 keeps the first and second coordinates, type 2 the first and third. Node 7 at (1, 0,
    // 3) in type 2 gives "7 1.0000 3.0000".
    switch (UOptionsEtude::TypeStructure) {
    case 1:
        l += u' ' + F4(c(1)) + u' ' + F4(c(2));
        break;
    case 2:
        l += u' ' + F4(c(1)) + u' ' + F4(c(3));
        break;
    default:
        l += u' ' + F4(c(1)) + u' ' + F4(c(2)) + u' ' + F4(c(3));
        break;
    }
    return l + CRLF;
}

QString NomCatalogue(QString nom)
{
    // Separates the letters from the size: "IPE200" becomes "IPE 200". The loop must stop after
    // the insertion, which moves the digit one place on, where it would be met again without end.
    for (qsizetype i = 0; i < nom.size(); ++i)
        if (nom[i].isDigit()) {
            nom.insert(i, u' ');
            break;
        }
    if (nom.startsWith(QLatin1String("L "))) {
        nom.replace(0, 1, QStringLiteral("CAE"));
    } else if (nom.startsWith(QLatin1String("LD "))) {
        // The cut at "E" comes before the replacement because "CAE" contains that letter too:
        // "LD60x60x6E10", by now "LD 60x60x6E10", becomes "LD 60x60x6", then "2 CAE 60x60x6".
        const qsizetype e = nom.indexOf(u'E');
        if (e >= 0)
            nom.truncate(e);
        nom.replace(0, 2, QStringLiteral("2 CAE"));
    }
    return nom;
}

QString PlatsSoudes(const TV8R& b, const TV8R& h)
{
    // The full height is twice h(1) plus h(2): with h(1) = 0.01 and h(2) = 0.18, H=0.2000 and
    // ES=0.0100.
    return QStringLiteral("B=") + F4(b(1)) + QStringLiteral(" H=") + F4(2 * h(1) + h(2)) +
           QStringLiteral(" EA=") + F4(b(2)) + QStringLiteral(" ES=") + F4(h(1));
}

QString TexteSectionType(TTypeBarre* t)
{
    using KQZR::Utils::FloatToStr;
    // A type that is not simple goes to the default branch and is described by its areas and
    // inertias, whatever its FCodeCalP.
    switch (t->TypeSimple() ? t->FCodeCalP : 0) {
    case 1:
        return QStringLiteral("B=") + F4(t->Bre) + QStringLiteral(" H=") + F4(t->Hre);
    case 2:
        return QStringLiteral("D=") + F4(t->Diam);
    case 4:
        return NomCatalogue(t->NomProfilFichierTVK);
    case 8: {
        QString s = QStringLiteral("I ") + PlatsSoudes(t->BPlatO, t->HPlatO);
        if (t->ProfilVar)
            s += QStringLiteral(" VAR ") + PlatsSoudes(t->BPlatE, t->HPlatE);
        return s;
    }
    case 129:
        return QStringLiteral("B=") + F4(t->Bre) + QStringLiteral(" H=") + F4(t->Hre) +
               QStringLiteral(" EP=") + F4(t->Ep);
    case 130:
        return QStringLiteral("D=") + F4(t->Diam) + QStringLiteral(" EP=") + F4(t->Ep);
    // FloatToStr is used here instead of F4 because four decimals would turn an inertia of 0.00002
    // into 0.0000.
    default:
        // Characteristics given directly, and every shape the file has no form for.
        return QStringLiteral("SX=") + FloatToStr(t->Section(1)) + QStringLiteral(" SY=") +
               FloatToStr(t->Section(2)) + QStringLiteral(" SZ=") + FloatToStr(t->Section(3)) +
               QStringLiteral(" IX=") + FloatToStr(t->Inertie(1)) + QStringLiteral(" IY=") +
               FloatToStr(t->Inertie(2)) + QStringLiteral(" IZ=") + FloatToStr(t->Inertie(3));
    }
}

QString SectionBarre(const TBarre* b)
{
    TTypeBarre* t = b->TypeB();
    if (!t)
        return QString();
    // The text is kept on the type, so bars sharing a type compute it once. TexteExportStr clears
    // it beforehand; otherwise a changed section would keep its earlier text.
    if (t->TempStr.isEmpty())
        t->TempStr = TexteSectionType(t);
    return t->TempStr;
}

QString BlocCaracteristiques(const std::vector<TBarre*>& barres)
{
    QString r = QStringLiteral("CAR") + CRLF;
    const TFichierMateriaux* mats = UA_Materiau::MateriauxDuProbleme;
    if (!mats)
        return r;
    for (const TMateriau* m : mats->Matx) {
        if (!m)
            continue;
        r += u'"' + m->NomMateriau + u'"' + CRLF;
        // Bars are grouped under their material by comparing pointers. A bar whose matE is not in
        // Matx gets no line, and a material without bars still gets its title.
        for (TBarre* b : barres)
            if (b->matE == m)
                r += QString::number(b->NumExOXQ) + u' ' + SectionBarre(b) + QStringLiteral(" GAmma=") +
                     KQZR::Utils::FloatToStr(b->AngleX()) + CRLF;
    }
    return r;
}

QString BlocAppuis()
{
    static const char* const Noms[6] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};
    QString r = QStringLiteral("APPuis") + CRLF;
    TNoeuds* t = UO_Noeud::NoeudsAppuis;
    for (qint32 i = 0; t && i < t->Count(); ++i) {
        const TNoeud* n = t->GetItem(i);
        if (!n)
            continue;
        QString l = QString::number(n->NuNdX());
        // Names the directions whose type is 0, in the order TX to RZ. With types 1, 1, 1, 0, 0,
        // 0, node 4 gives "4 RX RY RZ"; with no 0 among them, or no Appui, the number stands
        // alone.
        if (n->Appui)
            for (int k = 1; k <= 6; ++k)
                if (n->Appui->TypeApp(k) == 0)
                    l += u' ' + QLatin1String(Noms[k - 1]);
        r += l + CRLF;
    }
    return r + CRLF;
}

QString TexteCombinaison(TChrgt* cas)
{
    QString r = QStringLiteral("COMbinaison # ") + QString::number(cas->NuCCM()) + u' ' + cas->NomChrgt() +
                CRLF + QStringLiteral(" ELS") + CRLF;
    if (const TCombi* c = cas->Combi)
        for (size_t i = 0; i < c->CasK.size(); ++i)
            if (const TChrgt* k = c->CasK[i])
                r += QString::asprintf(" %d  %.3f ", int(k->NuCCM()), i < c->CMul.size() ? c->CMul[i] : 0.0);
    return r + CRLF;
}

QString TexteCasSimple(TChrgt* cas)
{
    // The load table may mix kinds in any order, while the text groups them; these three strings
    // collect the lines and are joined after the loop.
    QString poids, noeuds, barres;
    TTblOXQ* elts = cas->ChEltsChar.get();
    for (qint32 i = 0; elts && i < elts->Count(); ++i) {
        auto* ec = dynamic_cast<TElChar*>(elts->Items(i));
        if (!ec)
            continue;
        auto* bpm = dynamic_cast<TElCharBPM*>(ec);
        switch (ec->TyCh) {
        case UO_ElChar::chNoeud:
        case UO_ElChar::chDeplacement: {
            auto* en = dynamic_cast<TElCharN*>(ec);
            if (!en)
                break;
            // Forces are converted and given four decimals. Displacements use the same F vector
            // but are not forces, so they are not divided, and eight decimals keep small ones:
            // 0.00012 gives 0.00012000.
            const QString t = ec->TyCh == UO_ElChar::chNoeud
                                  ? TexteComposantes(EnDaN(en->F), "FXFYFZCXCYCZ", 4)
                                  : TexteComposantes(en->F, "UXUYUZRXRYRZ", 8);
            if (!t.isEmpty())
                noeuds += u' ' + ObjetsCharges(ec, true) + t + CRLF;
            break;
        }
        case UO_ElChar::chBarre:
            if (!bpm)
                break;
            if (bpm->Frac || bpm->Cef) {
                // One line per bar: the abscissas depend on its length.
                TTblOSXQ* t = ec->ObjetsCharges();
                std::vector<TBarre*> chargees;
                if (ec->TousObjets)
                    chargees = BarresModele();
                else
                    for (qint32 k = 0; t && k < t->Count(); ++k)
                        if (auto* b = dynamic_cast<TBarre*>(t->Objet(k)))
                            chargees.push_back(b);
                for (TBarre* b : chargees) {
                    const QString texte = ChargeBarreRobot(b, bpm);
                    if (!texte.isEmpty())
                        barres += u' ' + QString::number(b->NumExOXQ) + texte + CRLF;
                }
            } else {
                // Abscissas are plain distances here, independent of the bar, so one text serves
                // the whole list of loaded bars.
                const QString texte = ChargeBarreRobot(nullptr, bpm);
                if (!texte.isEmpty())
                    barres += u' ' + ObjetsCharges(ec, false) + u' ' + texte + CRLF;
            }
            break;
        case UO_ElChar::chPoidsPropre:
            if (!bpm)
                break;
            // SensG counts from X: 0 gives PX, 1 PY and 2 PZ. CoMulG contributes its sign only,
            // zero counting as PLus.
            poids += QStringLiteral("POids propre") + CRLF + u' ' + ObjetsCharges(ec, false) +
                     QStringLiteral(" P") + QChar(u'X' + bpm->SensG) +
                     (bpm->CoMulG < 0 ? QStringLiteral(" MOins") : QStringLiteral(" PLus")) + CRLF;
            break;
        case UO_ElChar::chTemperature:
            if (bpm)
                barres += ObjetsCharges(ec, false) + QStringLiteral(" TX=") + F4(bpm->DifTemp) + CRLF;
            break;
        default:
            break;
        }
    }
    QString r =
        QStringLiteral("CAS # ") + QString::number(cas->NuCCM()) + u' ' + cas->NomChrgt() + CRLF + poids;
    if (!noeuds.isEmpty())
        r += QStringLiteral("NOEuds") + CRLF + noeuds;
    if (!barres.isEmpty())
        r += QStringLiteral("ELEments") + CRLF + barres;
    return r;
}

} // namespace

QString ListeRobot(const QString& listeCompacte)
{
    QString r;
    for (QChar c : listeCompacte) {
        if (c == u',')
            r += u' ';
        else if (c == u'A')
            r += QStringLiteral(" A ");
        else if (c == u'I')
            r += QStringLiteral(" P ");
        else
            r += c;
    }
    return r;
}

QString ChargeBarreRobot(TBarre* b, TElCharBPM* ec)
{
    if (!ec)
        return QString();
    const TV6R fd = EnDaN(ec->FD);
    const TV6R ff = EnDaN(ec->FF);
    const bool lineaire = ec->PRU == UO_ElChar::pruLineaire;
    // A component non-zero at either end of a load between two abscissas is written at both.
    bool choisies[6];
    // A load growing from 0 to -5000 N/m along Z thus gives PZ=0.0000 at the start and
    // PZ=-500.0000 at the end; testing each end by itself would lose the first.
    for (int i = 1; i <= 6; ++i)
        choisies[i - 1] = fd(i) != 0 || (lineaire && ff(i) != 0);
    const char* noms = ec->PRU == UO_ElChar::pruPonctuel ? "FXFYFZCXCYCZ" : "PXPYPZRXRYRZ";
    const QString debut = TexteComposantes(fd, noms, 4, choisies);
    // No chosen component means no load: the empty text makes TexteCasSimple leave the line out.
    if (debut.isEmpty())
        return QString();
    double xd = ec->AbsD;
    double xf = ec->AbsF;
    if (b) {
        // For a 6 m bar with rigid lengths 0.2 and 0.3, the flexible part is 5.5: with Cef, the
        // fraction 0.5 gives 0.2 + 0.5 * 5.5 = 2.95 and a plain distance of 1 gives 1.2. Without
        // Cef, the fraction 0.5 gives 3.
        const double l = b->LBarre();
        if (ec->Cef) {
            // Measured on the flexible part, from the end of the rigid zone at the origin.
            const double souple = l - b->LgXRig(1) - b->LgXRig(2);
            xd = b->LgXRig(1) + (ec->Frac ? xd * souple : xd);
            xf = b->LgXRig(1) + (ec->Frac ? xf * souple : xf);
        } else if (ec->Frac) {
            xd *= l;
            xf *= l;
        }
    }
    QString r;
    switch (ec->PRU) {
    case UO_ElChar::pruPonctuel:
        r = QStringLiteral(" X=") + F4(xd) + u' ' + debut;
        break;
    case UO_ElChar::pruLineaire:
        r = QStringLiteral(" X=") + F4(xd) + u' ' + debut + QStringLiteral(" JU X=") + F4(xf) + u' ' +
            TexteComposantes(ff, "PXPYPZRXRYRZ", 4, choisies);
        break;
    default:
        r = debut;
        break;
    }
    if (ec->GLP == UO_ElChar::glpLocal)
        r += QStringLiteral(" LOcal");
    else if (ec->GLP == UO_ElChar::glpProjete)
        r += QStringLiteral(" PROjete");
    return r;
}

QString TexteCasRobot(TChrgt* cas)
{
    if (!cas)
        return QString();
    switch (cas->ChKC()) {
    case 1:
        return TexteCombinaison(cas);
    case 10:
        return TexteCasSimple(cas);
    default:
        return QString();
    }
}

QString TexteExportStr()
{
    // Lists and section texts left by an earlier export may describe another state of the model,
    // so both are dropped before anything is built.
    DemarrerModule();
    if (UO_Type::TypesBarres)
        for (qint32 i = 0; i < UO_Type::TypesBarres->Count(); ++i)
            if (auto* t = dynamic_cast<TTypeBarre*>(UO_Type::TypesBarres->GetItem(i)))
                t->TempStr.clear();
    // Taken once and used for the counts as well as the lines, so the announced numbers agree with
    // the blocks that follow.
    const std::vector<TBarre*> barres = BarresModele();
    const std::vector<const TNoeud*> noeuds = NoeudsModele();
    QString r = QStringLiteral("ROBOT97 ") + UOptionsEtude::TitreEtude + CRLF;
    r += (UOptionsEtude::TypeStructure == 3 ? QStringLiteral("PORtique SPAtial")
                                            : QStringLiteral("PORtique PLAn")) +
         CRLF;
    r += QStringLiteral("VERifier RIEn") + CRLF + QStringLiteral("NUMérotation DIScontinue") + CRLF;
    r += QStringLiteral("NOEuds ") + QString::number(noeuds.size()) + CRLF;
    r += QStringLiteral("ELEments ") + QString::number(barres.size()) + CRLF;
    r += QStringLiteral("UNItés") + CRLF + QStringLiteral("Longueur=M") + CRLF + QStringLiteral("Force=DaN") +
         CRLF + QStringLiteral("ROTation=RADians") + CRLF + QStringLiteral("UNItés FIN") + CRLF;
    r += QStringLiteral("NOEuds") + CRLF;
    for (const TNoeud* n : noeuds)
        r += LigneNoeud(n);
    // These nodes get a block of their own and are not part of the node count written above.
    if (TNoeuds* d = UO_Noeud::NoeudsDescriptifs; d && d->Count() > 0) {
        r += QStringLiteral("NOEuds AUXilliaires") + CRLF;
        for (qint32 i = 0; i < d->Count(); ++i)
            if (const TNoeud* n = d->GetItem(i))
                r += LigneNoeud(n);
    }
    r += QStringLiteral("ELEments") + CRLF + QStringLiteral("BARres") + CRLF;
    for (const TBarre* b : barres)
        r += QString::number(b->NumExOXQ) + u' ' + QString::number(b->Nds[0] ? b->Nds[0]->NuNdX() : 0) +
             u' ' + QString::number(b->Nds[1] ? b->Nds[1]->NuNdX() : 0) + CRLF;
    r += BlocCaracteristiques(barres);
    r += BlocAppuis();
    r += QStringLiteral("CHArgements") + CRLF;
    if (TChrgts* cas = UO_Chrgt::Chargements)
        for (qint32 i = 0; i < cas->Count(); ++i)
            r += TexteCasRobot(cas->GetItem(i)) + CRLF;
    r += QStringLiteral("FIN") + CRLF;
    return r;
}

void ExporterStr(const QString& fichier)
{
    KQZR::StringUtils::RangerFichier(TexteExportStr(), fichier);
}

void DemarrerModule()
{
    ListeNoeuds.reset();
    ListeBarres.reset();
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UExportRobot
