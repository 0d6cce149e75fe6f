#pragma once

#include <QtGlobal>

// The supports block LIAISONS and the mask of the degrees of freedom of the structure type.
//
// Failures: the lines report through Uerr (numbered errors, then the silent abort).
namespace UA_LIAISONS {

// Bit k-1 set when component k (TX, TY, TZ, RX, RY, RZ) is a degree of freedom of the structure
// type: 35 plane with Y vertical, 21 plane with Z vertical, 63 space.
extern quint8 MasqueDdlDefaut;
// Sets MasqueDdlDefaut from MVOCAGL::TypeStructure (after the node and mesh blocks, and at the
// start of LIAISONS).
void FixerMasqueDdlDefaut();

void DemarrerModule();

} // namespace UA_LIAISONS
