#pragma once

#include "model/UO_ElFi.h"

#include <vector>

// The eight-node brick for elastic solids: three translations per node, 2 x 2 x 2 Gauss
// integration, stresses at the centre (compression positive, sigXX sigYY sigZZ tauXY tauZX tauYZ,
// global axes). A det J <= 0 at a Gauss point, E <= 0 or Nu outside [0, 0.5) stop with error 195
// naming the element (Uerr); nothing else raises.
class TElFi_CUBE8 : public TElFiCube
{
public:
    TElFi_CUBE8();

    // D·B at the centre (6 x 24).
    std::vector<double> DxBctr;

    TObjXQ* NouvelObjetNu() const override { return new TElFi_CUBE8; }
    bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff) override;
    void AjouterProduitRigidite(const double* u, double* ku) const override;
    TNomElt NomDuType() const override { return QStringLiteral("CUBE8"); }
    void InitElfi(TDataElfi& data) override;
    void CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds) override;
    QString AfficherEfforts(TChrgt* ch) override;
    std::vector<TV3R> ChargesDeDilatation(double& CtrTh) override;
    void MaxiInitCombi() override {}
    void MaxiCumuler(qint32, double) override {}
    void MaxiComparer(TCombiMaxi*) override {}
    void MaxiAjouterDynEtComparer(qint32, double, TCombiMaxi*) override {}

    // 24 x 24 (row-major); the volume, the characteristic dimension and DxBctr are set.
    std::vector<double> CalculerRigidite();
    std::vector<double> CalculerRigiditeGeometriqueVol() const;
    // The stiffness, D·B at the centre and the volume, without touching the element.
    std::vector<double> Rigidite(std::vector<double>& DBcentre, double& volume) const;
    // At (xi, eta, zeta): the gradients of the eight shape functions and det J.
    std::vector<TV3R> Gradients(double xi, double eta, double zeta, double& detJ) const;
};

namespace UElFi_CUBE8 {

TElt* CreerElFiCUBE8();
// Registers "CUBE8".
void DemarrerModule();

} // namespace UElFi_CUBE8
