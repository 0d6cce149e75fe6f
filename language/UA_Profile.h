#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class TProfile;

// The profiles of an analysis: the profiles file of the settings (non-standard profiles, a text
// file that a spreadsheet can edit: "profilés non standard", the version, comment lines, one
// profile line each), the profiles embedded in the study (its data section PROFILES: "*02 V2.04"
// and one line each), and the profiles the model uses. A profile name is resolved first in the
// rolled-section table, then in the profiles file; a profile taken from the file is embedded in
// the study at the next write, a rolled section is not.
//
// Failures: a profiles file that cannot be read or whose first line is wrong, and an embedded
// section of an older form, are reported in a message box and give no profiles; writing the file
// raises EErreurFichier; nothing here stops the reading (the callers report a name found
// nowhere).
namespace UA_Profile {

// Profiles, owned by their array (freed by LibererProfiles).
using ArrayProfiles = std::vector<TProfile*>;

struct TFichierProfiles
{
    QString VersionFichierProfiles;  // "V1.00" to "V2.04"; empty when none
    QString PathFichierProfiles;     // the file loaded; empty when none
    QString EnTeteProfilesDuFichier; // the comment lines, each followed by CR LF
    ArrayProfiles ProfsDuFic;        // in file order
};

// The profiles file of the program, loaded on demand.
extern TFichierProfiles FichierProfiles;
// The profiles the model uses, in the order of their first use.
extern ArrayProfiles ProfilesModele;

// The identification line of a profiles file.
extern const QString IdentificationProfiles;
// The header written in a file that has none: nine comment lines, CR LF between them.
QString EnTeteParDefaut();

// Start of the module: both empty. End: both freed.
void DemarrerModule();
void ArreterModule();

// Start of an analysis (and the profiles editor): the file record and ProfilesModele emptied,
// then the embedded profiles read. Installs the writing of the embedded profiles at the end of
// the reading (UEltsGlb::RoutinesElements).
void InitProfiles();
// End of an analysis: the file record and ProfilesModele freed.
void LibererProfilesAnalyse();
// The study's PROFILES section into ProfilesModele (origin 1); an older form is reported once
// (outside the automatic tests, unless it is a bare "V2.04") and not read.
void LireProfilesIncorpores();
// "*02 V2.04" and the lines of the profiles of ProfilesModele marked IncorporerAuModele into the
// study's PROFILES section (when a study is open); with liberer, ProfilesModele is freed.
void EnregistrerProfilesIncorpores(bool liberer);
// Lines of the study's PROFILES section (trimmed) less its first; 0 when empty or no study.
qint32 NbProfilesIncorpores();

// A file other than the record's: the record emptied, then, when the file exists, its path
// recorded and the file read (origin 2). A file that cannot be read or does not begin with
// IdentificationProfiles is shown at the mouse and gives no profiles.
void ChargerFichierProfiles(TFichierProfiles& fichier, const QString& chemin);
// Writes the record to its path in the ANSI code page: a file of another version than "V2.04" is
// first moved aside to path + "." + version ("V0" when none; a free name when that one exists).
// False, nothing written, when that move fails (said in a message box); a write failure raises
// EErreurFichier.
bool EnregistrerFichierProfiles(TFichierProfiles& fichier);
// The record's profiles freed and its path cleared.
void ViderFichierProfiles(TFichierProfiles& fichier);
void LibererProfiles(ArrayProfiles& profiles);

// The profiles of a text (a file without its identification line, or a section without its
// word): its first useful line is the version, comment lines go to the header, every other
// non-blank line is a profile appended to the array with that origin (IEpro; embedded when 1).
// Lines of the versions before "V2.01" have their y and z exchanged.
void LireTexteProfiles(ArrayProfiles& profiles, QString& entete, const QString& texte, QString& version,
                       qint32 origine);

// Fills the profile from the rolled-section table (unless the name begins with "ld"), else from
// the profiles file (a copy, embedded); false when neither has the name.
bool TrouverProfil(const QString& nom, TProfile& profil);
// The profile of that name that the model uses, added to ProfilesModele at its first use; nil
// when no source has it.
TProfile* ProfilModele(const QString& nom);
// The names of the file's profiles, each followed by CR LF (the file loaded first when its list
// is empty).
QString ListerNomsProfilesFichier();

} // namespace UA_Profile
