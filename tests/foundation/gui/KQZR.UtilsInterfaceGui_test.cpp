/*
 * Checks the two ways rich text with "&&...&" commands is shown, in a QTextEdit and through a
 * QPainter, and the drawing of text with "$" style markers. The edit is judged by its plain text
 * and the format of single characters. The painter tests compare returned widths with font metrics
 * taken on the same image, then look at the pixels for position and colour.
 */
#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include "foundation/KQZR.UtilsInterface.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <stdexcept>

using namespace KQZR::UtilsInterfaceGui;
using KQZR::UtilsInterface::TexteRicheVersTexte;

namespace {

// QTextEdit gives back line breaks as "\n", while the expected text may hold "\r\n".
QString Normaliser(QString s)
{
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The character format at position k of the edit's text.
QTextCharFormat FormatA(QTextEdit& e, int k)
{
    QTextCursor c(e.document());
    c.setPosition(k);
    // charFormat() describes the character just before the cursor, so the cursor has to end at k +
    // 1 to report on character k.
    c.setPosition(k + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// First and last columns holding a dark pixel, -1 when none.
std::pair<int, int> ColonnesEncrees(const QImage& im)
{
    int premiere = -1, derniere = -1;
    for (int x = 0; x < im.width(); ++x)
        for (int y = 0; y < im.height(); ++y)
            if (qGray(im.pixel(x, y)) < 128) {
                if (premiere < 0)
                    premiere = x;
                // Overwritten at each inked column, so the last one stays; one dark pixel settles
                // a column.
                derniere = x;
                break;
            }
    return {premiere, derniere};
}

class CanevasTest : public ::testing::Test
{
protected:
    CanevasTest() : Image(300, 40, QImage::Format_RGB32)
    {
        // A new QImage has undefined pixels, which ColonnesEncrees could take for ink.
        Image.fill(Qt::white);
        Peintre.begin(&Image);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(12);
        Peintre.setFont(f);
        Peintre.setPen(Qt::black);
    }
    // Painting has to end before the image is destroyed. Declaring Image ahead of Peintre keeps
    // that order as well, since members are destroyed in reverse.
    ~CanevasTest() override { Peintre.end(); }

    // Width of s in the painter's family, with weight and size set here whatever the painter's
    // font holds. Measuring against Image uses the same resolution as the drawing.
    int Largeur(const QString& s, bool gras = false, int taille = 12)
    {
        QFont f = Peintre.font();
        f.setBold(gras);
        f.setPointSize(taille);
        return QFontMetrics(f, &Image).horizontalAdvance(s);
    }

    QImage Image;
    QPainter Peintre;
};

} // namespace

TEST(TexteRicheVersRichEdit, PlainTextOfTheControlIsTheStrippedText)
{
    const char* textes[] = {"&&#10 Arial&x&&#&y",
                            "&&@GCR&z",
                            "a&&Pb c&d",
                            "sans commande",
                            "ligne 1\r\nligne 2&&\\abg&fin",
                            "avant&&@CB&bleu&&@GS&gras&&@gs&"};
    for (const char* t : textes) {
        QTextEdit e;
        // Old content that must be gone afterwards, since the last argument is false.
        e.setPlainText(QStringLiteral("ancien contenu"));
        TexteRicheVersRichEdit(&e, QString::fromUtf8(t), false);
        EXPECT_EQ(e.toPlainText(), Normaliser(TexteRicheVersTexte(QString::fromUtf8(t)))) << t;
    }
}

TEST(TexteRicheVersRichEdit, SuperscriptsAndSubscriptsKeepTheirText)
{
    QTextEdit e;
    TexteRicheVersRichEdit(&e, "H&&-2&O, m&&+3&", false);
    EXPECT_EQ(e.toPlainText(), "H2O, m3");
}

TEST(TexteRicheVersRichEdit, StylesColoursAndFontsGoToTheText)
{
    QTextEdit e;
    // The characters come out as a, z, v, p, q, c at positions 0 to 5. z is bold red; the small g
    // ends bold for v, which is green; "\p" puts p in GreekC for that one letter, and c follows a
    // change to Courier.
    TexteRicheVersRichEdit(&e, "a&&@GCR&z&&@gCV&v&&\\p&q&&#Courier&c", false);
    ASSERT_EQ(e.toPlainText(), "azvpqc");
    EXPECT_NE(FormatA(e, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatA(e, 1).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatA(e, 1).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(FormatA(e, 2).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatA(e, 2).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(FormatA(e, 3).fontFamilies().toStringList(), QStringList({"GreekC"}));
    EXPECT_NE(FormatA(e, 4).fontFamilies().toStringList(), QStringList({"GreekC"}));
    EXPECT_EQ(FormatA(e, 5).fontFamilies().toStringList(), QStringList({"Courier"}));
}

TEST(TexteRicheVersRichEdit, AppendOrReplace)
{
    QTextEdit e;
    TexteRicheVersRichEdit(&e, "a", false);
    // With true the new text follows the "a" already there; with false, as below, it takes its
    // place.
    TexteRicheVersRichEdit(&e, "&&Pb&", true);
    EXPECT_EQ(e.toPlainText(), "ab");
    TexteRicheVersRichEdit(&e, "c", false);
    EXPECT_EQ(e.toPlainText(), "c");
}

TEST_F(CanevasTest, RichTextWidthIsTheSumOfItsRunsPlusTheMargins)
{
    // Runs are measured one by one, and the margin of 3 counts on both sides, hence the 6.
    EXPECT_EQ(DessinerTexteRiche(&Peintre, Image.rect(), "a&&Pb c&d", 3, 'G'),
              Largeur("a") + Largeur("b c") + Largeur("d") + 6);
    EXPECT_EQ(DessinerTexteRiche(&Peintre, Image.rect(), "x&&@G&W&&@g&x", 0, 'G'),
              Largeur("x") + Largeur("W", true) + Largeur("x"));
    // The font stack: back to the previous font after "&&#&".
    EXPECT_EQ(DessinerTexteRiche(&Peintre, Image.rect(), "&&#24&W&&#&W", 0, 'G'),
              Largeur("W", false, 24) + Largeur("W"));
    EXPECT_EQ(DessinerTexteRiche(&Peintre, Image.rect(), "sans commande", 2, 'G'),
              Largeur("sans commande") + 4);
}

TEST_F(CanevasTest, RichTextIsPlacedAsAlignedAndThePainterIsGivenBack)
{
    const QFont police = Peintre.font();
    const QString texte = "H&&-2&O &&@GCR&rouge&& Arial&";
    // Drawn with no margin, so w is the width of the text alone and serves for the offsets below.
    const int w = DessinerTexteRiche(&Peintre, Image.rect(), texte, 0, 'G');
    EXPECT_EQ(Peintre.font(), police);
    EXPECT_EQ(Peintre.pen().color(), QColor(Qt::black));

    struct Cas
    {
        char alignement;
        int marge;
        int gauche; // expected offset of the text
    };
    const int C = (Image.width() - w) / 2;
    // Right-aligned text starts at 300 - w - 10, which is 2 * C - 10 give or take a pixel: for w =
    // 101, C is 99 and the two are 189 and 188. An unknown letter such as 'X' starts at 0 and
    // leaves the margin out.
    const Cas cas[] = {{'G', 10, 10}, {'C', 0, C}, {'D', 10, 2 * C - 10}, {'X', 10, 0}};
    for (const Cas& c : cas) {
        // Ink left from the case before would spoil the columns found.
        Image.fill(Qt::white);
        DessinerTexteRiche(&Peintre, Image.rect(), texte, c.marge, c.alignement);
        const auto [premiere, derniere] = ColonnesEncrees(Image);
        ASSERT_GE(premiere, 0) << c.alignement;
        // Glyphs start a pixel or two inside their advance.
        EXPECT_NEAR(premiere, c.gauche, 3) << c.alignement;
        EXPECT_LE(derniere, c.gauche + w) << c.alignement;
    }
    // Red letters were drawn.
    bool rouge = false;
    for (int x = 0; x < Image.width() && !rouge; ++x)
        for (int y = 0; y < Image.height() && !rouge; ++y) {
            const QColor p = Image.pixelColor(x, y);
            // Glyph edges blend with the white ground, so the test looks for a nearly pure red.
            rouge = p.red() > 200 && p.green() < 60 && p.blue() < 60;
        }
    EXPECT_TRUE(rouge);
}

TEST_F(CanevasTest, DollarMarkersSelectTheCallersStyles)
{
    QList<int> styles;
    auto proc = [&](int s) {
        styles << s;
        QFont f = Peintre.font();
        f.setBold(s == 1);
        Peintre.setFont(f);
    };
    QSize taille(-1, -1);
    // Style 0 is asked for first, then "$1" asks for style 1. In "$x" no digit follows, so the
    // dollar is dropped and "xc" is drawn in the style in force, bold.
    DessinerTexteDollar(&Peintre, Image.rect(), "a$1b$xc", taille, proc);
    EXPECT_EQ(styles, QList<int>({0, 1}));
    EXPECT_EQ(taille.width(), Largeur("a") + Largeur("b", true) + Largeur("xc", true));
    EXPECT_EQ(taille.height(), QFontMetrics(Peintre.font(), &Image).height());

    styles.clear();
    DessinerTexteDollar(&Peintre, Image.rect(), "", taille, proc);
    EXPECT_EQ(styles, QList<int>({0}));
    // Empty text is measured as one space, so the size keeps a width.
    EXPECT_EQ(taille.width(), Largeur(" "));

    styles.clear();
    // 8 is not taken as a style, so "8" is drawn as text; 7 is one. The dollar at the end adds
    // nothing to the width.
    DessinerTexteDollar(&Peintre, Image.rect(), "$8x$7$", taille, proc);
    EXPECT_EQ(styles, QList<int>({0, 7}));
    EXPECT_EQ(taille.width(), Largeur("8x"));

    // No style procedure, and one that fails: nothing escapes.
    DessinerTexteDollar(&Peintre, Image.rect(), "a$1b", taille, nullptr);
    // The last call left the painter's font not bold, so both letters are measured in the normal
    // weight.
    EXPECT_EQ(taille.width(), Largeur("a") + Largeur("b"));
    // Style 0 passes and the exception comes at "$2", in the middle of the drawing.
    EXPECT_NO_THROW(DessinerTexteDollar(&Peintre, Image.rect(), "a$2b", taille, [](int s) {
        if (s == 2)
            throw std::runtime_error("style");
    }));
}
