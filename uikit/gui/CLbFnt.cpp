/*
 * Draws a one-line label whose caption switches among eight fonts through marks "$0" to "$7".
 * Decouper cuts the caption into runs, Mesurer derives the size and common base line from them,
 * and paintEvent draws them side by side. The cached ascents and descents must be refreshed by
 * MesurerFontes after a font changes and before Ajuster resizes the label.
 */
#include "uikit/gui/CLbFnt.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TLabelFonts::TLabelFonts(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("LBFNT"));
    setAutoFillBackground(true);
    const QFont base = AOwner ? AOwner->window()->font() : font();
    Ffontes.fill(base);
    resize(65, 17);
    MesurerFontes();
}

void TLabelFonts::SetCaption(const QString& c)
{
    FCaption = c;
    Ajuster();
    update();
}

QFont TLabelFonts::GetFont(int Index) const
{
    // An index outside 0 to 7 reads font 0, whereas SetFont ignores it.
    return Ffontes[size_t(Index >= 0 && Index <= 7 ? Index : 0)];
}

void TLabelFonts::SetFont(int Index, const QFont& F)
{
    if (Index < 0 || Index > 7)
        return;
    QFont& f = Ffontes[size_t(Index)];
    f.setFamily(F.family());
    // Qt reports -1 for the unit a font was not sized in, so only the valid one is copied.
    if (F.pixelSize() > 0)
        f.setPixelSize(F.pixelSize());
    else if (F.pointSizeF() > 0)
        f.setPointSizeF(F.pointSizeF());
    f.setBold(F.bold());
    f.setItalic(F.italic());
    f.setUnderline(F.underline());
    f.setStrikeOut(F.strikeOut());
    MesurerFontes();
    Ajuster();
    update();
}

void TLabelFonts::SetAlignment(Qt::Alignment a)
{
    if (a == FAlignment)
        return;
    FAlignment = a;
    update();
}

void TLabelFonts::SetAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    Ajuster();
}

void TLabelFonts::SetTransparent(bool v)
{
    setAutoFillBackground(!v);
    update();
}

// Text before a mark uses font 0: "H$12$0O" gives "H" in font 0, "2" in font 1 and "O" in font 0.
// A "$" before another character yields that character, so "$$" prints "$"; a final "$" is
// dropped.
std::vector<TLabelFonts::TMorceau> TLabelFonts::Decouper(const QString& caption)
{
    const QString c = caption.left(511);
    std::vector<TMorceau> morceaux(1);
    for (int i = 0; i < c.size(); ++i) {
        if (c[i] != u'$') {
            morceaux.back().Texte += c[i];
            continue;
        }
        if (i + 1 >= c.size())
            break;
        const QChar suivant = c[++i];
        if (suivant >= u'0' && suivant <= u'7') {
            TMorceau m;
            m.Fonte = suivant.unicode() - u'0';
            morceaux.push_back(m);
        } else {
            morceaux.back().Texte += suivant;
        }
    }
    return morceaux;
}

void TLabelFonts::MesurerFontes()
{
    for (size_t i = 0; i < 8; ++i) {
        const QFontMetrics fm(Ffontes[i]);
        FTM_ASC[i] = fm.ascent();
        FTM_DSC[i] = fm.descent();
    }
}

void TLabelFonts::Mesurer(int& largeur, int& baseLigne, int& hauteur) const
{
    largeur = 0;
    // Starting from font 0 gives an empty caption a height. Ascents 12 and 15 with descents 5 and
    // 3 give a base line of 15 and a height of 20.
    baseLigne = FTM_ASC[0];
    int descente = FTM_DSC[0];
    for (const TMorceau& m : Decouper(FCaption)) {
        largeur += QFontMetrics(Ffontes[size_t(m.Fonte)]).horizontalAdvance(m.Texte);
        baseLigne = qMax(baseLigne, FTM_ASC[size_t(m.Fonte)]);
        descente = qMax(descente, FTM_DSC[size_t(m.Fonte)]);
    }
    hauteur = baseLigne + descente;
}

void TLabelFonts::Ajuster()
{
    if (!FAutoSize)
        return;
    int w = 0, b = 0, h = 0;
    Mesurer(w, b, h);
    // Keeps the right edge fixed: x 100 and width 65 shrinking to 40 moves x to 125.
    const int droite = x() + width();
    if (FAlignment & Qt::AlignRight)
        setGeometry(droite - w, y(), w, h);
    else
        resize(w, h);
}

void TLabelFonts::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        MesurerFontes();
        Ajuster();
        update();
    }
}

void TLabelFonts::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (autoFillBackground())
        p.fillRect(rect(), palette().window());
    int w = 0, base = 0, h = 0;
    Mesurer(w, base, h);
    int x = 0;
    if (FAlignment & Qt::AlignRight)
        x = width() - w;
    else if (FAlignment & Qt::AlignHCenter)
        x = (width() - w) / 2;
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
    for (const TMorceau& m : Decouper(FCaption)) {
        const QFont& f = Ffontes[size_t(m.Fonte)];
        p.setFont(f);
        p.drawText(x, base, m.Texte); // drawText at a point writes on the base line
        x += QFontMetrics(f).horizontalAdvance(m.Texte);
    }
}
