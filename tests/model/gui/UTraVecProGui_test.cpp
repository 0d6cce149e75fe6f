#include "model/gui/UTraVecProGui.h"

#include "model/UTraVecPro.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage Dessiner(const TTraVecPro& t, const TV8x2R* fibres, int nfib)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter p(&image);
    UTraVecProGui::Tracer(t, p, 200, 200, fibres, nfib);
    p.end();
    return image;
}

QRgb Pixel(const QImage& i, int x, int y)
{
    return i.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb Blanc = 0xFFFFFF;
constexpr QRgb Noir = 0x000000;
constexpr QRgb Rouge = 0xFF0000;

} // namespace

// A rectangle 100 × 50 mm in 200 × 200 pixels: scale 0.7 × 100/50, its corners at 100 ± 70,
// 100 ± 35.
TEST(TracerContour, EchelleAxesContourEtFibres)
{
    TTraVecPro r;
    r.CalculerTraVecProAjoutRec(100, 50, false, true, false);
    TV8x2R f = r.CalculerFibres();
    const QImage i = Dessiner(r, &f, 8);
    EXPECT_EQ(Pixel(i, 1, 1), Blanc);
    EXPECT_EQ(Pixel(i, 199, 199), Blanc);
    // the axes through the centre
    EXPECT_EQ(Pixel(i, 60, 100), Rouge);
    EXPECT_EQ(Pixel(i, 100, 150), Rouge);
    // the outline's edges, and nothing inside it
    EXPECT_EQ(Pixel(i, 150, 65), Noir);
    EXPECT_EQ(Pixel(i, 150, 135), Noir);
    EXPECT_EQ(Pixel(i, 30, 80), Noir);
    EXPECT_EQ(Pixel(i, 170, 120), Noir);
    EXPECT_EQ(Pixel(i, 150, 80), Blanc);
    EXPECT_EQ(Pixel(i, 171, 80), Blanc);
    // the fibres at the corners: squares of 5 pixels
    for (auto [x, y] : {std::pair{30, 135}, std::pair{30, 65}, std::pair{170, 135}, std::pair{170, 65}}) {
        EXPECT_EQ(Pixel(i, x - 2, y - 2), Rouge) << x << "," << y;
        EXPECT_EQ(Pixel(i, x + 2, y + 2), Rouge) << x << "," << y;
        EXPECT_NE(Pixel(i, x + 3, y + 3), Rouge) << x << "," << y;
    }
}

TEST(TracerContour, PlumeLeveeEntreLesParcoursEtFibresJusquAuPremierZero)
{
    TTraVecPro t;
    t.AjoutSection({-50, 10, -30, 10, -30, 30, -50, 30}, 0);
    t.AjoutSection({30, 10, 50, 10, 50, 30, 30, 30}, 0);
    TV8x2R f;
    f(1, 1) = -0.05;
    f(1, 2) = 0.01;
    f(3, 1) = 0.05; // after a fibre at (0, 0): not drawn
    f(3, 2) = 0.01;
    const QImage i = Dessiner(t, &f, 8);
    // scale 0.7 × min(100/50, 100/10, 100/30) = 1.4
    EXPECT_EQ(Pixel(i, 100 - 56, 100 - 42), Noir); // the top edges of both squares
    EXPECT_EQ(Pixel(i, 100 + 56, 100 - 42), Noir);
    EXPECT_EQ(Pixel(i, 100 + 56, 100 - 28), Blanc);
    // the jump from the first run to the second is not drawn
    EXPECT_EQ(Pixel(i, 80, 86), Blanc);
    EXPECT_EQ(Pixel(i, 100 - 70, 100 - 14), Rouge);
    EXPECT_NE(Pixel(i, 100 + 70, 100 - 14), Rouge);

    // An empty outline or one at the origin draws the axes alone.
    const QImage vide = Dessiner(TTraVecPro(), nullptr, 0);
    EXPECT_EQ(Pixel(vide, 60, 100), Rouge);
    EXPECT_EQ(Pixel(vide, 150, 150), Blanc);
    TTraVecPro origine;
    origine.AjoutPt(0, 0, 0);
    origine.AjoutPt(0, 0, 1);
    const QImage point = Dessiner(origine, nullptr, 0);
    EXPECT_EQ(Pixel(point, 100, 100), Noir);
    EXPECT_EQ(Pixel(point, 150, 150), Blanc);
}
