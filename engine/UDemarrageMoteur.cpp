#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
}

void ArreterMoteur()
{
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
