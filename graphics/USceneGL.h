#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

#include <array>
#include <vector>

// The recorded scene of the drawing: what the drawing units draw goes here, primitive by
// primitive with its name, colour, normal and state, the matrix operations applied to the
// vertices. The view turns it into its picture list and replays it for picking (graphics/gui).
// Plain data: no routine raises.

// The primitive kinds, with OpenGL's values.
enum TPrimitiveGL : quint32 {
    pgPoints = 0,
    pgLignes = 1,
    pgBoucle = 2,
    pgPolyligne = 3,
    pgTriangles = 4,
    pgBandeTriangles = 5,
    pgEventail = 6,
    pgQuads = 7,
    pgBandeQuads = 8,
    pgPolygone = 9,
};

struct TSommetGL
{
    TV3R P;                            // model coordinates, matrix operations applied
    std::array<float, 4> Couleur = {}; // red, green, blue, alpha
    TV3R N;                            // normal, matrix rotation applied
};

struct TPieceGL
{
    TPrimitiveGL Type = pgPoints;
    quint32 Nom = 0; // picking name, 0 for none
    float Epaisseur = 1;
    float TaillePoint = 1;
    bool Eclaire = false;   // lit colours (else flat)
    bool DeuxFaces = false; // both faces filled, no culling
    std::vector<TSommetGL> Sommets;
};

class TSceneGL
{
public:
    std::vector<TPieceGL> Pieces;

    // State that the next pieces take.
    std::array<float, 4> Couleur = {1, 1, 1, 1};
    TV3R Normale = TV3R(0, 0, 1);
    quint32 Nom = 0;
    float Epaisseur = 1;
    float TaillePoint = 1;
    bool Eclaire = false;
    bool DeuxFaces = false;

    void Vider();
    // glBegin / glVertex / glEnd: a piece of that kind in the current state; a vertex outside a
    // piece, or an end without a begin, is ignored.
    void Commencer(TPrimitiveGL type);
    void Sommet(const TV3R& p);
    void Terminer();
    bool EnPiece() const { return EnCours; }

    // The model-view operations of the units, applied to the vertices recorded after them.
    void Empiler();
    void Depiler();
    void Translater(const TV3R& t);
    // Angle in degrees about the axis, as glRotated.
    void Tourner(double angleDeg, const TV3R& axe);
    void Echelle(const TV3R& e);

    // The model box of a piece's vertices.
    static void Boite(const TPieceGL& piece, TV3R& mini, TV3R& maxi);

private:
    struct TTransfo
    {
        TV3x3R M = TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1);
        TV3R T;
    };
    TTransfo Courante;
    std::vector<TTransfo> Pile;
    bool EnCours = false;
};

namespace USceneGL {

// The scene that the drawing routines record into; none outside a compilation.
extern TSceneGL* SceneCourante;

// Two pieces in one state and of a kind made of independent parts (points, lines, triangles,
// quads) can be drawn as one primitive.
bool Fusionnables(const TPieceGL& a, const TPieceGL& b);

} // namespace USceneGL
