#pragma once

// Start and end of the results folder, called by the program-wide pair (UDemarrage). The start
// runs the modules' starts in its list's order (the listing writer's HTML rendering, its column
// layouts and the texts of calculation notes before the writer), the end their ends in the
// reverse order; a new module with state adds its calls to both lists (results/README.md). The
// service files are read later, by ChargerParamsListages and at the first text request.
namespace UDemarrageResultats {

void DemarrerResultats();
void ArreterResultats();

} // namespace UDemarrageResultats
