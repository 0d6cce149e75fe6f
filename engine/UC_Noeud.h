#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

class TNoeud;

// The node results after the static solution: the calculated columns of MatVecCh and
// MatVecChDepLies turned into the results of every result slot (plain cases, seismic cases as the
// square root of the sum of squares of their modal columns, combinations of the raw columns) and
// written into each node's record (ResulDep, ResulReac, ResulLies) with the two resultants of each
// slot (MVOCAGL::ResultantesCas); MatVecCh is freed afterwards.
namespace UC_Noeud {

// The step, after each static solution (the bar forces computed before it).
void CalculerEquilibresReactions();
// After a calculation by structure states: the combinations combined by node results.
void CumulerCombinaisonsEtats();
// The global displacements of the node at a time step of MatDynVecD (free DOF only).
void DeplacementsNoeud(const TNoeud* noeud, qint32 pas, TV6R& V);
// Its supported components at that step: the reaction row of a blocked one, the displacement of an
// elastic one.
void ReactionsNoeud(const TNoeud* noeud, qint32 pas, TV6R& V);

} // namespace UC_Noeud
