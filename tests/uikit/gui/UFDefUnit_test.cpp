/*
 * Exercises the window that sets units and decimals, a grid with one row per heading and one
 * column per quantity, which works directly on the global TableUnites and SystemeUnites. Executer
 * puts a procedure in place of the modal loop: it plays the user's clicks and returns the closing
 * code, after which OK keeps the globals and Cancel restores them. Other tests save the settings
 * to the personal file or to the settings store, reset the window and read them back. As the
 * globals and the file are shared by the tests, the fixture restores them after each one.
 */
#include "uikit/gui/UFDefUnit.h"

#include "common/MagasinReglages.h"

#include "foundation/CwinReg.h"
#include "foundation/HtmlHelpAPIqz.h"
#include "foundation/KQZR.Utils.h"
#include "study/UUnites.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

#include <memory>

using namespace UUnites;

namespace {

// The text of the default settings: a mark, the system, then for each heading seven pairs of unit
// and decimals closed by -1. Units count from 1, so 3 and 0 for forces mean the third unit, daN,
// with no decimals.
QString TexteDefaut()
{
    QString s = QStringLiteral("VU02\t0");
    for (int i = 0; i < NbRubriques; ++i)
        s += QStringLiteral("\t1\t3\t3\t0\t3\t1\t2\t3\t2\t0\t3\t3\t1\t3\t-1");
    return s;
}

class FDefUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the first CheminPerso: test mode moves the standard locations, so the
        // user's own file is never touched.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(CheminPerso());
        KQZR::Utils::EffacerMessagesEnregistres();
        TableUnites[3].Unites[0] = 2; // the window's creation puts the defaults back
        SystemeUnites = 1;
        fiche = std::make_unique<TFDefUnit>();
    }
    void TearDown() override
    {
        // The procedure set by Executer refers to locals of a call that has ended, so it is
        // dropped first.
        TFDefUnit::FixerProcExecModal({});
        fiche.reset();
        for (auto& r : TableUnites)
            r = RubriqueParDefaut();
        SystemeUnites = 0;
        // Removed while test mode is still on; after it the path would be that of the user's own
        // file.
        QFile::remove(CheminPerso());
        QStandardPaths::setTestModeEnabled(false);
    }
    static QString CheminPerso()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/unitesdef.dat";
    }

    // What the user does with the mouse: a click on a cell (press moves the current cell, release
    // ends the click), a choice in a list.
    void Cliquer(int col, int row)
    {
        fiche->SGU->setCurrentCell(row, col);
        emit fiche->SGU->cellClicked(row, col);
    }
    static void Choisir(QComboBox* liste, int index)
    {
        liste->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand.
        emit liste->activated(index);
    }
    // Runs executer with the given actions in place of the user and the given closing.
    bool Executer(std::function<void()> actions, int fermeture)
    {
        TFDefUnit::FixerProcExecModal([&](TFDefUnit&) {
            actions();
            return fermeture;
        });
        return fiche->executer();
    }
    static QStringList Elements(const QComboBox* liste)
    {
        QStringList l;
        for (int i = 0; i < liste->count(); ++i)
            l << liste->itemText(i);
        return l;
    }

    std::unique_ptr<TFDefUnit> fiche;
};

} // namespace

TEST_F(FDefUnitTest, CreationSetsTheDefaults)
{
    EXPECT_EQ(fiche->objectName(), "FDefUnit");
    EXPECT_EQ(SystemeUnites, 0);
    EXPECT_EQ(fiche->Unites2Str(), TexteDefaut());
    // One title row and 14 headings; one column of heading names and seven quantities.
    EXPECT_EQ(fiche->SGU->rowCount(), 15);
    EXPECT_EQ(fiche->SGU->columnCount(), 8);
}

