#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

class TTraVecPro;

// (name chosen) The drawing of the section pictures of the bar-type listings: the outline traced
// on a white square bitmap saved as BMP. Needs a QGuiApplication (the axes' letters).
namespace UImagesSectionsGui {

// False when the file cannot be written.
bool DessinerSection(const TTraVecPro& contour, const TV8x2R* fibres, qint32 nbFibres, qint32 cote,
                     const QString& fichier);

// Makes DessinerSection the drawing of Ulistages::ImageSectionType; LibererFenetres undoes it.
void InstallerRoutinesFenetres();
void LibererFenetres();

} // namespace UImagesSectionsGui
