#include "graphics/UDemarrageGraphisme.h"

namespace UDemarrageGraphisme {

void DemarrerGraphisme()
{
    // No module of this folder has state to start yet.
}

void ArreterGraphisme()
{
    // No module of this folder has state to end yet.
}

} // namespace UDemarrageGraphisme
