/*
 * Cuts marked-up user text into pieces and turns it into plain text or HTML, with helpers for
 * rectangles, fonts as text, paths, line reading, document opening and waiting. Both text
 * converters get their pieces from ParcourirTexteRiche and only decide what each one becomes, so a
 * change of markup syntax belongs in that walk. Documents are opened through one opener shared by
 * the whole process. Until FixerProcOuvrirDocument installs one, OuvrirDocument treats each
 * request as error 31 and shows its message.
 */
#include "foundation/KQZR.UtilsInterface.h"

#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace KQZR::UtilsInterface {

namespace {

// Text content of the HTML: escaped, line breaks kept as "<BR>".
QString TexteHtml(const QString& s)
{
    // Escaping has to come first: done after the replacement, it would also escape the angle
    // brackets of the inserted BR tags. A lone CR or LF stays as it is.
    QString r = EchapperHtml(s);
    r.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    return r;
}

// Colour name for the letter that follows a C in an "@" command. Only upper case matches; another
// letter gives nullptr, which the caller must test before making a string of it.
const char* CouleurHtml(QChar lettre)
{
    switch (lettre.unicode()) {
    case 'B':
        return "blue";
    case 'J':
        return "yellow";
    case 'N':
        return "black";
    case 'R':
        return "red";
    case 'V':
        return "green";
    default:
        return nullptr;
    }
}

} // namespace

// Single pass from left to right. "ab&&Pcd&ef" gives the run "ab", the command P with argument
// "cd", then the run "ef". Commands cannot nest, because an argument ends at the first "&" after
// its code.
void ParcourirTexteRiche(const QString& texte, const std::function<void(const TMorceauRiche&)>& visiteur)
{
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype p = texte.indexOf(QLatin1String("&&"), i);
        // A single "&" outside a command is ordinary text and stays in the run.
        if (p < 0) {
            visiteur({false, QChar(), texte.mid(i)});
            return;
        }
        // A command at the very start, or right after another, produces no empty run before it.
        if (p > i)
            visiteur({false, QChar(), texte.mid(i, p - i)});
        i = p + 2;
        QChar code;
        // The code is consumed before the closing "&" is looked for, so "&" can itself be a code.
        if (i < n)
            code = texte.at(i++);
        const qsizetype q = texte.indexOf(QLatin1Char('&'), i);
        const QString argument = q < 0 ? texte.mid(i) : texte.mid(i, q - i);
        // An unclosed command takes the rest of the text as its argument and ends the walk.
        i = q < 0 ? n : q + 1;
        visiteur({true, code, argument});
    }
}

// "12 Arial" builds 1, then 12, and leaves the name "Arial". Both outputs are overwritten whatever
// the argument holds.
void LirePoliceRiche(const QString& argument, int& taille, QString& nom)
{
    qsizetype k = 0;
    taille = 0;
    // The explicit range admits only the ASCII digits, which the subtraction of '0' below relies
    // on; QChar::isDigit would let other scripts through.
    while (k < argument.size() && argument.at(k) >= QLatin1Char('0') && argument.at(k) <= QLatin1Char('9')) {
        // Absurd sizes are capped rather than overflowing.
        if (taille < 100000)
            taille = taille * 10 + (argument.at(k).unicode() - '0');
        // Digits past the cap are still consumed, so they cannot slip into the font name. The size
        // never exceeds 999999.
        ++k;
    }
    nom = argument.mid(k).trimmed();
}

// A formatting command disappears together with its argument: "H&&-2&O" gives "HO".
QString TexteRicheVersTexte(const QString& texte)
{
    QString r;
    r.reserve(texte.size());
    ParcourirTexteRiche(texte, [&r](const TMorceauRiche& m) {
        if (!m.Commande || m.Code == QLatin1Char('P') || m.Code == QLatin1Char('\\'))
            r += m.Texte;
    });
    return r;
}

