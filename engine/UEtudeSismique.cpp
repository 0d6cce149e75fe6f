/*
 * Turns extracted modes into equivalent static loads for a response-spectrum study. Calculer
 * weighs each mode of each mass definition in each excited direction, stores the ratios in the
 * mass definitions and builds the texts. CalculerVecteursCharges reads those ratios back and
 * writes one load column per kept mode behind the existing cases, with the correlation matrices
 * when the combination rule needs them. It must run after Calculer and before Liberer, which
 * empties the ratios. The listings print texts stored by these steps, so they come after them.
 */
#include "engine/UEtudeSismique.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UC_Barre.h"
#include "engine/U_Bibli_Seisme.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UO_Chrgt.h"
#include "model/UO_MASSES.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/Uerr.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace UEtudeSismique {

std::vector<TVecModal> VecteursModaux;
// Set by the modal mass pass and used to size the load matrix. Liberer empties the list but leaves
// this count and the text as they are.
qint32 NbVecModaux = 0;
QString TexteVecteursModaux;

namespace {

using namespace MVOCAGL;
using UMatriceFortran2::PCellMatD;
using USelLangue::TexteNdC;

// The text builders end each line with this separator and ListerTexte splits on it, so the two
// sides must agree.
const QString CRLF = QStringLiteral("\r\n");

void Info(const QString& texte, QChar type = u'_')
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, 0);
}

// Without an installed provider the list is empty and the study has nothing to loop over. Entries
// may be null, hence the test in each loop over the result.
std::vector<TMatMasses*> Matrices()
{
    return MVOCONS::FonctionMatricesMasses ? MVOCONS::FonctionMatricesMasses() : std::vector<TMatMasses*>{};
}

// Equation r (1-based, free) is translation k (1 X, 2 Y, 3 Z) of its node.
bool TranslationDe(qint32 r, qint32 k)
{
    qint32 n0 = 0, d = 0;
    return NoeudEtComposanteDdl(r, n0, d) && ComposanteDdl(d) == k;
}

// The mode's vector, pulsation and damping ratio.
struct TMode
{
    const double* phi = nullptr;
    double omega = 0;
    double xi = 0;
};

// The result matrix holds one mode per column, with the shape in the first rows and the pulsation
// and damping ratio in rows of their own. phi points into that matrix, so it is valid only while
// the matrix keeps its storage. An out-of-range mode gives a null phi, which Participation turns
// into zeros.
TMode Mode(const TMatMasses& mm, qint32 l)
{
    const TFMatrix& M = mm.MMMatResulVP;
    TMode m;
    if (!M.MxD || l < 1 || l > M.nco)
        return m;
    m.phi = PCellMatD(M, 1, l);
    m.omega = M.nli >= LigneValeurPropre() ? *PCellMatD(M, LigneValeurPropre(), l) : 0;
    m.xi = M.nli >= LigneAmortissement() ? *PCellMatD(M, LigneAmortissement(), l) : 0;
    return m;
}

// Bounded by the columns really present, and 0 while no result matrix is allocated, so callers can
// loop from 1 without another test.
qint32 NbModes(const TMatMasses& mm)
{
    return mm.MMMatResulVP.MxD ? std::min(mm.MMNbrVPextraits, mm.MMMatResulVP.nco) : 0;
}

// L = sum of phi M over the translations k, Mk their masses, mu = sum of phi^2 M.
struct TParticipation
{
    double L = 0, Mk = 0, mu = 0;
};

TParticipation Participation(const TMatMasses& mm, const double* phi, qint32 k)
{
    TParticipation p;
    const double* m = mm.MMVmasses.VcD;
    if (!m || !phi)
        return p;
    for (qint32 r = 1; r <= NbInconnues; ++r) {
        const double mi = m[r - 1], f = phi[r - 1];
        // mu takes in every equation, while L and Mk take only the translations along k.
        // Restricting mu to k would overstate the ratio of a mode that also moves in other
        // directions.
        p.mu += f * f * mi;
        if (TranslationDe(r, k)) {
            p.L += f * mi;
            p.Mk += mi;
        }
    }
    return p;
}

// Effective mass L²/mu over the mass that can move along k. With masses of 2 on one X and one Y
// equation and phi = (1, 1), mu = 4, L = 2 and Mk = 2 for X, so the ratio is (4 / 4) / 2 = 0.5.
// The scale of phi cancels out. A direction without mass gives 0 instead of a division by zero.
double Ratio(const TParticipation& p)
{
    return p.mu > 0 && p.Mk > 0 ? (p.L * p.L / p.mu) / p.Mk : 0.0;
}

