/*
 * Computes the response over time of a structure by superposing its vibration modes. Calculer
 * drives the steps in a fixed order: modal masses go into DtMD, each exciter's load is projected
 * on the modes into its DtP, and CalculTemporel integrates each mode separately before one matrix
 * product turns modal coordinates into displacements in MatDynVecD. The modal coordinates of the
 * reference step are kept in QReference, from which ChargesReference builds equivalent static
 * loads. DtMD and QReference are shared by the whole module, so two studies cannot run at once.
 */
#include "engine/UEtudeDynamique.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/MVORESOL.h"
#include "foundation/KQZR.Utils.h"
#include "model/UO_MASSES.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/Uerr.h"

#include <cblas.h>

#include <cmath>
#include <exception>
#include <numbers>

namespace UEtudeDynamique {

// Modal mass of each mode, the sum of mass times squared shape value, with mode j at index j - 1.
// A zero entry makes CalculTemporel leave that mode at rest.
std::vector<double> DtMD;

namespace {

using namespace MVOCAGL;
using UMatriceFortran2::PCellMatD;

void Info(const QString& texte, QChar type = u'_')
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, 0);
}

// The modal coordinates at the reference step (empty without one).
std::vector<double> QReference;

// Above this many values the history is refused before any allocation.
constexpr double TailleMaxHistorique = double(qint64(1) << 28);

qint32 NbModes(const TMatMasses& mm)
{
    // The smaller of the two counts keeps the mode loops inside the matrix; without a matrix, 0
    // makes them empty.
    return mm.MMMatResulVP.MxD ? std::min(mm.MMNbrVPextraits, mm.MMMatResulVP.nco) : 0;
}

} // namespace

// For each direction, adds up the share of the total mass that the modes set in motion, L² / mu /
// Md. Two unit masses moving together with shape (1, 1) give L = 2, mu = 2, Md = 2, hence 4 / 2 /
// 2 = 1, shown as 100 %.
void CalculerMassesModales(TMatMasses& mm)
{
    Info(QStringLiteral("Calcul des masses modales en cours ..."));
    mm.MMTxtMassesMod =
        QStringLiteral("Masse modale des vecteurs propres extraits (en % de la masse totale) :\r\n");
    const qint32 m = NbModes(mm);
    DtMD.assign(size_t(m), 0.0);
    const double* masses = mm.MMVmasses.VcD;
    for (qint32 d = 1; d <= NbTranslations; ++d) {
        double somme = 0;
        qint32 nb = 0;
        for (qint32 j = 1; j <= m; ++j) {
            const double* phi = PCellMatD(mm.MMMatResulVP, 1, j);
            double L = 0, Md = 0, mu = 0;
            for (qint32 i = 1; masses && i <= NbInconnues; ++i) {
                const double mi = masses[i - 1], f = phi[i - 1];
                mu += f * f * mi;
                qint32 n0 = 0, pos = 0;
                if (NoeudEtComposanteDdl(i, n0, pos) && pos == d) {
                    L += f * mi;
                    Md += mi;
                }
            }
            // Skips modes that do not move in this direction and avoids dividing by a zero mu or
            // Md; nb counts only the contributing modes.
            if (mu > 0 && L * L / mu * Md != 0) {
                somme += (L * L / mu) / Md;
                ++nb;
            }
            // mu sums over all unknowns whatever the direction, so the first pass is enough to
            // store it.
            if (d == 1)
                DtMD[size_t(j - 1)] = mu;
        }
        const QString lettre = QString(QChar(u"XYZ"[d - 1]));
        QString ligne = USelLangue::TexteNdC(312, 0, 0, false);
        // The direction's letter first; the checked format takes the two numbers.
        if (const qsizetype p = ligne.indexOf(QStringLiteral("%s")); p >= 0)
            ligne.replace(p, 2, lettre);
        mm.MMTxtMassesMod += USelLangue::FormaterTexte(ligne, {nb, somme * 100}) + QStringLiteral("\r\n");
    }
}

