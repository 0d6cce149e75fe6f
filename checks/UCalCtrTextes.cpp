/*
 * Turns the check record of a section into the text that is displayed or listed. RemplirDataAff
 * picks the record, fills the captions and, by the rule code of the material, has the Eurocode or
 * the French body write Verifs. TexteVerification assembles those pieces into one text, and the
 * listing routine runs the checks and prints one such text per section key. The strings carry
 * inline markers, "$" plus one character and "&&" commands, until TexteVerification removes them
 * as its mode asks. The French body is a fixed layout of eight lines read back by position, so
 * writer and reader must change together.
 */
#include "checks/UCalCtrTextes.h"

#include "checks/Uversec.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "listing/UListeurXQ.h"
#include "model/UEltsGlb.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace UCalCtrTextes {

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString Txt(qint32 n)
{
    return USelLangue::TexteNdC(n, 0, 0, false);
}

QString Gras(double x, qint32 decimales = 2)
{
    QString s;
    FormatNombreGras(0, decimales, s, x);
    return s;
}

QString Taux(double x, QChar c, QChar alarme, double plafond, double seuil)
{
    QString s;
    FormatTauxColore(0, 0, false, s, c, alarme, plafond, seuil, x);
    return s;
}

// Every "$" with the character after it removed.
QString SansMarqueurs(const QString& t)
{
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('$')) {
            // Skips the marker's second character; a "$" ending the text moves i past the end and
            // the loop stops.
            ++i;
            continue;
        }
        r += t[i];
    }
    return r;
}

