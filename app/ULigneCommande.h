#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TNavigateurHtml;

// The program's command line without windows: the options, the batch calculation of one study
// with its page, and the automatic tests of a folder.
//
// Exit codes: 0 the study is solved (or the tests ran, or help and version), 1 the calculation
// failed (error, critical warning, solver failure, stop), 2 bad arguments or a study that cannot
// be read. Messages of kind 'E' and 'C' and message boxes go to the error output, the others to
// the standard output; the page's path is the last line of the standard output.
namespace ULigneCommande {

constexpr int SortieResolu = 0;
constexpr int SortieEchec = 1;
constexpr int SortieArguments = 2;

// Where the lines go (each call one line, without its end).
struct TSorties
{
    std::function<void(const QString& ligne)> Sortie;
    std::function<void(const QString& ligne)> Erreur;
    // A terminal's progress line, rewritten in place (empty: cleared); unset, progress goes to
    // Erreur as one line per phase and per 10 %.
    std::function<void(const QString& texte)> Avancement;
};

// The operator's stop (SIGINT): read as "Stopper" at the next stop check.
extern std::atomic<bool> ArretSignal;
// SIGINT, SIGTERM and SIGHUP set ArretSignal; a second one ends the process at once.
void InstallerSignalArret();

// The result listings of a solved study on the page; empty: the page holds the messages only.
// The module's start installs ListerResultatsLot.
extern std::function<void(TNavigateurHtml& page)> ListerResultatsPage;
// The batch listing: every solved case (the default list of cases to list), then the validity,
// the reactions, the displacements and the bar forces, in this order, every object listed.
void ListerResultatsLot(TNavigateurHtml& page);
// ListerResultatsPage with the listings written into that page (nothing when it is empty).
void ListerResultatsDans(TNavigateurHtml& page);
// One combination of a non-linear calculation (results in slot 1): its text as a title, then the
// displacements, reactions and bar forces of one entry numbered k and labelled with the text.
void ListerCombinaisonNonLineaire(qint32 k, const QString& texte);
// Start of the module: ListerResultatsPage is ListerResultatsLot. End: empty.
void DemarrerModule();
void ArreterModule();

// What a session needs before its first reading (the main window's start does the same): the
// program folder, the reserved words, the error explanations and the listing settings.
void DemarrerSession();

// The version shown by --version.
QString VersionProgramme();

// The main window's command line (arguments[0] is the program's name): no argument but "/x"
// switches, or one study that is no option.
bool ModeFenetre(const QStringList& arguments);

// The arguments as the system gave them, checked before anything else: Qt 6 names files by UTF-8
// text on this system, so an argument whose bytes are not valid UTF-8 can name no file the program
// could open or write; it is refused by name (empty when all are valid), never taken for a
// missing file.
QString RefusArgumentsNonUtf8(const QList<QByteArray>& arguments);

// Runs the command line (arguments[0] is the program's name); the exit code.
int Executer(const QStringList& arguments, const TSorties& sorties);

// The page's file: the study's name without its extension + ".html" beside it, or the given one.
QString CheminPage(const QString& etude, const QString& sortie);
// Why the page cannot be written there without harm: it would replace the study (the same file,
// links resolved, or a study whose name ends in ".html"), or its folder is missing or read-only.
// Empty when it can.
QString RefusPage(const QString& etude, const QString& page, bool sortieDonnee);

} // namespace ULigneCommande
