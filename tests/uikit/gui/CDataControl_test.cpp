/*
 * Exercises a data control that edits several objects at once through bound edits and a check box,
 * together with its undo history. The fixture supplies the objects through OnGetObjetsAEditer,
 * copies their values into the edits in OnAfficher and back into the objects in OnLireFiche. In
 * the typing tests a change is committed when the edit loses the focus, so the helpers type, move
 * the focus to a neutral line edit and run the event loop. Undo and redo are likewise followed by
 * processEvents before the objects are checked.
 */
#include "OutilsGui.h"

#include "foundation/KQZR.Utils.h"
#include "uikit/gui/CDataControl.h"
#include "uikit/gui/UDialoguesQZ.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TObjet
{
    QString a;
    QString b;
    double d = 0;
};

struct PanneauTest : ::testing::Test
{
    void SetUp() override
    {
        // Recorded messages do not belong to the fixture and would survive from one test to the
        // next, so they are cleared first.
        KQZR::Utils::EffacerMessagesEnregistres();
        fiche = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(fiche.get());
        dc = new TDataControl(fiche.get());
        ea = new TdcGenEdit(fiche.get());
        ea->setObjectName(QStringLiteral("EdA"));
        eb = new TdcGenEdit(fiche.get());
        eb->setObjectName(QStringLiteral("EdB"));
        ed = new TdcGenEdit(fiche.get());
        ed->setObjectName(QStringLiteral("EdD"));
        ed->SetGE_TypeVal(_double);
        // The edit shows the stored value multiplied by this coefficient and divides again on
        // reading: 0.25 is displayed as 25, and a typed 40 is stored as 0.4.
        ed->SetGE_CoefAff(100);
        autre = new QLineEdit(fiche.get());
        for (QWidget* w : std::initializer_list<QWidget*>{dc, ea, eb, ed, autre})
            l->addWidget(w);
        for (TdcGenEdit* e : {ea, eb, ed})
            e->SetDataControl(dc);
        // The selection is read from edites at the time of the call, so a test can change the
        // edited objects by assigning edites and then calling ReAfficher.
        dc->OnGetObjetsAEditer = [this] {
            std::vector<void*> v;
            for (TObjet* o : edites)
                v.push_back(o);
            return v;
        };
        // Runs with one object pointer at a time. A null pointer displays nothing, and the guard
        // must come before the cast result is dereferenced.
        dc->OnAfficher = [this](void* p) {
            if (!p)
                return;
            auto* o = static_cast<TObjet*>(p);
            ea->AfficherValeurS(o->a);
            eb->AfficherValeurS(o->b);
            ed->AfficherValeurD(o->d);
        };
        dc->OnLireFiche = [this](void* p) {
            auto* o = static_cast<TObjet*>(p);
            ea->LireValeurS(o->a);
            eb->LireValeurS(o->b);
            ed->LireValeurD(o->d);
        };
        OutilsGui::Activer(fiche.get());
        // Commits depend on real focus events, which Qt delivers only in the active window. A
        // failure here also leaves SetUp before ReAfficher.
        ASSERT_EQ(QApplication::activeWindow(), fiche.get());
        dc->ReAfficher();
    }
    // Gives the edit the focus before taking it away, so that it receives a focus-out even if it
    // was not focused beforehand; the event loop then runs whatever the exit has queued.
    void Quitter(QWidget* e)
    {
        e->setFocus();
        autre->setFocus();
        QCoreApplication::processEvents();
    }
    void Taper(TdcGenEdit* e, const QString& t)
    {
        e->setFocus();
        // With the whole text selected, the first typed character replaces the old content instead
        // of being added to it.
        e->selectAll();
        QTest::keyClicks(e, t);
        Quitter(e);
    }
    // The two objects differ in a and d but share b, which gives the tests both a multiple display
    // and a common value.
    TObjet o1{QStringLiteral("x"), QStringLiteral("même"), 0.25};
    TObjet o2{QStringLiteral("y"), QStringLiteral("même"), 0.5};
    std::vector<TObjet*> edites{&o1, &o2};
    // Owns the widgets below through Qt parenting. Declared after o1, o2 and edites, it is
    // destroyed before them, so the callbacks never outlive the data they point to.
    std::unique_ptr<QWidget> fiche;
    TDataControl* dc = nullptr;
    TdcGenEdit* ea = nullptr;
    TdcGenEdit* eb = nullptr;
    TdcGenEdit* ed = nullptr;
    QLineEdit* autre = nullptr;
};

} // namespace

