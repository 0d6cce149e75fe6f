#include "engine/UMatTrans.h"

#include "engine/MVOCAGL.h"
#include "model/UCarMeca.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Materiau.h"
#include "model/UO_Parois.h"
#include "model/UO_Type.h"
#include "numeric/UMatCreuse.h"
#include "numeric/UMatSky.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/UValeursCalcul.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace MVOCAGL;
using namespace KQZR::UtilsVect;

namespace UMatTrans {

bool GeometrieSuivie = false;

namespace {

constexpr double Gravite = 9.81;
// Rigid end zones are this much stiffer than the flexible part.
constexpr double FacteurRigide = 1000.0;
// The section of a type given by direct values holds 1e-10 for an area given as 0: such a shear
// area is no shear area.
constexpr double AireCisaillementAbsente = 1e-10;

// Layout of TSousBarre::MT (internal to this module).
enum : int {
    mtAxial = 0,    // L / EA
    mtTorsion = 1,  // L / G·It (+ end springs); 0 when the bar has no torsion stiffness
    mtFxy = 2,      // 3 values: the free-end flexibility of the plane xy, F11 F12 F22
    mtFxz = 5,      // the same in the plane xz (canonical signs, below)
    mtRessortT = 8, // start springs: torsion, about z (plane xy), about y (plane xz)
    mtRessortZ = 9,
    mtRessortY = 10,
    mtAlpha = 11, // thermal expansion coefficient
    mtHy = 12,    // depths of the section for the thermal gradients: along y, along z
    mtHz = 13,
    mtE = 14,      // the material's E
    mtA = 15,      // the section area
    mtSouple = 16, // 1 for a flexible sub-bar, 0 for a rigid zone
    mtVz = 17,     // distances from the centroid to the face: for bending about z, about y
    mtVy = 18,
};

// Release bits of an end byte.
constexpr quint8 rTX = 1, rTY = 2, rTZ = 4, rRX = 8, rRY = 16, rRZ = 32;

// The loads of one case gathered on one sub-bar. The bending plane xz is written in the canonical
// form of the plane xy: deflection w, rotation -θy, moments -My (so that w' is the rotation).
struct TTermes
{
    double du = 0, Px = 0; // axial: free-end displacement of the cantilever, load resultant
    double dt = 0, Tx = 0; // torsion
    double d[2] = {0, 0};  // bending (0 xy, 1 xz): free-end deflection and rotation
    double phi[2] = {0, 0};
    double P[2] = {0, 0};  // force resultant
    double M0[2] = {0, 0}; // moment of the loads about the start
};

void ChangerDeBase(TSousBarre& sb, const TMatrice12& Kl, TMatSky* matK, TMatSky* matKamo, bool vidage);

// A load of a bar: an element, or the piece of a macro-bar or beam element that lies on the bar.
struct TChargeBarre
{
    TElCharBPM* Element = nullptr;
    const TChargeElem* Morceau = nullptr;
};

// Per bar, per case: its loads (every bar's self weight and temperature included).
struct TChargesCas
{
    TChrgt* Cas = nullptr;
    std::vector<TChargeBarre> Elements;
};
std::unordered_map<const TBarre*, std::vector<TChargesCas>> ChargesParBarre;
std::vector<TChargesCas> ChargesToutesBarres; // per case, the elements that load every bar
bool AssemblageEnCours = false;

QString NumeroBarre(const TBarre* b)
{
    return QString::number(b->NumExOXQ);
}

void Rapport(const QString& ligne)
{
    if (RapportActif)
        AjouterRapportExecution(ligne);
}

bool PlanXYActif()
{
    return TypeStructure == 1 || TypeStructure == 3 || TypeStructure < 0;
}

bool PlanXZActif()
{
    return TypeStructure == 2 || TypeStructure == 3 || TypeStructure < 0;
}

bool CasCalcule(const TChrgt* cas)
{
    return cas && cas->IxCal1 >= 1 && cas->IxCal1 <= NbCasCalcules && MatVecCh.MxD &&
           cas->IxCal1 <= MatVecCh.nco;
}

// Solves the small system A·x = b (n <= 4, row by row) by Gauss with partial pivoting; false when
// singular.
bool Resoudre(int n, double* A, double* b, int nrhs)
{
    double echelle = 0;
    for (int i = 0; i < n * n; ++i)
        echelle = std::max(echelle, std::abs(A[i]));
    if (echelle == 0)
        return false;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::abs(A[i * n + k]) > std::abs(A[p * n + k]))
                p = i;
        if (std::abs(A[p * n + k]) <= 1e-12 * echelle)
            return false;
        if (p != k) {
            for (int j = 0; j < n; ++j)
                std::swap(A[k * n + j], A[p * n + j]);
            for (int j = 0; j < nrhs; ++j)
                std::swap(b[k * nrhs + j], b[p * nrhs + j]);
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = A[i * n + k] / A[k * n + k];
            for (int j = k; j < n; ++j)
                A[i * n + j] -= f * A[k * n + j];
            for (int j = 0; j < nrhs; ++j)
                b[i * nrhs + j] -= f * b[k * nrhs + j];
        }
    }
    for (int k = n - 1; k >= 0; --k)
        for (int j = 0; j < nrhs; ++j) {
            double s = b[k * nrhs + j];
            for (int i = k + 1; i < n; ++i)
                s -= A[k * n + i] * b[i * nrhs + j];
            b[k * nrhs + j] = s / A[k * n + k];
        }
    return true;
}

// Static condensation of the released DOF of a block of n DOF (K n x n row by row, Q the fixed-end
// forces, or none): the released end forces become 0. False when the releases leave a mechanism
// (the block then carries nothing).
bool Condenser(int n, double* K, double* Q, const bool* libere)
{
    int R[4], nr = 0;
    for (int i = 0; i < n; ++i)
        if (libere[i])
            R[nr++] = i;
    if (nr == 0)
        return true;
    if (nr >= n)
        return false;
    // X = K_RR⁻¹ [K_R: | Q_R]
    double A[16], B[4 * 5];
    const int nrhs = n + 1;
    for (int a = 0; a < nr; ++a) {
        for (int b = 0; b < nr; ++b)
            A[a * nr + b] = K[R[a] * n + R[b]];
        for (int j = 0; j < n; ++j)
            B[a * nrhs + j] = K[R[a] * n + j];
        B[a * nrhs + n] = Q ? Q[R[a]] : 0.0;
    }
    if (!Resoudre(nr, A, B, nrhs))
        return false;
    double Kc[16], Qc[4];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double s = K[i * n + j];
            for (int a = 0; a < nr; ++a)
                s -= K[i * n + R[a]] * B[a * nrhs + j];
            Kc[i * n + j] = s;
        }
        double q = Q ? Q[i] : 0.0;
        for (int a = 0; a < nr; ++a)
            q -= K[i * n + R[a]] * B[a * nrhs + n];
        Qc[i] = q;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            K[i * n + j] = (libere[i] || libere[j]) ? 0.0 : Kc[i * n + j];
        if (Q)
            Q[i] = libere[i] ? 0.0 : Qc[i];
    }
    return true;
}

