/*
 * Checks two ways of reserving a document through a companion file beside it, whose name
 * NomFichierVerrou derives from the document's path. The free functions hold an exclusive lock on
 * a 65-byte file: the presence of the file alone reserves nothing, and a second attempt is retried
 * with pauses before it fails. TVerrousFichiers instead writes a holder and an expiry time, so a
 * lock counts only until that time and has to be refreshed. The list of exclusive locks, the
 * message journal and the sleep procedure are shared by the whole process, so tests clear, compare
 * or restore them around their own steps.
 */
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsVerrous.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KQZR::Utils;

namespace {

// Counts the waits and never sleeps.
struct CompteurAttentes
{
    // Waits of exactly 250 ms. A refused lock is expected to add nine: ten attempts have nine gaps
    // between them.
    int attentes250 = 0;
    // Waits of other lengths, kept apart so that a changed pause shows up as a wrong count instead
    // of passing unnoticed.
    int autres = 0;
    TProcDormir ancien;
    CompteurAttentes()
    {
        // The lambda holds this, so the counter must stay where it was built for as long as it is
        // installed; a copy would count nothing and would restore the former procedure a second
        // time.
        ancien = FixerProcDormir([this](int ms) { ms == 250 ? ++attentes250 : ++autres; });
    }
    // Runs even when an ASSERT leaves the test early, so later tests don't call a lambda whose
    // object is gone.
    ~CompteurAttentes() { FixerProcDormir(ancien); }
};

QByteArray Lire(const QString& nom)
{
    QFile f(nom);
    // The marker keeps a file that can't be opened distinct from an empty one, which gives an
    // empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void Ecrire(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    // ASSERT_TRUE returns from this helper only; the calling test goes on after a failure. The
    // bytes are flushed when f is destroyed, so they are in the file once the helper returns.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

TEST(NomFichierVerrou, TildeAfterTheDotFolderKeptNameLowered)
{
    struct Cas
    {
        const char* chemin;
        const char* verrou;
    };
    // Blanks around the path are trimmed, ".." is resolved and only the file name is lowered:
    // Pont.TVK becomes pont.~tvk while Etudes keeps its capital. The tilde follows the last dot of
    // the name; a name without one gets ".~" appended, and the dot in the folder a.b doesn't
    // count. A blank path gives an empty name.
    const Cas cas[] = {
        {"/tmp/Etudes/pont.tvk", "/tmp/Etudes/pont.~tvk"},
        {"  /tmp/Etudes/Pont.TVK  ", "/tmp/Etudes/pont.~tvk"},
        {"/tmp/a.b/sans", "/tmp/a.b/sans.~"},
        {"/tmp/x/deux.points.tvk", "/tmp/x/deux.points.~tvk"},
        {"/tmp/x/../y/p.tvk", "/tmp/y/p.~tvk"},
        {"", ""},
        {"   ", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NomFichierVerrou(QString::fromUtf8(c.chemin)), QString::fromUtf8(c.verrou)) << c.chemin;
    // A relative path is taken from the current folder.
    EXPECT_EQ(NomFichierVerrou(QStringLiteral("r.tvk")), QDir::currentPath() + QStringLiteral("/r.~tvk"));
}

TEST(VerrouillerAccesAuFichier, SixtyFiveBytesWithTheIdentity)
{
    // The layout is one length byte followed by a 64-byte field filled up with zeros: 1 + 6 + 58 =
    // 65 for DUPONT.
    const QByteArray court = ContenuVerrou(QStringLiteral("DUPONT"));
    ASSERT_EQ(court.size(), 65);
    EXPECT_EQ(quint8(court[0]), 6);
    EXPECT_EQ(court.mid(1, 6), QByteArray("DUPONT"));
    EXPECT_EQ(court.mid(7), QByteArray(58, '\0'));
    // Cut at 64 characters; 8-bit code page.
    const QByteArray long_ = ContenuVerrou(QString(70, QChar(0xE9)));
    ASSERT_EQ(long_.size(), 65);
    EXPECT_EQ(quint8(long_[0]), 64);
    // U+00E9 must take the single byte E9. In UTF-8 it would take two, and 64 characters would no
    // longer fit the field.
    EXPECT_EQ(long_.mid(1), QByteArray(64, char(0xE9)));

    QTemporaryDir d;
    const QString doc = d.filePath(QStringLiteral("Pont.tvk"));
    ASSERT_TRUE(VerrouillerAccesAuFichier(doc, 2));
    const QString verrou = d.filePath(QStringLiteral("pont.~tvk"));
    EXPECT_EQ(Lire(verrou), ContenuVerrou(NomUtilisateur().toUpper()));
    // The list covers the whole process and may hold earlier locks, so only its last entry is
    // compared.
    EXPECT_EQ(VerrousExclusifs().last(), verrou);
    DeverrouillerAccesAuFichier(doc);
    EXPECT_FALSE(QFile::exists(verrou));
    EXPECT_FALSE(VerrousExclusifs().contains(verrou));
}

TEST(VerrouillerAccesAuFichier, BadArgumentsGiveFalse)
{
    EffacerMessagesEnregistres();
    // A blank name is refused silently, whereas the bad mode further down records a message.
    EXPECT_FALSE(VerrouillerAccesAuFichier(QStringLiteral("  "), 2));
    EXPECT_TRUE(MessagesEnregistres().empty());
    QTemporaryDir d;
    EXPECT_FALSE(VerrouillerAccesAuFichier(d.filePath(QStringLiteral("a.tvk")), 3));
    ASSERT_EQ(MessagesEnregistres().size(), 1u);
    EXPECT_EQ(MessagesEnregistres()[0].Texte,
              QStringLiteral("err.conception:VerrouillerAccesAuFichier, mode doit être 1 ou 2"));
    // The mode has to be rejected before the file is created, or a refused call would leave a file
    // behind.
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("a.~tvk"))));
    // A folder that does not exist: the file cannot be created.
    EXPECT_FALSE(VerrouillerAccesAuFichier(d.filePath(QStringLiteral("absent/a.tvk")), 2));
}

