/*
 * Computes stiffness, thermal loads, stresses and display values for a three-node thin shell with
 * six degrees of freedom per node. The matrices are built in the local frame McbE from a
 * constant-strain membrane and a DKT plate, then turned to global axes. CalculerEfforts turns
 * displacements into three membrane stresses and three moments; ValeursCas reads such results from
 * EffortsElfi for extraction, buckling and combinations. In the search for extremes, MaxiInitCombi
 * comes first, then MaxiCumuler for the load cases, then a comparison, because the sums lie in one
 * array shared by the class.
 */
#include "engine/UElFi_DKT18.h"

#include "engine/UC_ElFi.h"
#include "foundation/KQZR.Utils.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Materiau.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <cmath>

using namespace KQZR::UtilsVect;
using UUnites::TUniteCourante;

namespace {

// The nine accumulators of a combination (sigX, sigY, tau per level), shared by the class.
std::array<double, 9> Accumulateurs{};

// Global K = Tᵀ·K_local·T with T the frame on every 3-block.
std::vector<double> VersGlobal(const std::vector<double>& Kl, const TV3x3R& M, qint32 n)
{
    // Row k of M is local axis k, and T repeats M along the diagonal, so n must be a multiple of
    // 3. Working by blocks takes two passes of 3·n² products: 1944 for n = 18, against 11664 for
    // two full matrix products.
    std::vector<double> tmp(size_t(n * n), 0.0), Kg(size_t(n * n), 0.0);
    // tmp = Kl·T
    for (qint32 r = 0; r < n; ++r)
        for (qint32 bc = 0; bc < n; bc += 3)
            for (qint32 j = 0; j < 3; ++j) {
                double s = 0;
                for (qint32 k = 0; k < 3; ++k)
                    s += Kl[size_t(r * n + bc + k)] * M(k + 1, j + 1);
                tmp[size_t(r * n + bc + j)] = s;
            }
    // Kg = Tᵀ·tmp
    for (qint32 br = 0; br < n; br += 3)
        for (qint32 i = 0; i < 3; ++i)
            for (qint32 c = 0; c < n; ++c) {
                double s = 0;
                for (qint32 k = 0; k < 3; ++k)
                    s += M(k + 1, i + 1) * tmp[size_t((br + k) * n + c)];
                Kg[size_t((br + i) * n + c)] = s;
            }
    return Kg;
}

} // namespace

TElFi_DKT18::TElFi_DKT18()
{
    EFNbPtsCalEff = 1;
    EFNbValMaxParPtCal = 3;
    EFNbCompoEff = 6;
    CompoActivesE = 63;
}

void TElFi_DKT18::InitElfi(TDataElfi& data)
{
    NumExOXQ = data.DE_num;
    Nds = data.DE_nds;
    nbndselt = 3;
    matE = data.DE_mat;
    EFep = data.DE_ep;
}

void TElFi_DKT18::Verifier() const
{
    const QString prefixe = QStringLiteral("élt. ") + QString::number(NumExOXQ) + QStringLiteral("  ");
    if (!matE)
        Uerr::SignalerErreur(187, prefixe);
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    // Nodes that turn clockwise in the local frame give A < 0 and are refused like a degenerate
    // triangle; a missing node ends up with A = 0. The negated tests also refuse NaN.
    if (!(matE->ModuleE > 0) || !(matE->Nu >= 0 && matE->Nu < 0.5) || !(EFep > 0) || !(A > 0))
        Uerr::SignalerErreur(195, prefixe);
}

void TElFi_DKT18::CoordonneesLocales(double x[3], double y[3], double& A) const
{
    // The first node is the local origin and rows 1 and 2 of McbE are the in-plane axes, so McbE
    // must be set beforehand.
    x[0] = y[0] = 0;
    for (int i = 1; i < 3; ++i) {
        const TV3R d = Nds[0] && Nds[size_t(i)] ? DiffV3R(Nds[size_t(i)]->Co, Nds[0]->Co) : TV3R{};
        x[i] = ProdScalV3R(McbE.Ligne(1), d);
        y[i] = ProdScalV3R(McbE.Ligne(2), d);
    }
    // Signed area: local corners (0,0), (4,0), (0,3) give (4·3 - 0·0)/2 = 6, and swapping the last
    // two gives -6.
    A = (x[1] * y[2] - x[2] * y[1]) / 2;
}

