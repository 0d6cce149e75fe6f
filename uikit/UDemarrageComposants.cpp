#include "uikit/UDemarrageComposants.h"

#include "uikit/UUnites.h"

namespace UDemarrageComposants {

void DemarrerComposants()
{
    UUnites::DemarrerModule();
}

void ArreterComposants()
{
    // No module of this folder has state to end yet.
}

} // namespace UDemarrageComposants
