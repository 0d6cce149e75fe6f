#pragma once

// Start and end of the language folder, called by the program-wide pair (UDemarrage). The start
// runs the modules' starts in its list's order, the end their ends in the reverse order; a new
// module with state adds its calls to both lists (language/README.md).
namespace UDemarrageLangage {

void DemarrerLangage();
void ArreterLangage();

} // namespace UDemarrageLangage