std::array<double, 27> TElFi_DKT18::CalculerBFlexion(double xi, double eta) const
{
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    return BFlexion(x, y, xi, eta);
}

std::array<double, 27> TElFi_DKT18::BFlexion(const double x[3], const double y[3], double xi, double eta)
{
    // Sides k = 4, 5, 6 (index 0, 1, 2): 2-3, 3-1, 1-2; xij = xi - xj.
    const int si[3] = {1, 2, 0}, sj[3] = {2, 0, 1};
    // These coefficients tie the mid-side rotations to the corner values. For side 1-2 from (0,0)
    // to (4,0), xij = -4 and l2 = 16, so a = 0.25, c = 0.25, e = -0.5, while b and d vanish.
    // Coincident corners would divide by zero; Rigidite excludes them by calling Verifier first.
    double a[3], b[3], c[3], d[3], e[3];
    for (int k = 0; k < 3; ++k) {
        const double xij = x[si[k]] - x[sj[k]], yij = y[si[k]] - y[sj[k]];
        const double l2 = xij * xij + yij * yij;
        a[k] = -xij / l2;
        b[k] = 0.75 * xij * yij / l2;
        c[k] = (0.25 * xij * xij - 0.5 * yij * yij) / l2;
        d[k] = -yij / l2;
        e[k] = (0.25 * yij * yij - 0.5 * xij * xij) / l2;
    }
    // Derivatives of N1..N6 in xi and eta.
    const double L = 1 - xi - eta;
    // L falls as xi or eta grows, hence the minus sign on the derivatives of N1 and the 4·(L - xi)
    // that comes from N6 = 4·xi·L.
    const double dNx[6] = {-(4 * L - 1), 4 * xi - 1, 0, 4 * eta, -4 * eta, 4 * (L - xi)};
    const double dNe[6] = {-(4 * L - 1), 0, 4 * eta - 1, 4 * xi, 4 * (L - eta), -4 * xi};
    // Hx and Hy as coefficients of N1..N6 (N4, N5, N6 at index 3, 4, 5), per DOF.
    double hx[9][6] = {}, hy[9][6] = {};
    // Corner i, its two sides: the one ending at i (m) and the one starting at i (p).
    const int sideAvant[3] = {1, 2, 0}; // sides 3-1, 1-2, 2-3 end at 1, 2, 3
    const int sideApres[3] = {2, 0, 1}; // sides 1-2, 2-3, 3-1 start at 1, 2, 3
    // For i = 0, m = 1 is side 3-1 and p = 2 is side 1-2, so the corner acts on N5 and N6. The w
    // terms have opposite signs because one side ends at the corner and the other starts there.
    for (int i = 0; i < 3; ++i) {
        const int m = sideAvant[i], p = sideApres[i];
        const int km = 3 + m, kp = 3 + p;
        // w
        hx[3 * i][kp] += 1.5 * a[p];
        hx[3 * i][km] -= 1.5 * a[m];
        hy[3 * i][kp] += 1.5 * d[p];
        hy[3 * i][km] -= 1.5 * d[m];
        // thetaX
        hx[3 * i + 1][km] += b[m];
        hx[3 * i + 1][kp] += b[p];
        // At corner i its own function is 1 and the mid-side ones are 0, so a unit thetaX there
        // gives Hy = -1 and a unit thetaY gives Hx = +1.
        hy[3 * i + 1][i] -= 1;
        hy[3 * i + 1][km] += e[m];
        hy[3 * i + 1][kp] += e[p];
        // thetaY
        hx[3 * i + 2][i] += 1;
        hx[3 * i + 2][km] -= c[m];
        hx[3 * i + 2][kp] -= c[p];
        hy[3 * i + 2][km] -= b[m];
        hy[3 * i + 2][kp] -= b[p];
    }
    // A2 is twice the signed area, the Jacobian of the map from (xi, eta) to local (x, y). By the
    // chain rule the three rows of B are the curvatures Hx,x, then Hy,y, then Hx,y + Hy,x.
    const double A2 = (x[2] - x[0]) * (y[0] - y[1]) - (x[0] - x[1]) * (y[2] - y[0]);
    const double y31 = y[2] - y[0], y12 = y[0] - y[1], x31 = x[2] - x[0], x12 = x[0] - x[1];
    std::array<double, 27> B{};
    for (int q = 0; q < 9; ++q) {
        double hxXi = 0, hxEta = 0, hyXi = 0, hyEta = 0;
        for (int n = 0; n < 6; ++n) {
            hxXi += hx[q][n] * dNx[n];
            hxEta += hx[q][n] * dNe[n];
            hyXi += hy[q][n] * dNx[n];
            hyEta += hy[q][n] * dNe[n];
        }
        B[size_t(q)] = (y31 * hxXi + y12 * hxEta) / A2;
        B[size_t(9 + q)] = (-x31 * hyXi - x12 * hyEta) / A2;
        B[size_t(18 + q)] = (-x31 * hxXi - x12 * hxEta + y31 * hyXi + y12 * hyEta) / A2;
    }
    return B;
}

