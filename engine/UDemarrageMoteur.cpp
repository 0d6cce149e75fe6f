#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/UMatSky.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UMatSky::InitialiserMatSky();
}

void ArreterMoteur()
{
    UMatSky::LibererMatSky();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
