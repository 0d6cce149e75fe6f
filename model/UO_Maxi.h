#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

class TBarre;
struct TCombiMaxi;

// Whether the model text holds a MAXI command (envelopes over generated combinations) and a
// MAXIDEP command (displacement checks), and the record with which the listings of maxima save an
// extreme value.

// One saved extreme; the listings keep 12 of them per bar, cleared before use.
struct TSavCompoMaxEff
{
    double tauxRef = 0;             // the reference ratio
    TBarre* BarMaxPM = nullptr;     // the bar where it occurs
    QString NdMaxPM;                // the node or point text
    TV6R ValMaxPM;                  // the six forces there
    TCombiMaxi* PCMPM = nullptr;    // the generated combination that gives it
    TSavCompoMaxEff* chn = nullptr; // next record of a chain
};

namespace UO_Maxi {

// Set by the readers of MAXI and MAXIDEP (a second command is error 55).
extern bool EtatMaxi;
extern bool EtatMaxiDep;
// The displacement controls were searched for the current results (cleared with the flags).
extern bool ControlesCalcules;

// Start and end of an analysis: the generated combinations emptied, both flags false.
void InitialiserMaxi();
void LibererMaxi();
// EtatMaxi; asked and without a MAXI command, first says so at the mouse.
bool MaxiDefini(bool demander);

} // namespace UO_Maxi
