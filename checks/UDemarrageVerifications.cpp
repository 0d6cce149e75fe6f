/*
 * Starts the checking modules in one fixed order and stops them in the exact reverse. Uversec
 * starts first because its start replaces the dispatch table with an empty one, dropping whatever
 * was registered before it.
 */
#include "checks/UDemarrageVerifications.h"

#include "checks/UCalCtrCB71.h"
#include "checks/UCalCtrCM66.h"
#include "checks/UCalCtrEC3.h"
#include "checks/UCalCtrEC5.h"
#include "checks/UCalCtrEC6.h"
#include "checks/UCalCtrEC9.h"
#include "checks/UCalCtrF61T5.h"
#include "checks/Uversec.h"

namespace UDemarrageVerifications {

void DemarrerVerifications()
{
    Uversec::DemarrerModule();
    UCalCtrEC3::DemarrerModule();
    UCalCtrEC5::DemarrerModule();
    UCalCtrCM66::DemarrerModule();
    UCalCtrF61T5::DemarrerModule();
    UCalCtrCB71::DemarrerModule();
    UCalCtrEC9::DemarrerModule();
    UCalCtrEC6::DemarrerModule();
}

void ArreterVerifications()
{
    UCalCtrEC6::ArreterModule();
    UCalCtrEC9::ArreterModule();
    UCalCtrCB71::ArreterModule();
    UCalCtrF61T5::ArreterModule();
    UCalCtrCM66::ArreterModule();
    UCalCtrEC5::ArreterModule();
    UCalCtrEC3::ArreterModule();
    // Stops last, since it frees the table that RetirerVerification erases from.
    Uversec::ArreterModule();
}

} // namespace UDemarrageVerifications
