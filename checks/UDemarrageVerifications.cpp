#include "checks/UDemarrageVerifications.h"

namespace UDemarrageVerifications {

void DemarrerVerifications()
{
    // No module of this folder has state to start yet.
}

void ArreterVerifications()
{
    // No module of this folder has state to end yet.
}

} // namespace UDemarrageVerifications
