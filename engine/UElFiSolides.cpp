/*
 * Computes the matrix and vector pieces from which the solid elements are built. MatriceB turns
 * shape-function gradients into strain rows, AjouterBtDB adds one integration point to the
 * stiffness and can hand back D·B, and ForcesDilatation and Contraintes work from that D·B. No
 * state is kept: the matrices are flat row-major vectors owned by the caller.
 */
#include "engine/UElFiSolides.h"

#include "model/UO_Materiau.h"
#include "study/Uerr.h"

#include <cstring>

using namespace KQZR::UtilsVect;

namespace UElFiSolides {

void ErreurElement(const TElFi& e)
{
    Uerr::SignalerErreur(195, QStringLiteral("élt. ") + QString::number(e.NumExOXQ) + QStringLiteral("  "));
    Uerr::Abandonner();
}

std::array<double, 36> Elasticite(const TElFi& e)
{
    if (!e.matE)
        Uerr::SignalerErreur(187,
                             QStringLiteral("élt. ") + QString::number(e.NumExOXQ) + QStringLiteral("  "));
    // The negated comparisons also refuse a NaN modulus or Nu. Nu = 0.5 stays out because the
    // restrained thermal stress divides by 1 - 2·Nu.
    if (!(e.matE->ModuleE > 0) || !(e.matE->Nu >= 0 && e.matE->Nu < 0.5))
        ErreurElement(e);
    std::array<double, 36> D;
    UO_ElFi::MatriceElasticiteIsotrope(e.matE, D);
    return D;
}

std::vector<double> MatriceB(const std::vector<TV3R>& g)
{
    const size_t n = 3 * g.size();
    std::vector<double> B(6 * n, 0.0);
    for (size_t i = 0; i < g.size(); ++i) {
        // Node i owns three consecutive columns: node 2 fills columns 6, 7 and 8.
        const size_t u = 3 * i, v = u + 1, w = u + 2;
        B[0 * n + u] = g[i].x;
        B[1 * n + v] = g[i].y;
        B[2 * n + w] = g[i].z;
        B[3 * n + u] = g[i].y;
        B[3 * n + v] = g[i].x;
        B[4 * n + u] = g[i].z;
        B[4 * n + w] = g[i].x;
        B[5 * n + v] = g[i].z;
        B[5 * n + w] = g[i].y;
    }
    return B;
}

void AjouterBtDB(std::vector<double>& K, const std::vector<double>& B, const std::array<double, 36>& D,
                 double w, std::vector<double>* DB)
{
    const size_t n = B.size() / 6;
    std::vector<double> db(6 * n, 0.0);
    // D·B is formed without w, so what DB receives does not depend on the integration weight, and
    // a call with w = 0 yields D·B alone. Zero terms of D and B are skipped.
    for (size_t r = 0; r < 6; ++r)
        for (size_t k = 0; k < 6; ++k)
            if (const double d = D[r * 6 + k]; d != 0)
                for (size_t c = 0; c < n; ++c)
                    db[r * n + c] += d * B[k * n + c];
    for (size_t a = 0; a < n; ++a)
        for (size_t k = 0; k < 6; ++k)
            if (const double b = B[k * n + a]; b != 0)
                for (size_t c = 0; c < n; ++c)
                    K[a * n + c] += w * b * db[k * n + c];
    if (DB)
        *DB = std::move(db);
}

void AjouterGeometrique(std::vector<double>& K, const std::vector<TV3R>& g, const TV3x3R& S, double w)
{
    const size_t n = 3 * g.size();
    for (size_t i = 0; i < g.size(); ++i)
        for (size_t j = 0; j < g.size(); ++j) {
            // One scalar per pair of nodes serves the three directions, so each 3 x 3 block is a
            // multiple of the identity.
            const double s = ProdScalV3R(g[i], AppliquerMatV3x3R(S, g[j]));
            for (size_t c = 0; c < 3; ++c)
                K[(3 * i + c) * n + 3 * j + c] += w * s;
        }
}

std::vector<TV3R> ForcesDilatation(const std::vector<double>& DB, qint32 n, double vol, double alpha)
{
    const size_t nc = size_t(3 * n);
    std::vector<TV3R> F(static_cast<size_t>(n));
    // A DB that is too short leaves the forces as constructed. Column 7, for example, goes to node
    // 2, component 2.
    for (size_t col = 0; col < nc && DB.size() >= 6 * nc; ++col)
        F[col / 3](int(col % 3) + 1) = -alpha * vol * (DB[col] + DB[nc + col] + DB[2 * nc + col]);
    return F;
}

void Contraintes(const TElFi& e, const std::vector<double>& DB, TTableauVar& eff, const TTableauVar& depnds)
{
    const qint32 n = e.nbndselt;
    const size_t nc = size_t(3 * n);
    const qint32 cols = std::min(eff.LengthInd(1), depnds.LengthInd(1));
    std::vector<double> d(nc);
    for (qint32 c = 0; c < cols; ++c) {
        for (qint32 i = 0; i < n; ++i) {
            TV6R v;
            std::memcpy(&v, depnds.GetObj({i, c}), sizeof v);
            for (int k = 0; k < 3; ++k)
                d[size_t(3 * i + k)] = v(k + 1);
        }
        // A column beyond the thermal list gets 0. The subtraction below makes compression
        // positive, and th goes to the three normal components only.
        const double th = size_t(c) < e.CtrThermiques.size() ? e.CtrThermiques[size_t(c)] : 0.0;
        for (qint32 k = 0; k < 6; ++k) {
            double s = 0;
            for (size_t col = 0; col < nc; ++col)
                s -= DB[size_t(k) * nc + col] * d[col];
            if (k < 3)
                s += th;
            eff.SetD({0, c, k}, s);
        }
    }
}

} // namespace UElFiSolides
