/*
 * Checks edits that translate between displayed text and typed values: a general edit whose type
 * is set at run time, and two edits dedicated to integers and reals with limits. The first fixture
 * focuses the general edit and drives it with keystrokes, pasted text or direct assignments. The
 * second adds a neutral field and a cancel button, because its limits are checked when the focus
 * leaves. Both clear the recorded messages first, since these are shared between tests.
 */
#include "OutilsGui.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "uikit/gui/CGenEdit.h"
#include "uikit/gui/UDialoguesQZ.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct GenEditTest : ::testing::Test
{
    void SetUp() override
    {
        KQZR::Utils::EffacerMessagesEnregistres();
        fiche = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(fiche.get());
        e = new TGenEdit(fiche.get());
        e->setObjectName(QStringLiteral("Ed1"));
        autre = new QLineEdit(fiche.get());
        l->addWidget(e);
        l->addWidget(autre);
        OutilsGui::Activer(fiche.get());
        e->setFocus();
    }
    std::unique_ptr<QWidget> fiche;
    TGenEdit* e = nullptr;
    QLineEdit* autre = nullptr;
};

// The edits signal their state through the Base colour of the palette, which the tests compare
// with the error, changing and OK colours.
QColor Fond(const QLineEdit* e)
{
    return e->palette().color(QPalette::Base);
}

} // namespace

TEST_F(GenEditTest, CoefficientAffichage)
{
    e->SetGE_TypeVal(_double);
    e->SetGE_CoefAff(100);
    // The display is 0.25 * 100 = 25, and reading divides again, so a typed 30 gives 0.3.
    e->SetValeurD(0.25);
    EXPECT_EQ(e->text(), QStringLiteral("25"));
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(e->ValeurD(), 0.3);
    // An accessor that does not match the type in force throws instead of converting, and the
    // message starts with the object name of the edit.
    EXPECT_THROW(e->ValeurI(), Exception);
    try {
        e->ValeurS();
    } catch (const Exception& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Ed1 : erreur d'affectation de type"));
    }
}

TEST_F(GenEditTest, FiltresDesReels)
{
    e->SetGE_TypeVal(_double);
    e->clear();
    // Spaces and letters foreign to a number are dropped while typing and the exponent is put in
    // upper case, so "1 e3x" becomes "1E3", that is 1000.
    QTest::keyClicks(e, QStringLiteral("1 e3x"));
    EXPECT_EQ(e->text(), QStringLiteral("1E3"));
    EXPECT_DOUBLE_EQ(e->ValeurD(), 1000);
    // Pasted text goes through the same filters.
    e->clear();
    QApplication::clipboard()->setText(QStringLiteral("2 e-1 z"));
    QTest::keySequence(e, QKeySequence::Paste);
    EXPECT_EQ(e->text(), QStringLiteral("2E-1"));
}