std::vector<double> TElFi_DKT18::CalculerRigidite()
{
    return Rigidite(DMxBM, DPxBP);
}

std::vector<double> TElFi_DKT18::Rigidite(std::array<double, 18>& DMxBM,
                                          std::array<std::array<double, 27>, 3>& DPxBP) const
{
    Verifier();
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    const double E = matE->ModuleE, nu = matE->Nu, t = EFep;
    std::vector<double> Kl(18 * 18, 0.0);
    auto at = [&Kl](qint32 r, qint32 c) -> double& { return Kl[size_t(r * 18 + c)]; };
    // Membrane.
    double Bm[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        // Next and previous corners, taken cyclically: i = 2 gives 0 and 1. bi and ci are the
        // constant x and y derivatives of the linear function of corner i.
        const int nx = (i + 1) % 3, pr = (i + 2) % 3;
        const double bi = (y[nx] - y[pr]) / (2 * A), ci = (x[pr] - x[nx]) / (2 * A);
        Bm[0][2 * i] = bi;
        Bm[1][2 * i + 1] = ci;
        Bm[2][2 * i] = ci;
        Bm[2][2 * i + 1] = bi;
    }
    const double dm = E / (1 - nu * nu);
    const double Dm[3][3] = {{dm, dm * nu, 0}, {dm * nu, dm, 0}, {0, 0, dm * (1 - nu) / 2}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += Dm[r][k] * Bm[k][c];
            // No thickness enters DMxBM, so its product with the displacements is a stress; t
            // comes in only when the stiffness is summed.
            DMxBM[size_t(r * 6 + c)] = s;
        }
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += Bm[k][a] * DMxBM[size_t(k * 6 + b)];
            // Membrane unknowns take places 0 and 1 of their node: a = 3 goes to row 7.
            at(6 * (a / 2) + a % 2, 6 * (b / 2) + b % 2) += A * t * s;
        }
    // Plate: three points of weight A/3.
    const double db = E * t * t * t / (12 * (1 - nu * nu));
    const double Db[3][3] = {{db, db * nu, 0}, {db * nu, db, 0}, {0, 0, db * (1 - nu) / 2}};
    const double pts[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
    for (int p = 0; p < 3; ++p) {
        const std::array<double, 27> Bb = BFlexion(x, y, pts[p][0], pts[p][1]);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 9; ++c) {
                double s = 0;
                for (int k = 0; k < 3; ++k)
                    s += Db[r][k] * Bb[size_t(k * 9 + c)];
                // The weight A/3 is stored inside DPxBP, which is why CalculerEfforts divides the
                // summed moments by A.
                DPxBP[size_t(p)][size_t(r * 9 + c)] = A / 3 * s;
            }
        for (int a = 0; a < 9; ++a)
            for (int b = 0; b < 9; ++b) {
                double s = 0;
                for (int k = 0; k < 3; ++k)
                    s += Bb[size_t(k * 9 + a)] * DPxBP[size_t(p)][size_t(k * 9 + b)];
                // Plate unknowns take places 2, 3 and 4 of their node: a = 5 goes to row 6 + 2 + 2
                // = 10, the thetaY of the second node.
                at(6 * (a / 3) + 2 + a % 3, 6 * (b / 3) + 2 + b % 3) += s;
            }
    }
    // Rotation about the normal: a penalty on the differences only (a uniform thetaZ is free).
    const double kd = 1e-4 * E * t * t * t / (12 * 2 * A);
    TV2R s[3];
    for (int i = 0; i < 3; ++i) {
        const int nx = (i + 1) % 3, pr = (i + 2) % 3;
        s[i] = TV2R(x[pr] - x[nx], y[pr] - y[nx]);
    }
    // Without these terms row 6·i + 5 of Kl would be zero. The side vectors add up to zero around
    // the triangle, so equal rotations at the three corners produce no moment.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            at(6 * i + 5, 6 * j + 5) += kd * ProdScalV2R(s[i], s[j]);
    return VersGlobal(Kl, McbE, 18);
}

