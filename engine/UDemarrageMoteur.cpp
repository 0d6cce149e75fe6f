#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/UCalcul.h"
#include "engine/UMatSky.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UMatSky::InitialiserMatSky();
    UCalcul::DemarrerModule();
}

void ArreterMoteur()
{
    UCalcul::ArreterModule();
    UMatSky::LibererMatSky();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
