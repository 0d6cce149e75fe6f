#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include "foundation/KQZR.UtilsInterface.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

using namespace KQZR::UtilsInterface;

namespace KQZR::UtilsInterfaceGui {

namespace {

const QString PoliceSymboles = QStringLiteral("GreekC");

bool CouleurRiche(QChar lettre, QColor& couleur)
{
    switch (lettre.unicode()) {
    case 'B':
        couleur = QColor(0, 0, 255);
        return true;
    case 'J':
        couleur = QColor(255, 255, 0);
        return true;
    case 'N':
        couleur = QColor(0, 0, 0);
        return true;
    case 'R':
        couleur = QColor(255, 0, 0);
        return true;
    case 'V':
        couleur = QColor(0, 128, 0);
        return true;
    default:
        return false;
    }
}

// The style letters of an "@" command, applied through the two setters.
void AppliquerStyles(const QString& lettres, const std::function<void(const QColor&)>& couleur,
                     const std::function<void(QChar, bool)>& attribut)
{
    for (qsizetype k = 0; k < lettres.size(); ++k) {
        const QChar c = lettres.at(k);
        if (c == QLatin1Char('C')) {
            if (k + 1 < lettres.size()) {
                QColor col;
                if (CouleurRiche(lettres.at(++k), col))
                    couleur(col);
            }
        } else if (c == QLatin1Char('G') || c == QLatin1Char('I') || c == QLatin1Char('S')) {
            attribut(c, true);
        } else if (c == QLatin1Char('g') || c == QLatin1Char('i') || c == QLatin1Char('s')) {
            attribut(c.toUpper(), false);
        }
    }
}

int TaillePoints(const QFont& f)
{
    return f.pointSize() > 0 ? f.pointSize() : 0;
}

void ReduireTaille(QFont& f, int delta)
{
    if (f.pointSize() > 0)
        f.setPointSize(std::max(1, f.pointSize() + delta));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, f.pixelSize() + delta));
}

// One pass over a rich text on a painter: measuring only, or drawing from (x, y).
class TParcoursCanevas
{
public:
    TParcoursCanevas(QPainter* p, bool dessiner, int x, int haut, int hautRect)
        : P(p), Dessiner(dessiner), X(x), Haut(haut), HautRect(hautRect)
    {
    }

    int Largeur = 0;

    void operator()(const TMorceauRiche& m)
    {
        if (!m.Commande) {
            Ecrire(m.Texte, Haut);
            return;
        }
        const QString& arg = m.Texte;
        switch (m.Code.unicode()) {
        case '#':
            if (arg.isEmpty())
                DepilerPolice();
            else
                ChangerPolice(arg);
            break;
        case '+':
        case '-': {
            QFont f = P->font();
            const int H = P->fontMetrics().height();
            const QFont avant = f;
            ReduireTaille(f, -2);
            P->setFont(f);
            const int h = P->fontMetrics().height();
            Ecrire(arg, m.Code == QLatin1Char('+') ? HautRect : HautRect + H - h / 2);
            P->setFont(avant);
            break;
        }
        case '@':
            AppliquerStyles(
                arg,
                [this](const QColor& c) {
                    QPen pen = P->pen();
                    pen.setColor(c);
                    P->setPen(pen);
                },
                [this](QChar a, bool oui) {
                    QFont f = P->font();
                    if (a == QLatin1Char('G'))
                        f.setBold(oui);
                    else if (a == QLatin1Char('I'))
                        f.setItalic(oui);
                    else
                        f.setUnderline(oui);
                    P->setFont(f);
                });
            break;
        case 'P':
            Ecrire(arg, Haut);
            break;
        case '\\': {
            QFont f = P->font();
            const QFont avant = f;
            f.setFamilies({PoliceSymboles});
            P->setFont(f);
            Ecrire(arg, Haut);
            P->setFont(avant);
            break;
        }
        default:
            break;
        }
    }

private:
    void Ecrire(const QString& s, int y)
    {
        if (s.isEmpty())
            return;
        const QFontMetrics fm = P->fontMetrics();
        const int w = fm.horizontalAdvance(s);
        if (Dessiner)
            P->drawText(QPoint(X, y + fm.ascent()), s);
        X += w;
        Largeur += w;
    }

    // The font stack holds "size name" entries, each ended by TAB, the most recent first.
    void ChangerPolice(const QString& arg)
    {
        QFont f = P->font();
        Pile.prepend(QString::number(TaillePoints(f)) + f.family() + QLatin1Char('\t'));
        int taille = 0;
        QString nom;
        LirePoliceRiche(arg, taille, nom);
        if (taille > 0)
            f.setPointSize(taille);
        if (!nom.isEmpty())
            f.setFamilies({nom});
        P->setFont(f);
    }