// Writes the Eurocode body; genre is the family number chosen by RemplirDataAff from the rule
// code, and ix selects which governing line is shown (0 normal stresses, otherwise shear). The
// caller has already checked that BarSec is not null.
void CorpsEurocode(TDataAff& d, const TResulCtMax& rctm, const TCalculNT& c, qint32 ix, qint32 genre)
{
    const TBarre& b = *rctm.BarSec;
    const TTypeBarre* type = b.TypeB();
    using USelLangue::FormaterTexte;
    // Genre 6 leaves the caption empty, which makes TexteVerification omit its "Instabilité" line.
    if (genre != 6) {
        QString lf = FormaterTexte(Txt(364) + QStringLiteral(" - "), {b.LfZ, b.LfY});
        if (type && type->SectionDeversante) {
            if (genre == 3 || genre == 9)
                lf += FormaterTexte(Txt(365), {b.Ldev, b.CoefC, b.CoefEC3C2xV, b.CoefEC3Kc});
            else if (genre == 5)
                lf += FormaterTexte(Txt(367), {b.Ldev});
        } else
            lf += QStringLiteral("$2&&@CR&") + Txt(366) + QStringLiteral("&&@CN&$0");
        d.LfDeversCaption = lf + CrLf;
    }
    QString& v = d.Verifs;
    v += Txt(368) + QStringLiteral(" :") + CrLf;
    // ValMax is indexed from 1: N, Vy, Vz, T, My, Mz, in N and N·m, hence the factor 1e-3 to kN
    // and kN·m.
    const TV6R& f = c.ValMax;
    v += QStringLiteral("&&P  &N= ") + Gras(f(1) * 1e-3) + QStringLiteral(" kN, Vy= ") + Gras(f(2) * 1e-3) +
         QStringLiteral(" kN, Vz= ") + Gras(f(3) * 1e-3) + QStringLiteral(" kN") + CrLf;
    v += QStringLiteral("&&P  &T= ") + Gras(f(4) * 1e-3) + QStringLiteral(" kN.m, My= ") + Gras(f(5) * 1e-3) +
         QStringLiteral(" kN.m, Mz= ") + Gras(f(6) * 1e-3) + QStringLiteral(" kN.m") + CrLf;
    QString classe;
    if (genre == 3)
        classe = QStringLiteral(" (") + Txt(369) + QLatin1Char(' ') + QString::number(c.EC3.classec14) +
                 QLatin1Char(')');
    else if (genre == 9)
        classe = QStringLiteral(" (") + Txt(369) + QLatin1Char(' ') +
                 QString::asprintf("N:%d, My:%d, Mz:%d", c.EC9.classecNMM14.x, c.EC9.classecNMM14.y,
                                   c.EC9.classecNMM14.z) +
                 QLatin1Char(')');
    v += Txt(370) + classe + QStringLiteral(" :") + CrLf;
    if (genre == 6)
        v += QString::asprintf("&&P  &B=%.1f H=%.1f (cm)", c.EC6.B * 100, c.EC6.H * 100) + CrLf;
    else {
        // Without section properties the inertias print as zeros instead of a null pointer being
        // read.
        const TV3R I = rctm.CarMeca ? rctm.CarMeca->ISec : TV3R();
        // The factors convert from metres to centimetres: 1e4 for areas, 1e8 for inertias, 1e6 for
        // moduli. An area of 0.00285 m² prints as 28.50.
        v += QString::asprintf(
                 "&&P  &A=%.2f Aty=%.2f Atz=%.2f Ix=%.0f Iy=%.0f Iz=%.0f Wx=%.2f Wy=%.2f Wz=%.2f "
                 "(cm)",
                 c.Acal.x * 1e4, c.Acal.y * 1e4, c.Acal.z * 1e4, I.x * 1e8, I.y * 1e8, I.z * 1e8,
                 c.Wcal.x * 1e6, c.Wcal.y * 1e6, c.Wcal.z * 1e6) +
             CrLf;
    }
    // The number is 1-based and 0 when no criterion governs, in which case neither the result nor
    // the lists are written.
    const qint32 ligne = ix == 0 ? c.ECixVerifDimNT.x : c.ECixVerifDimNT.y;
    if (ligne >= 1 && ligne <= c.ECNbVerifs) {
        const TCritereVerif& l = c.ECListeVerifs[size_t(ligne - 1)];
        // A ratio near the ceiling marks a criterion that could not be computed, so its text is
        // given without a percentage and the criteria lists are left out. The 0.9 factor avoids an
        // exact comparison of doubles.
        if (l.Taux >= 0.9 * Uversec::TauxPlafond())
            v += Txt(371) + QStringLiteral(" : ") + l.Texte + CrLf;
        else {
            v += Txt(371) + QStringLiteral(" : ") +
                 Taux(l.Taux * 100, QLatin1Char('V'), QLatin1Char('R'), 999, 100) + QStringLiteral(" % - ") +
                 Txt(372) + QStringLiteral(" : ") + l.Critere + CrLf;
            v += Txt(373) + QStringLiteral(" :") + CrLf;
            ListeCriteres(1, v, c);
            // Group 2 is built apart so that its heading appears only if at least one of its lines
            // was kept.
            QString liste2;
            ListeCriteres(2, liste2, c);
            if (!liste2.isEmpty())
                v += Txt(374) + QStringLiteral(" :") + CrLf + liste2;
        }
    }
}

