/*
 * Checks a panel of vertical setting cells worked with the mouse. The panel owns no values: OnData
 * lends it a pointer to the data of a cell, the mouse changes the displayed fraction valaff, and
 * OnChange derives the real value valcal from it. Synthetic mouse and wheel events are sent
 * directly, so no window has to be shown.
 */
#include "OutilsGui.h"

#include "uikit/gui/CReglages2.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <array>

namespace {

struct ReglagesTest : ::testing::Test
{
    void SetUp() override
    {
        // Without a frame the width is exactly the number of cells times their width, 4 * 30 =
        // 120, and x / 30 gives the cell.
        r.setFrameShape(QFrame::NoFrame);
        r.SetNbCases(4);
        r.SetLargeurCase(30);
        // An index outside the four cells yields a null pointer, which stands for no cell.
        r.OnData = [this](int ix, PDataVal& pv) { pv = ix >= 0 && ix < 4 ? &cases[size_t(ix)] : nullptr; };
        r.OnChange = [this](int, PDataVal pv) {
            ++changements;
            // Linear interpolation between the bounds: a fraction of 0.75 on 0 to 10 gives 7.5.
            pv->valcal = pv->valmincal + pv->valaff * (pv->valmaxcal - pv->valmincal);
        };
        // The last cell gets a step of 0, the case of a cell that neither moves nor is drawn; the
        // others move by 0.05.
        for (int i = 0; i < 4; ++i)
            r.InitDataVal(cases[size_t(i)], QStringLiteral("c%1").arg(i), QStringLiteral("case %1").arg(i), i,
                          i == 3 ? 0 : 0.05, 0, 10, 0.5, 1);
        r.resize(r.width(), 100);
    }
    void Souris(QEvent::Type t, QPoint p)
    {
        QMouseEvent e(t, p, r.mapToGlobal(p), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(&r, &e);
    }
    void Molette(QPoint p, int delta)
    {
        QWheelEvent e(p, r.mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(&r, &e);
    }
    TReglages2 r;
    std::array<TDataVal, 4> cases;
    int changements = 0;
};

} // namespace

TEST_F(ReglagesTest, LargeurDuPanneau)
{
    EXPECT_EQ(r.BordW(), 0);
    EXPECT_EQ(r.width(), 120);
    // Sizes that are too small are raised to a minimum: 10 for the width of a cell, 1 for their
    // number.
    r.SetLargeurCase(3);
    EXPECT_EQ(r.LargeurCase(), 10);
    r.SetNbCases(0);
    EXPECT_EQ(r.NbCases(), 1);
}

TEST_F(ReglagesTest, ClicAuQuartDeLaHauteur)
{
    QLabel info;
    r.SetLabInfo(&info);
    Souris(QEvent::MouseMove, QPoint(45, 50));
    EXPECT_EQ(r.CaseCourante(), 1);
    // The top of the cell stands for 1 and the bottom for 0, so a point a quarter of the way down
    // sets 0.75. The move sent before has made cell 1 current, as x = 45 lies between 30 and 60.
    Souris(QEvent::MouseButtonRelease, QPoint(45, r.height() / 4));
    EXPECT_DOUBLE_EQ(cases[1].valaff, 0.75);
    EXPECT_DOUBLE_EQ(cases[1].valcal, 7.5);
    EXPECT_EQ(info.text(), QStringLiteral("0.000 < 7.500 < 10.000"));
    EXPECT_EQ(r.toolTip(), QStringLiteral("case 1 : 0.000 < 7.500 < 10.000"));
}

TEST_F(ReglagesTest, MoletteParCran)
{
    // A delta of 120 is one notch of the wheel and adds one step, 0.5 + 0.05; -240 then takes two
    // steps off, down to 0.45.
    Molette(QPoint(75, 50), 120);
    EXPECT_EQ(r.CaseCourante(), 2);
    EXPECT_NEAR(cases[2].valaff, 0.55, 1e-12);
    Molette(QPoint(75, 50), -240);
    EXPECT_NEAR(cases[2].valaff, 0.45, 1e-12);
    // A cell of step 0 does not move; outside the cells nothing happens.
    Molette(QPoint(105, 50), 120);
    EXPECT_DOUBLE_EQ(cases[3].valaff, 0.5);
    Molette(QPoint(500, 50), 120);
    EXPECT_EQ(r.CaseCourante(), 3);
}

TEST_F(ReglagesTest, CasesSansPasNonDessinees)
{
    r.resize(120, 60);
    const QImage im = r.grab().toImage();
    // Row of pixels where the fraction 0.5 is drawn. The same row is sampled in cell 0, where the
    // red mark is expected, and in cell 3, which has the same fraction but no step.
    const int y = int(std::nearbyint((1 - 0.5) * (im.height() - 1)));
    EXPECT_EQ(im.pixelColor(15, y), QColor(Qt::red));
    EXPECT_NE(im.pixelColor(105, y), QColor(Qt::red));
}
