#pragma once

#include "foundation/CwinReg.h"

#include <QChar>
#include <QString>

class QWidget;

// Window side of the settings store: the placement of windows ("WinLTWH"), the load and save
// message to their controls, the left Ctrl key, minimising the application and the file dialog,
// wired into CwinReg's window routines.
namespace CwinRegGui {

// Installs the routines into CwinReg (called once at start-up, after the QApplication exists).
void InstallerRoutinesFenetres();

// "A" when maximised, "I" when minimised, nothing otherwise, then left, top, width and height
// of the window's normal rectangle.
QString TexteWinLTWH(QWidget* fiche);
// Restores a stored placement: the window is put in normal state and given the four numbers
// (nothing changes when fewer than four are read), then maximised for "A" or minimised for "I"
// (either case); without a letter it is brought back inside the screen.
void AppliquerWinLTWH(QWidget* fiche, const QString& texte);
void AppliquerWinLTWH(QWidget* fiche, QChar etat, const QString& ltwh);
// Sends WMREGISTRE (TMessageRegistre) to every control of the window, in order.
void DiffuserRegistre(QWidget* fiche, TWinReg* winReg, int action);
// A filter written "description|pattern|..." in Qt's form ("description (pattern)").
QString FiltreQt(const QString& filtre);

} // namespace CwinRegGui
