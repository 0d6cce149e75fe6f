/*
 * Checks the HTML helpers from building a table to saving, copying and streaming a page. The table
 * tests compare whole output strings, so spaces and line ends count as much as attributes. The
 * page tests start with InitNavigateurHtml, add body fragments, then read the result back as a
 * document, plain text, saved bytes or clipboard data. The clipboard and the sleep procedure are
 * shared by the process: a test that replaces one keeps the value returned and puts it back at the
 * end. The stream test takes HtmlVersAnsi as its reference.
 */
#include "foundation/KQZR.HtmlUtils.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace KQZR::HtmlUtils;

namespace {

TEST(THtmlTable, TagsOfTablesRowsAndCells)
{
    THtmlTable t;
    // Each item of the column description is a letter and a width in percent: G gives alignment 1
    // (left), D gives 3 (right), and the bare 40 gives 2 (centre).
    t.DebutTable(QStringLiteral("table95"), QStringLiteral("id=\"l\""), QStringLiteral("G30 D20 40"), 2);
    ASSERT_EQ(t.NbCols(), 3);
    EXPECT_EQ(t.Cols[0].Alignement, 1);
    EXPECT_EQ(t.Cols[2].Alignement, 2);
    EXPECT_EQ(t.Cols[2].Largeur, 40);
    EXPECT_FALSE(t.LigOdd());
    t.DebutLigne(QStringLiteral("c"), QString());
    // Width of a cell over columns 1 and 2, its own alignment; spans above 1 only.
    t.Cellule(QStringLiteral("c"), 2, 2, 3, 1, QStringLiteral("id=\"x\""), QStringLiteral("a"), false);
    // Column 0 stands for no column, so the cell gets no width. Text made only of blanks and line
    // ends becomes &nbsp;, and the last argument turns TD into TH.
    t.Cellule(QString(), 1, 1, 0, 0, QString(), QStringLiteral("  \r\n"), true);
    // Only column 3 exists from here on, so the width is 40 + 0 + 0 = 40 while the colspan
    // attribute still says 3. Alignment 0 writes no align attribute.
    t.Cellule(QString(), 1, 3, 0, 3, QString(), QStringLiteral("b"), false); // columns beyond count 0
    t.FinLigne();
    // The flag flips at each FinLigne, not at DebutLigne: false, true, false, then true over the
    // three rows.
    EXPECT_TRUE(t.LigOdd());
    t.DebutLigne(QString(), QString());
    t.FinLigne();
    EXPECT_FALSE(t.LigOdd());
    t.DebutLigne(QString(), QString());
    t.FinLigne(); // more rows than announced
    EXPECT_TRUE(t.LigOdd());
    // The 2 given to DebutTable is no limit, since the third row is stored as well.
    EXPECT_EQ(t.NbLignesStockees(), 3);
    // The space before the extra parameters is written even when they are empty, hence "<TR >" and
    // "<TH >". The first cell is 30 + 20 = 50 % wide because it covers columns 1 and 2.
    EXPECT_EQ(
        t.FinTable(),
        QStringLiteral(
            "<TABLE class=\"table95\" id=\"l\">\r\n"
            "<COLGROUP><COL width=\"30%\" align=\"left\"><COL width=\"20%\" align=\"right\">"
            "<COL width=\"40%\" align=\"center\"></COLGROUP>"
            "<TR class=\"c\" >\r\n"
            "<TD class=\"c\" rowspan=\"2\" colspan=\"2\" width=\"50%\" align=\"right\" id=\"x\">a</TD>\r\n"
            "<TH >&nbsp;</TH>\r\n"
            "<TD colspan=\"3\" width=\"40%\" >b</TD>\r\n"
            "</TR>\r\n\r\n"
            "<TR >\r\n</TR>\r\n\r\n"
            "<TR >\r\n</TR>\r\n\r\n"
            "</TABLE>"));
}

// Rows of one column whose cells change one attribute at a time (the opening tags are reused from
// row to row): each cell carries its own attributes.
TEST(THtmlTable, EachCellOfAColumnKeepsItsOwnAttributes)
{
    THtmlTable t;
    t.DebutTable(QStringLiteral("t"), QString(), QStringLiteral("G30 D20"), 0);
    struct TCas
    {
        QString classe;
        qint32 rowspan, colspan, alignement;
        QString params;
        bool entete;
        qint32 largeurCol1; // Cols[0].Largeur before the cell
        const char* attendu;
    };
    // The second case repeats the first, so that a reused tag is compared too. Most of the others
    // change one attribute from the case before, which would expose a cached tag whose comparison
    // leaves that attribute out. The last five switch between no class, "c" and "d", returning to
    // values already used.
    const TCas cas[] = {
        {"a", 1, 1, 1, "", false, 30, "<TD class=\"a\" width=\"30%\" align=\"left\" >x</TD>\r\n"},
        {"a", 1, 1, 1, "", false, 30, "<TD class=\"a\" width=\"30%\" align=\"left\" >x</TD>\r\n"},
        {"b", 1, 1, 1, "", false, 30, "<TD class=\"b\" width=\"30%\" align=\"left\" >x</TD>\r\n"},
        {"b", 2, 1, 1, "", false, 30,
         "<TD class=\"b\" rowspan=\"2\" width=\"30%\" align=\"left\" >x</TD>\r\n"},
        {"b", 1, 2, 1, "", false, 30,
         "<TD class=\"b\" colspan=\"2\" width=\"50%\" align=\"left\" >x</TD>\r\n"},
        {"b", 1, 1, 3, "", false, 30, "<TD class=\"b\" width=\"30%\" align=\"right\" >x</TD>\r\n"},
        {"b", 1, 1, 3, "id=\"i\"", false, 30,
         "<TD class=\"b\" width=\"30%\" align=\"right\" id=\"i\">x</TD>\r\n"},
        {"b", 1, 1, 3, "", true, 30, "<TH class=\"b\" width=\"30%\" align=\"right\" >x</TH>\r\n"},
        {"b", 1, 1, 3, "", true, 25, "<TH class=\"b\" width=\"25%\" align=\"right\" >x</TH>\r\n"},
        {"", 1, 1, 0, "", false, 25, "<TD width=\"25%\" >x</TD>\r\n"},
        {"c", 1, 1, 0, "", false, 25, "<TD class=\"c\" width=\"25%\" >x</TD>\r\n"},
        {"", 1, 1, 0, "", false, 25, "<TD width=\"25%\" >x</TD>\r\n"},
        {"d", 1, 1, 0, "", false, 25, "<TD class=\"d\" width=\"25%\" >x</TD>\r\n"},
        {"c", 1, 1, 0, "", false, 25, "<TD class=\"c\" width=\"25%\" >x</TD>\r\n"},
    };
    // The column group is written by DebutTable, so it keeps 30 % although some cases lower the
    // column's width to 25 afterwards.
    QString attendu = QStringLiteral("<TABLE class=\"t\" >\r\n<COLGROUP><COL width=\"30%\" align=\"left\">"
                                     "<COL width=\"20%\" align=\"right\"></COLGROUP>");
    for (const TCas& c : cas) {
        // Changed behind the table's back, between rows: the next cell must read the width again.
        // With 25 it writes width="25%"; with 30 and a colspan of 2 it writes 30 + 20 = 50 %.
        t.Cols[0].Largeur = c.largeurCol1;
        t.DebutLigne(QString(), QString());
        t.Cellule(c.classe, c.rowspan, c.colspan, c.alignement, 1, c.params, QStringLiteral("x"), c.entete);
        t.FinLigne();
        attendu += QStringLiteral("<TR >\r\n") + QLatin1String(c.attendu) + QStringLiteral("</TR>\r\n\r\n");
    }
    EXPECT_EQ(t.FinTable(), attendu + QStringLiteral("</TABLE>"));
}

// A row's fields made at once are the cells Cellule makes one by one: blank and missing fields,
// fields past the declared columns, header rows, classes that alternate or change, a cell of other
// parameters before each row (the cached opening tags of a column change).
TEST(THtmlTable, ColumnCellsOfARowAreThoseMadeOneByOne)
{
    // Table a gets its rows from CellulesColonnes and table b gets the same rows from Cellule.
    // Everything else is done to both, so any difference in the final text comes from the row
    // call.
    THtmlTable a;
    THtmlTable b;
    for (THtmlTable* t : {&a, &b})
        t->DebutTable(QStringLiteral("t"), QString(), QStringLiteral("G30 D20 C10"), 0);
    // The fields are separated by tabs and n is the number of cells to make, which need not match:
    // "seul" with n = 3 gives one filled cell and two blank ones, while five fields on three
    // declared columns give two cells without width.
    const struct
    {
        const char* classe;
        const char* champs;
        qint32 n;
        bool entete;
    } lignes[] = {
        {"stylcol", "1\t2.5\tx < y", 3, false}, {"stylcolodd", "1\t \t", 3, false},
        {"stylcol", "seul", 3, false},          {"stylcolodd", "", 3, false},
        {"styltitcol", "a\tb\tc\td", 4, true},  {"stylcol", "1\t2\t3\t4\t5", 5, false},
        {"", "sans\tclasse", 2, false},         {"stylcol", "\t\u2248\t\r", 3, false},
        {"stylcolodd", "fin\t\tfin", 3, false},
    };
    // The second round starts with the tags left in the columns by the last row of the first, an
    // order a single round would not reach.
    for (int tour = 0; tour < 2; ++tour)
        for (const auto& l : lignes) {
            const QString classe = QString::fromLatin1(l.classe);
            const QString champs = QString::fromUtf8(l.champs);
            // A cell of other parameters in the same column before the row.
            for (THtmlTable* t : {&a, &b}) {
                t->DebutLigne(QString(), QString());
                // Same class and column as the first cell of the coming row, but with an id. If
                // the tag were reused without comparing the parameters, the id would show up in
                // that row.
                t->Cellule(classe, 1, 1, 1, 1, QStringLiteral("id=\"i\""), QStringLiteral("z"), l.entete);
                t->FinLigne();
            }
            a.DebutLigne(classe, QString());
            a.CellulesColonnes(classe, champs, l.n, l.entete);
            a.FinLigne();
            b.DebutLigne(classe, QString());
            // A copy, because LireTab takes the first field off the string at each call. Once it
            // is empty the remaining cells are blank.
            QString reste = champs;
            for (qint32 i = 1; i <= l.n; ++i) {
                // Columns are numbered from 1 for Cellule but from 0 in Cols. Past the third
                // column there is no entry to read, and 0 means no align attribute.
                const qint32 alignement = i <= 3 ? b.Cols[std::size_t(i - 1)].Alignement : 0;
                b.Cellule(classe, 1, 1, alignement, i, QString(), KQZR::StringUtils::LireTab(reste),
                          l.entete);
            }
            b.FinLigne();
        }
    const QString attendu = b.FinTable();
    // These two checks make sure that the reference really contains a blank cell in a declared
    // column and a cell past the last one. Without them the comparison could succeed on rows that
    // never reached those cases.
    ASSERT_TRUE(attendu.contains(
        QStringLiteral("<TD class=\"stylcolodd\" width=\"20%\" align=\"right\" >&nbsp;</TD>")));
    ASSERT_TRUE(attendu.contains(QStringLiteral("<TD class=\"stylcol\" >5</TD>")));
    EXPECT_EQ(a.FinTable(), attendu);
}

TEST(THtmlTable, ColumnSpecifications)
{
    THtmlTable t;
    // The numbers are width, border, spacing and padding, in that order. The double space adds no
    // column. "x7" has no known letter and comes out centred at the default 10 %, not 7, and "G20"
    // is dropped because the 0 before it ends the list, which leaves four columns.
    t.DebutTable(95, 1, 0, 2, QStringLiteral("G  C5 D x7 0 G20"));
    // "G" alone is a left column of 10 %; an item without letter is centred; a zero width ends.
    ASSERT_EQ(t.NbCols(), 4);
    EXPECT_EQ(t.Cols[0].Alignement, 1);
    EXPECT_EQ(t.Cols[0].Largeur, 10);
    EXPECT_EQ(t.Cols[1].Largeur, 5);
    EXPECT_EQ(t.Cols[2].Alignement, 3);
    EXPECT_EQ(t.Cols[2].Largeur, 10);
    EXPECT_EQ(t.Cols[3].Alignement, 2);
    EXPECT_EQ(t.Cols[3].Largeur, 10);
    EXPECT_TRUE(t.FinTable().startsWith(QStringLiteral(
        "<TABLE border=\"1\" cellpadding=\"2\" cellspacing=\"0\" width=\"95%\">\r\n<COLGROUP>")));
    // An empty column description keeps the previous columns and writes no group.
    t.DebutTable(QString(), QString(), QString(), 0);
    // The same object is used again after FinTable. The columns survive from the first table but
    // its text does not, since the second FinTable returns only the new, empty table.
    EXPECT_EQ(t.NbCols(), 4);
    EXPECT_EQ(t.FinTable(), QStringLiteral("<TABLE >\r\n</TABLE>"));
}

TEST(PressePapiersHtml, OffsetsCountUtf8Bytes)
{
    const QString fragment = QStringLiteral("<b>élément</b>");
    const QByteArray d =
        TexteHtmlPressePapiers(fragment, QStringLiteral("<html>é"), QStringLiteral("</html>"));
    // Reads one offset from the header by its key. The pattern asks for exactly ten digits, so a
    // number written without its leading zeros would not match and would read as 0.
    auto valeur = [&](const char* cle) {
        const QRegularExpression r(QString::fromLatin1(cle) + QStringLiteral(":(\\d{10})\\r\\n"));
        return r.match(QString::fromLatin1(d)).captured(1).toInt();
    };
    EXPECT_TRUE(d.startsWith("Version:1.0\r\nStartHTML:"));
    const int debut = valeur("StartFragment");
    const int fin = valeur("EndFragment");
    // The offsets are applied to the bytes, not to the QString. An offset counted in characters
    // would cut the fragment short.
    EXPECT_EQ(d.mid(debut, fin - debut), fragment.toUtf8());
    // The fragment has 14 characters and takes 16 bytes.
    EXPECT_EQ(fin - debut, fragment.size() + 2); // two accented characters, two bytes each
    EXPECT_EQ(valeur("StartSelection"), debut);
    EXPECT_EQ(valeur("EndSelection"), fin);
    // The end offset is the size of the whole block: nothing follows the closing text, not even a
    // final zero.
    EXPECT_EQ(valeur("EndHTML"), d.size());
    EXPECT_TRUE(d.mid(valeur("StartHTML")).startsWith("<html>\xc3\xa9<!-- StartFragment--><b>"));
    // The end offset points just before the closing marker, so neither marker belongs to the
    // fragment.
    EXPECT_EQ(d.mid(fin), QByteArray("<!-- EndFragment--></html>"));

    // Installs an empty clipboard procedure and keeps the former one, which the last line puts
    // back.
    const auto ancien = KQZR::Utils::FixerPressePapiers({});
    KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), "autre", true);
    // With false the HTML is added beside what the clipboard holds, so the plain text set above is
    // still there. With true, further down, the old formats are cleared first.
    CopierHtmlPressePapiers(fragment, QString(), QString(), false);
    EXPECT_EQ(KQZR::Utils::LirePressePapiers(KQZR::Utils::FormatPressePapiersHtml()),
              TexteHtmlPressePapiers(fragment, QString(), QString()));
    EXPECT_EQ(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")), QByteArray("autre"));
    CopierHtmlPressePapiers(fragment, QString(), QString(), true);
    EXPECT_TRUE(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")).isEmpty());
    KQZR::Utils::FixerPressePapiers(ancien);
}

TEST(Mht, EachPictureBecomesAReferencedPart)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    KQZR::StringUtils::EcrireOctets("AB", d.filePath(QStringLiteral("a.bmp")));
    KQZR::StringUtils::EcrireOctets("xyz", d.filePath(QStringLiteral("b.bmp")));
    const QString url = QStringLiteral("file://") + d.filePath(QStringLiteral("b.bmp"));
    const QByteArray page = "<p><img src=\"" + d.filePath(QStringLiteral("a.bmp")).toUtf8() +
                            "\"> <Img  src=\"" + url.toUtf8() + "\" width=\"2\"></p>";
    const QByteArray m = HtmlVersMht(page);
    EXPECT_TRUE(m.startsWith(
        "From: Tramvik.exe\r\nSubject: listage\r\nMime-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"separateurTramvik\"; type=\"text/html\"\r\n"
        "\r\n--separateurTramvik\r\nContent-Type: text/html; charset=\"iso-8859-1\"\r\n\r\n<p><IMG "));
    EXPECT_TRUE(m.endsWith("--separateurTramvik--\r\n"));
    // Each picture's source is replaced by "cid:" and an identifier of 32 hexadecimal digits. The
    // same identifier must head the part that holds the picture, which is why both are captured
    // here and looked for below.
    const QRegularExpression cid(QStringLiteral("src=\"cid:([0-9A-F]{32})\""));
    QStringList ids;
    for (auto it = cid.globalMatch(QString::fromLatin1(m)); it.hasNext();)
        ids << it.next().captured(1);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    // The bytes "AB" are "QUI=" in Base64, padded because two bytes do not fill a group of three.
    // "xyz" fills one exactly and gives "eHl6".
    EXPECT_TRUE(m.contains("Content-ID: <" + ids[0].toLatin1() +
                           ">\r\nContent-Type: IMAGE/GIF\r\n"
                           "Content-Transfer-Encoding: BASE64\r\n\r\nQUI=\r\n\r\n"));
    EXPECT_TRUE(m.contains("Content-ID: <" + ids[1].toLatin1() +
                           ">\r\nContent-Type: IMAGE/GIF\r\n"
                           "Content-Transfer-Encoding: BASE64\r\n\r\neHl6\r\n\r\n"));
    EXPECT_EQ(m.count("Content-Location: "), 2);
    // The path of the local folder must not remain anywhere in the message, neither in the page
    // nor in the headers of the parts.
    EXPECT_FALSE(m.contains(d.path().toUtf8()));
}

