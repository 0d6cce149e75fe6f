/*
 * Checks the exact HTML made from listing lines given as (style, text) pairs, and then the style
 * sheet that goes with it. The first eight tests build a listing through the Html helper, and most
 * of them cut the result into row attributes or cells with two regular expressions, so that each
 * check can look at one aspect alone. The last four leave listings aside and check the sheet: the
 * built-in text, its replacement by a file, the fallback when that file cannot be opened, and the
 * shipped file. Expected strings are literal, so spaces inside tags and CR LF line ends count.
 */
#include "listing/UTblHtml.h"

#include "listing/UColonnesListages.h"
#include "listing/UListeurXQ.h"

#include "listing/ListagesTest.h"

#include "common/FichierInouvrable.h"
#include "foundation/KQZR.HtmlUtils.h"

#include <QRegularExpression>

using namespace UListeurXQ;

namespace {

class TblHtmlTest : public ListagesTest
{
protected:
    // The HTML of one listing of the given lines.
    static QString Html(qint32 layout, std::initializer_list<std::pair<int, QString>> lignes,
                        qint32 style = 95)
    {
        TListeur& l = Courant();
        // Init starts a new listing on the same object: several tests call Html repeatedly and
        // expect only the rows of the latest call.
        l.Init(layout, style);
        for (const auto& [s, t] : lignes)
            l.AjouterLigne(s, t);
        return l.ContenuHTML();
    }
    // The opening tags of the rows, in order (class or nothing).
    static QStringList ClassesLignes(const QString& html)
    {
        QStringList r;
        // The space after TR belongs to the pattern because a row without a class is written "<TR
        // >". Such a row gives an empty string and still counts, which PictureRows relies on.
        const QRegularExpression tr(QStringLiteral("<TR ([^>]*)>"));
        for (auto it = tr.globalMatch(html); it.hasNext();)
            r << it.next().captured(1).trimmed();
        return r;
    }
    static QStringList Cellules(const QString& html)
    {
        QStringList r;
        // The match is greedy but cannot cross a CR, so it relies on each cell ending its own
        // line; two cells on one line would come back as one. The space after TD or TH also keeps
        // the table tag out.
        const QRegularExpression td(QStringLiteral("<T[DH] [^\\r]*</T[DH]>"));
        for (auto it = td.globalMatch(html); it.hasNext();)
            r << it.next().captured(0);
        return r;
    }
};

TEST_F(TblHtmlTest, EmptyListingIsAnEmptyTableAndAParagraph)
{
    // The class comes from the helper's default style 95. With no line there is no row, yet the
    // table is still closed and followed by its paragraph.
    EXPECT_EQ(Html(0, {}),
              QStringLiteral("<TABLE class=\"table95\" >\r\n<COLGROUP><COL width=\"100%\" align=\"left\">"
                             "</COLGROUP></TABLE><p>&nbsp;</p>"));
}

TEST_F(TblHtmlTest, LayoutOneImposesItsStyleAndColumns)
{
    // The caller asks for style 25 but the table comes out as table75, so the layout wins. The tab
    // splits the text into the 15% and 85% columns.
    const QString h = Html(1, {{5, QStringLiteral("a\tb")}}, 25);
    EXPECT_TRUE(h.startsWith(
        QStringLiteral("<TABLE class=\"table75\" >\r\n<COLGROUP><COL width=\"15%\" align=\"left\">"
                       "<COL width=\"85%\" align=\"left\"></COLGROUP>")))
        << h.toStdString();
    EXPECT_EQ(Cellules(h),
              QStringList({QStringLiteral("<TD class=\"stylcol\" width=\"15%\" align=\"left\" >a</TD>"),
                           QStringLiteral("<TD class=\"stylcol\" width=\"85%\" align=\"left\" >b</TD>")}));
    // Layout 4 takes the caller's style.
    EXPECT_TRUE(Html(4, {}, 50).startsWith(QStringLiteral("<TABLE class=\"table50\" >")));
}

TEST_F(TblHtmlTest, DataRowsAlternateCountingEveryRow)
{
    const QString h = Html(3, {{1, QStringLiteral("titre")},
                               {5, QStringLiteral("1")},
                               {5, QStringLiteral("2")},
                               {6, QStringLiteral("   ")}, // blank: no row, no count
                               {5, QStringLiteral("3")},
                               {15, QStringLiteral("4\treste")},
                               {9, QStringLiteral("5")}});
    // Counting rows from 0 with the title as row 0, the style 5 rows at 1 and 3 are odd and the
    // one at 2 is plain. If the blank line took a number, "3" would move to row 4 and lose its odd
    // class. The style 9 row is at 5 and still expects the plain class.
    EXPECT_EQ(ClassesLignes(h),
              QStringList({QStringLiteral("class=\"styltit1\""), QStringLiteral("class=\"stylcolodd\""),
                           QStringLiteral("class=\"stylcol\""), QStringLiteral("class=\"stylcolodd\""),
                           QStringLiteral("class=\"stylcol\""), QStringLiteral("class=\"stylcol\"")}));
}

TEST_F(TblHtmlTest, ColumnRowsArePaddedToTheLayout)
{
    const QString h = Html(3, {{4, QStringLiteral("noeud\tX")}});
    const QStringList c = Cellules(h);
    // An assertion that stops the test, since the indexes below would run past a shorter list. Two
    // texts are given for eight columns; the six cells without text hold &nbsp; and keep the width
    // and alignment of their column.
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0], QStringLiteral("<TH class=\"styltitcol\" width=\"10%\" align=\"right\" >noeud</TH>"));
    EXPECT_EQ(c[4], QStringLiteral("<TH class=\"styltitcol\" width=\"5%\" align=\"center\" >&nbsp;</TH>"));
    EXPECT_EQ(c[7], QStringLiteral("<TH class=\"styltitcol\" width=\"40%\" align=\"left\" >&nbsp;</TH>"));
    // One-cell rows span the layout, without alignment or width of their own.
    const QStringList t = Cellules(Html(3, {{2, QStringLiteral("sous-titre")}}));
    EXPECT_EQ(t, QStringList(QStringLiteral("<TD class=\"styltit2\" colspan=\"8\" >sous-titre</TD>")));
}

