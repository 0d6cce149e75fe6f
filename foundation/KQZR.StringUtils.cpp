/*
 * Treats texts as lists of items parted by a delimiter, converts numbers and hexadecimal, and
 * reads and writes whole files in Windows-1252, UTF-8 or UTF-16. The extractors cut an item off
 * the caller's text, so that successive calls walk through a record, while the item routines leave
 * the text alone and number the items from 0. Character positions given to callers count from 1.
 * StrItem, StrInserer, StrSupp and StrTrier close the list with one more delimiter, so that the
 * last item is cut like the others. Loading tries again when a file cannot be read, then decodes
 * by byte order mark or by content; saving goes through a temporary file.
 */
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.HtmlUtils.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <limits>
#include <vector>

namespace KQZR::StringUtils {

namespace {

const QString& CRLF()
{
    static const QString s = QStringLiteral("\r\n");
    return s;
}

// indexOf that never matches an empty delimiter (QString would match it everywhere).
int Chercher(const QString& texte, const QString& d, int depuis)
{
    // An empty delimiter thus counts as absent: StrExtraire takes the whole text, and loops that
    // advance by the delimiter's length cannot stand still.
    if (d.isEmpty())
        return -1;
    return texte.indexOf(d, depuis);
}

// Blank means every code up to U+0020, so TAB, CR and LF go too; the no-break space U+00A0 stays.
void RognerGauche(QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s.at(a).unicode() <= 0x20)
        ++a;
    s.remove(0, a);
}

// A decimal 32-bit integer with an optional sign; false when the text is anything else or overflows.
bool EntierDe(const QString& s, qint32& valeur)
{
    qsizetype i = 0;
    bool negatif = false;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negatif = s.at(i) == u'-';
        ++i;
    }
    // Refuses an empty text and a sign without digits.
    if (i >= s.size())
        return false;
    qint64 acc = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        acc = acc * 10 + (c - u'0');
        // The bound is 2147483648, one above the largest qint32, because the sign is applied after
        // the loop and "-2147483648" must get through. Leaving at once also keeps acc from
        // overflowing, however many digits follow.
        if (acc > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negatif)
        acc = -acc;
    // Stops the one value that the loop lets through without a minus sign, 2147483648.
    if (acc > std::numeric_limits<qint32>::max())
        return false;
    valeur = qint32(acc);
    return true;
}

// An empty, malformed or overflowing field gives defaut. Blanks around the number are accepted,
// those inside it are not: " 12 " reads as 12, "1 2" gives defaut.
qint32 EntierOuDefaut(const QString& champ, qint32 defaut)
{
    qint32 v = 0;
    return EntierDe(Rogner(champ), v) ? v : defaut;
}

double ReelOuZero(const QString& champ)
{
    double v = 0;
    return KQZR::Utils::TryStrToFloat(Rogner(champ), v) ? v : 0.0;
}

int ValeurHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Changes A to Z only and keeps the length, so a position found in the result is also valid in the
// original; the key searches depend on this.
QString MinusculesAscii(const QString& s)
{
    QString r = s;
    for (qsizetype i = 0; i < r.size(); ++i)
        r[i] = MinusculeAscii(r.at(i));
    return r;
}

// Windows-1252 at 80-9F; the five undefined bytes keep their own value.
constexpr char16_t Cp1252_80_9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool Utf8Valide(const QByteArray& b)
{
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const quint8 c = quint8(b[i]);
        int suite = 0;
        // Bounds of the second byte. Some lead bytes narrow them below; the third and fourth bytes
        // always range from 80 to BF.
        quint8 min2 = 0x80, max2 = 0xBF;
        if (c < 0x80) {
            ++i;
            // Lead bytes C0 and C1 match no branch below, as they could only start overlong forms.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
        } else if (c == 0xE0) {
            suite = 2;
            // E0 followed by less than A0 would be an overlong form of a character that fits in
            // two bytes.
            min2 = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            suite = 2;
        } else if (c == 0xED) {
            suite = 2;
            // ED A0 80 would be U+D800: the cap at 9F keeps the surrogates D800 to DFFF out.
            max2 = 0x9F;
        } else if (c == 0xF0) {
            suite = 3;
            // Below 90 the character would fit in three bytes.
            min2 = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            suite = 3;
        } else if (c == 0xF4) {
            suite = 3;
            // F4 8F BF BF is U+10FFFF, the last code point.
            max2 = 0x8F;
        } else {
            return false;
        }
        // i + suite is the index of the sequence's last byte, so a sequence cut off by the end of
        // the data is refused.
        if (i + suite >= n)
            return false;
        const quint8 c2 = quint8(b[i + 1]);
        if (c2 < min2 || c2 > max2)
            return false;
        for (int k = 2; k <= suite; ++k) {
            const quint8 ck = quint8(b[i + k]);
            if (ck < 0x80 || ck > 0xBF)
                return false;
        }
        i += suite + 1;
    }
    return true;
}

// UTF-16 code units as they stand (an unpaired surrogate is kept); an odd last byte gives U+FFFD.
QString Utf16De(const char* p, qsizetype n, bool grandBoutiste)
{
    QString s;
    s.reserve(n / 2 + 1);
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const quint8 a = quint8(p[i]);
        const quint8 b = quint8(p[i + 1]);
        // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
        s += QChar(grandBoutiste ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
    }
    if (n % 2 != 0)
        s += QChar(QChar::ReplacementCharacter);
    return s;
}

// UTF-8 as it stands: a mark inside the content stays a character (QString::fromUtf8 would drop a
// leading one); invalid sequences give U+FFFD.
QString Utf8De(QByteArrayView octets)
{
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decodeur.decode(octets);
}

