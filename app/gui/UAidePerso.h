#pragma once

#include <QString>

class QAction;

// The personal help menu: the user's memo files of the program folder's "AIDE_PERSO", one item
// each, opened by the desktop.
namespace UAidePerso {

// The program folder + "AIDE_PERSO/".
QString DossierAidePerso();
// Builds the sub-menu of the item from the folder's files matching the mask (the folder created
// when missing); a name holding "&" is refused with a message. Without files the item has no
// sub-menu and its click tells where to put them.
void ListerAidePerso(QAction* element, const QString& masque);
// Opens the memo file of that item caption.
void APClick(const QString& caption);
// The empty menu's click.
void APClickVide();

} // namespace UAidePerso
