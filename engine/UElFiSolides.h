#pragma once

#include "engine/UC_ElFi.h"
#include "model/UO_ElFi.h"

#include <array>
#include <vector>

// What the two solid formulations (CUBE8, TETRA4) share: the material check, the strain rows of
// the shape-function gradients, the geometric terms, the thermal forces and the stresses of a
// column. Failures: error 187 (no material) and 195 (E <= 0, Nu outside [0, 0.5), det J <= 0)
// naming the element, through Uerr.
namespace UElFiSolides {

// The element's elasticity matrix (row-major 6 x 6) after the material check.
std::array<double, 36> Elasticite(const TElFi& e);
// Error 195 naming the element.
[[noreturn]] void ErreurElement(const TElFi& e);
// B (6 x 3n) from the gradients of the n shape functions: rows exx, eyy, ezz, gxy, gzx, gyz.
std::vector<double> MatriceB(const std::vector<TV3R>& gradients);
// K += w · Bᵀ·(D·B); DB receives D·B.
void AjouterBtDB(std::vector<double>& K, const std::vector<double>& B, const std::array<double, 36>& D,
                 double w, std::vector<double>* DB);
// K_g((i, c), (j, c)) += w · ∇Niᵀ·S·∇Nj.
void AjouterGeometrique(std::vector<double>& K, const std::vector<TV3R>& gradients, const TV3x3R& S,
                        double w);
// The nodal forces of a unit temperature rise: -alpha·vol·(sum of the three normal rows).
std::vector<TV3R> ForcesDilatation(const std::vector<double>& DB, qint32 n, double vol, double alpha);
// Per column of depnds: -DB·d plus the thermal stress on the normal ones, into eff[0, c, k].
void Contraintes(const TElFi& e, const std::vector<double>& DB, TTableauVar& eff, const TTableauVar& depnds);

// The slots that both formulations fill the same way, for a formulation T with CalculerRigidite
// (which also sets its D·B) and CalculerRigiditeGeometriqueVol.

// The stiffness (with the element's loads when caleff) or the geometric stiffness assembled.
template <typename T>
bool CalculerEtAssembler(T& e, qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff)
{
    const std::vector<qint32> eqs = UC_ElFi::EquationsElement(e, 3);
    if (Rig0_Geom1 == 0) {
        UC_ElFi::AssemblerMatrice(e.CalculerRigidite(), eqs, matK, matKamo);
        if (caleff)
            e.AjouterChargesSurElfi();
    } else if (!e.IgnorerFlb) {
        UC_ElFi::AssemblerMatrice(e.CalculerRigiditeGeometriqueVol(), eqs, matK, nullptr);
    }
    return true;
}

// ku += K·u, K recomputed: the element keeps no matrix.
template <typename T> void AjouterProduitRigidite(const T& e, const double* u, double* ku)
{
    std::vector<double> db;
    double v = 0;
    UC_ElFi::AjouterProduit(e.Rigidite(db, v), UC_ElFi::EquationsElement(e, 3), u, ku);
}

// The forces of a unit temperature rise and the restrained stress αE/(1-2ν) in CtrTh; DB is the
// formulation's D·B, computed first when empty.
template <typename T>
std::vector<TV3R> ChargesDeDilatation(T& e, const std::vector<double>& DB, double& CtrTh)
{
    Elasticite(e);
    const double E = e.matE->ModuleE, nu = e.matE->Nu, alpha = e.matE->CoefDilTh;
    CtrTh = alpha * E / (1 - 2 * nu);
    if (DB.empty())
        e.CalculerRigidite();
    return ForcesDilatation(DB, e.nbndselt, e.EFvol, alpha);
}

// The stresses of every column; DB computed first when empty.
template <typename T>
void CalculerEfforts(T& e, const std::vector<double>& DB, TTableauVar& eff, const TTableauVar& depnds)
{
    if (DB.empty())
        e.CalculerRigidite();
    Contraintes(e, DB, eff, depnds);
}

} // namespace UElFiSolides
