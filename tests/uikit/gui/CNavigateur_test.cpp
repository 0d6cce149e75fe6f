/*
 * Checks a label that mixes fonts, a record navigator, a panel of buttons too wide for its space
 * and a progress bar. No window is shown: geometry is read directly, painting is forced with
 * grab(), and mouse events are sent straight to the widget. The panel obtains its buttons through
 * a callback, and clicks on the navigator and the panel come back through callbacks too.
 */
#include "uikit/gui/CLbFnt.h"
#include "uikit/gui/CNavigateur.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

TEST(CLbFnt, MorceauxEtLargeur)
{
    QWidget fiche;
    TLabelFonts l(&fiche);
    EXPECT_EQ(l.objectName(), QStringLiteral("LBFNT"));
    QFont f1 = l.GetFont(0);
    f1.setPointSize(20);
    f1.setBold(true);
    l.SetFont(1, f1);
    // A dollar followed by a font number switches font for the text after it: this gives A in font
    // 0, B in font 1 and C in font 0 again.
    l.SetCaption(QStringLiteral("A$1B$0C"));
    const auto m = TLabelFonts::Decouper(l.Caption());
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Fonte, 0);
    EXPECT_EQ(m[1].Fonte, 1);
    EXPECT_EQ(m[1].Texte, QStringLiteral("B"));
    EXPECT_EQ(m[2].Fonte, 0);
    const QFontMetrics fm0(l.GetFont(0)), fm1(l.GetFont(1));
    int w = 0, base = 0, h = 0;
    l.Mesurer(w, base, h);
    // Each piece is measured with its own font, so the total width is the sum of the three
    // advances.
    EXPECT_EQ(w, fm0.horizontalAdvance(QStringLiteral("A")) + fm1.horizontalAdvance(QStringLiteral("B")) +
                     fm0.horizontalAdvance(QStringLiteral("C")));
    // One base line: the larger ascent; the height adds the larger descent.
    EXPECT_EQ(base, qMax(fm0.ascent(), fm1.ascent()));
    EXPECT_EQ(h, base + qMax(fm0.descent(), fm1.descent()));
    EXPECT_EQ(l.width(), w);
    EXPECT_EQ(l.height(), h);
    // Font 9 was never set, and asking for it gives the size of font 0.
    EXPECT_EQ(l.GetFont(9).pointSize(), l.GetFont(0).pointSize());
}

TEST(CLbFnt, DollarsSansFonte)
{
    struct Cas
    {
        const char* caption;
        const char* texte;
    };
    // A dollar that selects no font is removed and the character after it is kept as text; in
    // "$$x" one dollar therefore remains. The pieces are joined because only the resulting text
    // matters here, not where it was cut.
    for (const Cas& c : {Cas{"5$", "5"}, Cas{"a$9b", "a9b"}, Cas{"$$x", "$x"}}) {
        QString t;
        for (const auto& m : TLabelFonts::Decouper(QString::fromUtf8(c.caption))) {
            EXPECT_EQ(m.Fonte, 0) << c.caption;
            t += m.Texte;
        }
        EXPECT_EQ(t, QString::fromUtf8(c.texte)) << c.caption;
    }
    // A piece holds at most 511 characters, so a text of 600 does not fit in the first one.
    EXPECT_EQ(TLabelFonts::Decouper(QString(600, u'x')).front().Texte.size(), 511);
}

TEST(CLbFnt, AligneADroiteGardeSonBord)
{
    QWidget fiche;
    TLabelFonts l(&fiche);
    l.SetAlignment(Qt::AlignRight);
    l.SetCaption(QStringLiteral("ab"));
    // Puts the right edge at x = 200. When the caption grows, the label must move left by as much
    // as it widens to keep that edge.
    l.move(200 - l.width(), 0);
    const int droite = l.x() + l.width();
    l.SetCaption(QStringLiteral("abcdefgh"));
    EXPECT_EQ(l.x() + l.width(), droite);
    EXPECT_LT(l.x(), 200 - 20);
}

