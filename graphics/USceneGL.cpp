/*
 * Records drawing calls as a list of pieces whose vertices are stored already transformed.
 * Commencer freezes the name, sizes and lighting flags in a new piece, while Sommet takes the
 * colour and normal current at each vertex. Matrix operations change Courante, so they affect only
 * vertices recorded afterwards.
 */
#include "graphics/USceneGL.h"

#include <algorithm>
#include <cmath>

using namespace KQZR::UtilsVect;

void TSceneGL::Vider()
{
    // Colour, normal, sizes and lighting flags survive the reset; only the name returns to 0.
    Pieces.clear();
    Courante = TTransfo();
    Pile.clear();
    EnCours = false;
    Nom = 0;
}

void TSceneGL::Commencer(TPrimitiveGL type)
{
    TPieceGL p;
    p.Type = type;
    p.Nom = Nom;
    p.Epaisseur = Epaisseur;
    p.TaillePoint = TaillePoint;
    p.Eclaire = Eclaire;
    p.DeuxFaces = DeuxFaces;
    Pieces.push_back(std::move(p));
    EnCours = true;
}

void TSceneGL::Sommet(const TV3R& p)
{
    if (!EnCours)
        return;
    TSommetGL s;
    s.P = SommeV3R(ProdMatVecV3x3R(Courante.M, p), Courante.T);
    s.Couleur = Couleur;
    // The normal takes M but not T, since moving a shape does not turn it.
    s.N = ProdMatVecV3x3R(Courante.M, Normale);
    Pieces.back().Sommets.push_back(s);
}

void TSceneGL::Terminer()
{
    if (EnCours && Pieces.back().Sommets.empty())
        Pieces.pop_back();
    EnCours = false;
}

void TSceneGL::Empiler()
{
    Pile.push_back(Courante);
}

void TSceneGL::Depiler()
{
    if (Pile.empty())
        return;
    Courante = Pile.back();
    Pile.pop_back();
}

// Each operation multiplies the current matrix on the right, as OpenGL does: the vertex goes
// through the last operation first.
void TSceneGL::Translater(const TV3R& t)
{
    // The offset goes through M first: after a scale of 2, translating by (1, 0, 0) moves T by 2.
    Courante.T = SommeV3R(Courante.T, ProdMatVecV3x3R(Courante.M, t));
}

void TSceneGL::Tourner(double angleDeg, const TV3R& axe)
{
    const double n = NormeV3R(axe);
    // Written as a negation so that a NaN length is refused along with a zero axis.
    if (!(n > 0))
        return;
    const double x = axe.x / n, y = axe.y / n, z = axe.z / n;
    const double a = angleDeg * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    const TV3x3R R(t * x * x + c, t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                   t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c);
    Courante.M = ProdMatV3x3R(Courante.M, R);
}

void TSceneGL::Echelle(const TV3R& e)
{
    Courante.M = ProdMatV3x3R(Courante.M, TV3x3R(e.x, 0, 0, 0, e.y, 0, 0, 0, e.z));
}

void TSceneGL::Boite(const TPieceGL& piece, TV3R& mini, TV3R& maxi)
{
    // A piece without vertices keeps these bounds, giving a box whose mini exceeds its maxi.
    const double inf = 1e300;
    mini = TV3R(inf, inf, inf);
    maxi = TV3R(-inf, -inf, -inf);
    for (const TSommetGL& s : piece.Sommets) {
        mini = TV3R(std::min(mini.x, s.P.x), std::min(mini.y, s.P.y), std::min(mini.z, s.P.z));
        maxi = TV3R(std::max(maxi.x, s.P.x), std::max(maxi.y, s.P.y), std::max(maxi.z, s.P.z));
    }
}

namespace USceneGL {

TSceneGL* SceneCourante = nullptr;

bool Fusionnables(const TPieceGL& a, const TPieceGL& b)
{
    // Joining the vertices of two polylines would draw an extra segment between them, so connected
    // kinds are excluded. Nom is not compared: pieces with different names can pass.
    const bool independantes =
        a.Type == pgPoints || a.Type == pgLignes || a.Type == pgTriangles || a.Type == pgQuads;
    return independantes && a.Type == b.Type && a.Epaisseur == b.Epaisseur &&
           a.TaillePoint == b.TaillePoint && a.Eclaire == b.Eclaire && a.DeuxFaces == b.DeuxFaces;
}

} // namespace USceneGL
