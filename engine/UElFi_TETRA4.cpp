/*
 * Computes the matrices of a four-node tetrahedron from its shape function gradients, which are
 * constant over the element. Gradients feeds both stiffness methods, and the determinant it
 * returns is six times the volume. CalculerRigidite also fills DxB, EFvol, EDimCaract and iJxNd on
 * the element. DxB is then handed on to UElFiSolides for the forces and the thermal loads, while
 * assembly goes there with the element itself.
 */
#include "engine/UElFi_TETRA4.h"

#include "engine/UC_ElFi.h"
#include "engine/UElFiSolides.h"
#include "model/UO_Materiau.h"

#include <cmath>

using namespace KQZR::UtilsVect;

TElFi_TETRA4::TElFi_TETRA4()
{
    // One point is enough because the gradients, and so the stresses, do not vary inside the
    // element.
    EFNbPtsCalEff = 1;
    EFNbValMaxParPtCal = 1;
    EFNbCompoEff = 6;
    nbndselt = 4;
    CompoActivesE = 7;
}

void TElFi_TETRA4::InitElfi(TDataElfi& data)
{
    NumExOXQ = data.DE_num;
    Nds = data.DE_nds;
    nbndselt = 4;
    matE = data.DE_mat;
}

std::vector<TV3R> TElFi_TETRA4::Gradients(double& detJ) const
{
    TV3R p[4];
    // A missing node is taken at the origin instead of being dereferenced.
    for (int i = 0; i < 4; ++i)
        p[i] = Nds[size_t(i)] ? Nds[size_t(i)]->Co : TV3R{};
    const TV3x3R J(DiffV3R(p[1], p[0]), DiffV3R(p[2], p[0]), DiffV3R(p[3], p[0]));
    TV3x3R Ji;
    InverseTV3x3R(J, detJ, Ji);
    // These reference gradients sum to zero, so a rigid translation produces no strain. For nodes
    // at the origin and at 1 on each axis, det J is 1 and the volume 1/6.
    const TV3R ref[4] = {TV3R(-1, -1, -1), TV3R(1, 0, 0), TV3R(0, 1, 0), TV3R(0, 0, 1)};
    std::vector<TV3R> g(4);
    for (int i = 0; i < 4; ++i)
        g[size_t(i)] = AppliquerMatV3x3R(Ji, ref[i]);
    return g;
}

std::vector<double> TElFi_TETRA4::Rigidite(std::vector<double>& DB, double& volume) const
{
    const std::array<double, 36> D = UElFiSolides::Elasticite(*this);
    double detJ = 0;
    const std::vector<TV3R> g = Gradients(detJ);
    // Written as a negation so that a NaN determinant is rejected along with zero and negative
    // ones.
    if (!(detJ > 0))
        UElFiSolides::ErreurElement(*this);
    volume = detJ / 6;
    std::vector<double> K(12 * 12, 0.0);
    // B and D are constant, so a single product weighted by the volume integrates the stiffness
    // exactly.
    UElFiSolides::AjouterBtDB(K, UElFiSolides::MatriceB(g), D, volume, &DB);
    return K;
}

std::vector<double> TElFi_TETRA4::CalculerRigidite()
{
    std::vector<double> K = Rigidite(DxB, EFvol);
    // The characteristic length is the edge of the cube of equal volume: 8 gives 2.
    EDimCaract = std::cbrt(EFvol);
    double detJ = 0;
    // The determinant needs no second test, since Rigidite has already stopped on a bad one.
    const std::vector<TV3R> g = Gradients(detJ);
    iJxNd.assign(9 * 12, 0.0);
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                iJxNd[size_t((3 * a + b) * 12 + 3 * i + a)] = g[size_t(i)](b + 1);
    return K;
}

std::vector<double> TElFi_TETRA4::CalculerRigiditeGeometriqueVol() const
{
    double detJ = 0;
    const std::vector<TV3R> g = Gradients(detJ);
    if (!(detJ > 0))
        UElFiSolides::ErreurElement(*this);
    std::vector<double> K(12 * 12, 0.0);
    // The stresses come from TorsFlb, which must be set before this call.
    UElFiSolides::AjouterGeometrique(K, g, ConstruireMatCtr(TorsFlb), detJ / 6);
    return K;
}

bool TElFi_TETRA4::CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff)
{
    return UElFiSolides::CalculerEtAssembler(*this, Rig0_Geom1, matK, matKamo, caleff);
}

void TElFi_TETRA4::AjouterProduitRigidite(const double* u, double* ku) const
{
    UElFiSolides::AjouterProduitRigidite(*this, u, ku);
}

std::vector<TV3R> TElFi_TETRA4::ChargesDeDilatation(double& CtrTh)
{
    return UElFiSolides::ChargesDeDilatation(*this, DxB, CtrTh);
}

void TElFi_TETRA4::CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds)
{
    UElFiSolides::CalculerEfforts(*this, DxB, eff, depnds);
}

QString TElFi_TETRA4::AfficherEfforts(TChrgt* ch)
{
    return UC_ElFi::LigneEfforts(*this, ch);
}

namespace UElFi_TETRA4 {

TElt* CreerElFiTETRA4()
{
    return TObjXQ::Creer<TElFi_TETRA4>(512);
}

void DemarrerModule()
{
    UO_Elts::EnregistrerTypeElFi(QStringLiteral("TETRA4"), CreerElFiTETRA4, 4,
                                 QStringLiteral("tétraèdre pour solide élastique, sans rotations"), u'T',
                                 u'V', 7);
}

} // namespace UElFi_TETRA4