TEST(VerrouillerAccesAuFichier, SecondLockInOneProcessFailsAfterTenAttempts)
{
    QTemporaryDir d;
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    ASSERT_TRUE(VerrouillerAccesAuFichier(doc, 1));
    {
        CompteurAttentes c;
        EXPECT_FALSE(VerrouillerAccesAuFichier(doc, 1));
        // No pause follows the last attempt: 9 x 250 ms, so a real refusal takes about 2.25
        // seconds.
        EXPECT_EQ(c.attentes250, 9);
        EXPECT_EQ(c.autres, 0);
    }
    EXPECT_EQ(CurseurEcran(), crDefaut); // the hourglass is gone
    // The failed attempt must neither add a second entry nor drop the one that the first call
    // still owns.
    EXPECT_EQ(VerrousExclusifs().count(NomFichierVerrou(doc)), 1);
    DeverrouillerAccesAuFichier(doc);
    CompteurAttentes c;
    EXPECT_TRUE(VerrouillerAccesAuFichier(doc, 1));
    EXPECT_EQ(c.attentes250, 0);
    DeverrouillerAccesAuFichier(doc);
}

TEST(VerrouillerAccesAuFichier, StaleOrGarbageFileIsTaken)
{
    QTemporaryDir d;
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    const QString verrou = NomFichierVerrou(doc);
    Ecrire(verrou, QByteArray(300, 'x')); // left behind by a crashed run, longer than a lock
    CompteurAttentes c;
    ASSERT_TRUE(VerrouillerAccesAuFichier(doc, 2));
    EXPECT_EQ(c.attentes250, 0);
    // The 300 old bytes must be cut off, not just overwritten from the start, or the file would
    // keep its former length.
    EXPECT_EQ(Lire(verrou).size(), 65);
    DeverrouillerAccesAuFichier(doc);
}

