/*
 * Forwards the kit's start and end to CColorEdit2's own initialise and release calls.
 */
#include "uikit/UDemarrageComposants.h"

#include "uikit/CColorEdit2.h"

namespace UDemarrageComposants {

void DemarrerComposants()
{
    CColorEdit2::Initialiser();
}

void ArreterComposants()
{
    CColorEdit2::Liberer();
}

} // namespace UDemarrageComposants
