#pragma once

#include <QString>

#include <functional>

class TNavigateurHtml;

namespace UDocumentsBureau {
class TCoucheWord;
}

// (name chosen) The calculation note: the listing page turned into a text document made from the
// study's template, with the revision indices at the bookmark "indices", the page at
// "debutlistage", the study's titles and properties at their bookmarks and as custom properties,
// then the template's macro, saved as the document reference + ".doc" in the study folder.
//
// Failures: messages for a missing template, a template that does not open and missing bookmarks;
// the layer's other errors and file errors of the saved page go to the caller (the layer is freed
// and the cursor restored in every case). Without an office library, error 103 naming TWinWord.
namespace UExportWord {

// The revision text of the running program with its date (headless: none, no COPYRIGHT pair).
extern std::function<QString()> ProcTexteRevision;
// The property lines (name=value) of the open document's file header, each followed by CR LF
// (headless: none).
extern std::function<QString()> ProcProprietesEntete;

// The print button: the template missing gives "impossible d'imprimer, "<path>" est introuvable"
// and starts nothing; else ExporterVersWord of the page.
void PrintButtonClick(TNavigateurHtml* page);
void ExporterVersWord(TNavigateurHtml* page);
// The study folder + the document reference + the extension; an existing file is asked about
// (Yes replaces, No gives the first free "-1", "-2" ... name, Cancel an empty name).
QString NomFichierSortie(const QString& extension);
// One "name=value" pair: the bookmark of that name filled (a missing one reported when rapport is
// true), and always the custom property. Nothing when the name or the value is empty.
void AppliquerSignetPropriete(UDocumentsBureau::TCoucheWord& w, const QString& ligne, bool rapport);
// (name chosen) The template file CheminModeleWord names: the name matched without regard to case
// in its folder, and one naming "tramvik.dot" found as the folder's "tramvik.ott"; empty when
// there is none.
QString FichierModele(const QString& chemin);
// (name chosen) The document reference as a plain file name (path characters give the study's
// file name).
QString ReferenceDocument();

void DemarrerModule();
void ArreterModule();

} // namespace UExportWord
