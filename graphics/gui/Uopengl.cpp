/*
 * Records drawing primitives into the current scene and later turns a recorded scene into OpenGL
 * calls. The drawing routines set the scene's colour, normal, width or lighting, then hand their
 * points over through one helper, so without a current scene they draw nothing. Colours and line
 * widths also live in global current values, with text stacks that let callers change them and
 * come back. Concave polygons pass through the GLU tessellator when they are built, and the
 * resulting point lists are replayed at each drawing. The scene is then compiled into a display
 * list, executed at once, or replayed with names for picking; these steps need the view's OpenGL
 * context to be current, while recording does not.
 */
#include "graphics/gui/Uopengl.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QStringList>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

using namespace KQZR::UtilsVect;

namespace {

// The polygon that the tessellator's callbacks fill.
ToglPolygon* PolygoneEnCours = nullptr;

TSceneGL* Scene()
{
    return USceneGL::SceneCourante;
}

TV3R NormaleDe(const TV3R& a, const TV3R& b, const TV3R& c)
{
    return ProdVectV3R(DiffV3R(b, a), DiffV3R(c, a));
}

void Primitive(TPrimitiveGL type, const std::vector<TV3R>& points)
{
    // An empty point list must not open a piece, so callers may pass filtered or truncated lists
    // without checking them first.
    TSceneGL* s = Scene();
    if (!s || points.empty())
        return;
    s->Commencer(type);
    for (const TV3R& p : points)
        s->Sommet(p);
    s->Terminer();
}

void FixerCouleurScene(const TCouleurGL& c)
{
    if (TSceneGL* s = Scene())
        s->Couleur = c;
}

QString TexteCouleur(const TCouleurGL& c)
{
    using KQZR::Utils::FloatToStr;
    return FloatToStr(c[0]) + u'\t' + FloatToStr(c[1]) + u'\t' + FloatToStr(c[2]) + u'\t' + FloatToStr(c[3]);
}

// Cuts the first line (or item) off a stack text.
QString Depiler(QString& pile, const QString& separateur)
{
    // The separator is removed but not returned: "5\t3\t" gives "5" and leaves "3\t". Without a
    // separator the whole text is taken, so an empty stack gives an empty string, which the
    // restoring routines read as nothing to restore.
    const qsizetype i = pile.indexOf(separateur);
    QString tete;
    if (i < 0) {
        tete = pile;
        pile.clear();
    } else {
        tete = pile.left(i);
        pile.remove(0, i + separateur.size());
    }
    return tete;
}

void GLAPIENTRY DebutTess(GLenum type)
{
    // The GLU begin and vertex callbacks used here carry no user pointer, so the polygon being
    // filled is found through the global that ExecTessellation sets.
    ToglPolygon* p = PolygoneEnCours;
    if (!p)
        return;
    // Lists are allocated in blocks of 1000 points, so the previous one is cut to the points it
    // really received before a new one starts. The last list has no successor and is cut at the
    // end of ExecTessellation. ixListe thus stays the index of the list being filled: 0 for the
    // first, 2 after three starts.
    if (!p->polytess.empty()) {
        p->polytess.back().ListeTri.resize(size_t(p->ixVert));
        ++p->ixListe;
    }
    p->ixVert = 0;
    TListeTri l;
    // GLU may emit fans and strips as well as separate triangles, so the primitive kind has to be
    // kept with each list.
    l.GLtypeGen = type;
    l.ListeTri.resize(1000);
    p->polytess.push_back(std::move(l));
}

void GLAPIENTRY SommetTess(void* donnee)
{
    ToglPolygon* p = PolygoneEnCours;
    if (!p || p->polytess.empty() || !donnee)
        return;
    std::vector<TV3R>& l = p->polytess.back().ListeTri;
    // Grows by another block when full: the vertex at index 1000 brings the list to 2000 entries.
    if (size_t(p->ixVert) >= l.size())
        l.resize(l.size() + 1000);
    // The pointer is the one given to gluTessVertex as vertex data, that is, three doubles inside
    // the coords array of ExecTessellation.
    const auto* v = static_cast<const GLdouble*>(donnee);
    l[size_t(p->ixVert)] = TV3R(v[0], v[1], v[2]);
    ++p->ixVert;
}

// No new vertex: the crossings of a self-crossing contour are not resolved.
void GLAPIENTRY CombinerTess(GLdouble[3], void* [4], GLfloat[4], void** sortie)
{
    *sortie = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ToglPolygon

ToglPolygon::ToglPolygon(const std::vector<TV3R>& pts, bool ParoiConcave)
{
    // Only the first three points give the normal, taken at the second one, so they must not be
    // collinear even if later points span the plane.
    if (pts.size() >= 3)
        Normale = ProdVectV3R(DiffV3R(pts[2], pts[1]), DiffV3R(pts[0], pts[1]));
    // A simple polygon keeps its points as they are and is drawn as one OpenGL polygon, which is
    // only correct for a convex outline.
    typepoly = ParoiConcave ? 2 : 1;
    if (typepoly == 1)
        polysimple = pts;
    else
        ExecTessellation(pts);
}

void ToglPolygon::ExecTessellation(const std::vector<TV3R>& pts)
{
    // Starting from empty lists and zero counters makes a second call replace the earlier result
    // instead of adding to it.
    polytess.clear();
    ixListe = 0;
    ixVert = 0;
    if (pts.size() < 3)
        return;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    // GLU keeps the vertex data pointers until gluTessEndPolygon, so the array gets its full size
    // first and is never resized while the tessellator uses it.
    std::vector<std::array<GLdouble, 3>> coords(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        coords[i] = {pts[i].x, pts[i].y, pts[i].z};
    // Must be set before the polygon begins, since the callbacks do nothing without it. As a
    // single global, it allows one tessellation at a time.
    PolygoneEnCours = this;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(&DebutTess));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(&SommetTess));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<void(GLAPIENTRY*)()>(&CombinerTess));
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    // The same pointer serves as position and as vertex data, so SommetTess gets the coordinates
    // back directly.
    for (auto& c : coords)
        gluTessVertex(tess, c.data(), c.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    PolygoneEnCours = nullptr;
    if (!polytess.empty())
        polytess.back().ListeTri.resize(size_t(ixVert));
}

void ToglPolygon::DessinerPolygon(TColor cl, qint32 opacite0a255)
{
    TSceneGL* s = Scene();
    if (!s)
        return;
    // The scene's state is saved here and put back at the end, so the polygon's colour, normal and
    // two-sided mode do not leak into later pieces. CouleurCourante and its stack are not
    // involved.
    const bool deuxFaces = s->DeuxFaces;
    const TV3R normale = s->Normale;
    const TCouleurGL couleur = s->Couleur;
    s->DeuxFaces = true;
    s->Normale = Normale;
    s->Couleur = Uopengl::CouleurEnReels(cl, opacite0a255);
    if (typepoly == 1) {
        if (polysimple.size() >= 3)
            Primitive(pgPolygone, polysimple);
    } else {
        // The cast relies on TPrimitiveGL holding the OpenGL values, as ExecuterScene does when it
        // passes a piece's type to glBegin.
        for (const TListeTri& l : polytess)
            Primitive(TPrimitiveGL(l.GLtypeGen), l.ListeTri);
    }
    s->DeuxFaces = deuxFaces;
    s->Normale = normale;
    s->Couleur = couleur;
}

void ToglPolygon::Liberer(ToglPolygon* p)
{
    delete p;
}

// ---------------------------------------------------------------------------------------------

namespace Uopengl {

TCouleurGL CouleurCourante = {0, 0, 0, -1};
QString PileCouleurs;
qint32 EpaisseurCourante = -1;
QString PileEpaisseurs;
bool RenduHorsEcran = false;
std::function<void()> ProcContexteVue;

void TraiterMessages()
{
    // Handling an event can lead back here; the flag makes that inner call return at once instead
    // of nesting event loops.
    static bool enCours = false;
    if (RenduHorsEcran || enCours)
        return;
    enCours = true;
    QCoreApplication::processEvents();
    enCours = false;
    // Event handlers may have made another OpenGL context current, so the view's own is restored
    // before the caller goes on drawing.
    if (ProcContexteVue)
        ProcContexteVue();
}

void ControlerErreurGL()
{
    // glGetError returns one recorded error and clears it; further ones wait for later calls. It
    // must not be called between glBegin and glEnd.
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR)
        return;
    const char* nom = "???";
    switch (e) {
    case GL_INVALID_ENUM:
        nom = "INVALID_ENUM";
        break;
    case GL_INVALID_VALUE:
        nom = "INVALID_VALUE";
        break;
    case GL_INVALID_OPERATION:
        nom = "INVALID_OPERATION";
        break;
    case GL_STACK_OVERFLOW:
        nom = "STACK_OVERFLOW";
        break;
    case GL_STACK_UNDERFLOW:
        nom = "STACK_UNDERFLOW";
        break;
    case GL_OUT_OF_MEMORY:
        nom = "OUT_OF_MEMORY";
        break;
    default:
        break;
    }
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("Erreur OpenGL : \r\n") + QString::fromLatin1(nom);
    m.Genre = KQZR::Utils::TGenreMessage::Information;
    KQZR::Utils::AfficherMessage(m);
}

void ViderPiles()
{
    PileCouleurs.clear();
    PileEpaisseurs.clear();
    // Only the alpha is reset, because -1 there is the mark for "no colour yet". The scene keeps
    // the colour and width it had.
    CouleurCourante[3] = -1;
    EpaisseurCourante = -1;
}

void FixerEpaisseurTrait(qint32 epaisseur)
{
    // A width of -1 means none was set and is not pushed. After widths 2 then 5, the stack holds
    // "2\t" and the current width is 5.
    if (EpaisseurCourante >= 0)
        PileEpaisseurs.prepend(QString::number(EpaisseurCourante) + u'\t');
    EpaisseurCourante = epaisseur;
    if (TSceneGL* s = Scene())
        s->Epaisseur = float(epaisseur);
}

void RestaurerEpaisseurTrait()
{
    qint32 e = 0;
    // An empty stack, unreadable text and a stored 0 all end up as 0, and then the current width
    // stays in force.
    if (!KQZR::StringUtils::TryStrToInt(Depiler(PileEpaisseurs, QStringLiteral("\t")), e))
        e = 0;
    if (e == 0)
        return;
    EpaisseurCourante = e;
    if (TSceneGL* s = Scene())
        s->Epaisseur = float(e);
}

void EmpilerCouleur()
{
    // Pushes without changing the current colour. With no colour yet, nothing is pushed.
    if (CouleurCourante[3] != -1)
        PileCouleurs.prepend(TexteCouleur(CouleurCourante) + QStringLiteral("\r\n"));
}

void ChangerCouleur(const TCouleurGL& c)
{
    if (c == CouleurCourante) {
        // An unchanged colour still pushes an empty line, so that each change keeps its matching
        // restore. RestaurerCouleur takes that line off and leaves the colour alone.
        PileCouleurs.prepend(QStringLiteral("\r\n"));
        return;
    }
    EmpilerCouleur();
    FixerCouleur(c);
}

void ChangerCouleurTColor(TColor c)
{
    ChangerCouleur(CouleurEnReels(c, 255));
}

void RestaurerCouleur()
{
    const QString ligne = Depiler(PileCouleurs, QStringLiteral("\r\n"));
    if (ligne.isEmpty())
        return;
    const QStringList v = ligne.split(u'\t');
    // A component that is absent or cannot be read stays at 0.
    TCouleurGL c = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < v.size(); ++i) {
        double x = 0;
        if (KQZR::Utils::TryStrToFloat(v[i], x))
            c[size_t(i)] = float(x);
    }
    FixerCouleur(c);
}