TEST(PageHtml, HeadlessPageKeepsItsHeadAndBodyAndSavesThem)
{
    TNavigateurHtml page;
    InitNavigateurHtml(&page, QStringLiteral("<style>td {}</style>"));
    EXPECT_EQ(page.Page(),
              QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                             "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n<html>\r\n<style>td {}</style>\r\n"
                             "<body>&nbsp;</body>\r\n</html>\r\n"));
    // HtmlDocument is Page without the DOCTYPE line.
    EXPECT_EQ(page.HtmlDocument(),
              QStringLiteral("<html>\r\n<style>td {}</style>\r\n<body>&nbsp;</body>\r\n</html>\r\n"));
    AjouterHtmlNavigateur(&page, QStringLiteral("<p>é €</p>"));
    AjouterHtmlNavigateur(&page, QStringLiteral("<p>ω ≤ 𝔸</p>"));
    // Corps holds only the fragments added, in order. The &nbsp; of the empty page belongs to the
    // document alone, as the next check shows.
    EXPECT_EQ(page.Corps, QStringLiteral("<p>é €</p><p>ω ≤ 𝔸</p>"));
    EXPECT_TRUE(page.HtmlDocument().contains(QStringLiteral("<body>&nbsp;<p>é €</p><p>ω ≤ 𝔸</p></body>")));
    // The tags and the leading &nbsp; are gone, and nothing separates the two paragraphs.
    EXPECT_EQ(page.TexteDocument(), QStringLiteral("é €ω ≤ 𝔸"));

    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString f = d.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(EnregistrerNavigateur(&page, f, false, false));
    QFile lu(f);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray octets = lu.readAll();
    // Built from the head and Corps, hence without the &nbsp;. In windows-1252 é is the byte E9
    // and € the byte 80. ω, ≤ and 𝔸 have no byte there and become decimal references; 𝔸 is a
    // surrogate pair but gives a single one, 120120.
    EXPECT_EQ(octets,
              QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                         "\"http://www.w3.org/TR/1999/REC-html401-19991224/loose.dtd\"><HTML><HEAD>"
                         "<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                         "<style>td {}</style></HEAD><BODY><p>\xe9 \x80</p><p>&#969; &#8804; &#120120;</p>"
                         "</BODY></HTML>"));
    // From the document, its own charset line replaced; as MHT.
    ASSERT_TRUE(EnregistrerNavigateur(&page, f, true, true));
    // The file has been written again since it was read. Closing and reopening starts the reading
    // at the beginning of the new content.
    lu.close();
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray mht = lu.readAll();
    EXPECT_TRUE(mht.startsWith("From: Tramvik.exe\r\n"));
    EXPECT_EQ(mht.count("<!DOCTYPE"), 1);
    EXPECT_TRUE(mht.contains("<html><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1252\"></HEAD>\r\n<style>"));

    // A new page forgets the old body: a saved page holds only what the view shows.
    InitNavigateurHtml(&page, QStringLiteral("<style></style>"));
    EXPECT_TRUE(page.Corps.isEmpty());
    // Unlike InitNavigateurHtml, this removes the head as well, and the document is then empty
    // rather than a page with a blank body.
    ViderNavigateur(&page);
    EXPECT_TRUE(page.Tete.isEmpty());
    EXPECT_TRUE(page.HtmlDocument().isEmpty());
}