// A folder of that name counts as absent.
bool FichierExiste(const QString& nom)
{
    const QFileInfo fi(nom);
    return fi.exists() && !fi.isDir();
}

QString Raison(QFileDevice::FileError e)
{
    switch (e) {
    case QFileDevice::NoError:
        return QStringLiteral("aucune erreur signalée");
    case QFileDevice::ReadError:
        return QStringLiteral("erreur de lecture");
    case QFileDevice::WriteError:
        return QStringLiteral("erreur d'écriture (disque plein ou protégé ?)");
    case QFileDevice::FatalError:
        return QStringLiteral("erreur fatale du système de fichiers");
    case QFileDevice::ResourceError:
        return QStringLiteral("ressources du système insuffisantes");
    case QFileDevice::OpenError:
        return QStringLiteral("le fichier ou son dossier est absent, protégé ou occupé");
    case QFileDevice::AbortError:
        return QStringLiteral("opération abandonnée");
    case QFileDevice::TimeOutError:
        return QStringLiteral("délai dépassé");
    case QFileDevice::RemoveError:
        return QStringLiteral("suppression impossible");
    case QFileDevice::RenameError:
        return QStringLiteral("le fichier ne peut pas être remplacé");
    case QFileDevice::PositionError:
        return QStringLiteral("erreur de positionnement");
    case QFileDevice::ResizeError:
        return QStringLiteral("taille impossible à changer");
    case QFileDevice::PermissionsError:
        return QStringLiteral("accès refusé");
    case QFileDevice::CopyError:
        return QStringLiteral("copie impossible");
    case QFileDevice::UnspecifiedError:
        // Leaves the switch for the general text below, which also serves any value not listed
        // here.
        break;
    }
    return QStringLiteral("erreur non précisée");
}

QString MessageOuverture(const QString& nom, QFileDevice::FileError e)
{
    return QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(nom, Raison(e));
}

QString MessageLecture(const QString& nom, QFileDevice::FileError e)
{
    return QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(nom, Raison(e));
}

QString MessageEcriture(const QString& nom, QFileDevice::FileError e)
{
    return QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2").arg(nom, Raison(e));
}

QIODevice::OpenMode ModeQt(quint16 mode)
{
    // Only the access bits mean something here; sharing is never refused on this platform.
    return (mode & 0x3) == ModeLectureEcriture ? QIODevice::ReadWrite : QIODevice::ReadOnly;
}

// One attempt: false with the message when the file cannot be opened or read. `taille` is the
// size that the open file reports.
bool EssaiLecture(const QString& nom, quint16 mode, QByteArray& octets, qint64& taille, QString& erreur)
{
    QFile f(nom);
    if (!f.open(ModeQt(mode))) {
        erreur = MessageOuverture(nom, f.error());
        return false;
    }
    taille = f.size();
    // An empty file is a success with no bytes; the caller tells it apart by taille.
    octets = taille > 0 ? f.readAll() : QByteArray();
    if (f.error() != QFileDevice::NoError) {
        erreur = MessageLecture(nom, f.error());
        // What was read before the error is dropped, so the caller cannot take it for the whole
        // file.
        octets.clear();
        return false;
    }
    return true;
}

} // namespace

// Same notion of blank as RognerGauche. The second loop stops at a, so a text made of blanks only
// gives an empty result.
QString Rogner(const QString& s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// ---------------------------------------------------------------------------
// Counting and positions

int NbOccurrences(const QString& texte, const QString& d, int limite)
{
    if (d.isEmpty())
        return 0;
    // limite is the last 1-based position at which an occurrence may start; 0 means no limit. In
    // "a;b;c" the delimiters stand at 2 and 4, so a limit of 3 counts one.
    const qsizetype lim = limite == 0 ? texte.size() : limite;
    int n = 0;
    qsizetype p = texte.indexOf(d);
    while (p >= 0 && p + 1 <= lim) {
        ++n;
        // Going on after the whole delimiter means overlapping occurrences are not counted: "aaa"
        // holds "aa" once.
        p = texte.indexOf(d, p + d.size());
    }
    return n;
}

int NbOccurrencesC(const QString& texte, QChar c)
{
    return int(texte.count(c));
}

int NbCRLF(const QString& texte)
{
    return NbOccurrences(texte, CRLF());
}

// An empty list has no item, but a final delimiter opens an empty last one: "a;" counts 2.
int NbItems(const QString& texte, const QString& d)
{
    return texte.isEmpty() ? 0 : NbOccurrences(texte, d) + 1;
}

int NbLignes(const QString& texte)
{
    return NbItems(texte, CRLF());
}

// Gives the 1-based position where item n starts, or 0 when there is no such item or the text is
// empty. For "a;b;c" and n = 2, depuis goes 0, 2, 4 and the result is 5. When the text ends with a
// delimiter, the position of the last item is one past the end.
int PosNum(int n, const QString& texte, const QString& d)
{
    if (n < 0)
        throw Exception(QStringLiteral("PosNum : index négatif"));
    if (texte.isEmpty())
        return 0;
    if (n == 0)
        return 1;
    qsizetype depuis = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype p = Chercher(texte, d, depuis);
        if (p < 0)
            return 0;
        depuis = p + d.size();
    }
    return int(depuis + 1);
}

// ---------------------------------------------------------------------------
// Cutting

