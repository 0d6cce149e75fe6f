#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The document locks of the general utilities (module KQZR.Utils; started and ended by its
// Initialiser and Finaliser).
namespace KQZR::Utils {

// ---------------------------------------------------------------------------
// Document locks: a lock file beside the document, "~" right after the dot of its extension
// (".~" appended without extension). The folder is kept as given (expanded to a full path),
// the file name is put in lower case.

QString NomFichierVerrou(const QString& chemin); // empty for a blank path

// Identity of a lock: mode 1 the computer's name, 2 the user's name, in capitals; empty
// for any other mode.
QString IdentiteVerrou(int mode);

// Held lock: the lock file is kept open under an exclusive flock as long as the document is
// open; the system drops it when the process ends, so a stale file is taken again. Content:
// a length byte n (at most 64), the identity's first n characters in Windows-1252, zeros up to
// 65 bytes. Up to ten attempts, nine waits of 250 ms (through Dormir) between them.
bool VerrouillerAccesAuFichier(const QString& chemin, int mode);
void DeverrouillerAccesAuFichier(const QString& chemin);
void DeverrouillerTousLesAcces(); // last taken first
QStringList VerrousExclusifs();   // the lock file names held, in the order taken
QByteArray ContenuVerrou(const QString& identite);

// Timed locks: the lock file holds the identity, CR LF, and an expiry ten minutes ahead as
// days since 1899-12-30 ("." decimal point), rewritten every five minutes while held.
class TVerrousFichiers
{
public:
    TVerrousFichiers();
    ~TVerrousFichiers();
    TVerrousFichiers(const TVerrousFichiers&) = delete;
    TVerrousFichiers& operator=(const TVerrousFichiers&) = delete;

    // Empty when taken, "*erreur*" for a blank path or identity, else the holder's identity.
    QString AjouterVerrou(const QString& PF, int mode);
    void Deverrouiller(const QString& PF);
    void DeverrouillerTout();
    void RafraichirVerrous(); // the timer's handler
    QString Verrous() const { return m_verrous; }
    int IntervalleTimer() const;

private:
    struct Timer;
    Timer* m_timer = nullptr;
    QString m_verrous; // lock file name, TAB, identity, CR LF; newest first
};
// The one object of the run, created by Initialiser (null before and after).
TVerrousFichiers* VerrousFichiers();

// Days since 1899-12-30 (the date-time numbers of the stored files) and back.
double JoursDepuis1899(const QDateTime& t);

} // namespace KQZR::Utils
