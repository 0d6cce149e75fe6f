// The document locks of the general utilities (held locks and timed locks).
#include "foundation/KQZR.UtilsVerrous.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KQZR::Utils {

namespace {

// A lock held by this process: the name built by NomFichierVerrou and the descriptor that carries
// the flock. The lock lasts only while fd stays open.
struct VerrouTenu
{
    QString nom;
    int fd = -1;
};

// The held locks sit in the order they were taken. The timed-lock object exists only between
// DemarrerVerrous and ArreterVerrous.
struct EtatVerrous
{
    std::vector<VerrouTenu> tenus;
    std::unique_ptr<TVerrousFichiers> temporises;
};

EtatVerrous& Etat()
{
    static EtatVerrous etat;
    return etat;
}

void ErreurConception(const QString& texte)
{
    TDemandeMessage m;
    m.Texte = texte;
    m.Genre = TGenreMessage::Erreur;
    AfficherMessage(m);
}

// Restores the cursor whatever happens.
struct SablierTemporaire
{
    SablierTemporaire() { EmpilerCurseur(crSablier); }
    ~SablierTemporaire() { DepilerCurseur(); }
};

QByteArray CheminLocal(const QString& nom)
{
    return QFile::encodeName(nom);
}

// One attempt: true when the lock is now ours (fd kept open).
bool EssayerVerrou(const QString& nom, const QByteArray& contenu, int& fd, bool& erreur)
{
    const QByteArray chemin = CheminLocal(nom);
    // Never through a link: a planted one would have the 65 bytes written over its target.
    fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        erreur = true;
        return false;
    }
    // LOCK_NB makes a busy lock fail at once. erreur stays false here, which tells
    // VerrouillerAccesAuFichier to try again; after a failed open or write it gives up.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    // The holder before us may have unlinked the file between our open and our flock.
    struct stat ouvert
    {
    };
    struct stat nomme
    {
    };
    // Compares the file we locked with the one now bearing the name. A lock on an unlinked file
    // would exclude nobody, since the next locker would create a new file, so a mismatch counts as
    // a failed attempt.
    if (::fstat(fd, &ouvert) != 0 || ::stat(chemin.constData(), &nomme) != 0 ||
        ouvert.st_ino != nomme.st_ino || ouvert.st_dev != nomme.st_dev) {
        ::close(fd);
        fd = -1;
        return false;
    }
    // The content is replaced only once the flock is ours, so a failed attempt leaves the current
    // holder's identity readable.
    if (::ftruncate(fd, 0) != 0 || ::write(fd, contenu.constData(), contenu.size()) != contenu.size()) {
        ::close(fd);
        fd = -1;
        erreur = true;
        return false;
    }
    return true;
}

} // namespace

namespace detail {
void DemarrerVerrous()
{
    Etat().temporises = std::make_unique<TVerrousFichiers>();
}
// Held locks are released explicitly; destroying the timed-lock object then removes its files
// through its destructor.
void ArreterVerrous()
{
    DeverrouillerTousLesAcces();
    Etat().temporises.reset();
}
} // namespace detail

// Puts a tilde after the last dot of the lower-cased file name, the folder keeping its case:
// /A/Plan.DOC gives /A/plan.~doc, and /A/Plan gives /A/plan.~ with nothing after it. A blank path
// gives an empty name.
QString NomFichierVerrou(const QString& chemin)
{
    const QString p = chemin.trimmed();
    if (p.isEmpty())
        return QString();
    const QFileInfo fi(p);
    const QString dossier = QDir::cleanPath(fi.absolutePath());
    QString nom = fi.fileName().toLower();
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        nom += QLatin1String(".~");
    else
        nom.insert(point + 1, QLatin1Char('~'));
    return dossier == QLatin1String("/") ? QLatin1Char('/') + nom : dossier + QLatin1Char('/') + nom;
}

QString IdentiteVerrou(int mode)
{
    if (mode == 1)
        return NomOrdinateur().toUpper();
    if (mode == 2)
        return NomUtilisateur().toUpper();
    return QString();
}

