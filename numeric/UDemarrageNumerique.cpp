/*
 * Runs the numeric modules' starts in order; at the end only UMatSky has something to release.
 */
#include "numeric/UDemarrageNumerique.h"

#include "numeric/UMatSky.h"
#include "numeric/UMemoireGrande.h"

namespace UDemarrageNumerique {

void DemarrerNumerique()
{
    UMemoireGrande::DemarrerModule();
    UMatSky::InitialiserMatSky();
}

void ArreterNumerique()
{
    UMatSky::LibererMatSky();
}

} // namespace UDemarrageNumerique
