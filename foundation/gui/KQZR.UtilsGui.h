#pragma once

#include "foundation/KQZR.Utils.h"

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QListWidget;
class QMenu;
class QMessageBox;
class QObject;
class QTimer;
class QWidget;

// Window side of the general utilities: message boxes, input, clipboard and cursors on Qt
// Widgets, and the few routines that only make sense on widgets.
namespace KQZR::UtilsGui {

// Wires the window routines into the core's replaceable handlers: message boxes and input
// (QMessageBox, QInputDialog), the clipboard (QClipboard) and the cursor (override cursor).
// Called once at start-up, after the QApplication exists.
void InstallerRoutinesFenetres();

// The box that the window handler shows for a request (not yet shown); the caller owns it.
// Buttons carry French captions; placed at the mouse and kept inside its screen when asked.
QMessageBox* CreerBoiteMessage(const KQZR::Utils::TDemandeMessage& m, QWidget* parent = nullptr);
// The answer of a box after it closed: the clicked button's, else the escape answer.
int ReponseBoite(const QMessageBox& boite, const KQZR::Utils::TDemandeMessage& m);
// Top-left corner of a window of that size at the mouse, kept inside the screen.
QPoint PositionDansEcran(QPoint souris, QSize taille, const QRect& ecran);

// The Qt cursor of a cursor number: a screen cursor set by the program, else the standard one
// (the progress cursors 100 to 109 are drawn).
QCursor CurseurQt(int curseur);
// Screen cursor n (the program's own, from 1) becomes that cursor.
void FixerCurseurEcran(int numero, const QCursor& curseur);

// For a key-press handler: Enter (Qt::Key_Return, Qt::Key_Enter or '\r') becomes 0 and the focus
// moves to the next control of the window.
void EntreeVersTab(QWidget* fenetre, int& touche);
// Replaces the items of the menu by one per line of the text, up to the first empty line:
// caption the line, name the menu's name + "ssmenu" + n, data n (from 1), one handler.
void RemplirSousMenu(QMenu* menu, const QString& texte, const std::function<void(QAction*)>& gestionnaire);
void CocherTout(QListWidget* liste, bool coche);
// The control's window (the control itself when it is one); nullptr for nullptr.
QWidget* FicheParente(QWidget* controle);
// The first owner (QObject parent, the component included) that is a window; nullptr when none.
QWidget* FicheProprietaire(QObject* composant);
// Moves the window of the control so that the control's point (5, 5), or the window's
// corner, lands at (x, y), by default the mouse; kept inside the desktop, above the task bar.
void PlacerFicheSouris(QWidget* controle, int x = -1, int y = -1);
void LibererTimer(QTimer*& timer);

// Bits 1 Shift, 2 Alt, 4 Ctrl, set while the key is down.
int EtatTouches();
bool ToucheMajEnfoncee();
bool ToucheCtrlEnfoncee();

} // namespace KQZR::UtilsGui
