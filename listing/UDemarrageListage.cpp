/*
 * Starts and stops the three stateful listing modules as one unit.
 */
#include "listing/UDemarrageListage.h"

#include "listing/UColonnesListages.h"
#include "listing/UListeurXQ.h"
#include "listing/UTblHtml.h"

namespace UDemarrageListage {

void DemarrerListage()
{
    UColonnesListages::Initialiser();
    UTblHtml::Initialiser();
    UListeurXQ::Initialiser();
}

void ArreterListage()
{
    // The writers' destructors call Init, which still reads a column layout, so the layouts go
    // last.
    UListeurXQ::Liberer();
    UTblHtml::Liberer();
    UColonnesListages::Liberer();
}

} // namespace UDemarrageListage
