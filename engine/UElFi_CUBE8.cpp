/*
 * Integrates the stiffness and the geometric stiffness of an eight-node brick and leaves the rest
 * of the work to the UElFiSolides helpers. Gradients supplies the global shape-function gradients
 * and det J at a point, and both matrices are summed over the eight Gauss points. CalculerRigidite
 * also stores the volume and the D·B of the centre, which the thermal loads and the stresses then
 * use.
 */
#include "engine/UElFi_CUBE8.h"

#include "engine/UC_ElFi.h"
#include "engine/UElFiSolides.h"
#include "model/UO_Materiau.h"

#include <cmath>

using namespace KQZR::UtilsVect;

namespace {

// Reference coordinates of the eight nodes.
constexpr double Xi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr double Eta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr double Zeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// The eight Gauss points (xi fastest), weight 1.
TV3R PointGauss(int p)
{
    // The bits of p choose the signs: p = 5 gives (+g, -g, +g), with g about 0.577.
    const double g = 1 / std::sqrt(3.0);
    return TV3R(p % 2 ? g : -g, (p / 2) % 2 ? g : -g, p / 4 ? g : -g);
}

} // namespace

TElFi_CUBE8::TElFi_CUBE8()
{
    EFNbPtsCalEff = 1;
    EFNbValMaxParPtCal = 1;
    EFNbCompoEff = 6;
    nbndselt = 8;
    CompoActivesE = 7;
}

void TElFi_CUBE8::InitElfi(TDataElfi& data)
{
    NumExOXQ = data.DE_num;
    Nds = data.DE_nds;
    nbndselt = 8;
    matE = data.DE_mat;
}

std::vector<TV3R> TElFi_CUBE8::Gradients(double xi, double eta, double zeta, double& detJ) const
{
    double dN[8][3];
    for (int i = 0; i < 8; ++i) {
        dN[i][0] = Xi[i] * (1 + eta * Eta[i]) * (1 + zeta * Zeta[i]) / 8;
        dN[i][1] = Eta[i] * (1 + xi * Xi[i]) * (1 + zeta * Zeta[i]) / 8;
        dN[i][2] = Zeta[i] * (1 + xi * Xi[i]) * (1 + eta * Eta[i]) / 8;
    }
    // Rows of J follow xi, eta, zeta and columns x, y, z, so its inverse takes the reference
    // gradients to global ones. The terms are added up, and a null node contributes a default
    // TV3R.
    TV3x3R J;
    for (int i = 0; i < 8; ++i) {
        const TV3R p = Nds[size_t(i)] ? Nds[size_t(i)]->Co : TV3R{};
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
                J(k + 1, l + 1) += dN[i][k] * p(l + 1);
    }
    TV3x3R Ji;
    InverseTV3x3R(J, detJ, Ji);
    std::vector<TV3R> g(8);
    for (int i = 0; i < 8; ++i)
        g[size_t(i)] = AppliquerMatV3x3R(Ji, TV3R(dN[i][0], dN[i][1], dN[i][2]));
    return g;
}

std::vector<double> TElFi_CUBE8::Rigidite(std::vector<double>& DBcentre, double& volume) const
{
    const std::array<double, 36> D = UElFiSolides::Elasticite(*this);
    std::vector<double> K(24 * 24, 0.0);
    volume = 0;
    for (int p = 0; p < 8; ++p) {
        const TV3R q = PointGauss(p);
        double detJ = 0;
        const std::vector<TV3R> g = Gradients(q.x, q.y, q.z, detJ);
        if (!(detJ > 0))
            UElFiSolides::ErreurElement(*this);
        UElFiSolides::AjouterBtDB(K, UElFiSolides::MatriceB(g), D, detJ, nullptr);
        // The weights being 1, the det J values add up to the volume: a cube of edge 2 gives 8
        // times 1.
        volume += detJ;
    }
    double detJ = 0;
    const std::vector<TV3R> g = Gradients(0, 0, 0, detJ);
    // With weight 0 this matrix stays at zero; the pass only serves to fill DBcentre.
    std::vector<double> rien(24 * 24, 0.0);
    UElFiSolides::AjouterBtDB(rien, UElFiSolides::MatriceB(g), D, 0, &DBcentre);
    return K;
}

std::vector<double> TElFi_CUBE8::CalculerRigidite()
{
    // DxBctr keeps the geometry and material of this call. The stress and thermal routines refill
    // it only when it is empty, so after a change of either this method has to run again.
    std::vector<double> K = Rigidite(DxBctr, EFvol);
    EDimCaract = std::cbrt(EFvol);
    return K;
}

std::vector<double> TElFi_CUBE8::CalculerRigiditeGeometriqueVol() const
{
    std::vector<double> K(24 * 24, 0.0);
    // One stress state, TorsFlb, holds for the whole element, so S is built once before the loop.
    const TV3x3R S = ConstruireMatCtr(TorsFlb);
    for (int p = 0; p < 8; ++p) {
        const TV3R q = PointGauss(p);
        double detJ = 0;
        const std::vector<TV3R> g = Gradients(q.x, q.y, q.z, detJ);
        if (!(detJ > 0))
            UElFiSolides::ErreurElement(*this);
        UElFiSolides::AjouterGeometrique(K, g, S, detJ);
    }
    return K;
}

bool TElFi_CUBE8::CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff)
{
    return UElFiSolides::CalculerEtAssembler(*this, Rig0_Geom1, matK, matKamo, caleff);
}

void TElFi_CUBE8::AjouterProduitRigidite(const double* u, double* ku) const
{
    UElFiSolides::AjouterProduitRigidite(*this, u, ku);
}

std::vector<TV3R> TElFi_CUBE8::ChargesDeDilatation(double& CtrTh)
{
    // DxBctr goes by reference: when it is empty, the helper's call to CalculerRigidite fills this
    // same vector before it is read.
    return UElFiSolides::ChargesDeDilatation(*this, DxBctr, CtrTh);
}

void TElFi_CUBE8::CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds)
{
    UElFiSolides::CalculerEfforts(*this, DxBctr, eff, depnds);
}

QString TElFi_CUBE8::AfficherEfforts(TChrgt* ch)
{
    return UC_ElFi::LigneEfforts(*this, ch);
}

namespace UElFi_CUBE8 {

TElt* CreerElFiCUBE8()
{
    return TObjXQ::Creer<TElFi_CUBE8>(512);
}

void DemarrerModule()
{
    UO_Elts::EnregistrerTypeElFi(QStringLiteral("CUBE8"), CreerElFiCUBE8, 8,
                                 QStringLiteral("hexaèdre pour solide élastique, sans rotations"), u'H', u'V',
                                 7);
}

} // namespace UElFi_CUBE8