// A view that never gets ready: the routines give up instead of hanging.
class PageJamaisPrete : public TNavigateurHtml
{
public:
    // Never ready and always busy, so every wait on this page has to end by its own limit.
    bool Pret() const override { return false; }
    bool Occupe() const override { return true; }
};

TEST(PageHtml, AViewThatIsNeverReadyIsLeftAlone)
{
    int attentes = 0;
    // Replaces the sleep between two looks at the page by a counter. The wait runs to its limit
    // without taking real time, and the count proves that it did wait.
    const auto ancien = KQZR::Utils::FixerProcDormir([&](int) { ++attentes; });
    PageJamaisPrete page;
    EXPECT_FALSE(AttendreNavigateurPret(&page));
    AjouterHtmlNavigateur(&page, QStringLiteral("x"));
    EXPECT_TRUE(page.Corps.isEmpty());
    EXPECT_FALSE(EnregistrerNavigateur(&page, QStringLiteral("/nulle/part.htm"), false, false));
    // These three return nothing to check: the test passes if they come back.
    DefilerNavigateurFin(&page);
    CopierNavigateur(&page);
    FocusNavigateur(&page);
    EXPECT_GT(attentes, 0);
    KQZR::Utils::FixerProcDormir(ancien);
    // A null page does nothing.
    EXPECT_FALSE(NavigateurPret(nullptr));
    InitNavigateurHtml(nullptr, QString());
    AjouterHtmlNavigateur(nullptr, QString());
}

