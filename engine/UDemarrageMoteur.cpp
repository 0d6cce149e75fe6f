#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/UMatSky.h"
#include "engine/UMatTrans.h"
#include "engine/UValeursCalcul.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UValeursCalcul::DemarrerModule();
    UMatSky::InitialiserMatSky();
    UMatTrans::DemarrerModule();
}

void ArreterMoteur()
{
    UMatTrans::ArreterModule();
    UMatSky::LibererMatSky();
    UValeursCalcul::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
