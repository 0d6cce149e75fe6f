#include "checks/UDemarrageVerifications.h"

#include "checks/UCalCtrEC3.h"
#include "checks/Uversec.h"

namespace UDemarrageVerifications {

void DemarrerVerifications()
{
    Uversec::DemarrerModule();
    UCalCtrEC3::DemarrerModule();
}

void ArreterVerifications()
{
    UCalCtrEC3::ArreterModule();
    Uversec::ArreterModule();
}

} // namespace UDemarrageVerifications
