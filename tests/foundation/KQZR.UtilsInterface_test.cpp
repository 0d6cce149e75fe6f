/*
 * Checks the conversion of a small text markup into plain text and HTML, the HTML escaping, and
 * the removal of dollar codes. A command opens with "&&", takes the next character as its code and
 * runs to the following "&" or the end of the text. Most cases are tables of source and expected
 * result run through the converters. The walk that cuts the text into pieces and the reading of
 * the font argument are also tested on their own.
 */
#include "foundation/KQZR.UtilsInterface.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace KQZR::UtilsInterface;

namespace {

// One markup source with its two expected results; the escaping test leaves texte empty and does
// not compare it.
struct CasRiche
{
    const char* riche;
    const char* texte;
    const char* html;
};

} // namespace

TEST(TexteRiche, PlainTextAndHtmlOfTheMarkup)
{
    const CasRiche cas[] = {
        // The reference examples.
        {"H&&-2&O", "HO", "H<sub>2</sub>O"},
        {"&&#10 Arial&x&&#&y", "xy", "<font face=\"Arial\" size=10pt>x</font>y"},
        {"&&@GCR&z", "z", "<b><font color=\"red\">z"},
        {"a&&Pb c&d", "ab cd", "ab&nbsp;cd"},
        {"texte sans commande", "texte sans commande", "texte sans commande"},
        // Superscript, symbols, fonts.
        {"m&&+2&", "m", "m<sup>2</sup>"},
        {"&&\\abc&d", "abcd", "<font style=\"font-family:GreekC\">abc</font>d"},
        {"&&#12&x", "x", "<font size=12pt>x"},
        {"&&#8 Times New Roman &x", "x", "<font face=\"Times New Roman\" size=8pt>x"},
        // Empty superscripts and subscripts open and close in turn, each on its own.
        {"a&&+&b&&+&c", "abc", "a<sup>b</sup>c"},
        {"&&-&1&&+&2&&-&3", "123", "<sub>1<sup>2</sub>3"},
        // Style letters: C takes the next letter whatever it is, unknown letters do nothing.
        {"&&@IsgCXSiZ&t", "t", "<i></u></b><u></i>t"},
        {"&&@GC&", "", "<b>"},
        {"&&@CBCJCNCRCV&", "",
         "<font color=\"blue\"><font color=\"yellow\"><font color=\"black\">"
         "<font color=\"red\"><font color=\"green\">"},
        // Unknown codes are dropped, a command may run to the end of the text.
        {"a&&Zzz&b", "ab", "ab"},
        {"abc&&", "abc", "abc"},
        {"a&&Pb c", "ab c", "ab&nbsp;c"},
        {"a&&&b&c", "ac", "ac"},
        {"a & b", "a & b", "a &amp; b"},
        // Line breaks.
        {"l1\r\nl2&&Pa\r\nb&", "l1\r\nl2a\r\nb", "l1<BR>l2a<BR>b"},
    };
    for (const CasRiche& c : cas) {
        const QString riche = QString::fromUtf8(c.riche);
        EXPECT_EQ(TexteRicheVersTexte(riche), QString::fromUtf8(c.texte)) << c.riche;
        EXPECT_EQ(TexteRicheVersHtml(riche), QString::fromUtf8(c.html)) << c.riche;
    }
}

