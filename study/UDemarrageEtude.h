#pragma once

// Start and end of the study folder, called by the program-wide pair (UDemarrage). The start runs
// the modules' starts in its list's order, the end their ends in the reverse order; a new module
// with state adds its calls to both lists (study/README.md).
namespace UDemarrageEtude {

void DemarrerEtude();
void ArreterEtude();

} // namespace UDemarrageEtude
