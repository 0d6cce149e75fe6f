#pragma once

#include "model/UO_ElFi.h"

#include <vector>

// The four-node linear tetrahedron for elastic solids: constant stresses (compression positive,
// sigXX sigYY sigZZ tauXY tauZX tauYZ, global axes). A det J <= 0, E <= 0 or Nu outside [0, 0.5)
// stop with error 195 naming the element (Uerr); nothing else raises.
class TElFi_TETRA4 : public TElFiTetra
{
public:
    TElFi_TETRA4();

    std::vector<double> DxB;   // 6 x 12
    std::vector<double> iJxNd; // 9 x 12: row 3(a - 1) + b holds du_a/dx_b per DOF

    TObjXQ* NouvelObjetNu() const override { return new TElFi_TETRA4; }
    bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff) override;
    void AjouterProduitRigidite(const double* u, double* ku) const override;
    TNomElt NomDuType() const override { return QStringLiteral("TETRA4"); }
    void InitElfi(TDataElfi& data) override;
    void CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds) override;
    QString AfficherEfforts(TChrgt* ch) override;
    // A tetrahedron draws no principal-stress cross.
    TCtPpales TraceCtPpales(double) override { return TCtPpales{}; }
    std::vector<TV3R> ChargesDeDilatation(double& CtrTh) override;
    void MaxiInitCombi() override {}
    void MaxiCumuler(qint32, double) override {}
    void MaxiComparer(TCombiMaxi*) override {}
    void MaxiAjouterDynEtComparer(qint32, double, TCombiMaxi*) override {}

    std::vector<double> CalculerRigidite();
    std::vector<double> CalculerRigiditeGeometriqueVol() const;
    std::vector<double> Rigidite(std::vector<double>& DB, double& volume) const;
    // The four constant gradients and det J.
    std::vector<TV3R> Gradients(double& detJ) const;
};

namespace UElFi_TETRA4 {

TElt* CreerElFiTETRA4();
// Registers "TETRA4".
void DemarrerModule();

} // namespace UElFi_TETRA4
