#pragma once

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QTextEdit;

// Window side of the interface routines: the rich text markup drawn on a painter or written
// into a rich edit control (the markup itself is read by foundation/KQZR.UtilsInterface).
namespace KQZR::UtilsInterfaceGui {

// Draws a rich text in a rectangle with the painter's current font, pen and brush; the
// alignment is "C" (centred), "D" (right), "G" (left) or anything else (no offset).
// Returns the text's width + 2 x margin. The painter's state is left as it was found.
int DessinerTexteRiche(QPainter* canvas, const QRect& rectangle, const QString& texte, int marge,
                       QChar alignement);

// Writes a rich text into a rich edit control at its cursor, the control being cleared first
// unless ajouter is set.
void TexteRicheVersRichEdit(QTextEdit* richEdit, const QString& texte, bool ajouter);

// Style procedure of a text with dollar markers: called with 0 first, then with d for each "$d".
using TProcStyleDollar = std::function<void(int style)>;

// Draws a text with "$" + digit markers; taille receives the total width and the greatest
// height. Errors are ignored.
void DessinerTexteDollar(QPainter* canvas, const QRect& rectangle, const QString& texte, QSize& taille,
                         const TProcStyleDollar& procStyle);

} // namespace KQZR::UtilsInterfaceGui
