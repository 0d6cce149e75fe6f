#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UFlbGen.h"
#include "engine/UMatTrans.h"
#include "engine/UResolVP.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UMatTrans::DemarrerModule();
    MVORESOL::DemarrerModule();
    UC_Barre::DemarrerModule();
    UResolVP::DemarrerModule();
    UFlbGen::DemarrerModule();
}

void ArreterMoteur()
{
    UFlbGen::DemarrerModule();
    UResolVP::ArreterModule();
    UC_Barre::ArreterModule();
    UMatTrans::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