std::vector<double> TElFi_DKT18::CalculerRigiditeGeometrique()
{
    Verifier();
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    const double t = EFep;
    double b[3], c[3];
    for (int i = 0; i < 3; ++i) {
        const int nx = (i + 1) % 3, pr = (i + 2) % 3;
        b[i] = (y[nx] - y[pr]) / (2 * A);
        c[i] = (x[pr] - x[nx]) / (2 * A);
    }
    const double sx = TorsFlb(1), sy = TorsFlb(2), tau = TorsFlb(3);
    std::vector<double> Kl(18 * 18, 0.0);
    // In-plane: G (4 x 6) on (u_i, v_i).
    double G[4][6] = {};
    for (int i = 0; i < 3; ++i) {
        // The rows of G are u,x then v,y then u,y then v,x, and S below is laid out in that order;
        // the two must change together.
        G[0][2 * i] = b[i];
        G[1][2 * i + 1] = c[i];
        G[2][2 * i] = c[i];
        G[3][2 * i + 1] = b[i];
    }
    const double S[4][4] = {{sx, 0, tau, 0}, {0, sy, 0, tau}, {tau, 0, sy, 0}, {0, tau, 0, sx}};
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                for (int l = 0; l < 4; ++l)
                    s += G[k][p] * S[k][l] * G[l][q];
            Kl[size_t((6 * (p / 2) + p % 2) * 18 + 6 * (q / 2) + q % 2)] += t * A * s;
        }
    // Transverse: on w_i.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Here w varies linearly, with the constant slopes b and c, and not with the DKT
            // functions of the bending part.
            const double s = b[i] * (sx * b[j] + tau * c[j]) + c[i] * (tau * b[j] + sy * c[j]);
            Kl[size_t((6 * i + 2) * 18 + 6 * j + 2)] += t * A * s;
        }
    return VersGlobal(Kl, McbE, 18);
}

bool TElFi_DKT18::CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff)
{
    const std::vector<qint32> eqs = UC_ElFi::EquationsElement(*this, 6);
    if (Rig0_Geom1 == 0) {
        UC_ElFi::AssemblerMatrice(CalculerRigidite(), eqs, matK, matKamo);
        if (caleff)
            AjouterChargesSurElfi();
    } else if (!IgnorerFlb) {
        // The geometric matrix goes to matK alone. An element with IgnorerFlb adds nothing, yet
        // the method still returns true.
        UC_ElFi::AssemblerMatrice(CalculerRigiditeGeometrique(), eqs, matK, nullptr);
    }
    return true;
}

void TElFi_DKT18::AjouterProduitRigidite(const double* u, double* ku) const
{
    // Recomputed: the element keeps no matrix.
    std::array<double, 18> dm;
    // Local outputs let this const method leave the stored DMxBM and DPxBP as they are.
    std::array<std::array<double, 27>, 3> dp;
    UC_ElFi::AjouterProduit(Rigidite(dm, dp), UC_ElFi::EquationsElement(*this, 6), u, ku);
}