// The bending releases that leave the sub-bar stable: at most two, never both shears.
bool ReleasesFlexionAdmises(const bool* libere)
{
    const int n = int(libere[0]) + int(libere[1]) + int(libere[2]) + int(libere[3]);
    return n <= 2 && !(libere[0] && libere[2]);
}

// Stiffness (4 x 4 over v1, θ1, v2, θ2) and fixed-end forces of a canonical bending plane from
// its free-end flexibility F and the load terms; releases condensed. False: nothing carried.
bool PlanFlexion(const double F[3], double L, const double* d, const double* phi, const double* P,
                 const double* M0, const bool* libere, double* K, double* Q)
{
    std::fill(K, K + 16, 0.0);
    if (Q)
        std::fill(Q, Q + 4, 0.0);
    const double det = F[0] * F[2] - F[1] * F[1];
    if (!(det > 0) || !std::isfinite(det))
        return false;
    const double Kee[4] = {F[2] / det, -F[1] / det, -F[1] / det, F[0] / det};
    // Relative end deflection and rotation from the four DOF: R = [[-1, -L, 1, 0], [0, -1, 0, 1]].
    const double R[2][4] = {{-1, -L, 1, 0}, {0, -1, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    s += R[a][i] * Kee[a * 2 + b] * R[b][j];
            K[i * 4 + j] = s;
        }
    if (Q) {
        // End forces that close the free end, then the start by equilibrium.
        const double X0 = -(Kee[0] * *d + Kee[1] * *phi);
        const double X1 = -(Kee[2] * *d + Kee[3] * *phi);
        Q[0] = -*P - X0;
        Q[1] = -*M0 - X1 - X0 * L;
        Q[2] = X0;
        Q[3] = X1;
    }
    if (!ReleasesFlexionAdmises(libere) || !Condenser(4, K, Q, libere)) {
        std::fill(K, K + 16, 0.0);
        if (Q)
            std::fill(Q, Q + 4, 0.0);
        return false;
    }
    return true;
}

// Axial or torsion block: stiffness 1/c, fixed-end forces from the free-end term.
void BlocAxial(double c, double delta, double P, bool libere0, bool libere1, double* K, double* Q)
{
    std::fill(K, K + 4, 0.0);
    if (Q)
        std::fill(Q, Q + 2, 0.0);
    if (libere0 && libere1)
        return;
    if (!(c > 0) || !std::isfinite(c)) {
        // No stiffness: a held end takes the whole load.
        if (Q && !libere0)
            Q[0] = -P;
        else if (Q && !libere1)
            Q[1] = -P;
        return;
    }
    const double k = 1.0 / c;
    K[0] = K[3] = k;
    K[1] = K[2] = -k;
    if (Q) {
        const double X = -delta * k;
        Q[0] = -P - X;
        Q[1] = X;
    }
    const bool libere[2] = {libere0, libere1};
    Condenser(2, K, Q, libere);
}

// Local DOF of the blocks in the 12: axial, torsion, plane xy (v, θz), plane xz (w, θy) whose
// rotations change sign from the canonical form.
constexpr int DdlAxial[2] = {0, 6};
constexpr int DdlTorsion[2] = {3, 9};
constexpr int DdlXY[4] = {1, 5, 7, 11};
constexpr int DdlXZ[4] = {2, 4, 8, 10};
constexpr double SigneXZ[4] = {1, -1, 1, -1};

void LiberesPlan(quint8 m0, quint8 m1, quint8 bitT, quint8 bitR, bool* libere)
{
    libere[0] = (m0 & bitT) != 0;
    libere[1] = (m0 & bitR) != 0;
    libere[2] = (m1 & bitT) != 0;
    libere[3] = (m1 & bitR) != 0;
}

// The local stiffness (and with termes the fixed-end forces, local axes) of a sub-bar.
void MatriceEtEREF(const TSousBarre& sb, quint8 m0, quint8 m1, const TTermes* t, TMatrice12& K, double* Q12)
{
    K.fill(0);
    if (Q12)
        std::fill(Q12, Q12 + 12, 0.0);
    const double L = sb.LgSsBar;
    double k2[4], q2[2];
    BlocAxial(sb.MT[mtAxial], t ? t->du : 0, t ? t->Px : 0, m0 & rTX, m1 & rTX, k2, Q12 ? q2 : nullptr);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            K[size_t(DdlAxial[i] * 12 + DdlAxial[j])] = k2[i * 2 + j];
        if (Q12)
            Q12[DdlAxial[i]] = q2[i];
    }
    if (TypeStructure == 3 || TypeStructure < 0) {
        BlocAxial(sb.MT[mtTorsion], t ? t->dt : 0, t ? t->Tx : 0, m0 & rRX, m1 & rRX, k2, Q12 ? q2 : nullptr);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j)
                K[size_t(DdlTorsion[i] * 12 + DdlTorsion[j])] = k2[i * 2 + j];
            if (Q12)
                Q12[DdlTorsion[i]] = q2[i];
        }
    }
    double k4[16], q4[4];
    bool libere[4];
    const double zero = 0;
    if (PlanXYActif()) {
        LiberesPlan(m0, m1, rTY, rRZ, libere);
        PlanFlexion(&sb.MT[mtFxy], L, t ? &t->d[0] : &zero, t ? &t->phi[0] : &zero, t ? &t->P[0] : &zero,
                    t ? &t->M0[0] : &zero, libere, k4, Q12 ? q4 : nullptr);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                K[size_t(DdlXY[i] * 12 + DdlXY[j])] = k4[i * 4 + j];
            if (Q12)
                Q12[DdlXY[i]] = q4[i];
        }
    }
    if (PlanXZActif()) {
        LiberesPlan(m0, m1, rTZ, rRY, libere);
        PlanFlexion(&sb.MT[mtFxz], L, t ? &t->d[1] : &zero, t ? &t->phi[1] : &zero, t ? &t->P[1] : &zero,
                    t ? &t->M0[1] : &zero, libere, k4, Q12 ? q4 : nullptr);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                K[size_t(DdlXZ[i] * 12 + DdlXZ[j])] = SigneXZ[i] * SigneXZ[j] * k4[i * 4 + j];
            if (Q12)
                Q12[DdlXZ[i]] = SigneXZ[i] * q4[i];
        }
    }
}

