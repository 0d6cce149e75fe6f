#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "graphics/USceneGL.h"
#include "graphics/UZoom.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

// The drawing routines shared by every drawing unit: the colour and line-width stacks, the lit and
// flat modes, colour conversions, primitives with their normals, plane polygons (GLU tessellator),
// the message step of long compilations. The primitives record into the current scene
// (USceneGL::SceneCourante; nothing without one); `CompilerScene` and `RejouerPourSelection` turn a
// scene into OpenGL calls in the view's context. No routine raises.

using TCouleurGL = std::array<float, 4>; // red, green, blue, alpha
using TColor = quint32;                  // red in the low byte

// One fill triangle set of the tessellator: its primitive kind and points.
struct TListeTri
{
    quint32 GLtypeGen = 0;
    std::vector<TV3R> ListeTri;
};

// A plane polygon, simple (convex) or tessellated (concave); a wall or a zone keeps its own.
class ToglPolygon
{
public:
    ToglPolygon(const std::vector<TV3R>& pts, bool ParoiConcave);

    qint32 ixListe = 0;
    qint32 ixVert = 0;
    TV3R Normale;
    qint32 typepoly = 1; // 1 simple, 2 tessellated
    std::vector<TV3R> polysimple;
    std::vector<TListeTri> polytess;

    void ExecTessellation(const std::vector<TV3R>& pts);
    // Fills it in colour cl at opacity / 255, both faces, lit on both sides.
    void DessinerPolygon(TColor cl, qint32 opacite0a255);
    // The deleter of the model's holders.
    static void Liberer(ToglPolygon* p);
};

namespace Uopengl {

extern TCouleurGL CouleurCourante; // alpha -1: none yet
extern QString PileCouleurs;       // "r\tg\tb\ta" lines, newest first, each ended by CR LF
extern qint32 EpaisseurCourante;   // -1: none
extern QString PileEpaisseurs;     // integers each followed by a TAB, newest first

// An off-screen rendering is running: the message step is skipped.
extern bool RenduHorsEcran;
// Makes the view's context current again after the message step (the view installs it).
extern std::function<void()> ProcContexteVue;
// Processes the pending window messages (not during an off-screen rendering, not re-entered).
void TraiterMessages();
// Shows the first pending OpenGL error of the current context: "Erreur OpenGL : " CR LF + its name.
void ControlerErreurGL();

void ViderPiles();
void FixerEpaisseurTrait(qint32 epaisseur);
void RestaurerEpaisseurTrait();
void EmpilerCouleur();
void ChangerCouleur(const TCouleurGL& c);
void ChangerCouleurTColor(TColor c);
void RestaurerCouleur();
void FixerCouleur(const TCouleurGL& c);
void FixerCouleurTColor(TColor c);
TCouleurGL CouleurEnReels(TColor c, qint32 alpha0a255);
TColor RGBCouleur(quint8 r, quint8 g, quint8 b);
TCouleurGL Couleur4(float r, float g, float b);
TCouleurGL CouleurSigne(double v);

// The light of lit colours: light 0 from the projector's place p (0 to 8), ambient e / 100.
void Eclairer(qint32 positionProjecteur = 0, double eclAmbiance = 10);
// The next pieces in lit or flat colours.
void ModeEclaire();
void ModeAplat();

void DessinerPoint(const TV3R& p, float taille);
void DessinerSegment(const TV3R& a, const TV3R& b);
void DessinerPolyligne(const std::vector<TV3R>& points, qint32 n);
void DessinerPolyligneIndices(const std::vector<TV3R>& points, const std::vector<qint32>& indices);
void DessinerPolygoneFerme(const std::vector<TV3R>& points, qint32 n);
void DessinerQuad(const TV3R& a, const TV3R& b, const TV3R& c, const TV3R& d);
void DessinerTriangle(const TV3R& a, const TV3R& b, const TV3R& c);
void DessinerTriangleDegrade(const TV3R& a, const TV3R& b, const TV3R& c, double va, double vb, double vc);
void DessinerRectangle2D(const TV2R& p, const TV2R& q, bool plein);
void DessinerLigne2D3pts(const TV2R& a, const TV2R& b, const TV2R& c);
// Creates the polygon on first use (the caller keeps it), then draws it.
void DessinerPolygoneCache(ToglPolygon*& poly, const std::vector<TV3R>& points, bool concave, qint32 opacite,
                           TColor couleur);
void DessinerPolygoneTemp(const std::vector<TV3R>& points, TColor couleur, qint32 opacite);

// The picture list of a scene in the current context: equal-state runs of points, lines,
// triangles and quads merged into one primitive, a colour and a normal per vertex, no names.
// 0 when no list could be made.
quint32 CompilerScene(const TSceneGL& scene);
// The same drawing, at once (the per-frame pieces).
void ExecuterScene(const TSceneGL& scene);
// The picking replay in scene order, with names, of the pieces whose window box meets the
// window [x0, x1] x [y0, y1] (OpenGL window coordinates), under the given matrices.
void RejouerPourSelection(const TSceneGL& scene, const TmatGL16& modelview, const TmatGL16& projection,
                          const std::array<qint32, 4>& viewport, double x0, double y0, double x1, double y1);

} // namespace Uopengl