void FixerCouleur(const TCouleurGL& c)
{
    CouleurCourante = c;
    FixerCouleurScene(c);
}

void FixerCouleurTColor(TColor c)
{
    FixerCouleur(CouleurEnReels(c, 255));
}

TCouleurGL CouleurEnReels(TColor c, qint32 alpha0a255)
{
    // Red is in the low byte and bits above 24 are ignored: 0xFF8000 gives red 0, green 128/255
    // (about 0.5) and blue 1.
    return {float(c & 255) / 255, float((c >> 8) & 255) / 255, float((c >> 16) & 255) / 255,
            float(alpha0a255) / 255};
}

TColor RGBCouleur(quint8 r, quint8 g, quint8 b)
{
    return (TColor(b) << 16) | (TColor(g) << 8) | TColor(r);
}

TCouleurGL Couleur4(float r, float g, float b)
{
    return {r, g, b, 1};
}

TCouleurGL CouleurSigne(double v)
{
    // Negative values are red and the others green, with the magnitude as intensity: -0.25 gives
    // {0.25, 0, 0, 1}, and 0 gives black. Nothing is clamped here.
    return v < 0 ? TCouleurGL{float(-v), 0, 0, 1} : TCouleurGL{0, float(v), 0, 1};
}

void Eclairer(qint32 positionProjecteur, double eclAmbiance)
{
    // Places run row by row over a 3 x 3 grid: the remainder chooses x and the quotient z, so 5
    // gives x = 1000 and z = 0. Out-of-range places are brought to the nearest end.
    const qint32 p = std::clamp(positionProjecteur, 0, 8);
    const GLfloat xs[3] = {-1000, 0, 1000}, zs[3] = {1000, 0, -1000};
    // The last component 0 makes the light directional: only the direction counts, not the
    // distance.
    const GLfloat position[4] = {xs[p % 3], 1000, zs[p / 3], 0};
    const GLfloat blanc[4] = {1, 1, 1, 1};
    const GLfloat e = GLfloat(eclAmbiance / 100);
    const GLfloat ambiance[4] = {e, e, e, 1};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL transforms a light position by the modelview matrix current at the call; the identity
    // fixes the light relative to the viewer, whatever the view's rotation.
    glLoadIdentity();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, blanc);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambiance);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void ModeEclaire()
{
    if (TSceneGL* s = Scene())
        s->Eclaire = true;
}

