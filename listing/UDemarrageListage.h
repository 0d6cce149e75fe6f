#pragma once

// Start and end of the listing folder, called by the program-wide pair (UDemarrage). The start runs
// the modules' starts in its list's order, the end their ends in the reverse order; a new module
// with state adds its calls to both lists (listing/README.md).
namespace UDemarrageListage {

void DemarrerListage();
void ArreterListage();

} // namespace UDemarrageListage
