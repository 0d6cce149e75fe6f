#pragma once

#include <QChar>
#include <QString>

#include <functional>

// Routines serving the user interface that need no window. The rich text markup lives here:
// "&&" + code + argument + "&" is a command inside a text shown to the user
// (see gui/KQZR.UtilsInterfaceGui for the renderers that draw).
namespace KQZR::UtilsInterface {

// One step of the walk of a rich text: a plain run (code is a null QChar) or a command with
// its code and argument. A "&&" at the very end gives a null code with a command flag.
struct TMorceauRiche
{
    bool Commande = false;
    QChar Code;
    QString Texte; // the plain run, or the command's argument
};

// Walks a rich text in order, handing each plain run and each command to the visitor.
// Shared by every renderer so that they all cut the text the same way.
void ParcourirTexteRiche(const QString& texte, const std::function<void(const TMorceauRiche&)>& visiteur);

// The argument of a "#" command: leading decimal digits are the size in points (0 when there
// are none), the rest trimmed is the font name (empty when there is none).
void LirePoliceRiche(const QString& argument, int& taille, QString& nom);

// Plain text of a rich text: commands removed, only the arguments of "P" and "\" remain.
QString TexteRicheVersTexte(const QString& texte);

// HTML form of a rich text. Every piece of text is HTML-escaped before it enters the HTML,
// CR LF becomes "<BR>".
QString TexteRicheVersHtml(const QString& texte);

// Removes every "$" together with the character after it.
QString SupprimerCodesDollar(const QString& texte);

} // namespace KQZR::UtilsInterface
