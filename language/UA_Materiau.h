#pragma once

#include "study/UGlobAnalyse.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <vector>

class TAnalFic;
class TFichierMateriaux;
class TMatOXQ;
class TMateriau;
class TReglementMateriau;

// The material commands MAT and CARMAT and the two sets of materials of an analysis: the
// materials library (the materials file of the settings, read again at the start of every
// analysis) and the materials embedded in the study (its data section MATERIAUX: "*01 " and the
// text of the set). A material named by MAT and found only in the library is copied into the
// embedded set, so that the study carries every material it uses. The last material named is the
// current one, which the bar types and the elements take.
//
// Failures: the commands report through Uerr (errors 7, 23, 25, 51, 188; the critical warning
// 30086 for a regulation found nowhere, which returns). A library that cannot be read and an
// embedded section of an older form are reported in a message box; the analysis goes on.
namespace UA_Materiau {

// The library (library mode) and the embedded materials (model mode), for the whole run.
extern TFichierMateriaux* FichierMateriaux;
extern TFichierMateriaux* MateriauxDuProbleme;
// The current material; nil when none.
extern TMateriau* MateriauCourant;
// The materials the model uses, each once, in the order of their first use (not registered,
// owned here); each MatF is an embedded material.
extern std::vector<TMatOXQ*> MateriauxModele;

// Start of the module: both sets created empty, no current material. End: both freed with
// MateriauxModele.
void DemarrerModule();
void ArreterModule();

// MAT (224) and CARMAT (214) at the reader's position, their word read; false, nothing read,
// for any other code. In every block.
bool AnalyserCdeMateriau(qint32 code, TAnalFic& lecteur);

// The regulation type preferred by the combination mode: -1 for the French rules, 1 for the
// Eurocodes.
qint32 TypeRegltPrefere();

// The embedded material of that name (regulation type first, then type 0), else a copy of the
// library's, embedded under its own regulation; error 25 when neither set has it. With
// rendreCourant, it becomes the current material.
TMateriau* TrouverMateriau(const QString& nom, qint32 typeReglt, bool rendreCourant);
// Adds the material (a copy of it with copier) to the embedded set under the regulation of that
// name (8 characters), which is copied from the library, or created with the critical warning
// 30086 when neither set has it; the embedded material of the same name and regulation type
// leaves the set first. The variable then designates the embedded material.
void IncorporerMateriau(TMateriau*& materiau, const QString& nomReglement, bool copier);
// The material becomes current and is added to MateriauxModele when it is not there yet.
void DefinirMateriauCourant(TMateriau* materiau);

// Life cycle. Start of an analysis: MateriauxModele emptied, the library loaded from the
// settings' path, then the study's embedded materials. End of the reading: the embedded
// materials numbered 0, 1, 2 ... (ixmat0). End of an analysis: the library emptied, the embedded
// materials written back to the study and emptied, no current material, MateriauxModele emptied.
void ChargerMateriaux();
void NumeroterMateriauxIncorpores();
void ViderMateriaux();

// The library read from that file when the path is not empty and the file exists (its path
// recorded); a file failure raises EErreurFichier.
void ChargerFichierMateriaux(const QString& chemin);
// ChargerFichierMateriaux with CheminCatalogueMateriaux; a failure is shown at the mouse
// ("erreur à la lecture du fichier matériaux : " and the path) and the analysis goes on.
void ChargerFichierMateriauxConfig();
// The embedded set from the study's MATERIAUX section; an older form is reported once (outside
// the automatic tests) and not loaded.
void ChargerMateriauxIncorpores();
// "*01 " and the embedded set's text into the MATERIAUX section of the document that the writer
// reaches (the active study when none is given), then the embedded set emptied.
void EnregistrerMateriauxIncorpores(const UGlobAnalyse::TFonctionEcrireDonneeEtude& document = {});
// Lines of the active study's MATERIAUX section (trimmed) less its first; 0 when empty or when
// no study is open.
qint32 NbMateriauxIncorpores();
// The library emptied.
void ViderFichierMateriaux();

// Lists for the windows (each list is emptied first).
// The names of the regulation's materials of a set, each with its material.
void ListerMateriauxReglement(QList<QPair<QString, TMateriau*>>& liste, const TFichierMateriaux* fichier,
                              const TReglementMateriau* reglement);
// The names of the materials of MateriauxModele, each with its model object.
void ListerMateriauxUtilises(QList<QPair<QString, TMatOXQ*>>& liste);
// The library's regulation names, one a line. A library without materials is loaded first, and
// the study's embedded materials with it unless the model uses some of them.
QString ListerNomsReglements();
// The names, CR LF between, of the library's materials of that regulation (8 characters), then
// those of the embedded materials of the same regulation not listed yet.
QString ListerNomsMateriauxReglement(const QString& nomReglement);

} // namespace UA_Materiau