QString NomDirection(qint32 k)
{
    return QString(QChar(u"XYZ"[std::clamp(k, 1, 3) - 1]));
}

QString TexteRatioModal(const TChrgt* cas, double r)
{
    QString t = QStringLiteral("\t");
    // A direction without a case still yields its tab, so the following columns stay aligned.
    if (!cas)
        return t;
    const QString v = QString::asprintf("%7.1f", r * 100);
    return r >= cas->SisMassModMin ? t + QStringLiteral("&&@G&") + v + QStringLiteral("&&@g&") : t + v;
}

// Spectral acceleration for period T in seconds. xi is a fraction and both branches pass it on as
// a percentage, 0.05 becoming 5. The EC8 function receives the behaviour factor SisQ as an
// argument, whereas the other branch divides by it here.
double Spectre(const TChrgt& cas, double T, double xi)
{
    const UOptionsEtude::TParametresSismiques& p = UOptionsEtude::ParametresSismiques;
    const bool vertical = cas.SisDir0 == p.AXEG;
    if (UOptionsEtude::ModeEC)
        return U_Bibli_Seisme::ValeurSpectreEC8(p.ZS, p.TYPESPECTRE == 1, vertical, p.AN, T, p.GEOL, xi * 100,
                                                cas.SisQ);
    return U_Bibli_Seisme::SpectreNormaliseDirection(p.TYPESPECTRE, vertical, p.GEOL, false, T) * p.AN *
           U_Bibli_Seisme::CorrectionAmortissement(xi * 100) * p.TAU / cas.SisQ;
}

} // namespace

// For each mass definition, goes through the directions that have a case, then the modes, storing
// every ratio and listing those above the case's threshold. The totals are reset first, so a new
// run does not add to the previous one.
void CalculerMassesModalesSismiques()
{
    Info(QStringLiteral("calcul des masses modales"));
    const std::vector<TMatMasses*> mms = Matrices();
    // Counts the same direction and mode pairs as the main loop, so that the progress steps end at
    // the announced total.
    double total = 0;
    for (const TMatMasses* mm : mms)
        if (mm)
            for (const TChrgt* c : mm->MMChSis)
                total += c ? NbModes(*mm) : 0;
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(total);
    NbVecModaux = 0;
    VecteursModaux.clear();
    double avct = 0;
    for (TMatMasses* mm : mms) {
        if (!mm)
            continue;
        mm->MMCumulMassMod = TV3R();
        mm->MMCumulMassModR = TV3R();
        const qint32 m = NbModes(*mm);
        mm->MMMassesModVP.assign(size_t(m), TV3R());
        mm->MMNbrVPsel = 0;
        for (qint32 k = 1; k <= 3; ++k) {
            const TChrgt* cas = mm->MMChSis[size_t(k - 1)];
            if (!cas)
                continue;
            for (qint32 l = 1; l <= m; ++l) {
                if (UGlobAnalyse::ProcAvct)
                    UGlobAnalyse::ProcAvct(++avct);
                const TMode md = Mode(*mm, l);
                const double r = Ratio(Participation(*mm, md.phi, k));
                mm->MMMassesModVP[size_t(l - 1)](k) = r;
                // This total takes all modes, the one below only the kept ones. Ratios of 0.60,
                // 0.03 and 0.20 with a threshold of 0.05 give 0.83 here and 0.80 there.
                mm->MMCumulMassMod(k) += r;
                // CalculerVecteursCharges repeats this strict test when it fills the columns. Both
                // must stay identical, because NbVecModaux counted here fixes how many columns
                // exist there.
                if (r > cas->SisMassModMin) {
                    mm->MMCumulMassModR(k) += r;
                    // The order is mass definition, direction, mode, the same as that of the load
                    // columns, so entry i of the list corresponds to the i-th column added.
                    VecteursModaux.push_back(
                        {mm->NumExOXQ, l, k, md.omega / (2 * std::numbers::pi), r, md.xi});
                    ++NbVecModaux;
                    ++mm->MMNbrVPsel;
                }
            }
        }
    }
    if (UGlobAnalyse::ProcFinAvct)
        UGlobAnalyse::ProcFinAvct();
}

