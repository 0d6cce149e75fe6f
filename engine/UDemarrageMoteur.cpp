#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UMatTrans.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UMatTrans::DemarrerModule();
    MVORESOL::DemarrerModule();
    UC_Barre::DemarrerModule();
}

void ArreterMoteur()
{
    UC_Barre::ArreterModule();
    UMatTrans::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