// Builds a fixed 65-byte record: a length byte, then up to 64 ANSI bytes, zero-padded. ABC gives
// 3, the three letters and 61 zeros.
QByteArray ContenuVerrou(const QString& identite)
{
    QByteArray octets = KQZR::StringUtils::TexteVersAnsi(identite).left(64);
    QByteArray contenu(65, '\0');
    contenu[0] = char(octets.size());
    std::copy(octets.begin(), octets.end(), contenu.begin() + 1);
    return contenu;
}

// Makes up to ten attempts with 250 ms pauses between them, so a busy lock costs at least 2.25 s
// before false is returned. Each attempt opens the file anew, and flock treats separate opens as
// rivals, so locking a document this process already holds fails too.
bool VerrouillerAccesAuFichier(const QString& chemin, int mode)
{
    if (chemin.trimmed().isEmpty())
        return false;
    if (mode != 1 && mode != 2) {
        ErreurConception(QStringLiteral("err.conception:VerrouillerAccesAuFichier, mode doit être 1 ou 2"));
        return false;
    }
    const QByteArray contenu = ContenuVerrou(IdentiteVerrou(mode));
    const QString nom = NomFichierVerrou(chemin);
    SablierTemporaire sablier;
    constexpr int Essais = 10;
    for (int essai = 1; essai <= Essais; ++essai) {
        int fd = -1;
        bool erreur = false;
        if (EssayerVerrou(nom, contenu, fd, erreur)) {
            Etat().tenus.push_back({nom, fd});
            return true;
        }
        if (erreur)
            return false;
        if (essai < Essais) {
            // Pending events run during the wait, so their handlers may take or release other
            // locks before the next attempt.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            Dormir(250);
        }
    }
    return false;
}

namespace {
void Liberer(const VerrouTenu& v)
{
    // Unlink first: a waiting locker then finds no file, or its inode check sees ours is gone.
    ::unlink(CheminLocal(v.nom).constData());
    ::close(v.fd);
}
} // namespace

void DeverrouillerAccesAuFichier(const QString& chemin)
{
    const QString nom = NomFichierVerrou(chemin);
    if (nom.isEmpty())
        return;
    auto& tenus = Etat().tenus;
    // Searches from the newest entry and releases one lock at most; an unknown name changes
    // nothing.
    for (auto it = tenus.rbegin(); it != tenus.rend(); ++it) {
        if (it->nom == nom) {
            const VerrouTenu v = *it;
            // A reverse iterator's base() points one element past it, so next(it).base()
            // designates the element itself. The copy v is taken first because erasing invalidates
            // it.
            tenus.erase(std::next(it).base());
            Liberer(v);
            return;
        }
    }
}

void DeverrouillerTousLesAcces()
{
    auto& tenus = Etat().tenus;
    while (!tenus.empty()) {
        const VerrouTenu v = tenus.back();
        tenus.pop_back();
        Liberer(v);
    }
}

QStringList VerrousExclusifs()
{
    QStringList l;
    for (const VerrouTenu& v : Etat().tenus)
        l << v.nom;
    return l;
}

// ---------------------------------------------------------------------------
// Timed locks.

double JoursDepuis1899(const QDateTime& t)
{
    // Days since 30 December 1899, with the time as a fraction: in UTC, noon on 1 January 1900
    // gives 2.5.
    const QDateTime origine(QDate(1899, 12, 30), QTime(0, 0), t.timeSpec());
    return double(origine.msecsTo(t)) / 86400000.0;
}

namespace {
QString TexteExpiration()
{
    // 1/144 of a day is 10 minutes, twice the 5-minute refresh interval, so a lock outlives one
    // missed refresh.
    return FloatToStr(JoursDepuis1899(QDateTime::currentDateTime()) + 1.0 / 144.0);
}

// Writes two lines, the identity then the expiry as a day number, which AjouterVerrou splits at
// the CR LF.
bool EcrireVerrouTemporise(const QString& nom, const QString& identite, const QString& expiration)
{
    if (QFileInfo(nom).isSymLink())
        return false; // never written through a link
    QFile f(nom);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(KQZR::StringUtils::TexteVersAnsi(identite + QLatin1String("\r\n") + expiration)) >= 0;
}
} // namespace