QString StrExtraire(QString& texte, const QString& d)
{
    // Returns what stands before the first delimiter and leaves in texte what follows it. Without
    // a delimiter the whole text is the item and texte ends up empty, which is what stops the
    // callers' loops. After "a;" has given "a", texte is empty, so the empty last item goes
    // unnoticed.
    const qsizetype p = Chercher(texte, d, 0);
    QString r;
    if (p < 0) {
        r.swap(texte);
        return r;
    }
    r = texte.left(p);
    texte.remove(0, p + d.size());
    return r;
}

QString StrExtraireC(QString& texte, QChar c)
{
    const qsizetype p = texte.indexOf(c);
    QString r;
    if (p < 0) {
        r.swap(texte);
        return r;
    }
    r = texte.left(p);
    texte.remove(0, p + 1);
    return r;
}

QString StrExtraireLigne(QString& texte)
{
    return StrExtraire(texte, CRLF());
}

// The mirror of StrExtraire: from "a;b;c" it returns "c" and leaves "a;b".
QString StrExtraireDernier(QString& texte, const QString& d)
{
    // lastIndexOf tries every start position, so overlapping occurrences count.
    const qsizetype p = d.isEmpty() ? -1 : texte.lastIndexOf(d);
    QString r;
    if (p < 0) {
        r.swap(texte);
        return r;
    }
    r = texte.mid(p + d.size());
    texte.truncate(p);
    return r;
}

QString StrExtraireDernierC(QString& texte, QChar c)
{
    return StrExtraireDernier(texte, QString(c));
}

QString StrExtraireN(QString& texte, int n)
{
    // This guard matters because QString::left takes a negative count as the whole text.
    if (n <= 0)
        return QString();
    QString r = texte.left(n);
    texte.remove(0, n);
    return r;
}

void StrRaccourcir(QString& texte, int n)
{
    // A negative count would lengthen the text: it leaves it as it is.
    if (n <= 0 || texte.isEmpty())
        return;
    // Asking for more characters than there are empties the text.
    if (n >= texte.size())
        texte.clear();
    else
        texte.chop(n);
}

// ---------------------------------------------------------------------------
// Reading items in place

QString StrItem(int n, const QString& texte, const QString& d)
{
    if (n < 0)
        throw Exception(QStringLiteral("PosNum : index négatif"));
    if (texte.isEmpty())
        return QString();
    // With the closing delimiter, the last item also ends at a delimiter. For "a;b" and n = 1, t
    // is "a;b;", p is 3, q is 3 and the result is "b".
    const QString t = texte + d;
    const int p = PosNum(n, t, d);
    // An item past the end reads as an empty text, just like an item that is empty; only a
    // negative n raises.
    if (p == 0)
        return QString();
    const qsizetype q = Chercher(t, d, p - 1);
    if (q < 0)
        return t.mid(p - 1);
    return t.mid(p - 1, q - (p - 1));
}

QString StrItemC(int n, const QString& texte, QChar c)
{
    return StrItem(n, texte, QString(c));
}

QString StrLigne(int n, const QString& texte)
{
    return StrItem(n, texte, CRLF());
}

