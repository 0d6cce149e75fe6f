#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

#include <functional>

class TElt;
struct TCombiMaxi;

// The linear buckling study after a static solution: the buckling torsor of every element under
// the reference loading, the geometric stiffness G assembled from those torsors, then the critical
// load multipliers λ of K φ = λ G φ (UResolVP::RechercheVPFlambement) into
// MVOCAGL::MatResulVPFlambement. K must be unfactorised (the driver reloads it from "matrig.tmp").
//
// Failures: an 'E' message and false (a reference case without results, no reference loading, a
// geometric matrix of zeros, the extraction's own failures); the operator's stop goes through.
namespace UFlbGen {

// The reference loading chosen after a static study (up to 32 cases and their coefficients), nil
// when none: then the FLB case of the text (UOptionsEtude::CasFlambement) with coefficient 1. Not
// owned.
extern TCombiMaxi* CombinaisonFlambement;

// The buckling torsor of a finite element for the result column (from 0): its stresses for
// buckling. The finite-element formulations install it; while it is empty a model holding a finite
// element stops with error 103.
extern std::function<TV6R(TElt& element, qint32 colonne0)> ProcContraintesPourFlambement;

// True when every element's TorsFlb holds the reference loading's torsor.
bool CalculerTorseursFlambement();
// True when the torsors were computed and the extraction succeeded, or when the question of the
// number of values was cancelled (no extraction then).
bool EtudeFlambement();

void DemarrerModule();

} // namespace UFlbGen