quint8 MasqueDebut(const TBarre* b, size_t i)
{
    return i == 0 ? b->Relax.x : quint8(0);
}

quint8 MasqueFin(const TBarre* b, size_t i)
{
    return i + 1 == b->SousBarres.size() ? b->Relax.y : quint8(0);
}

// ---------------------------------------------------------------------------------------------
// Load terms.

// A linear load over [c, e] of a sub-bar (local axes, per unit length: forces 1..3, moments
// 4..6), intensities qc at c and qe at e; or, with ponctuel, a point load qc at c.
void AjouterTermes(const TSousBarre& sb, TTermes& t, double c, double e, const TV6R& qc, const TV6R& qe,
                   bool ponctuel)
{
    const double L = sb.LgSsBar;
    const double EA = sb.CM(1), GAy = sb.CM(2), GAz = sb.CM(3), GIt = sb.CM(4), EIy = sb.CM(5),
                 EIz = sb.CM(6);
    // Kernels against a force (deflection, rotation, shear) and a moment (deflection, rotation) at ξ.
    const auto kd = [L](double x) { return x * x * (3 * L - x) / 6; };
    const auto kp = [](double x) { return x * x / 2; };
    const auto md = [L](double x) { return L * x - x * x / 2; };
    // Sums over the load of f(ξ) per component: exact by 3-point Gauss (degree 4 at most).
    double S[6][5] = {}; // per component: ∫q, ∫qξ, ∫q·kd, ∫q·kp, ∫q·md
    const auto ajouter = [&](double x, const TV6R& q, double w) {
        for (int i = 0; i < 6; ++i) {
            const double v = q(i + 1) * w;
            S[i][0] += v;
            S[i][1] += v * x;
            S[i][2] += v * kd(x);
            S[i][3] += v * kp(x);
            S[i][4] += v * md(x);
        }
    };
    if (ponctuel) {
        ajouter(c, qc, 1.0);
    } else {
        if (e <= c)
            return;
        static const double xg[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
        static const double wg[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
        const double demi = (e - c) / 2, milieu = (c + e) / 2;
        for (int g = 0; g < 3; ++g) {
            const double x = milieu + demi * xg[g];
            const double f = (x - c) / (e - c);
            TV6R q;
            for (int i = 0; i < 6; ++i)
                q(i + 1) = qc(i + 1) + (qe(i + 1) - qc(i + 1)) * f;
            ajouter(x, q, wg[g] * demi);
        }
    }
    // Axial and torsion: N(x) integrated gives ∫qξ.
    t.Px += S[0][0];
    t.du += EA > 0 ? S[0][1] / EA : 0;
    t.Tx += S[3][0];
    t.dt += GIt > 0 ? S[3][1] / GIt : 0;
    // Plane xy: forces along y (component 2), moments about z (6).
    {
        const double s = sb.MT[mtRessortZ];
        const double M0 = S[1][1] + S[5][0];
        t.P[0] += S[1][0];
        t.M0[0] += M0;
        t.d[0] += (S[1][2] + S[5][4]) / EIz + (GAy > 0 ? S[1][1] / GAy : 0) + s * M0 * L;
        t.phi[0] += (S[1][3] + S[5][1]) / EIz + s * M0;
    }
    // Plane xz, canonical: forces along z (3), moments -My (5).
    {
        const double s = sb.MT[mtRessortY];
        const double M0 = S[2][1] - S[4][0];
        t.P[1] += S[2][0];
        t.M0[1] += M0;
        t.d[1] += (S[2][2] - S[4][4]) / EIy + (GAz > 0 ? S[2][1] / GAz : 0) + s * M0 * L;
        t.phi[1] += (S[2][3] - S[4][1]) / EIy + s * M0;
    }
    // The start torsion spring turns under the whole torque.
    t.dt += sb.MT[mtRessortT] * S[3][0];
}

// The load values of an element in the bar's local axes.
TV6R ValeursLocales(const TBarre* b, const TElCharBPM* ec, const TV6R& v)
{
    TV6R r = v;
    if (ec->GLP == UO_ElChar::glpLocal)
        return r;
    b->LocaliserCharge(ec->GLP == UO_ElChar::glpProjete ? 2 : 0, ec->Axe, r);
    return r;
}

// Abscissa along the bar of a value of the element.
double Abscisse(const TBarre* b, const TElCharBPM* ec, double a)
{
    const double L = b->LongueurBP(), r1 = b->LgXRig.x, r2 = b->LgXRig.y;
    if (ec->Cef)
        return r1 + (ec->Frac ? a * (L - r1 - r2) : a);
    return ec->Frac ? a * L : a;
}

// A linear load between the abscissas x1 and x2 of the bar (intensities q1, q2, local axes) on
// the sub-bars it covers; with ponctuel a point load q1 at x1.
void RepartirSurSousBarres(const TBarre* b, std::vector<TTermes>& termes, double x1, double x2,
                           const TV6R& q1, const TV6R& q2, bool ponctuel)
{
    double debut = 0;
    const size_t n = b->SousBarres.size();
    for (size_t i = 0; i < n; ++i) {
        const TSousBarre& sb = b->SousBarres[i];
        const double fin = debut + sb.LgSsBar;
        if (ponctuel) {
            if ((x1 >= debut && x1 < fin) || (i + 1 == n && x1 >= debut && x1 <= fin + 1e-12)) {
                AjouterTermes(sb, termes[i], std::min(x1 - debut, sb.LgSsBar), 0, q1, q1, true);
                return;
            }
        } else {
            const double c = std::max(x1, debut), e = std::min(x2, fin);
            if (e > c) {
                TV6R qc, qe;
                for (int k = 0; k < 6; ++k) {
                    qc(k + 1) = q1(k + 1) + (q2(k + 1) - q1(k + 1)) * (c - x1) / (x2 - x1);
                    qe(k + 1) = q1(k + 1) + (q2(k + 1) - q1(k + 1)) * (e - x1) / (x2 - x1);
                }
                AjouterTermes(sb, termes[i], c - debut, e - debut, qc, qe, false);
            }
        }
        debut = fin;
    }
}

// The share of a load that a bar taking no span loads sends to its ends (global axes, load
// direction): the lever rule on each component.
void ChargeDirecte(const TBarre* b, double x1, double x2, const TV6R& q1, const TV6R& q2, bool ponctuel,
                   TV6R& D1, TV6R& D2)
{
    const double L = b->LongueurBP();
    TV6R total, moment; // ∫q and ∫q·x per component
    if (ponctuel) {
        total = q1;
        moment = MultV6R(q1, x1);
    } else if (x2 > x1) {
        const double l = x2 - x1;
        for (int k = 0; k < 6; ++k) {
            total(k + 1) = (q1(k + 1) + q2(k + 1)) * l / 2;
            moment(k + 1) =
                q1(k + 1) * (x1 * l + l * l / 2) + (q2(k + 1) - q1(k + 1)) * (x1 * l / 2 + l * l / 3);
        }
    }
    TV6R d1, d2;
    for (int k = 0; k < 6; ++k) {
        d2(k + 1) = L > 0 ? moment(k + 1) / L : total(k + 1) / 2;
        d1(k + 1) = total(k + 1) - d2(k + 1);
    }
    // Back to global axes.
    SommeMultV6R(D1, D1, TransformerTV6R(b->McbE, d1, 3), 1.0);
    SommeMultV6R(D2, D2, TransformerTV6R(b->McbE, d2, 3), 1.0);
}

// The mean over [a, b] (fractions of the flexible length) of a rise going from T0 to T1 by
// harmonic interpolation (1/T linear); linear when T0 and T1 are not of one sign, where the
// harmonic one has no meaning.
double TemperatureMoyenne(double T0, double T1, double a, double b)
{
    if (T0 == T1 || !(b > a))
        return T0 == T1 ? T0 : T0 + (T1 - T0) * a;
    if (!(T0 * T1 > 0))
        return T0 + (T1 - T0) * (a + b) / 2;
    // T(ξ) = T0·T1 / (T1 + d·ξ), d = T0 - T1: its integral T0·T1/d·ln((T1 + d·b)/(T1 + d·a)).
    const double d = T0 - T1, ga = T1 + d * a;
    return T0 * T1 * std::log1p(d * (b - a) / ga) / (d * (b - a));
}

// The terms of one load element on the bar's sub-bars.
void TermesElement(TBarre* b, TElCharBPM* ec, const TChargeElem* morceau, std::vector<TTermes>& termes,
                   TV6R& D1, TV6R& D2, bool& direct)
{
    const double L = b->LongueurBP();
    const size_t n = b->SousBarres.size();
    const qint32 kind = ec->TyCh;
    // A wall's piece: metres from the bar's start node, values already in the bar's axes.
    if (kind == UO_ElChar::chZoneParoi) {
        if (!morceau)
            return;
        const bool ponctuel = morceau->PRUe == UO_ElChar::pruPonctuel;
        double a = morceau->abDe, z = ponctuel ? morceau->abDe : morceau->abFe;
        TV6R q1 = morceau->FDe, q2 = ponctuel ? morceau->FDe : morceau->FFe;
        if (!ponctuel && z < a) {
            std::swap(a, z);
            std::swap(q1, q2);
        }
        if (b->BarRIN) {
            direct = true;
            ChargeDirecte(b, a, z, q1, q2, ponctuel, D1, D2);
            return;
        }
        RepartirSurSousBarres(b, termes, a, z, q1, q2, ponctuel);
        return;
    }
    // A beam element without pieces loads each of its bars as a bar load; a macro-bar or beam
    // element with pieces loads a bar through the piece on it, its values in the element's axes.
    if (kind == UO_ElChar::chBarre || kind == UO_ElChar::chPoutre || kind == UO_ElChar::chMacroBarre) {
        if (!morceau && kind == UO_ElChar::chMacroBarre)
            return;
        const qint32 pru = morceau ? morceau->PRUe : ec->PRU;
        const bool ponctuel = pru == UO_ElChar::pruPonctuel;
        const bool uniforme = pru == UO_ElChar::pruUniforme;
        double x1 = 0, x2 = L;
        TV6R q1, q2;
        if (morceau) {
            // The piece's abscissas are metres from the bar's start node.
            x1 = uniforme ? 0.0 : morceau->abDe;
            x2 = uniforme ? L : (ponctuel ? x1 : morceau->abFe);
            q1 = morceau->FDe;
            q2 = uniforme || ponctuel ? morceau->FDe : morceau->FFe;
        } else {
            x1 = uniforme ? 0.0 : Abscisse(b, ec, ec->AbsD);
            // A distributed load given without its end runs to the end of the bar.
            const double fin =
                ec->FinDef ? ec->AbsF : (ec->Frac ? 1.0 : (ec->Cef ? L - b->LgXRig.x - b->LgXRig.y : L));
            x2 = uniforme ? L : (ponctuel ? x1 : Abscisse(b, ec, fin));
            q1 = ec->FD;
            q2 = uniforme || ponctuel ? ec->FD : ec->FF;
        }
        double a = x1, z = x2;
        if (!ponctuel && z < a) {
            std::swap(a, z);
            std::swap(q1, q2);
        }
        if (ec->RIN || b->BarRIN) {
            direct = true;
            TV6R g1 = q1, g2 = q2;
            if (ec->GLP != UO_ElChar::glpGlobal) {
                // Local or projected values: into local axes first, then the lever rule turns them.
                g1 = ValeursLocales(b, ec, q1);
                g2 = ValeursLocales(b, ec, q2);
            } else {
                g1 = TransformerV6R(b->McbE, q1, 3);
                g2 = TransformerV6R(b->McbE, q2, 3);
            }
            ChargeDirecte(b, a, z, g1, g2, ponctuel, D1, D2);
            return;
        }
        RepartirSurSousBarres(b, termes, a, z, ValeursLocales(b, ec, q1), ValeursLocales(b, ec, q2),
                              ponctuel);
        return;
    }
    if (kind == UO_ElChar::chPoidsPropre) {
        // The weight of each flexible sub-bar's section, along the element's direction.
        for (size_t i = 0; i < n; ++i) {
            const TSousBarre& sb = b->SousBarres[i];
            if (sb.MT[mtSouple] == 0)
                continue;
            const double rho = b->matE ? b->matE->MasseVol : 0.0;
            TV6R q;
            q(std::clamp(ec->SensG, 0, 2) + 1) = ec->CoMulG * rho * Gravite * sb.MT[mtA];
            const TV6R ql = TransformerV6R(b->McbE, q, 3);
            AjouterTermes(sb, termes[i], 0, sb.LgSsBar, ql, ql, false);
        }
        return;
    }
    if (kind == UO_ElChar::chTemperature) {
        // The uniform rise at the bar's start and end: the element's two end values when it has
        // them, else DifTemp at both.
        double T0 = ec->DifTemp, T1 = ec->DifTemp;
        if (ec->RDeb != 0 || ec->RFin != 0) {
            T0 = ec->RDeb;
            T1 = ec->RFin;
        }
        double souple = 0;
        for (const TSousBarre& sb : b->SousBarres)
            if (sb.MT[mtSouple] != 0)
                souple += sb.LgSsBar;
        double xi = 0; // start of the sub-bar along the flexible part, from 0 to 1
        for (size_t i = 0; i < n; ++i) {
            const TSousBarre& sb = b->SousBarres[i];
            const double Ls = sb.LgSsBar, alpha = sb.MT[mtAlpha];
            TTermes& t = termes[i];
            if (sb.MT[mtSouple] == 0) {
                // A rigid end zone lengthens with the value of its end.
                t.du += alpha * (i == 0 ? T0 : T1) * Ls;
                continue;
            }
            const double xf = souple > 0 ? std::min(1.0, xi + Ls / souple) : 1.0;
            t.du += alpha * TemperatureMoyenne(T0, T1, xi, xf) * Ls;
            xi = xf;
            // A warmer +y (+z) face curves the sub-bar toward -y (-z).
            // A centroid off mid-depth (v from the +y or +z face) also lengthens the axis.
            const auto excentre = [&](double h, double v, double dt) {
                const double e = h - 2 * v;
                if (std::abs(e) > 0.001)
                    t.du += alpha * dt * Ls / h * e / 2;
            };
            if (sb.MT[mtHy] > 0) {
                const double k = -alpha * ec->DifTempY / sb.MT[mtHy];
                t.phi[0] += k * Ls;
                t.d[0] += k * Ls * Ls / 2;
                excentre(sb.MT[mtHy], sb.MT[mtVz], ec->DifTempY);
            }
            if (sb.MT[mtHz] > 0) {
                const double k = -alpha * ec->DifTempZ / sb.MT[mtHz];
                t.phi[1] += k * Ls;
                t.d[1] += k * Ls * Ls / 2;
                excentre(sb.MT[mtHz], sb.MT[mtVy], ec->DifTempZ);
            }
        }
        return;
    }
    if (kind == UO_ElChar::chPrecontrainte) {
        double aire = 0;
        if (TTypeBarre* type = b->TypeB())
            aire = (type->SecDeb() + type->SecFin()) / 2;
        for (size_t i = 0; i < n; ++i) {
            const TSousBarre& sb = b->SousBarres[i];
            if (sb.MT[mtSouple] == 0 || !(aire > 0) || !(sb.MT[mtE] > 0))
                continue;
            termes[i].du -= ec->Prec * sb.LgSsBar / (sb.MT[mtE] * aire);
        }
        return;
    }
    Uerr::SignalerErreur(103, QStringLiteral("Barre ") + NumeroBarre(b) + QStringLiteral("  "),
                         QStringLiteral(" charge de type ") + QString::number(kind));
}

// Finishes a case on the bar: fixed-end forces per sub-bar (a TElEREF at the head of its chain),
// their opposites as nodal loads, the direct end shares as loads.
void TerminerCas(TBarre* b, TChrgt* cas, const std::vector<TTermes>& termes, const TV6R& D1, const TV6R& D2,
                 bool direct)
{
    Rapport(QStringLiteral("  calcule EREF"));
    const qint32 col = cas->IxCal1;
    const auto ajouterNoeud = [col](TNoeud* nd, const TV6R& Fg, double signe) {
        const qint32 i0 = nd ? UO_Noeud::NoeudOuSource(nd)->IxNdCal0 : -1;
        if (i0 < 0)
            return;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(i0, d);
            if (r <= 0)
                continue;
            const double v = signe * Fg(ComposanteDdl(d));
            if (r <= NbInconnues)
                *UMatriceFortran2::PCellMatD(MatVecCh, r, col) += v;
            else
                *UMatriceFortran2::PCellMatD(MatVecCh, r + NbDdlBloques, col) -= v;
        }
        AjouterTorseurResultante(true, col, i0, signe < 0, Fg);
    };
    TMatrice12 K;
    double Q[12];
    for (size_t i = 0; i < b->SousBarres.size(); ++i) {
        TSousBarre& sb = b->SousBarres[i];
        MatriceEtEREF(sb, MasqueDebut(b, i), MasqueFin(b, i), &termes[i], K, Q);
        auto* e = new TElEREF;
        e->Cha = cas;
        for (int k = 1; k <= 6; ++k) {
            e->ER0(k) = Q[k - 1];
            e->ER1(k) = Q[k + 5];
        }
        e->Chn = sb.PEREFssbar;
        sb.PEREFssbar = e;
        // The equivalent nodal loads are the opposites of the fixed-end forces.
        ajouterNoeud(sb.NoeudsSB[0], TransformerTV6R(sb.mcbSB, e->ER0, 3), -1);
        ajouterNoeud(sb.NoeudsSB[1], TransformerTV6R(sb.mcbSB, e->ER1, 3), -1);
    }
    if (direct) {
        ajouterNoeud(b->Nds[0], D1, 1);
        ajouterNoeud(b->Nds[1], D2, 1);
    }
}

} // namespace

