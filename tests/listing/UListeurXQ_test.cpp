/*
 * Checks the listing writer from queued lines to finished output. The Lst functions queue styled
 * lines in the current writer. These then leave as HTML tables on a page, as text aligned on the
 * layout's columns, or as raw tabbed rows on the clipboard. Init comes before the lines, since it
 * chooses layout and style and empties the queue, and Afficher or AfficherTxt empties it again.
 * The current writer, the tabulated mode and the stop request are shared by all tests, so whatever
 * a test changes there has to be put back.
 */
#include "app/UDemarrage.h"
#include "listing/UListeurXQ.h"

#include "listing/MvoListG.h"
#include "listing/UColonnesListages.h"
#include "listing/UTblHtml.h"

#include "listing/ListagesTest.h"

#include "foundation/KQZR.HtmlUtils.h"

#include <QTemporaryFile>

using namespace UListeurXQ;

namespace {

// A page that counts what it is asked and can make the listing stop while it is built.
class PageEspion : public TNavigateurHtml
{
public:
    // Counts the scroll requests instead of scrolling, so a test can tell one scroll per listing
    // from none.
    void AllerALaFin() override { ++Defilements; }
    int Defilements = 0;
};

class ListeurTest : public ListagesTest
{
protected:
    void SetUp() override
    {
        ListagesTest::SetUp();
        // The previous clipboard setting is kept so that TearDown can put it back.
        AnciennePP = KQZR::Utils::FixerPressePapiers({});
    }
    void TearDown() override
    {
        // Left on, this would send the listings of later tests to the clipboard instead of their
        // page. Resetting it here also covers a test that ends early on a failed ASSERT.
        SortiesTabulees = false;
        KQZR::Utils::FixerPressePapiers(AnciennePP);
        ListagesTest::TearDown();
    }
    static QString TextePressePapiers()
    {
        return QString::fromUtf8(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")));
    }
    KQZR::Utils::TPressePapiers AnciennePP;
};

TEST_F(ListeurTest, InitTakesTheLayoutStyleFirst)
{
    TListeur& l = Courant();
    l.Init(1, 25);
    // Layout 1 imposes style 75, so the requested 25 is ignored. Layout 4 imposes none (0), so
    // there the caller's 25 holds.
    EXPECT_EQ(l.StyleTable(), 75);
    EXPECT_EQ(l.DataType(), 1);
    l.Init(4, 25);
    EXPECT_EQ(l.StyleTable(), 25);
    EXPECT_TRUE(TextesMessages().isEmpty());
    // Outside 0 .. 39: a design error through the message handler, layout 0 used.
    l.Init(40, 50);
    EXPECT_EQ(l.DataType(), 0);
    EXPECT_EQ(l.StyleTable(), 50);
    ASSERT_EQ(TextesMessages().size(), 1);
    EXPECT_TRUE(TextesMessages().first().startsWith(QStringLiteral("erreur conception")));
}

TEST_F(ListeurTest, LinesGrowBySixtyFourAndInitClears)
{
    TListeur& l = Courant();
    l.Init(0, 95);
    EXPECT_EQ(l.Capacite(), 0);
    for (int i = 0; i < 65; ++i)
        l.AjouterLigne(6, QString::number(i));
    EXPECT_EQ(l.NbLignes(), 65);
    // The first 64 lines fill one block and the 65th takes a second: 2 * 64 = 128.
    EXPECT_EQ(l.Capacite(), 128);
    EXPECT_EQ(l.Ligne(64).TexteLigne, QStringLiteral("64"));
    l.Init(3, 95);
    EXPECT_EQ(l.NbLignes(), 0);
}

TEST_F(ListeurTest, AfficherAppendsOneTableToThePageAndScrollsOnce)
{
    PageEspion page;
    TListeur& l = Courant();
    l.DefinirWB(&page, true, true);
    // The styles are put in the page head as soon as the page is attached, before any listing is
    // shown.
    EXPECT_EQ(page.Tete, UTblHtml::StylesHtml());
    EXPECT_TRUE(page.HtmlDocument().contains(QStringLiteral("<body>&nbsp;</body>")));
    l.Init(0, 95);
    LstTitre1(QStringLiteral("un"));
    // Taken before Afficher, which empties the lines. Building the HTML leaves them in place, so
    // Afficher still has the same table to append.
    const QString attendu = l.ContenuHTML();
    l.Afficher();
    EXPECT_EQ(l.NbLignes(), 0);
    EXPECT_EQ(page.Corps, attendu);
    EXPECT_EQ(page.Defilements, 1);
    l.Init(0, 95);
    LstTitre1(QStringLiteral("deux"));
    l.Afficher();
    // The second listing is added after the first: Init clears the writer's lines, not the page.
    EXPECT_EQ(page.Corps.count(QStringLiteral("<TABLE")), 2);
    EXPECT_TRUE(page.HtmlDocument().contains(QStringLiteral(">deux</TD>")));
}

TEST_F(ListeurTest, WithoutDestinationTheListingIsDroppedSilently)
{
    TListeur& l = Courant();
    l.Init(0, 95);
    LstLig(QStringLiteral("perdu"));
    l.Afficher();
    EXPECT_EQ(l.NbLignes(), 0);
    EXPECT_TRUE(TextesMessages().isEmpty());
}

TEST_F(ListeurTest, TabulatedModeCopiesTheRawLines)
{
    PageEspion page;
    TListeur& l = Courant();
    l.DefinirWB(&page, true, true);
    SortiesTabulees = true;
    l.Init(3, 95);
    LstTitresCol(QStringLiteral("a\tb"));
    LstAuto(QStringLiteral("&&@G&x&&@g&\t1"));
    l.Afficher();
    // Rows go out as they were queued: TABs and markup codes are kept, and each line ends with CR
    // LF.
    EXPECT_EQ(TextePressePapiers(), QStringLiteral("a\tb\r\n&&@G&x&&@g&\t1\r\n"));
    EXPECT_TRUE(page.Corps.isEmpty());
    EXPECT_EQ(l.NbLignes(), 0);
}

TEST_F(ListeurTest, TextRenderingAlignsColumnRowsOnly)
{
    TListeur& l = Courant();
    l.Init(35, 95);
    LstTitresCol(QStringLiteral("ab\tcd"));
    LstCol(QStringLiteral("1\t2"));
    LstAuto(QStringLiteral("&&@G&g&&@g&\tt"));
    LstLigVide();
    LstBlanc();
    LstLig(QStringLiteral("&&Pa b&"));
    const QStringList r = l.AfficherTxt().split(QStringLiteral("\r\n"));
    // Six lines, each ended by CR LF, split into seven pieces, the last one empty.
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0], UColonnesListages::AlignerColonnes(QStringLiteral("ab\tcd"), true, 35));
    EXPECT_EQ(r[0].size(), 132);
    EXPECT_EQ(r[1], QStringLiteral("1") + QString(19, u' ') + QStringLiteral("|2") + QString(110, u' '));
    // An automatic row loses its markup but keeps its TAB, as it is not aligned on the columns.
    EXPECT_EQ(r[2], QStringLiteral("g\tt"));
    EXPECT_TRUE(r[3].isEmpty());
    EXPECT_TRUE(r[4].isEmpty());
    EXPECT_EQ(r[5], QStringLiteral("a b"));
    EXPECT_EQ(l.NbLignes(), 0);
    // Blank lines: none in HTML for LstLigVide, a visible one for LstBlanc.
    l.Init(0, 95);
    LstLigVide();
    EXPECT_FALSE(l.ContenuHTML().contains(QStringLiteral("<TR")));
    l.Init(0, 95);
    LstBlanc();
    EXPECT_TRUE(l.ContenuHTML().contains(QStringLiteral(">&nbsp;</TD>")));
}