void ModeAplat()
{
    if (TSceneGL* s = Scene())
        s->Eclaire = false;
}

void DessinerPoint(const TV3R& p, float taille)
{
    TSceneGL* s = Scene();
    if (!s)
        return;
    const float avant = s->TaillePoint;
    s->TaillePoint = taille;
    Primitive(pgPoints, {p});
    s->TaillePoint = avant;
}

void DessinerSegment(const TV3R& a, const TV3R& b)
{
    Primitive(pgLignes, {a, b});
}

void DessinerPolyligne(const std::vector<TV3R>& points, qint32 n)
{
    // n is the index of the last point, not a count: n = 3 takes four points, n = -1 takes none,
    // and a larger n stops at the end of the list.
    const size_t k = std::min(points.size(), size_t(std::max(n + 1, 0)));
    Primitive(pgPolyligne, std::vector<TV3R>(points.begin(), points.begin() + qsizetype(k)));
}

void DessinerPolyligneIndices(const std::vector<TV3R>& points, const std::vector<qint32>& indices)
{
    std::vector<TV3R> p;
    // Indices out of range are skipped and their neighbours joined: with five points, {0, 9, 2}
    // draws a line from point 0 to point 2.
    for (qint32 i : indices)
        if (i >= 0 && size_t(i) < points.size())
            p.push_back(points[size_t(i)]);
    Primitive(pgPolyligne, p);
}

