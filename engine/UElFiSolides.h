#pragma once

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

} // namespace UElFiSolides
