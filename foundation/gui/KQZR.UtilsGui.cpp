#include "foundation/gui/KQZR.UtilsGui.h"

namespace KQZR::UtilsGui {

void InstallerRoutinesFenetres()
{
}

} // namespace KQZR::UtilsGui
