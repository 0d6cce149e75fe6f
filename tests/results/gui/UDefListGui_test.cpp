/*
 * Drives the object chooser window without a user. FixerProcExecModal installs a function that
 * runs in place of the modal loop: executer2 prepares the window, calls that function with it, and
 * converts the returned result code and the state of the controls into a TListeAff. The function
 * can therefore inspect the window as the user would see it, then tick, type or click. The last
 * tests cover the help calls, the splitter width kept in the settings, and the shared window that
 * UDefListGui connects to the DemanderListe functions.
 */
#include "results/gui/UDefListGui.h"

#include "../ChoixListesTest.h"
#include "common/MagasinReglages.h"

#include "foundation/CwinReg.h"
#include "foundation/HtmlHelpAPIqz.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>

using UDefList::ListeAffVide;
using UDefList::TexteListeAff;

namespace {

// Adds the release of the window state to the model fixture, plus helpers that read list boxes and
// imitate typing.
class FDefListTest : public ChoixListesTest
{
protected:
    // The modal function often captures locals of a test by reference, so it is removed once the
    // body has ended. The windows are freed before the base class does its own clean-up.
    void TearDown() override
    {
        TFDefList::FixerProcExecModal({});
        UDefListGui::LibererFenetres();
        ChoixListesTest::TearDown();
    }

    // Returns the texts in row order, so comparisons also check the sorting.
    static QStringList Items(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r.append(l->item(i)->text());
        return r;
    }

    // Returns row indexes, not object numbers: with nodes numbered from 1, row 1 is node 2.
    static QList<int> Coches(const QListWidget* l)
    {
        QList<int> r;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                r.append(i);
        return r;
    }

    // Types the text into the list box as the keyboard would.
    static void Taper(QComboBox* c, const QString& texte)
    {
        // The events go to the line edit inside the combo box, one per character, and are handled
        // before sendEvent returns. Qt treats this as editing by the user, which setEditText does
        // not do, so the reactions to typing are triggered as well.
        for (QChar ch : texte) {
            QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(c->lineEdit(), &appui);
        }
    }
};

} // namespace

TEST_F(FDefListTest, WindowLayoutAndLowerPanel)
{
    Noeud(1, 0);
    Repere(QStringLiteral("R1"));
    TFDefList f;
    EXPECT_EQ(f.objectName(), QStringLiteral("FDefList"));
    EXPECT_EQ(f.LbGroupes->text(), QStringLiteral("Groupes"));
    EXPECT_EQ(f.LbObjets->text(), QStringLiteral("Eléments"));
    EXPECT_EQ(f.BtToutLister->text(), QStringLiteral("Tout lister"));
    EXPECT_EQ(f.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.OKBtn->toolTip(), QStringLiteral("accepte la sélection"));
    EXPECT_EQ(f.CancelBtn->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(f.LbRepere->text(), QStringLiteral("Repère actif "));
    EXPECT_EQ(f.LbMacbar->text(),
              QStringLiteral(
                  "la liste sera traitée comme une macro-barre pour affichage des déplacements relatifs"));
    EXPECT_TRUE(f.CmBxGE->isEditable());
    // The checks that follow dereference WR, so the test stops here if it is missing.
    ASSERT_NE(f.WR, nullptr);
    EXPECT_EQ(f.WR->CleFiche(), QStringLiteral("FDefList"));

    struct Cas_
    {
        quint8 selSup;
        bool GrpSeul;
        bool panneau;
        QWidget* page;
    };
    // Lower panel 0 is hidden, 1 shows the frame page and 2 the macro-bar page. The last row also
    // sets GrpSeul, which hides the object list and leaves the groups.
    const Cas_ cas[] = {
        {0, false, false, nullptr}, {1, false, true, f.TbSrepere}, {2, true, true, f.TbSmacbar}};
    for (const Cas_& c : cas) {
        // Installed anew for each row because it captures that row by reference. Its checks run
        // inside executer2, once the window has been filled.
        TFDefList::FixerProcExecModal([&](TFDefList& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("titre ") + QString::number(c.selSup));
            EXPECT_TRUE(w.BtToutLister->isDefault());
            EXPECT_FALSE(w.OKBtn->isDefault());
            EXPECT_EQ(w.CmBxGE->currentText(), QStringLiteral("1a3"));
            // isHidden reports the widget's own state and does not depend on the window being on
            // screen, as isVisible would.
            EXPECT_EQ(!w.PnSup->isHidden(), c.panneau) << int(c.selSup);
            EXPECT_EQ(w.PnObjets->isHidden(), c.GrpSeul);
            if (c.page) {
                EXPECT_EQ(w.PnSup->currentWidget(), c.page);
            }
            if (c.selSup == 1) {
                EXPECT_EQ(w.CmBxReperes->itemText(0), QStringLiteral("général"));
                // The general frame and R1.
                EXPECT_EQ(w.CmBxReperes->count(), 2);
                EXPECT_EQ(w.CmBxReperes->currentText(), QStringLiteral("général"));
            }
            return TFDefList::ResultatAnnuler;
        });
        // The same window serves the three rows, so each call has to refresh the title, the panels
        // and the text left by the one before.
        const TListeAff r = f.executer2(u'N', QStringLiteral("titre ") + QString::number(c.selSup), false,
                                        c.selSup, c.GrpSeul, QStringLiteral("1a3"));
        EXPECT_TRUE(ListeAffVide(r));
        EXPECT_FALSE(r.tout);
    }
}

