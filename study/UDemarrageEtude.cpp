/*
 * Starts the study modules in a fixed order, with the shared analysis state first, and stops them
 * in reverse so that this state goes last. Uerr and UUnites are started but have no stop call
 * here.
 */
#include "study/UDemarrageEtude.h"

#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"
#include "study/Uerr.h"

namespace UDemarrageEtude {

void DemarrerEtude()
{
    UGlobAnalyse::DemarrerModule();
    Uerr::DemarrerModule();
    UUnites::DemarrerModule();
    USelLangue::Initialiser();
    UOptionsEtude::DemarrerModule();
    UValeursCalcul::DemarrerModule();
}

void ArreterEtude()
{
    UValeursCalcul::ArreterModule();
    UOptionsEtude::ArreterModule();
    USelLangue::Liberer();
    UGlobAnalyse::ArreterModule();
}

} // namespace UDemarrageEtude