std::vector<TV3R> TElFi_DKT18::ChargesDeDilatation(double& CtrTh)
{
    const double E = matE ? matE->ModuleE : 0, nu = matE ? matE->Nu : 0, alpha = matE ? matE->CoefDilTh : 0;
    // The factor reduces to 1/(1 - nu), the stress of a plate restrained in both directions:
    // E·alpha = 0.3 with nu = 0.25 gives 0.4.
    CtrTh = E * alpha * (1 + nu) / (1 - nu * nu);
    std::array<std::array<double, 27>, 3> dp;
    Rigidite(DMxBM, dp);
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    std::vector<TV3R> F(3);
    for (int i = 0; i < 3; ++i) {
        // Adding the sigX and sigY rows applies the same strain alpha in both directions. EFep
        // appears because DMxBM carries no thickness. The temperature gives in-plane forces only,
        // with no moment.
        const double fx = -EFep * alpha * A * (DMxBM[size_t(2 * i)] + DMxBM[size_t(6 + 2 * i)]);
        const double fy = -EFep * alpha * A * (DMxBM[size_t(2 * i + 1)] + DMxBM[size_t(6 + 2 * i + 1)]);
        F[size_t(i)] = MultTMatVecV3x3R(McbE, TV3R(fx, fy, 0));
    }
    return F;
}

void TElFi_DKT18::CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds)
{
    const qint32 nc = std::min(eff.LengthInd(1), depnds.LengthInd(1));
    // Rebuilt at each call so that DMxBM and DPxBP match the present geometry, thickness and
    // material before they are used.
    CalculerRigidite();
    double x[3], y[3], A;
    CoordonneesLocales(x, y, A);
    for (qint32 c = 0; c < nc; ++c) {
        double U[18];
        for (qint32 n = 0; n < 3; ++n) {
            TV6R d;
            std::memcpy(&d, depnds.GetObj({n, c}), sizeof d);
            // The displacements arrive in global axes, and translations and rotations must both be
            // turned to the frame in which DMxBM and DPxBP were built.
            const TV3R t = AppliquerMatV3x3R(McbE, TV3R(d(1), d(2), d(3)));
            const TV3R r = AppliquerMatV3x3R(McbE, TV3R(d(4), d(5), d(6)));
            const double v[6] = {t.x, t.y, t.z, r.x, r.y, r.z};
            for (int k = 0; k < 6; ++k)
                U[6 * n + k] = v[k];
        }
        // Summing the three weighted points and dividing by A gives the mean moments over the
        // triangle.
        double M[3] = {0, 0, 0};
        for (int p = 0; p < 3; ++p)
            for (int r = 0; r < 3; ++r)
                for (int q = 0; q < 9; ++q)
                    M[r] -= DPxBP[size_t(p)][size_t(r * 9 + q)] * U[6 * (q / 3) + 2 + q % 3] / A;
        double S[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 6; ++q)
                S[r] -= DMxBM[size_t(r * 6 + q)] * U[6 * (q / 2) + q % 2];
        const double th = size_t(c) < CtrThermiques.size() ? CtrThermiques[size_t(c)] : 0.0;
        // Temperature changes only the two normal membrane stresses; the moments are left alone.
        S[0] += th;
        S[1] += th;
        const double v[6] = {S[0], S[1], S[2], M[0], M[1], M[2]};
        for (qint32 k = 0; k < 6; ++k)
            eff.SetD({0, c, k}, v[k]);
    }
}

TV6R TElFi_DKT18::ValeursCas(qint32 ixresul0) const
{
    // With no table, or an index outside it such as the -1 passed for a null load case, v is
    // returned as constructed.
    TV6R v;
    if (EffortsElfi && ixresul0 >= 0 && ixresul0 < EffortsElfi->LengthInd(1))
        for (qint32 k = 0; k < 6; ++k)
            v(k + 1) = EffortsElfi->GetD({0, ixresul0, k});
    return v;
}

TV3R TElFi_DKT18::ContraintesNiveau(const TV6R& v, qint32 niveau) const
{
    // The bending stress at a face is 6·M/t². With t = 0.2 and M = 10, f is 150 at level 1, which
    // adds 1500; level -1 subtracts as much and level 0 leaves the membrane stress. A zero
    // thickness drops the bending part.
    const double f = EFep != 0 ? 6.0 * niveau / (EFep * EFep) : 0.0;
    return TV3R(v(1) + f * v(4), v(2) + f * v(5), v(3) + f * v(6));
}

TV6R TElFi_DKT18::ContraintesPourFlambement(qint32 ixchresul0)
{
    // The moments are left out because their stresses cancel through the thickness. The first
    // three places follow the order in which CalculerRigiditeGeometrique reads TorsFlb.
    const TV6R v = ValeursCas(ixchresul0);
    return TV6R(v(1), v(2), v(3), 0, 0, 0);
}

