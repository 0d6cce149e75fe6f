#pragma once

// Window side of the general utilities: message boxes, clipboard and cursors on Qt Widgets.
namespace KQZR::UtilsGui {

// Wires the window routines into the core's replaceable handlers (called once at start-up).
void InstallerRoutinesFenetres();

} // namespace KQZR::UtilsGui