// For fonts, styles and toggled superscripts or subscripts, the closing tag comes only from a
// later command. Nothing is added at the end of the text, so the markup must close what it opens.
QString TexteRicheVersHtml(const QString& texte)
{
    QString r;
    r.reserve(texte.size() + texte.size() / 2);
    // These states are kept outside the visitor because they must last from one piece to the next;
    // each call starts with both closed.
    bool supOuvert = false;
    bool subOuvert = false;
    ParcourirTexteRiche(texte, [&](const TMorceauRiche& m) {
        if (!m.Commande) {
            r += TexteHtml(m.Texte);
            return;
        }
        const QString& arg = m.Texte;
        switch (m.Code.unicode()) {
        case '#': {
            // An empty "#" also ends a colour set by "@", since both open a font tag.
            if (arg.isEmpty()) {
                r += QLatin1String("</font>");
                break;
            }
            // First blank-separated word: the size; the rest: the face.
            const qsizetype blanc = arg.indexOf(QLatin1Char(' '));
            // "12 Times New Roman" gives the size "12" and the face "Times New Roman"; "12" alone
            // writes no face.
            const QString mot = blanc < 0 ? arg : arg.left(blanc);
            const QString reste = blanc < 0 ? QString() : arg.mid(blanc + 1).trimmed();
            r += QLatin1String("<font ");
            if (!reste.isEmpty())
                r += QLatin1String("face=\"") + reste.toHtmlEscaped() + QLatin1String("\" ");
            r += QLatin1String("size=") + mot.toHtmlEscaped() + QLatin1String("pt>");
            break;
        }
        case '+':
        case '-': {
            const bool sup = m.Code == QLatin1Char('+');
            const QLatin1String ouvre(sup ? "<sup>" : "<sub>");
            const QLatin1String ferme(sup ? "</sup>" : "</sub>");
            // With an argument the tag opens and closes around it and the toggle is left alone.
            if (!arg.isEmpty()) {
                r += ouvre + TexteHtml(arg) + ferme;
            } else {
                // Without an argument, the first occurrence opens the tag and the next one closes
                // it. Superscript and subscript toggle independently.
                bool& ouvert = sup ? supOuvert : subOuvert;
                r += ouvert ? ferme : ouvre;
                ouvert = !ouvert;
            }
            break;
        }
        case '@':
            // The letters act one after the other: "GI" opens bold then italic, "ig" closes them
            // in reverse order. Unknown letters are skipped.
            for (qsizetype k = 0; k < arg.size(); ++k) {
                const QChar c = arg.at(k);
                switch (c.unicode()) {
                case 'C':
                    // The colour letter is consumed even when unknown, so it is not then read as a
                    // style. A C at the end does nothing.
                    if (k + 1 < arg.size()) {
                        ++k;
                        if (const char* couleur = CouleurHtml(arg.at(k)))
                            r += QLatin1String("<font color=\"") + QLatin1String(couleur) +
                                 QLatin1String("\">");
                    }
                    break;
                case 'G':
                    r += QLatin1String("<b>");
                    break;
                case 'I':
                    r += QLatin1String("<i>");
                    break;
                case 'S':
                    r += QLatin1String("<u>");
                    break;
                case 'g':
                    r += QLatin1String("</b>");
                    break;
                case 'i':
                    r += QLatin1String("</i>");
                    break;
                case 's':
                    r += QLatin1String("</u>");
                    break;
                default:
                    break;
                }
            }
            break;
        case 'P':
            // HTML would collapse runs of blanks, hence the non-breaking ones. The BR tags
            // inserted by TexteHtml hold no blank and stay whole.
            r += TexteHtml(arg).replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
            break;
        case '\\':
            r += QLatin1String("<font style=\"font-family:GreekC\">") + TexteHtml(arg) +
                 QLatin1String("</font>");
            break;
        default:
            break;
        }
    });
    return r;
}