TEST_F(PanneauTest, DeuxObjetsValeursMultiples)
{
    EXPECT_EQ(dc->NbObjets(), 2);
    // Differing values (x and y) are displayed as an empty text with the multiple flag set; the
    // common value of b is displayed as it is.
    EXPECT_TRUE(ea->AffichageMultiple());
    EXPECT_EQ(ea->ReadText(), QString());
    EXPECT_FALSE(eb->AffichageMultiple());
    EXPECT_EQ(eb->ReadText(), QStringLiteral("même"));
    // Unchanged: leaving writes nothing, a forced commit leaves the several values alone.
    Quitter(ea);
    EXPECT_FALSE(dc->CanUndo());
    dc->EnregistrerChangements();
    QCoreApplication::processEvents();
    EXPECT_EQ(o1.a, QStringLiteral("x"));
    EXPECT_EQ(o2.a, QStringLiteral("y"));
    // From here the typed value is expected to be the sole step in the undo list, labelled with
    // the object name of the edit.
    dc->Clear();
    // A typed value goes to both; one undo gives each its own back.
    Taper(ea, QStringLiteral("z"));
    EXPECT_EQ(o1.a, QStringLiteral("z"));
    EXPECT_EQ(o2.a, QStringLiteral("z"));
    ASSERT_TRUE(dc->CanUndo());
    EXPECT_EQ(TDataControl::LibellesEtapes(dc->aDefaire()), QStringLiteral("EdA"));
    EXPECT_TRUE(dc->aRefaire().isEmpty());
    dc->Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(o1.a, QStringLiteral("x"));
    EXPECT_EQ(o2.a, QStringLiteral("y"));
    EXPECT_TRUE(ea->AffichageMultiple());
    // The encoded step is copied before Redo moves it back to the undo side. Its second field,
    // between characters of code 2, is compared with the same field afterwards.
    const QString redo = dc->aRefaire();
    dc->Redo();
    QCoreApplication::processEvents();
    EXPECT_EQ(o1.a, QStringLiteral("z"));
    EXPECT_EQ(o2.a, QStringLiteral("z"));
    // The redone step names the same two objects.
    EXPECT_EQ(redo.section(QChar(2), 1, 1), dc->aDefaire().section(QChar(2), 1, 1));
    EXPECT_EQ(o1.b, QStringLiteral("même"));
}