void DessinerPolygoneFerme(const std::vector<TV3R>& points, qint32 n)
{
    const size_t k = std::min(points.size(), size_t(std::max(n + 1, 0)));
    Primitive(pgBoucle, std::vector<TV3R>(points.begin(), points.begin() + qsizetype(k)));
}

namespace {

void AvecNormale(const TV3R& n, TPrimitiveGL type, const std::vector<TV3R>& points)
{
    TSceneGL* s = Scene();
    if (!s)
        return;
    const TV3R avant = s->Normale;
    s->Normale = n;
    Primitive(type, points);
    s->Normale = avant;
}

} // namespace

void DessinerQuad(const TV3R& a, const TV3R& b, const TV3R& c, const TV3R& d)
{
    // The normal comes from the corners a, b and d; c does not enter into it, so the four points
    // should lie in one plane.
    AvecNormale(ProdVectV3R(DiffV3R(b, a), DiffV3R(d, a)), pgQuads, {a, b, c, d});
}

void DessinerTriangle(const TV3R& a, const TV3R& b, const TV3R& c)
{
    AvecNormale(NormaleDe(a, b, c), pgTriangles, {a, b, c});
}

void DessinerTriangleDegrade(const TV3R& a, const TV3R& b, const TV3R& c, double va, double vb, double vc)
{
    TSceneGL* s = Scene();
    if (!s)
        return;
    // The corner colours go straight to the scene, not through FixerCouleur, so CouleurCourante is
    // unchanged and can be pushed here and restored afterwards.
    EmpilerCouleur();
    const TCouleurGL avant = s->Couleur;
    const TV3R normale = s->Normale;
    s->Normale = NormaleDe(a, b, c);
    s->Commencer(pgTriangles);
    // Each colour must be set before its vertex, since a recorded vertex carries its own colour.
    s->Couleur = CouleurSigne(va);
    s->Sommet(a);
    s->Couleur = CouleurSigne(vb);
    s->Sommet(b);
    s->Couleur = CouleurSigne(vc);
    s->Sommet(c);
    s->Terminer();
    s->Normale = normale;
    RestaurerCouleur();
    // Without a colour of its own yet, the scene keeps the one it had.
    if (CouleurCourante[3] == -1)
        s->Couleur = avant;
}

