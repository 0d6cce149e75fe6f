/*
 * Drives a tab strip, and the page strip built on it, through public calls and synthetic mouse
 * events, checking selection, scrolling, dragging and the undo of page operations. The plain tests
 * build their own strip, mostly through Bande; the PagesTest ones bind a strip to a TDataControl,
 * whose Undo and Redo replay the page changes. The selection is read as a string with one
 * character per tab, and the page order as a comma-joined list. Questions to the user are answered
 * by a procedure installed with FixerProcSaisie.
 */
#include "OutilsGui.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "uikit/gui/CDataControl.h"
#include "uikit/gui/CTabsQZ.h"
#include "uikit/gui/CdcTabControl.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace {

// The caller owns the strip. Its 2000 pixels leave room for the few short tabs of the tests, so
// that positions can be counted from the first one.
TCustomTabsQZ* Bande(int n)
{
    auto* t = new TCustomTabsQZ;
    t->resize(2000, 30);
    for (int i = 0; i < n; ++i)
        t->AddTab(QStringLiteral("t%1").arg(i));
    return t;
}

// A move names no button as its cause and carries the held ones in boutons; a release passes
// Qt::NoButton there. sendEvent delivers at once, so the result can be checked on the next line.
void Souris(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons boutons, Qt::KeyboardModifiers m = {})
{
    const QPointF p(x, 10);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  boutons, m);
    QApplication::sendEvent(w, &e);
}

// Adds the widths of the shown tabs before ix, then half of its own: with tabs 40 wide and tab 0
// first, tab 2 gives 80 + 20 = 100. It holds only for ix at or after PremierTab.
int MilieuTab(TCustomTabsQZ* t, int ix)
{
    int x = 0;
    for (int i = t->PremierTab(); i < ix; ++i)
        x += t->LargeurTab(i);
    return x + t->LargeurTab(ix) / 2;
}

} // namespace

TEST(CTabsQZ, SelectionsSimplePlageBascule)
{
    std::unique_ptr<TCustomTabsQZ> t(Bande(7));
    t->SelectTab(2, Qt::NoModifier);
    t->SelectTab(5, Qt::ShiftModifier);
    // One character per tab: capital X for the tab selected first, x for the others of the range,
    // a blank for the rest.
    EXPECT_EQ(t->SelTabs(), QStringLiteral("  Xxxx "));
    // Control takes tab 3 out and leaves 2, 4 and 5: three tabs from index 2, with a hole.
    t->SelectTab(3, Qt::ControlModifier);
    int ix = 0, n = 0;
    bool contigu = true;
    t->InfoSelection(ix, n, contigu);
    EXPECT_EQ(ix, 2);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(contigu);
    // Outside the tabs: nothing.
    t->SelectTab(-1, Qt::NoModifier);
    t->SelectTab(99, Qt::NoModifier);
    EXPECT_EQ(t->SelTabs(), QStringLiteral("  X xx "));
    EXPECT_EQ(t->GetTab(99), QString());
    EXPECT_EQ(t->GetObjet(-3), nullptr);

    t->SetMultiSelect(false);
    t->SelectTab(6, Qt::ShiftModifier);
    // Once multiple selection is off, Shift on tab 6 extends nothing and tab 2 alone stays
    // selected.
    EXPECT_EQ(t->SelTabs(), QStringLiteral("  X    "));
}