// Writes the French body as exactly eight lines: 1 axial force, 2 and 3 the Iz plane, 4 and 5 the
// Iy plane, 6 to 8 the stress results. TexteVerification regroups them by these numbers, so a line
// added or dropped here would shift its headings.
void CorpsFrancais(TDataAff& d, const TResulCtMax& rctm, const TCalculNT& c)
{
    const TBarre& b = *rctm.BarSec;
    const TTypeBarre* type = b.TypeB();
    const TCalculNTfr& fr = c.FR;
    const bool acier = (rctm.RScodereglt & (16 | 32)) != 0;
    // The cast gives null for another material type or for no material, and the limit stresses
    // then count as 0.
    const auto* mfr = dynamic_cast<const TMateriauFR*>(b.matE);
    const double sig0 = mfr ? mfr->SigmaELU[0] : 0, sig1 = mfr ? mfr->SigmaELU[1] : 0;
    const TCarMeca* cm = rctm.CarMeca;
    const double A = cm ? cm->ASec.x : 0, Iy = cm ? cm->ISec.y : 0, Iz = cm ? cm->ISec.z : 0;
    const TV6R& f = c.ValMax;
    const QChar V = QLatin1Char('V'), R = QLatin1Char('R'), N = QLatin1Char('N');
    using USelLangue::FormaterTexte;
    if (type && type->SectionDeversante)
        d.LfDeversCaption = FormaterTexte(Txt(175), {b.Ldev, b.CoefC}) + Gras(fr.KD);
    else
        d.LfDeversCaption = QStringLiteral("$2&&@CR&") + Txt(176) + QStringLiteral("&&@CN&$0");
    QStringList l;
    QString s = QString::asprintf("A = %.0f cm²   ", A * 1e4) + QStringLiteral("N = ") + Gras(f(1) * 1e-3) +
                QStringLiteral(" kN");
    if (c.SecComp)
        s += QStringLiteral("  k1 = ") + QString::asprintf("%.2f", fr.K1);
    s += Txt(177) + Taux(fr.tauxN, N, N, 1000, 100) + QStringLiteral(" %");
    // The ratio is a percentage of the limit stress: 80 % of 235 MPa gives 80 · 235e6 / 100 · 1e-6
    // = 188.0 MPa.
    if (acier)
        s += QString::asprintf(" (%.1f MPa)", fr.tauxN * sig1 / 100 * 1e-6);
    l << s;
    // Formats the inertia, buckling length and slenderness of one plane; z only selects the
    // labels. The slenderness changes to the alarm colour above 200, and plafond is the highest
    // value printed as a number.
    const auto lignePlan = [&](bool z, double I, double lf, double lambda, double plafond, double kf,
                               double ampli) {
        QString t = QString::asprintf(z ? "Iz = %.0f cm4" : "Iy = %.0f cm4", I * 1e8);
        t += QString::asprintf(z ? "   Lf = %.2f m   $3&&\\l&$0 = " : "  Lf = %.2f m  $3&&\\l&$0 = ", lf) +
             Taux(lambda, V, R, plafond, 200);
        if (c.SecComp)
            t += QStringLiteral("   kf = ") + QString::asprintf("%.2f", kf);
        // The amplification is shown as its excess over 1: a factor of 1.08 is passed as 8.
        if (ampli > 1)
            t += FormaterTexte(Txt(178), {(ampli - 1) * 100}) + QStringLiteral(" %)");
        return t;
    };
    const auto ligneMoment = [&](const char* m, double M, const char* t, double T, double taux) {
        QString x = QString::fromLatin1(m) + Gras(M * 1e-3) + QStringLiteral(" kN.m") +
                    QString::fromLatin1(t) + Gras(T * 1e-3) + QStringLiteral(" kN") + Txt(177) +
                    Taux(taux, V, R, 1000, 100) + QStringLiteral(" %");
        if (acier)
            x += QString::asprintf(" (%.1f MPa)", taux * sig0 / 100 * 1e-6);
        return x;
    };
    // In these fields the suffix Y goes with displacement along y, hence with Iz, Mz and Ty; the
    // suffix Z goes with Iy, My and Tz. Pairing them by letter alone would mix the two planes.
    l << lignePlan(true, Iz, rctm.lfcalY, rctm.LambdaY, 1000, fr.KfY, fr.ampliMy);
    l << ligneMoment("Mz = ", f(6), "   Ty = ", f(2), fr.tauxMy);
    l << lignePlan(false, Iy, rctm.lfcalZ, rctm.LambdaZ, 999, fr.KfZ, fr.ampliMz);
    l << ligneMoment("My = ", f(5), "   Tz = ", f(3), fr.tauxMz);
    s = Txt(179) + QStringLiteral("$3&&\\s&$0 = ");
    if (!fr.tauxSigDev.isEmpty())
        s += fr.tauxSigDev + QStringLiteral(" = ");
    l << s + Taux(c.tauxSig, V, R, 1000, 100) + QStringLiteral(" %");
    if (!acier)
        l << QString();
    else if (type && type->CalVoil)
        l << Txt(180) +
                 QStringLiteral(
                     " (S$3&&\\s&$0 x $3&&\\s&$0 / $3&&\\s&$0*) ² + ($3&&\\t&$0 / $3&&\\t&$0*) ² : ") +
                 Taux(fr.tauxSecuVoil, V, R, 1000, 100);
    else
        l << QStringLiteral("$2&&@CR&") + Txt(181) + QStringLiteral("&&@CN&$0");
    l << Txt(179) + QStringLiteral("$3&&\\t&$0 = ") + Taux(fr.tauxTau, V, R, 1000, 100) +
             QStringLiteral(" %");
    d.Verifs = l.join(CrLf) + CrLf;
}

} // namespace