struct TVerrousFichiers::Timer
{
    QTimer timer;
};

TVerrousFichiers::TVerrousFichiers() : m_timer(new Timer)
{
    m_timer->timer.setInterval(300000);
    QObject::connect(&m_timer->timer, &QTimer::timeout, [this] { RafraichirVerrous(); });
    // Without an application object the timer stays stopped, and locks then expire unless
    // RafraichirVerrous is called directly.
    if (QCoreApplication::instance())
        m_timer->timer.start();
}

TVerrousFichiers::~TVerrousFichiers()
{
    // The timer goes first, so no refresh can rewrite a lock file after DeverrouillerTout removes
    // it.
    delete m_timer;
    m_timer = nullptr;
    DeverrouillerTout();
}

int TVerrousFichiers::IntervalleTimer() const
{
    return m_timer ? m_timer->timer.interval() : 0;
}

// Returns an empty string when the lock is taken, *erreur* on failure, or else the identity of the
// current holder, even when that is our own.
QString TVerrousFichiers::AjouterVerrou(const QString& PF, int mode)
{
    QString identite;
    if (mode != 1 && mode != 2)
        ErreurConception(QStringLiteral("err.conception:AjouterVerrou, mode doit être 1 ou 2"));
    else
        identite = IdentiteVerrou(mode);
    if (PF.trimmed().isEmpty() || identite.isEmpty())
        return QStringLiteral("*erreur*");
    SablierTemporaire sablier;
    const QString nom = NomFichierVerrou(PF);
    if (QFileInfo::exists(nom)) {
        QString texte;
        try {
            KQZR::StringUtils::ChargerFichier(nom, KQZR::StringUtils::ModeLecturePartagee, texte);
        } catch (const Exception&) {
            texte.clear();
        }
        const qsizetype fin = texte.indexOf(QLatin1String("\r\n"));
        const QString detenteur = fin < 0 ? texte : texte.left(fin);
        double expiration = 0;
        // Only a readable expiry still in the future blocks us. A lock file that is expired,
        // unreadable or lacks a second line is overwritten.
        if (fin >= 0 && TryStrToFloat(texte.mid(fin + 2), expiration) &&
            expiration > JoursDepuis1899(QDateTime::currentDateTime()))
            return detenteur;
    }
    if (!EcrireVerrouTemporise(nom, identite, TexteExpiration()))
        return QStringLiteral("*erreur*");
    // The register holds one line per lock, newest first: file name, TAB, identity, CR LF. The
    // other methods split it on these separators.
    m_verrous.prepend(nom + QLatin1Char('\t') + identite + QLatin1String("\r\n"));
    return QString();
}

void TVerrousFichiers::Deverrouiller(const QString& PF)
{
    const QString nom = NomFichierVerrou(PF);
    QFile::remove(nom);
    QStringList lignes = m_verrous.split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (lignes[i].section(QLatin1Char('\t'), 0, 0) == nom) {
            lignes.removeAt(i);
            break;
        }
    }
    m_verrous = lignes.isEmpty() ? QString() : lignes.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

void TVerrousFichiers::DeverrouillerTout()
{
    for (const QString& ligne : m_verrous.split(QLatin1String("\r\n"), Qt::SkipEmptyParts))
        QFile::remove(ligne.section(QLatin1Char('\t'), 0, 0));
    m_verrous.clear();
}

void TVerrousFichiers::RafraichirVerrous()
{
    // One expiry is computed for the whole pass, so all the locks rewritten here lapse together.
    const QString expiration = TexteExpiration();
    for (const QString& ligne : m_verrous.split(QLatin1String("\r\n"), Qt::SkipEmptyParts))
        EcrireVerrouTemporise(ligne.section(QLatin1Char('\t'), 0, 0), ligne.section(QLatin1Char('\t'), 1),
                              expiration);
}

// Null before DemarrerVerrous and after ArreterVerrous. The object stays owned by the shared
// state, so callers must not delete it.
TVerrousFichiers* VerrousFichiers()
{
    return Etat().temporises.get();
}

} // namespace KQZR::Utils
