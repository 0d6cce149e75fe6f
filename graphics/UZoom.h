#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// An OpenGL 4 x 4 matrix, column-major: entry (row r, column c), both from 0, at 4c + r.
using TmatGL16 = std::array<double, 16>;

// One view of the drawing: zoom, orientation, rotation centre and manipulator state. Plain record:
// no routine raises (a bad "VZ02" text reads as zeros).
struct Tzoom
{
    double F_CoefZoom = 0;
    TV3x3R MCBproj3; // the model's orientation in the view, row-major
    bool ZoomValide = false;
    double EchAff = 0; // model units per half pixel, rewritten by every projection
    TV3R CentreRotAbs;
    bool BonPourRotation = false;
    qint32 AxeRotation = 0; // 1 when the model's vertical axis is Z, 0 when Y
    TV3R OriManipulateur;
    double RayonManipulateur = 0;
    qint32 AxeManipulateurActif = -1;
    qint32 SegmentManipulateur0 = 0;

    // F_CoefZoom; below 0.1 it first becomes 0.1 and the view is re-centred on the model.
    double CoefZoom();
    void InitZoom(qint32 axerot);
    void ZoomVoirTout();
    void ExecRotationParManipulateur(const TV3R& deltaRad);
    void ExecRotationLongLat(qint32 deltaLongDeg, qint32 deltaLatDeg, bool razMCB);
    TmatGL16 CalculerPointDeVue() const;
    // (a, b, c) in degrees with R(a, b, c) = MCBproj3.
    TV3R AnglesDeVue() const;
    void FixerAnglesVue(const TV3R& anglesDeg);
    TV3R RotZ2RotActive(const TV3R& AngDeg) const;
    QString Zoom2Str() const;
    void Str2Zoom(const QString& texte);
};

namespace UZoom {

// The rotation part of an OpenGL matrix, and the matrix of a rotation with no translation.
TV3x3R Rotation3x3(const TmatGL16& m);
TmatGL16 Matrice4x4(const TV3x3R& r);
TmatGL16 MatriceIdentite();
// a·b, both column-major.
TmatGL16 ProduitMatrices(const TmatGL16& a, const TmatGL16& b);

// The model as the view frames it (from the reading's node extent): its centre, its largest half
// extent R and its diagonal D, each 1 m below 1e-9 m; LongueurModele = 2R.
TV3R CentreModele();
double DemiEtendueModele();
double DiagonaleModele();
double LongueurModele();

// The matrices of a normal draw of a picture of largeur x hauteur pixels: the orthographic
// projection in which one pixel covers 2s model units, s = R / CoefZoom / max(largeur, hauteur)
// (written into EchAff), and the model view, the view's orientation after a translation by
// -CentreRotAbs.
void MatricesVue(Tzoom& vue, qint32 largeur, qint32 hauteur, TmatGL16& modelview, TmatGL16& projection);
// glOrtho's matrix.
TmatGL16 MatriceOrtho(double gauche, double droite, double bas, double haut, double proche, double loin);

// The window point of a model point and back, as gluProject and gluUnProject compute them
// (window y upwards); false for a point at infinity or a singular matrix.
bool Projeter(const TV3R& point, const TmatGL16& modelview, const TmatGL16& projection,
              const std::array<qint32, 4>& viewport, TV3R& fenetre);
bool Deprojeter(const TV3R& fenetre, const TmatGL16& modelview, const TmatGL16& projection,
                const std::array<qint32, 4>& viewport, TV3R& point);

// The wheel at (dx, dy) pixels from the picture's centre, y upwards: the model point under the
// pointer stays there. False when the zoom would not change (nothing done).
bool ZoomMolette(Tzoom& vue, bool versUtilisateur, double dx, double dy, const TmatGL16& modelview);
// Pans by (dx, dy) pixels, y downwards: the model follows the pointer.
void Translater(Tzoom& vue, double dx, double dy, const TmatGL16& modelview);
// The rotation of a middle-button drag of (dx, dy) pixels over a picture of the given size:
// a drag across the whole width turns the model by `sensibiliteDeg` degrees.
void TournerParGlissement(Tzoom& vue, double dx, double dy, qint32 largeur, qint32 hauteur,
                          double sensibiliteDeg = 90);
// The manipulator's angle for a move m of the pointer along a ring segment t (window, y up).
double AngleManipulateur(const TV2R& m, const TV2R& t);

// The rotation centre: unless BonPourRotation, the model point under the picture's centre at the
// depth of the projected node nearest to that centre (first found on a tie), among the nodes
// projected inside the picture. False when none (the centre unchanged).
bool CalculerCentreRotation(Tzoom& vue, const std::vector<TV3R>& noeuds, const TmatGL16& modelview,
                            const TmatGL16& projection, const std::array<qint32, 4>& viewport);

} // namespace UZoom