TEST_F(GenEditTest, ExpressionApresEgal)
{
    e->SetGE_TypeVal(_double);
    e->SetValeurD(1);
    // Armed before the key is sent, because the equal sign opens the input dialog while the
    // keystroke is being handled. On acceptance the expression is evaluated and its result
    // replaces the text, while CalculPrec keeps the expression itself.
    OutilsGui::QuandVisible<TFMiniInput>([](TFMiniInput* m) {
        m->Ed->setText(QStringLiteral("2*3"));
        m->accept();
    });
    QTest::keyClick(e, Qt::Key_Equal);
    EXPECT_EQ(e->text(), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(e->ValeurD(), 6);
    EXPECT_EQ(e->CalculPrec(), QStringLiteral("2*3"));
    // A failed evaluation leaves the value.
    OutilsGui::QuandVisible<TFMiniInput>([](TFMiniInput* m) {
        m->Ed->setText(QStringLiteral("2*"));
        m->accept();
    });
    QTest::keyClick(e, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(e->ValeurD(), 6);
}

TEST_F(GenEditTest, EntierHorsBornes)
{
    e->SetGE_TypeVal(_integer);
    // Bounds are given as text whatever the type of value, and are interpreted according to that
    // type.
    e->SetGE_ValMin(QStringLiteral("1"));
    e->SetGE_ValMax(QStringLiteral("10"));
    e->TypeText(QStringLiteral("11"));
    EXPECT_FALSE(e->ValOK());
    EXPECT_EQ(Fond(e), e->GE_ColorErr());
    // A value out of bounds is flagged by ValOK, the colour and the tool tip, but it is still
    // returned as it stands; text that is no integer reads as 0.
    EXPECT_EQ(e->ValeurI(), 11);
    EXPECT_TRUE(e->toolTip().endsWith(QStringLiteral("1 <= (valeur admise) <= 10")));
    e->EcrireTexte(QStringLiteral("abc"));
    EXPECT_EQ(e->ValeurI(), 0);
    e->TypeText(QStringLiteral("7"));
    EXPECT_TRUE(e->ValOK());
    // An admissible text entered through TypeText counts as a change in progress, whereas a value
    // set with SetValeurI gets the OK colour.
    EXPECT_EQ(Fond(e), e->GE_ColorChanging());
    e->SetValeurI(4);
    EXPECT_EQ(Fond(e), e->GE_ColorOK());
}

TEST_F(GenEditTest, TextesEtBlancs)
{
    // No type is chosen in this test, so the edit holds text. The bound itself is admitted: "abcd"
    // passes and "abcde" does not.
    e->SetGE_ValMax(QStringLiteral("abcd"));
    e->TypeText(QStringLiteral("abcde"));
    EXPECT_FALSE(e->ValOK());
    e->TypeText(QStringLiteral("abcd"));
    EXPECT_TRUE(e->ValOK());
    e->SetGE_FltrSpace(fsNoLeadingSpace);
    // The field must be empty so that the first typed space really is a leading one. That space is
    // dropped, while the one between a and b stays.
    e->EcrireTexte(QString());
    QTest::keyClicks(e, QStringLiteral(" a b"));
    EXPECT_EQ(e->text(), QStringLiteral("a b"));
}

TEST_F(GenEditTest, Dates)
{
    e->SetGE_TypeVal(_date);
    e->SetValeurDT(CGenEdit::DateVersJours(QDate(2024, 3, 5)));
    EXPECT_EQ(e->text(), QStringLiteral("05/03/24"));
    // Dates are held as a number of days in a double. As 31 December 1899 is day 1, day 0 is 30
    // December 1899.
    EXPECT_DOUBLE_EQ(CGenEdit::DateVersJours(QDate(1899, 12, 31)), 1);
    // February has no 31st day: the reading gives 0, and TraductionOK tells this failure apart
    // from a genuine zero.
    e->TypeText(QStringLiteral("31/02/24"));
    EXPECT_DOUBLE_EQ(e->ValeurDT(), 0);
    EXPECT_FALSE(e->TraductionOK());
}

namespace {

struct LimitesTest : ::testing::Test
{
    void SetUp() override
    {
        KQZR::Utils::EffacerMessagesEnregistres();
        fiche = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(fiche.get());
        li = new TLongintEdit(fiche.get());
        de = new TDbleEdit(fiche.get());
        autre = new QLineEdit(fiche.get());
        annuler = new QPushButton(QStringLiteral("Annuler"), fiche.get());
        // This dynamic property marks the button as a way out: moving the focus to it skips the
        // check of limits that an ordinary field would trigger.
        annuler->setProperty("annuler", true);
        annuler->setFocusPolicy(Qt::StrongFocus);
        for (QWidget* w : {static_cast<QWidget*>(li), static_cast<QWidget*>(de), static_cast<QWidget*>(autre),
                           static_cast<QWidget*>(annuler)})
            l->addWidget(w);
        OutilsGui::Activer(fiche.get());
    }
    std::unique_ptr<QWidget> fiche;
    TLongintEdit* li = nullptr;
    TDbleEdit* de = nullptr;
    QLineEdit* autre = nullptr;
    QPushButton* annuler = nullptr;
};

} // namespace

TEST_F(LimitesTest, EntierHorsLimitesGardeLeFocus)
{
    li->setText(QStringLiteral("123456"));
    EXPECT_TRUE(li->CheckOK()); // limits 0 and 0: any integer
    li->SetValMin(1);
    li->SetValMax(10);
    li->setFocus();
    li->setText(QStringLiteral("12"));
    // Leaving with 12 while the limits are 1 and 10 records a message and brings the focus back to
    // the edit. Events are processed before looking at where the focus ended.
    autre->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(KQZR::Utils::MessagesEnregistres().empty());
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Texte,
              QStringLiteral("valeur non entière ou hors limites (<1 ou >10)"));
    EXPECT_TRUE(li->hasFocus());
    // Towards Cancel the focus goes.
    KQZR::Utils::EffacerMessagesEnregistres();
    annuler->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(annuler->hasFocus());
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
    li->setText(QString());
    EXPECT_FALSE(li->CheckOK()); // empty reads 0, below 1
    // Two zero limits switch the check off again, so the empty text is simply read as 0.
    li->SetValMin(0);
    li->SetValMax(0);
    li->setText(QString());
    EXPECT_EQ(li->Valeur(), 0);
    // Reading takes the leading digits, and the text is then reduced to what was understood.
    li->setText(QStringLiteral("42 et la suite"));
    EXPECT_EQ(li->Valeur(), 42);
    EXPECT_EQ(li->text(), QStringLiteral("42"));
}

TEST_F(LimitesTest, ReelAvecMinimum)
{
    EXPECT_EQ(de->text(), QStringLiteral("0.00"));
    de->SetValMax(100);
    // The current value is 0, below the new minimum, so it is raised to 5 at once and displayed
    // with two decimals.
    de->SetValMin(5);
    EXPECT_DOUBLE_EQ(de->Valeur(), 5);
    EXPECT_EQ(de->text(), QStringLiteral("5.00"));
    // Leading spaces are ignored and the decimal comma is accepted.
    de->setText(QStringLiteral("  7,5"));
    EXPECT_DOUBLE_EQ(de->Valeur(), 7.5);
    de->setText(QStringLiteral("abc"));
    EXPECT_FALSE(de->ValOK());
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Texte,
              QStringLiteral("valeur non réelle ou hors limites (<5.00 ou >100.00)"));
    // The character filter acts on keystrokes, not on setText: "abc" could be set above, but the
    // typed x is refused and only the 1 is added.
    QTest::keyClicks(de, QStringLiteral("x1"));
    EXPECT_TRUE(de->text().endsWith(u'1'));
    EXPECT_FALSE(de->text().contains(u'x'));
}
