#pragma once

#include "foundation/KQZR.UtilsInterface.h"

#include <QChar>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPaintDevice;
class QPainter;
class QTextEdit;
class QWidget;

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

// ---------------------------------------------------------------------------
// Window routines wired into the core (the desktop's document opener). Called once at start-up.
void InstallerRoutinesFenetres();

// ---------------------------------------------------------------------------
// Windows and positions. A window's bounds are its geometry (the client area, frame excluded),
// the same in what is applied and what is read back.

// Reads four integers off the text (left, top, width, height) and sets the window's bounds;
// nothing when one is missing. Then processes the application's events.
void AppliquerPositionFiche(const QString& texte, QWidget* fiche);
// Brings the window back inside the desktop and the work area of the screen nearest to its
// centre.
void RamenerFicheEcran(QWidget* fiche);
// The screen point lies over the control's area, edges included: (0, 0) to (width, height).
bool PointSurControle(const QPoint& pointEcran, QWidget* controle);
bool SourisSurControle(QWidget* controle);

// ---------------------------------------------------------------------------
// Fonts as text (see KQZR::UtilsInterface::TPolice). Colours are TColor values 0x00BBGGRR; a
// system colour (high bit set) reads as the palette's window text.

qint32 TColorDeCouleur(const QColor& couleur);
QColor CouleurDeTColor(qint32 tcolor);
KQZR::UtilsInterface::TPolice PoliceDeQFont(const QFont& font, const QColor& couleur);
// Sets the font and the colour from the record (a size under 1 point is left as it was).
void AppliquerPolice(const KQZR::UtilsInterface::TPolice& police, QFont& font, QColor& couleur);

QString PoliceVersTexte(const QFont& font, const QColor& couleur = QColor(Qt::black));
void PoliceEnTexte(QString& texte, const QFont& font, const QColor& couleur = QColor(Qt::black));
// An empty text changes nothing; the colour and the styles change only when the text has a colour.
void TexteVersPolice(const QString& texte, QFont& font, QColor& couleur);
void TexteVersPolice(const QString& texte, QFont& font);
// The font's average character width on the device (the screen when null); 0 on failure.
int LargeurMoyCar(const QFont& font, QPaintDevice* device);

// ---------------------------------------------------------------------------
// The components of a window: its descendant widgets that are not windows themselves, the
// inside of a frame excepted (a frame is a widget designed on its own and set in windows, marked
// with MarquerCadre: its controls belong to it and are named after it).
void MarquerCadre(QWidget* cadre, bool estCadre = true);
bool EstCadre(const QWidget* w);
QList<QWidget*> ComposantsFiche(QWidget* fiche);

// ---------------------------------------------------------------------------
// Hints (tooltips) from the hint file "aide_ctx.txt":
// - lines whose first non-blank character is ";" and blank lines are ignored;
// - a line whose first TAB-separated field is not empty names a window (its objectName,
//   compared in capitals) and opens its section;
// - a line starting with TAB gives a control: TAB, name, TAB, hint; in the hint "$$" is a line
//   break; a control inside a frame is named frame + "." + control.
// A control whose tooltip is "$" keeps none.

// One window's section: the controls' hints in file order, names in capitals.
struct THintSection
{
    QList<QPair<QString, QString>> Entrees;
};

// Gives every control of every named window of the application its hint. Returns the report
// (missing windows and hints, unused hints, unknown windows); in developer mode it is also put
// on the clipboard and a message says so.
QString ChargerHints(const QString& fichier);
// The step of one control (and, for a frame, of its controls, with the prefix extended by the
// frame's name and "."): the entry found is used and taken out of the section; a missing one is
// added to the report.
void AffecterHintComposant(const QString& prefixe, QWidget* controle, THintSection& section,
                           const QString& nomFiche, QString& rapport);

} // namespace KQZR::UtilsInterfaceGui