qint32 IndexBloc(qint32 p, qint32 q)
{
    static constexpr qint32 premier[5] = {0, 0, 4, 7, 9};
    if (p > q)
        std::swap(p, q);
    return premier[p] + (q - p);
}

void CaracteristiquesSousBarres(TBarre* barre)
{
    Rapport(QStringLiteral("  calcul car.méca des sections"));
    TMateriau* mat = barre->matE;
    const double E = mat ? mat->ModuleE : 0.0;
    if (!mat || !(E > 0) || !std::isfinite(E)) {
        Uerr::ErreurBarre(NumeroBarre(barre), 187);
        return;
    }
    TTypeBarre* type = barre->TypeB();
    if (!type) {
        Uerr::ErreurBarre(NumeroBarre(barre), 189);
        return;
    }
    const double G = std::isfinite(mat->ModuleG) ? mat->ModuleG : 0.0;
    const size_t n = barre->SousBarres.size();
    const qint32 premierSouple = barre->ixxr1, dernierSouple = barre->ixxr2 - 1;
    const qint32 nSouples = std::max(1, dernierSouple - premierSouple + 1);
    const bool tranchant = type->InfluenceTranchant;
    for (size_t i = 0; i < n; ++i) {
        TSousBarre& sb = barre->SousBarres[i];
        const qint32 k0 = qint32(i);
        const bool rigide = k0 < premierSouple || k0 > dernierSouple;
        qint32 pos = 0;
        if (type->ProfilVar) {
            if (k0 < premierSouple)
                pos = 0;
            else if (k0 > dernierSouple)
                pos = 100;
            else
                pos = qint32(std::nearbyint((k0 - premierSouple + 0.5) * 100.0 / nSouples));
        }
        const TCarMeca* cm = type->CarMecaSec(pos);
        const double k = rigide ? FacteurRigide : 1.0;
        const double A = cm->ASec.x, Ay = cm->ASec.y, Az = cm->ASec.z;
        const double It = cm->ISec.x, Iy = cm->ISec.y, Iz = cm->ISec.z;
        const double EA = k * E * A, EIy = k * E * Iy, EIz = k * E * Iz;
        const auto mauvais = [](double v) { return !(v > 0) || !std::isfinite(v); };
        if (mauvais(EA) || (PlanXYActif() && mauvais(EIz)) || (PlanXZActif() && mauvais(EIy)))
            Uerr::ErreurBarre(NumeroBarre(barre), 189);
        // A zero shear area drops the shear term.
        const double GAy = (tranchant && G > 0 && Ay > AireCisaillementAbsente) ? k * G * Ay : 0.0;
        const double GAz = (tranchant && G > 0 && Az > AireCisaillementAbsente) ? k * G * Az : 0.0;
        const double GIt = (G > 0 && It > 0) ? k * G * It : 0.0;
        sb.CM = TV6R(EA, GAy, GAz, GIt, EIy, EIz);
        const double L = sb.LgSsBar;
        sb.MT.fill(0);
        sb.MT[mtAxial] = L / EA;
        sb.MT[mtTorsion] = GIt > 0 ? L / GIt : 0.0;
        sb.MT[mtFxy + 0] = L * L * L / (3 * EIz) + (GAy > 0 ? L / GAy : 0.0);
        sb.MT[mtFxy + 1] = L * L / (2 * EIz);
        sb.MT[mtFxy + 2] = L / EIz;
        sb.MT[mtFxz + 0] = L * L * L / (3 * EIy) + (GAz > 0 ? L / GAz : 0.0);
        sb.MT[mtFxz + 1] = L * L / (2 * EIy);
        sb.MT[mtFxz + 2] = L / EIy;
        // Elastic connections: a start spring turns the whole sub-bar, an end spring only its end.
        const auto ressort = [](double s) { return s > 0 && std::isfinite(s) ? s : 0.0; };
        if (i == 0 && barre->TypeExtr.x == 2) {
            const double st = ressort(barre->SplExSpl(1)), sy = ressort(barre->SplExSpl(2)),
                         sz = ressort(barre->SplExSpl(3));
            if (sb.MT[mtTorsion] > 0)
                sb.MT[mtTorsion] += st;
            sb.MT[mtFxy + 0] += sz * L * L;
            sb.MT[mtFxy + 1] += sz * L;
            sb.MT[mtFxy + 2] += sz;
            sb.MT[mtFxz + 0] += sy * L * L;
            sb.MT[mtFxz + 1] += sy * L;
            sb.MT[mtFxz + 2] += sy;
            sb.MT[mtRessortT] = st;
            sb.MT[mtRessortZ] = sz;
            sb.MT[mtRessortY] = sy;
        }
        if (i + 1 == n && barre->TypeExtr.y == 2) {
            const double st = ressort(barre->SplExSpl(4)), sy = ressort(barre->SplExSpl(5)),
                         sz = ressort(barre->SplExSpl(6));
            if (sb.MT[mtTorsion] > 0)
                sb.MT[mtTorsion] += st;
            sb.MT[mtFxy + 2] += sz;
            sb.MT[mtFxz + 2] += sy;
        }
        sb.MT[mtAlpha] = mat->CoefDilTh;
        // The bounding rectangle is (horizontal, vertical) whatever the model's vertical axis, the
        // local axis that follows the vertical being y with Y vertical and z with Z vertical.
        const bool zVertical = UGlobAnalyse::AxeVerticalZ != 0;
        sb.MT[mtHy] = zVertical ? cm->RectEngl.x : cm->RectEngl.y;
        sb.MT[mtHz] = zVertical ? cm->RectEngl.y : cm->RectEngl.x;
        sb.MT[mtE] = E;
        sb.MT[mtA] = A;
        sb.MT[mtSouple] = rigide ? 0.0 : 1.0;
        sb.MT[mtVz] = cm->Vsup.z;
        sb.MT[mtVy] = cm->Vsup.y;
        // On the followed geometry each sub-bar keeps the axes of its chord.
        if (!GeometrieSuivie)
            sb.mcbSB = barre->McbE;
    }
}

