#pragma once

#include <QString>

class QMenu;
class TDocFich;

// The window side of the document life cycle: QFileDialog for the open and save dialogs, the
// recent-files menu and the templates sub-menu on QMenu.
namespace CDocFichGui {

// Installs the file dialogs (once, after the QApplication).
void InstallerRoutinesFenetres();
// The filter "description|mask|..." in Qt's form ("description (mask);;...").
QString FiltreQt(const QString& filtre);
// Rebuilds the recent-files menu from DF.Recents() (caption and tooltip the path; a click opens
// the file) every time the list changes.
void LierMenuRecents(TDocFich& DF, QMenu* menu);
// The templates sub-menu: a first item "Nouveau", then, when templates exist, a separator and
// one item per template file; rebuilt each time it opens.
void LierMenuModeles(TDocFich& DF, QMenu* menu);

} // namespace CDocFichGui
