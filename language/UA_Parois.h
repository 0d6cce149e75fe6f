#pragma once

#include <QString>

// The walls in the command language: the objects of the PAROIS lines built and computed, the
// wall edges of BORDSPAROI, the frame of a wall for REP ... P n, the zone loads P of the CHARGES
// block, and their distribution at the end of the reading.

namespace UA_Parois {

// Fills the walls' slots of mvoANA and of the frames, and the walls' start and end steps.
void DemarrerModule();
void ArreterModule();

// P in a load case: a zone load on walls or load planes (kind 64).
void LireChargeParoi();

} // namespace UA_Parois
