#pragma once

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QIODevice;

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

// Escapes &, <, >, " so that a text shows literally in a page; "&nbsp;" passes as written (the
// listings write fixed-width numbers with it).
QString EchapperHtml(const QString& texte);

// HTML form of a rich text. Every piece of text is HTML-escaped (EchapperHtml) before it enters
// the HTML, CR LF becomes "<BR>".
QString TexteRicheVersHtml(const QString& texte);

// Removes every "$" together with the character after it.
QString SupprimerCodesDollar(const QString& texte);

// ---------------------------------------------------------------------------
// Rectangles and points. A rectangle's right and bottom are inside it (QRect's convention).

// The rectangle with right = left + width - 1 and bottom = top + height - 1.
QRect RectTaille(int gauche, int haut, int largeur, int hauteur);
// The point lies in the rectangle, edges included.
bool PointDansRect(const QPoint& point, const QRect& rectangle);
QPoint DecalerPoint(const QPoint& point, const QPoint& decalage);

// ---------------------------------------------------------------------------
// Fonts as text: a double quote, the name, a double quote and a blank, the size in points, a
// blank, the colour as a signed decimal (a TColor: 0x00BBGGRR, or a system colour with the
// high bit set, -2147483640 being the window text), a blank, then "B", "I", "U" for bold,
// italic and underline (in that order, each only when set). The window side converts to and
// from QFont and QColor (gui/KQZR.UtilsInterfaceGui).
struct TPolice
{
    QString Nom;
    qint32 Taille = 0;
    qint32 Couleur = 0;
    bool Gras = false;
    bool Italique = false;
    bool Souligne = false;
};

QString PoliceVersTexte(const TPolice& police);
void PoliceEnTexte(QString& texte, const TPolice& police);
// An empty text changes nothing. Otherwise the first character is skipped, the name runs to the
// next double quote, then the size and the colour are read as integers (each only when the one
// before was read); when the colour was read, the styles are set from "B", "I", "U" (any case)
// in the rest. Returns how many parts were read: 0 (empty text), 1 the name, 2 the size, 3 the
// colour and the styles.
int TexteVersPolice(const QString& texte, TPolice& police);

// ---------------------------------------------------------------------------
// Files and folders. "\" is read as "/" in paths that reach the file system.

// A blank name gives the current folder; trailing separators are removed and the name made an
// absolute, clean path; a bare drive "X:" (a Windows-style text) gives "X:\".
QString NormaliserRepertoire(const QString& dossier);
QString RepertoireCourant();
// A free file or folder name: the name (expanded and trimmed) with the suffix inserted before
// its extension (a folder has none) when that is free; else with the separator and a counter:
// base(2), base(3) ... for "(", base_1, base_2 ... for "_".
QString NomLibre(const QString& nom, const QString& separateur, const QString& suffixe);
QString NomLibreFichier(const QString& nom, const QString& separateur, const QString& suffixe);
// Drops the last n characters when n > 0 and the text has at least n characters.
void Raccourcir(QString& texte, int n);
// One 8-bit line of a stream read in blocks of up to 255 bytes: the bytes before the next CR,
// the stream being left two bytes after the CR (CR LF); at the end of the stream, what remains.
// An empty result means the end of the stream or an empty line.
QByteArray LireLigneFlux(QIODevice* flux);
// The first string of the list, removed from it; empty when the list is empty.
QString DepilerChaine(QStringList& liste);

// ---------------------------------------------------------------------------
// Opening a document with its associated program. No command line is ever built: the
// parameters text is split into an argument list (blanks separate, double quotes group), and
// the opener starts an executable file with those arguments, or hands a document (or an
// http, https or mailto address) to the desktop, which takes no arguments.

struct TDemandeOuverture
{
    QString Dossier; // working folder
    QString Fichier; // full path, or the address
    QStringList Arguments;
    bool Possede = false; // owned by the application's window
};
// Returns 0 when opened, else a shell error code (texts of KQZR::Utils::MessageErreurShell).
// The window side installs the desktop's; the headless default opens nothing and answers 31
// (no associated program).
using TProcOuvrirDocument = std::function<int(const TDemandeOuverture& demande)>;
TProcOuvrirDocument FixerProcOuvrirDocument(TProcOuvrirDocument proc);

// The working folder is the given one without trailing separator, else the file's folder.
// Returns 42 (above 32) when opened; otherwise shows the file name, " :", a line break and
// the error's text, and returns 0.
qint32 OuvrirDocument(const QString& dossier, const QString& fichier, const QString& parametres,
                      bool possede);
// The same with the parameters trimmed and, when not empty and not starting with a double
// quote, put between double quotes (one argument).
qint32 OuvrirDocumentParams(const QString& dossier, const QString& fichier, const QString& parametres,
                            bool possede);

// ---------------------------------------------------------------------------
// Waits n milliseconds of elapsed time, processing the application's events and sleeping 10 ms
// (KQZR::Utils::Dormir) between two looks at the clock.
void Temporiser(int ms);
// True when the system runs on a 64-bit x64 processor.
bool SystemeWin64();

} // namespace KQZR::UtilsInterface
