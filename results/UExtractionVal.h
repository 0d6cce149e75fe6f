#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TBarre;
class TChrgt;
class TPoutre;

// Raw values for use outside the program, in internal units (N, N·m, m): P01, the loads that the
// bars and elements carried by a beam bring onto it, from the jumps of the internal forces at the
// junctions of its successive bars. For the memo and the clipboard of the window TFExtractionVal
// (results/gui).
namespace UExtractionVal {

// The extraction codes, "*"-separated.
extern const char* const CodesExtraction;
// The forces of a bar end (0 origin, 1 end) for the case, turned into the beam's axes.
TV6R EffortsBoutEnAxesPoutre(const TBarre* barre, qint32 bout, const TChrgt* cas, const TPoutre* poutre);
// The lines of P01 for the beams (CR LF ended), over the cases to list.
QString ExtraireChargesPoutres(const std::vector<TPoutre*>& poutres);
// P01 for the beams chosen through the object-list chooser ("Poutres à lister"); empty when the
// choice is empty.
QString ExtraireChargesPoutresChoisies(bool& choisi);

} // namespace UExtractionVal
