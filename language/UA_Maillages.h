#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TAnalFic;
class TNoeud;
class TObjMail;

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
// Between the two GMSH lines: the region definitions collected, one per line.
extern bool ModeGMSH;
extern QString TexteRegionsGMSH;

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
// A node reference: NUMND <line> E|O|I k, NOEUD x y z (the node at that point, a mergeable one
// reused) or a node number (descriptive nodes accepted when asked). Error 8 when missing and
// required, else nil.
TNoeud* LireNoeudMaillage(TAnalFic& l, bool descriptifs = false, bool requis = true);
// A mesh number (129 when required and absent, 131 unknown); typeAttendu 1 line (143),
// 2 contour (144), 3 surface (145), 4 element-supporting (168), 0 any.
TObjMail* LireObjetMaillage(TAnalFic& l, bool requis, qint32 typeAttendu);
// NOEUD (x, y, z) or a node reference; error 9 when required and absent.
bool LirePointMaillage(TAnalFic& l, TV3R& p, bool requis);
// VECTNDS (n1, n2) or VECTABS (x, y, z); error 9 when required and absent.
bool LireVecteurMaillage(TAnalFic& l, TV3R& v, bool requis);
// The node selection of the block, in order.
extern std::vector<TNoeud*> SelectionNoeuds;
// LSEGDEF, LIGNE, CONTOUR, SURFACE, VOLUME, COPITRANS, COPISYM, DECOUPER, SELECTION, SUPP, EP,
// IGNORE; false for another code.
bool AnalyserCommandeObjets(TAnalFic& l, qint32 code);
void InitialiserObjets();
// The GMSH file (format 2) imported by the region definitions (lines "phys kind …", CR LF).
void ImporterGMSH(const QString& nom, const QString& texteRegions);

} // namespace UA_Maillages