// The first four lines of each text are the title, the column headings and the two totals.
// ListerMassesModales styles them by position, so adding or moving one means changing its style
// list too.
void TexteMassesModales()
{
    for (TMatMasses* mm : Matrices()) {
        if (!mm)
            continue;
        QString t = TexteNdC(222, 0, 0, false) + QString::number(mm->NumExOXQ) + CRLF;
        t += TexteNdC(308, 2, 0, false) + CRLF;
        auto cumul = [&](qint32 texte, const TV3R& v) {
            t += USelLangue::FormaterTexte(TexteNdC(texte, 2, 7, false), {v.x * 100, v.y * 100, v.z * 100}) +
                 CRLF;
        };
        cumul(309, mm->MMCumulMassMod);
        cumul(310, mm->MMCumulMassModR);
        // The size test covers ratios that have been emptied or not yet computed, in which case no
        // mode line is written.
        for (qint32 l = 1; l <= NbModes(*mm) && size_t(l) <= mm->MMMassesModVP.size(); ++l) {
            const TV3R& r = mm->MMMassesModVP[size_t(l - 1)];
            t += QString::asprintf("%d\t%.3f", l, Mode(*mm, l).omega / (2 * std::numbers::pi));
            // One direction reaching its threshold is enough to mark the whole mode line with an
            // X.
            bool atteint = false;
            for (qint32 k = 1; k <= 3; ++k) {
                const TChrgt* cas = mm->MMChSis[size_t(k - 1)];
                t += TexteRatioModal(cas, r(k));
                atteint = atteint || (cas && r(k) >= cas->SisMassModMin);
            }
            if (atteint)
                t += QStringLiteral("\tX");
            t += CRLF;
        }
        mm->MMTxtMassesMod = t;
    }
    TexteVecteursModaux = TexteNdC(311, 1, 0, false) + CRLF;
    for (const TVecModal& v : VecteursModaux)
        TexteVecteursModaux += QString::asprintf("%3d\t%3d\t%s\t%8.3f\t%7.1f\t%5.1f", v.Mode, v.Matrice,
                                                 NomDirection(v.Direction).toUtf8().constData(), v.Frequence,
                                                 v.Ratio * 100, v.Amortissement * 100) +
                               CRLF;
}

void Calculer()
{
    size_t total = 0;
    for (const TMatMasses* mm : Matrices())
        total += mm ? size_t(std::max(mm->MMNbrVPextraits, 0)) : 0;
    // A mode can be kept at most once per direction, so three times the extracted modes is an
    // upper bound. The clear() in the next step keeps this capacity, and the list grows without
    // reallocating.
    VecteursModaux.reserve(3 * total);
    CalculerMassesModalesSismiques();
    TexteMassesModales();
}

namespace {

struct TFractionCorrelation
{
    double num = 0, den = 0;
};

// Returns both halves of the quotient separately, so that the caller can recognise 0/0 and the
// error message can show them.
TFractionCorrelation FractionCorrelation(double wi, double xi, double wj, double xj)
{
    TFractionCorrelation f;
    f.num = 8 * std::sqrt(xi * xj * wi * wj) * (xi * wi + xj * wj) * wi * wj;
    f.den = (wi * wi - wj * wj) * (wi * wi - wj * wj) + 4 * xi * xj * wi * wj * (wi * wi + wj * wj) +
            4 * (xi * xi + xj * xj) * wi * wi * wj * wj;
    return f;
}

} // namespace

// Two modes at pulsation 10 with damping 0.05 give num = 400 and den = 200 + 200, hence 1. Two
// undamped modes at different pulsations give num = 0 with den above 0, hence 0.
double CoefficientCorrelation(double wi, double xi, double wj, double xj)
{
    const TFractionCorrelation f = FractionCorrelation(wi, xi, wj, xj);
    // Equal undamped modes move together.
    if (f.num == 0 && f.den == 0)
        return 1;
    return f.num / f.den;
}