// Projects each exciter's load case on the modes: DtP is the dot product of shape and force
// vector. An exciter without a usable case keeps zeros and adds nothing to the response.
void CalculerExcitateurs(TMatMasses& mm, TChrgt& dyn)
{
    Info(QStringLiteral("Calcul des excitateurs"));
    const qint32 m = NbModes(mm), n = NbInconnues;
    for (TExcit& e : dyn.DynExcitateurs) {
        e.DtP.assign(size_t(m), 0.0);
        TChrgt* cas = e.ChrgtExcit;
        if (!cas)
            continue;
        // The case's assembled column while the loads are there, else the forces kept from it.
        if (cas->IxCal1 >= 1 && cas->IxCal1 <= MatVecCh.nco && MatVecCh.MxD) {
            const double* col = PCellMatD(MatVecCh, 1, cas->IxCal1);
            cas->DynForcesExcit.assign(col, col + n);
        }
        // A shorter vector would be read past its end by the dot product below.
        if (qint32(cas->DynForcesExcit.size()) < n)
            continue;
        const double* f = cas->DynForcesExcit.data();
        for (qint32 j = 1; j <= m; ++j) {
            const double* phi = PCellMatD(mm.MMMatResulVP, 1, j);
            double s = 0;
            for (qint32 i = 0; i < n; ++i)
                s += phi[i] * f[i];
            e.DtP[size_t(j - 1)] = s;
        }
    }
}

// Gives the factor applied to DtP at absolute time step p. The window includes both its first and
// last step.
double ValeurExcitateur(const TExcit& e, const TChrgt& dyn, qint32 p)
{
    if (p < e.PasTempsDeb || p > e.PasTempsFin)
        return 0;
    switch (e.TypeExcit) {
    case 0: {
        const double t = dyn.PasDeTemps2Temps(p);
        double a = 0, facteur = 1;
        if (!e.PulsVar) {
            a = 2 * std::numbers::pi * e.PulsationFreqDeb * t + e.PulsationPhase;
        } else {
            // The angle is quadratic in time, so its derivative PulsAlpha * t + PulsBeta, the
            // instantaneous pulsation, varies linearly. With alpha 2, beta 3, gamma 0 and t = 1,
            // the angle is 4 and the pulsation 5.
            a = t * (t * e.PulsAlpha / 2 + e.PulsBeta) + e.PulsGamma;
            const double x = (t - e.PulsTz) / e.PulsDenT1Tz;
            facteur = e.PulsationModeVariationEff == 0   ? 1
                      : e.PulsationModeVariationEff == 1 ? x
                      : e.PulsationModeVariationEff == 2 ? x * x
                                                         : 0;
        }
        // The amplitude is the exciter's COEF.
        return std::sin(a) * facteur * e.CoefForceDeb;
    }
    case 1:
        // A one-step window would make the interpolation below divide zero by zero.
        if (e.PasTempsFin == e.PasTempsDeb)
            return e.CoefForceDeb;
        // Linear ramp: from 0 at step 10 to 100 at step 20, step 15 gives 50.
        return e.CoefForceDeb + (e.CoefForceFin - e.CoefForceDeb) * double(p - e.PasTempsDeb) /
                                    double(e.PasTempsFin - e.PasTempsDeb);
    case 2: {
        // The acceleration table is indexed from the exciter's first step, and steps beyond its
        // end count as zero.
        const qint64 k = qint64(p) - e.PasTempsDeb;
        return k >= 0 && k < qint64(e.AccelSeisme.size()) ? e.AccelSeisme[size_t(k)] : 0.0;
    }
    default:
        return 0;
    }
}