// Looks for the first character to escape, copies what precedes it in one go, then treats the rest
// one by one. With "abc&d" the prefix is "abc" and the loop starts at the "&".
QString EchapperHtml(const QString& texte)
{
    const QLatin1String nbsp("&nbsp;");
    // Most listing rows have nothing to escape: they are given back shared, without a copy.
    qsizetype premier = 0;
    const QChar* c = texte.constData();
#ifdef __SSE2__
    // Eight characters at a time up to a block holding one to escape.
    const __m128i et = _mm_set1_epi16('&'), inf = _mm_set1_epi16('<'), sup = _mm_set1_epi16('>'),
                  gui = _mm_set1_epi16('"');
    // The bound keeps each 16-byte load inside the text, and the load is the unaligned one because
    // the address may not be a multiple of 16.
    for (; premier + 8 <= texte.size(); premier += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + premier));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, et), _mm_cmpeq_epi16(v, inf)),
                                       _mm_or_si128(_mm_cmpeq_epi16(v, sup), _mm_cmpeq_epi16(v, gui)));
        // A set bit only says that the block holds a match. premier stays at the block's start and
        // the loop below finds the exact place.
        if (_mm_movemask_epi8(m) != 0)
            break;
    }
#endif
    // Also covers the last characters, fewer than eight, and the whole search when SSE2 is absent.
    while (premier < texte.size() && c[premier] != u'&' && c[premier] != u'<' && c[premier] != u'>' &&
           c[premier] != u'"')
        ++premier;
    if (premier == texte.size())
        return texte;
    QString r;
    r.reserve(texte.size() + texte.size() / 8);
    r.append(c, premier);
    for (qsizetype k = premier; k < texte.size(); ++k) {
        const QChar c = texte.at(k);
        switch (c.unicode()) {
        case '&':
            // Only the "&" is copied here; the rest of "&nbsp;" passes through the default case.
            // Near the end of the text mid() gives a shorter view, which simply does not match.
            if (QStringView(texte).mid(k, nbsp.size()) == nbsp)
                r += c;
            else
                r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

QString SupprimerCodesDollar(const QString& texte)
{
    QString r;
    r.reserve(texte.size());
    for (qsizetype k = 0; k < texte.size(); ++k) {
        // "a$1b" gives "ab", "$$" disappears entirely, and a "$" in last position is dropped
        // alone.
        if (texte.at(k) == QLatin1Char('$'))
            ++k; // the marker and the character after it
        else
            r += texte.at(k);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Rectangles and points

QRect RectTaille(int gauche, int haut, int largeur, int hauteur)
{
    // A left of 10 and a width of 5 give a right of 14. A width of 0 gives a right of 9, which
    // QRect holds to be empty.
    return QRect(QPoint(gauche, haut), QPoint(gauche + largeur - 1, haut + hauteur - 1));
}

bool PointDansRect(const QPoint& point, const QRect& rectangle)
{
    return point.x() >= rectangle.left() && point.x() <= rectangle.right() && point.y() >= rectangle.top() &&
           point.y() <= rectangle.bottom();
}

QPoint DecalerPoint(const QPoint& point, const QPoint& decalage)
{
    return point + decalage;
}

// ---------------------------------------------------------------------------
// Fonts as text

QString PoliceVersTexte(const TPolice& police)
{
    // Arial, 10, 255, bold and underlined gives "Arial" 10 255 BU. The name must hold no double
    // quote, since that character ends it in TexteVersPolice.
    QString t = QLatin1Char('"') + police.Nom + QLatin1String("\" ") + QString::number(police.Taille) +
                QLatin1Char(' ') + QString::number(police.Couleur) + QLatin1Char(' ');
    if (police.Gras)
        t += QLatin1Char('B');
    if (police.Italique)
        t += QLatin1Char('I');
    if (police.Souligne)
        t += QLatin1Char('U');
    return t;
}

void PoliceEnTexte(QString& texte, const TPolice& police)
{
    texte = PoliceVersTexte(police);
}

// Each field is stored as soon as it is read, so a result of 1 or 2 leaves a new name beside the
// older values of what was not reached.
int TexteVersPolice(const QString& texte, TPolice& police)
{
    if (texte.isEmpty())
        return 0;
    QString reste = texte.mid(1);
    const qsizetype guillemet = reste.indexOf(QLatin1Char('"'));
    police.Nom = guillemet < 0 ? reste : reste.left(guillemet);
    reste = guillemet < 0 ? QString() : reste.mid(guillemet + 1);
    // Read into a local, so that a failed read leaves the field as it was.
    qint32 taille = 0;
    if (!KQZR::Utils::LireEntierDebut(reste, taille))
        return 1;
    police.Taille = taille;
    qint32 couleur = 0;
    if (!KQZR::Utils::LireEntierDebut(reste, couleur))
        return 2;
    police.Couleur = couleur;
    // The three flags are assigned in either case: a style absent from the text is cleared, not
    // kept.
    const QString styles = reste.toUpper();
    police.Gras = styles.contains(QLatin1Char('B'));
    police.Italique = styles.contains(QLatin1Char('I'));
    police.Souligne = styles.contains(QLatin1Char('U'));
    return 3;
}

// ---------------------------------------------------------------------------
// Files and folders

QString RepertoireCourant()
{
    return QDir::currentPath();
}

QString NormaliserRepertoire(const QString& dossier)
{
    QString d = dossier.trimmed();
    if (d.isEmpty())
        return RepertoireCourant();
    // A bare drive is answered before absoluteFilePath, which outside Windows would take "C:" for
    // a relative name and put the current folder in front.
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:[\\\\/]*$"));
    if (lecteur.match(d).hasMatch())
        return d.left(2) + QLatin1Char('\\');
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(KQZR::Utils::SansBarreFinale(d)).absoluteFilePath());
}

// Tries the suffix first, then the counter until no such path exists. Nothing is created or
// reserved, so the name is free only at the moment of the test.
QString NomLibre(const QString& nom, const QString& separateur, const QString& suffixe)
{
    QString chemin = nom.trimmed();
    chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    chemin = QFileInfo(chemin).absoluteFilePath();
    QString base = chemin;
    QString ext;
    // An existing folder keeps its dots: "v1.2" becomes "v1.2_1", not "v1_1.2".
    if (!QFileInfo(chemin).isDir()) {
        // The extension is what follows the last dot of the name part, dot included.
        const qsizetype barre = chemin.lastIndexOf(QLatin1Char('/'));
        const qsizetype point = chemin.lastIndexOf(QLatin1Char('.'));
        // A dot before the last slash belongs to a folder, as in "/a.b/c", which has no extension.
        if (point > barre) {
            base = chemin.left(point);
            ext = chemin.mid(point);
        }
    }
    const bool parenthese = separateur == QLatin1String("(");
    int compteur = parenthese ? 1 : 0;
    QString courant = suffixe;
    while (QFileInfo::exists(base + courant + ext)) {
        ++compteur;
        // The counter replaces the suffix instead of following it. Between parentheses it starts
        // from 1, so the first one tried is "(2)".
        courant = separateur + QString::number(compteur) + (parenthese ? QStringLiteral(")") : QString());
    }
    return base + courant + ext;
}

QString NomLibreFichier(const QString& nom, const QString& separateur, const QString& suffixe)
{
    return NomLibre(nom, separateur, suffixe);
}

void Raccourcir(QString& texte, int n)
{
    // The length test matters: chop alone would empty a text shorter than n.
    if (n > 0 && texte.size() >= n)
        texte.chop(n);
}

QByteArray LireLigneFlux(QIODevice* flux)
{
    QByteArray ligne;
    if (!flux)
        return ligne;
    for (;;) {
        // Peek then read exactly what the line takes, so that sequential devices work too.
        const QByteArray bloc = flux->peek(255);
        if (bloc.isEmpty())
            return ligne;
        const qsizetype cr = bloc.indexOf('\r');
        if (cr < 0) {
            // No CR yet: the whole block belongs to the line, and a long line is gathered over
            // several turns.
            ligne += flux->read(bloc.size());
            continue;
        }
        ligne += bloc.left(cr);
        // These bytes are already in ligne and are read only to move the stream forward. The byte
        // after the CR is dropped unseen, so lines must end in CR LF.
        flux->read(cr);
        flux->read(2); // the CR and the LF after it
        return ligne;
    }
}

QString DepilerChaine(QStringList& liste)
{
    return liste.isEmpty() ? QString() : liste.takeFirst();
}

// ---------------------------------------------------------------------------
// Opening documents

namespace {

// A local static is built at first use, so the opener exists even for a call made while other
// globals are being initialised.
TProcOuvrirDocument& ProcOuvrir()
{
    static TProcOuvrirDocument p;
    return p;
}

} // namespace

// The former opener is returned so that the caller can put it back later; an empty function
// restores the default answer.
TProcOuvrirDocument FixerProcOuvrirDocument(TProcOuvrirDocument proc)
{
    TProcOuvrirDocument ancien = ProcOuvrir();
    ProcOuvrir() = std::move(proc);
    return ancien;
}

qint32 OuvrirDocument(const QString& dossier, const QString& fichier, const QString& parametres, bool possede)
{
    TDemandeOuverture d;
    static const QRegularExpression adresse(QStringLiteral("^(https?|mailto):"),
                                            QRegularExpression::CaseInsensitiveOption);
    // An address must keep its text: made absolute like a path, it would get the current folder in
    // front.
    const bool estAdresse = adresse.match(fichier.trimmed()).hasMatch();
    QString chemin = fichier.trimmed();
    if (!estAdresse) {
        chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
        chemin = QFileInfo(chemin).absoluteFilePath();
    }
    d.Fichier = chemin;
    QString rep = dossier;
    rep.replace(QLatin1Char('\\'), QLatin1Char('/'));
    rep = KQZR::Utils::SansBarreFinale(rep);
    if (rep.isEmpty() && !estAdresse)
        rep = QFileInfo(chemin).absolutePath();
    d.Dossier = rep;
    // Splitting a "b c" gives two arguments, a and b c, without the quotes.
    d.Arguments = QProcess::splitCommand(parametres.trimmed());
    d.Possede = possede;

    // The conventions are opposite: the opener reports success by 0, while the callers of this
    // function get 42 for success and 0 for failure.
    const int code = ProcOuvrir() ? ProcOuvrir()(d) : 31;
    if (code == 0)
        return 42;
    KQZR::Utils::TDemandeMessage m;
    m.Texte = fichier + QStringLiteral(" :\n") + KQZR::Utils::MessageErreurShell(code);
    KQZR::Utils::AfficherMessage(m);
    return 0;
}

qint32 OuvrirDocumentParams(const QString& dossier, const QString& fichier, const QString& parametres,
                            bool possede)
{
    QString p = parametres.trimmed();
    // A text that already starts with a quote is left alone, so a caller can still pass several
    // grouped arguments.
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('"')))
        p = QLatin1Char('"') + p + QLatin1Char('"');
    return OuvrirDocument(dossier, fichier, p, possede);
}

// ---------------------------------------------------------------------------
// Waiting

void Temporiser(int ms)
{
    QElapsedTimer horloge;
    horloge.start();
    // The wait can exceed ms, by the last sleep or by the time the event handlers take. Zero or
    // less returns at once. Handlers run inside this call, so the caller's state may change
    // meanwhile.
    while (horloge.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        KQZR::Utils::Dormir(10);
    }
}

bool SystemeWin64()
{
    // Reports the processor, not the build. Nothing here tests for Windows, and a 64-bit ARM
    // processor answers false.
    return QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64");
}

} // namespace KQZR::UtilsInterface
