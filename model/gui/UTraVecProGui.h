#pragma once

#include "foundation/KQZR.UtilsVect.h"

class QPainter;
class TTraVecPro;

// The window side of the section outlines: an outline drawn on a canvas.
namespace UTraVecProGui {

// Draws the outline scaled into a W × H pixel area of the painter's device: white background,
// red Y and Z axes labelled in "Courier New" through the centre, the outline in black, and the
// first nfib fibres of PFib (up to the first at (0, 0); in m) as red squares. PFib may be nil.
void Tracer(const TTraVecPro& TVP, QPainter& Cv, int W, int H, const TV8x2R* PFib, int nfib);

} // namespace UTraVecProGui
