#include "numeric/UDemarrageNumerique.h"

#include "numeric/UMatSky.h"

namespace UDemarrageNumerique {

void DemarrerNumerique()
{
    UMatSky::InitialiserMatSky();
}

void ArreterNumerique()
{
    UMatSky::LibererMatSky();
}

} // namespace UDemarrageNumerique