    void DepilerPolice()
    {
        const qsizetype tab = Pile.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return;
        const QString entree = Pile.left(tab);
        Pile.remove(0, tab + 1);
        int taille = 0;
        QString nom;
        LirePoliceRiche(entree, taille, nom);
        QFont f = P->font();
        if (taille > 0)
            f.setPointSize(taille);
        if (!nom.isEmpty())
            f.setFamilies({nom});
        P->setFont(f);
    }

    QPainter* P;
    bool Dessiner;
    int X;
    int Haut;     // top of the plain runs
    int HautRect; // top of the rectangle: superscripts and subscripts are placed from it
    QString Pile;
};

} // namespace

int DessinerTexteRiche(QPainter* canvas, const QRect& rectangle, const QString& texte, int marge,
                       QChar alignement)
{
    // Both passes start from the painter's own state, and it is given back unchanged.
    canvas->save();
    TParcoursCanevas mesure(canvas, false, 0, 0, 0);
    ParcourirTexteRiche(texte, std::ref(mesure));
    canvas->restore();

    const int F = rectangle.width() - mesure.Largeur;
    const int C = F / 2; // toward zero
    int decalage = 0;
    if (alignement == QLatin1Char('C'))
        decalage = C;
    else if (alignement == QLatin1Char('D'))
        decalage = 2 * C - marge;
    else if (alignement == QLatin1Char('G'))
        decalage = marge;

    canvas->save();
    canvas->fillRect(rectangle, canvas->brush());
    TParcoursCanevas dessin(canvas, true, rectangle.left() + decalage, rectangle.top() + 1, rectangle.top());
    ParcourirTexteRiche(texte, std::ref(dessin));
    canvas->restore();
    return mesure.Largeur + 2 * marge;
}

void TexteRicheVersRichEdit(QTextEdit* richEdit, const QString& texte, bool ajouter)
{
    if (!ajouter)
        richEdit->clear();
    QTextCursor curseur = richEdit->textCursor();
    QTextCharFormat format = richEdit->currentCharFormat();
    // The control's paragraphs stand for CR LF.
    auto inserer = [&curseur](const QString& s, const QTextCharFormat& f) {
        if (s.isEmpty())
            return;
        QString t = s;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        curseur.insertText(t, f);
    };
    ParcourirTexteRiche(texte, [&](const TMorceauRiche& m) {
        if (!m.Commande) {
            inserer(m.Texte, format);
            return;
        }
        switch (m.Code.unicode()) {
        case '#':
            format.setFontFamilies({m.Texte});
            break;
        case '+':
        case '-':
        case 'P':
            inserer(m.Texte, format);
            break;
        case '@':
            AppliquerStyles(
                m.Texte, [&format](const QColor& c) { format.setForeground(c); },
                [&format](QChar a, bool oui) {
                    if (a == QLatin1Char('G'))
                        format.setFontWeight(oui ? QFont::Bold : QFont::Normal);
                    else if (a == QLatin1Char('I'))
                        format.setFontItalic(oui);
                    else
                        format.setFontUnderline(oui);
                });
            break;
        case '\\': {
            QTextCharFormat symboles = format;
            symboles.setFontFamilies({PoliceSymboles});
            inserer(m.Texte, symboles);
            break;
        }
        default:
            break;
        }
    });
    richEdit->setTextCursor(curseur);
    richEdit->setCurrentCharFormat(format);
}

void DessinerTexteDollar(QPainter* canvas, const QRect& rectangle, const QString& texte, QSize& taille,
                         const TProcStyleDollar& procStyle)
{
    try {
        taille = QSize(0, 0);
        if (procStyle)
            procStyle(0);
        const QString s = texte.isEmpty() ? QStringLiteral(" ") : texte;
        const qsizetype n = s.size();
        int x = rectangle.left();
        qsizetype i = 0;
        while (true) {
            const qsizetype p = s.indexOf(QLatin1Char('$'), i);
            const QString morceau = p < 0 ? s.mid(i) : s.mid(i, p - i);
            if (!morceau.isEmpty()) {
                const QFontMetrics fm = canvas->fontMetrics();
                const int w = fm.horizontalAdvance(morceau);
                canvas->drawText(QPoint(x, rectangle.top() + fm.ascent()), morceau);
                x += w;
                taille.rwidth() += w;
                taille.setHeight(std::max(taille.height(), fm.height()));
            }
            if (p < 0)
                break;
            i = p + 1;
            if (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('7')) {
                if (procStyle)
                    procStyle(s.at(i).unicode() - '0');
                ++i;
            }
        }
    } catch (...) {
    }
}

} // namespace KQZR::UtilsInterfaceGui
