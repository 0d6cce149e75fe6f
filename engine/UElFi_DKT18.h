#pragma once

#include "model/UO_ElFi.h"

#include <array>
#include <vector>

// The flat thin-shell triangle DKT18: constant-strain membrane, the discrete Kirchhoff plate of
// Batoz and Dhatt, and a small penalty on the rotation about the normal; 18 DOF. Stresses and
// moments are compression-positive. A degenerate triangle, a zero thickness, E <= 0 or Nu
// outside [0, 0.5) stop with error 195 naming the element (Uerr); nothing else raises.
class TElFi_DKT18 : public TElFiTri
{
public:
    TElFi_DKT18();

    // D_m·B_m (rows sigX, sigY, tau; columns u1 v1 u2 v2 u3 v3).
    std::array<double, 18> DMxBM{};
    // Per point: (A/3)·D_b·B_b (rows Mx, My, Mxy; columns w, thetaX, thetaY of nodes 1..3).
    std::array<std::array<double, 27>, 3> DPxBP{};

    TObjXQ* NouvelObjetNu() const override { return new TElFi_DKT18; }
    bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff) override;
    void AjouterProduitRigidite(const double* u, double* ku) const override;
    TNomElt NomDuType() const override { return QStringLiteral("DKT18"); }
    void InitElfi(TDataElfi& data) override;
    void CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds) override;
    QString AfficherEfforts(TChrgt* ch) override;
    double ExtraireContrainte(qint32 posCtrZ, qint32 codeCtr1, qint32 mode, TChrgt* ch) override;
    double ExtraireContrainteMaxi(qint32 posCtrZ, qint32 codeCtr1, qint32 mode) override;
    TCtPpales TraceCtPpales(double coef) override;
    QString ContraintesBrutes(TChrgt* ch) override;
    std::vector<TV3R> ChargesDeDilatation(double& CtrTh) override;
    TV6R ContraintesPourFlambement(qint32 ixchresul0) override;
    void CalculerLesContraintes() override;
    void MaxiInitCombi() override;
    void MaxiCumuler(qint32 ixch0, double coef) override;
    void MaxiComparer(TCombiMaxi* pcm) override;
    void MaxiAjouterDynEtComparer(qint32 ixdyn, double coef, TCombiMaxi* pcm) override;

    // 18 x 18 in global axes (row-major); the fields DMxBM and DPxBP are set.
    std::vector<double> CalculerRigidite();
    std::vector<double> CalculerRigiditeGeometrique();
    // B_b (3 x 9, columns w, thetaX, thetaY per node) at the area coordinates (xi, eta).
    std::array<double, 27> CalculerBFlexion(double xi, double eta) const;
    // The case's six values (sigX, sigY, tau, Mx, My, Mxy) in slot ixresul0, zero when none.
    TV6R ValeursCas(qint32 ixresul0) const;
    // The level (-1, 0, +1) stresses of the values: membrane + 6·l·M/t².
    TV3R ContraintesNiveau(const TV6R& v, qint32 niveau) const;

    // The stiffness and the two products, without touching the element.
    std::vector<double> Rigidite(std::array<double, 18>& dm, std::array<std::array<double, 27>, 3>& dp) const;
    static std::array<double, 27> BFlexion(const double x[3], const double y[3], double xi, double eta);
    // Local plane coordinates of the nodes (node 1 at the origin) and the signed area.
    void CoordonneesLocales(double x[3], double y[3], double& A) const;

private:
    void Verifier() const;
    void Comparer(std::array<double, 9> acc, TCombiMaxi* pcm, qint32 dyn);
};

namespace UElFi_DKT18 {

TElt* CreerElFiDKT18();
// Registers "DKT18".
void DemarrerModule();

} // namespace UElFi_DKT18