TEST_F(PanneauTest, CoefficientDAffichageEtAnnulation)
{
    // With a single object there is no multiple value, so d is shown directly.
    edites = {&o1};
    dc->ReAfficher();
    EXPECT_EQ(ed->ReadText(), QStringLiteral("25"));
    Taper(ed, QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(o1.d, 0.4);
    dc->Undo();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(o1.d, 0.25);
}

TEST_F(PanneauTest, CrochetUneEtape)
{
    // Changes made between this call and FinModifParBouton are gathered into one step bearing the
    // given label. CanUndo stays false until the bracket is closed, and a single Undo then
    // restores both fields.
    dc->DebutModifParBouton(QStringLiteral("Bouton"));
    ea->TypeText(QStringLiteral("p"));
    eb->TypeText(QStringLiteral("q"));
    EXPECT_FALSE(dc->CanUndo());
    dc->FinModifParBouton();
    QCoreApplication::processEvents();
    EXPECT_EQ(TDataControl::LibellesEtapes(dc->aDefaire()), QStringLiteral("Bouton"));
    EXPECT_EQ(o2.a, QStringLiteral("p"));
    EXPECT_EQ(o2.b, QStringLiteral("q"));
    dc->Undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(o1.a, QStringLiteral("x"));
    EXPECT_EQ(o2.b, QStringLiteral("même"));
    EXPECT_FALSE(dc->CanUndo());
}

TEST_F(PanneauTest, TroisiemeLigneDeLaListe)
{
    // Each pass leaves the edit and so records its own step, even though the same field is changed
    // four times.
    for (const char* t : {"1", "2", "3", "4"}) {
        Taper(eb, QString::fromLatin1(t));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(TDataControl::LibellesEtapes(dc->aDefaire()).split(QStringLiteral("\r\n")).size(), 4);
    // The handler must be armed before ListeEtapes, because the dialog is opened inside that call.
    // Rows count from 0: choosing row 2 undoes the values 4, 3 and 2, which leaves "1" in place
    // and three steps to redo.
    OutilsGui::QuandVisible<TFSelUR>([](TFSelUR* f) {
        EXPECT_EQ(f->LB->count(), 4);
        f->Choisir(2);
    });
    dc->ListeEtapes(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(o1.b, QStringLiteral("1"));
    EXPECT_EQ(TDataControl::LibellesEtapes(dc->aRefaire()).split(QStringLiteral("\r\n")).size(), 3);
}

TEST_F(PanneauTest, LargeursDesBoutons)
{
    // Without lists the two visible buttons share the width, 72 / 2 = 36 each. With lists the four
    // buttons take 24 + 12 + 24 + 12 = 72.
    dc->resize(72, 24);
    EXPECT_EQ(dc->Bouton(1)->width(), 36);
    EXPECT_EQ(dc->Bouton(3)->width(), 36);
    EXPECT_FALSE(dc->Bouton(2)->isVisibleTo(dc));
    dc->SetDC_listes(true);
    EXPECT_EQ(dc->Bouton(1)->geometry(), QRect(0, 0, 24, 24));
    EXPECT_EQ(dc->Bouton(2)->geometry(), QRect(24, 0, 12, 24));
    EXPECT_EQ(dc->Bouton(3)->geometry(), QRect(36, 0, 24, 24));
    EXPECT_EQ(dc->Bouton(4)->geometry(), QRect(60, 0, 12, 24));
    EXPECT_FALSE(dc->Bouton(1)->isEnabled());
}

TEST_F(PanneauTest, ProcedureDAnnulation)
{
    QString journal;
    // The procedure receives 11 on undo and 12 on redo. Its data comes by reference and is kept
    // with the step, so the mark added during Undo is visible to Redo.
    auto proc = std::make_unique<TProcUndoDC>([&](TDataControl*, int UR, QString& data) {
        journal += QString::number(UR) + u':' + data + u';';
        data += u'!';
    });
    dc->DCdatachange(proc.get(), QStringLiteral("code"), QStringLiteral("données\té"));
    dc->Undo();
    dc->Redo();
    EXPECT_EQ(journal, QStringLiteral("11:données\té;12:données\té!;"));
    proc.reset();
    dc->Undo(); // the procedure is gone: the step is dropped
    EXPECT_FALSE(dc->CanUndo());
    EXPECT_FALSE(dc->CanRedo());
}

TEST_F(PanneauTest, CaseACocherEtTexteInterdit)
{
    auto* cb = new TdcCheckBox(fiche.get());
    cb->SetDataControl(dc);
    bool c1 = true, c2 = false;
    // Replaces the callbacks of the fixture, so the check box alone is filled and read. A null p
    // would compare unequal to &o1 and display c2, hence the test.
    dc->OnAfficher = [&](void* p) {
        if (p)
            cb->AfficherValeur(p == &o1 ? c1 : c2);
    };
    dc->OnLireFiche = [&](void* p) { cb->LireValeur(p == &o1 ? c1 : c2); };
    dc->ReAfficher();
    EXPECT_EQ(cb->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(cb->AffichageMultiple());
    int apres = 0;
    cb->OnAfterChange = [&](QObject*) { ++apres; };
    // One click takes the box from partially checked to checked and fires OnAfterChange once.
    // After the event loop both objects hold true, and Undo gives c2 its own false back.
    cb->click();
    EXPECT_EQ(cb->checkState(), Qt::Checked);
    EXPECT_EQ(apres, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c1);
    EXPECT_TRUE(c2);
    dc->Undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c1);
    EXPECT_FALSE(c2);
    // A bound edit refuses Text with an exception; its displayed content is read through ReadText.
    EXPECT_THROW(ea->Text(), Exception);
}