void TElFi_DKT18::CalculerLesContraintes()
{
    // A negative NbResultats counts as none. The table is rebuilt whole, and levels -1, 0 and 1 go
    // to indices 0, 1 and 2.
    const qint32 n = std::max(UO_Chrgt::NbResultats, 0);
    EFresulCas.assign(size_t(n), TCtsPlan{});
    for (qint32 c = 0; c < n; ++c)
        for (qint32 l = -1; l <= 1; ++l) {
            const TV3R s = ContraintesNiveau(ValeursCas(c), l);
            TCtsZplan& z = EFresulCas[size_t(c)][size_t(l + 1)];
            UO_ElFi::ContraintesPrincipales2D(z.CtPP.PP1, z.CtPP.PP2, z.CtPP.angle, s.x, s.y, s.z);
            z.CtXX = s.x;
            z.CtYY = s.y;
            z.CtXY = s.z;
        }
}

double TElFi_DKT18::ExtraireContrainte(qint32 posCtrZ, qint32 codeCtr1, qint32 mode, TChrgt* ch)
{
    TxtCtrDess.clear();
    EFcodeCtr1 = codeCtr1;
    EFCtrDess = TV6R();
    const qint32 niveau = qBound(-1, posCtrZ, 1);
    const TV6R v = ValeursCas(ch ? ch->IxResul1 - 1 : -1);
    QString genre;
    if (codeCtr1 == 1 || codeCtr1 == 2 || codeCtr1 == 4) {
        const TV3R s = ContraintesNiveau(v, niveau);
        // The shear goes to place 4 so that codes 1, 2 and 4 can index EFCtrDess directly.
        EFCtrDess = TV6R(s.x, s.y, 0, s.z, 0, 0);
        EFValAff = EFCtrDess(codeCtr1);
        genre = QStringLiteral("normales");
    } else if (codeCtr1 == 16) {
        const TV3R s = ContraintesNiveau(v, niveau);
        double p1, p2, a;
        UO_ElFi::ContraintesPrincipales2D(p1, p2, a, s.x, s.y, s.z);
        EFCtrDess = TV6R(p1, p2, 0, 0, 0, a);
        EFValAff = std::max(std::abs(p1), std::abs(p2));
        genre = QStringLiteral("principales");
    } else if (codeCtr1 == 32) {
        // Eccentricity of the normal forces: the membrane triple against the moment triple.
        const double t = EFep;
        double n1, n2, an, m1, m2, am;
        UO_ElFi::ContraintesPrincipales2D(n1, n2, an, v(1), v(2), v(3));
        UO_ElFi::ContraintesPrincipales2D(m1, m2, am, v(4), v(5), v(6));
        // The angle between the two principal frames is brought into [0, 2π), so -0.5 becomes
        // about 5.78, and then serves to turn the membrane stresses.
        double d = std::fmod(an - am, 2 * M_PI);
        if (d < 0)
            d += 2 * M_PI;
        double s1, s2, tt;
        UO_ElFi::TournerContraintes2D(s1, s2, tt, n1, n2, d);
        const double N = s1 * t;
        // Eccentricity is moment over normal force, then related to half the thickness below. A
        // moment of 10 with N = 200 and t = 0.2 gives 0.05, then 0.05/0.1 = 0.5. N = 0 gives 0
        // instead of a division by zero.
        EFCtrDess(1) = N != 0 ? std::sqrt(v(4) * v(4) + v(5) * v(5)) / N : 0.0;
        EFCtrDess(2) = s2 * t;
        EFCtrDess(3) = t != 0 ? EFCtrDess(1) / (t / 2) : 0.0;
        EFCtrDess(6) = am;
        EFValAff = EFCtrDess(3);
        const TUniteCourante& f = UUnites::UnitesCourantes.Grandeurs[UUnites::guForce];
        const TUniteCourante& l = UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur];
        TxtCtrDess =
            QStringLiteral("Excentricité des efforts normaux\r\n (efforts par unité de longueur)\r\n") +
            QString::asprintf("- eff.normal (+ = comp.) : %.*f,\r\n- excentr.relat.(1 au bord) : %.2f\r\n"
                              "- eff.normal perp. : %.*f\r\n",
                              int(f.Decimales), N * l.Facteur / f.Facteur, EFCtrDess(3), int(f.Decimales),
                              EFCtrDess(2) * l.Facteur / f.Facteur) +
            QStringLiteral("(") + f.Nom + u',' + l.Nom + QStringLiteral(")");
    } else {
        return 0;
    }
    // Code 32 has already written its own text, in the user's units, and it must not be replaced.
    if (codeCtr1 != 32)
        TxtCtrDess = QStringLiteral("Contraintes ") + genre + QStringLiteral("\r\nLocalisation : ") +
                     UO_ElFi::NomsPositions[size_t(niveau + 1)] + QStringLiteral("\r\nValeurs : ") +
                     TxtCtr(u' ', true);
    // Modes other than 0 and 1 return 0, although EFValAff and the text are already set by then.
    if (mode == 0)
        return EFValAff;
    if (mode == 1)
        return EDimCaract != 0 ? EFValAff / EDimCaract : 0.0;
    return 0;
}