int StrIndiceItem(const QString& item, const QString& liste, const QString& d)
{
    // An empty delimiter makes the whole list one single item.
    if (d.isEmpty())
        return liste == item ? 0 : -1;
    // d + list + d against d + item + d at the delimiter before each item.
    const QString t = d + liste + d;
    // The delimiters on both sides force a whole-item match: in "ab;b" the item "b" is found at
    // index 1, not inside "ab". An item that itself holds the delimiter matches a run of items.
    const QString motif = d + item + d;
    qsizetype p = 0;
    int i = 0;
    while (p >= 0) {
        if (QStringView(t).mid(p).startsWith(motif))
            return i;
        // Moves to the delimiter that opens the next item; i counts these moves and is therefore
        // the item's index.
        p = t.indexOf(d, p + d.size());
        ++i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Editing lists

QString StrInserer(int n, const QString& item, const QString& liste, bool remplacer, const QString& d)
{
    if (n < 0)
        throw Exception(QStringLiteral("StrInserer : index négatif"));
    // An empty list stays without delimiter and keeps k at 0. Otherwise the added delimiter makes
    // k the number of items.
    QString t = liste;
    int k = 0;
    if (!t.isEmpty()) {
        t += d;
        k = NbOccurrences(t, d);
    }
    if (n < k) {
        const qsizetype p = PosNum(n, t, d) - 1;
        // Replacing removes the old item with its delimiter, and the insertion below brings a new
        // pair; without remplacer the old item moves one place on.
        if (remplacer) {
            const qsizetype q = Chercher(t, d, p);
            t.remove(p, q < 0 ? t.size() - p : q + d.size() - p);
        }
        t.insert(p, item + d);
    } else {
        // An index past the end is reached by adding empty items: "x" at 3 in "a" gives "a;;;x".
        // Replacing and inserting do the same in this case.
        for (int i = k; i < n; ++i)
            t += d;
        t += item;
        t += d;
    }
    // Removes the delimiter that was added to close the list.
    t.chop(d.size());
    return t;
}

QString StrModifierC(int n, const QString& item, const QString& liste, QChar c)
{
    return StrInserer(n, item, liste, true, QString(c));
}

QString StrModifierLigne(int n, const QString& item, const QString& liste)
{
    return StrInserer(n, item, liste, true, CRLF());
}

QString StrInsererC(int n, const QString& item, const QString& liste, QChar c)
{
    return StrInserer(n, item, liste, false, QString(c));
}

QString StrInsererLigne(int n, const QString& item, const QString& liste)
{
    return StrInserer(n, item, liste, false, CRLF());
}

QString StrAjouter(const QString& item, const QString& liste, const QString& d, bool unique)
{
    // A list that already holds the item comes back unchanged, whatever the item's place.
    if (unique && StrIndiceItem(item, liste, d) >= 0)
        return liste;
    // The first item gets no delimiter before it. An empty item added to an empty list therefore
    // leaves it empty.
    if (liste.isEmpty())
        return item;
    return liste + d + item;
}

QString StrAjouterC(const QString& item, const QString& liste, QChar c, bool unique)
{
    return StrAjouter(item, liste, QString(c), unique);
}

QString StrAjouterLigne(const QString& item, const QString& liste, bool unique)
{
    return StrAjouter(item, liste, CRLF(), unique);
}

QString StrSupp(int n, const QString& liste, const QString& d)
{
    if (n < 0)
        throw Exception(QStringLiteral("StrSupp : index négatif"));
    QString t = liste + d;
    qsizetype debut = 0;
    qsizetype fin = -1;
    for (int k = 0; k <= n; ++k) {
        fin = Chercher(t, d, debut);
        // Unlike StrItem, an index past the end raises here. An empty delimiter is never found and
        // raises as well.
        if (fin < 0)
            throw Exception(QStringLiteral("StrSupp:index après la fin"));
        if (k < n)
            debut = fin + d.size();
    }
    // The item goes with the delimiter after it: for "a;b;c" and n = 1, t is "a;b;c;", debut 2 and
    // fin 3, which leaves "a;c;" and then "a;c".
    t.remove(debut, fin + d.size() - debut);
    t.chop(d.size());
    return t;
}

QString StrSuppC(int n, const QString& liste, QChar c)
{
    return StrSupp(n, liste, QString(c));
}

QString StrSuppLigne(int n, const QString& liste)
{
    return StrSupp(n, liste, CRLF());
}

// Drops one final delimiter at most: "a;b;" gives "a;b", but "a;;" gives "a;". The loop ends once
// texts run out, so the empty item after the last delimiter is never written.
QString StrSansDelimFinal(const QString& liste, const QString& d)
{
    QString t = liste;
    QString r;
    bool premier = true;
    while (!t.isEmpty()) {
        if (!premier)
            r += d;
        r += StrExtraire(t, d);
        premier = false;
    }
    return r;
}

void StrTrier(QString& liste, const QString& d, const TFonctionCompareStr& compare, void* donnee)
{
    // Nothing to sort with fewer than two items; an empty delimiter also ends here, since it gives
    // one item at most.
    const int k = NbItems(liste, d);
    if (k < 2)
        return;
    const QString t = liste + d;
    // Items are kept as start and length in t, and only their indexes are sorted, so no text is
    // moved until the result is built.
    std::vector<int> debut(k), longueur(k);
    qsizetype p = 0;
    for (int i = 0; i < k; ++i) {
        qsizetype q = Chercher(t, d, p);
        if (q < 0)
            q = t.size();
        debut[i] = int(p);
        longueur[i] = int(q - p);
        p = qMin(q + d.size(), t.size());
    }
    std::vector<int> ordre(k);
    for (int i = 0; i < k; ++i)
        ordre[i] = i;
    // The views point into t, which must stay unchanged until the result is complete.
    auto item = [&](int i) { return QStringView(t).mid(debut[i], longueur[i]); };
    std::function<int(int, int)> cmp;
    if (compare) {
        // The caller's function receives copies of the two items, and donnee is passed on
        // untouched.
        cmp = [&](int a, int b) { return compare(item(a).toString(), item(b).toString(), donnee); };
    } else {
        // The default order compares UTF-16 codes and not a language's alphabet: "Z" comes before
        // "a", and accented letters come after "z".
        cmp = [&](int a, int b) {
            const int c = item(a).compare(item(b), Qt::CaseSensitive);
            return c == 0 ? 0 : (c < 0 ? -1 : 1);
        };
    }
    // The containers' quicksort: the order of equal items shows in the outputs.
    UPtrArray::TriRapide(ordre.data(), 0, k - 1, cmp);
    QString r;
    r.reserve(t.size());
    for (int i : ordre) {
        r += item(i);
        r += d;
    }
    r.chop(d.size());
    liste = r;
}

void StrTrierLignes(QString& texte, const TFonctionCompareStr& compare, void* donnee)
{
    StrTrier(texte, CRLF(), compare, donnee);
}

// Only the space and the no-break space go, wherever they stand; TAB and line ends stay.
QString StrSansBlancs(const QString& texte)
{
    QString r;
    r.reserve(texte.size());
    for (QChar c : texte)
        if (c != u' ' && c != QChar(0x00A0))
            r += c;
    return r;
}

// ---------------------------------------------------------------------------
// Field readers

QString LireTab(QString& texte)
{
    return StrExtraireC(texte, u'\t');
}

QString ExtraireTab(QString& texte)
{
    return LireTab(texte);
}

// Each single space ends a word, so two spaces in a row yield an empty word; LireMotTrim avoids
// that.
QString LireMot(QString& texte)
{
    return StrExtraireC(texte, u' ');
}

QString LireMotTrim(QString& texte)
{
    QString r = LireMot(texte);
    // The blanks after the word are dropped from what remains, so "a   b" gives "a" and leaves
    // "b". Blanks before the first word are not removed and give an empty word.
    RognerGauche(texte);
    return r;
}

QString LireLigne(QString& texte)
{
    return StrExtraireLigne(texte);
}

double LireTabReel(QString& texte)
{
    return ReelOuZero(LireTab(texte));
}

double LireLigneReel(QString& texte)
{
    return ReelOuZero(LireLigne(texte));
}

double LireMotReel(QString& texte)
{
    return ReelOuZero(LireMotTrim(texte));
}

bool TryStrToInt(const QString& texte, qint32& valeur)
{
    // On failure the caller finds 0 here, not the value it had before.
    valeur = 0;
    qint32 v = 0;
    if (!EntierDe(Rogner(texte), v))
        return false;
    valeur = v;
    return true;
}

qint32 StrToInt(const QString& texte)
{
    qint32 v = 0;
    // The same reading as TryStrToInt, for callers that want an exception carrying the faulty
    // text.
    if (!TryStrToInt(texte, v))
        throw EConvertError(QStringLiteral("« %1 » n'est pas une valeur entière correcte").arg(texte));
    return v;
}

// The field is removed from texte even when it cannot be read and defaut is returned, so the
// following fields stay in step.
qint32 LireTabEntier(QString& texte, qint32 defaut)
{
    return EntierOuDefaut(LireTab(texte), defaut);
}

qint32 LireMotEntier(QString& texte, qint32 defaut)
{
    return EntierOuDefaut(LireMot(texte), defaut);
}

qint32 LireLigneEntier(QString& texte, qint32 defaut)
{
    return EntierOuDefaut(LireLigne(texte), defaut);
}

qint32 LireMotTrimEntier(QString& texte, qint32 defaut)
{
    return EntierOuDefaut(LireMotTrim(texte), defaut);
}

// The digits are read high first by HexVersEntier, and an invalid field gives 0.
qint32 LireTabHex(QString& texte)
{
    return HexVersEntier(Rogner(LireTab(texte)));
}

qint32 LireMotHex(QString& texte)
{
    return HexVersEntier(Rogner(LireMot(texte)));
}

// True for "T" or "t" with blanks around it; anything else, an empty field included, is false.
bool LireTabBool(QString& texte)
{
    return Rogner(LireTab(texte)).toUpper() == u"T";
}

bool LireLigneBool(QString& texte)
{
    return Rogner(LireLigne(texte)).toUpper() == u"T";
}

// ---------------------------------------------------------------------------
// Walking lines

bool ParcourirLignes(const QString& texte, QString& ligne, int& pos)
{
    // pos is the 1-based start of the next line, and any value below 1 starts the walk from the
    // beginning.
    if (pos < 1)
        pos = 1;
    // Being past the end is how the walk stops. "a" CR LF has size 3 and leaves pos at 4, so no
    // empty line follows a final CR LF, though NbLignes counts 2.
    if (pos > texte.size()) {
        ligne.clear();
        return false;
    }
    qsizetype q = texte.indexOf(CRLF(), pos - 1);
    if (q < 0)
        q = texte.size();
    ligne = texte.mid(pos - 1, q - (pos - 1));
    // The 2 stands for CR LF. It is also added after a last line without one, which merely puts
    // pos further past the end.
    pos = int(pos + ligne.size() + 2);
    return true;
}

// index becomes 0 together with the last line, not after it, so the caller must use ligne before
// testing index. An empty text gives an empty line and index 0 at once.
void PremiereLigneIx(int& index, const QString& texte, QString& ligne)
{
    index = 1;
    LigneSuivanteIx(index, texte, ligne);
}

void LigneSuivanteIx(int& index, const QString& texte, QString& ligne)
{
    if (index < 1 || index > texte.size()) {
        ligne.clear();
        index = 0;
        return;
    }
    const qsizetype q = texte.indexOf(CRLF(), index - 1);
    // For "a" CR LF "b", the first call gives "a" and index 4; this branch then gives "b" and
    // index 0.
    if (q < 0) {
        ligne = texte.mid(index - 1);
        index = 0;
        return;
    }
    ligne = texte.mid(index - 1, q - (index - 1));
    // A final CR LF ends the last line: no empty line follows it.
    index = q + 2 >= texte.size() ? 0 : int(q + 3);
}

// ---------------------------------------------------------------------------
// Key lists

QString StrLireCle(const QString& cle, const QString& liste, const QString& d, bool ignorerCasse, QChar sep)
{
    // The delimiter before the key and the separator after it prevent a match inside a longer key
    // or a value. For "B" in "A=1;B=2", t is ";A=1;B=2;", p is 4, debut 7 and q 8, which gives
    // "2".
    const QString motif = d + cle + sep;
    const QString t = d + liste + d;
    // Folding keeps every position, so p applies to t itself and the value comes back in its
    // original case. The first matching key wins.
    const qsizetype p = ignorerCasse ? MinusculesAscii(t).indexOf(MinusculesAscii(motif)) : t.indexOf(motif);
    // A missing key and a key with an empty value both give an empty text.
    if (p < 0)
        return QString();
    const qsizetype debut = p + motif.size();
    qsizetype q = Chercher(t, d, debut);
    if (q < 0)
        q = t.size();
    return t.mid(debut, q - debut);
}

QString StrLireCleLigne(const QString& cle, const QString& liste, bool ignorerCasse, QChar sep)
{
    return StrLireCle(cle, liste, CRLF(), ignorerCasse, sep);
}

QString StrEcrireCle(const QString& cle, const QString& liste, const QString& d, const QString& valeur,
                     bool ignorerCasse, QChar sep)
{
    QString l = liste;
    // Strips all the delimiters at the end, so that a key added below follows the last filled item
    // directly. An empty delimiter must be kept out, as every text ends with it and the loop would
    // not stop.
    if (!d.isEmpty())
        while (l.endsWith(d))
            l.chop(d.size());
    const QString motif = d + cle + sep;
    QString t = d + l;
    const qsizetype p = ignorerCasse ? MinusculesAscii(t).indexOf(MinusculesAscii(motif)) : t.indexOf(motif);
    if (p >= 0) {
        // Only the value is replaced: the key keeps its place and the case it was written in, even
        // when it was matched without regard to case.
        const qsizetype debut = p + motif.size();
        qsizetype q = Chercher(t, d, debut);
        if (q < 0)
            q = t.size();
        t.replace(debut, q - debut, valeur);
    } else {
        t += motif;
        t += valeur;
    }
    t.remove(0, d.size());
    return t;
}

QString StrEcrireCleLigne(const QString& cle, const QString& liste, const QString& valeur, bool ignorerCasse,
                          QChar sep)
{
    return StrEcrireCle(cle, liste, CRLF(), valeur, ignorerCasse, sep);
}

int CodeMotCle(const QString& table, const QString& cle)
{
    // Each entry of the table is a code, "$", the key, "$$". In "01$CHAT$$02$CHIEN$$" the key
    // "CHIEN" is found at p = 11 and the two characters before it, "02", give 2.
    const qsizetype p = table.indexOf(QLatin1Char('$') + cle + QLatin1String("$$"));
    if (p < 0)
        return 0;
    // Exactly two characters are read, fewer only at the start of the table. A one-digit code
    // further on needs a zero or a blank before it, or the "$" of the previous entry makes the
    // number unreadable and gives 0.
    const qsizetype debut = qMax<qsizetype>(0, p - 2);
    qint32 v = 0;
    return EntierDe(Rogner(table.mid(debut, p - debut)), v) ? v : 0;
}

// ---------------------------------------------------------------------------
// Conversions

QString PtrVersHex(quint32 valeur)
{
    // Low byte first, two capital hexadecimal digits each.
    static constexpr char chiffres[] = "0123456789ABCDEF";
    char r[8];
    // 0x12345678 becomes "78563412"; EntierVersHex writes the same value as "12345678".
    for (int i = 0; i < 4; ++i) {
        const unsigned octet = (valeur >> (8 * i)) & 0xFF;
        r[2 * i] = chiffres[octet >> 4];
        r[2 * i + 1] = chiffres[octet & 0xF];
    }
    return QString::fromLatin1(r, 8);
}

// The inverse of PtrVersHex, in capitals or small letters. It stops at the first incomplete or
// invalid pair and keeps the bytes read so far: "7856" gives 0x5678.
quint32 HexVersPtr(const QString& texte)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        if (2 * i + 1 >= texte.size())
            break;
        const int h = ValeurHex(texte.at(2 * i));
        const int l = ValeurHex(texte.at(2 * i + 1));
        if (h < 0 || l < 0)
            break;
        v |= quint32(h * 16 + l) << (8 * i);
    }
    return v;
}

