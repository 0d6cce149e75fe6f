#pragma once

#include <QtGlobal>

class TAnalFic;

// The bars block BARRES (and BIELLES, its truss form): the block settings, the bar lines, the
// bar settings and the end releases.
//
// Failures: the lines report through Uerr (numbered errors, then the silent abort).
namespace UA_BARRES {

// R (code) and RELAX of the LIAISONS block, the word read: releases of a list of bars or beams.
void AnalyserRelaxations(qint32 code, TAnalFic& lecteur);

} // namespace UA_BARRES
