#pragma once

class TFinfo;

// (name chosen) The windows of the calculation's long outputs: the progress of the listings over
// the progress window TFinfo (opened centred with the maximum as its base, gauge, text and cancel
// button shown; a confirmed cancel stops the listing with "interrompu"), LISTVAR's text window
// (modal) and the list of zero diagonals of the stiffness matrix (not modal).
namespace USuiviGui {

// Creates the progress window (once, after the application object exists) and installs the three
// routines. LibererFenetres puts the headless ones back.
void InstallerRoutinesFenetres();
void LibererFenetres();
// The progress window, nullptr before the installation.
TFinfo* FenetreProgression();

} // namespace USuiviGui