// Unlike HexVersPtr, the digits are read high first, and one invalid character makes the whole
// result 0.
qint32 HexVersEntier(const QString& texte)
{
    if (texte.isEmpty())
        return 0;
    quint64 acc = 0;
    for (QChar c : texte) {
        const int h = ValeurHex(c);
        if (h < 0)
            return 0;
        acc = acc * 16 + quint64(h);
        // Tested after each digit, so acc cannot overflow its 64 bits. Leading zeros do no harm; a
        // value beyond 32 bits gives 0.
        if (acc > 0xFFFFFFFFull)
            return 0;
    }
    // The 32 bits are taken as they are, so "FFFFFFFF" gives -1.
    return qint32(quint32(acc));
}

QString EntierVersHex(qint32 valeur)
{
    return QString::asprintf("%08X", unsigned(quint32(valeur)));
}

QChar MinusculeAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

// ---------------------------------------------------------------------------
// Windows-1252

QString AnsiVersTexte(const QByteArray& octets)
{
    QString r;
    r.resize(octets.size());
    QChar* p = r.data();
    // One byte gives one character, so the length never changes. Outside 80 to 9F the byte is its
    // own code; the table serves the rest, for instance 80 gives U+20AC.
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const quint8 b = quint8(octets[i]);
        p[i] = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252_80_9F[b - 0x80]) : QChar(char16_t(b));
    }
    return r;
}

