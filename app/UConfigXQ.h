#pragma once

#include "uikit/CColorEdit2.h"

#include <QString>
#include <QtGlobal>

// The syntax colouring of the command editors: the colour table every editor receives and their
// background colour, read from the stored "syntaxe" text (the built-in one until the settings
// window exists).
namespace UConfigXQ {

// Entry k is colour index k + 1 of the editors.
extern TTxtColors TableCouleursSyntaxe;
extern qint32 CouleurFondEditeur;
// The font item of the text last read (the editor font text).
extern QString PoliceEditeurSyntaxe;

// The built-in "syntaxe" text (backslash-separated).
QString SyntaxeParDefaut();
// Reads a stored "syntaxe" text into the table, the background and the font item; an empty text
// takes the built-in one.
void LireSyntaxe(const QString& texte);

// Start: the built-in colouring; the end holds nothing to release.
void DemarrerModule();
void ArreterModule();

} // namespace UConfigXQ
