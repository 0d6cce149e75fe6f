#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class TObjXQ;
class TRepTrav;

// The working frames of the command language: the REP command, which selects a frame or defines
// a new one and makes it current, and the conversions between the current working frame
// (UO_Repere::RepereCourant) and the general frame, which change nothing while the general frame
// is current. Every block start of the nodes, supports, walls, masses and loads, and the end of
// the node and mesh blocks, make the general frame current again (RevenirAuRepereGeneral).
namespace UA_Repere {

// The axes and origin a frame takes from a wall or a surface mesh.
struct TSourceRepere
{
    TObjXQ* Objet = nullptr;
    TV3x3R Axes;
    TV3R Origine;
    bool Surface = true; // a mesh: it is a surface mesh
};
// REP name P n: the surface wall of number n; false when there is none (error 104). Headless
// until the walls exist: none.
extern std::function<bool(qint32 numero, TSourceRepere& source)> FonctionParoiRepere;
// REP name MS mesh: reads the mesh named next on the current line (errors 129 and 131 there);
// Surface false when it is not a surface mesh (error 145). Until the meshes exist: the name is
// read, and any name is error 131.
extern std::function<void(TSourceRepere& source)> FonctionMaillageRepere;

// Start of the module: the headless wall and mesh lookups. End: both emptied.
void DemarrerModule();
void ArreterModule();

// The REP command, its word read: the rest of the current line (errors 8, 9, 20, 58 prefixed
// with the frame, 23, 38, 39, 104, 129, 131, 145).
void AnalyserCdeRepere();
// The general frame becomes current.
void RevenirAuRepereGeneral();

// The listing of the working frames (nothing when there is none), shown; the text of one frame
// and of its axes (CR LF ended lines, current units).
void ListerReperes();
QString TexteRepere(const TRepTrav* repere);
QString TexteAxesRepere(const TRepTrav* repere);

// A global point in the current working frame (origin and axes).
TV3R CooGenEnRepTrav(const TV3R& point);
// A point of the current working frame in global coordinates (origin added).
TV3R CooRepTravEnGen(const TV3R& point);
// A vector (force, direction) from the axes of the current working frame to global axes.
TV3R EffRepTravEnGen(const TV3R& vecteur);
// A point of the given frame in global coordinates; unchanged without a frame.
TV3R CooRepEnGen(const TRepTrav* repere, const TV3R& point);

} // namespace UA_Repere
