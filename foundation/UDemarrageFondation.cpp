/*
 * Forwards the start and stop of the foundation to Initialiser and Finaliser.
 */
#include "foundation/UDemarrageFondation.h"

#include "foundation/KQZR.Utils.h"

namespace UDemarrageFondation {

void DemarrerFondation()
{
    KQZR::Utils::Initialiser();
}

void ArreterFondation()
{
    KQZR::Utils::Finaliser();
}

} // namespace UDemarrageFondation
