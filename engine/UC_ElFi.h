#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class TElt;
class TElFi;
class TMatSky;
class TChrgt;

// The finite-element results after a solution (per element: the nodes' displacements of every
// calculation column, the formulation's values, the seismic rule, the solved cases and the
// combinations), and what the three formulations share to assemble: the equation numbers of an
// element's nodes, the upper triangle added into the skyline matrices, the product K·u.
// Failures: the operator's stop raised by the progress report propagates; nothing else raises.
namespace UC_ElFi {

// The full pass over every finite element of the current element table.
void CalculerEffortsElfis();
// One non-linear increment of the phase of that order (column 1 of MatVecChNL, n increments per
// phase) added to each element's EffortsElfi, its thermal stresses the increment's share of the
// phase's cases.
void CalculerEffortsElfisDirects(qint32 n, qint32 ordre);
// The solved combinations from the values already in their cases' result slots.
void CombinerEffortsElfis();

// For each node of the element and each component 1..ncomp (global), the equation number (0
// when none): entry node * ncomp + component - 1.
std::vector<qint32> EquationsElement(const TElt& e, qint32 ncomp);
// K (n x n, row-major, n = eqs.size()) added at the equations: the entries whose column
// equation is not below the row equation, into matK and matKamo when given.
void AssemblerMatrice(const std::vector<double>& K, const std::vector<qint32>& eqs, TMatSky* matK,
                      TMatSky* matKamo);
// ku += K·u over the numbered equations (u and ku indexed by equation - 1).
void AjouterProduit(const std::vector<double>& K, const std::vector<qint32>& eqs, const double* u,
                    double* ku);

// The listing line of a case: TAB, number, TAB, short name, the six values in the stress unit
// (each after a TAB), CR LF; CR LF alone without a case.
QString LigneEfforts(const TElFi& e, TChrgt* ch);

// Start: the model's nodal-load and self-weight procedure variables filled. End: emptied.
void DemarrerModule();
void ArreterModule();

} // namespace UC_ElFi
