#pragma once

#include <QtGlobal>

class TAnalFic;
class TNoeud;

// The commands of the MAILLAGES block: ELFI (the current element type, material and thickness),
// the element lines, AMORT, INITNUM, FUSION; the block's state and its end step
// FigerElementsFinis. Errors are numbered analysis errors (Uerr) with their prefixes.
namespace UA_Maillages {

// The block's state (reset with the mesh tables at every MAILLAGES start).
extern double LongueurSegmentDefaut;
extern qint32 TypeElFiCourant;
extern qint32 NbNdsTypeCourant;
extern double EpaisseurCourante;
extern qint32 AmortCourant;

// Start: the slots of mvoANA (the line reader, FigerElementsFinis, the mesh steps) and the
// model's procedure variables filled. End: emptied.
void DemarrerModule();
void ArreterModule();

void InitialiserBloc();
// One command line of the block.
void AnalyserCommandeMaillages();
// The elements given by lines gathered, the active groups deactivated, then every
// element-supporting mesh of the block creates its elements.
void FigerElementsFinis();
// A node reference: NOEUD x y z (the node at that point, a mergeable one reused) or a node
// number (descriptive nodes refused); NUMND stops with 103. Error 8 when missing.
TNoeud* LireNoeudMaillage(TAnalFic& l);

} // namespace UA_Maillages