TEST_F(FDefListTest, SelectedObjectsStartTickedAndTypedListIsAdded)
{
    for (qint32 i = 1; i <= 5; ++i)
        Noeud(i, i);
    // Index 1 is the second node, number 2. An object already selected in the model must start out
    // ticked, hence row 1 in the check below.
    UO_Noeud::NoeudsCourants->GetItem(1)->SetObjSel(true);
    TGroupe* g = Groupe(QStringLiteral("HAUT"), 1, QStringLiteral("5"));
    (void)g;
    TFDefList f;
    TFDefList::FixerProcExecModal([&](TFDefList& w) {
        EXPECT_EQ(Items(w.LBObjets),
                  QStringList({QStringLiteral("1  "), QStringLiteral("2  "), QStringLiteral("3  "),
                               QStringLiteral("4  "), QStringLiteral("5  ")}));
        EXPECT_EQ(Coches(w.LBObjets), QList<int>({1}));
        EXPECT_EQ(Items(w.LBgroupes), QStringList({QStringLiteral("HAUT (1)")}));
        w.LBgroupes->item(0)->setCheckState(Qt::Checked);
        w.CmBxGE->setFocus();
        // The surrounding spaces are deliberate: the text must work with them and enter the
        // history without them, as "3,4".
        Taper(w.CmBxGE, QStringLiteral(" 3,4 "));
        // Typing makes OK the default button.
        EXPECT_TRUE(w.OKBtn->isDefault());
        EXPECT_FALSE(w.BtToutLister->isDefault());
        // The click closes the dialog with its result code, which is then returned as the outcome
        // of the modal run.
        w.OKBtn->click();
        return w.result();
    });
    TListeAff r = f.executer2(u'N', QStringLiteral("noeuds"), false, 0, false, QString());
    EXPECT_FALSE(r.tout);
    // Node 2 comes from the initial tick, 5 from the group HAUT, 3 and 4 from the typed text.
    EXPECT_EQ(Numeros(r), QList<qint32>({2, 3, 4, 5}));
    // The text used enters the history, once, at the top.
    ASSERT_GE(f.CmBxGE->count(), 1);
    EXPECT_EQ(f.CmBxGE->itemText(0), QStringLiteral("3,4"));
    // Uses the same text a second time; the history must still hold one entry.
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        w.CmBxGE->setEditText(QStringLiteral("3,4"));
        return TFDefList::ResultatOK;
    });
    f.executer2(u'N', QStringLiteral("noeuds"), false, 0, false, QString());
    EXPECT_EQ(f.CmBxGE->count(), 1);
}