void MatriceLocaleSousBarre(const TBarre* barre, qint32 i0, quint8 masqueDebut, quint8 masqueFin,
                            TMatrice12& K)
{
    MatriceEtEREF(barre->SousBarres[size_t(i0)], masqueDebut, masqueFin, nullptr, K, nullptr);
}

void MatriceGlobaleSousBarre(const TSousBarre& sb, TMatrice12& K)
{
    for (qint32 p = 1; p <= 4; ++p)
        for (qint32 q = 1; q <= 4; ++q) {
            const double* bloc = &sb.RigElSsB[size_t(9 * IndexBloc(p, q))];
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c)
                    K[size_t(((p - 1) * 3 + a) * 12 + (q - 1) * 3 + c)] =
                        p <= q ? bloc[a * 3 + c] : bloc[c * 3 + a];
        }
}

void ChangementDeBaseEtEclatement(TSousBarre& sb, const TMatrice12& Kl, TMatSky& matK, TMatSky* matKamo)
{
    ChangerDeBase(sb, Kl, &matK, matKamo, true);
}

namespace {

void ChangerDeBase(TSousBarre& sb, const TMatrice12& Kl, TMatSky* matK, TMatSky* matKamo, bool vidage)
{
    Rapport(QStringLiteral(" changement de base"));
    const TV3x3R& B = sb.mcbSB;
    for (qint32 p = 1; p <= 4; ++p)
        for (qint32 q = p; q <= 4; ++q) {
            double* bloc = &sb.RigElSsB[size_t(9 * IndexBloc(p, q))];
            // Bᵀ·K_pq·B
            double KB[3][3];
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c) {
                    double s = 0;
                    for (int m = 0; m < 3; ++m)
                        s += Kl[size_t(((p - 1) * 3 + a) * 12 + (q - 1) * 3 + m)] * B(m + 1, c + 1);
                    KB[a][c] = s;
                }
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c) {
                    double s = 0;
                    for (int m = 0; m < 3; ++m)
                        s += B(m + 1, a + 1) * KB[m][c];
                    bloc[a * 3 + c] = s;
                }
        }
    if (vidage && UCalculsTest::OptionTraceActive(UCalculsTest::OptionMATRIGUN))
        for (double v : sb.RigElSsB)
            UCalculsTest::AjouterValeurTest(QStringLiteral("%.6e"), v * 0.1);
    if (!matK)
        return;
    Rapport(QStringLiteral(" éclatement dans la matrice générale"));
    TMatrice12 Kg;
    MatriceGlobaleSousBarre(sb, Kg);
    const auto index = [](TNoeud* nd) { return nd ? UO_Noeud::NoeudOuSource(nd)->IxNdCal0 : -1; };
    EclaterDansMatrice(*matK, matKamo, Kg, index(sb.NoeudsSB[0]), index(sb.NoeudsSB[1]));
}

} // namespace