TEST(PageHtml, CopyGivesPlainTextThenHtml)
{
    const auto ancien = KQZR::Utils::FixerPressePapiers({});
    TNavigateurHtml page;
    InitNavigateurHtml(&page, QString());
    AjouterHtmlNavigateur(&page, QStringLiteral("<b>a &amp; b</b>"));
    CopierNavigateur(&page);
    // The plain text has its tags removed and &amp; decoded, while the HTML format below keeps the
    // entity as it was written.
    EXPECT_EQ(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")), QByteArray("a & b"));
    const QByteArray h = KQZR::Utils::LirePressePapiers(KQZR::Utils::FormatPressePapiersHtml());
    // The fragment is the whole document. With no surrounding text given, a single space stands
    // before the opening marker and after the closing one.
    EXPECT_TRUE(h.contains(" <!-- StartFragment--><html>\r\n"));
    EXPECT_TRUE(h.endsWith("</html>\r\n<!-- EndFragment--> "));
    EXPECT_TRUE(h.contains("<b>a &amp; b</b>"));
    KQZR::Utils::FixerPressePapiers(ancien);
}

// The stream converts sixteen characters at a time: a character the page's code page writes
// otherwise (the 0x80 .. 0x9F block, above 0xFF, a surrogate pair) must be seen at every place of
// a fragment, and each fragment has the bytes of the page's own conversion.
TEST(FluxHtml, EveryFragmentHasTheBytesOfThePagesConversion)
{
    // The values sit on the edges of the conversion: 7F just below the 80 to 9F block, both ends
    // of that block, A0 to FF where Latin-1 and windows-1252 agree, then 100 and above. D83D is
    // the first half of a surrogate pair.
    const char16_t speciaux[] = {u'\u007F', u'\u0080', u'\u009F', u'\u00A0', u'\u00E9',
                                 u'\u00FF', u'\u0100', u'\u20AC', u'\u2248', char16_t(0xD83D)};
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QFile f(dossier.filePath(QStringLiteral("flux.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray attendu;
    qint64 nonLatins = 0;
    {
        TFluxHtml flux(f);
        // Lengths up to 40 give two full blocks of sixteen and a remainder of eight, so the
        // special character falls at each place of a block and of a remainder. The max lets length
        // 0 run too, which tries the empty fragment.
        for (int longueur = 0; longueur <= 40; ++longueur)
            for (int place = 0; place < std::max(longueur, 1); ++place)
                for (const char16_t c : speciaux) {
                    QString fragment;
                    // The letters repeat every 26 places, so blocks of sixteen start with a, q and
                    // g. A block written twice or out of order would change the bytes.
                    for (int k = 0; k < longueur; ++k)
                        fragment += QChar(u'a' + (k % 26));
                    if (longueur > 0) {
                        fragment[place] = QChar(c);
                        // Completes the pair to U+1F600 when there is room. At the last place the
                        // first half stays alone, and the stream must then agree with HtmlVersAnsi
                        // on a broken pair.
                        if (c == char16_t(0xD83D) && place + 1 < longueur)
                            fragment[place + 1] = QChar(char16_t(0xDE00));
                    }
                    flux.Ecrire(fragment);
                    const QByteArray octets = KQZR::HtmlUtils::HtmlVersAnsi(fragment);
                    nonLatins += octets.contains("&#") ? 1 : 0;
                    attendu += octets;
                    // Position has to count the bytes already accepted, since Vider is only called
                    // after the last fragment.
                    EXPECT_EQ(flux.Position(), attendu.size());
                }
        flux.Vider();
    }
    // Makes sure that some fragments really needed references, otherwise the comparison would not
    // cover them.
    ASSERT_GT(nonLatins, 0);
    f.seek(0);
    EXPECT_EQ(f.readAll(), attendu);
}

TEST(TEventObject, DefaultDispatchCallsTheEvent)
{
    int appels = 0;
    // Only identifier 0 runs the event; 3 is answered with E_NOTIMPL_ and leaves the count at 1.
    // An object without an event still answers 0 with success.
    const TEventObject e([&] { ++appels; });
    EXPECT_EQ(e.Invoke(0), TEventObject::S_OK_);
    EXPECT_EQ(e.Invoke(3), TEventObject::E_NOTIMPL_);
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(TEventObject().Invoke(0), TEventObject::S_OK_);
}

} // namespace