TEST_F(FDefListTest, OneOnlyKeepsTheLastTick)
{
    for (qint32 i = 1; i <= 3; ++i)
        Appui(i, i);
    TFDefList f;
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        // The one-object flag reaches the window through executer2, and it also switches the
        // groups off, so their list is empty.
        EXPECT_TRUE(w.UnSeul_);
        EXPECT_FALSE(w.grpvis);
        EXPECT_EQ(w.LBgroupes->count(), 0);
        w.LBObjets->item(0)->setCheckState(Qt::Checked);
        // Ticking row 2 must untick row 0 at once, while the window is still open, not when OK is
        // pressed.
        w.LBObjets->item(2)->setCheckState(Qt::Checked);
        EXPECT_EQ(Coches(w.LBObjets), QList<int>({2}));
        w.LBObjets->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(Coches(w.LBObjets), QList<int>({1}));
        return TFDefList::ResultatOK;
    });
    // Row 1 was the last one ticked, and it holds support 2.
    EXPECT_EQ(Numeros(f.executer2(u'A', QStringLiteral("appui"), true, 0, false, QString())),
              QList<qint32>({2}));
}

TEST_F(FDefListTest, ListAllAndBeams)
{
    // Beam 3 is created first, yet the rows are ordered by number: row 0 is beam 1 and row 1 is
    // beam 3.
    TObjTest* p3 = TObjTest::Create(32, 3);
    TObjTest* p1 = TObjTest::Create(32, 1);
    TFDefList f;
    TFDefList::FixerProcExecModal([&](TFDefList& w) {
        EXPECT_EQ(Items(w.LBObjets), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
        w.BtToutLister->click();
        return w.result();
    });
    const TListeAff r = f.executer2(u'P', QStringLiteral("poutres"), false, 0, false, QString());
    EXPECT_TRUE(r.tout);
    EXPECT_EQ(TexteListeAff(r), QStringLiteral("(tout)"));
    // Each item carries the beam whose number it shows.
    EXPECT_EQ(Objets(r), std::vector<TObjXQ*>({p1, p3}));
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        w.LBObjets->item(1)->setCheckState(Qt::Checked);
        return TFDefList::ResultatOK;
    });
    // Compares the object itself, since a right text on an item carrying the wrong beam would go
    // unnoticed otherwise.
    EXPECT_EQ(Objets(f.executer2(u'P', QStringLiteral("poutres"), false, 0, false, QString())),
              std::vector<TObjXQ*>({p3}));
}

TEST_F(FDefListTest, CancelKeepsTheWorkingFrame)
{
    Noeud(1, 0);
    Noeud(2, 0);
    TRepTrav* r1 = Repere(QStringLiteral("R1"));
    TRepTrav* r2 = Repere(QStringLiteral("R2"));
    UO_Repere::ActiverRepere(r1);
    TFDefList f;
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        EXPECT_EQ(w.CmBxReperes->currentText(), QStringLiteral("R1"));
        // The row is looked up by name so that the test does not depend on the order of the
        // frames.
        w.CmBxReperes->setCurrentIndex(w.CmBxReperes->findText(QStringLiteral("R2")));
        w.LBObjets->item(0)->setCheckState(Qt::Checked);
        // A frame and an object are both chosen before the cancel, so an empty answer with R1
        // still current shows that neither was applied.
        return TFDefList::ResultatAnnuler;
    });
    EXPECT_TRUE(ListeAffVide(f.executer2(u'N', QStringLiteral("n"), false, 1, false, QString())));
    EXPECT_EQ(UO_Repere::RepereCourant, r1);
    // Makes the same choices again and changes just the result code. R2 becoming current is thus
    // due to OK, not to the change in the combo box.
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        w.CmBxReperes->setCurrentIndex(w.CmBxReperes->findText(QStringLiteral("R2")));
        w.LBObjets->item(0)->setCheckState(Qt::Checked);
        return TFDefList::ResultatOK;
    });
    f.executer2(u'N', QStringLiteral("n"), false, 1, false, QString());
    EXPECT_EQ(UO_Repere::RepereCourant, r2);
}

TEST_F(FDefListTest, UnknownGroupInTheTextShowsTheErrorAndListsNothing)
{
    Noeud(1, 0);
    TFDefList f;
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        // The ticked node is valid, but the error in the text must discard it too.
        w.LBObjets->item(0)->setCheckState(Qt::Checked);
        w.CmBxGE->setEditText(QStringLiteral("absent"));
        return TFDefList::ResultatOK;
    });
    EXPECT_TRUE(ListeAffVide(f.executer2(u'N', QStringLiteral("n"), false, 0, false, QString())));
    ASSERT_EQ(MessagesBoites().size(), 1);
    // The name was typed in lower case and is reported in capitals.
    EXPECT_NE(MessagesBoites()[0].indexOf(QStringLiteral("ABSENT")), -1);
    // A refused text does not enter the history.
    EXPECT_EQ(f.CmBxGE->count(), 0);
}