TEST_F(FDefUnitTest, CellTexts)
{
    EXPECT_EQ(fiche->TexteCase(0, 0), "");
    EXPECT_EQ(fiche->TexteCase(1, 0), "longueurs");
    EXPECT_EQ(fiche->TexteCase(7, 0), "cycles");
    EXPECT_EQ(fiche->TexteCase(0, 1), "Défaut");
    EXPECT_EQ(fiche->TexteCase(0, 14), "Dynamique");
    const char* defaut[] = {"m:3", "daN:0", "MPa:1", "deg:3", "kg:0", "s:3", "Hz:3"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(fiche->TexteCase(c, 1), defaut[c - 1]) << c;
    // Charges: lengths carry a unit without decimals; Noeuds: no force.
    EXPECT_EQ(fiche->TexteCase(1, 7), "m");
    EXPECT_EQ(fiche->TexteCase(2, 7), "daN:0");
    EXPECT_EQ(fiche->TexteCase(2, 2), "");
    // An index with no unit shows nothing.
    TableUnites[0].Unites[0] = 0;
    // Units count from 1 and there are six for forces, so 0 and 9 both name nothing.
    TableUnites[0].Unites[1] = 9;
    EXPECT_EQ(fiche->TexteCase(1, 1), "");
    EXPECT_EQ(fiche->TexteCase(2, 1), "");
}

TEST_F(FDefUnitTest, AChoiceOfUnitAndDecimalsKeptByOK)
{
    const bool ok = Executer(
        [&] {
            EXPECT_TRUE(fiche->PnUD->isHidden());
            Cliquer(2, 1); // Défaut, forces
            // A selected cell is numbered 100 * (row - 1) + (column - 1): column 2 of row 1 gives
            // 1, and column 1 of row 7 gives 600. A cell that cannot be selected gives -1.
            EXPECT_EQ(fiche->Selection(), 1);
            EXPECT_FALSE(fiche->PnUD->isHidden());
            EXPECT_EQ(Elements(fiche->CmBxUnites), QStringList({"MN", "kN", "daN", "N", "kg", "T"}));
            EXPECT_EQ(fiche->CmBxUnites->currentIndex(), 2);
            EXPECT_TRUE(fiche->CmBxNDec->isEnabled());
            EXPECT_EQ(fiche->CmBxNDec->currentIndex(), 0);
            Choisir(fiche->CmBxUnites, 1);
            Choisir(fiche->CmBxNDec, 2);
            EXPECT_EQ(fiche->TexteCase(2, 1), "kN:2");
        },
        QDialog::Accepted);
    EXPECT_TRUE(ok);
    // The list counts from 0 and the table from 1, so entry 1, kN, is stored as 2. The decimals
    // are stored as chosen.
    EXPECT_EQ(TableUnites[0].Unites[1], 2);
    EXPECT_EQ(TableUnites[0].Decimales[1], 2);
    ActiverUnitesRubrique(ruDefaut);
    EXPECT_EQ(UnitesCourantes.Grandeurs[guForce].Nom, "kN");
}

TEST_F(FDefUnitTest, CancelRestoresSystemAndUnits)
{
    // Run twice, first refused and then accepted: the first pass shows that a cancel undoes both
    // the system and a unit, the second that the same actions are kept by OK.
    auto changer = [&] {
        Choisir(fiche->CmBxSysU, 1);
        Cliquer(1, 3); // Barres, lengths
        EXPECT_EQ(Elements(fiche->CmBxUnites), QStringList({"yd", "ft", "in", "ln"}));
        Choisir(fiche->CmBxUnites, 2);
        EXPECT_EQ(fiche->TexteCase(1, 3), "in:3");
    };
    EXPECT_FALSE(Executer(changer, QDialog::Rejected));
    EXPECT_EQ(SystemeUnites, 0);
    EXPECT_EQ(fiche->Unites2Str(), TexteDefaut());

    EXPECT_TRUE(Executer(changer, QDialog::Accepted));
    EXPECT_EQ(SystemeUnites, 1);
    // Entry 2 of the imperial list, in, is stored as 3.
    EXPECT_EQ(TableUnites[ruBarres].Unites[guLongueur], 3);
    EXPECT_EQ(fiche->CmBxSysU->currentIndex(), 1);
}

TEST_F(FDefUnitTest, OKAndCancelButtons)
{
    // The real buttons close the dialog with their result.
    TFDefUnit::FixerProcExecModal([](TFDefUnit& d) {
        d.CmBxSysU->setCurrentIndex(1);
        emit d.CmBxSysU->activated(1);
        d.BBann->click();
        // Returns what the click left in the dialog, so the wiring of the button is tested and not
        // a fixed code.
        return d.result();
    });
    EXPECT_FALSE(fiche->executer());
    EXPECT_EQ(SystemeUnites, 0);
    TFDefUnit::FixerProcExecModal([](TFDefUnit& d) {
        d.CmBxSysU->setCurrentIndex(1);
        emit d.CmBxSysU->activated(1);
        d.OKBtn->click();
        return d.result();
    });
    EXPECT_TRUE(fiche->executer());
    EXPECT_EQ(SystemeUnites, 1);
}

TEST_F(FDefUnitTest, CellWithoutDecimals)
{
    Executer(
        [&] {
            Cliquer(1, 7); // Charges, lengths
            EXPECT_EQ(fiche->Selection(), 600);
            EXPECT_FALSE(fiche->PnUD->isHidden());
            EXPECT_FALSE(fiche->CmBxNDec->isEnabled());
            // Lengths of this heading have no decimals to choose: the list is disabled and shows
            // no entry.
            EXPECT_EQ(fiche->CmBxNDec->currentIndex(), -1);
            EXPECT_EQ(fiche->CmBxUnites->currentIndex(), 0);
            Choisir(fiche->CmBxUnites, 1);
            EXPECT_EQ(fiche->TexteCase(1, 7), "cm");
        },
        QDialog::Accepted);
    EXPECT_EQ(TableUnites[ruCharges].Unites[guLongueur], 2);
    // Changing the unit leaves the unshown number of decimals at its default.
    EXPECT_EQ(TableUnites[ruCharges].Decimales[guLongueur], 3);
}

TEST_F(FDefUnitTest, CellsThatCannotBeSelected)
{
    Executer(
        [&] {
            Cliquer(1, 1);
            EXPECT_EQ(fiche->Selection(), 0);
            // In turn an empty cell, a heading name, a column title and a length under Dynamique.
            // The valid cell clicked before makes sure that there was a selection to lose.
            for (auto [col, row] : {std::pair{2, 2}, {0, 3}, {3, 0}, {1, 14}}) {
                Cliquer(col, row);
                EXPECT_EQ(fiche->Selection(), -1) << col << " " << row;
                EXPECT_TRUE(fiche->PnUD->isHidden());
            }
            // The lists then change nothing.
            Choisir(fiche->CmBxUnites, 0);
        },
        QDialog::Accepted);
    EXPECT_EQ(fiche->Unites2Str(), TexteDefaut());
}

TEST_F(FDefUnitTest, KeyboardMovesChangeOnlyTheSelection)
{
    Executer(
        [&] {
            Cliquer(1, 1);
            // No cellClicked is sent here, unlike in Cliquer: the selection follows the current
            // cell, but only a click fills the lists again.
            fiche->SGU->setCurrentCell(1, 2); // arrow key to Défaut, forces
            EXPECT_EQ(fiche->Selection(), 1);
            // Still the length units of the cell clicked before, although the selection is on
            // forces.
            EXPECT_EQ(Elements(fiche->CmBxUnites), QStringList({"m", "cm", "mm"}));
            // The lists now change the cell the selection is on.
            Choisir(fiche->CmBxNDec, 4);
        },
        QDialog::Accepted);
    EXPECT_EQ(TableUnites[0].Decimales[guForce], 4);
}

TEST_F(FDefUnitTest, ImperialSystem)
{
    Executer(
        [&] {
            Choisir(fiche->CmBxSysU, 1);
            // A change of system keeps the stored numbers and reads them in other lists: unit 3 of
            // forces was daN and is now lbf.
            const char* attendu[] = {"yd:3", "lbf:0", "tnf/sf:1", "deg:3", "shtn:0", "s:3", "Hz:3"};
            for (int c = 1; c <= 7; ++c)
                EXPECT_EQ(fiche->TexteCase(c, 1), attendu[c - 1]) << c;
            Cliquer(5, 14); // Dynamique, masses
            EXPECT_EQ(Elements(fiche->CmBxUnites),
                      QStringList({"long tn", "sh tn", "long cwt", "sh cwt", "lb", "oz"}));
            Choisir(fiche->CmBxUnites, 5);
            EXPECT_EQ(fiche->TexteCase(5, 14), "oz:0");
            // Back to metric: index 6 names no mass unit there.
            Choisir(fiche->CmBxSysU, 0);
            // The cell goes blank and the list shows no entry, but the stored 6 is not altered, as
            // the last check shows.
            EXPECT_EQ(fiche->TexteCase(5, 14), "");
            EXPECT_EQ(fiche->CmBxUnites->currentIndex(), -1);
        },
        QDialog::Accepted);
    EXPECT_EQ(TableUnites[ruDynamique].Unites[guMasse], 6);
}

TEST_F(FDefUnitTest, Help)
{
    HtmlHelpAPIqz::FixerProcAfficherPageAide({});
    HtmlHelpAPIqz::FixerFichierAide(QStringLiteral("tramvik.chm"));
    fiche->BBaide->click();
    EXPECT_EQ(HtmlHelpAPIqz::DernierePageAide(), "fenetre_defunit.htm");

    HtmlHelpAPIqz::FixerFichierAide(QStringLiteral("autre.chm"));
    // Another page is asked for first, or the page left by the click on the button would satisfy
    // the check for F1.
    HtmlHelpAPIqz::AfficherRubriqueAide(QStringLiteral("x.htm"));
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(fiche.get(), &appui);
    QCoreApplication::sendEvent(fiche.get(), &relache);
    EXPECT_TRUE(relache.isAccepted());
    EXPECT_EQ(HtmlHelpAPIqz::DernierePageAide(), "fenetre_defunit.htm");
    // The help file name is global, so it is cleared for the tests that follow.
    HtmlHelpAPIqz::FixerFichierAide(QString());
}

TEST_F(FDefUnitTest, DefaultsSavedAndReadBack)
{
    TableUnites[2].Unites[0] = 3;
    SystemeUnites = 1;
    const QString texte = fiche->Unites2Str();
    fiche->BtSaveDefaut->click();
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
    // Puts the defaults back, so that the text found after loading can only come from the saved
    // file.
    fiche->FormCreate();
    EXPECT_EQ(fiche->Unites2Str(), TexteDefaut());
    fiche->BtLoadDefaut->click();
    EXPECT_EQ(fiche->Unites2Str(), texte);
    EXPECT_EQ(fiche->CmBxSysU->currentIndex(), 1);
}

TEST_F(FDefUnitTest, AWriteFailureIsReported)
{
    // The defaults file cannot be written where a folder stands.
    ASSERT_TRUE(QDir().mkpath(CheminPerso()));
    fiche->BtSaveDefaut->click();
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[0].Genre, KQZR::Utils::TGenreMessage::Erreur);
    EXPECT_FALSE(KQZR::Utils::MessagesEnregistres()[0].Texte.isEmpty());
    // QFile::remove in the fixture does not delete a folder, and the folder left there would block
    // the tests that write the file.
    QDir(CheminPerso()).removeRecursively();
}

