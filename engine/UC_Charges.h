#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

class TChrgt;

// The load vectors of the calculation: nodal loads into the load matrix MatVecCh (MVOCAGL), and
// the force vectors of the exciters of the time-history case.
namespace UC_Charges {

// One nodal load (six values in global axes, FX FY FZ MX MY MZ) of the case at the calculation
// node (0-based): a force adds to the free rows and, negated, to the reaction rows of blocked
// DOF, and to the load resultant; an imposed displacement (force false) adds to the rows of free
// and blocked DOF alike. A case without calculation column does nothing.
void AjouterChargeNodale(const TChrgt* cas, const TV6R& V, bool force, double coefficient, qint32 noeud0);
// For each exciter of the time-history case whose excited case has no force vector yet: its
// first NbInconnues loads (a combination: the sum of its cases' columns by their global factors).
void VecteursExcitation();

} // namespace UC_Charges
