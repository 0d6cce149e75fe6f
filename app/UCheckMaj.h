#pragma once

#include <QString>

#include <functional>

// The update check: once per run a thread reads the update server's catalogue and keeps the
// version it offers for this program; at the end of the main window's start the download of
// that version is offered when it differs from the running one. Window-free (questions and
// notices through the message handler).
namespace UCheckMaj {

// The update server, "name" or "name:port" (port 80 by default); a setting of the program
// ("ServeurMaj"). Empty, the default: no check is made.
extern QString ServeurMaj;
// The user's downloads folder (replaceable for the tests); by default KQZR::Utils'.
extern std::function<QString()> DossierTelechargements;

// The version found by the check; empty until the catalogue names the program.
QString VersionDisponible();
// Once per run: empties VersionDisponible and starts the check of nom in its own thread, which
// frees itself when it ends. Later calls do nothing.
void LancerVerifMaj(const QString& nom);
// The check itself (the thread's work): fetches "/img/catalogue.txt" from the server and
// publishes the version of nom; a failed request publishes nothing.
void VerifierMaj(const QString& serveur, const QString& nom);
// The version of nom in a catalogue (one program a line: its name, blanks, its version; names
// compared in capitals): the rest of its first line after the name and the blanks, in capitals;
// empty when no line names it.
QString VersionAuCatalogue(const QString& catalogue, const QString& nom);
// The offer, on the main thread: when the check found a version other than versionCourante and
// the downloads folder exists, asks whether to download it, fetches "/img/" + archive into that
// folder and tells where it went (a failed download tells nothing).
void ProposerMaj(const QString& versionCourante, const QString& archive, const QString& produit);
// Handles the thread's events until the check ends or delaiMs passed; true when it ended (or
// none runs).
bool AttendreVerification(int delaiMs);

void DemarrerModule();
// Waits for a check still running, then forgets the run (a new start may check again).
void ArreterModule();

} // namespace UCheckMaj
