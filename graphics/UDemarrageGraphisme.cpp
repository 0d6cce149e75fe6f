#include "graphics/UDemarrageGraphisme.h"

#include "graphics/UTableNoms.h"

namespace UDemarrageGraphisme {

void DemarrerGraphisme()
{
    UTableNoms::DemarrerModule();
}

void ArreterGraphisme()
{
    UTableNoms::ArreterModule();
}

} // namespace UDemarrageGraphisme