// Each kept mode becomes a column of inertia forces, mass × gamma × spectral acceleration × phi.
// Columns are added after the current NbCasCalcules, which is raised here, so each further call
// appends another set.
void CalculerVecteursCharges()
{
    using namespace UO_Chrgt;
    // The bars and the finite elements combine the modal columns by the study's rule.
    UC_Barre::RegleCombinaisonSismique = std::clamp(UOptionsEtude::ParametresSismiques.COMBIREP, 0, 2);
    const qint32 n0 = NbCasCalcules;
    NbCasCalcules = n0 + NbVecModaux;
    // At least one column is requested even when there is neither a case nor a kept mode.
    UMatriceFortran2::RedimMatrice(MatVecCh, 0, std::max(NbCasCalcules, 1));
    if (MatVecChDepLies.MxD)
        UMatriceFortran2::RedimMatrice(MatVecChDepLies, 0, std::max(NbCasCalcules, 1));
    // The table only grows, and the new entries are null.
    if (CasCalcules.size() < size_t(NbCasCalcules) + 2)
        CasCalcules.resize(size_t(NbCasCalcules) + 2, nullptr);
    // Columns count from 1. With 3 existing cases and 5 kept modes, the modal columns are 4 to 8.
    qint32 c = n0 + 1;
    for (TMatMasses* mm : Matrices()) {
        if (!mm)
            continue;
        const double* masses = mm->MMVmasses.VcD;
        for (qint32 k = 1; k <= 3; ++k) {
            TChrgt* s = mm->MMChSis[size_t(k - 1)];
            if (!s)
                continue;
            // Set even when the case keeps no mode. The index then designates no column of this
            // case, so it has to be read together with SisNbVecModaux.
            s->IxVecModal1 = c;
            s->SisNbVecModaux = 0;
            s->SisInfo.clear();
            // Filled in column order, so element i - 1 matches both column IxVecModal1 + i - 1 and
            // row i of the correlation matrix.
            std::vector<TMode> retenus;
            for (qint32 d = 1; d <= NbModes(*mm) && size_t(d) <= mm->MMMassesModVP.size(); ++d) {
                const double r = mm->MMMassesModVP[size_t(d - 1)](k);
                if (!(r > s->SisMassModMin))
                    continue;
                const TMode md = Mode(*mm, d);
                s->SisInfo += QString::asprintf("   VP n° %3d f= %8.3f Hz  masse modale = %6.3f %%", d,
                                                md.omega / (2 * std::numbers::pi), r * 100) +
                              CRLF;
                retenus.push_back(md);
                ++s->SisNbVecModaux;
                const TParticipation p = Participation(*mm, md.phi, k);
                // The participation factor scales inversely with phi, which makes the forces
                // independent of the mode's normalisation. Their sum is sa × L²/mu, the
                // acceleration times the effective mass.
                const double gamma = p.mu > 0 ? p.L / p.mu : 0;
                const double T = md.omega > 0 ? 2 * std::numbers::pi / md.omega : 0;
                // Only the branch outside EC8 applies CorrectionAmortissement, which has no finite
                // value at zero damping. The negated test also catches a NaN.
                if (!UOptionsEtude::ModeEC && !(md.xi > 0))
                    Uerr::ErreurTexte(QStringLiteral("étude sismique : amortissement nul du mode ") +
                                      QString::number(d) +
                                      QStringLiteral(", correction d'amortissement infinie"));
                const double sa = Spectre(*s, T, md.xi);
                double* col = PCellMatD(MatVecCh, 1, c);
                // Rows that are not translations along k are skipped below and must hold zero.
                std::fill_n(col, MatVecCh.nli, 0.0);
                for (qint32 j = 1; j <= NbInconnues; ++j) {
                    if (!TranslationDe(j, k))
                        continue;
                    const double f = masses[j - 1] * gamma * sa * md.phi[j - 1];
                    col[j - 1] = f;
                    qint32 n0d = 0, pos = 0;
                    NoeudEtComposanteDdl(j, n0d, pos);
                    TV6R t;
                    t(ComposanteDdl(pos)) = f;
                    // The same force is also added to the resultant of column c, at the equation's
                    // node and component, so both describe the same loading.
                    AjouterTorseurResultante(true, c, n0d, false, t);
                }
                ++c;
            }
            // Released before the rule is tested, so a matrix from an earlier run does not remain
            // when the rule has changed or no mode is kept.
            UMatriceFortran2::LibererMatrice(s->SisMatCoefCorel);
            const qint32 nv = s->SisNbVecModaux;
            if (UOptionsEtude::ParametresSismiques.COMBIREP != 1 || nv == 0)
                continue;
            UMatriceFortran2::CreerMatrice(s->SisMatCoefCorel, QStringLiteral("MatCoefCorelSis"),
                                           UMatriceFortran2::tmDouble, nv, nv);
            for (qint32 i = 1; i <= nv; ++i)
                for (qint32 j = 1; j <= nv; ++j) {
                    const TMode& a = retenus[size_t(i - 1)];
                    const TMode& b = retenus[size_t(j - 1)];
                    const double rho = CoefficientCorrelation(a.omega, a.xi, b.omega, b.xi);
                    // Tested before the value is stored. The message shows the inputs and both
                    // halves of the quotient to locate the bad term.
                    if (!std::isfinite(rho)) {
                        const double wi = a.omega, wj = b.omega, xi = a.xi, xj = b.xi;
                        const auto [num, den] = FractionCorrelation(wi, xi, wj, xj);
                        KQZR::Utils::MessageSouris(
                            QStringLiteral(
                                "erreur calcul coefficients de corrélation (SisMatCoefCorel) :\r\ni=") +
                            QString::number(i) + QStringLiteral(", j=") + QString::number(j) +
                            QStringLiteral(", freq_i=") + QString::number(wi) + QStringLiteral(", amo_i=") +
                            QString::number(xi) + CRLF + QStringLiteral(", freq_j=") + QString::number(wj) +
                            QStringLiteral(", amo_j=") + QString::number(xj) + QStringLiteral(", num=") +
                            QString::number(num) + QStringLiteral(", den=") + QString::number(den));
                        Uerr::ErreurTexte(QStringLiteral("coefficients de corrélation non finis"));
                    }
                    *PCellMatD(s->SisMatCoefCorel, i, j) = rho;
                }
        }
    }
}

