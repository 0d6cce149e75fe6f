#pragma once

namespace UO_Noeud {

// While one lives, NoeudConfondu finds the nodes of the current table through a grid of cells as
// wide as ToleranceConfusion instead of scanning the table (same answer): for the mesh
// generators, which add many nodes and move none. The grid follows the nodes added meanwhile and
// is rebuilt when the table, its count or the tolerance changes otherwise.
class TGrilleConfusion
{
public:
    TGrilleConfusion();
    ~TGrilleConfusion();
    TGrilleConfusion(const TGrilleConfusion&) = delete;
    TGrilleConfusion& operator=(const TGrilleConfusion&) = delete;
};

} // namespace UO_Noeud
