// The command editor's window on the offscreen platform: keys and mouse through QTest, painting
// seen in grabbed images, the wheel's timer fired directly.
#include "OutilsGui.h"

#include "foundation/CDoUndo.h"
#include "foundation/KQZR.Utils.h"
#include "uikit/gui/CColorEdit2Gui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace CColorEdit2;

namespace {

const QString CRLF = QStringLiteral("\r\n");

struct EditeurGuiTest : ::testing::Test
{
    void SetUp() override
    {
        CColorEdit2::Initialiser();
        AnciennePP = KQZR::Utils::FixerPressePapiers({});
        CColorEdit2Gui::Installer();
        Ed.reset(static_cast<TColorEditGui*>(CColorEdit2::CreerEditeur(nullptr)));
        Ed->resize(600, 300);
        Ed->SetMargeGauche(20);
        OutilsGui::Activer(Ed.get());
        Ed->setFocus();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        Ed.reset();
        CColorEdit2Gui::Desinstaller();
        KQZR::Utils::FixerPressePapiers(AnciennePP);
        CColorEdit2::Liberer();
    }

    QPoint Pix(int x, int y) const
    {
        return QPoint(Ed->FMrgG + x * Ed->FCellW + 3, (y - Ed->FHG.y()) * Ed->FCellH + Ed->FCellH / 2);
    }

    void Souris(QEvent::Type t, QPoint p, Qt::MouseButtons b, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const Qt::MouseButton bouton = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(p), Ed->viewport()->mapToGlobal(QPointF(p)), bouton, b, m);
        QApplication::sendEvent(Ed->viewport(), &e);
    }

    KQZR::Utils::TPressePapiers AnciennePP;
    std::unique_ptr<TColorEditGui> Ed;
};

} // namespace

TEST_F(EditeurGuiTest, TheFactoryMakesTheWidgetWithItsMetrics)
{
    const QFontMetrics fm(Ed->font());
    EXPECT_TRUE(QFontInfo(Ed->font()).fixedPitch());
    EXPECT_EQ(Ed->FCellW, fm.averageCharWidth() + 2);
    EXPECT_EQ(Ed->FCellH, fm.height() + fm.leading() + 1);
    EXPECT_EQ(Ed->FMrgG, fm.horizontalAdvance(QStringLiteral("9999")) + 20);
    EXPECT_EQ(Ed->PgH, (Ed->viewport()->height() - 1) / Ed->FCellH);
    ASSERT_NE(Ed->FCompDoUndo, nullptr);
}