QByteArray TexteVersAnsi(const QString& texte, bool* perte)
{
    QByteArray r;
    r.reserve(texte.size());
    bool perdu = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t u = texte.at(i).unicode();
        // These codes are the same in Windows-1252 and Unicode; the others have to be looked up in
        // the table.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r += char(u);
            continue;
        }
        int trouve = -1;
        for (int k = 0; k < 32; ++k)
            if (Cp1252_80_9F[k] == u) {
                trouve = k;
                break;
            }
        if (trouve >= 0) {
            // The index found is the distance from byte 80: U+2019 stands at index 18 and gives
            // 92.
            r += char(0x80 + trouve);
            continue;
        }
        // One "?" per character: a surrogate pair is one character.
        if (QChar::isHighSurrogate(u) && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate())
            ++i;
        r += '?';
        perdu = true;
    }
    if (perte)
        *perte = perdu;
    return r;
}

// ---------------------------------------------------------------------------
// Whole files

void ChargerOctets(const QString& nomFichier, quint16 mode, QByteArray& octets)
{
    // A missing file is no error: the caller gets no bytes. Only a file that exists but cannot be
    // read raises.
    octets.clear();
    if (!FichierExiste(nomFichier))
        return;
    constexpr int NbEssais = 10;
    for (int essai = 1;; ++essai) {
        QString erreur;
        qint64 taille = 0;
        QByteArray lu;
        if (EssaiLecture(nomFichier, mode, lu, taille, erreur)) {
            octets = lu;
            return;
        }
        // The tenth failure raises with the reason of the last attempt; nine waits of 100 ms have
        // passed by then.
        if (essai >= NbEssais)
            throw EErreurFichier(erreur);
        KQZR::Utils::Dormir(100);
    }
}