TEST_F(TblHtmlTest, MarkupLinesBecomeTextOrColumns)
{
    // The tab decides for style 10: with one, the line becomes a column row padded to eight cells;
    // without one, as in the next listing, it is a single styllig cell.
    const QString deux = Html(3, {{10, QStringLiteral("un\tdeux")}});
    EXPECT_EQ(ClassesLignes(deux), QStringList(QStringLiteral("class=\"stylcol\"")));
    const QStringList c = Cellules(deux);
    ASSERT_EQ(c.size(), 8);
    EXPECT_TRUE(c[0].contains(QStringLiteral(">un</TD>")));
    EXPECT_TRUE(c[1].contains(QStringLiteral(">deux</TD>")));
    const QString un = Html(3, {{10, QStringLiteral("seul &&@G&gras&&@g&")}});
    EXPECT_EQ(ClassesLignes(un), QStringList(QStringLiteral("class=\"styllig\"")));
    EXPECT_TRUE(un.contains(QStringLiteral(">seul <b>gras</b></TD>")));
    // Style 17: the "$" marker and its character go, the bold markup stays.
    const QString m = Html(3, {{17, QStringLiteral("$2&&@G&alerte&&@g&")}});
    EXPECT_EQ(ClassesLignes(m), QStringList(QStringLiteral("class=\"styllig\"")));
    EXPECT_TRUE(m.contains(QStringLiteral("><b>alerte</b></TD>"))) << m.toStdString();
    // Style 13: a visible blank row; style 6 made of blanks: none.
    const QString b = Html(3, {{13, QString()}, {6, QStringLiteral(" \t ")}});
    EXPECT_EQ(ClassesLignes(b), QStringList(QStringLiteral("class=\"styllig\"")));
    EXPECT_TRUE(b.contains(QStringLiteral(">&nbsp;</TD>")));
    // Unknown styles add nothing.
    EXPECT_TRUE(ClassesLignes(Html(3, {{99, QStringLiteral("x")}, {17 + 1, QStringLiteral("y")}})).isEmpty());
}

TEST_F(TblHtmlTest, SpannedRows)
{
    // Layout 2 has three columns: T and the spans 1 2 give a title cell and one over columns 2-3.
    const QStringList a = Cellules(Html(2, {{16, QStringLiteral("T1 2\r\nun\tdeux\ttrois")}}));
    EXPECT_EQ(a, QStringList(
                     {QStringLiteral("<TH class=\"styltitcol\" width=\"15%\" align=\"left\" >un</TH>"),
                      QStringLiteral("<TH class=\"styltitcol\" colspan=\"2\" align=\"center\" >deux</TH>")}));
    // T and A with span 3: one header cell, markup converted.
    const QStringList b = Cellules(Html(2, {{16, QStringLiteral("TA3\r\n&&@G&x&&@g&")}}));
    EXPECT_EQ(b, QStringList(
                     QStringLiteral("<TH class=\"styltitcol\" colspan=\"3\" align=\"left\" ><b>x</b></TH>")));
    // T alone over a four-column layout (11 has five): one header cell per column.
    const QStringList c = Cellules(Html(7, {{16, QStringLiteral("T\r\na\tb")}}));
    ASSERT_EQ(c.size(), 4);
    for (const QString& cell : c)
        EXPECT_TRUE(cell.startsWith(QStringLiteral("<TH class=\"styltitcol\" width=")));
    // Without T: data cells; bad spans count 1; without A the text is escaped.
    const QString d = Html(2, {{16, QStringLiteral("x -2\r\n<i>\tb\tc")}});
    EXPECT_EQ(ClassesLignes(d), QStringList(QStringLiteral("class=\"stylcol\"")));
    EXPECT_EQ(Cellules(d).size(), 3);
    EXPECT_TRUE(d.contains(QStringLiteral(">&lt;i&gt;</TD>")));
}