void EclaterDansMatrice(TMatSky& matK, TMatSky* matKamo, const TMatrice12& Kg, qint32 noeudA0, qint32 noeudB0)
{
    qint32 num[12], idx[12], n = 0;
    for (int e = 0; e < 2; ++e) {
        const qint32 i0 = e == 0 ? noeudA0 : noeudB0;
        if (i0 < 0)
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(i0, d);
            if (r == 0)
                continue;
            num[n] = r;
            idx[n] = e * 6 + ComposanteDdl(d) - 1;
            ++n;
        }
    }
    // Compressed columns: the places of each column's entries found in one pass (the element's
    // equations in ascending order), then added to in the same order as one by one.
    double* place[12][12] = {};
    TMatCreuse* creuse = matK.Creuse() ? matK.StockageCreux() : nullptr;
    if (creuse) {
        qint32 ordre[12];
        for (qint32 k = 0; k < n; ++k)
            ordre[k] = k;
        std::sort(ordre, ordre + n, [&](qint32 x, qint32 y) { return num[x] < num[y]; });
        for (qint32 b = 0; b < n; ++b) {
            qint32 lignes[12], quelle[12], m = 0;
            for (qint32 k = 0; k < n; ++k)
                if (num[ordre[k]] <= num[b]) {
                    lignes[m] = num[ordre[k]];
                    quelle[m++] = ordre[k];
                }
            double* p[12];
            creuse->EntreesColonne(num[b], lignes, m, p);
            for (qint32 k = 0; k < m; ++k)
                place[quelle[k]][b] = p[k];
        }
    }
    for (qint32 a = 0; a < n; ++a)
        for (qint32 b = 0; b < n; ++b) {
            if (num[a] > num[b])
                continue;
            const double v = Kg[size_t(idx[a] * 12 + idx[b])];
            if (v == 0)
                continue;
            if (creuse && place[a][b])
                *place[a][b] += v;
            else // the skyline, or no place in the pattern: the matrix's own way and error
                *matK.PCellStd(num[a], num[b]) += v;
            if (matKamo)
                *matKamo->PCellStd(num[a], num[b]) += v;
        }
}