TEST(CTabsQZ, RefusDeSelectionEtNoms)
{
    std::unique_ptr<TCustomTabsQZ> t(Bande(6));
    t->SelectTab(1, Qt::NoModifier);
    // The callback can veto a selection through peut; refusing tab 4 must leave the selection as
    // it was.
    t->OnSelectTab = [](int ix, bool& peut) { peut = ix != 4; };
    t->SelectTab(4, Qt::ControlModifier);
    EXPECT_EQ(t->SelTabs(), QStringLiteral(" X    "));
    t->SetTab(2, QStringLiteral("PAGE"));
    // ExisteTab ignores case while IndexTab does not, so the same name is found by one and gives
    // -1 with the other.
    EXPECT_TRUE(t->ExisteTab(QStringLiteral("Page")));
    EXPECT_EQ(t->IndexTab(QStringLiteral("Page")), -1);
    EXPECT_EQ(t->IndexTab(QStringLiteral("PAGE")), 2);
    // Deleting tab 0 while it is the first shown keeps the former tab 1 first.
    t->DeleteTab(0);
    EXPECT_EQ(t->PremierTab(), 0);
    EXPECT_EQ(t->GetTab(0), QStringLiteral("t1"));
    EXPECT_TRUE(t->TCtoStr(false).startsWith(QStringLiteral("t1\r\nPAGE")));
}

TEST(CTabsQZ, AjoutQuandLaZoneEstPleineEtNavigation)
{
    TCustomTabsQZ t;
    t.resize(300, 30);
    t.show();
    for (int i = 0; i < 20; ++i)
        t.AddTab(QStringLiteral("onglet %1").arg(i));
    // The tabs from the first shown to the last must fit, and one more on the left must not:
    // adding at the end scrolls just as far as needed.
    int w = 0;
    for (int i = t.PremierTab(); i <= 19; ++i)
        w += t.LargeurTab(i);
    EXPECT_LE(w, t.ZoneTabsWidth());
    EXPECT_GT(w + t.LargeurTab(t.PremierTab() - 1), t.ZoneTabsWidth());
    // 1 goes to the start, 2 one tab back (staying at 0 there), 3 one tab forward and 4 towards
    // the end.
    t.Naviguer(1);
    EXPECT_EQ(t.PremierTab(), 0);
    t.Naviguer(2);
    EXPECT_EQ(t.PremierTab(), 0);
    t.Naviguer(3);
    EXPECT_EQ(t.PremierTab(), 1);
    t.Naviguer(4);
    EXPECT_GT(t.PremierTab(), 1);
    EXPECT_EQ(t.GetBtn(0)->objectName(), QStringLiteral("TABSNAVBUTTON_DEB"));
    EXPECT_EQ(t.GetBtn(3)->objectName(), QStringLiteral("TABSNAVBUTTON_FIN"));
    EXPECT_FALSE(t.GetBtn(0)->icon().isNull());
    EXPECT_EQ(t.GetBtn(1)->autoRepeatDelay(), 400);
    EXPECT_EQ(t.GetBtn(1)->autoRepeatInterval(), 100);
    // The group starts 69 pixels from the right edge; the third button comes after two of 17, at
    // 300 - 69 + 34 = 265.
    EXPECT_EQ(t.GetBtn(2)->geometry(), QRect(300 - 69 + 34, 3, 17, 17));
}

TEST(CTabsQZ, GlisserDeposer)
{
    std::unique_ptr<TCustomTabsQZ> t(Bande(6));
    int depot = -1;
    t->OnDropTabs = [&](int ix) { depot = ix; };
    const int x1 = MilieuTab(t.get(), 1);
    Souris(t.get(), QEvent::MouseButtonPress, x1, Qt::LeftButton);
    EXPECT_EQ(t->SelTabs().indexOf(u'X'), 1);
    // Within 10 pixels: no drag.
    Souris(t.get(), QEvent::MouseMove, x1 + 8, Qt::LeftButton);
    EXPECT_EQ(t->IndexGlisse(), -1);
    Souris(t.get(), QEvent::MouseMove, MilieuTab(t.get(), 4) - 2, Qt::LeftButton);
    EXPECT_EQ(t->IndexGlisse(), 4);
    // No button is held any more: the drop is reported with the index under the pointer, and the
    // drag index returns to -1.
    Souris(t.get(), QEvent::MouseButtonRelease, MilieuTab(t.get(), 4) - 2, Qt::NoButton);
    EXPECT_EQ(depot, 4);
    EXPECT_EQ(t->IndexGlisse(), -1);
}

