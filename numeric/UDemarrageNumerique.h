#pragma once

// Start and end of the numeric folder, called by the program-wide pair (UDemarrage). The start runs
// the modules' starts in its list's order, the end their ends in the reverse order; a new module
// with state adds its calls to both lists (numeric/README.md).
namespace UDemarrageNumerique {

void DemarrerNumerique();
void ArreterNumerique();

} // namespace UDemarrageNumerique