void AjouterKuBarre(const TBarre* barre, const double* u, double* r)
{
    AjouterKuBarre(barre, &u, &r, 1);
}

void AjouterKuBarre(const TBarre* barre, const double* const* u, double* const* r, qint32 m)
{
    TMatrice12 K;
    for (const TSousBarre& sb : barre->SousBarres) {
        MatriceGlobaleSousBarre(sb, K);
        qint32 num[12], idx[12], n = 0;
        for (int e = 0; e < 2; ++e) {
            const TNoeud* nd =
                sb.NoeudsSB[size_t(e)] ? UO_Noeud::NoeudOuSource(sb.NoeudsSB[size_t(e)]) : nullptr;
            if (!nd || nd->IxNdCal0 < 0)
                continue;
            for (qint32 d = 1; d <= NbDdlNoeud; ++d)
                if (const qint32 q = NumeroDdl(nd->IxNdCal0, d); q > 0) {
                    num[n] = q;
                    idx[n] = e * 6 + ComposanteDdl(d) - 1;
                    ++n;
                }
        }
        for (qint32 j = 0; j < m; ++j)
            for (qint32 a = 0; a < n; ++a) {
                double s = 0;
                for (qint32 b = 0; b < n; ++b)
                    s += K[size_t(idx[a] * 12 + idx[b])] * u[j][num[b] - 1];
                r[j][num[a] - 1] += s;
            }
    }
}

void DebuterAssemblage()
{
    ChargesParBarre.clear();
    ChargesToutesBarres.clear();
    AssemblageEnCours = true;
    TChrgts& cas = *UO_Chrgt::Chargements;
    std::vector<TChrgt*> calcules;
    for (qint32 i = 0; i < cas.Count(); ++i)
        if (TChrgt* ch = cas.GetItem(i); ch && CasCalcule(ch) && ch->ObjetActif())
            calcules.push_back(ch);
    std::stable_sort(calcules.begin(), calcules.end(),
                     [](const TChrgt* a, const TChrgt* b) { return a->IxCal1 < b->IxCal1; });
    for (TChrgt* ch : calcules) {
        TTblOXQ& elts = *ch->ChEltsChar;
        TChargesCas tous{ch, {}};
        for (qint32 j = 0; j < elts.Count(); ++j) {
            auto* ec = dynamic_cast<TElCharBPM*>(elts.GetItem(j));
            if (!ec)
                continue;
            const qint32 kind = ec->TyCh;
            // A wall zone: the pieces its walls put on bars, each on its bar.
            if (kind == UO_ElChar::chZoneParoi) {
                for (void* p = ec->ChElems ? ec->ChElems->First() : nullptr; p; p = ec->ChElems->Next()) {
                    const auto* morceau = static_cast<const TChargeElem*>(p);
                    if (TBarre* b = UO_Parois::BarreDuMorceau(morceau)) {
                        std::vector<TChargesCas>& liste = ChargesParBarre[b];
                        if (liste.empty() || liste.back().Cas != ch)
                            liste.push_back(TChargesCas{ch, {}});
                        liste.back().Elements.push_back({ec, morceau});
                    }
                }
                continue;
            }
            // The loads on meshes go to their nodes (UC_Maillages).
            if (kind != UO_ElChar::chBarre && kind != UO_ElChar::chPoidsPropre &&
                kind != UO_ElChar::chTemperature && kind != UO_ElChar::chPrecontrainte &&
                kind != UO_ElChar::chMacroBarre && kind != UO_ElChar::chPoutre)
                continue;
            if (ec->TousObjets && (kind == UO_ElChar::chPoidsPropre || kind == UO_ElChar::chTemperature)) {
                tous.Elements.push_back({ec, nullptr});
                continue;
            }
            // A macro-bar or beam load spread by its reader over its chain: the pieces it owns,
            // each held by the bar it lies on.
            std::unordered_set<const void*> morceaux;
            if ((kind == UO_ElChar::chMacroBarre || kind == UO_ElChar::chPoutre) && ec->ChElems)
                for (void* p = ec->ChElems->First(); p; p = ec->ChElems->Next())
                    morceaux.insert(p);
            const auto ajouter = [ch](TBarre* b, const TChargeBarre& charge) {
                std::vector<TChargesCas>& liste = ChargesParBarre[b];
                if (liste.empty() || liste.back().Cas != ch)
                    liste.push_back(TChargesCas{ch, {}});
                liste.back().Elements.push_back(charge);
            };
            std::unordered_set<const TBarre*> vues;
            TTblOSXQ* objets = ec->ObjetsCharges();
            for (qint32 k = 0; objets && k < objets->Count(); ++k) {
                auto* b = dynamic_cast<TBarre*>(static_cast<TObjXQ*>(objets->Objet(k)));
                if (!b)
                    continue;
                if (morceaux.empty()) {
                    ajouter(b, {ec, nullptr});
                    continue;
                }
                // A bar listed twice takes its pieces once.
                if (!vues.insert(b).second)
                    continue;
                for (qint32 j2 = 0; b->PCharges && j2 < b->PCharges->Count(); ++j2)
                    if (void* p = b->PCharges->Items(j2); morceaux.count(p))
                        ajouter(b, {ec, static_cast<const TChargeElem*>(p)});
            }
        }
        if (!tous.Elements.empty())
            ChargesToutesBarres.push_back(std::move(tous));
    }
}