TEST(VerrouillerAccesAuFichier, ALinkInPlaceOfTheLockFileIsNeverWrittenThrough)
{
    QTemporaryDir d;
    const QString cible = d.filePath(QStringLiteral("precieux.txt"));
    Ecrire(cible, "contenu");
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    ASSERT_TRUE(QFile::link(cible, NomFichierVerrou(doc)));
    CompteurAttentes c;
    EXPECT_FALSE(VerrouillerAccesAuFichier(doc, 2));
    TVerrousFichiers v;
    // AjouterVerrou has three kinds of answer: an empty string for success, the holder's name for
    // a live lock, and this marker for a failure.
    EXPECT_EQ(v.AjouterVerrou(doc, 2), QStringLiteral("*erreur*"));
    EXPECT_TRUE(v.Verrous().isEmpty());
    EXPECT_EQ(Lire(cible), QByteArray("contenu"));
}

TEST(VerrouillerAccesAuFichier, AnotherProcessLockIsRefused)
{
    QTemporaryDir d;
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    // Encoded before the fork, so the child needs nothing but plain system calls on ready-made
    // bytes.
    const QByteArray verrou = QFile::encodeName(NomFichierVerrou(doc));
    // Two pipes order the processes: through pret the child tells that it has tried the lock,
    // through fin the parent lets it end.
    int pret[2];
    int fin[2];
    ASSERT_EQ(pipe(pret), 0);
    ASSERT_EQ(pipe(fin), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The other holder: the same open-and-flock, nothing of Qt.
        const int fd = ::open(verrou.constData(), O_RDWR | O_CREAT, 0644);
        // LOCK_NB makes a failed lock come back at once as '0'; a blocking call would leave the
        // parent waiting on pret.
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(pret[1], &ok, 1);
        // Blocks until the parent writes. Meanwhile fd stays open, and the lock lives as long as
        // it does.
        char c;
        (void)!::read(fin[0], &c, 1);
        // _exit skips destructors and the test framework's shutdown; otherwise the child's copy of
        // d would delete the temporary folder while the parent still uses it.
        _exit(0);
    }
    char ok = 0;
    // Waits for the child's report, so the attempt below can't run before the lock is held.
    ASSERT_EQ(::read(pret[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    {
        CompteurAttentes c;
        EXPECT_FALSE(VerrouillerAccesAuFichier(doc, 2));
        EXPECT_EQ(c.attentes250, 9);
        EXPECT_TRUE(QFile::exists(NomFichierVerrou(doc))); // the holder's file is left alone
    }
    (void)!::write(fin[1], "x", 1);
    int statut = 0;
    // Once the child has been reaped its descriptors are closed and its lock is gone, so the next
    // attempt doesn't race with its exit.
    waitpid(pid, &statut, 0);
    // The holder has ended: its file is stale now.
    EXPECT_TRUE(VerrouillerAccesAuFichier(doc, 2));
    DeverrouillerTousLesAcces();
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(doc)));
    for (int f : {pret[0], pret[1], fin[0], fin[1]})
        ::close(f);
}

TEST(VerrouillerAccesAuFichier, ReleaseAllLastFirst)
{
    QTemporaryDir d;
    const QString a = d.filePath(QStringLiteral("a.tvk"));
    const QString b = d.filePath(QStringLiteral("b.tvk"));
    const qsizetype avant = VerrousExclusifs().size();
    ASSERT_TRUE(VerrouillerAccesAuFichier(a, 2));
    ASSERT_TRUE(VerrouillerAccesAuFichier(b, 2));
    // Compared from the former size onward, which leaves out locks taken before this test; the new
    // ones stand in the order they were taken.
    EXPECT_EQ(VerrousExclusifs().mid(avant), (QStringList{NomFichierVerrou(a), NomFichierVerrou(b)}));
    DeverrouillerAccesAuFichier(d.filePath(QStringLiteral("autre.tvk"))); // not ours: nothing
    EXPECT_EQ(VerrousExclusifs().size(), avant + 2);
    DeverrouillerTousLesAcces();
    EXPECT_TRUE(VerrousExclusifs().isEmpty());
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(a)));
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(b)));
}