// Evaluates the damped convolution integral of each mode by the trapezoidal rule, with a
// recurrence that needs only the previous step. CalculerMassesModales and CalculerExcitateurs must
// have run first, since DtMD and DtP are read here.
void CalculTemporel(TMatMasses& mm, TChrgt& dyn)
{
    Info(QStringLiteral("calcul temporel ..."));
    const qint32 m = NbModes(mm), n = NbInconnues, N = dyn.DynNbPasCalcul;
    const double dt = dyn.DynPasDeTemps;
    // The products are formed in double because they could overflow qint32. Both the result matrix
    // and the modal table Q are tested.
    if (double(NbLignesResultat()) * double(std::max(N, 0)) > TailleMaxHistorique ||
        double(m) * double(std::max(N, 0)) > TailleMaxHistorique)
        Uerr::ErreurTexte(QStringLiteral("historique temporel trop grand"));
    struct TConstantes
    {
        double w = 0, xi = 0, wd = 0, e = 0, s1 = 0, c1 = 0, cs = 0, sn = 0;
    };
    std::vector<TConstantes> k(static_cast<size_t>(m));
    for (qint32 j = 1; j <= m; ++j) {
        TConstantes& c = k[size_t(j - 1)];
        c.w = *PCellMatD(mm.MMMatResulVP, LigneValeurPropre(), j);
        c.xi = *PCellMatD(mm.MMMatResulVP, LigneAmortissement(), j);
        // The damped pulsation wd needs xi below 1 to be real and is later a divisor. The negated
        // tests also reject NaN.
        if (!(c.xi < 1) || !(c.w > 0))
            Uerr::ErreurTexte(QStringLiteral("calcul temporel : mode ") + QString::number(j) +
                              QStringLiteral(" sans pulsation amortie (amortissement >= 1)"));
        c.wd = c.w * std::sqrt(1 - c.xi * c.xi);
        c.e = std::exp(-c.xi * c.w * dt);
        c.cs = std::cos(c.wd * dt);
        c.sn = std::sin(c.wd * dt);
        c.s1 = c.e * c.sn;
        c.c1 = c.e * c.cs;
    }
    // The old history is freed even when no step is requested, so stale results do not survive.
    UMatriceFortran2::LibererMatrice(MatDynVecD);
    if (N < 1)
        return;
    UMatriceFortran2::CreerMatrice(MatDynVecD, QStringLiteral("MatDynVecD"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), N);
    // The modal coordinates, m x N, column by column; then the one product Phi Q.
    std::vector<double> Q(size_t(m) * size_t(N), 0.0);
    std::vector<double> P(size_t(m), 0.0), Pprec(size_t(m), 0.0), S(size_t(m), 0.0), C(size_t(m), 0.0);
    const qint32 o = dyn.DynOrigineTableauTemps;
    // Sums the modal loads of all exciters at an absolute step; column t of the history
    // corresponds to step o + t - 1.
    auto charges = [&](qint32 pas) {
        std::fill(P.begin(), P.end(), 0.0);
        for (const TExcit& e : dyn.DynExcitateurs) {
            const double f = ValeurExcitateur(e, dyn, pas);
            if (f != 0)
                for (qint32 j = 0; j < m && size_t(j) < e.DtP.size(); ++j)
                    P[size_t(j)] += e.DtP[size_t(j)] * f;
        }
    };
    // Counts the valid columns. The first one is already valid, as Q starts at zero.
    qint32 faites = 1;
    try {
        // Column 1: at rest under the loads of the first step.
        charges(o);
        if (UGlobAnalyse::ProcAvct)
            UGlobAnalyse::ProcAvct(1);
        for (qint32 t = 2; t <= N; ++t) {
            if (UGlobAnalyse::ProcAvct)
                UGlobAnalyse::ProcAvct(t);
            // The loads just used become the previous ones; the stale buffer received in exchange
            // is cleared by charges.
            Pprec.swap(P);
            charges(o + t - 1);
            double* q = Q.data() + size_t(t - 1) * size_t(m);
            for (qint32 j = 0; j < m; ++j) {
                const TConstantes& c = k[size_t(j)];
                // Trapezoidal contributions: the previous load is damped and rotated over dt,
                // while the new one has sin 0 = 0 and cos 0 = 1. It therefore appears in B but not
                // in A.
                const double A = dt / 2 * Pprec[size_t(j)] * c.s1;
                const double B = dt / 2 * (Pprec[size_t(j)] * c.c1 + P[size_t(j)]);
                // The old sine sum is saved because S is overwritten before C is updated from it.
                const double s = S[size_t(j)];
                S[size_t(j)] = c.e * (c.cs * s + c.sn * C[size_t(j)]) + A;
                C[size_t(j)] = c.e * (c.cs * C[size_t(j)] - c.sn * s) + B;
                const double mu = size_t(j) < DtMD.size() ? DtMD[size_t(j)] : 0.0;
                q[j] = mu > 0 ? S[size_t(j)] / (mu * c.wd) : 0.0;
            }
            faites = t;
        }
        // Copied only if that column was computed: with origin 0, reference step 5 is column 6 and
        // needs at least 6 finished columns.
        if (dyn.DynPasTempsReference >= o && dyn.DynPasTempsReference - o + 1 <= faites) {
            const double* q = Q.data() + size_t(dyn.DynPasTempsReference - o) * size_t(m);
            QReference.assign(q, q + m);
        }
    } catch (const EAbandonSilencieux&) {
        // A silent abandon must reach the caller without a message; other exceptions are reported
        // and the finished columns are still expanded below.
        throw;
    } catch (const std::exception& ex) {
        KQZR::Utils::MessageSouris(QStringLiteral("CalculTemporel : erreur non gérée : ") +
                                   QString::fromUtf8(ex.what()));
    }
    // Only the first n rows of the mode matrix are shapes; the leading dimension nli steps over
    // the rows below them. The zero beta means the previous content of MatDynVecD is not used.
    if (m > 0 && n > 0 && faites > 0)
        cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, faites, m, 1.0,
                    PCellMatD(mm.MMMatResulVP, 1, 1), mm.MMMatResulVP.nli, Q.data(), m, 0.0,
                    PCellMatD(MatDynVecD, 1, 1), MatDynVecD.nli);
}