void TerminerAssemblage()
{
    ChargesParBarre = {};
    ChargesToutesBarres = {};
    AssemblageEnCours = false;
}

void CalculerEREFBarre(TBarre* barre)
{
    Rapport(QStringLiteral(" calcul des EREFs"));
    UValeursCalcul::PoidsPropreTotal += barre->PoidsBarre();
    if (!AssemblageEnCours)
        DebuterAssemblage();
    // The cases of the bar's own elements and of the elements of every bar, in column order.
    static const std::vector<TChargesCas> aucune;
    const auto it = ChargesParBarre.find(barre);
    const std::vector<TChargesCas>& propres = it == ChargesParBarre.end() ? aucune : it->second;
    size_t ip = 0, it2 = 0;
    const size_t n = barre->SousBarres.size();
    std::vector<TTermes> termes(n);
    while (ip < propres.size() || it2 < ChargesToutesBarres.size()) {
        TChrgt* cas = nullptr;
        if (ip < propres.size())
            cas = propres[ip].Cas;
        if (it2 < ChargesToutesBarres.size() && (!cas || ChargesToutesBarres[it2].Cas->IxCal1 < cas->IxCal1))
            cas = ChargesToutesBarres[it2].Cas;
        std::fill(termes.begin(), termes.end(), TTermes{});
        TV6R D1, D2;
        bool direct = false;
        const auto traiter = [&](const std::vector<TChargeBarre>& charges) {
            for (const TChargeBarre& c : charges) {
                Rapport(QStringLiteral("  elt.chrgt. ") + c.Element->TexteElChar());
                TermesElement(barre, c.Element, c.Morceau, termes, D1, D2, direct);
            }
        };
        if (it2 < ChargesToutesBarres.size() && ChargesToutesBarres[it2].Cas == cas)
            traiter(ChargesToutesBarres[it2++].Elements);
        if (ip < propres.size() && propres[ip].Cas == cas)
            traiter(propres[ip++].Elements);
        TerminerCas(barre, cas, termes, D1, D2, direct);
    }
}

void AssemblerBarre(TBarre* barre, TMatSky& matK, TMatSky* matKamo, bool caleff)
{
    Rapport(QStringLiteral("assemble barre ") + NumeroBarre(barre));
    CaracteristiquesSousBarres(barre);
    if (caleff) {
        for (TSousBarre& sb : barre->SousBarres)
            UO_Barre::LibererChaineEREF(sb.PEREFssbar);
        CalculerEREFBarre(barre);
    }
    TMatrice12 K;
    for (size_t i = 0; i < barre->SousBarres.size(); ++i) {
        MatriceEtEREF(barre->SousBarres[i], MasqueDebut(barre, i), MasqueFin(barre, i), nullptr, K, nullptr);
        ChangementDeBaseEtEclatement(barre->SousBarres[i], K, matK, matKamo);
    }
}

void RecalculerBlocsBarre(TBarre* barre)
{
    CaracteristiquesSousBarres(barre);
    TMatrice12 K;
    for (size_t i = 0; i < barre->SousBarres.size(); ++i) {
        MatriceEtEREF(barre->SousBarres[i], MasqueDebut(barre, i), MasqueFin(barre, i), nullptr, K, nullptr);
        ChangerDeBase(barre->SousBarres[i], K, nullptr, nullptr, false);
    }
}

void AssemblerGeometriqueBarre(TBarre* barre, TMatSky& matK)
{
    // Tension positive: the buckling torsor holds the start forces, compression positive.
    const double N = -barre->TorsFlb(1);
    TMatrice12 K;
    for (TSousBarre& sb : barre->SousBarres) {
        K.fill(0);
        const double L = sb.LgSsBar;
        if (L <= 0)
            continue;
        const double g[4][4] = {{1.2 / L, 0.1, -1.2 / L, 0.1},
                                {0.1, 2 * L / 15, -0.1, -L / 30},
                                {-1.2 / L, -0.1, 1.2 / L, -0.1},
                                {0.1, -L / 30, -0.1, 2 * L / 15}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                if (PlanXYActif())
                    K[size_t(DdlXY[i] * 12 + DdlXY[j])] = N * g[i][j];
                if (PlanXZActif())
                    K[size_t(DdlXZ[i] * 12 + DdlXZ[j])] = SigneXZ[i] * SigneXZ[j] * N * g[i][j];
            }
        // Into global axes without touching the stiffness blocks kept for the forces.
        TSousBarre copie;
        copie.mcbSB = sb.mcbSB;
        copie.NoeudsSB = sb.NoeudsSB;
        ChangerDeBase(copie, K, &matK, nullptr, false);
    }
}

bool CalculerEtAssemblerBarre(TBarre* barre, qint32 Rig0_Geom1, TMatSky* matK, bool caleff, TMatSky* matKamo)
{
    if (!barre || !matK)
        return true;
    if (Rig0_Geom1 != 0) {
        if (!barre->IgnorerFlb)
            AssemblerGeometriqueBarre(barre, *matK);
    } else {
        AssemblerBarre(barre, *matK, matKamo, caleff);
    }
    return true;
}

void DemarrerModule()
{
    TerminerAssemblage();
    UO_Barre::ProcAssemblerBarre = CalculerEtAssemblerBarre;
}

void ArreterModule()
{
    TerminerAssemblage();
    UO_Barre::ProcAssemblerBarre = nullptr;
}

} // namespace UMatTrans