TEST(TVerrousFichiers, ExpiredLockTakenLiveLockReturnsItsHolder)
{
    QTemporaryDir d;
    TVerrousFichiers v;
    EXPECT_EQ(v.IntervalleTimer(), 300000);
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    const QString verrou = NomFichierVerrou(doc);
    const double maintenant = JoursDepuis1899(QDateTime::currentDateTime());

    // Times are counted in days, so 0.01 is 14.4 minutes. The file holds the holder, a CRLF and
    // the expiry as decimal text.
    Ecrire(verrou, "MARTIN\r\n" + FloatToStr(maintenant - 0.01).toLatin1());
    EXPECT_EQ(v.AjouterVerrou(doc, 2), QString()); // expired: taken
    const QString moi = NomUtilisateur().toUpper();
    EXPECT_EQ(v.Verrous(), verrou + QLatin1Char('\t') + moi + QStringLiteral("\r\n"));
    const QStringList contenu = QString::fromLatin1(Lire(verrou)).split(QStringLiteral("\r\n"));
    // Exactly two parts: the expiry isn't followed by another CRLF.
    ASSERT_EQ(contenu.size(), 2);
    EXPECT_EQ(contenu[0], moi);
    double expiration = 0;
    ASSERT_TRUE(TryStrToFloat(contenu[1], expiration));
    // 1/144 of a day is 600 seconds. The tolerance of 1e-4 day, 8.64 seconds, covers the time
    // between reading the clock and writing the file.
    EXPECT_NEAR(expiration - maintenant, 1.0 / 144.0, 1e-4); // ten minutes ahead

    const QString doc2 = d.filePath(QStringLiteral("q.tvk"));
    Ecrire(NomFichierVerrou(doc2), "MARTIN\r\n" + FloatToStr(maintenant + 0.01).toLatin1());
    EXPECT_EQ(v.AjouterVerrou(doc2, 2), QStringLiteral("MARTIN")); // live: its holder
    EXPECT_FALSE(v.Verrous().contains(NomFichierVerrou(doc2)));

    EXPECT_EQ(v.AjouterVerrou(QStringLiteral(" "), 2), QStringLiteral("*erreur*"));
    // Cleared after the blank name, so the single message counted below can only come from mode 7.
    EffacerMessagesEnregistres();
    EXPECT_EQ(v.AjouterVerrou(doc2, 7), QStringLiteral("*erreur*"));
    ASSERT_EQ(MessagesEnregistres().size(), 1u);
    EXPECT_EQ(MessagesEnregistres()[0].Texte,
              QStringLiteral("err.conception:AjouterVerrou, mode doit être 1 ou 2"));

    // Newest first; a refresh rewrites the files; releasing deletes them.
    const QString doc3 = d.filePath(QStringLiteral("r.tvk"));
    EXPECT_EQ(v.AjouterVerrou(doc3, 2), QString());
    EXPECT_TRUE(v.Verrous().startsWith(NomFichierVerrou(doc3) + QLatin1Char('\t')));
    // Deleted behind the object's back: the refresh must write the file anew from its own list,
    // not merely update a file that is there.
    QFile::remove(verrou);
    v.RafraichirVerrous();
    EXPECT_TRUE(QFile::exists(verrou));
    v.Deverrouiller(doc3);
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(doc3)));
    EXPECT_EQ(v.Verrous(), verrou + QLatin1Char('\t') + moi + QStringLiteral("\r\n"));
    v.DeverrouillerTout();
    EXPECT_FALSE(QFile::exists(verrou));
    EXPECT_TRUE(v.Verrous().isEmpty());
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(doc2))); // another's lock is never deleted
}

TEST(TVerrousFichiers, DestroyDeletesItsFiles)
{
    QTemporaryDir d;
    const QString doc = d.filePath(QStringLiteral("p.tvk"));
    {
        // The inner block ends the object's life before the file is looked for again.
        TVerrousFichiers v;
        EXPECT_EQ(v.AjouterVerrou(doc, 1), QString());
        EXPECT_TRUE(QFile::exists(NomFichierVerrou(doc)));
    }
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(doc)));
}