// Appends x to texte between the bold markers, without clearing what texte holds. Magnitudes above
// 1e7 switch to exponent form and ignore width and decimals: 12345678 gives 1.23e+07.
void FormatNombreGras(qint32 largeur, qint32 decimales, QString& texte, double x)
{
    QString n;
    if (std::abs(x) > 10000000)
        n = QString::asprintf("%.2e", x);
    else if (largeur > 0)
        n = QString::asprintf("%*.*f", int(largeur), int(decimales), x);
    else
        n = QString::asprintf("%.*f", int(decimales), x);
    texte += QStringLiteral("&&@G&") + n + QStringLiteral("&&@g&");
}

// Appends x with its colour markers, replacing a value beyond plafond by "> plafond". With plafond
// 999, seuil 100 and colours V and R, 87 is written as 87 in V between "$1" and "$0", while 1200
// is written as "> 999" in R between "$2" and "$0".
void FormatTauxColore(qint32 largeur, qint32 decimales, bool comparaison, QString& texte, QChar couleur,
                      QChar couleurAlarme, double plafond, double seuil, double x)
{
    const auto nombre = [&](double v) {
        return largeur > 0 ? QString::asprintf("%*.*f", int(largeur), int(decimales), v)
                           : QString::asprintf("%.*f", int(decimales), v);
    };
    // The magnitude is tested, so a large negative value also raises the alarm; a value equal to
    // the threshold keeps its normal colour.
    if (seuil < std::abs(x))
        couleur = couleurAlarme;
    QString t = QStringLiteral("&&@GIC") + couleur + QLatin1Char('&');
    if (std::abs(x) <= plafond) {
        t += QStringLiteral("&&P") + nombre(x) + QLatin1Char('&');
        if (comparaison)
            t += QStringLiteral("&&P ") + (std::abs(x) > seuil ? QLatin1Char('>') : QLatin1Char('<')) +
                 QLatin1Char(' ') + nombre(seuil) + QLatin1Char('&');
    } else
        t += QStringLiteral("&&P> ") + nombre(plafond) + QLatin1Char('&');
    t += QStringLiteral("&&@giCN&");
    // Colours other than R and V, such as the N of the axial ratio, get no "$" pair.
    if (couleur == QLatin1Char('R'))
        t = QStringLiteral("$2") + t + QStringLiteral("$0");
    else if (couleur == QLatin1Char('V'))
        t = QStringLiteral("$1") + t + QStringLiteral("$0");
    texte += t;
}

// Appends one line per criterion of the group, in the order they were added, and leaves texte
// unchanged when there is none; CorpsEurocode relies on that for its second heading.
void ListeCriteres(quint8 groupe, QString& texte, const TCalculNT& calc)
{
    const qint32 n = std::min(calc.ECNbVerifs, TCalculNT::NbVerifsMax);
    for (qint32 i = 0; i < n; ++i) {
        const TCritereVerif& l = calc.ECListeVerifs[size_t(i)];
        // Written as a negation so that a NaN ratio is skipped along with the negative ones.
        if (l.Groupe != groupe || !(l.Taux >= 0))
            continue;
        texte += QStringLiteral("  ");
        FormatTauxColore(3, 0, false, texte, QLatin1Char('V'), QLatin1Char('R'), 999, 100, l.Taux * 100);
        texte += QStringLiteral(" % - Critère : ") + l.Critere + QStringLiteral(" : ") + l.Texte + CrLf;
    }
}

