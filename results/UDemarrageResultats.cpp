#include "results/UDemarrageResultats.h"

namespace UDemarrageResultats {

void DemarrerResultats()
{
    // No module of this folder has state to start yet.
}

void ArreterResultats()
{
    // No module of this folder has state to end yet.
}

} // namespace UDemarrageResultats
