#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// (name chosen) The seams of the office documents: the text-document layer that the calculation
// note is made through, the custom document properties and the Writer layer. They are procedure
// variables that an office library fills; until one does, each raises "spécification non
// implantée : <its name> (erreur 103)".
//
// Failures: the stand-ins raise Exception; what an installed routine raises goes to the caller.
namespace UDocumentsBureau {

// The text-document layer as the calculation note uses it: one document made from a template, a
// selection moved by bookmarks. Freeing it ends the office it started.
class TCoucheWord
{
public:
    virtual ~TCoucheWord() = default;
    // A new document from the template (a ".doc" opened read-only); true when it is ready. The
    // layer reports its own errors.
    virtual bool ChargerFondDePage(const QString& titre, const QString& chemin) = 0;
    virtual bool ExisteSignet_(const QString& nom) = 0;
    // Selects the bookmark; a missing one gives "<name> : signet introuvable" when msg is true.
    virtual bool GotoSignet_(const QString& nom, bool msg) = 0;
    // The bookmark's text less its first and last character replaced by the value.
    virtual void MAJSignet(const QString& nom, const QString& valeur, bool msg) = 0;
    virtual void TypeText_(const QString& texte) = 0;
    virtual void TypeParagraph_() = 0;
    // Inserts a file (an HTML page with its pictures) at the selection.
    virtual void InsertFile(const QString& chemin) = 0;
    // One custom property of the document, set or added.
    virtual void EcrirePropPersoDoc(const QString& nom, const QString& valeur) = 0;
    // One custom property per "name=value" line of the text.
    virtual void EcrirePropsPersoTexte(const QString& texte) = 0;
    // Runs a macro of the template; its failure is ignored.
    virtual void RunMacro_(const QString& nom) = 0;
    // Saves the document under that name, the format following the extension.
    virtual void SaveAs(const QString& fichier) = 0;
    virtual void AffichagePage() = 0;
    // Shows the saved document to the user.
    virtual void VoirWord(bool apercu) = 0;
};

// Creates the layer (CreerWinWord): the office library installs it.
extern std::function<std::unique_ptr<TCoucheWord>()> ProcCreerWinWord;
// Sets one custom property per "name=value" line of the text on the target (1 the text document,
// 2 the spreadsheet).
extern std::function<void(const QString& texte, qint32 cible)> ProcEcrirePropsPersoTexte;
// Opens a document in the Writer layer; true when one is loaded.
extern std::function<bool(const QString& fichier)> ProcOuvrirDocumentWriter;

std::unique_ptr<TCoucheWord> CreerWinWord();
void EcrirePropsPersoTexte(const QString& texte, qint32 cible);
bool OuvrirDocumentWriter(const QString& fichier);

// The stand-ins put back.
void DemarrerModule();
void ArreterModule();

} // namespace UDocumentsBureau