double TElFi_DKT18::ExtraireContrainteMaxi(qint32 posCtrZ, qint32 codeCtr1, qint32 mode)
{
    TxtCtrDess.clear();
    EFcodeCtr1 = codeCtr1;
    EFCtrDess = TV6R();
    const qint32 niveau = qBound(-1, posCtrZ, 1);
    const auto& r = EFresulMax.MaxisPM[size_t(niveau + 1)];
    // Of the recorded maximum and minimum, the one farther from zero is kept with its sign: 120
    // and -150 give -150. Equal sizes keep the maximum.
    auto garder = [](double a, double b) { return std::abs(a) >= std::abs(b) ? a : b; };
    QString genre;
    if (codeCtr1 == 1 || codeCtr1 == 2 || codeCtr1 == 4) {
        EFCtrDess = TV6R(garder(r[0][1].val, r[1][1].val), garder(r[0][2].val, r[1][2].val), 0,
                         garder(r[0][3].val, r[1][3].val), 0, 0);
        EFValAff = EFCtrDess(codeCtr1);
        genre = QStringLiteral("normales");
    } else if (codeCtr1 == 16) {
        EFCtrDess = TV6R(r[0][0].val, r[1][0].val, 0, 0, 0, 0);
        EFValAff = garder(r[0][0].val, r[1][0].val);
        genre = QStringLiteral("principales");
    } else {
        return 0;
    }
    TxtCtrDess = QStringLiteral("Contraintes ") + genre + QStringLiteral("\r\nLocalisation : ") +
                 UO_ElFi::NomsPositions[size_t(niveau + 1)] + QStringLiteral("\r\nValeurs : ") +
                 TxtCtr(u' ', true);
    if (mode == 0)
        return EFValAff;
    if (mode == 1)
        return EDimCaract != 0 ? EFValAff / EDimCaract : 0.0;
    return 0;
}

// Works from EFcodeCtr1 and EFCtrDess, so an extraction has to run first.
TCtPpales TElFi_DKT18::TraceCtPpales(double coef)
{
    TCtPpales r{};
    auto segment = [&](TCtPpaleExc& s, double valeur, double angle, qint32 couleur) {
        // h is laid off on both sides of EFcdg, so the whole segment measures |valeur|·coef.
        const double h = std::abs(valeur) * coef / 2;
        const TV3R w = MultTMatVecV3x3R(McbE, TV3R(h * std::cos(angle), h * std::sin(angle), 0));
        s.calculok = true;
        s.TCt = {SommeV3R(EFcdg, w), DiffV3R(EFcdg, w)};
        s.valctp = valeur;
        s.angctp = angle;
        s.codecoulctp0 = couleur;
    };
    if (EFcodeCtr1 == 16) {
        segment(r[0], EFCtrDess(1), EFCtrDess(6), EFCtrDess(1) < 0 ? 2 : 0);
        segment(r[1], EFCtrDess(2), EFCtrDess(6) + M_PI / 2, EFCtrDess(2) < 0 ? 2 : 0);
    } else {
        const double e = EFCtrDess(3);
        // A negative eccentricity makes e negative too, which these thresholds alone would class
        // as 0; the test that follows turns it into 2.
        qint32 couleur = e >= 1 ? 2 : (e > 0.34 ? 1 : 0);
        if (EFCtrDess(1) < 0)
            couleur = 2;
        segment(r[0], 1, EFCtrDess(6), couleur);
    }
    return r;
}

