/*
 * Draws a section to a bitmap with DessinerSection, reads the file back and checks chosen pixels,
 * then covers the calls that must return false. The last test follows the drawing procedure that
 * Ulistages holds: set on installation, empty again after release.
 */
#include "results/gui/UImagesSectionsGui.h"

#include "model/UTraVecPro.h"
#include "results/Ulistages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

QRgb Pixel(const QImage& i, int x, int y)
{
    // The mask drops the alpha byte that QImage::pixel returns, so colours compare as plain
    // 0xRRGGBB.
    return i.pixel(x, y) & 0xFFFFFF;
}

} // namespace

// A rectangle 100 × 50 mm in a picture of 120 pixels: scale 0.7 × 60/50, corners at 60 ± 42 and
// 60 ± 21; its fibres at the corners.
TEST(ImagesSections, TheOutlineIsSavedAsASquareBitmap)
{
    QTemporaryDir dossier;
    TTraVecPro r;
    r.CalculerTraVecProAjoutRec(100, 50, false, true, false);
    const TV8x2R f = r.CalculerFibres();
    const QString fichier = dossier.filePath(QStringLiteral("s.bmp"));
    ASSERT_TRUE(UImagesSectionsGui::DessinerSection(r, &f, 8, 120, fichier));
    QImageReader lecteur(fichier);
    EXPECT_EQ(lecteur.format(), QByteArray("bmp"));
    const QImage i = lecteur.read();
    ASSERT_EQ(i.size(), QSize(120, 120));
    EXPECT_EQ(Pixel(i, 1, 1), 0xFFFFFFu);
    // The half height is 25 mm × 0.84 = 21 pixels, so the edges cross this column at 60 - 21 = 39
    // and 60 + 21 = 81.
    EXPECT_EQ(Pixel(i, 90, 39), 0x000000u);
    EXPECT_EQ(Pixel(i, 90, 81), 0x000000u);
    EXPECT_EQ(Pixel(i, 90, 60), 0xFF0000u); // the Y axis inside the outline
    EXPECT_EQ(Pixel(i, 18, 39), 0xFF0000u); // a fibre
    // Between the edge at 39 and the axis at 60 the picture stays white: the outline is not
    // filled.
    EXPECT_EQ(Pixel(i, 90, 50), 0xFFFFFFu);
}

TEST(ImagesSections, AFileThatCannotBeWrittenOrNoSizeGiveFalse)
{
    QTemporaryDir dossier;
    TTraVecPro r;
    r.CalculerTraVecProAjoutRec(100, 50, false, true, false);
    // The size is valid here; the folder "absent" does not exist, so it is the writing that fails.
    EXPECT_FALSE(UImagesSectionsGui::DessinerSection(r, nullptr, 0, 100,
                                                     dossier.filePath(QStringLiteral("absent/s.bmp"))));
    EXPECT_FALSE(
        UImagesSectionsGui::DessinerSection(r, nullptr, 0, 0, dossier.filePath(QStringLiteral("s.bmp"))));
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("s.bmp"))));
}

TEST(ImagesSections, InstalledAsTheDrawingOfTheListings)
{
    UImagesSectionsGui::InstallerRoutinesFenetres();
    EXPECT_TRUE(bool(Ulistages::ProcDessinerSection));
    UImagesSectionsGui::LibererFenetres();
    EXPECT_FALSE(bool(Ulistages::ProcDessinerSection));
}
