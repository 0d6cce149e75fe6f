#include "language/UDemarrageLangage.h"

#include "language/UGlobAnalyse.h"
#include "language/Uerr.h"

namespace UDemarrageLangage {

void DemarrerLangage()
{
    UGlobAnalyse::DemarrerModule();
    Uerr::DemarrerModule();
}

void ArreterLangage()
{
    UGlobAnalyse::ArreterModule();
}

} // namespace UDemarrageLangage