namespace {

// Starts each test with the general page PG at index 0 and pages 1 to 6, so that a page's name
// equals its first index.
struct PagesTest : ::testing::Test
{
    void SetUp() override
    {
        KQZR::Utils::EffacerMessagesEnregistres();
        dc = std::make_unique<TDataControl>();
        tc = std::make_unique<TdcTabControl>();
        tc->resize(3000, 30);
        tc->SetDataControl(dc.get());
        tc->InitPG();
        for (int i = 1; i <= 6; ++i)
            tc->Ajouter(true, QString::number(i));
        dc->Clear();
    }
    void TearDown() override
    {
        // The strip holds the raw pointer given to SetDataControl, so it goes before the data
        // control.
        tc.reset();
        dc.reset();
        // A test's answer procedure may capture its locals, so it must not outlive the test.
        KQZR::Utils::FixerProcSaisie({});
    }
    QString Ordre() const
    {
        QStringList l;
        for (int i = 0; i < tc->TabsCount(); ++i)
            l << tc->GetTab(i);
        return l.join(u',');
    }
    // The first index replaces the selection and the others are toggled in with Control. The list
    // must not be empty, and an index given twice would be taken out again.
    void Choisir(std::initializer_list<int> ix)
    {
        tc->SelectTab(*ix.begin(), Qt::NoModifier);
        for (auto it = ix.begin() + 1; it != ix.end(); ++it)
            tc->SelectTab(*it, Qt::ControlModifier);
    }
    std::unique_ptr<TDataControl> dc;
    std::unique_ptr<TdcTabControl> tc;
};

} // namespace

// The general page and the others exclude each other: Control adds neither page 0 to a selection
// nor a page to page 0; only a plain selection switches between them.
TEST_F(PagesTest, PageGeneraleSeule)
{
    Choisir({2});
    tc->SelectTab(0, Qt::ControlModifier);
    EXPECT_EQ(tc->SelTabs().trimmed(), QStringLiteral("X"));
    EXPECT_FALSE(tc->GetSelection(0));
    tc->SelectTab(0, Qt::NoModifier);
    EXPECT_TRUE(tc->GetSelection(0));
    tc->SelectTab(3, Qt::ControlModifier);
    EXPECT_FALSE(tc->GetSelection(3));
    tc->SelectTab(3, Qt::NoModifier);
    EXPECT_TRUE(tc->GetSelection(3));
}

TEST_F(PagesTest, CouperCollerAnnulerRefaire)
{
    Choisir({2, 3});
    tc->CouperTab();
    Choisir({5});
    tc->CollerAvant();
    // The two cut pages land between 5 and 6, and a single Undo takes back both the cut and the
    // paste.
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,4,5,2,3,6"));
    EXPECT_FALSE(tc->TabsAColler());
    dc->Undo();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,2,3,4,5,6"));
    dc->Redo();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,4,5,2,3,6"));
    EXPECT_EQ(TDataControl::LibellesEtapes(dc->aDefaire()), QStringLiteral("Couper-coller les onglets"));
}

TEST_F(PagesTest, SuppressionsAnnuleesEnPlace)
{
    TObjTab* o2 = tc->ObjetTab(2);
    TObjTab* o4 = tc->ObjetTab(4);
    Choisir({2, 4});
    tc->Supprimer();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,3,5,6"));
    dc->Undo();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,2,3,4,5,6"));
    // Undo must bring back the same objects, not copies, so the pointers are compared.
    EXPECT_EQ(tc->ObjetTab(2), o2);
    EXPECT_EQ(tc->ObjetTab(4), o4);
    dc->Redo();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,3,5,6"));
}