// Returns the index of the record shown, or -1 when there is no bar or no displayable record. On
// -1, d keeps its previous content, so callers must test the result before using it.
qint32 RemplirDataAff(TDataAff& d, const TResulCtMax& rctm, qint32 k, bool details)
{
    const qint32 ix = Uversec::IndexCalculAffiche(rctm, k);
    if (!rctm.BarSec || ix < 0 || ix > 1)
        return -1;
    const TCalculNT& c = rctm.CalculNT[size_t(ix)];
    const TBarre& b = *rctm.BarSec;
    TTypeBarre* type = b.TypeB();
    const TMateriau* mat = b.matE;
    // Clears what an earlier call left, since the bodies fill only the fields that apply and
    // TexteVerification tests for empty ones.
    d = TDataAff();
    d.Titre = rctm.Titre;
    d.LbEltCaption = USelLangue::TexteNdC(170, 0, 1, false) + QString::number(b.NumExOXQ) + QLatin1Char(' ') +
                     b.NomSection(rctm.IxSec0) + QLatin1Char(' ') + Txt(rctm.MuImpose ? 169 : 168);
    if (UO_Barre::CoefMuGlobal > 0)
        d.LbEltCaption += QString::asprintf(" - Mu = %.2f", UO_Barre::CoefMuGlobal);
    // The mass per metre is the mean of SecDeb and SecFin times the density: 0.00285 m² at both
    // ends and 7850 kg/m³ give 22.4.
    if (type)
        d.LbSectCaption = type->NomDuProfil(0) + QStringLiteral(" (") +
                          USelLangue::TexteNdC(174, 0, 1, false) + type->RepType() + QLatin1Char(')') +
                          QString::asprintf(" (=%.1f kg/ml)", (type->SecDeb() + type->SecFin()) *
                                                                  (mat ? mat->MasseVol : 0) / 2) +
                          QStringLiteral(" ( ") + (mat ? mat->NomMateriau : QString()) + QStringLiteral(" )");
    d.LbCombiCaption =
        c.CombiActions + QStringLiteral(" ( ") + QString::number(rctm.nbchk) + QStringLiteral(" cmb. ");
    if (rctm.nberr > 0)
        d.LbCombiCaption += QString::number(rctm.nberr) + QStringLiteral(" err. ");
    d.LbCombiCaption += QLatin1Char(')');
    if (c.ixfib > 0)
        d.LbCombiCaption += QString::asprintf(" (fibre %d)", c.ixfib);
    // A bar without material gets code 0 and so falls into the French body.
    const qint32 code = mat ? mat->CodeReglement : 0;
    switch (code) {
    case 65666:
        d.codecal = 1;
        break;
    case 69651:
    case 69666:
    case 69698:
    case 69890:
        d.codecal = 1;
        CorpsEurocode(d, rctm, c, ix, code == 69651 ? 3 : code == 69666 ? 9 : code == 69698 ? 5 : 6);
        break;
    default:
        d.codecal = 0;
        CorpsFrancais(d, rctm, c);
        break;
    }
    if (details)
        d.DetailsCalc = c.ECdetailscal;
    return ix;
}

// Assembles the full text of one section, empty when RemplirDataAff finds nothing to show. Mode 1
// removes the "$" markers but keeps the "&&" commands, mode 2 also converts the rest to plain
// text, and other modes return the text with all its markers.
QString TexteVerification(const TResulCtMax& rctm, qint32 k, qint32 mode)
{
    TDataAff d;
    if (RemplirDataAff(d, rctm, k, false) < 0)
        return QString();
    QString t;
    if (!d.Titre.isEmpty())
        t += QStringLiteral(" Titre       : ") + d.Titre + CrLf;
    t += QStringLiteral(" Elément     : ") + d.LbEltCaption + CrLf;
    t += QStringLiteral(" Section     : ") + d.LbSectCaption + CrLf;
    t += QStringLiteral(" Combinaison : ") + d.LbCombiCaption + CrLf;
    if (!d.LfDeversCaption.isEmpty())
        t += QStringLiteral(" Instabilité : ") + d.LfDeversCaption + CrLf;
    if (d.codecal == 0) {
        QStringList l = d.Verifs.split(CrLf);
        // Padding to eight entries keeps the fixed indices used below within the list.
        while (l.size() < 8)
            l << QString();
        const auto titre = [](const char* s) {
            return QStringLiteral("$4&&@G& ") + QString::fromUtf8(s) + QStringLiteral(" :&&@g&") + CrLf;
        };
        // Takes 1-based line numbers, both ends included.
        const auto lignes = [&](qint32 a, qint32 b) {
            QString r;
            for (qint32 i = a; i <= b; ++i)
                r += QStringLiteral("  ") + l[i - 1] + CrLf;
            return r;
        };
        t += titre("Effort normal") + lignes(1, 1);
        if (UGlobAnalyse::AxeVerticalZ)
            t += titre("Plan xOz (inertie principale)") + lignes(4, 5) +
                 titre("Plan xOy (inertie secondaire)") + lignes(2, 3);
        else
            t += titre("Plan xOy (inertie principale)") + lignes(2, 3) +
                 titre("Plan xOz (inertie secondaire)") + lignes(4, 5);
        t += titre("Résultats") + lignes(6, 8);
    } else
        t += d.Verifs;
    if (mode == 1)
        return SansMarqueurs(t);
    if (mode == 2)
        return KQZR::UtilsInterface::TexteRicheVersTexte(SansMarqueurs(t));
    return t;
}

