#pragma once

#include <QtGlobal>

#include <array>

class TAnalFic;

// The supports block LIAISONS: supports of nodes (A), supports carried by a bar (AB), grouped
// supports (AG), dependent displacements (DL), bar end releases (R, RELAX, read by UA_BARRES),
// joints (JOINT) and welded truss connections (ASSOU); the mask of the degrees of freedom of the
// structure type and the check of the bar supports.
//
// Failures: the lines report through Uerr (numbered errors, then the silent abort; warnings
// 10029 and 10050 are counted and the reading goes on).
namespace UA_LIAISONS {

// Bit k-1 set when component k (TX, TY, TZ, RX, RY, RZ) is a degree of freedom of the structure
// type: 35 plane with Y vertical, 21 plane with Z vertical, 63 space.
extern quint8 MasqueDdlDefaut;
// Sets MasqueDdlDefaut from UOptionsEtude::TypeStructure (after the node and mesh blocks, and at the
// start of LIAISONS).
void FixerMasqueDdlDefaut();

// Prefixed component codes: L (free) 340..345, K (spring) 350..355, B (blocked) 360..365, for
// TX..RZ; TX..RZ alone are the reserved words 330..335.
constexpr qint32 CodeTX = 330;
constexpr qint32 CodeL = 340;
constexpr qint32 CodeK = 350;
constexpr qint32 CodeB = 360;

// The component words and masks are read by UA_BARRES::LirePrefixeComposante and
// UA_BARRES::LireMasqueComposantes, shared with the end releases.

// One line of the block from UGlobAnalyse::LecteurCourant: JOINT, ASSOU, A, R, RELAX, DL, AB,
// AG; any other first word is error 3.
void AnalyserLigneLiaisons();

// When the loads start: a node whose support is carried by a bar and that another element also
// uses is error 150.
void ControlerAppuisAB();

// Start of the module (after mvoANA's, whose slots it fills).
void DemarrerModule();

} // namespace UA_LIAISONS