TEST_F(ListeurTest, ABlockOfAnotherLayoutKeepsAllItsColumns)
{
    TListeur& l = Courant();
    l.Init(21, 95);
    LstTitresCol(QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9"));
    // Applies to the lines added from here on; the title already queued stays in layout 21.
    // DataType still gives the layout passed to Init, which is how the block is closed below.
    l.FixerColonnageLignes(UColonnesListages::ColonnageContraintesTravee);
    LstTitresCol(QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"));
    LstCol(QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\tk"));
    l.FixerColonnageLignes(l.DataType());
    LstCol(QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti"));
    // HTML: one table per run of lines of one layout, each with its own column group.
    const QString html = l.ContenuHTML();
    // The runs are one line in layout 21, two in the stress layout and one in layout 21 again,
    // hence three tables.
    EXPECT_EQ(html.count(QStringLiteral("<TABLE")), 3);
    EXPECT_EQ(html.count(QStringLiteral("<COL ")), 9 + 11 + 9);
    EXPECT_TRUE(html.contains(QStringLiteral(">k</TD>"))) << html.toStdString();
    // Text: each row aligned on its own layout, every field kept.
    const QStringList r = l.AfficherTxt().split(QStringLiteral("\r\n"));
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].split(u'|').size(), 9);
    EXPECT_EQ(r[1].split(u'|').size(), 11);
    EXPECT_TRUE(r[2].endsWith(QStringLiteral("k"))) << r[2].toStdString();
    EXPECT_EQ(r[2].size(), 132);
    EXPECT_EQ(r[3].split(u'|').size(), 9);
    // A new listing starts in its own layout again.
    l.Init(22, 95);
    LstCol(QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\tk"));
    // Layout 22 has nine columns, so the tenth and eleventh fields, j and k, are dropped.
    EXPECT_EQ(l.AfficherTxt().split(u'|').size(), 9);
}

TEST_F(ListeurTest, WrappersAndLineSplitting)
{
    TListeur& l = Courant();
    l.Init(0, 95);
    LstTitre2(QStringLiteral("t2"));
    LstUnites(QStringLiteral("u"));
    LstLigGras(QStringLiteral("g"));
    LstImage(QStringLiteral("vue"), QStringLiteral("f.bmp"));
    LstColPlusTexte(QStringLiteral("c"));
    LstColSpans(QStringLiteral("T\r\ns"));
    LstAutoSansMarques(QStringLiteral("$1m"));
    LstLignes(QStringLiteral("l1\r\nl2\r\n"));
    const int styles[] = {2, 3, 7, 12, 15, 16, 17, 6, 6};
    // Seven calls give one line each and LstLignes gives two; the CR LF at the end of its text
    // adds no empty line.
    ASSERT_EQ(l.NbLignes(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(l.Ligne(i).StyleLig, styles[i]) << i;
    // Caption and file name share one line, separated by a TAB.
    EXPECT_EQ(l.Ligne(3).TexteLigne, QStringLiteral("vue\tf.bmp"));
    EXPECT_EQ(l.Ligne(8).TexteLigne, QStringLiteral("l2"));
}

TEST_F(ListeurTest, AnotherPageThenBackToTheDefaultOne)
{
    TNavigateurHtml principale;
    TNavigateurHtml info;
    TListeur& l = Courant();
    l.DefinirWB(&principale, true, true);
    l.Init(0, 95);
    LstLig(QStringLiteral("premier"));
    l.Afficher();
    // With false as last argument the page is used without becoming the default one, so WBdefaut
    // goes back to the main page.
    l.DefinirWB(&info, true, false);
    l.Init(0, 95);
    LstLig(QStringLiteral("info"));
    l.Afficher();
    l.WBdefaut();
    l.Init(0, 95);
    LstLig(QStringLiteral("second"));
    l.Afficher();
    EXPECT_TRUE(principale.Corps.contains(QStringLiteral(">premier</TD>")));
    EXPECT_TRUE(principale.Corps.contains(QStringLiteral(">second</TD>")));
    EXPECT_FALSE(principale.Corps.contains(QStringLiteral(">info</TD>")));
    EXPECT_EQ(info.Corps.count(QStringLiteral("<TABLE")), 1);
}

TEST_F(ListeurTest, StopWhileBuildingLeavesNoPartialTable)
{
    PageEspion page;
    TListeur& l = Courant();
    l.DefinirWB(&page, true, true);
    l.Init(0, 95);
    for (int i = 0; i < 10; ++i)
        LstLig(QStringLiteral("ligne"));
    // Set once the lines are queued, so that the request is met inside Afficher. The lines are
    // dropped although it throws, and the page gets neither text nor scroll.
    MvoListG::ArretListage = true;
    EXPECT_THROW(l.Afficher(), EListageInterrompu);
    EXPECT_EQ(l.NbLignes(), 0);
    EXPECT_TRUE(page.Corps.isEmpty());
    EXPECT_EQ(page.Defilements, 0);
}

// A page written to a file as it grows receives, byte for byte, what the saved page would hold:
// the same tables (several layouts, markup, a character outside the page's code page), and a
// stop half-way takes back this listing's bytes only.
TEST_F(ListeurTest, StreamedPageHoldsTheSameBytes)
{
    // Used for both pages, so that any difference in the bytes comes from the way of writing and
    // not from the content.
    auto remplir = [] {
        TListeur& l = Courant();
        l.Init(14, 95);
        LstTitre1(QStringLiteral("Efforts « N » <b>"));
        LstTitresCol(QStringLiteral("barre\tnoeud\tN"));
        for (int i = 0; i < 50; ++i)
            LstCol(QStringLiteral("%1\t%2\t-1.5 \u2248 x").arg(i).arg(i + 1));
        l.FixerColonnageLignes(0);
        LstAuto(QStringLiteral("&&Bgras&&b\ttexte"));
        LstLig(QStringLiteral("fin"));
    };
    TNavigateurHtml memoire;
    TListeur& l = Courant();
    l.DefinirWB(&memoire, true, true);
    remplir();
    l.Afficher();
    const QByteArray attendu = KQZR::HtmlUtils::HtmlVersAnsi(memoire.Corps);
    // U+2248 is 8776 in decimal. Finding its numeric reference proves that the sample really
    // exercises the conversion of a character outside the code page.
    ASSERT_TRUE(attendu.contains("&#8776;"));

    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    {
        TFluxHtml flux(f);
        TPageFlux page(flux);
        l.DefinirWB(&page, true, true);
        remplir();
        l.Afficher();
        EXPECT_TRUE(page.Corps.isEmpty()); // nothing kept in memory
        // End of the first, complete listing. The interrupted one must bring the stream back
        // exactly here, keeping the first intact.
        const qint64 apresPremier = flux.Position();
        remplir();
        MvoListG::ArretListage = true;
        EXPECT_THROW(l.Afficher(), EListageInterrompu);
        MvoListG::ArretListage = false;
        EXPECT_EQ(flux.Position(), apresPremier);
        flux.Vider();
    }
    l.WBdefaut();
    f.seek(0);
    EXPECT_EQ(f.readAll(), attendu);
}

TEST_F(ListeurTest, InformationWriter)
{
    // A leftover line, there to prove that activating the information writer empties it.
    ListeurInfo->AjouterLigne(6, QStringLiteral("ancienne"));
    ActiverListeurInfo();
    EXPECT_EQ(ListeurCourant, ListeurInfo);
    EXPECT_EQ(ListeurInfo->NbLignes(), 0);
    LstLig(QStringLiteral("objet"));
    // The Lst functions write to whichever writer this pointer designates, so it is put back for
    // the tests that follow. The information writer keeps its line and can still be rendered
    // directly.
    ListeurCourant = ListeurPrincipal;
    EXPECT_EQ(ListeurInfo->AfficherTxt(), QStringLiteral("objet\r\n"));
    EXPECT_EQ(ListeurPrincipal->NbLignes(), 0);
}

TEST(ListeurSansDemarrage, WrappersNeedTheModule)
{
    UDemarrage::ArreterProgramme();
    EXPECT_THROW(LstLig(QStringLiteral("x")), Exception);
    // No fixture surrounds this test, so it restarts the program itself; later tests need the
    // writers to exist.
    UDemarrage::DemarrerProgramme();
}

} // namespace
