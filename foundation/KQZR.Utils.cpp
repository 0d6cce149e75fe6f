/*
 * Gathers the general services of the program: number and text conversion, system names and
 * folders, path handling, file operations, message boxes, clipboard, cursors and waiting. One
 * function-local state object holds the installable callbacks for messages, text entry, clipboard
 * and cursor, along with their fallbacks, so these services also work with no window side:
 * messages go to a journal and get a default answer, clipboard data goes to a map. Paths may use
 * "/" or "\" and are turned to "/" before they reach Qt's file classes. File operations report
 * numeric codes, 0 for success, which MessageErreurShell turns into text. Initialiser is meant to
 * run once the Qt application object exists, since it looks up the program file and resets the
 * numeric locale; Finaliser releases the locks at the end.
 */
#include "foundation/KQZR.Utils.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

#include <locale.h> // newlocale
#include <pwd.h>
#include <stdlib.h> // strtod_l
#include <unistd.h>

namespace KQZR::Utils {

namespace {

// The replacement for the real sleep, held in a function-local static so that it is built on first
// use, whatever the start-up order of other static objects. An empty function means the thread
// really sleeps.
TProcDormir& ProcDormir()
{
    static TProcDormir proc;
    return proc;
}

} // namespace

// Works on the digits of the scientific form and places the point itself, so the result depends on
// no locale. 1234.5 gives the digits 12345 and exponent 3, hence four digits before the point and
// "1234.5"; 0.00012 has exponent -4, hence "0." then three zeros then "12". TryStrToFloat reads
// back each form written here, NAN and the infinities included.
QString FloatToStr(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero as well, which compares equal to 0 and so loses its sign.
    if (x == 0)
        return QStringLiteral("0");

    // 15 significant digits in scientific form: d.dddddddddddddde±XX
    char buf[40];
    // At most 22 characters come out (sign, digit, point, 14 decimals, "e", sign, three exponent
    // digits), so the buffer has room for the terminator written at r.ptr.
    std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::scientific, 14);
    *r.ptr = '\0';
    const char* p = buf;
    bool negatif = false;
    if (*p == '-') {
        negatif = true;
        ++p;
    }
    // Collect the digits (skipping the point) and the exponent.
    char chiffres[20];
    int nb = 0;
    while (*p && *p != 'e') {
        if (*p != '.')
            chiffres[nb++] = *p;
        ++p;
    }
    int exposant = 0;
    if (*p == 'e')
        exposant = std::atoi(p + 1);
    // Trailing zeros are dropped, but one digit is kept because the code below reads chiffres[0].
    while (nb > 1 && chiffres[nb - 1] == '0')
        --nb;

    QString s;
    s.reserve(24);
    if (negatif)
        s += QLatin1Char('-');
    // Exponents -5 to 14 are written plainly, the others with "E". With 15 digits at most, the
    // plain form of 1E14 needs no invented digit, while 1E15 is written "1E15".
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            s += QLatin1String("0.");
            for (int i = 0; i < -exposant - 1; ++i)
                s += QLatin1Char('0');
            s += QLatin1String(chiffres, nb);
        } else {
            const int avant = exposant + 1;
            // Positions past the last kept digit are zeros removed above: 1200 is stored as 12
            // with exponent 3 and gets its two zeros back here.
            for (int i = 0; i < avant; ++i)
                s += QLatin1Char(i < nb ? chiffres[i] : '0');
            if (nb > avant) {
                s += QLatin1Char('.');
                s += QLatin1String(chiffres + avant, nb - avant);
            }
        }
    } else {
        s += QLatin1Char(chiffres[0]);
        if (nb > 1) {
            s += QLatin1Char('.');
            s += QLatin1String(chiffres + 1, nb - 1);
        }
        s += QLatin1Char('E');
        s += QString::number(exposant);
    }
    return s;
}

// Accepts a whole number text or nothing: valeur is 0 whenever the result is false. The point is
// the one decimal sign accepted here; LireReelDebut turns a "," into a point before calling.
bool TryStrToFloat(const QString& texte, double& valeur)
{
    valeur = 0;
    // Blanks and control characters around the number, as the record readers trim; other
    // spaces (U+00A0 ...) make the text invalid.
    const QString t = KQZR::StringUtils::Rogner(texte);
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
        valeur = std::nan("");
        return true;
    }
    if (t.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) {
        valeur = HUGE_VAL;
        return true;
    }
    if (t.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) {
        valeur = -HUGE_VAL;
        return true;
    }
    QByteArray a;
    a.reserve(t.size());
    for (QChar c : t) {
        const ushort u = c.unicode();
        // Only the characters of a number; anything else makes the text invalid.
        if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E'))
            return false;
        a += char(u);
    }
    const char* deb = a.constData();
    const char* fin = deb + a.size();
    // from_chars refuses a leading "+", so it is skipped here; strtod_l further down accepts it
    // and can read the text from its beginning.
    if (*deb == '+') {
        ++deb;
        if (deb != fin && *deb == '-') // one sign only: "+-5" is no number
            return false;
    }
    if (deb == fin)
        return false;
    double v = 0;
    std::from_chars_result r = std::from_chars(deb, fin, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity, underflow a zero, as the runtime's reader would; read in
        // the C locale, since the system's may take "," as its decimal point and stop at ".".
        static const locale_t localeC = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
        v = strtod_l(a.constData(), nullptr, localeC);
    } else if (r.ec != std::errc()) {
        return false;
    }
    // Text left over makes the number invalid: "1.2.3" stops at the second point. The test also
    // holds after an overflow, since from_chars still sets ptr to the end of what it matched, so
    // "1E999-" is refused.
    if (r.ptr != fin)
        return false;
    valeur = v;
    return true;
}

// A negative decimales counts as 0. With 2 decimals, 1234.5 gives "1.23E+03".
QString FormatExposant(int decimales, double x)
{
    return QString::asprintf("%.*E", decimales < 0 ? 0 : decimales, x);
}

double Arrondi(double x)
{
    return std::nearbyint(x);
}

