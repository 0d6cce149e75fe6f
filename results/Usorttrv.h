#pragma once

#include <QString>
#include <QtGlobal>

class TBarre;

// The in-span blocks of the bar listing: for every result section of a bar, from origin to end,
// its forces, its fibre stresses and its displacements in the bar's axes or in the general axes,
// as the flags of USortiesBarres ask. The window TFSortTrv (gui/USortTrvGui) asks which of them.
//
// Failures: none of its own; the stop request of the enclosing listing goes through.
namespace Usorttrv {

// The block of one bar (nothing unless one of the three kinds is asked).
void ListerTraveeBarre(TBarre& barre);
void ListerDeplacementsSection(const QString& prefixe, qint32 section, bool general, TBarre& barre);
// "%d\t%4.2f" of the 1-based section and its relative abscissa.
QString TexteSectionTravee(qint32 section, const TBarre& barre);

// The choice of the in-span window (OK: true and the four ticks); the window side installs it.
// Headless there is no in-span listing: false.
struct TChoixTravee
{
    bool DeplGeneral = false;
    bool DeplLocal = false;
    bool Efforts = false;
    bool Contraintes = false;
};
using TProcChoixTravee = bool (*)(TChoixTravee& choix);
TProcChoixTravee FixerProcChoixTravee(TProcChoixTravee proc);
bool ChoisirSortiesTravee(TChoixTravee& choix);
// The menu entry "en Travée": the choice, then the listing of the chosen bars.
void ListerEnTravee();

void DemarrerModule();

} // namespace Usorttrv