TEST(CNavigateur, LargeurMultipleEtEtats)
{
    TNavigator n;
    // The width is brought down to a multiple of the eleven buttons: 243 / 11 gives 22, and 11 *
    // 22 = 242. The last button therefore starts at 10 * 22 = 220.
    n.SetBounds(0, 0, 243, 25);
    EXPECT_EQ(n.width(), 242);
    EXPECT_EQ(n.ButtonWidth(), 22);
    EXPECT_EQ(n.Bouton(nbRefresh)->geometry(), QRect(220, 0, 22, 25));
    // The first flag disables nbFirst and nbPrior, and the third disables nbDelete. Each call sets
    // the states afresh, so nbFirst is enabled again after the second one.
    n.MAJetat(true, false, false);
    EXPECT_FALSE(n.Bouton(nbFirst)->isEnabled());
    EXPECT_FALSE(n.Bouton(nbPrior)->isEnabled());
    for (TNavigateBtn b : {nbNext, nbLast, nbInsert, nbAdd, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh})
        EXPECT_TRUE(n.Bouton(b)->isEnabled()) << b;
    n.MAJetat(false, false, true);
    EXPECT_FALSE(n.Bouton(nbDelete)->isEnabled());
    EXPECT_TRUE(n.Bouton(nbFirst)->isEnabled());
    // Clearing three of the eleven bits leaves eight buttons, which share the width equally. A
    // button taken out is placed beyond the right edge.
    n.SetVisibleButtons(TousLesBoutons & ~((1u << nbInsert) | (1u << nbAdd) | (1u << nbRefresh)));
    EXPECT_EQ(n.width() % 8, 0);
    EXPECT_EQ(n.ButtonWidth(), n.width() / 8);
    EXPECT_GE(n.Bouton(nbAdd)->x(), n.width());
    EXPECT_EQ(n.Bouton(nbPrior)->toolTip(), QStringLiteral("Enregistrement précédent"));
    EXPECT_TRUE(n.Bouton(nbNext)->autoRepeat());
    TNavigateBtn clic = nbFirst;
    n.OnClick = [&](QObject*, TNavigateBtn b) { clic = b; };
    n.Bouton(nbLast)->click();
    EXPECT_EQ(clic, nbLast);
    EXPECT_EQ(n.FocusedButton(), nbLast);
}

TEST(CNavigateur, PanneauDeBoutonsDebordant)
{
    TPnBoutons p;
    p.resize(200, 24);
    const int nb = 12;
    // Index -1 asks for the number of buttons, which is returned through img. Other indices ask
    // for one button, and an index past the end gets an empty name.
    p.OnGetDataButton = [&](int ix, QString& nom, bool& bas, int& img, QColor&) {
        if (ix == -1) {
            img = nb;
            return;
        }
        bas = false;
        img = -1;
        nom = ix < nb ? QStringLiteral("bouton %1").arg(ix) : QString();
    };
    int clic = -1;
    p.OnButtonClick = [&](QObject*, int ix) { clic = ix; };
    p.grab();
    p.grab();
    EXPECT_TRUE(p.AffiNavActif());
    EXPECT_EQ(p.MouseToButton(2), -5);
    EXPECT_EQ(p.MouseToButton(199), -2);
    // Pseudo-button -2 scrolls to the end of the list and -5 back to its beginning. The panel is
    // painted again after each click, before the offset and the last displayed button are read.
    p.Cliquer(-2);
    p.grab();
    EXPECT_EQ(p.DernierBtAffiche(), nb - 1);
    EXPECT_GT(p.OfsBtnActif(), 0);
    p.Cliquer(-5);
    p.grab();
    EXPECT_EQ(p.OfsBtnActif(), 0);
    // With a height of 24 this gives 2 + 2 * 26 + 3 = 57, a point past the navigation area on the
    // left and just inside button 0.
    const int x = 2 + 2 * (p.height() + 2) + 3;
    EXPECT_EQ(p.MouseToButton(x), 0);
    QMouseEvent bas(QEvent::MouseButtonPress, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::LeftButton,
                    {});
    // A release carries the left button as its cause but no button as still held, as Qt does for
    // real events.
    QMouseEvent haut(QEvent::MouseButtonRelease, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::NoButton,
                     {});
    QApplication::sendEvent(&p, &bas);
    QApplication::sendEvent(&p, &haut);
    EXPECT_EQ(clic, 0);
}

TEST(CNavigateur, BarreAvancement)
{
    TBarreAvct b;
    b.resize(100, 5);
    b.Avancement(3);
    EXPECT_EQ(b.Pourcentage(), -1); // ValMax <= ValMin: nothing drawn
    b.SetValMax(10);
    // The 3 given while the range was empty has not been kept; otherwise this would be 30.
    EXPECT_EQ(b.Pourcentage(), 0);
    b.Avancement(2.5);
    EXPECT_EQ(b.Pourcentage(), 25);
    // At 25 % of a width of 100 the red part ends near x = 25, so one sample is taken well inside
    // it and one well outside.
    const QImage im = b.grab().toImage();
    EXPECT_EQ(im.pixelColor(10, 2), QColor(Qt::red));
    EXPECT_EQ(im.pixelColor(60, 2), QColor(Qt::white));
    b.Avancement(-4);
    EXPECT_EQ(b.Pourcentage(), 0);
    b.Avancement(40);
    EXPECT_EQ(b.Pourcentage(), 100);
    // NaN fails every comparison, so clamping to the bounds alone would not catch it; it counts as
    // 0.
    b.Avancement(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(b.Pourcentage(), 0);
}