TEST_F(EditeurGuiTest, KeysTypeEditAndUndo)
{
    QTest::keyClicks(Ed.get(), QStringLiteral("NOEUDS"));
    QTest::keyClick(Ed.get(), Qt::Key_Return);
    QTest::keyClick(Ed.get(), Qt::Key_Tab);
    QTest::keyClicks(Ed.get(), QStringLiteral("1 0 0"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 0"));
    EXPECT_EQ(Ed->FCaret, QPoint(13, 1));
    QTest::keyClick(Ed.get(), Qt::Key_Backspace);
    QTest::keyClick(Ed.get(), Qt::Key_Home);
    QTest::keyClick(Ed.get(), Qt::Key_Delete);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n       1 0 "));
    QTest::keyClick(Ed.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 "));
    // Ctrl alone types nothing; F9 is left to the window.
    QTest::keyClick(Ed.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 "));
}

TEST_F(EditeurGuiTest, PaintingShowsMarginNumbersForcedAndSelectedColours)
{
    QString t;
    for (int i = 0; i < 14; ++i)
        t += QStringLiteral("abcdef") + CRLF;
    Ed->SetJustText(t);
    TTxtColors table;
    for (auto& c : table)
        c = TTxtColor{0x000000, 0, 0};
    table[2] = TTxtColor{0x0000FF, 0x00FF00, 0}; // entry 2: red on green (TColor)
    Ed->PTableCouleurs = &table;
    Ed->SetIxCouleurForcee(3, 3, 3);
    Ed->FDebSel = Ed->XYtoPos(QPoint(0, 5));
    Ed->FFinSel = Ed->XYtoPos(QPoint(3, 5));
    Ed->viewport()->update();
    const QImage img = Ed->viewport()->grab().toImage();
    const auto couleur = [&](int x, int y) { return img.pixelColor(x, y); };
    // The forced line's background fills its text area.
    const int yForcee = 3 * Ed->FCellH + 1;
    EXPECT_EQ(couleur(Ed->viewport()->width() - 5, yForcee), QColor(0, 255, 0));
    // Selected cells take the highlight.
    const QPoint sel = Pix(1, 5);
    EXPECT_EQ(couleur(sel.x(), 5 * Ed->FCellH + 1), Ed->palette().color(QPalette::Highlight));
    // Margin: its own colour, and something drawn (the number) in line 11's row.
    bool encre = false;
    for (int x = 1; x < Ed->FWnum; ++x)
        for (int y = 11 * Ed->FCellH; y < 12 * Ed->FCellH; ++y)
            encre = encre || img.pixelColor(x, y) != Ed->Resoudre(clBordInactif);
    EXPECT_TRUE(encre);
    EXPECT_EQ(Ed->ComposerLigne(11).Numero, QStringLiteral("  12"));
    Ed->PTableCouleurs = nullptr;
}

TEST_F(EditeurGuiTest, WheelTimerScrollsByTheAccumulatedCells)
{
    QString t;
    for (int i = 0; i < 200; ++i)
        t += QStringLiteral("x") + CRLF;
    Ed->SetJustText(t);
    Ed->SetHG(QPoint(0, 100));
    QWheelEvent w(QPointF(50, 50), Ed->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Ed->viewport(), &w);
    EXPECT_TRUE(Ed->TimWheel()->isActive());
    EXPECT_EQ(Ed->FHG.y(), 100);
    Ed->TimWheel()->stop();
    Ed->RouletteMinuterie();
    EXPECT_EQ(Ed->FHG.y(), 100 - 120 / Ed->FCellH);
    EXPECT_EQ(Ed->verticalScrollBar()->value(), Ed->FHG.y());
}

TEST_F(EditeurGuiTest, TheCaretLeftOfTheViewIsHidden)
{
    Ed->SetJustText(QString(300, u'a'));
    Ed->SetPosCaretXY(QPoint(200, 0));
    EXPECT_TRUE(Ed->CaretAffiche());
    EXPECT_GT(Ed->FHG.x(), 100);
    Ed->FCaret = QPoint(10, 0);
    EXPECT_FALSE(Ed->CaretAffiche());
}

TEST_F(EditeurGuiTest, MouseSelectsAndCtrlDragCopies)
{
    Ed->SetJustText(QStringLiteral("un\r\ndeux\r\ntrois\r\n"));
    QTest::mouseClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, Pix(1, 1));
    EXPECT_EQ(Ed->FCaret, QPoint(1, 1));
    QTest::mouseDClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, Pix(2, 1));
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("deux"));

    // A selection of the first line dragged to the end with Ctrl: a copy.
    Ed->FDebSel = Ed->XYtoPos(QPoint(0, 0));
    Ed->FFinSel = Ed->XYtoPos(QPoint(0, 1));
    TObjCEd* o0 = Ed->GetObject(0);
    Souris(QEvent::MouseButtonPress, Pix(0, 0), Qt::LeftButton);
    Souris(QEvent::MouseMove, Pix(0, 3), Qt::LeftButton);
    EXPECT_TRUE(Ed->Dragging());
    Souris(QEvent::MouseButtonRelease, Pix(0, 3), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("un\r\ndeux\r\ntrois\r\nun\r\n"));
    EXPECT_NE(Ed->GetObject(3), o0);
}

TEST_F(EditeurGuiTest, AMarginClickGoesToTheHandler)
{
    Ed->SetJustText(QStringLiteral("a\r\nb"));
    int vu = -1;
    Ed->OnClicMarge = [&vu](int l, TObjCEd*, QString&, QString&) { vu = l; };
    QTest::mouseClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, Ed->FCellH + 2));
    EXPECT_EQ(vu, 1);
}

TEST_F(EditeurGuiTest, CopyAndPasteThroughTheKeys)
{
    Ed->SetJustText(QStringLiteral("abc\r\ndef"));
    QTest::keyClick(Ed.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Ed.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Ed.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Ed.get(), Qt::Key_Return);
    QTest::keyClick(Ed.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("abc\r\ndef\r\nabc\r\ndef"));
}