TEST_F(FDefListTest, HelpKeyAndButton)
{
    TFDefList f;
    QStringList pages;
    HtmlHelpAPIqz::FixerFichierAide(QStringLiteral("tramvik.chm"));
    // Records the requested page instead of opening a viewer; returning true reports that the page
    // was shown.
    HtmlHelpAPIqz::FixerProcAfficherPageAide([&](const QString& page) {
        pages.append(page);
        return true;
    });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &f1);
    f.BtAide->click();
    // The function captures the local list of pages, so it must be removed before the test ends.
    // The help file name is global as well and is reset next.
    HtmlHelpAPIqz::FixerProcAfficherPageAide({});
    HtmlHelpAPIqz::FixerFichierAide(QString());
    // One entry for the F1 key and one for the button, both leading to the same page.
    EXPECT_EQ(pages,
              QStringList({QStringLiteral("fenetre_deflist.htm"), QStringLiteral("fenetre_deflist.htm")}));
}

TEST_F(FDefListTest, SplitterWidthIsKeptInTheSettings)
{
    // Temporary settings storage shared by the two blocks below: the first window saves its width,
    // and the second, a new window, has to find it again.
    TMagasinReglages reglages;
    ASSERT_TRUE(reglages.Valide());
    auto magasin = [&] { return reglages.Magasin(); };
    {
        TFDefList f;
        auto wr = magasin();
        wr->ChargeReg(0);
        // Nothing is stored yet, so loading gives the default width of 50, which the splitter
        // takes on once the window is shown.
        EXPECT_EQ(f.LargeurGroupes(), 50);
        f.show();
        EXPECT_EQ(f.Splitter->sizes().value(0), 50);
        // The user widens the group list, then the window closes.
        f.Splitter->setSizes({130, f.Splitter->width() - 130});
        f.hide();
        // Writes the width to the settings; the entry is named after the window and the splitter,
        // separated by a tab.
        wr->RangeReg(0);
        EXPECT_EQ(wr->LireStore(QStringLiteral("FDefList\tSplitter")), QStringLiteral("130"));
        // Never below the minimum.
        wr->EcrireStore(QStringLiteral("FDefList\tSplitter"), QStringLiteral("10"));
        // Reloads from the altered entry: 10 is below the minimum, so the width becomes 50.
        f.WR->OnChargeReg();
        EXPECT_EQ(f.LargeurGroupes(), 50);
    }
    {
        TFDefList f;
        auto wr = magasin();
        wr->ChargeReg(0);
        // The 10 was written after RangeReg and was not followed by another save, so the new
        // window gets the 130 saved before.
        EXPECT_EQ(f.LargeurGroupes(), 130);
        f.show();
        EXPECT_EQ(f.Splitter->sizes().value(0), 130);
    }
}

TEST_F(FDefListTest, InstalledWindowAnswersTheListings)
{
    Type(4, QStringLiteral("HEB300"));
    // Creates the shared window and connects it to the DemanderListe functions, which from then on
    // open it instead of listing everything.
    UDefListGui::InstallerRoutinesFenetres();
    ASSERT_NE(UDefListGui::FDefList, nullptr);
    TFDefList::FixerProcExecModal([](TFDefList& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("types"));
        EXPECT_EQ(Items(w.LBObjets), QStringList({QStringLiteral("HEB300")}));
        w.LBObjets->item(0)->setCheckState(Qt::Checked);
        return TFDefList::ResultatOK;
    });
    const TListeAff r = UDefList::DemanderListe3(u'T', QStringLiteral("types"), QString(), false, 0, false);
    EXPECT_EQ(Numeros(r), QList<qint32>({4}));
    UDefListGui::LibererFenetres();
    // After the release the request is answered without a window again, so the whole list comes
    // back with tout set.
    EXPECT_TRUE(UDefList::DemanderListe2(u'T', QString(), false, 0, false, QString()).tout);
}
