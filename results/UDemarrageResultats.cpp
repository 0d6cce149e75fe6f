#include "results/UDemarrageResultats.h"

#include "results/UColonnesListages.h"
#include "results/UListeurXQ.h"
#include "results/USelLangue.h"
#include "results/UTblHtml.h"

namespace UDemarrageResultats {

void DemarrerResultats()
{
    UColonnesListages::Initialiser();
    UTblHtml::Initialiser();
    USelLangue::Initialiser();
    UListeurXQ::Initialiser();
}

void ArreterResultats()
{
    UListeurXQ::Liberer();
    USelLangue::Liberer();
    UTblHtml::Liberer();
    UColonnesListages::Liberer();
}

} // namespace UDemarrageResultats