QString TElFi_DKT18::AfficherEfforts(TChrgt* ch)
{
    return UC_ElFi::LigneEfforts(*this, ch);
}

QString TElFi_DKT18::ContraintesBrutes(TChrgt* ch)
{
    const TV6R v = TransformerTV6R(McbE, ValeursCas(ch ? ch->IxResul1 - 1 : -1), 3);
    QString t;
    for (int k = 1; k <= 6; ++k)
        t += KQZR::Utils::FormatIngenieurLargeur(15, 3, false, v(k));
    return t;
}

// The sums being shared, one element must finish its cycle of adding and comparing before another
// begins, and two threads cannot run it at once.
void TElFi_DKT18::MaxiInitCombi()
{
    Accumulateurs = {};
}

void TElFi_DKT18::MaxiCumuler(qint32 ixch0, double coef)
{
    const TV6R v = ValeursCas(ixch0);
    for (qint32 l = -1; l <= 1; ++l) {
        const TV3R s = ContraintesNiveau(v, l);
        // Level l starts at place 3·(l + 1), so the mid-plane uses 3, 4 and 5. Only these
        // components are summed, since they combine linearly; principal stresses do not, and
        // Comparer derives them from the finished sums.
        Accumulateurs[size_t(3 * (l + 1))] += coef * s.x;
        Accumulateurs[size_t(3 * (l + 1) + 1)] += coef * s.y;
        Accumulateurs[size_t(3 * (l + 1) + 2)] += coef * s.z;
    }
}

void TElFi_DKT18::Comparer(std::array<double, 9> acc, TCombiMaxi* pcm, qint32 dyn)
{
    auto comparer = [&](TMaxiElfi& r, double v, qint32 mode) {
        // The strict comparisons keep the first combination that reached an extreme; a later equal
        // value does not replace it.
        if ((mode == 1 && v > r.val) || (mode == 2 && v < r.val))
            r = TMaxiElfi{v, pcm, dyn};
    };
    for (qint32 l = 0; l < 3; ++l) {
        const double sx = acc[size_t(3 * l)], sy = acc[size_t(3 * l + 1)], t = acc[size_t(3 * l + 2)];
        double p1, p2, a;
        UO_ElFi::ContraintesPrincipales2D(p1, p2, a, sx, sy, t);
        for (qint32 mode = 1; mode <= 2; ++mode) {
            auto& rec = EFresulMax.MaxisPM[size_t(l)][size_t(mode - 1)];
            comparer(rec[1], sx, mode);
            comparer(rec[2], sy, mode);
            comparer(rec[3], t, mode);
            // Both principal stresses go through record 0, so it holds the extreme of the two
            // whatever their order.
            comparer(rec[0], p1, mode);
            comparer(rec[0], p2, mode);
        }
    }
}

void TElFi_DKT18::MaxiComparer(TCombiMaxi* pcm)
{
    Comparer(Accumulateurs, pcm, 0);
}

void TElFi_DKT18::MaxiAjouterDynEtComparer(qint32 ixdyn, double coef, TCombiMaxi* pcm)
{
    // The copy leaves the accumulated sum intact, so several dynamic results can be tried on it in
    // turn.
    std::array<double, 9> acc = Accumulateurs;
    const TV6R v = ValeursCas(ixdyn);
    for (qint32 l = -1; l <= 1; ++l) {
        const TV3R s = ContraintesNiveau(v, l);
        acc[size_t(3 * (l + 1))] += coef * s.x;
        acc[size_t(3 * (l + 1) + 1)] += coef * s.y;
        acc[size_t(3 * (l + 1) + 2)] += coef * s.z;
    }
    Comparer(acc, pcm, ixdyn);
}

namespace UElFi_DKT18 {

TElt* CreerElFiDKT18()
{
    return TObjXQ::Creer<TElFi_DKT18>(512);
}

void DemarrerModule()
{
    Accumulateurs = {};
    UO_Elts::EnregistrerTypeElFi(
        QStringLiteral("DKT18"), CreerElFiDKT18, 3,
        QStringLiteral("triangle pour coque mince (ep<portée/10), élément CST+DKT Batoz Dhatt"), u'T', u'S',
        63);
}

} // namespace UElFi_DKT18