namespace {

// The reference step's column gets the resultant of the elastic forces K u = M Φ ω² q as its
// loads, which the support reactions balance.
void ChargesReference(TMatMasses& mm, TChrgt& dyn)
{
    // QReference is empty when the reference step was not reached, and then no loads are added.
    if (QReference.empty() || dyn.DynPasTempsReference < 0 || !MatVecCh.MxD)
        return;
    const TChrgt* cas = MVORESOL::AjouterColonneDynamique();
    const double* masses = mm.MMVmasses.VcD;
    if (!cas || !masses || cas->IxCal1 < 1 || cas->IxCal1 > MatVecCh.nco)
        return;
    const qint32 m = std::min(NbModes(mm), qint32(QReference.size()));
    for (qint32 r = 1; r <= NbInconnues; ++r) {
        double f = 0;
        for (qint32 j = 1; j <= m; ++j) {
            const double w = *PCellMatD(mm.MMMatResulVP, LigneValeurPropre(), j);
            // Each mode adds w² · shape · q, and the mass multiplies the sum afterwards. With w =
            // 10, shape 0.5, q = 0.02 and mass 3, the force is 1 · 3 = 3.
            f += w * w * *PCellMatD(mm.MMMatResulVP, r, j) * QReference[size_t(j - 1)];
        }
        f *= masses[r - 1];
        qint32 n0 = 0, pos = 0;
        // Zero forces and unknowns that match no node component add nothing to the resultant.
        if (f == 0 || !NoeudEtComposanteDdl(r, n0, pos))
            continue;
        TV6R t;
        t(ComposanteDdl(pos)) = f;
        AjouterTorseurResultante(true, cas->IxCal1, n0, false, t);
    }
}

} // namespace

// Runs the whole dynamic study on the first mass matrix only. A missing matrix or dynamic case is
// an error raised before any computation.
void Calculer()
{
    const std::vector<TMatMasses*> mms =
        MVOCONS::FonctionMatricesMasses ? MVOCONS::FonctionMatricesMasses() : std::vector<TMatMasses*>{};
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    if (mms.empty() || !mms.front() || !dyn)
        Uerr::ErreurTexte(QStringLiteral("étude dynamique sans matrice de masses ou sans cas dynamique"));
    TMatMasses& mm = *mms.front();
    CalculerMassesModales(mm);
    CalculerExcitateurs(mm, *dyn);
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(dyn->DynNbPasCalcul);
    // Cleared first because CalculTemporel may return without setting it, which would leave the
    // previous study's coordinates for ChargesReference.
    QReference.clear();
    CalculTemporel(mm, *dyn);
    ChargesReference(mm, *dyn);
    if (UGlobAnalyse::ProcFinAvct)
        UGlobAnalyse::ProcFinAvct();
}

void Liberer()
{
    DtMD.clear();
    QReference.clear();
}

void DemarrerModule()
{
    DtMD.clear();
}

void ArreterModule()
{
    DtMD.clear();
    // clear keeps the capacity, so this asks for the memory to be given back.
    DtMD.shrink_to_fit();
}

} // namespace UEtudeDynamique
