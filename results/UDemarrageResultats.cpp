#include "results/UDemarrageResultats.h"

#include "results/UColonnesListages.h"
#include "results/UDefList.h"
#include "results/UListeurXQ.h"
#include "results/USelCh.h"
#include "results/USelLangue.h"
#include "results/UTblHtml.h"

namespace UDemarrageResultats {

void DemarrerResultats()
{
    UColonnesListages::Initialiser();
    UTblHtml::Initialiser();
    USelLangue::Initialiser();
    UListeurXQ::Initialiser();
    USelCh::Initialiser();
    UDefList::Initialiser();
}

void ArreterResultats()
{
    UDefList::Liberer();
    USelCh::Liberer();
    UListeurXQ::Liberer();
    USelLangue::Liberer();
    UTblHtml::Liberer();
    UColonnesListages::Liberer();
}

} // namespace UDemarrageResultats
