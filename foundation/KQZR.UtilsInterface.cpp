#include "foundation/KQZR.UtilsInterface.h"

namespace KQZR::UtilsInterface {

namespace {

// Text content of the HTML: escaped, line breaks kept as "<BR>".
QString TexteHtml(const QString& s)
{
    QString r = s.toHtmlEscaped();
    r.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    return r;
}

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

void ParcourirTexteRiche(const QString& texte, const std::function<void(const TMorceauRiche&)>& visiteur)
{
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype p = texte.indexOf(QLatin1String("&&"), i);
        if (p < 0) {
            visiteur({false, QChar(), texte.mid(i)});
            return;
        }
        if (p > i)
            visiteur({false, QChar(), texte.mid(i, p - i)});
        i = p + 2;
        QChar code;
        if (i < n)
            code = texte.at(i++);
        const qsizetype q = texte.indexOf(QLatin1Char('&'), i);
        const QString argument = q < 0 ? texte.mid(i) : texte.mid(i, q - i);
        i = q < 0 ? n : q + 1;
        visiteur({true, code, argument});
    }
}

void LirePoliceRiche(const QString& argument, int& taille, QString& nom)
{
    qsizetype k = 0;
    taille = 0;
    while (k < argument.size() && argument.at(k) >= QLatin1Char('0') && argument.at(k) <= QLatin1Char('9')) {
        // Absurd sizes are capped rather than overflowing.
        if (taille < 100000)
            taille = taille * 10 + (argument.at(k).unicode() - '0');
        ++k;
    }
    nom = argument.mid(k).trimmed();
}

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

QString TexteRicheVersHtml(const QString& texte)
{
    QString r;
    r.reserve(texte.size() + texte.size() / 2);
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
            if (arg.isEmpty()) {
                r += QLatin1String("</font>");
                break;
            }
            // First blank-separated word: the size; the rest: the face.
            const qsizetype blanc = arg.indexOf(QLatin1Char(' '));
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
            if (!arg.isEmpty()) {
                r += ouvre + TexteHtml(arg) + ferme;
            } else {
                bool& ouvert = sup ? supOuvert : subOuvert;
                r += ouvert ? ferme : ouvre;
                ouvert = !ouvert;
            }
            break;
        }
        case '@':
            for (qsizetype k = 0; k < arg.size(); ++k) {
                const QChar c = arg.at(k);
                switch (c.unicode()) {
                case 'C':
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

QString SupprimerCodesDollar(const QString& texte)
{
    QString r;
    r.reserve(texte.size());
    for (qsizetype k = 0; k < texte.size(); ++k) {
        if (texte.at(k) == QLatin1Char('$'))
            ++k; // the marker and the character after it
        else
            r += texte.at(k);
    }
    return r;
}

} // namespace KQZR::UtilsInterface