void DessinerRectangle2D(const TV2R& p, const TV2R& q, bool plein)
{
    const std::vector<TV3R> coins = {TV3R(p.x, p.y, 0), TV3R(q.x, p.y, 0), TV3R(q.x, q.y, 0),
                                     TV3R(p.x, q.y, 0)};
    // The filled form faces +z; the outline is recorded with whatever normal the scene has.
    if (plein)
        AvecNormale(TV3R(0, 0, 1), pgQuads, coins);
    else
        Primitive(pgBoucle, coins);
}

void DessinerLigne2D3pts(const TV2R& a, const TV2R& b, const TV2R& c)
{
    Primitive(pgPolyligne, {TV3R(a.x, a.y, 0), TV3R(b.x, b.y, 0), TV3R(c.x, c.y, 0)});
}

void DessinerPolygoneCache(ToglPolygon*& poly, const std::vector<TV3R>& points, bool concave, qint32 opacite,
                           TColor couleur)
{
    // Points and concavity count only at the first call. To show a changed outline, the caller
    // must free the polygon and set its pointer to null; colour and opacity may differ at each
    // call.
    if (!poly)
        poly = new ToglPolygon(points, concave);
    poly->DessinerPolygon(couleur, opacite);
}

void DessinerPolygoneTemp(const std::vector<TV3R>& points, TColor couleur, qint32 opacite)
{
    // Tessellated at each call, so the outline may be concave, at a cost that
    // DessinerPolygoneCache avoids for repeated drawing.
    ToglPolygon p(points, true);
    p.DessinerPolygon(couleur, opacite);
}

// ---------------------------------------------------------------------------------------------
// The scene in OpenGL

