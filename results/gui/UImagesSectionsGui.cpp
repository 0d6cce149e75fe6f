/*
 * Draws a section's contour and fibres into a square BMP file, through a routine that
 * InstallerRoutinesFenetres hands to Ulistages and LibererFenetres takes back.
 */
#include "results/gui/UImagesSectionsGui.h"

#include "model/UTraVecPro.h"
#include "model/gui/UTraVecProGui.h"
#include "results/Ulistages.h"

#include <QImage>
#include <QPainter>

namespace UImagesSectionsGui {

bool DessinerSection(const TTraVecPro& contour, const TV8x2R* fibres, qint32 nbFibres, qint32 cote,
                     const QString& fichier)
{
    if (cote <= 0)
        return false;
    QImage image(cote, cote, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        UTraVecProGui::Tracer(contour, p, cote, cote, fibres, nbFibres);
    }
    return image.save(fichier, "BMP");
}

void InstallerRoutinesFenetres()
{
    Ulistages::ProcDessinerSection = DessinerSection;
}

void LibererFenetres()
{
    Ulistages::ProcDessinerSection = {};
}

} // namespace UImagesSectionsGui
