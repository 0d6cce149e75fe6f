#pragma once

// Start and end of the results folder: the module state of the listing writer, its HTML rendering,
// its column layouts and the texts of calculation notes, in that dependency order (the end in the
// reverse order). The service files are read later, by ChargerParamsListages and at the first
// text request.
namespace UDemarrageResultats {

void Demarrer();
void Terminer();

} // namespace UDemarrageResultats
