#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UCalcul.h"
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
    MVORESOL::DemarrerModule();
    UC_Barre::DemarrerModule();
    UCalcul::DemarrerModule();
}

void ArreterMoteur()
{
    UCalcul::ArreterModule();
    UC_Barre::ArreterModule();
    UMatTrans::ArreterModule();
    UMatSky::LibererMatSky();
    UValeursCalcul::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