// The load columns and correlation matrices are not touched. The mass and vector listings still
// work afterwards because they print stored texts.
void Liberer()
{
    for (TMatMasses* mm : Matrices())
        if (mm)
            mm->MMMassesModVP.clear();
    VecteursModaux.clear();
}

namespace {

using TStyleLigne = void (*)(const QString&);

// The lines of a text: the first ones in the given styles, the rest as automatic lines.
void ListerTexte(const QString& texte, std::initializer_list<TStyleLigne> premieres)
{
    // Empty lines are dropped before counting, so the styles apply to the first non-empty lines.
    const QStringList lignes = texte.split(CRLF, Qt::SkipEmptyParts);
    for (qint32 i = 0; i < lignes.size(); ++i)
        (size_t(i) < premieres.size() ? premieres.begin()[i] : UListeurXQ::LstAuto)(lignes[i]);
}

// A cumulated line: a title row with markup, its first cell over two columns.
void LigneCumul(const QString& ligne)
{
    UListeurXQ::LstColSpans(QStringLiteral("TA2 1 1 1 1\r\n") + ligne);
}

} // namespace

void ListerMassesModales()
{
    using namespace UListeurXQ;
    TListeur& l = Courant();
    l.Init(32, 50);
    LstTitre1(TexteNdC(313, 0, 0, false));
    for (const TMatMasses* mm : Matrices()) {
        if (!mm || mm->MMTxtMassesMod.isEmpty())
            continue;
        ListerTexte(mm->MMTxtMassesMod, {LstTitre2, LstTitresCol, LigneCumul, LigneCumul});
    }
    l.Afficher();
}

void ListerVecteursModaux()
{
    using namespace UListeurXQ;
    TListeur& l = Courant();
    l.Init(33, 50);
    LstTitre1(TexteNdC(316, 0, 0, false));
    ListerTexte(TexteVecteursModaux, {LstTitresCol});
    l.Afficher();
}

// SisInfo is written by CalculerVecteursCharges, so the mode lines of each case exist only after
// that step.
void ListerCasSismiques()
{
    using namespace UListeurXQ;
    TListeur& l = Courant();
    l.Init(0, 50);
    LstTitre1(TexteNdC(317, 0, 0, false));
    for (const TMatMasses* mm : Matrices()) {
        if (!mm)
            continue;
        for (const TChrgt* s : mm->MMChSis) {
            if (!s)
                continue;
            LstLig(TexteNdC(318, 0, 0, false) + QString::number(s->NuCCM()));
            LstAuto(s->SisInfo);
        }
    }
    l.Afficher();
}

void ListerEtudeSismique()
{
    ListerMassesModales();
    ListerVecteursModaux();
    ListerCasSismiques();
}

void DemarrerModule()
{
    VecteursModaux.clear();
    NbVecModaux = 0;
    TexteVecteursModaux.clear();
}

void ArreterModule()
{
    DemarrerModule();
    // clear() keeps the storage, so stopping the module also asks for it to be given back.
    VecteursModaux.shrink_to_fit();
}

} // namespace UEtudeSismique