QString MessageEcritureFichier(const QFileDevice& fichier)
{
    return MessageEcriture(fichier.fileName(), fichier.error());
}

void EcrireOctets(const QByteArray& octets, const QString& nomFichier)
{
    // The bytes go to a temporary file of the same folder, renamed over the old file only once
    // they are all written: a failure leaves the old file whole.
    QSaveFile f(nomFichier);
    if (!f.open(QIODevice::WriteOnly))
        throw EErreurFichier(MessageEcriture(nomFichier, f.error()));
    if (f.write(octets) != octets.size()) {
        // The error is read before cancelWriting, which sets an error of its own.
        const QFileDevice::FileError e = f.error();
        f.cancelWriting();
        throw EErreurFichier(MessageEcriture(nomFichier, e));
    }
    // The rename over the old file happens here, so a failure can still appear after every byte
    // was written.
    if (!f.commit())
        throw EErreurFichier(MessageEcriture(nomFichier, f.error()));
}

// The result is false only when all bytes are below 80, a case in which the encodings tried at
// this point would give the same text. It says nothing of success.
bool DecoderOctets(const QByteArray& octets, QString& texte)
{
    const qsizetype n = octets.size();
    // The bytes default to 0 when the data is shorter than three, and the tests on n keep these
    // defaults from being taken for content.
    const quint8 b0 = n > 0 ? quint8(octets[0]) : 0;
    const quint8 b1 = n > 1 ? quint8(octets[1]) : 0;
    const quint8 b2 = n > 2 ? quint8(octets[2]) : 0;
    if (n >= 3 && b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
        texte = Utf8De(QByteArrayView(octets).sliced(3));
        return true;
    }
    if (n >= 2 && b0 == 0xFF && b1 == 0xFE) {
        texte = Utf16De(octets.constData() + 2, n - 2, false);
        return true;
    }
    if (n >= 2 && b0 == 0xFE && b1 == 0xFF) {
        texte = Utf16De(octets.constData() + 2, n - 2, true);
        return true;
    }
    bool septBits = true;
    for (char c : octets)
        if (quint8(c) >= 0x80) {
            septBits = false;
            break;
        }
    if (septBits) {
        texte = AnsiVersTexte(octets);
        return false;
    }
    // Tried before Windows-1252, because accented text in that code page rarely forms valid UTF-8
    // while any bytes can be read as Windows-1252: E9 followed by a plain letter fails here.
    if (Utf8Valide(octets)) {
        texte = Utf8De(octets);
        return true;
    }
    texte = AnsiVersTexte(octets);
    return true;
}

// Mode A writes Windows-1252 with "?" for what it cannot hold; mode U writes UTF-16, low byte
// first, after the mark FF FE that DecoderOctets recognises. Any other mode leaves octets as it
// was.
void CoderOctets(const QString& texte, QChar mode, QByteArray& octets)
{
    if (mode == u'A') {
        octets = TexteVersAnsi(texte);
    } else if (mode == u'U') {
        QByteArray r;
        r.reserve(2 + 2 * texte.size());
        r += char(0xFF);
        r += char(0xFE);
        for (QChar c : texte) {
            r += char(c.unicode() & 0xFF);
            r += char(c.unicode() >> 8);
        }
        octets = r;
    }
}

// False covers a missing file, an empty one and a text of 7-bit characters only, so it must not be
// read as a failure: texte may well be filled. A file that stays unreadable raises at the last
// attempt.
bool ChargerTexteN(const QString& nomFichier, QString& texte, int tentatives, quint16 mode)
{
    texte.clear();
    if (!FichierExiste(nomFichier) || tentatives <= 0)
        return false;
    for (int essai = 1; essai <= tentatives; ++essai) {
        QString erreur;
        qint64 taille = 0;
        QByteArray octets;
        if (EssaiLecture(nomFichier, mode, octets, taille, erreur)) {
            // An empty file ends the attempts at once; it is not tried again in the hope of
            // content.
            if (taille == 0)
                return false;
            QString t;
            const bool r = DecoderOctets(octets, t);
            texte = t;
            return r;
        }
        if (essai == tentatives)
            throw EErreurFichier(erreur);
        // 500 ms after the first failure, 1000 ms after the second, and so on.
        KQZR::Utils::Dormir(essai * 500);
    }
    return false;
}

bool ChargerTexte(const QString& nomFichier, QString& texte, quint16 mode)
{
    // With 100 attempts and growing waits, a file that exists but stays unreadable holds the
    // caller for 500 ms × 4950, about 41 minutes, before the exception.
    return ChargerTexteN(nomFichier, texte, 100, mode);
}

bool ChargerFichier(const QString& nomFichier, quint16 mode, QString& texte)
{
    return ChargerTexteN(nomFichier, texte, 100, mode);
}

// The result is that of the loading and does not tell whether comments were removed.
bool ChargerSansCommentaires(const QString& nomFichier, bool sauterVides, QString& texte)
{
    QString brut;
    const bool r = ChargerFichier(nomFichier, ModeLecturePartagee, brut);
    texte = StrSansCommentaires(brut, sauterVides);
    return r;
}

