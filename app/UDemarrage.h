#pragma once

// The start and the end of the whole program: the executable and every test program call
// DemarrerProgramme once their Qt application object exists, and ArreterProgramme before it
// goes. The folders start in a fixed order (foundation, uikit, language, model, engine,
// results, graphics, checks, then the modules of app/) and end in the reverse order; each
// folder's own pair lists its modules (see the folder's README). Window-free: the window sides
// are installed by the application after the start.
namespace UDemarrage {

// Raises an Exception when the program has already started. A failing start ends the folders
// already started, then lets the failure through.
void DemarrerProgramme();
// Ends what DemarrerProgramme started; nothing when the program is not started.
void ArreterProgramme();

} // namespace UDemarrage
