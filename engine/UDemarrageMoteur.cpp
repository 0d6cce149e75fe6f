#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/UMatSky.h"
#include "engine/UValeursCalcul.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UValeursCalcul::DemarrerModule();
    UMatSky::InitialiserMatSky();
}

void ArreterMoteur()
{
    UMatSky::LibererMatSky();
    UValeursCalcul::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
