/*
 * Serves numbered fixed texts in the current output language and formats values into them. The
 * language data lives in one heap state that Initialiser creates and Liberer deletes; the
 * accessors reach it through E(), which throws when it does not exist. ChargerTextesNdC fills it
 * from the data file, and the functions that select a language or fetch a text call it first when
 * no text is loaded. FormaterTexte uses none of this state: it parses the format, then prints one
 * value at a time.
 */
#include "study/USelLangue.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <cmath>
#include <cstring>

using KQZR::StringUtils::Rogner;

namespace USelLangue {

namespace {

// LangueSorties selects a line both in LanguesNdC and in each entry of TextesNdC, so the two must
// keep the same language order.
struct TEtat
{
    QString LanguesNdC;
    qint32 NbLanguesNdC = 0;
    qint32 LangueSorties = 0;
    std::vector<QString> TextesNdC;
    TProcChoisirLangue ProcChoisirLangue;
};

TEtat* Etat = nullptr;

TEtat& E()
{
    if (!Etat)
        throw Exception(QStringLiteral("erreur conception : textes des notes de calcul non initialisés"));
    return *Etat;
}

const QLatin1String CRLF("\r\n");

QString CheminTextes()
{
    return KQZR::Utils::CheminFichierDonnees(QStringLiteral("textesndc.txt"));
}

void Signaler(const QString& texte)
{
    KQZR::Utils::DialogueSouris(texte, KQZR::Utils::TGenreMessage::Erreur, KQZR::Utils::bmOK);
}

// The next useful line: comments (";;" to the end of the line) removed, trimmed. In the header an
// empty line (before comment removal) ends it and gives an empty line.
QString LigneUtile(QString& texte, bool entete)
{
    // Each pass consumes one line of texte. A line holding only a comment is skipped in both
    // modes, so it does not end the header.
    for (;;) {
        const QString ligne = Rogner(KQZR::StringUtils::StrExtraireLigne(texte));
        if (ligne.isEmpty() && entete)
            return QString();
        const qsizetype c = ligne.indexOf(QLatin1String(";;"));
        const QString utile = Rogner(c < 0 ? ligne : ligne.left(c));
        if (!utile.isEmpty())
            return utile;
        if (texte.isEmpty())
            return QString();
    }
}

// Line n (0-based) of a text of CR LF lines, empty beyond the last.
QString Ligne(const QString& texte, qint32 n)
{
    return KQZR::StringUtils::StrLigne(n, texte);
}

} // namespace

const QString& LanguesNdC()
{
    return E().LanguesNdC;
}

qint32 NbLanguesNdC()
{
    return E().NbLanguesNdC;
}

qint32 LangueSorties()
{
    return E().LangueSorties;
}

const std::vector<QString>& TextesNdC()
{
    return E().TextesNdC;
}

bool ChargerTextesNdC(bool messages)
{
    TEtat& e = E();
    const QString chemin = CheminTextes();
    QString texte;
    try {
        KQZR::StringUtils::ChargerFichier(chemin, KQZR::StringUtils::ModeLecturePartagee, texte);
    } catch (const Exception&) {
        if (messages)
            Signaler(QStringLiteral("fichier des textes de NdC illisible : ") + chemin);
        return false;
    }
    // Files edited on any system: every line end read as CR LF.
    texte.replace(CRLF, QStringLiteral("\n"));
    // Order matters: CR LF pairs are already single LFs here, so a lone CR can become LF without
    // doubling a break, and the next step expands each LF once.
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texte.replace(QLatin1Char('\n'), CRLF);
    texte = Rogner(texte);
    if (texte.isEmpty()) {
        if (messages)
            Signaler(QStringLiteral("pas trouvé le fichier des textes de NdC : ") + chemin);
        return false;
    }
    // Old data is dropped only now, so an unreadable or empty file leaves the texts already loaded
    // in place.
    e.TextesNdC.clear();
    e.LanguesNdC.clear();
    e.NbLanguesNdC = 0;
    for (;;) {
        const QString l = LigneUtile(texte, true);
        if (l.isEmpty())
            break;
        e.LanguesNdC += l.toLower() + CRLF;
        ++e.NbLanguesNdC;
    }
    e.LangueSorties = 0;
    for (;;) {
        // An entry is a number line, then one ">text<" line per language. With two languages,
        // "12", ">Noeud<", ">Node<" stores "Noeud" and "Node" as two CR LF lines at index 12.
        const QString numero = LigneUtile(texte, false);
        if (numero.isEmpty())
            return true;
        bool ok = false;
        const qint32 n = numero.toInt(&ok);
        bool lisible = ok && n >= 1 && n <= NumeroTexteMax;
        QString entree;
        for (qint32 k = 0; lisible && k < e.NbLanguesNdC; ++k) {
            const QString t = LigneUtile(texte, false);
            // The delimiters protect blanks at the ends of a text from trimming, and let "><"
            // stand for an empty one.
            lisible = t.size() >= 2 && t.startsWith(QLatin1Char('>')) && t.endsWith(QLatin1Char('<'));
            if (lisible)
                entree += t.mid(1, t.size() - 2) + CRLF;
        }
        if (!lisible) {
            if (messages)
                Signaler(QStringLiteral("fichier des textes de NdC illisible : ") + chemin);
            // Entries stored before the faulty one remain available.
            return false;
        }
        // The table only grows, so numbers may come in any order; skipped ones stay empty and a
        // repeated one replaces its entry.
        if (qint32(e.TextesNdC.size()) < n + 1)
            e.TextesNdC.resize(std::size_t(n) + 1);
        // An underscore in the file stands for a tab.
        e.TextesNdC[std::size_t(n)] = entree.replace(QLatin1Char('_'), QLatin1Char('\t'));
    }
}

void DefinirLangueSorties(const QString& nom)
{
    TEtat& e = E();
    // Loading resets LangueSorties to 0, so it must come before the search.
    if (e.TextesNdC.empty())
        ChargerTextesNdC(true);
    const QString n = nom.toLower();
    e.LangueSorties = 0;
    for (qint32 k = 0; k < e.NbLanguesNdC; ++k) {
        if (Ligne(e.LanguesNdC, k) == n) {
            e.LangueSorties = k;
            return;
        }
    }
}

QString NomLangueSorties()
{
    const TEtat& e = E();
    const QString n = Ligne(e.LanguesNdC, e.LangueSorties);
    return n.isEmpty() ? QStringLiteral("erreur") : n;
}

QString TexteNdC(qint32 n, qint32 avant, qint32 apres, bool deuxPoints)
{
    TEtat& e = E();
    try {
        if (e.TextesNdC.empty())
            ChargerTextesNdC(true);
        if (e.TextesNdC.empty())
            return QStringLiteral("manque textesndc.txt");
        const QString entree =
            (n >= 0 && n < qint32(e.TextesNdC.size())) ? e.TextesNdC[std::size_t(n)] : QString();
        QString s = Ligne(entree, e.LangueSorties);
        // A missing translation falls back to the first language.
        if (s.isEmpty())
            s = Ligne(entree, 0);
        // Breaks are expanded only after the language's line is picked; inside the stored entry
        // they would shift the lines of the following languages.
        s.replace(QLatin1String("$$$"), CRLF);
        return QString(qMax(0, avant), QLatin1Char(' ')) + s +
               (deuxPoints ? QStringLiteral(" :") : QString()) + QString(qMax(0, apres), QLatin1Char(' '));
    } catch (const Exception&) {
        return QString();
    }
}

bool ChoisirLangueSorties()
{
    TEtat& e = E();
    if (e.TextesNdC.empty())
        ChargerTextesNdC(true);
    QStringList langues;
    for (qint32 k = 0; k < e.NbLanguesNdC; ++k)
        langues << Ligne(e.LanguesNdC, k);
    const QString actuelle = Ligne(e.LanguesNdC, e.LangueSorties);
    // Starting from the current name keeps the language unchanged if the dialog accepts without
    // setting a choice.
    QString choix = actuelle;
    const bool ok = e.ProcChoisirLangue ? e.ProcChoisirLangue(langues, actuelle, choix) : true;
    if (ok)
        DefinirLangueSorties(choix);
    return ok;
}

TProcChoisirLangue FixerProcChoisirLangue(TProcChoisirLangue proc)
{
    // The previous handler goes back to the caller, who can reinstall it later.
    TProcChoisirLangue ancienne = std::move(E().ProcChoisirLangue);
    E().ProcChoisirLangue = std::move(proc);
    return ancienne;
}

void Initialiser()
{
    // A repeated call keeps the texts already loaded.
    if (!Etat)
        Etat = new TEtat;
}

void Liberer()
{
    delete Etat;
    Etat = nullptr;
}

namespace {

// Describes one conversion as the half-open range Debut to Fin. "%-8.2lf" at position 0 gives
// Debut 0, Fin 7, Gabarit "%-8.2" and Code 'f'.
struct TConversion
{
    qsizetype Debut = 0;
    qsizetype Fin = 0;  // past the conversion character
    QByteArray Gabarit; // "%" flags width precision, without length modifier
    char Code = 0;
};

// The conversions of a format; false when one is not a plain numeric conversion.
bool AnalyserFormat(const QString& f, std::vector<TConversion>& conv)
{
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != QLatin1Char('%'))
            continue;
        if (i + 1 < f.size() && f[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        TConversion c;
        c.Debut = i;
        c.Gabarit = "%";
        qsizetype j = i + 1;
        while (j < f.size() && QStringLiteral("-+ #0").contains(f[j]))
            c.Gabarit += char(f[j++].unicode());
        qsizetype chiffres = 0;
        while (j < f.size() && f[j].isDigit() && f[j].unicode() < 128) {
            c.Gabarit += char(f[j++].unicode());
            ++chiffres;
        }
        // At most two digits, so a width stays below 100; "*" is refused further down as an
        // unknown conversion character.
        if (chiffres > 2)
            return false;
        if (j < f.size() && f[j] == QLatin1Char('.')) {
            c.Gabarit += '.';
            ++j;
            chiffres = 0;
            while (j < f.size() && f[j].isDigit() && f[j].unicode() < 128) {
                c.Gabarit += char(f[j++].unicode());
                ++chiffres;
            }
            if (chiffres > 2)
                return false;
        }
        // Length modifiers are dropped because FormaterTexte supplies the one matching the
        // argument it passes.
        while (j < f.size() && (f[j] == QLatin1Char('l') || f[j] == QLatin1Char('h')))
            ++j;
        if (j >= f.size())
            return false;
        const char code = char(f[j].unicode() < 128 ? f[j].unicode() : 0);
        // The zero test comes first because strchr would find the string's own terminator.
        if (!code || !std::strchr("diuxXfFeEgG", code))
            return false;
        c.Code = code;
        c.Fin = j + 1;
        conv.push_back(c);
        i = j;
    }
    return true;
}

} // namespace

QString FormaterTexte(const QString& format, const std::vector<TValeurFormat>& valeurs)
{
    std::vector<TConversion> conv;
    // The counts must match because values are paired with conversions by position.
    if (AnalyserFormat(format, conv) && conv.size() == valeurs.size()) {
        QString r;
        qsizetype pos = 0;
        for (size_t k = 0; k < conv.size(); ++k) {
            const TConversion& c = conv[k];
            r += format.mid(pos, c.Debut - pos).replace(QStringLiteral("%%"), QStringLiteral("%"));
            const TValeurFormat& v = valeurs[k];
            if (std::strchr("diuxX", c.Code)) {
                const QByteArray gabarit = c.Gabarit + "ll" + c.Code;
                // A real printed as an integer is cut toward zero (2.9 gives 2, -2.9 gives -2);
                // infinities and NaN print as 0.
                const qint64 x = v.Entier ? v.I : (std::isfinite(v.R) ? qint64(std::trunc(v.R)) : 0);
                r += QString::asprintf(gabarit.constData(), qlonglong(x));
            } else {
                const QByteArray gabarit = c.Gabarit + c.Code;
                r += QString::asprintf(gabarit.constData(), v.Entier ? double(v.I) : v.R);
            }
            pos = c.Fin;
        }
        r += format.mid(pos).replace(QStringLiteral("%%"), QStringLiteral("%"));
        return r;
    }
    // With "Noeud %s" and the values 5 and 1.5, this gives "Noeud %s 5 1.50".
    QString r = format;
    for (const TValeurFormat& v : valeurs)
        r += QLatin1Char(' ') + (v.Entier ? QString::number(v.I) : QString::asprintf("%.2f", v.R));
    return r;
}

} // namespace USelLangue