TEST(TexteRiche, EveryTextIsEscapedBeforeItEntersTheHtml)
{
    // Arguments are escaped as well as running text. In the command 1"><i x, the part before the
    // space is the size and x is the font name, so the quote and brackets must be escaped inside
    // the size.
    const CasRiche cas[] = {
        {"<script>alert(1)</script>", "", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"x&&+<i>&", "", "x<sup>&lt;i&gt;</sup>"},
        {"x&&-\"<&", "", "x<sub>&quot;&lt;</sub>"},
        {"&&Pa<b c&", "", "a&lt;b&nbsp;c"},
        {"&&\\</font>&", "", "<font style=\"font-family:GreekC\">&lt;/font&gt;</font>"},
        {"&&#10 A\"><b&x", "", "<font face=\"A&quot;&gt;&lt;b\" size=10pt>x"},
        {"&&#1\"><i x&y", "", "<font face=\"x\" size=1&quot;&gt;&lt;ipt>y"},
        // The non-breaking spaces of fixed-width numbers pass as written, nothing else does.
        {"1&nbsp;000 &nbsp &amp;", "", "1&nbsp;000 &amp;nbsp &amp;amp;"},
    };
    for (const CasRiche& c : cas)
        EXPECT_EQ(TexteRicheVersHtml(QString::fromUtf8(c.riche)), QString::fromUtf8(c.html)) << c.riche;
    // The first "&" is escaped, while the second begins a complete "&nbsp;" and passes.
    EXPECT_EQ(EchapperHtml(QStringLiteral("<a href=\"x\">&&nbsp;</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&nbsp;&lt;/a&gt;"));
}

// The text is scanned eight characters at a time: a character to escape is found at every place,
// and a text with none is given back as it is.
TEST(TexteRiche, EscapesAtEveryPlaceOfALongText)
{
    // 28 characters, so the lengths cover less than one block of eight, whole blocks, and three
    // blocks plus four. One accented letter fits in Latin-1, the other symbol does not.
    const QString fond = QString::fromUtf8("abcdefghijklmnopqrstuvwxy\u00e9\u2248z");
    // Sharing the same buffer proves that no copy was made.
    EXPECT_TRUE(EchapperHtml(fond).isSharedWith(fond));
    const struct
    {
        QChar c;
        const char* echappe;
    } speciaux[] = {{u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'"', "&quot;"}};
    for (qsizetype n = 1; n <= fond.size(); ++n)
        for (qsizetype place = 0; place < n; ++place)
            for (const auto& s : speciaux) {
                QString texte = fond.left(n);
                // Writing detaches texte from fond, which stays intact for the next round.
                texte[place] = s.c;
                const QString attendu =
                    fond.left(place) + QLatin1String(s.echappe) + fond.mid(place + 1, n - place - 1);
                EXPECT_EQ(EchapperHtml(texte), attendu) << n << " " << place;
            }
}

TEST(TexteRiche, WalkCutsRunsAndCommands)
{
    QStringList morceaux;
    // The source cuts into "ab", "&&#10 Arial&", "&&Pc&" and a last "&&" with nothing behind it,
    // which gives a null code.
    ParcourirTexteRiche(QStringLiteral("ab&&#10 Arial&&&Pc&&&"), [&](const TMorceauRiche& m) {
        morceaux << (m.Commande ? QStringLiteral("[%1|%2]").arg(
                                      m.Code.isNull() ? QStringLiteral("nul") : QString(m.Code), m.Texte)
                                : m.Texte);
    });
    EXPECT_EQ(morceaux, QStringList({"ab", "[#|10 Arial]", "[P|c]", "[nul|]"}));
}

TEST(TexteRiche, FontArgument)
{
    struct Cas
    {
        const char* arg;
        int taille;
        const char* nom;
    };
    // Leading digits are the size, with or without a space after them; no digits give 0, and outer
    // spaces leave the name.
    const Cas cas[] = {{"10 Arial", 10, "Arial"},
                       {"12", 12, ""},
                       {"Times New Roman ", 0, "Times New Roman"},
                       {"", 0, ""},
                       {"9Courier", 9, "Courier"}};
    for (const Cas& c : cas) {
        // Both outputs must be written even for an empty argument, which these start values would
        // reveal.
        int taille = -1;
        QString nom = "?";
        LirePoliceRiche(QString::fromUtf8(c.arg), taille, nom);
        EXPECT_EQ(taille, c.taille) << c.arg;
        EXPECT_EQ(nom, QString::fromUtf8(c.nom)) << c.arg;
    }
}

TEST(TexteDollar, EveryMarkerGoesWithTheCharacterAfterIt)
{
    EXPECT_EQ(SupprimerCodesDollar("a$1b$xc"), "abc");
    EXPECT_EQ(SupprimerCodesDollar("$0début$7fin$"), "débutfin");
    // The first "$" takes the second one with it, so the 5 is ordinary text.
    EXPECT_EQ(SupprimerCodesDollar("$$5"), "5");
    EXPECT_EQ(SupprimerCodesDollar("sans marque"), "sans marque");
    EXPECT_EQ(SupprimerCodesDollar(""), "");
}
