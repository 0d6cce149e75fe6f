/*
 * Starts UVariablesDessin, then UTableNoms, and stops them in the opposite order, so the last
 * started stops first.
 */
#include "graphics/UDemarrageGraphisme.h"

#include "graphics/UTableNoms.h"
#include "graphics/UVariablesDessin.h"

namespace UDemarrageGraphisme {

void DemarrerGraphisme()
{
    UVariablesDessin::DemarrerModule();
    UTableNoms::DemarrerModule();
}

void ArreterGraphisme()
{
    UTableNoms::ArreterModule();
    UVariablesDessin::ArreterModule();
}

} // namespace UDemarrageGraphisme