TEST_F(TblHtmlTest, TextsOfAStudyAreEscaped)
{
    // An &nbsp; already in a text passes through unchanged, while a lone & becomes &amp;. None of
    // these lines uses the bold markup, so a <b> in the result could only come from unescaped
    // text.
    const QString h = Html(3, {{1, QStringLiteral("<b>&\"<script>")},
                               {5, QStringLiteral("a<b\t1&nbsp;000")},
                               {6, QStringLiteral("x & y")}});
    EXPECT_TRUE(h.contains(QStringLiteral(">&lt;b&gt;&amp;&quot;&lt;script&gt;</TD>")));
    EXPECT_TRUE(h.contains(QStringLiteral(">a&lt;b</TD>")));
    EXPECT_TRUE(h.contains(QStringLiteral(">1&nbsp;000</TD>")));
    EXPECT_TRUE(h.contains(QStringLiteral(">x &amp; y</TD>")));
    EXPECT_FALSE(h.contains(QStringLiteral("<script")));
    EXPECT_FALSE(h.contains(QStringLiteral("<b>")));
}

TEST_F(TblHtmlTest, PictureRows)
{
    // Without the graphics the printed size is unknown: the line fails loudly, nothing is kept.
    EXPECT_THROW(Html(0, {{12, QStringLiteral("vue\tc:/a.bmp")}}), Exception);
    // The procedure returns the size through its reference parameters, and 600 and 400 reappear in
    // the img tag. It is installed after the throw check above because that check needs the size
    // to be unavailable.
    UTblHtml::FixerProcTailleImage([](qint32& l, qint32& h) {
        l = 600;
        h = 400;
    });
    // The description comes before the tab and the path after it. Both are escaped: an unescaped
    // quote in the path would end the src attribute early.
    const QString h = Html(0, {{12, QStringLiteral("vue <1>\tc:/a\".bmp")}});
    EXPECT_TRUE(
        h.contains(QStringLiteral("<TR >\r\n<TD class=\"stylimg\" width=\"100%\" ><div class=\"stylimg\" "
                                  "align=\"center\"><img src=\"c:/a&quot;.bmp\" width=\"600\" height=\"400\">"
                                  " <BR> vue &lt;1&gt;</div></TD>")))
        << h.toStdString();
    // Description beside two pictures: two rows, the description over both.
    const QString d = Html(5, {{14, QStringLiteral("o.bmp\r\ne.bmp\r\nT1 : &&@G&IPE&&@g&")}});
    EXPECT_EQ(ClassesLignes(d), QStringList({QString(), QString()}));
    const QStringList c = Cellules(d);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0],
              QStringLiteral(
                  "<TD class=\"stylcol\" rowspan=\"2\" width=\"80%\" align=\"left\" >T1 : <b>IPE</b></TD>"));
    EXPECT_EQ(c[1],
              QStringLiteral("<TD class=\"stylimg\" width=\"20%\" ><div class=\"stylimg\" align=\"center\">"
                             "<img src=\"o.bmp\"></div></TD>"));
    EXPECT_TRUE(c[2].contains(QStringLiteral("<img src=\"e.bmp\">")));
    // One picture only: one row, no row span.
    const QString u = Html(5, {{14, QStringLiteral("o.bmp\r\n\r\ntexte")}});
    EXPECT_EQ(ClassesLignes(u).size(), 1);
    EXPECT_FALSE(u.contains(QStringLiteral("rowspan")));
}

