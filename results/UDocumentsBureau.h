#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// (name chosen) The seams of the office documents: the calculation note printed from the listing
// page into a document made from the study's template, the custom document properties and the
// Writer layer. They are procedure variables that an office library fills; until one does, each
// raises "spécification non implantée : <its name> (erreur 103)".
//
// Failures: the stand-ins raise Exception; what an installed routine raises goes to the caller.
namespace UDocumentsBureau {

// The print button's export of the current listing page.
extern std::function<void()> ProcExporterVersWord;
// Sets one custom property per "name=value" line of the text on the target (1 the text document,
// 2 the spreadsheet).
extern std::function<void(const QString& texte, qint32 cible)> ProcEcrirePropsPersoTexte;
// Opens a document in the Writer layer; true when one is loaded.
extern std::function<bool(const QString& fichier)> ProcOuvrirDocumentWriter;

void ExporterVersWord();
void EcrirePropsPersoTexte(const QString& texte, qint32 cible);
bool OuvrirDocumentWriter(const QString& fichier);

// The stand-ins put back.
void DemarrerModule();
void ArreterModule();

} // namespace UDocumentsBureau
