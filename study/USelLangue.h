#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

// Texts of calculation notes by language: the numbered fixed texts of the listings (titles, column
// headings, labels) in every language that the data file "textesndc.txt" declares, the current
// output language, and the choice of that language.
//
// Failures: a missing or unreadable file is reported in a message box (message handler) when
// asked; TexteNdC never raises (an empty text on any failure).
namespace USelLangue {

// The language names in file order, lower case, each line ended by CR LF.
const QString& LanguesNdC();
qint32 NbLanguesNdC();
// 0-based index of the current output language.
qint32 LangueSorties();
// Entry n: the texts of number n, one line per language (CR LF each); empty when not defined.
const std::vector<QString>& TextesNdC();

// The highest text number a file may define (a larger one makes the file unreadable).
constexpr qint32 NumeroTexteMax = 99999;

// Loads the file; true when the whole file was read. With messages, a missing or unreadable file
// is shown.
bool ChargerTextesNdC(bool messages);
// Makes the language of that name (any case) current; an unknown name selects language 0. Loads
// the file first when no text is loaded.
void DefinirLangueSorties(const QString& nom);
// The current language's name, "erreur" when there is none.
QString NomLangueSorties();
// Text n in the current language (the first language when it has none), "$$$" as line breaks,
// after `avant` blanks, followed by " :" when deuxPoints, then `apres` blanks. "manque
// textesndc.txt" when no text could be loaded.
QString TexteNdC(qint32 n, qint32 avant, qint32 apres, bool deuxPoints);
// One value given to a numbered text used as a format: an integer or a real.
struct TValeurFormat
{
    bool Entier = false;
    qint64 I = 0;
    double R = 0;
    TValeurFormat(int v) : Entier(true), I(v) {}
    TValeurFormat(qint64 v) : Entier(true), I(v) {}
    TValeurFormat(double v) : R(v) {}
};

// A text of the file used as a format, checked before use: only numeric conversions (d i u x X
// for integers, f F e E g G for reals, flags, a width and a precision below 100, "%%"), exactly
// one per value; a value is converted to its conversion's kind. A text that does not pass gives
// the text followed by the values (blank-separated, reals "%.2f").
QString FormaterTexte(const QString& format, const std::vector<TValeurFormat>& valeurs);

// The dialog of the output language; makes the chosen one current on OK (true).
bool ChoisirLangueSorties();

// The dialog behind ChoisirLangueSorties: the language names and the current one; returns true on
// OK with the chosen name. The window side installs TFSelLangue; the headless default answers OK
// with the current language, as pressing Enter would.
using TProcChoisirLangue =
    std::function<bool(const QStringList& langues, const QString& actuelle, QString& choix)>;
TProcChoisirLangue FixerProcChoisirLangue(TProcChoisirLangue proc);

// Module start and end: no text loaded, language 0.
void Initialiser();
void Liberer();

} // namespace USelLangue
