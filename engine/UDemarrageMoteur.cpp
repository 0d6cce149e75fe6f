#include "engine/UDemarrageMoteur.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    // No module of this folder has state to start yet.
}

void ArreterMoteur()
{
    // No module of this folder has state to end yet.
}

} // namespace UDemarrageMoteur
