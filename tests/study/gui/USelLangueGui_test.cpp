/*
 * Drives the language dialog and the stop window of the listings without a user. A hook replaces
 * the dialog's modal run: it inspects the widgets, makes a choice and returns the dialog's result.
 * The stop window is clicked directly, and sets a flag that the listing's interruption test turns
 * into an exception.
 */
#include "results/gui/UStopListage.h"
#include "study/gui/USelLangueGui.h"

#include "listing/MvoListG.h"
#include "study/USelLangue.h"

#include "listing/ListagesTest.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class FenetresListageTest : public ListagesTest
{
protected:
    void TearDown() override
    {
        // Both hooks are global; left in place they would answer for later tests.
        TFSelLangue::FixerProcExecModal({});
        USelLangue::FixerProcChoisirLangue({});
        ListagesTest::TearDown();
    }
};

TEST_F(FenetresListageTest, LanguageDialogListsSortedLanguagesAndGivesTheChoice)
{
    // The languages come first, up to an empty line; then a text number and one text per language,
    // in the same order.
    EcrireFichierProgramme(
        QStringLiteral("textesndc.txt"),
        QStringLiteral("français\r\nenglish\r\ndeutsch\r\n\r\n1\r\n>un<\r\n>one<\r\n>eins<\r\n"));
    USelLangueGui::InstallerRoutinesFenetres();
    QStringList vues;
    QString selection;
    TFSelLangue::FixerProcExecModal([&](TFSelLangue& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sélection de la langue pour les sorties"));
        EXPECT_FALSE(f.CBxLng->isEditable());
        EXPECT_FALSE(f.CBxLng->toolTip().isEmpty());
        for (int i = 0; i < f.CBxLng->count(); ++i)
            vues << f.CBxLng->itemText(i);
        selection = f.CBxLng->currentText();
        f.CBxLng->setCurrentIndex(f.CBxLng->findText(QStringLiteral("english")));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(USelLangue::ChoisirLangueSorties());
    // Sorted, whereas the file begins with français.
    EXPECT_EQ(vues, QStringList(
                        {QStringLiteral("deutsch"), QStringLiteral("english"), QStringLiteral("français")}));
    EXPECT_EQ(selection, QStringLiteral("français"));
    EXPECT_EQ(USelLangue::NomLangueSorties(), QStringLiteral("english"));
    EXPECT_EQ(USelLangue::TexteNdC(1, 0, 0, false), QStringLiteral("one"));
    // Cancel keeps the language.
    TFSelLangue::FixerProcExecModal([](TFSelLangue& f) {
        // Index 0 is deutsch; the choice must be dropped because the dialog is rejected.
        f.CBxLng->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(USelLangue::ChoisirLangueSorties());
    EXPECT_EQ(USelLangue::NomLangueSorties(), QStringLiteral("english"));
}

TEST_F(FenetresListageTest, StopWindowAsksTheListingToStop)
{
    TFStopListage f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tramvik"));
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f.BBStop->text(), QStringLiteral("Stopper le listage"));
    EXPECT_FALSE(f.BBStop->icon().isNull());
    EXPECT_EQ(f.size(), QSize(311, 28));
    // The flag is static: if it were already set, the click would prove nothing.
    ASSERT_FALSE(MvoListG::ArretListage);
    f.BBStop->click();
    EXPECT_TRUE(MvoListG::ArretListage);
    EXPECT_THROW(MvoListG::TestInterruption(), EListageInterrompu);
}

} // namespace