TEST_F(TblHtmlTest, BuiltInStyleSheet)
{
    const QString s = UTblHtml::StylesHtml();
    EXPECT_EQ(s, UTblHtml::StylesHtmlDefaut());
    const QStringList l = s.split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 17); // 16 lines, each ended by CR LF
    EXPECT_EQ(l[0], QStringLiteral("<style type=\"text/css\">"));
    EXPECT_EQ(l[4],
              QStringLiteral(
                  ".styltit1 {font-family:Arial; font-size: 16pt; font-style: bold; text-align:center; }"));
    EXPECT_EQ(l[11], QStringLiteral(".stylcol {  }"));
    EXPECT_EQ(l[14],
              QStringLiteral("table  {border-collapse:collapse; cellspacing:0; cellpadding:0; width: 95%}"));
    EXPECT_EQ(l[15], QStringLiteral("</style>"));
    EXPECT_TRUE(l[16].isEmpty());
}

TEST_F(TblHtmlTest, StylesFileReplacesTheSheetUnlessItHasNoRule)
{
    // A semicolon starts a comment line even after leading blanks, so nothing is left of this file
    // once comments and empty lines are dropped.
    EcrireFichierProgramme(QStringLiteral("STYLESHTML.TXT"),
                           QStringLiteral("; seul commentaire\r\n  ;autre\r\n\r\n"));
    UTblHtml::ChargerStylesHtml();
    EXPECT_EQ(UTblHtml::StylesHtml(), UTblHtml::StylesHtmlDefaut());
    // The name is matched without regard to case.
    QFile::remove(Programme.filePath(QStringLiteral("STYLESHTML.TXT")));
    // The first file is removed beforehand because a case-sensitive file system would otherwise
    // hold both names, and the one without rules could be found instead.
    EcrireFichierProgramme(QStringLiteral("StylesHtml.txt"),
                           QStringLiteral("; tête\r\n<style>\r\n\r\n.styllig {color: red}\r\n</style>"));
    UTblHtml::ChargerStylesHtml();
    // The comment and the empty line are gone, and the last line gains a CR LF that the file did
    // not have.
    EXPECT_EQ(UTblHtml::StylesHtml(), QStringLiteral("<style>\r\n.styllig {color: red}\r\n</style>\r\n"));
    EXPECT_TRUE(TextesMessages().isEmpty());
}

TEST_F(TblHtmlTest, UnreadableStylesFileGivesTheBuiltInSheetWithTheMessage)
{
    FichierInouvrable f(Config.filePath(QStringLiteral("STYLESHTML.TXT")));
    // If the file could still be opened, the checks below would not exercise the failure, so the
    // test stops here.
    ASSERT_TRUE(f.Ok());
    UTblHtml::ChargerStylesHtml();
    EXPECT_EQ(UTblHtml::StylesHtml(), UTblHtml::StylesHtmlDefaut());
    // Exactly one message is required before first() is called, which needs a list that is not
    // empty.
    ASSERT_EQ(TextesMessages().size(), 1);
    EXPECT_TRUE(TextesMessages().first().contains(QStringLiteral("STYLESHTML.TXT")));
}

TEST_F(TblHtmlTest, ShippedStylesFileIsTheBuiltInRulesInValidCss)
{
    QString texte;
    // TRAMVIK_DATA_DIR has to be a string literal, since it is joined to the file name at compile
    // time.
    ASSERT_TRUE(KQZR::StringUtils::ChargerSansCommentaires(QStringLiteral(TRAMVIK_DATA_DIR "/STYLESHTML.TXT"),
                                                           true, texte));
    EXPECT_TRUE(texte.startsWith(QStringLiteral("<style type=\"text/css\">\r\n")));
    EXPECT_TRUE(texte.endsWith(QStringLiteral("</style>\r\n")));
    // The same selectors as the built-in sheet, none of its non-CSS values.
    const QRegularExpression selecteur(QStringLiteral("^([^{<]+)\\{"), QRegularExpression::MultilineOption);
    // Collects the text before each opening brace, so ".stylcol {  }" gives ".stylcol". Multiline
    // mode lets ^ match at every line start, and excluding "<" keeps the style tags out of the
    // list.
    auto selecteurs = [&](const QString& s) {
        QStringList r;
        for (auto it = selecteur.globalMatch(s); it.hasNext();)
            r << it.next().captured(1).trimmed();
        return r;
    };
    // The lists are compared in order, so moving a rule in either sheet fails the test as much as
    // adding or removing one.
    EXPECT_EQ(selecteurs(texte), selecteurs(UTblHtml::StylesHtmlDefaut()));
    EXPECT_FALSE(texte.contains(QStringLiteral("font-style: bold")));
    EXPECT_FALSE(texte.contains(QStringLiteral("cellspacing")));
    // Equal counts catch a rule left open or closed twice, which the selector comparison could
    // miss.
    EXPECT_EQ(texte.count(u'{'), texte.count(u'}'));
}

} // namespace