void RangerFichier(const QString& texte, const QString& nomFichier)
{
    bool perte = false;
    QByteArray octets = TexteVersAnsi(texte, &perte);
    if (perte) {
        // The code page would lose characters: UTF-8 with its mark keeps them, and the loaders
        // recognise the mark.
        octets = QByteArray("\xEF\xBB\xBF", 3) + texte.toUtf8();
    }
    EcrireOctets(octets, nomFichier);
}

void RangerChaineAnsi(const QByteArray& texte, const QString& nomFichier)
{
    EcrireOctets(texte, nomFichier);
}

// ---------------------------------------------------------------------------
// Comment lines

bool LigneUtileSuivante(QString& texte, bool sauterVides, QString& ligne)
{
    ligne.clear();
    while (!texte.isEmpty()) {
        QString l = StrExtraireLigne(texte);
        // The trimmed copy serves the tests only: a comment may be indented before its ";", and a
        // kept line is returned with its own blanks. The lines passed over are removed from texte
        // as well.
        const QString r = Rogner(l);
        if (r.startsWith(u';'))
            continue;
        if (sauterVides && r.isEmpty())
            continue;
        ligne = l;
        return true;
    }
    return false;
}

QString StrSansCommentaires(const QString& texte, bool sauterVides)
{
    QString t = texte;
    QString r;
    QString ligne;
    while (!t.isEmpty()) {
        LigneUtileSuivante(t, sauterVides, ligne);
        r += ligne;
        // A kept line is written with CR LF even when it was the last one and had none.
        r += CRLF();
    }
    return r;
}

// ---------------------------------------------------------------------------
// Embedded texts

namespace {
const QString& DebutMarque()
{
    static const QString s = QStringLiteral("< délimstr ");
    return s;
}
} // namespace

QString EcrireDelimStr(const QString& contenu, bool surUneLigne)
{
    // Tries the marks with A to Z, then the same letters after one "_", after two, and so on,
    // until one does not occur in the content. The search ends because a finite content cannot
    // hold all of them.
    for (int passe = 0;; ++passe) {
        const QString souche = DebutMarque() + QString(passe, u'_');
        for (char16_t lettre = u'A'; lettre <= u'Z'; ++lettre) {
            const QString marque = souche + QChar(lettre) + QLatin1String(" >");
            if (contenu.contains(marque))
                continue;
            if (surUneLigne)
                return marque + contenu + marque;
            // No line end is put between the content and the closing mark, so LireDelimStr gives
            // back the content exactly, whether or not it ends with CR LF.
            return marque + CRLF() + contenu + marque + CRLF();
        }
    }
}

void LireDelimStr(QString& texte, bool surUneLigne, QString& contenu)
{
    // A text that does not start with a mark is read in the several-line form, even when
    // surUneLigne is set.
    if (surUneLigne && texte.startsWith(DebutMarque())) {
        const qsizetype p = texte.indexOf(u'>');
        const QString marque = texte.left(p + 1);
        texte.remove(0, p + 1);
        contenu = StrExtraire(texte, marque);
        return;
    }
    // The first line is taken as the mark, whatever it holds, and the content runs to its next
    // occurrence before a CR LF. If there is none, the rest of the text becomes the content.
    const QString marque = StrExtraireLigne(texte);
    contenu = StrExtraire(texte, marque + CRLF());
}

// The length counts UTF-16 units, the same units StrExtraireN cuts, so the content may hold any
// character: "hello" gives "5 hello".
QString StrFormerLg(const QString& contenu)
{
    return QString::number(contenu.size()) + u' ' + contenu;
}

void StrExtraireLg(QString& texte, QString& contenu)
{
    const QString champ = StrExtraireC(texte, u' ');
    qint32 n = 0;
    // An unreadable length gives an empty content. The length field and its space have already
    // been removed from texte, and what follows stays there.
    if (!EntierDe(champ, n))
        n = 0;
    contenu = StrExtraireN(texte, n);
}

// ---------------------------------------------------------------------------
// Packing and encoding

void CoderDecoderTexte(QByteArray& clair, QByteArray& code, QChar mode)
{
    // Mode C reads clair and replaces code; mode D does the reverse. The other argument is left
    // unchanged.
    if (mode == u'C') {
        QByteArray r(2 * clair.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < clair.size(); ++i) {
            const quint8 b = quint8(clair[i]);
            // Each byte gives two letters from A to P, low half first: 4B has halves 11 and 4 and
            // becomes "LE".
            r[2 * i] = char('A' + (b % 16));
            r[2 * i + 1] = char('A' + (b / 16));
        }
        code = r;
    } else if (mode == u'D') {
        // An odd last letter is ignored. From "LE", 11 and 4 × 16 = 64 join again into 75, which
        // is 4B.
        const qsizetype n = code.size() / 2;
        QByteArray r(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i) {
            const quint8 bas = quint8(quint8(code[2 * i]) - 'A');
            const quint8 haut = quint8(quint8(quint8(code[2 * i + 1]) - 'A') * 16);
            r[i] = char(bas | haut);
        }
        clair = r;
    } else {
        throw Exception(QStringLiteral("paramètre CD faux dans l'appel à CoderDecoderTexte"));
    }
}

QByteArray CoderDecoder(const QByteArray& texte, QChar mode)
{
    if (mode == u'C') {
        QByteArray clair = texte;
        QByteArray code;
        CoderDecoderTexte(clair, code, mode);
        return code;
    }
    // Modes other than D also come this way, and CoderDecoderTexte raises for them.
    QByteArray clair;
    QByteArray code = texte;
    CoderDecoderTexte(clair, code, mode);
    return clair;
}

QString EncoderBase64(const QByteArray& texte)
{
    return QString::fromLatin1(texte.toBase64());
}

} // namespace KQZR::StringUtils