TEST_F(FDefUnitTest, SingleInstance)
{
    // Creates the window once and returns the same one afterwards; deleting it resets the global
    // pointer, so a later call can create another.
    TFDefUnit* f = UFDefUnit::CreerFDefUnit();
    EXPECT_EQ(UFDefUnit::FDefUnit, f);
    EXPECT_EQ(UFDefUnit::CreerFDefUnit(), f);
    // A shorter text is accepted: system 1, first unit 2 with 4 decimals, then -1 closes the
    // heading before its other quantities.
    f->Str2Unites(QStringLiteral("VU02\t1\t2\t4\t-1"));
    EXPECT_EQ(SystemeUnites, 1);
    EXPECT_EQ(TableUnites[0].Unites[0], 2);
    EXPECT_EQ(f->Unites2Str(), UUnites::Unites2Str());
    delete f;
    EXPECT_EQ(UFDefUnit::FDefUnit, nullptr);
}

TEST_F(FDefUnitTest, DefinitionUnitesSetting)
{
    TMagasinReglages reglages;
    ASSERT_TRUE(reglages.Valide());
    auto magasin = [&] { return reglages.Magasin(); };

    QString texte;
    {
        // The block ends the life of this wr before the next one is made, so the second reading
        // comes from what the settings kept.
        auto wr = magasin();
        wr->ChargeReg(0); // no value yet: the table stays at the defaults
        EXPECT_EQ(fiche->Unites2Str(), TexteDefaut());
        TableUnites[ruEfforts].Unites[guForce] = 2;
        TableUnites[ruEfforts].Decimales[guForce] = 2;
        SystemeUnites = 1;
        texte = fiche->Unites2Str();
        wr->RangeReg(0);
        EXPECT_EQ(wr->LireStore(QStringLiteral("FDefUnit\tDefinitionUnites")), texte);
    }
    fiche->FormCreate();
    ASSERT_EQ(fiche->Unites2Str(), TexteDefaut());
    auto wr = magasin();
    wr->ChargeReg(0);
    EXPECT_EQ(fiche->Unites2Str(), texte);

    wr.reset();
}
