#include "uikit/UDemarrageComposants.h"

#include "uikit/CColorEdit2.h"
#include "uikit/UUnites.h"

namespace UDemarrageComposants {

void DemarrerComposants()
{
    UUnites::DemarrerModule();
    CColorEdit2::Initialiser();
}

void ArreterComposants()
{
    CColorEdit2::Liberer();
}

} // namespace UDemarrageComposants
