#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class THtmlTable;

// HTML of the listings: each listing becomes one table whose rows and cells carry the CSS class of
// their line style, and the style sheet that heads every listing page ("STYLESHTML.TXT" or the
// built-in sheet).
//
// Every text of a line that is not rich-text markup is HTML-escaped before it enters a cell, so
// that no text of a study can add markup or script to a page.
//
// Failures: an unreadable styles file leaves the built-in sheet, with the file's message (message
// handler). The stop request ("interrompu", MvoListG) goes through to the caller.
namespace UTblHtml {

// The built-in style sheet (16 lines, each ended by CR LF).
QString StylesHtmlDefaut();

// The head text of every listing page.
const QString& StylesHtml();
// The table writer of every listing (one table at a time).
THtmlTable& TableHtml();

// Reads "STYLESHTML.TXT" (any case) without its comment and empty lines; a non-empty result
// becomes the style sheet.
void ChargerStylesHtml();

// Opens the table of a listing: class "table" + style, the expected rows, the column group of
// the layout.
void DebutTableListage(qint32 styleTable, qint32 nbLignes, qint32 layout);
// The table's text followed by "<p>&nbsp;</p>".
QString FinTableListage();
// Adds the rows of one listing line of the given style.
void LigneListageHtml(const QString& texte, qint32 style, qint32 layout);

// Row builders (texts are HTML already).
void LigneUneCellule(const QString& classe, const QString& html);
void LigneColonnes(const QString& classe, bool entete, const QString& html, qint32 layout);
void LigneColPlusTexte(const QString& classe, const QString& html, qint32 layout);
void LigneColSpans(const QString& texte, qint32 layout);

// The size of the pictures of listings, in printer pixels: the size set for printed drawings,
// which the graphics supply (TFParamDessin). Until they do, a picture line raises
// "spécification non implantée".
using TProcTailleImage = std::function<void(qint32& largeur, qint32& hauteur)>;
TProcTailleImage FixerProcTailleImage(TProcTailleImage proc);

// Module start and end: the built-in sheet and the table writer.
void Initialiser();
void Liberer();

} // namespace UTblHtml
