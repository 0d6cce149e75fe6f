#include "results/UDemarrageResultats.h"

#include "results/MvoListR.h"
#include "results/UColonnesListages.h"
#include "results/UDefList.h"
#include "results/UListeurXQ.h"
#include "results/USelCh.h"
#include "results/USelLangue.h"
#include "results/USortiesBarres.h"
#include "results/UTblHtml.h"
#include "results/Usorttrv.h"

namespace UDemarrageResultats {

void DemarrerResultats()
{
    UColonnesListages::Initialiser();
    UTblHtml::Initialiser();
    USelLangue::Initialiser();
    UListeurXQ::Initialiser();
    USelCh::Initialiser();
    UDefList::Initialiser();
    MvoListR::DemarrerModule();
    USortiesBarres::DemarrerModule();
    Usorttrv::DemarrerModule();
}

void ArreterResultats()
{
    USortiesBarres::ArreterModule();
    MvoListR::ArreterModule();
    UDefList::Liberer();
    USelCh::Liberer();
    UListeurXQ::Liberer();
    USelLangue::Liberer();
    UTblHtml::Liberer();
    UColonnesListages::Liberer();
}

} // namespace UDemarrageResultats