// Rounds as Arrondi does, then converts. The upper bound is exclusive because 2^63 is exactly a
// double but one more than the largest qint64; writing the test as a negated range makes NaN fail
// it too.
qint64 ArrondiEntier(double x)
{
    const double r = std::nearbyint(x);
    // No integer holds NaN or a value beyond 64 bits (converting it is undefined): they give the
    // processor's "integer indefinite", the smallest 64-bit integer, as a masked conversion does.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
qint32 Borne32(qint64 v)
{
    return qint32(
        std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A negative time counts as 0, and an installed replacement receives that corrected value instead
// of the thread sleeping.
void Dormir(int ms)
{
    if (ms < 0)
        ms = 0;
    if (ProcDormir()) {
        ProcDormir()(ms);
        return;
    }
    QThread::msleep(ulong(ms));
}

// Returns the previous replacement so that a caller can put it back afterwards. An empty function
// restores the real sleep.
TProcDormir FixerProcDormir(TProcDormir proc)
{
    TProcDormir ancien = ProcDormir();
    ProcDormir() = std::move(proc);
    return ancien;
}

// ===========================================================================
// Module state.

namespace {

// State shared by the message, clipboard and cursor routines, reached through Etat(). An empty
// callback selects the built-in fallback of its service.
struct EtatModule
{
    bool modeDeveloppeur = false;

    TProcMessage procMessage;
    TProcSaisie procSaisie;
    // Messages and text entries that met no callback, oldest first, limited to TailleJournal
    // entries.
    std::vector<TDemandeMessage> journal;

    TPressePapiers pressePapiers;
    // Stands in for the clipboard when pressePapiers has no callbacks; the key is the format's
    // MIME name, and the stored bytes include the final NUL.
    std::map<QString, QByteArray> pressePapiersMemoire;

    // Cursor numbers to return to, as decimal texts separated by one space, the most recent first.
    QString pileCurseurs;
    // The last cursor asked for, kept even when no procCurseur is installed to display it.
    int curseurEcran = crDefaut;
    TProcCurseur procCurseur;
};

EtatModule& Etat()
{
    static EtatModule etat;
    return etat;
}

constexpr std::size_t TailleJournal = 1000;

// Without an application object there is no event loop to serve, so nothing happens. With one,
// event handlers run inside this call and may re-enter this module, so callers update their state
// beforehand.
void TraiterMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The number is recorded before the callback runs, so CurseurEcran is right even if the callback
// is absent or throws.
void MontrerCurseur(int curseur)
{
    Etat().curseurEcran = curseur;
    if (Etat().procCurseur)
        Etat().procCurseur(curseur);
}

// Once the journal holds 1000 entries, each new one pushes out the oldest.
void Enregistrer(const TDemandeMessage& m)
{
    std::vector<TDemandeMessage>& j = Etat().journal;
    j.push_back(m);
    if (j.size() > TailleJournal)
        j.erase(j.begin());
}

bool EstSeparateur(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool EstLettreAscii(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A single ASCII letter followed by ":", as in "C:" or "c:\x". The size test comes first so that
// neither index is read past the end.
bool CommenceParDisque(const QString& chemin)
{
    return chemin.size() >= 2 && chemin[1] == QLatin1Char(':') && EstLettreAscii(chemin[0]);
}

// The path as the file system here reads it: "\" is a separator.
QString CheminSysteme(const QString& chemin)
{
    QString s = chemin;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

// Looks for "/" alone, so "\" must have been converted or removed before. An empty path becomes
// "/", the root; callers deal with empty paths first.
QString AvecSlash(const QString& chemin)
{
    return chemin.endsWith(QLatin1Char('/')) ? chemin : chemin + QLatin1Char('/');
}

// Guards the delete and move routines. Text is tested first: "/", "//", "C:" and "C:\" are roots
// once the drive is taken off. The file system is then asked, so that "/usr/.." and a link leading
// to "/" are recognised too. An empty path is not a root here and must be refused separately.
bool EstRacine(const QString& chemin)
{
    QString s = CheminSysteme(chemin.trimmed());
    if (CommenceParDisque(s))
        s = s.mid(2);
    if (!s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('/'); }))
        return true;
    if (s.isEmpty())
        return CommenceParDisque(CheminSysteme(chemin.trimmed())); // "C:" alone
    const QFileInfo fi(s);
    if (QDir::cleanPath(fi.absoluteFilePath()) == QLatin1String("/"))
        return true;
    // canonicalFilePath follows links but is empty for a path that does not exist, which then
    // counts as no root.
    return fi.canonicalFilePath() == QLatin1String("/");
}

// Builds Windows-style attribute bits from what Qt reports. What is neither folder, file nor link
// (a device or a socket) counts as system, a leading "." as hidden, and a missing owner write
// permission as read-only. faNormal stands alone, when no other bit applies.
quint32 AttributsDe(const QFileInfo& fi)
{
    quint32 a = 0;
    if (fi.isDir())
        a |= faRepertoire;
    else if (!fi.isFile() && !fi.isSymLink())
        a |= faSysteme;
    if (fi.fileName().startsWith(QLatin1Char('.')))
        a |= faCache;
    if (!(fi.permissions() & QFileDevice::WriteOwner))
        a |= faLectureSeule;
    return a == 0 ? faNormal : a;
}

// exists() follows links and is false for one whose target is gone; the second test keeps such a
// link visible to deletion and overwriting.
bool Existe(const QFileInfo& fi)
{
    return fi.exists() || fi.isSymLink();
}

bool EgalSansCasse(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// "*" and "?" without regard to case.
bool CorrespondJokers(const QString& nom, const QString& masque)
{
    qsizetype i = 0, j = 0, etoile = -1, reprise = 0;
    while (i < nom.size()) {
        if (j < masque.size() && masque[j] == QLatin1Char('*')) {
            etoile = j++;
            reprise = i;
        } else if (j < masque.size() && (masque[j] == QLatin1Char('?') || EgalSansCasse(masque[j], nom[i]))) {
            ++i;
            ++j;
        } else if (etoile >= 0) {
            j = etoile + 1;
            i = ++reprise;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the mask can match only if it is made of "*", each
    // standing for nothing.
    while (j < masque.size() && masque[j] == QLatin1Char('*'))
        ++j;
    return j == masque.size();
}

// As the Windows search did: "x.*" also matches "x", so "*.*" matches every name.
bool CorrespondMasque(const QString& nom, const QString& masque)
{
    if (CorrespondJokers(nom, masque))
        return true;
    return masque.endsWith(QLatin1String(".*")) && CorrespondJokers(nom, masque.chopped(2));
}

// The extension keeps its point, and a name such as ".profile" is all extension, in agreement with
// DecomposerChemin.
QString ExtensionDe(const QString& nom)
{
    const qsizetype p = nom.lastIndexOf(QLatin1Char('.'));
    return p < 0 ? QString() : nom.mid(p);
}

// Empties depth first, because rmdir removes only an empty folder. The list is complete before the
// first deletion. It stops at the first failure, and what was deleted until then stays deleted.
// ViderRepertoire and SupprimerShell rule out empty paths and roots before calling.
bool ViderDossier(const QString& dossier, bool supprimer)
{
    const QFileInfoList entrees = QDir(dossier).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entrees) {
        // A link is removed as such: following it would empty a folder outside this one.
        if (fi.isDir() && !fi.isSymLink()) {
            // Subfolders are removed themselves, even when supprimer keeps the top folder.
            if (!ViderDossier(fi.filePath(), true))
                return false;
        } else if (!QFile::remove(fi.filePath())) {
            return false;
        }
    }
    if (supprimer)
        return QDir().rmdir(dossier);
    return true;
}

// The target must not exist yet: QFile::copy, QFile::link and mkdir all fail on one that does. A
// failure in the middle of a folder leaves the part already copied.
bool CopierChemin(const QFileInfo& source, const QString& cible)
{
    // Tested before isDir, which follows links: a link to a folder is recreated as a link instead
    // of having its contents copied.
    if (source.isSymLink())
        return QFile::link(source.symLinkTarget(), cible);
    if (!source.isDir())
        return QFile::copy(source.filePath(), cible);
    if (!QDir().mkdir(cible))
        return false;
    const QFileInfoList entrees =
        QDir(source.filePath())
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entrees)
        if (!CopierChemin(fi, cible + QLatin1Char('/') + fi.fileName()))
            return false;
    return true;
}

// Gives 0 or a code known to MessageErreurShell: 124 empty path, 2 not found, 116 root, 5 when the
// deletion fails. The three checks come before anything is touched.
int SupprimerShell(const QString& chemin, quint32 drapeaux)
{
    const QString p = CheminSysteme(chemin);
    const QFileInfo fi(p);
    if (p.trimmed().isEmpty())
        return 124;
    if (!Existe(fi))
        return 2;
    if (EstRacine(p))
        return 116;
    bool ok;
    // With fofCorbeille the item goes to the trash; otherwise it is deleted for good, a folder
    // with its contents, a link without touching its target.
    if (drapeaux & fofCorbeille)
        ok = QFile::moveToTrash(p);
    else if (fi.isDir() && !fi.isSymLink())
        ok = ViderDossier(p, true);
    else
        ok = QFile::remove(p);
    return ok ? 0 : 5;
}

// Moves, copies or renames one item, with the same codes as SupprimerShell and some for the
// target. The refusals come before the first change on disk, so a refused operation leaves both
// sides as they were. With dansDossier, cibleDonnee is the receiving folder and the source keeps
// its name.
int DeplacerCopierShell(const QString& source, const QString& cibleDonnee, bool dansDossier, quint32 drapeaux,
                        int operation)
{
    const QString src = CheminSysteme(source);
    const QFileInfo fs(src);
    if (src.trimmed().isEmpty() || cibleDonnee.trimmed().isEmpty())
        return 124;
    if (!Existe(fs))
        return 2;
    if (EstRacine(src))
        return 116;
    QString cible = CheminSysteme(cibleDonnee);
    if (dansDossier)
        cible = AvecSlash(cible) + fs.fileName();
    const QFileInfo fc(cible);
    const QString absS = QDir::cleanPath(fs.absoluteFilePath());
    const QString absC = QDir::cleanPath(fc.absoluteFilePath());
    // A rename must stay in its folder (code 115); a move has no such limit.
    if (operation == foRenommer && QDir::cleanPath(fc.absolutePath()) != QDir::cleanPath(fs.absolutePath()))
        return 115;
    // Comparing the canonical paths also finds one file reached by two routes, for instance
    // through a linked folder. Without this test, the removal of an existing target below could
    // delete the source.
    if (absS == absC || (fc.exists() && fs.canonicalFilePath() == fc.canonicalFilePath()))
        return 113;
    // The slash added to the source matters: "/a/b/c" lies inside "/a/b", but "/a/bc" does not,
    // although it starts with the same text. Copying a folder into itself would keep feeding its
    // own source.
    if (fs.isDir() && !fs.isSymLink() && absC.startsWith(AvecSlash(absS)))
        return 118;
    // An existing folder is not replaced (128). An existing file or link is replaced only with
    // fofSansConfirmation, and not by a folder (126).
    if (Existe(fc)) {
        if (fc.isDir() && !fc.isSymLink())
            return 128;
        if (!(drapeaux & fofSansConfirmation) || (fs.isDir() && !fs.isSymLink()))
            return 126;
        if (!QFile::remove(cible))
            return 5;
    }
    // Missing parent folders of the target are created, hence code 3 when that fails.
    if (!QDir().mkpath(fc.absolutePath()))
        return 3;
    if (operation == foCopier)
        return CopierChemin(fs, cible) ? 0 : 5;
    if (QDir().rename(src, cible))
        return 0;
    // Another file system: copy, then delete the source.
    if (!CopierChemin(fs, cible))
        return 5;
    // The source goes only after a complete copy. The flags are 0, so this deletion bypasses the
    // trash, and its code becomes the result of the move.
    return SupprimerShell(src, 0);
}

} // namespace

// ===========================================================================
// Start and end.

namespace detail {
void DemarrerVerrous(); // KQZR.UtilsVerrous.cpp
void ArreterVerrous();
} // namespace detail

// Starts the locks and sets the state at its starting point. Without an application object
// developer mode stays off, and one built later would set the numeric locale from the system
// again, which is why it should exist beforehand. Installed callbacks and the message journal are
// left alone.
void Initialiser()
{
    EtatModule& e = Etat();
    // The clipboard formats have fixed MIME names (FormatPressePapiers): nothing to register.
    e.modeDeveloppeur = false;
    if (QCoreApplication::instance()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        // Developer mode is on when a ".pro" file with the program's base name lies beside the
        // program file.
        e.modeDeveloppeur = QFileInfo::exists(exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() +
                                              QLatin1String(".pro"));
    }
    detail::DemarrerVerrous();
    // Our own number texts never use the locale; the C library's (strtod, printf in outside
    // libraries) must not either, and the Qt application object has set it from the system.
    std::setlocale(LC_NUMERIC, "C");
    e.pileCurseurs.clear();
    // The progress cursors 100 to 109 are drawn by the window side when it is installed.
}

void Finaliser()
{
    // Every held lock released (last taken first); the timed-lock object deletes its files.
    detail::ArreterVerrous();
}

bool ModeDeveloppeur()
{
    return Etat().modeDeveloppeur;
}

void FixerModeDeveloppeur(bool actif)
{
    Etat().modeDeveloppeur = actif;
}

// ===========================================================================
// Small value routines.

double AvecSigneDe(double ref, double x)
{
    // x is negated, not given the sign of ref: with ref -1, 3 becomes -3 and -3 becomes 3. A ref
    // of 0, negative zero or NaN leaves x as it is.
    return ref < 0 ? -x : x;
}

void EchangerOctet(quint8& a, quint8& b)
{
    std::swap(a, b);
}

void EchangerBool(bool& a, bool& b)
{
    std::swap(a, b);
}

void EchangerLong(qint32& a, qint32& b)
{
    std::swap(a, b);
}

void EchangerEntier(qint32& a, qint32& b)
{
    std::swap(a, b);
}

void EchangerReel(double& a, double& b)
{
    std::swap(a, b);
}

// Swaps byte by byte, without a temporary block and without alignment needs. The two zones must
// each hold n bytes and must not partly overlap. As it knows nothing of types, it suits plain
// data, not objects that hold their own address.
void EchangerMem(void* a, void* b, std::size_t n)
{
    auto* p = static_cast<unsigned char*>(a);
    auto* q = static_cast<unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i)
        std::swap(p[i], q[i]);
}

// The lower bound is applied last and wins if the bounds are crossed: (5, 3, 1) gives 5. NaN fails
// both comparisons and comes back unchanged. BornerEntier follows the same order.
double BornerReel(double min, double x, double max)
{
    if (x > max)
        x = max;
    if (x < min)
        x = min;
    return x;
}

qint32 BornerEntier(qint32 min, qint32 x, qint32 max)
{
    if (x > max)
        x = max;
    if (x < min)
        x = min;
    return x;
}

// With indirect, p and q point to pointers, and the n bytes compared are those they lead to. Two
// equal pointers, both null included, are equal; one null is different. Without indirect, p and q
// must themselves be readable for n bytes.
bool MemEgales(const void* p, const void* q, std::size_t n, bool indirect)
{
    if (indirect) {
        const void* pp = *static_cast<const void* const*>(p);
        const void* qq = *static_cast<const void* const*>(q);
        if (pp == qq)
            return true;
        if (!pp || !qq)
            return false;
        return std::memcmp(pp, qq, n) == 0;
    }
    return std::memcmp(p, q, n) == 0;
}

// Moves the leading characters found in jeu from texte to prefixe: "  12" with a jeu of one blank
// leaves "12" and gives two blanks. texte and prefixe must be two different strings, since texte
// is cut after prefixe is assigned.
void ExtrairePrefixe(QString& texte, QString& prefixe, const QString& jeu)
{
    qsizetype n = 0;
    while (n < texte.size() && jeu.contains(texte[n]))
        ++n;
    prefixe = texte.left(n);
    texte.remove(0, n);
}

// The mask keeps the shift within 0 to 31, as a shift by 32 or more is undefined; n = 32 therefore
// reads bit 0.
bool BitActif(int n, quint32 v)
{
    return (v >> (n & 31)) & 1u;
}

// Works on the unsigned form so that bit 63, the sign bit, is handled like the others. n is taken
// modulo 64.
void FixerBit64(qint64& drapeaux, int n, bool actif)
{
    const quint64 bit = quint64(1) << (n & 63);
    quint64 d = quint64(drapeaux);
    d = actif ? (d | bit) : (d & ~bit);
    drapeaux = qint64(d);
}

void FixerBitsOctet(quint8& octet, quint8 masque, bool actif)
{
    octet = actif ? quint8(octet | masque) : quint8(octet & ~masque);
}

bool BitsCommuns(quint32 a, quint32 b)
{
    return (a & b) != 0;
}

// Keeps the fractional part of x / m and scales it back, so the result has the sign of x: -7 and 3
// give about -1, not 2. The division rounds, so the result can differ slightly from fmod. m = 0
// gives NaN.
double ModuloReel(double x, double m)
{
    const double q = x / m;
    return m * (q - std::trunc(q));
}

// n counts bytes, whatever the type behind p, and may be negative.
void* DecalerPtr(void* p, qptrdiff n)
{
    return static_cast<char*>(p) + n;
}

const void* DecalerPtr(const void* p, qptrdiff n)
{
    return static_cast<const char*>(p) + n;
}

// Plain average of the three components, rounded down: 10, 20 and 31 give 20. The sum is made in
// int because it can reach 765.
void GriserRGB(quint8& r, quint8& v, quint8& b)
{
    const quint8 m = quint8((int(r) + int(v) + int(b)) / 3);
    r = v = b = m;
}

// ===========================================================================
// Numbers off the start of a text.

namespace {

bool EstBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// ASCII digits only; QChar::isDigit would also take those of other scripts, which TryStrToFloat
// refuses.
bool EstChiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype SauterBlancs(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && EstBlanc(t[i]))
        ++i;
    return i;
}

// Takes an integer off the start of the text: "  -12abc" gives -12 and leaves "abc". On failure
// valeur is 0 and the text is left whole, blanks included, so the caller can try another reading.
bool LireEntier32(QString& texte, qint32& valeur)
{
    valeur = 0;
    qsizetype i = SauterBlancs(texte);
    const qsizetype debut = i;
    if (i < texte.size() && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('+')))
        ++i;
    const qsizetype debutChiffres = i;
    while (i < texte.size() && EstChiffre(texte[i]))
        ++i;
    // A sign alone, or no digit at all, is no number.
    if (i == debutChiffres)
        return false;
    bool ok = false;
    const qint32 v = QStringView(texte).mid(debut, i - debut).toInt(&ok);
    if (!ok)
        return false; // outside the 32-bit range
    valeur = v;
    texte.remove(0, i);
    return true;
}

} // namespace

bool LireEntierDebut(QString& texte, qint32& valeur)
{
    return LireEntier32(texte, valeur);
}

bool LireLongDebut(QString& texte, qint32& valeur)
{
    return LireEntier32(texte, valeur);
}

// Collects the number in the form TryStrToFloat expects, and cuts the text only after a successful
// reading. "1,5E3x" becomes "1.5E3", gives 1500 and leaves "x". ".5" and "5." are accepted, since
// a digit on either side of the point is enough.
bool LireReelDebut(QString& texte, double& valeur)
{
    valeur = 0;
    qsizetype i = SauterBlancs(texte);
    QString nombre;
    if (i < texte.size() && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('+')))
        nombre += texte[i++];
    int chiffres = 0;
    while (i < texte.size() && EstChiffre(texte[i])) {
        nombre += texte[i++];
        ++chiffres;
    }
    // The point, or a "," (only blanks, a sign and digits come before it: it is the first of the text).
    if (i < texte.size() && (texte[i] == QLatin1Char('.') || texte[i] == QLatin1Char(','))) {
        nombre += QLatin1Char('.');
        ++i;
        while (i < texte.size() && EstChiffre(texte[i])) {
            nombre += texte[i++];
            ++chiffres;
        }
    }
    if (chiffres == 0)
        return false;
    // The exponent is taken only if a digit follows the "E" and its optional sign. In "3em" the
    // number is 3 and "em" stays in the text, as a unit might.
    if (i < texte.size() && (texte[i] == QLatin1Char('e') || texte[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < texte.size() && (texte[j] == QLatin1Char('-') || texte[j] == QLatin1Char('+')))
            ++j;
        if (j < texte.size() && EstChiffre(texte[j])) {
            while (j < texte.size() && EstChiffre(texte[j]))
                ++j;
            nombre += QLatin1Char('E');
            nombre += QStringView(texte).mid(i + 1, j - i - 1);
            // Moves past the exponent only now that it has been accepted; the final removal uses
            // i.
            i = j;
        }
    }
    double v = 0;
    if (!TryStrToFloat(nombre, v))
        return false;
    valeur = v;
    texte.remove(0, i);
    return true;
}

// ===========================================================================
// Formatting.

QString FormatDecimales(int n, double x)
{
    // The same digits as asprintf's "%.*f" (Qt's own conversion: a half rounds away from zero, -0
    // keeps its sign), without parsing a format: the listings call this for every value.
    return QString::number(x, 'f', n < 0 ? 0 : n);
}

// n counts significant digits, not decimals, and "%g" treats 0 as 1. With 3, 1234.5 gives
// "1.23e+03".
QString FormatChiffres(int n, double x)
{
    return QString::asprintf("%.*g", n < 0 ? 0 : n, x);
}

// Writes an exponent that is a multiple of 3. With width 10 and 1 decimal, 12345 has a logarithm
// of 4.09, so t = 4 and e = 3, the mantissa is 12.345 and the text "  12.3E+03". Zero, values from
// 1 up to 10000, and values below 1 when petits is true, are written without an exponent.
QString FormatIngenieurLargeur(int largeur, int decimales, bool petits, double x)
{
    if (decimales < 0)
        decimales = 0;
    const double a = std::fabs(x);
    // Non-finite values have no exponent: they are written plain.
    if (!std::isfinite(x) || a == 0 || (a >= 1 && a < 10000) || (a < 1 && petits))
        return QString::asprintf("%*.*f", largeur, decimales, x);
    const double l = std::log10(a);
    // The logarithm is rounded, not cut, so the mantissa runs from about 0.32 to 316: 500000 is
    // written as 0.5 with E+06.
    int t = int(std::nearbyint(l));
    // Integer division cuts towards zero, so negative values are first shifted down by 2. For
    // 0.005, t goes from -2 to -4, then e = -3 and the mantissa is 5; without the shift e would be
    // 0.
    if (l < 0)
        t -= 2;
    const int e = 3 * (t / 3);
    // Four places are kept for "E", the sign and two exponent digits. A three-digit exponent makes
    // the text one character wider than largeur.
    const int largeurMantisse = largeur - 4 < 0 ? 0 : largeur - 4;
    // Below about 1E-308 the power of ten is no longer a normal double (1E-324 is 0): divide in two
    // steps there, so that the smallest reals still get a mantissa.
    const double mantisse =
        e < -300 ? x / std::pow(10.0, -300) / std::pow(10.0, e + 300) : x / std::pow(10.0, e);
    QString s = QString::asprintf("%*.*f", largeurMantisse, decimales, mantisse);
    s += QLatin1Char('E');
    s += e >= 0 ? QLatin1Char('+') : QLatin1Char('-');
    s += QString::asprintf("%2.2d", e < 0 ? -e : e);
    return s;
}

// The sign is set aside and the absolute value taken in unsigned arithmetic, because the smallest
// qint64 has no positive counterpart.
QString EntierSepMilliers(qint64 n)
{
    const quint64 absolu = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    QString s = QString::number(absolu);
    // k counts from the right end and advances by 4, three digits plus the space just inserted.
    // 1234567 becomes "1234 567", then "1 234 567".
    for (qsizetype k = 3; k < s.size(); k += 4)
        s.insert(s.size() - k, QLatin1Char(' '));
    if (n < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString DateCourte(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

// Gives 32 uppercase hexadecimal digits, with neither braces nor dashes; the zero padding keeps
// the length fixed.
QString GuidVersTexte(const QUuid& g)
{
    QString s = QString::asprintf("%.8X%.4X%.4X", uint(g.data1), uint(g.data2), uint(g.data3));
    for (uchar c : g.data4)
        s += QString::asprintf("%.2X", uint(c));
    return s;
}

QString NouveauGuidTexte()
{
    return GuidVersTexte(QUuid::createUuid());
}

// ===========================================================================
// System.

QString NomUtilisateur()
{
    // The environment is asked first, in the order listed, and then the account of the effective
    // user id. If nothing gives a name, a message is shown and the result is empty. The name is
    // returned in capitals.
    QString nom;
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        nom = qEnvironmentVariable(variable).trimmed();
        if (!nom.isEmpty())
            break;
    }
    if (nom.isEmpty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            nom = QString::fromLocal8Bit(pw->pw_name);
    }
    if (nom.isEmpty()) {
        TDemandeMessage m;
        m.Texte = QStringLiteral("impossible de connaître le nom de l'utilisateur");
        m.Genre = TGenreMessage::Erreur;
        AfficherMessage(m);
        return QString();
    }
    return nom.toUpper();
}

QString NomOrdinateur()
{
    const QString nom = QSysInfo::machineHostName().trimmed();
    if (nom.isEmpty()) {
        TDemandeMessage m;
        m.Texte = QStringLiteral("impossible de connaître le nom de l'ordinateur");
        m.Genre = TGenreMessage::Erreur;
        AfficherMessage(m);
        return QString();
    }
    return nom.toUpper();
}

QString MessageErreurSysteme(int code)
{
    return qt_error_string(code).trimmed() + QLatin1String(" (") + QString::number(code) + QLatin1Char(')');
}

// The table is searched first because its codes are those of the Windows shell: 113, for instance,
// has another meaning as a system error here. It covers each code returned by
// OperationFichiersShell; codes outside it get the system's text, and 0 gives an empty text.
QString MessageErreurShell(int code)
{
    struct Texte
    {
        int code;
        const char16_t* texte;
    };
    static const Texte textes[] = {
        {2, u"pas trouvé le fichier spécifié"},
        {3, u"chemin pas trouvé"},
        {5, u"accès refusé"},
        {8, u"pas assez de mémoire pour effectuer l'opération"},
        {26, u"violation de partage"},
        {27, u"association incomplète ou invalide"},
        {28, u"requête DDE : délai de réponse dépassé"},
        {29, u"erreur DDE"},
        {30, u"DDE occupé"},
        {31, u"aucune application associée à cette extension"},
        {32, u"une bibliothèque nécessaire est introuvable"},
        {113, u"Les fichiers source et de destination sont le même fichier."},
        {114, u"Plusieurs chemins d’accès aux fichiers ont été spécifiés dans la mémoire tampon source, mais "
              u"un seul chemin d’accès au fichier de destination."},
        {115, u"L'opération renommer a été spécifiée, mais le chemin d’accès de destination est un "
              u"répertoire différent. Utilisez plutôt l'opération de déplacement."},
        {116, u"La source est un répertoire racine, qui ne peut pas être déplacé ou renommé."},
        {117, u"L'opération a été annulée par l'utilisateur ou annulée silencieusement si les indicateurs "
              u"appropriés ont été fournis à SHFileOperation."},
        {118, u"La destination est une sous-arborescence de la source."},
        {120, u"Les paramètres de sécurité ont refusé l'accès à la source."},
        {121, u"Le chemin d'accès source ou de destination a dépassé ou dépasserait MAX_PATH."},
        {122, u"L'opération impliquait plusieurs chemins de destination, qui peuvent échouer dans le cas "
              u"d’une opération de déplacement."},
        {124, u"Le chemin d’accès dans la source ou la destination ou les deux n'était pas valide."},
        {125, u"La source et la destination ont le même dossier parent."},
        {126, u"Le chemin d’accès de destination est un fichier existant."},
        {128, u"Le chemin de destination est un dossier existant."},
        {129, u"Le nom du fichier dépasse MAX_PATH."},
        {130, u"La destination est un CD-ROM en lecture seule, éventuellement non formaté."},
        {131, u"La destination est un DVD en lecture seule, éventuellement non formaté."},
        {132, u"La destination est un CD-ROM accessible en écriture, éventuellement non formaté."},
        {133, u"Le fichier impliqué dans l'opération est trop volumineux pour le support ou le système de "
              u"fichiers de destination."},
        {134, u"La source est un CD-ROM en lecture seule, éventuellement non formaté."},
        {135, u"La source est un DVD en lecture seule, éventuellement non formaté."},
        {136, u"La source est un CD-ROM inscriptible, éventuellement non formaté."},
        {183, u"MAX_PATH a été dépassée pendant l'opération."},
        {65536, u"Une erreur non spécifiée s'est produite sur la destination."},
        {65652, u"Destination est un répertoire racine et ne peut pas être renommé."},
    };
    if (code == 0)
        return QString();
    for (const Texte& t : textes)
        if (t.code == code)
            return QString::fromUtf16(t.texte);
    return MessageErreurSysteme(code);
}

// Call it right after the operation that failed, since any call in between may change errno.
void SignalerErreurSysteme(bool ok)
{
    if (ok)
        return;
    // Read before anything else, because building the message may itself change errno.
    const int code = errno;
    TDemandeMessage m;
    m.Texte = MessageErreurSysteme(code);
    m.Genre = TGenreMessage::Erreur;
    AfficherMessage(m);
}

// 0 is the system folder, 1 its libraries, 2 the temporary folder; any other value gives an empty
// text. No trailing separator is included.
QString RepertoireSysteme(int genre)
{
    switch (genre) {
    case 0:
        return QStringLiteral("/usr");
    case 1:
        return QStringLiteral("/usr/lib");
    case 2:
        return SansBarreFinale(QDir::tempPath());
    default:
        return QString();
    }
}

QString RepertoireTemp()
{
    return RepertoireSysteme(2);
}

// Empty when HOME is not set. Otherwise the desktop's own setting is used, and "Downloads" in the
// home folder if there is none.
QString RepertoireTelechargements()
{
    if (qEnvironmentVariable("HOME").trimmed().isEmpty())
        return QString();
    QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (d.isEmpty())
        d = QDir::homePath() + QLatin1String("/Downloads");
    return SansBarreFinale(d);
}

namespace {
// A folder that takes precedence over the one found by RepertoireProgramme; empty means none is
// imposed.
QString& DossierProgrammeImpose()
{
    static QString d;
    return d;
}
QString& DossierConfigImpose()
{
    static QString d;
    return d;
}
// Keeps at least one character, so that "/" remains the root instead of becoming an empty path.
QString SansSeparateurFinal(QString d)
{
    while (d.size() > 1 && (d.endsWith(QLatin1Char('/')) || d.endsWith(QLatin1Char('\\'))))
        d.chop(1);
    return d;
}
} // namespace

// Stored with exactly one final "/", because callers of RepertoireProgramme append a file name
// directly: "/opt/x//" becomes "/opt/x/". An empty dossier cancels the setting and must not reach
// AvecSlash, which would make it the root.
void FixerRepertoireProgramme(const QString& dossier)
{
    DossierProgrammeImpose() = dossier.isEmpty() ? QString() : AvecSlash(SansSeparateurFinal(dossier));
}

// Unlike RepertoireProgramme, it gives no final separator; those who add a name put the "/" in
// themselves.
QString RepertoireConfigUtilisateur()
{
    if (!DossierConfigImpose().isEmpty())
        return DossierConfigImpose();
    return SansSeparateurFinal(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

void FixerRepertoireConfigUtilisateur(const QString& dossier)
{
    DossierConfigImpose() = dossier.isEmpty() ? QString() : SansSeparateurFinal(dossier);
}

// The user's own copy wins over the one delivered with the program. The program path is returned
// without a check that the file exists, so the caller must still handle a missing file.
QString CheminFichierDonnees(const QString& nom)
{
    const QString config = RepertoireConfigUtilisateur();
    if (!config.isEmpty()) {
        const QString perso = config + QLatin1Char('/') + nom;
        if (QFileInfo::exists(perso))
            return perso;
    }
    return RepertoireProgramme() + nom;
}

// Writing goes to the user's folder, created if needed, and not to the program's. A file written
// there is the one CheminFichierDonnees finds from then on.
QString CheminFichierDonneesEcriture(const QString& nom)
{
    const QString config = RepertoireConfigUtilisateur();
    QDir().mkpath(config);
    return config + QLatin1Char('/') + nom;
}

// Ends with "/". The order is the imposed folder, then Qt's answer, which needs an application
// object, then the link by which Linux names the running program.
QString RepertoireProgramme()
{
    if (!DossierProgrammeImpose().isEmpty())
        return DossierProgrammeImpose();
    QString d;
    if (QCoreApplication::instance())
        d = QCoreApplication::applicationDirPath();
    else
        d = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    return AvecSlash(d);
}

// ===========================================================================
// Paths.

QString SansBarreFinale(const QString& chemin)
{
    // The caller's path style is kept: "C:\dir\" gives "C:\dir". A path made only of separators
    // and starting with "/" stays "/", as an empty text would mean the current folder.
    QString s = chemin;
    while (!s.isEmpty() && EstSeparateur(s.back()))
        s.chop(1);
    if (s.isEmpty() && chemin.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    return s;
}

// Replaces any run of final separators by one, in the style of the path: "\" if it has no "/" and
// contains "\" or a drive, otherwise "/". "C:" gives "C:\", "a" gives "a/", and an empty path
// gives "/".
QString AvecBarreFinale(const QString& chemin)
{
    QString s = chemin;
    while (!s.isEmpty() && EstSeparateur(s.back()))
        s.chop(1);
    const bool styleWindows = !chemin.contains(QLatin1Char('/')) &&
                              (chemin.contains(QLatin1Char('\\')) || CommenceParDisque(chemin));
    return s + (styleWindows ? QLatin1Char('\\') : QLatin1Char('/'));
}

// Splits by text alone, without asking the file system. "C:\a\b.txt" gives "C", "\a\", ".txt" and
// "b": the drive loses its colon, the folder keeps its separators, the extension its point. The
// outputs are cleared first, so none of them may be the string passed as chemin.
void DecomposerChemin(const QString& chemin, QString& disque, QString& rep, QString& ext, QString& nom)
{
    disque.clear();
    rep.clear();
    ext.clear();
    nom.clear();
    const qsizetype n = chemin.size();
    auto separateurApres = [&](qsizetype depuis) {
        for (qsizetype i = depuis; i < n; ++i)
            if (EstSeparateur(chemin[i]))
                return i;
        return qsizetype(-1);
    };
    qsizetype debut = 0;
    if (CommenceParDisque(chemin)) {
        disque = chemin.left(1);
        debut = 2;
    } else if (n > 2 && EstSeparateur(chemin[0]) && EstSeparateur(chemin[1]) && !EstSeparateur(chemin[2])) {
        // Network part: two separators, server, separator, share.
        const qsizetype a = separateurApres(2);
        const qsizetype b = a < 0 ? -1 : separateurApres(a + 1);
        // In "\\srv\part\d\f.x" the part up to the separator after the share, "\\srv\part", serves
        // as the drive. Without that separator the whole text is the drive, and the other parts
        // stay empty.
        debut = b < 0 ? n : b;
        disque = chemin.left(debut);
    }
    qsizetype dernier = -1;
    // Stops at debut, so separators inside the network part are not taken for the end of a folder.
    for (qsizetype i = n - 1; i >= debut; --i)
        if (EstSeparateur(chemin[i])) {
            dernier = i;
            break;
        }
    const qsizetype debutNom = dernier < 0 ? debut : dernier + 1;
    rep = chemin.mid(debut, debutNom - debut);
    const QString fichier = chemin.mid(debutNom);
    const qsizetype point = fichier.lastIndexOf(QLatin1Char('.'));
    if (point >= 0) {
        ext = fichier.mid(point);
        nom = fichier.left(point);
    } else {
        nom = fichier;
    }
}

// Puts back together what DecomposerChemin separated: "C" and "\a\" give "C:\a\". A missing
// separator after a share is taken from the share itself, to keep its style.
QString JoindreDisqueRep(const QString& disque, const QString& rep)
{
    if (disque.isEmpty())
        return rep;
    if (EstSeparateur(disque[0])) {
        // One separator between the share and the folder, not two.
        if (!rep.isEmpty() && EstSeparateur(rep[0]))
            return disque + rep;
        return disque + disque[0] + rep;
    }
    if (disque.size() == 1 && EstLettreAscii(disque[0]))
        return disque + QLatin1Char(':') + rep;
    return disque + rep;
}

// partie selects 0 drive, 1 folder, 2 name, 3 extension, 4 name with extension, 5 drive with
// folder; another value gives an empty text.
QString PartieChemin(const QString& chemin, int partie)
{
    QString disque, rep, ext, nom;
    DecomposerChemin(chemin, disque, rep, ext, nom);
    switch (partie) {
    case 0:
        return disque;
    case 1:
        return rep;
    case 2:
        return nom;
    case 3:
        return ext;
    case 4:
        return nom + ext;
    case 5:
        return JoindreDisqueRep(disque, rep);
    default:
        return QString();
    }
}

// ===========================================================================
// Files.

quint32 AttributsFichier(const QString& chemin)
{
    // An empty or missing path gives AttributsInvalides, which must be compared before any bit is
    // tested, as EstLectureSeule does. A link without a target still has attributes.
    if (chemin.isEmpty())
        return AttributsInvalides;
    const QFileInfo fi(CheminSysteme(chemin));
    if (!Existe(fi))
        return AttributsInvalides;
    return AttributsDe(fi);
}

bool EstRepertoire(const QString& chemin)
{
    return !chemin.isEmpty() && QFileInfo(CheminSysteme(chemin)).isDir();
}

bool EstLectureSeule(const QString& chemin)
{
    const quint32 a = AttributsFichier(chemin);
    return a != AttributsInvalides && (a & faLectureSeule);
}

// An invalid date means now. setFileTime needs an open file, and ReadOnly neither creates the file
// nor touches its contents. A file that cannot be opened is skipped silently.
void DaterFichier(const QString& chemin, const QDateTime& date)
{
    QFile f(CheminSysteme(chemin));
    if (!f.open(QIODevice::ReadOnly))
        return;
    f.setFileTime(date.isValid() ? date : QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

bool ViderRepertoire(const QString& dossier, bool supprimer)
{
    // A recursive delete of an empty path would empty the current folder, of a root the disk.
    if (dossier.trimmed().isEmpty())
        throw Exception(QStringLiteral("ViderRepertoire : refus de vider un répertoire de nom vide"));
    // Both refusals are exceptions rather than a false result, so that a caller who ignores the
    // result cannot miss them. False means that a deletion failed partway.
    if (EstRacine(dossier))
        throw Exception(QStringLiteral("ViderRepertoire : refus de vider la racine \"%1\"").arg(dossier));
    return ViderDossier(CheminSysteme(dossier), supprimer);
}

// Fills the fields from one QFileInfo. The three ft times are in UTC, while Time is built from the
// local date and time.
TFileData::TFileData(const QFileInfo& SR)
{
    const QDateTime modif = SR.lastModified();
    ftLastWriteTime = modif.toUTC();
    ftLastAccessTime = SR.lastRead().toUTC();
    const QDateTime naissance = SR.birthTime();
    // Some file systems keep no creation time; the last write then stands in for it.
    ftCreationTime = naissance.isValid() ? naissance.toUTC() : ftLastWriteTime;
    nFileSize = SR.isDir() ? 0 : SR.size();
    Size = nFileSize;
    dwFileAttributes = AttributsDe(SR);
    Attr = dwFileAttributes;
    const QDate d = modif.date();
    const QTime t = modif.time();
    // Packs the date as DOS did: year since 1980, month, day, hour, minute, and seconds halved to
    // fit in five bits, so 41 s is stored as 20. The year has seven bits, hence the limit of 2107;
    // outside these years Time is not assigned here.
    if (d.isValid() && d.year() >= 1980 && d.year() < 2108)
        Time = (qint64(d.year() - 1980) << 25) | (qint64(d.month()) << 21) | (qint64(d.day()) << 16) |
               (qint64(t.hour()) << 11) | (qint64(t.minute()) << 5) | qint64(t.second() / 2);
}

// Lists the entries of one folder that match a mask, without going into subfolders, and returns
// how many. attributs names the special kinds that are allowed, attributsRequis the bits that must
// all be present. The list is emptied first, and a mask without a file name, such as "dir/", gives
// 0.
qint32 ListerFichiers(const QString& masque, quint32 attributs, quint32 attributsRequis,
                      const TFiltreFichier& filtre, bool cheminsComplets, bool avecDonnees,
                      TListeFichiers& liste)
{
    liste.clear();
    QString disque, rep, ext, nom;
    DecomposerChemin(masque, disque, rep, ext, nom);
    const QString motif = nom + ext;
    if (motif.isEmpty())
        return 0;
    const QString extMaj = ext.toUpper();
    // An empty extension is no filter: "*" lists every name.
    const bool extExacte =
        !extMaj.isEmpty() && !extMaj.contains(QLatin1Char('?')) && !extMaj.contains(QLatin1Char('*'));
    const QString prefixe = JoindreDisqueRep(disque, rep);
    // The listing uses the converted path, while prefixe keeps the caller's spelling for the
    // complete names in the result.
    const QString dossier = prefixe.isEmpty() ? QStringLiteral(".") : CheminSysteme(prefixe);
    const quint32 speciaux = faCache | faSysteme | faNomVolume | faRepertoire;

    TGardeCurseur sablier(crSablier);
    const QFileInfoList entrees = QDir(dossier).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entrees) {
        const QString n = fi.fileName();
        if (!CorrespondMasque(n, motif))
            continue;
        const quint32 a = AttributsDe(fi);
        // Skips an entry with a hidden, system, volume or folder bit that attributs does not
        // allow. A read-only file passes, since that bit is not among the special ones.
        if (a & speciaux & ~attributs)
            continue;
        if (extExacte && ExtensionDe(n).toUpper() != extMaj)
            continue;
        if ((a & attributsRequis) != attributsRequis)
            continue;
        std::optional<TFileData> donnees;
        // The filter needs the details even when the caller does not want them in the list, so
        // they are built in both cases and dropped afterwards.
        if (avecDonnees || filtre)
            donnees.emplace(fi);
        if (filtre && !filtre(n, *donnees))
            continue;
        TFichierListe f;
        f.Nom = cheminsComplets ? prefixe + n : n;
        if (avecDonnees)
            f.Donnees = std::move(donnees);
        liste.push_back(std::move(f));
    }
    return qint32(liste.size());
}

// With avecDonnees, attributs has two roles: it is the set of kinds allowed and also the set of
// bits each entry must have.
qint32 ListerFichiersAttr(const QString& masque, quint32 attributs, bool cheminsComplets, bool avecDonnees,
                          TListeFichiers& liste)
{
    return ListerFichiers(masque, attributs, avecDonnees ? attributs : 0, TFiltreFichier(), cheminsComplets,
                          avecDonnees, liste);
}

// One name per line with Windows line ends. The count comes from the list, so it holds even where
// trimming changes the text.
qint32 ListerFichiersTexte(const QString& masque, quint32 attributs, bool cheminsComplets, QString& texte)
{
    TListeFichiers liste;
    const qint32 n = ListerFichiersAttr(masque, attributs, cheminsComplets, false, liste);
    QStringList noms;
    for (const TFichierListe& f : liste)
        noms << f.Nom;
    // Only the whole text is trimmed: a name is kept as the file system spells it.
    texte = noms.join(QLatin1String("\r\n")).trimmed();
    return n;
}

// Checks the arguments, then treats the sources in order and stops at the first code other than 0;
// items already done are not undone. The range test relies on foDeplacer and foRenommer being the
// lowest and highest operation numbers.
int OperationFichiersShell(const QStringList& source, const QStringList& cible, quint32 drapeaux,
                           int operation)
{
    if (source.isEmpty() || operation < foDeplacer || operation > foRenommer)
        return 124;
    // Handled before the target checks, since a deletion needs no target.
    if (operation == foSupprimer) {
        for (const QString& s : source)
            if (const int code = SupprimerShell(s, drapeaux))
                return code;
        return 0;
    }
    if (cible.isEmpty())
        return 124;
    const bool multiples = drapeaux & fofDestinationsMultiples;
    if (operation == foRenommer && source.size() > 1)
        return 114;
    if (multiples && cible.size() != source.size())
        return 114;
    if (!multiples && cible.size() > 1)
        return 122;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QString c = multiples ? cible[i] : cible[0];
        const QFileInfo fc(CheminSysteme(c));
        // Decides whether the target is a receiving folder or the new full name. Several sources
        // with one target need a folder, created on the way if missing; a single source goes into
        // the target only if that is already a real folder, and otherwise takes its name.
        const bool dansDossier =
            operation != foRenommer && !multiples && (source.size() > 1 || (fc.isDir() && !fc.isSymLink()));
        if (const int code = DeplacerCopierShell(source[i], c, dansDossier, drapeaux, operation))
            return code;
    }
    return 0;
}

// Uses the move operation, not the rename, so the target may lie in another folder. Its flags let
// it replace an existing file without code 126, and an existing target folder receives the source
// inside it.
int RenommerShell(const QString& source, const QString& cible)
{
    return OperationFichiersShell({source}, {cible},
                                  fofSilencieux | fofSansConfirmation | fofSansConfirmerCreation, foDeplacer);
}

// ===========================================================================
// Message boxes.

int ReponseBouton(quint32 bouton)
{
    switch (bouton) {
    case bmOK:
        return mrOK;
    case bmOui:
        return mrOui;
    case bmNon:
        return mrNon;
    case bmAnnuler:
        return mrAnnuler;
    case bmAbandonner:
        return mrAbandonner;
    case bmReessayer:
        return mrReessayer;
    case bmIgnorer:
        return mrIgnorer;
    case bmTous:
        return mrTous;
    case bmNonATous:
        return mrNonATous;
    case bmOuiATous:
        return mrOuiATous;
    case bmAide:
        return mrAide;
    case bmFermer:
        return mrFermer;
    default:
        return mrAucune;
    }
}

// The order is that of the table, not of the bits. 0 counts as OK, and bits outside the table are
// ignored, so the list can be empty.
std::vector<quint32> BoutonsDe(quint32 boutons)
{
    static const quint32 ordre[] = {bmOui,     bmNon,  bmOK,       bmAnnuler,  bmAbandonner, bmReessayer,
                                    bmIgnorer, bmTous, bmNonATous, bmOuiATous, bmAide,       bmFermer};
    if (boutons == 0)
        boutons = bmOK;
    std::vector<quint32> v;
    for (quint32 b : ordre)
        if (boutons & b)
            v.push_back(b);
    return v;
}

// Answers for the user when no message callback is installed. An explicit Defaut wins, then OK,
// Yes and Retry in that order, then the first button of BoutonsDe. Yes and No give mrOui; No and
// Cancel give mrNon.
int ReponseParDefaut(const TDemandeMessage& m)
{
    if (m.Defaut != mrAucune)
        return m.Defaut;
    const quint32 b = m.Boutons == 0 ? bmOK : m.Boutons;
    for (quint32 prefere : {bmOK, bmOui, bmReessayer})
        if (b & prefere)
            return ReponseBouton(prefere);
    const std::vector<quint32> v = BoutonsDe(b);
    return v.empty() ? mrOK : ReponseBouton(v.front());
}

// The answer when a box is closed without choosing, from the most harmless button on: Yes and No
// give mrNon, where ReponseParDefaut gives mrOui.
int ReponseEchappement(const TDemandeMessage& m)
{
    const quint32 b = m.Boutons == 0 ? bmOK : m.Boutons;
    for (quint32 sortie : {bmAnnuler, bmNon, bmFermer, bmOK})
        if (b & sortie)
            return ReponseBouton(sortie);
    return ReponseParDefaut(m);
}

// Hands back the previous callback so that it can be restored. Installing an empty one returns to
// the journal and default answers.
TProcMessage FixerProcMessage(TProcMessage proc)
{
    TProcMessage ancien = std::move(Etat().procMessage);
    Etat().procMessage = std::move(proc);
    return ancien;
}

// Works on a copy so that the callback and the journal both see at least the OK button. With a
// callback, the answer is its own and nothing is journalled.
int AfficherMessage(const TDemandeMessage& demande)
{
    TDemandeMessage m = demande;
    if (m.Boutons == 0)
        m.Boutons = bmOK;
    if (Etat().procMessage)
        return Etat().procMessage(m);
    Enregistrer(m);
    return ReponseParDefaut(m);
}

TProcSaisie FixerProcSaisie(TProcSaisie proc)
{
    TProcSaisie ancien = std::move(Etat().procSaisie);
    Etat().procSaisie = std::move(proc);
    return ancien;
}

// A reference to the live journal, not a copy: the next recorded message or a clearing may
// invalidate iterators and elements taken from it.
const std::vector<TDemandeMessage>& MessagesEnregistres()
{
    return Etat().journal;
}

void EffacerMessagesEnregistres()
{
    Etat().journal.clear();
}

void MessageInfoSysteme(const QString& texte)
{
    TDemandeMessage m;
    m.Texte = texte;
    m.Genre = TGenreMessage::Information;
    m.Boutons = bmOK;
    m.Position = TPositionMessage::Systeme;
    AfficherMessage(m);
}

int DialogueSouris(const QString& texte, TGenreMessage genre, quint32 boutons)
{
    TDemandeMessage m;
    m.Texte = texte;
    m.Genre = genre;
    m.Boutons = boutons;
    m.Position = TPositionMessage::Souris;
    TGardeCurseur fleche(crFleche);
    return AfficherMessage(m);
}

void MessageSouris(const QString& texte)
{
    DialogueSouris(texte, TGenreMessage::Aucun, bmOK);
}

bool ConfirmerSouris(const QString& texte)
{
    return DialogueSouris(texte, TGenreMessage::Confirmation, bmOui | bmNon) == mrOui;
}

// Without an entry callback the request is journalled and accepted as it stands: the result is
// true and valeur keeps the caller's text.
bool SaisieTexte(const QString& titre, const QString& invite, QString& valeur)
{
    TDemandeSaisie s;
    s.Titre = titre;
    s.Invite = invite;
    if (Etat().procSaisie)
        return Etat().procSaisie(s, valeur);
    TDemandeMessage m;
    m.Texte = invite;
    m.Titre = titre;
    m.Boutons = bmOK | bmAnnuler;
    Enregistrer(m);
    return true;
}

// ===========================================================================
// Clipboard.

QString FormatPressePapiers(const QString& nom)
{
    // Qt's spelling of a clipboard format registered by name: the same format on Windows,
    // a private one of the program elsewhere.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(nom);
}

QString FormatPressePapiersHtml()
{
    return FormatPressePapiers(QStringLiteral("HTML Format"));
}

QString FormatPressePapiersEffetDepot()
{
    return FormatPressePapiers(QStringLiteral("Preferred DropEffect"));
}

// Cuts the data at the first NUL, which removes the one added by EcrirePressePapiers and anything
// after it, so this suits texts and not binary data. An unknown format gives empty data from the
// map.
QByteArray LirePressePapiers(const QString& format)
{
    EtatModule& e = Etat();
    QByteArray d;
    // Lire and Ecrire are tested separately, so they should be installed together; with just one
    // of them, writing and reading would use different stores.
    if (e.pressePapiers.Lire) {
        d = e.pressePapiers.Lire(format);
    } else {
        const auto it = e.pressePapiersMemoire.find(format);
        if (it != e.pressePapiersMemoire.end())
            d = it->second;
    }
    const qsizetype nul = d.indexOf('\0');
    if (nul >= 0)
        d.truncate(nul);
    return d;
}

// To offer one content in several formats, pass vider for the first call only, since it discards
// the formats already there.
void EcrirePressePapiers(const QString& format, const QByteArray& texte, bool vider)
{
    EtatModule& e = Etat();
    QByteArray d = texte;
    d.append('\0');
    if (e.pressePapiers.Ecrire) {
        e.pressePapiers.Ecrire(format, d, vider);
        return;
    }
    if (vider)
        e.pressePapiersMemoire.clear();
    e.pressePapiersMemoire[format] = d;
}

TPressePapiers FixerPressePapiers(TPressePapiers pp)
{
    TPressePapiers ancien = std::move(Etat().pressePapiers);
    Etat().pressePapiers = std::move(pp);
    return ancien;
}

// ===========================================================================
// Cursor stack.

TProcCurseur FixerProcCurseur(TProcCurseur proc)
{
    TProcCurseur ancien = std::move(Etat().procCurseur);
    Etat().procCurseur = std::move(proc);
    return ancien;
}

int CurseurEcran()
{
    return Etat().curseurEcran;
}

QString PileCurseurs()
{
    return Etat().pileCurseurs;
}

// Saves the cursor in force and shows the new one; each call needs a RestaurerCurseur. With cursor
// 5 shown, pushing 7 makes the stack "5", and pushing 9 makes it "7 5".
void EmpilerCurseur(int curseur)
{
    EtatModule& e = Etat();
    const QString n = QString::number(e.curseurEcran);
    e.pileCurseurs = e.pileCurseurs.isEmpty() ? n : n + QLatin1Char(' ') + e.pileCurseurs;
    MontrerCurseur(curseur);
    TraiterMessages();
}

// Shows the first number of the stack again. The stack is shortened before anything is shown, so
// it stays balanced even if the display throws. On an empty stack nothing happens, so one call too
// many does no harm.
void DepilerCurseur()
{
    EtatModule& e = Etat();
    if (e.pileCurseurs.isEmpty())
        return;
    const qsizetype blanc = e.pileCurseurs.indexOf(QLatin1Char(' '));
    const QString mot = blanc < 0 ? e.pileCurseurs : e.pileCurseurs.left(blanc);
    e.pileCurseurs = blanc < 0 ? QString() : e.pileCurseurs.mid(blanc + 1);
    bool ok = false;
    const int curseur = mot.toInt(&ok);
    try {
        if (ok)
            MontrerCurseur(curseur);
        TraiterMessages();
    } catch (...) {
        // A cursor that cannot be shown is no reason to stop the caller.
    }
}

void CurseurSablier()
{
    EmpilerCurseur(crSablier);
}

void CurseurFleche()
{
    EmpilerCurseur(crFleche);
}

void RestaurerCurseur()
{
    DepilerCurseur();
}

// Forgets the saved cursors, so calls to RestaurerCurseur still to come from earlier pushes find
// an empty stack and change nothing.
void ReinitCurseur(int curseur)
{
    Etat().pileCurseurs.clear();
    MontrerCurseur(curseur);
}

// Picks one of ten images: 0.37 gives 3.7, hence image 3. The cap at 9.9 keeps 1.0 on image 9. The
// stack is not touched, so a caller who wants the earlier cursor back must push before the first
// progress call.
void CurseurProgression(double fraction)
{
    double v = 10 * fraction;
    if (!(v >= 0)) // NaN too
        v = 0;
    if (v > 9.9)
        v = 9.9;
    MontrerCurseur(crProgression + int(v));
}

// ===========================================================================
// Waiting.

void Patienter(int ms)
{
    // Sleeps in slices of at most 50 ms and handles events after each, so the windows stay alive:
    // 130 ms makes 50, 50 and 30. Time spent in event handlers is not deducted, so the whole wait
    // can last longer than ms.
    while (ms > 0) {
        const int tranche = ms < 50 ? ms : 50;
        Dormir(tranche);
        TraiterMessages();
        ms -= tranche;
    }
}

} // namespace KQZR::Utils