// Puts the heading text numbered 160 + k before the verification, markers kept. A null bar or an
// index outside ResulSecs gives an empty string.
QString TexteVerifSectionBarre(TBarre* barre, qint32 ixSection0, qint32 k)
{
    if (!barre || ixSection0 < 0 || size_t(ixSection0) >= barre->ResulSecs.size())
        return QString();
    return Txt(160 + k) + CrLf + TexteVerification(barre->ResulSecs[size_t(ixSection0)].RCTM, k, 0);
}

// Runs the section checks, lists the messages they produced, then lists the worst record of each
// section key from the highest ratio down.
void ListerVerificationsSections()
{
    QString messages;
    const auto ancien = Uversec::ProcAfficherTexte;
    // During the run, messages are collected here instead of going to the usual display. The
    // lambda refers to a local string, so it must not stay installed after this function returns.
    Uversec::ProcAfficherTexte = [&messages](const QString&, const QString& texte) { messages += texte; };
    // Restores the previous handler on every way out, exceptions included. It is declared after
    // messages and thus destroyed before it, so the handler never refers to a dead string.
    struct TRemise
    {
        std::function<void(const QString&, const QString&)> a;
        ~TRemise() { Uversec::ProcAfficherTexte = a; }
    } remise{ancien};
    Uversec::LancerVersec(false);
    TListeur& l = UListeurXQ::Courant();
    if (!messages.isEmpty()) {
        l.Init(0, 95);
        UListeurXQ::LstTitre1(QStringLiteral("Vérif.Sections"));
        UListeurXQ::LstLignes(messages);
        l.Afficher();
    }
    // The highest record of each section key, the keys by their ratio, highest first.
    std::vector<const TResulCtMax*> parCle;
    // Maps each section key to its position in parCle. The pointers there lead into the bars' own
    // results, which must not be changed until the listing is finished.
    std::map<QString, size_t> index;
    for (TElt* e : UEltsGlb::BarresDuModele) {
        auto* b = dynamic_cast<TBarre*>(e);
        if (!b)
            continue;
        for (const TResulSection& s : b->ResulSecs) {
            const TResulCtMax& r = s.RCTM;
            if (!r.BarSec || r.NTenv < 0)
                continue;
            auto it = index.find(r.RefSec);
            if (it == index.end()) {
                index.emplace(r.RefSec, parCle.size());
                parCle.push_back(&r);
            } else if (r.tauxEnv > parCle[it->second]->tauxEnv)
                parCle[it->second] = &r;
        }
    }
    if (parCle.empty())
        return;
    // The stable sort leaves keys of equal ratio in the order in which the model's bars introduced
    // them, so the listing order does not vary.
    std::stable_sort(parCle.begin(), parCle.end(),
                     [](const TResulCtMax* a, const TResulCtMax* b) { return a->tauxEnv > b->tauxEnv; });
    l.Init(30, 95);
    UListeurXQ::LstTitre1(Txt(163));
    for (const TResulCtMax* r : parCle)
        UListeurXQ::LstAuto(TexteVerification(*r, 0, 1));
    l.Afficher();
}

} // namespace UCalCtrTextes