namespace {

void EtatPiece(const TPieceGL& p)
{
    // OpenGL forbids these state changes between glBegin and glEnd, so this runs before each
    // primitive is opened.
    glLineWidth(p.Epaisseur);
    glPointSize(p.TaillePoint);
    if (p.Eclaire) {
        glEnable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
    } else {
        glDisable(GL_LIGHTING);
        glShadeModel(GL_FLAT);
    }
    if (p.DeuxFaces) {
        glDisable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    }
}

void Sommets(const TPieceGL& p, bool couleurs)
{
    for (const TSommetGL& s : p.Sommets) {
        // Colour and normal precede the vertex because glVertex takes the values current at that
        // moment. Picking needs neither.
        if (couleurs) {
            glColor4f(s.Couleur[0], s.Couleur[1], s.Couleur[2], s.Couleur[3]);
            glNormal3d(s.N.x, s.N.y, s.N.z);
        }
        glVertex3d(s.P.x, s.P.y, s.P.z);
    }
}

} // namespace

void ExecuterScene(const TSceneGL& scene)
{
    // Makes glColor drive the ambient and diffuse material, without which lit pieces would ignore
    // their vertex colours.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    size_t i = 0;
    while (i < scene.Pieces.size()) {
        const TPieceGL& p = scene.Pieces[i];
        EtatPiece(p);
        glBegin(p.Type);
        Sommets(p, true);
        size_t j = i + 1;
        // Each following piece is compared with the first of the run, whose state is the one in
        // force. The run ends at the first piece that cannot be merged, so the drawing order is
        // kept.
        while (j < scene.Pieces.size() && USceneGL::Fusionnables(p, scene.Pieces[j]))
            Sommets(scene.Pieces[j++], true);
        glEnd();
        i = j;
    }
}

quint32 CompilerScene(const TSceneGL& scene)
{
    const GLuint liste = glGenLists(1);
    // Returning here avoids recording into list 0, which is not a valid name. On success the
    // caller owns the list and has to delete it.
    if (liste == 0)
        return 0;
    glNewList(liste, GL_COMPILE);
    ExecuterScene(scene);
    glEndList();
    return liste;
}

void RejouerPourSelection(const TSceneGL& scene, const TmatGL16& modelview, const TmatGL16& projection,
                          const std::array<qint32, 4>& viewport, double x0, double y0, double x1, double y1)
{
    // The given matrices and viewport serve only for the box test; the vertices are drawn under
    // the context's own matrices, which the caller must have set to match. Pieces with name 0
    // cannot be picked.
    for (const TPieceGL& p : scene.Pieces) {
        if (p.Nom == 0 || p.Sommets.empty())
            continue;
        // The window box of the piece's vertices.
        double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
        bool vu = false;
        for (const TSommetGL& s : p.Sommets) {
            TV3R f;
            if (!UZoom::Projeter(s.P, modelview, projection, viewport, f))
                continue;
            vu = true;
            bx0 = std::min(bx0, f.x);
            by0 = std::min(by0, f.y);
            bx1 = std::max(bx1, f.x);
            by1 = std::max(by1, f.y);
        }
        // A wide line or a big point reaches past its vertices by half its size.
        const double marge = std::max(p.Epaisseur, p.TaillePoint) / 2 + 1;
        // With a width of 4 and a point size of 1 the margin is 3, so a box ending at 97 still
        // meets a window starting at 100. A piece with no projected vertex is skipped.
        if (!vu || bx1 + marge < x0 || bx0 - marge > x1 || by1 + marge < y0 || by0 - marge > y1)
            continue;
        // glLoadName replaces the top of the name stack, so the caller must be in selection mode
        // with one name already pushed. It is also forbidden inside glBegin, hence one primitive
        // per piece and no merging.
        glLoadName(p.Nom);
        EtatPiece(p);
        glBegin(p.Type);
        Sommets(p, false);
        glEnd();
    }
    // Leaves the neutral name on the stack, so anything drawn afterwards is not credited to the
    // last piece.
    glLoadName(0);
}

} // namespace Uopengl