TEST_F(PagesTest, AjouterPositionEtNomsRefuses)
{
    Choisir({3});
    TObjTab* o = tc->Ajouter(false, QStringLiteral("N"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(tc->GetTab(3), QStringLiteral("N"));
    EXPECT_EQ(tc->SelTabs().indexOf(u'X'), 3);
    // An existing name and a blank one are refused and asked again; the third answer is accepted
    // and trimmed, hence three questions.
    QStringList reponses{QStringLiteral("2"), QStringLiteral("   "), QStringLiteral(" neuve ")};
    int questions = 0;
    KQZR::Utils::FixerProcSaisie([&](const KQZR::Utils::TDemandeSaisie& d, QString& v) {
        EXPECT_EQ(d.Titre, QStringLiteral("Ajouter"));
        EXPECT_EQ(d.Invite, QStringLiteral("Nom de la page"));
        v = reponses.value(questions++);
        return true;
    });
    TObjTab* n = tc->Ajouter(true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(n->nomtab, QStringLiteral("neuve"));
    EXPECT_EQ(tc->GetTab(tc->TabsCount() - 1), QStringLiteral("neuve"));
    KQZR::Utils::FixerProcSaisie([](const KQZR::Utils::TDemandeSaisie&, QString&) { return false; });
    EXPECT_EQ(tc->Ajouter(true), nullptr);
}

TEST_F(PagesTest, CopieCollee)
{
    Choisir({2});
    tc->DupliquerEnFin();
    EXPECT_EQ(tc->GetTab(tc->TabsCount() - 1), QStringLiteral("2(2)"));
    EXPECT_NE(tc->ObjetTab(tc->TabsCount() - 1), tc->ObjetTab(2));
    dc->Undo();
    EXPECT_EQ(Ordre(), QStringLiteral("PG,1,2,3,4,5,6"));
}

TEST_F(PagesTest, RenommerEtAnnuler)
{
    Choisir({1});
    KQZR::Utils::FixerProcSaisie([](const KQZR::Utils::TDemandeSaisie& d, QString& v) {
        EXPECT_EQ(d.Invite, QStringLiteral("Nouveau nom"));
        v = QStringLiteral("un");
        return true;
    });
    tc->Renommer();
    EXPECT_EQ(tc->GetTab(1), QStringLiteral("un"));
    dc->Undo();
    EXPECT_EQ(tc->GetTab(1), QStringLiteral("1"));
    dc->Redo();
    EXPECT_EQ(tc->GetTab(1), QStringLiteral("un"));
}

TEST_F(PagesTest, ClearObjectsLibereUneFois)
{
    Choisir({2, 3});
    tc->Supprimer();
    Choisir({4});
    tc->DupliquerEnFin();
    dc->Undo(); // the copy goes to the kept pages
    const int avant = UHandles::NbHandles();
    // Live pages: 1, 4, 5, 6 on the strip; 2, 3 and the copy kept for undo.
    tc->ClearObjects();
    // Four live pages and three kept ones give back one handle each, 4 + 3 = 7; a page forgotten
    // would change the count.
    EXPECT_EQ(UHandles::NbHandles(), avant - 7);
    EXPECT_EQ(tc->TabsCount(), 1);
    EXPECT_TRUE(tc->TabsSupprimes().isEmpty());
    // Undoing a step whose pages are gone does nothing.
    dc->Undo();
    EXPECT_EQ(tc->TabsCount(), 1);
}

TEST_F(PagesTest, DepotDeTabsGlisses)
{
    Choisir({1, 2});
    // The index is taken before the move: dropping at 5 puts the pages just before page 5.
    tc->DeposerTabs(5);
    EXPECT_EQ(Ordre(), QStringLiteral("PG,3,4,1,2,5,6"));
    tc->SelectTab(0, Qt::NoModifier);
    // The general page cannot be moved, so the drop leaves the order as it is.
    tc->DeposerTabs(3);
    EXPECT_EQ(Ordre(), QStringLiteral("PG,3,4,1,2,5,6"));
}
