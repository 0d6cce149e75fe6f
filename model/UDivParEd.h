#pragma once

#include <QString>
#include <QtGlobal>

// The miscellaneous parameters read once at program start from "divpared.txt" of the program
// folder (key=value lines), and the named text sections of that file (">>>" + name headers).
namespace UDivParEd {

extern qint32 INFODESSINDELAIAFFHINT; // ms before the information hint of the drawing shows
extern qint32 INFODESSINDUREEAFFHINT; // ms the hint stays
extern qint32 NBTRONCONSDEF;          // default segment count of new bars (variable: hundreds)
extern double VERSECARRONDIVALMAX;    // section checks: smaller force components are taken as 0
extern double TXSIGNCREF;             // section checks: work ratios from it on are counted apart
extern qint32 NBPIXHWIMAGESECTIONPROFILELISTAGETYPE; // pixels of the section picture of bar types
extern double LONGUEURMINIBARRE;                     // the minimum bar length, m

// Everything of the file from its first section header on, each line followed by CR LF, header
// lines in capitals.
extern QString SectionsDivParEd;

// Reads the file; a missing file changes nothing; unknown keys are ignored, unreadable values 0.
void LireDivParEd();
// The body of the section of that name (without its header line); empty when absent.
QString SectionDivParEd(const QString& nom);
// Module end: the initial values back, no sections.
void LibererDivParEd();

} // namespace UDivParEd
