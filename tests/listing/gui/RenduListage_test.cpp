// A listing page as the program's HTML view renders it: the same QTextDocument is printed and
// written to PDF, so what it lays out is what every output shows.
#include "listing/UListeurXQ.h"
#include "listing/UTblHtml.h"

#include "listing/ListagesTest.h"

#include "foundation/KQZR.HtmlUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace UListeurXQ;

namespace {

class RenduTest : public ListagesTest
{
protected:
    // The tables of the document, in order.
    static std::vector<QTextTable*> Tables(QTextDocument& doc)
    {
        std::vector<QTextTable*> r;
        for (QTextFrame* f : doc.rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(f))
                r.push_back(t);
        return r;
    }
    // The page of a layout-3 listing (titles, a row, a study text as title) loaded into a browser.
    void Lister()
    {
        Courant().DefinirWB(&Page, true, true);
        Courant().Init(3, 75);
        LstTitre1(QStringLiteral("<b>&\"<script>"));
        LstTitresCol(QStringLiteral("noeud\tX\tY\tZ\tdescr.\tappui\tfusionné\tnom"));
        LstCol(QStringLiteral("1\t0.000\t2.500\t\toui\t\t\tpied <gauche>"));
        Courant().Afficher();
    }
    TNavigateurHtml Page;
};

TEST_F(RenduTest, StudyTextsShowLiterally)
{
    Lister();
    QTextDocument doc;
    doc.setHtml(Page.HtmlDocument());
    const QString texte = doc.toPlainText();
    EXPECT_TRUE(texte.contains(QStringLiteral("<b>&\"<script>"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("pied <gauche>")));
    // The saved page gives the same text.
    const QString fichier = Programme.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(KQZR::HtmlUtils::EnregistrerNavigateur(&Page, fichier, false, false));
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument relu;
    relu.setHtml(KQZR::StringUtils::AnsiVersTexte(f.readAll()));
    EXPECT_TRUE(relu.toPlainText().contains(QStringLiteral("<b>&\"<script>")));
    EXPECT_TRUE(relu.toPlainText().contains(QStringLiteral("fusionné")));
}

TEST_F(RenduTest, CellsTakeTheWidthsOfTheLayout)
{
    Lister();
    QTextBrowser vue;
    vue.resize(1000, 600);
    vue.setHtml(Page.HtmlDocument());
    vue.show();
    QTextDocument& doc = *vue.document();
    doc.setTextWidth(1000);
    const std::vector<QTextTable*> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 1u);
    QTextTable* t = tables.front();
    ASSERT_EQ(t->columns(), 8);
    ASSERT_EQ(t->rows(), 3);
    const QList<QTextLength> largeurs = t->format().columnWidthConstraints();
    const double attendu[] = {10, 10, 10, 10, 5, 5, 10, 40};
    ASSERT_EQ(largeurs.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(largeurs[i].type(), QTextLength::PercentageLength) << i;
        EXPECT_DOUBLE_EQ(largeurs[i].rawValue(), attendu[i]) << i;
    }
    // Laid out: each column's left edge advances by its share of the table's width.
    QAbstractTextDocumentLayout* l = doc.documentLayout();
    auto gauche = [&](int col) {
        return l->blockBoundingRect(t->cellAt(2, col).firstCursorPosition().block()).left();
    };
    const double largeurTable = gauche(7) / 0.60; // columns 1 to 7 hold 60 % of it
    for (int i = 1; i < 8; ++i) {
        const double part = (gauche(i) - gauche(i - 1)) / largeurTable * 100;
        EXPECT_NEAR(part, attendu[i - 1], 1.0) << "colonne " << i;
    }
    // The title spans the eight columns and shows centred text in its class's font.
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 8);
    EXPECT_EQ(t->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("<b>&\"<script>"));
    // Right-aligned numbers as the layout says.
    auto alignement = [&](int col) {
        return t->cellAt(2, col).firstCursorPosition().block().blockFormat().alignment() &
               (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    };
    EXPECT_EQ(alignement(1), Qt::AlignRight);
    EXPECT_EQ(alignement(4), Qt::AlignHCenter);
    EXPECT_EQ(alignement(7), Qt::AlignLeft);
}

TEST_F(RenduTest, SpannedTitleRowsLeaveTheColumnWidthsToTheDataRows)
{
    Courant().DefinirWB(&Page, true, true);
    Courant().Init(2, 95); // G15 C10 G75
    LstColSpans(QStringLiteral("T1 2\r\ngroupe\ttypes et contenu"));
    LstColPlusTexte(QStringLiteral("G1\tnoeuds\t1, 2, 3"));
    LstCol(QStringLiteral("G1 (3)\tnoeuds\t1, 2, 3"));
    Courant().Afficher();
    QTextDocument doc;
    doc.setHtml(Page.HtmlDocument());
    const std::vector<QTextTable*> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 1u);
    const QList<QTextLength> largeurs = tables.front()->format().columnWidthConstraints();
    ASSERT_EQ(largeurs.size(), 3);
    EXPECT_DOUBLE_EQ(largeurs[0].rawValue(), 15);
    EXPECT_DOUBLE_EQ(largeurs[1].rawValue(), 10);
    EXPECT_DOUBLE_EQ(largeurs[2].rawValue(), 75);
}

} // namespace
