#pragma once

// Start and end of the model folder, called by the program-wide pair (UDemarrage). The start
// runs the modules' starts in the order below, the end their ends in the reverse order; a new
// module with state adds one line to each list (see model/README.md).
namespace UDemarrageModele {

void DemarrerModele();
void ArreterModele();

} // namespace UDemarrageModele
