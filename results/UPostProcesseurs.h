#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The outside post-processor libraries of joints: one per joint type
// ("pproc_assemblages_" + type + ".so") and one for welded tube assemblies ("pproc_kelvane.so"),
// taken from the program folder only, loaded for one call of their C export
//     extern "C" void postprocesseur(void* fenetre, char** p1, char** p2);
// with Windows-1252 texts, then freed. A joint post-processor's stored data are kept in the
// study's section ASSEMBLAGES. Never run by the batch.
//
// Failures: messages through the message handler: "le processeur <file> est absent", "erreur au
// chargement du processeur", a type name outside [a-z0-9_], "erreur dll : " and the message of an
// exception during a run (an answer without its NUL within 64 MiB is one); a library without the
// export does nothing, silently. A section ASSEMBLAGES that does not read whole is not rewritten.
namespace UPostProcesseurs {

// The main window handed to the libraries (headless: none) and the call that brings the program
// to the front after a run (headless: nothing).
extern std::function<void*()> ProcFenetreApplication;
extern std::function<void()> ProcPremierPlan;

// The longest answer read.
constexpr qsizetype TailleMaxReponse = qsizetype(64) * 1024 * 1024;

// A type name fit for a file name: not empty, only a-z, 0-9 and "_".
bool NomTypeSur(const QString& type);
QString NomBibliotheque(const QString& type);
extern const char* const NomBibliothequeSoudes;

// The items of a section ASSEMBLAGES (a post-processor's name, CR LF, its data), blank ones
// dropped; entier false when a block lacks its closing delimiter (the items before it are given).
QStringList LireItemsAssemblages(const QString& section, bool& entier);
QString EcrireItemsAssemblages(const QStringList& items);

// Loads the library of the program folder, calls its export with copies of the two texts and
// gives the text its first pointer designates afterwards. False when nothing was called (absent,
// unloadable: with their message; no export: silently).
bool AppelerPostProcesseur(const QString& fichier, const QString& donnees, const QString& forces,
                           QString& reponse);
// One run: donnees becomes the answer's first delimited block; each form-feed part of the second
// one is listed as its own listing.
void PostProcesseur(const QString& fichier, QString& donnees, QString& forces);
// The item "Assemblages par" of a joint type (its caption).
void LancerPostProcesseurs(const QString& legende);
// The item "Assemblages soudés".
void LancerPostProcesseurSoudes();

void DemarrerModule();
void ArreterModule();

} // namespace UPostProcesseurs
