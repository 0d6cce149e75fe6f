#pragma once

// Start and end of the uikit folder (controls, dialogs and units), called by the program-wide pair
// (UDemarrage). The start runs the modules' starts in its list's order, the end their ends in the reverse
// order; a new module with state adds its calls to both lists (uikit/README.md).
namespace UDemarrageComposants {

void DemarrerComposants();
void ArreterComposants();

} // namespace UDemarrageComposants
