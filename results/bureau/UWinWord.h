#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// (name chosen) What the text-document layer TWinWord computes by itself: the template's code and
// revision written into each new document as its property "AUTOCode_enr", and the listing markup
// typed through the selection.
//
// Failures: none of its own; the selection's errors go to the caller.
namespace UWinWord {

// The six characters just before the first "." of the file name; empty when fewer than six
// precede it or it has none.
QString CodeModele(const QString& chemin);
// From the hour of the file's modification time: "périmé" at 0 h, "0" at 1 h, then "A" at 2 h
// up to "V" at 23 h; "erreur" when the file does not exist.
QString RevisionModele(const QString& chemin);

// The selection of the document as the markup drives it.
class TSelectionWord
{
public:
    virtual ~TSelectionWord() = default;
    virtual void TypeText_(const QString& texte) = 0;
    virtual QString NomPolice() = 0;
    virtual void FixerNomPolice(const QString& nom) = 0;
    virtual void FixerTaillePolice(qint32 taille) = 0;
    virtual void FixerGras(bool oui) = 0;
    virtual void FixerItalique(bool oui) = 0;
    virtual void FixerSouligne(bool oui) = 0;
};

// G, I, S set bold, italic and underline, g, i, s clear them; other letters do nothing.
void SetStyleGSI(TSelectionWord& s, const QString& lettres);
// Types a text of the listings' markup: the text up to each "&&" typed as it is, then the code
// after "&&" and its argument up to the next "&": "#" the font's name, "%" its size, "@" the
// letters of SetStyleGSI (none for an argument starting with "C"), "\" the argument typed in the
// font "greekc", the font before it put back.
void TypeTextFmt(TSelectionWord& s, const QString& texte);

// Shows a saved document to the user (the window side opens it in the desktop's application);
// headless: none, the file recorded in DocumentsMontres.
extern std::function<void(const QString& fichier)> ProcVoirDocument;
QStringList& DocumentsMontres();
void VoirDocument(const QString& fichier);

} // namespace UWinWord
