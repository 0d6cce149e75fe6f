/*
 * Keeps a view of the model (zoom, centre, rotation) and converts between model and window
 * coordinates with column-major OpenGL matrices. MatricesVue turns a Tzoom into the modelview and
 * projection and records the scale in EchAff; wheel zoom and panning read that scale, so
 * MatricesVue must run again after a zoom or resize before the next mouse move is applied. Zooming
 * and panning clear BonPourRotation, which makes CalculerCentreRotation look for a new centre, and
 * finding one sets it again. Zoom2Str and Str2Zoom carry the view through a tab-separated text.
 */
#include "graphics/UZoom.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UtilsGeom.h"
#include "language/UA_NOEUDS.h"
#include "study/UGlobAnalyse.h"

#include <QStringList>

#include <cmath>
#include <limits>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegEnRad = Pi / 180;

TV3x3R Identite()
{
    return TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1);
}

// A reading of a real that never fails: 0 for a bad or non-finite number.
double ReelOuZero(const QStringList& items, qsizetype i)
{
    double v = 0;
    if (i >= items.size() || !KQZR::Utils::TryStrToFloat(items[i], v) || !std::isfinite(v))
        return 0;
    return v;
}

// The inverse of a 4 x 4 matrix by Gauss-Jordan with partial pivoting; false when singular.
bool Inverser(const TmatGL16& m, TmatGL16& r)
{
    // The left half starts as m and the right half as the identity. The row steps that turn the
    // left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The matrices are stored by columns while a is indexed row first, hence 4 * j + i.
            a[i][j] = m[size_t(4 * j + i)];
            a[i][j + 4] = i == j ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int i = c + 1; i < 4; ++i)
            if (std::abs(a[i][c]) > std::abs(a[p][c]))
                p = i;
        // Written as a negated comparison so that a NaN pivot is refused as well as a zero one.
        if (!(std::abs(a[p][c]) > 0))
            return false;
        if (p != c)
            for (int j = 0; j < 8; ++j)
                std::swap(a[p][j], a[c][j]);
        const double pivot = a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] /= pivot;
        for (int i = 0; i < 4; ++i)
            if (i != c && a[i][c] != 0) {
                const double f = a[i][c];
                for (int j = 0; j < 8; ++j)
                    a[i][j] -= f * a[c][j];
            }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[size_t(4 * j + i)] = a[i][j + 4];
    return true;
}

std::array<double, 4> Appliquer(const TmatGL16& m, const std::array<double, 4>& v)
{
    std::array<double, 4> r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[size_t(i)] += m[size_t(4 * j + i)] * v[size_t(j)];
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tzoom

double Tzoom::CoefZoom()
{
    // Reading the zoom can change the view: a value under 0.1, such as the 0 left by an unreadable
    // text, is raised to 0.1 and the view recentred. MatricesVue divides by the result, so it
    // relies on this limit.
    if (F_CoefZoom < 0.1) {
        F_CoefZoom = 0.1;
        CentreRotAbs = UZoom::CentreModele();
    }
    return F_CoefZoom;
}

void Tzoom::InitZoom(qint32 axerot)
{
    ZoomValide = true;
    F_CoefZoom = 0.5;
    EchAff = 1;
    CentreRotAbs = UZoom::CentreModele();
    AxeRotation = axerot;
    BonPourRotation = false;
    MCBproj3 = Identite();
}

void Tzoom::ZoomVoirTout()
{
    ZoomValide = true;
    F_CoefZoom = 0.5;
    CentreRotAbs = UZoom::CentreModele();
    // The model's centre is accepted as rotation centre, so CalculerCentreRotation leaves it
    // alone. The current rotation and axis are kept, unlike in InitZoom.
    BonPourRotation = true;
}

void Tzoom::ExecRotationParManipulateur(const TV3R& deltaRad)
{
    MCBproj3 = ProdMatV3x3R(MCBproj3, MatriceRotation(deltaRad));
}

void Tzoom::ExecRotationLongLat(qint32 deltaLongDeg, qint32 deltaLatDeg, bool razMCB)
{
    if (razMCB)
        MCBproj3 = Identite();
    TV3R L;
    // Axis 0 turns about the second component and axis 1 about the third. The clamp is needed
    // because Str2Zoom stores whatever integer the text holds, which could index outside the
    // vector.
    L(2 + std::clamp(AxeRotation, 0, 1)) = deltaLongDeg * DegEnRad;
    MCBproj3 = ProdMatV3x3R(MCBproj3, MatriceRotation(L));
    const TV3R T(deltaLatDeg * DegEnRad, 0, 0);
    // Longitude is multiplied on the right and latitude on the left. Matrix products do not
    // commute, so changing sides would change the axis each drag turns about.
    MCBproj3 = ProdMatV3x3R(MatriceRotation(T), MCBproj3);
}

TmatGL16 Tzoom::CalculerPointDeVue() const
{
    if (AxeRotation == 0) {
        // A quarter turn about X is added for axis 0 only in the matrix returned; MCBproj3 itself
        // stays without it.
        const TV3x3R P(1, 0, 0, 0, 0, 1, 0, -1, 0);
        return UZoom::Matrice4x4(ProdMatV3x3R(P, MCBproj3));
    }
    return UZoom::Matrice4x4(MCBproj3);
}

// Zoom2Str writes these angles instead of the matrix and Str2Zoom gives them to FixerAnglesVue, so
// a change of sign or order here must be matched there.
TV3R Tzoom::AnglesDeVue() const
{
    const TV3R a = AnglesDeMatRotation(MCBproj3);
    return TV3R(-a.x / DegEnRad, -a.y / DegEnRad, -a.z / DegEnRad);
}

void Tzoom::FixerAnglesVue(const TV3R& anglesDeg)
{
    MCBproj3 = MatriceRotation(TV3R(anglesDeg.x * DegEnRad, anglesDeg.y * DegEnRad, anglesDeg.z * DegEnRad));
}

TV3R Tzoom::RotZ2RotActive(const TV3R& AngDeg) const
{
    // For axis 0, (10, 20, 30) becomes (190, 30, -20).
    if (AxeRotation == 0)
        return TV3R(AngDeg.x + 180, AngDeg.z, -AngDeg.y);
    return AngDeg;
}

QString Tzoom::Zoom2Str() const
{
    using KQZR::Utils::FloatToStr;
    const QChar tab = u'\t';
    const TV3R a = AnglesDeVue();
    QString s = QStringLiteral("VZ02") + tab + (ZoomValide ? QStringLiteral("T") : QStringLiteral("F")) + tab;
    for (double v : {F_CoefZoom, EchAff})
        s += FloatToStr(v) + tab;
    // Two filler fields at positions 4 and 5, which Str2Zoom does not read. They keep the centre
    // at 6 to 8, the axis at 9 and the angles at 10 to 12.
    s += QStringLiteral("0") + tab + QStringLiteral("0") + tab;
    for (double v : {CentreRotAbs.x, CentreRotAbs.y, CentreRotAbs.z})
        s += FloatToStr(v) + tab;
    s += QString::number(AxeRotation) + tab;
    for (double v : {a.x, a.y, a.z})
        s += FloatToStr(v) + tab;
    return s;
}

void Tzoom::Str2Zoom(const QString& texte)
{
    // The defaults come first, so a text with another prefix or version still leaves a complete
    // view.
    InitZoom(UGlobAnalyse::AxeVerticalZ != 0 ? 1 : 0);
    if (!texte.startsWith(QStringLiteral("VZ")))
        return;
    const QStringList items = texte.split(u'\t');
    if (items.value(0) != QStringLiteral("VZ02"))
        return;
    ZoomValide = items.value(1).compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0;
    // A missing or bad field gives 0 here, which CoefZoom later raises to 0.1.
    F_CoefZoom = ReelOuZero(items, 2);
    EchAff = ReelOuZero(items, 3);
    CentreRotAbs = TV3R(ReelOuZero(items, 6), ReelOuZero(items, 7), ReelOuZero(items, 8));
    qint32 axe = 0;
    if (!KQZR::StringUtils::TryStrToInt(items.value(9), axe))
        axe = 0;
    AxeRotation = axe;
    FixerAnglesVue(TV3R(ReelOuZero(items, 10), ReelOuZero(items, 11), ReelOuZero(items, 12)));
    BonPourRotation = false;
}

// ---------------------------------------------------------------------------------------------

namespace UZoom {

TV3x3R Rotation3x3(const TmatGL16& m)
{
    TV3x3R r;
    // Only the upper left 3 x 3 block is read, so any translation in m[12] to m[14] is ignored;
    // r(1, 3) comes from m[8].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i + 1, j + 1) = m[size_t(4 * j + i)];
    return r;
}

TmatGL16 Matrice4x4(const TV3x3R& r)
{
    TmatGL16 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[size_t(4 * j + i)] = r(i + 1, j + 1);
    m[15] = 1;
    return m;
}

TmatGL16 MatriceIdentite()
{
    TmatGL16 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

TmatGL16 ProduitMatrices(const TmatGL16& a, const TmatGL16& b)
{
    TmatGL16 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // The result is a times b: applied to a point, b acts first and a second.
            for (int k = 0; k < 4; ++k)
                s += a[size_t(4 * k + i)] * b[size_t(4 * j + k)];
            r[size_t(4 * j + i)] = s;
        }
    return r;
}

TV3R CentreModele()
{
    return UA_NOEUDS::EncombrementModele.Centre;
}

double DemiEtendueModele()
{
    const double r = UA_NOEUDS::EncombrementModele.DemiEtendueMax;
    // An empty model or a single point would give an extent near 0. Returning 1 keeps the scales
    // that divide by it finite.
    return r < 1e-9 ? 1.0 : r;
}

double DiagonaleModele()
{
    const double d = UA_NOEUDS::EncombrementModele.LgDiagonale;
    return d < 1e-9 ? 1.0 : d;
}

double LongueurModele()
{
    return 2 * DemiEtendueModele();
}

TmatGL16 MatriceOrtho(double gauche, double droite, double bas, double haut, double proche, double loin)
{
    TmatGL16 m{};
    // Maps the box to -1..1 on each axis, as glOrtho does: x = gauche gives -1 and x = droite
    // gives 1. Opposite limits must differ, as their differences are divisors.
    m[0] = 2 / (droite - gauche);
    m[5] = 2 / (haut - bas);
    m[10] = -2 / (loin - proche);
    m[12] = -(droite + gauche) / (droite - gauche);
    m[13] = -(haut + bas) / (haut - bas);
    m[14] = -(loin + proche) / (loin - proche);
    m[15] = 1;
    return m;
}

void MatricesVue(Tzoom& vue, qint32 largeur, qint32 hauteur, TmatGL16& modelview, TmatGL16& projection)
{
    const qint32 cote = std::max(std::max(largeur, hauteur), 1);
    // The larger side sets the scale, and one pixel covers 2 * s model units. With a half extent
    // of 10, zoom 0.5 and 800 x 600 pixels, s is 0.025 and the view spans -20 to 20 by -15 to 15.
    const double s = DemiEtendueModele() / vue.CoefZoom() / cote;
    vue.EchAff = s;
    projection = MatriceOrtho(-largeur * s, largeur * s, -hauteur * s, hauteur * s, -1000, 1000);
    TmatGL16 translation = MatriceIdentite();
    translation[12] = -vue.CentreRotAbs.x;
    translation[13] = -vue.CentreRotAbs.y;
    translation[14] = -vue.CentreRotAbs.z;
    // The translation acts first and brings the rotation centre to the origin, so the rotation
    // leaves it in the middle of the window.
    modelview = ProduitMatrices(vue.CalculerPointDeVue(), translation);
}

bool Projeter(const TV3R& point, const TmatGL16& modelview, const TmatGL16& projection,
              const std::array<qint32, 4>& viewport, TV3R& fenetre)
{
    const auto c = Appliquer(projection, Appliquer(modelview, {point.x, point.y, point.z, 1}));
    if (c[3] == 0 || !std::isfinite(c[3]))
        return false;
    const double x = c[0] / c[3], y = c[1] / c[3], z = c[2] / c[3];
    // Moves -1..1 to the viewport and depth to 0..1: x = 0 in a viewport 800 wide starting at 0
    // gives 400.
    fenetre =
        TV3R(viewport[0] + viewport[2] * (x + 1) / 2, viewport[1] + viewport[3] * (y + 1) / 2, (z + 1) / 2);
    return true;
}

bool Deprojeter(const TV3R& fenetre, const TmatGL16& modelview, const TmatGL16& projection,
                const std::array<qint32, 4>& viewport, TV3R& point)
{
    TmatGL16 inverse;
    // The same product as in Projeter, modelview first, is undone in one step. A viewport without
    // width or height is refused because both are divisors below.
    if (viewport[2] == 0 || viewport[3] == 0 || !Inverser(ProduitMatrices(projection, modelview), inverse))
        return false;
    const std::array<double, 4> ndc = {2 * (fenetre.x - viewport[0]) / viewport[2] - 1,
                                       2 * (fenetre.y - viewport[1]) / viewport[3] - 1, 2 * fenetre.z - 1, 1};
    const auto p = Appliquer(inverse, ndc);
    if (p[3] == 0)
        return false;
    point = TV3R(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    return true;
}

bool ZoomMolette(Tzoom& vue, bool versUtilisateur, double dx, double dy, const TmatGL16& modelview)
{
    const double facteur = versUtilisateur ? 1 / 1.1 : 1.1;
    const double avant = vue.CoefZoom();
    const double z = std::max(avant * facteur, 0.1);
    // At the lower limit of 0.1 a further step outwards changes nothing, and the view and its flag
    // stay as they were.
    if (z == avant)
        return false;
    const TV3x3R Q = Rotation3x3(modelview);
    const double s = vue.EchAff;
    // The transposed rotation is its inverse and takes the mouse offset from window axes to model
    // axes. Here a is the offset of the point under the mouse at the old scale and b at the new
    // one.
    const TV3R a = ProdTMatVecV3x3R(Q, TV3R(dx * 2 * s, dy * 2 * s, 0));
    const double s2 = avant * 2 * s / z;
    const TV3R b = ProdTMatVecV3x3R(Q, TV3R(dx * s2, dy * s2, 0));
    // Moving the centre by a - b keeps the point under the mouse in place. With s = 0.025, zoom 1
    // to 1.1 and dx = 100, the offsets are 5 and about 4.545, so the centre moves about 0.455
    // towards the mouse.
    vue.CentreRotAbs = SommeV3R(vue.CentreRotAbs, DiffV3R(a, b));
    vue.F_CoefZoom = z;
    vue.BonPourRotation = false;
    return true;
}

void Translater(Tzoom& vue, double dx, double dy, const TmatGL16& modelview)
{
    const TV3x3R Q = Rotation3x3(modelview);
    const double s = vue.EchAff;
    // The centre moves against the drag so that the model follows the mouse: at s = 0.025, 40
    // pixels shift it by 2 units. The sign of dy is turned because here it counts downwards.
    vue.CentreRotAbs = DiffV3R(vue.CentreRotAbs, ProdTMatVecV3x3R(Q, TV3R(2 * s * dx, -2 * s * dy, 0)));
    vue.BonPourRotation = false;
}

void TournerParGlissement(Tzoom& vue, double dx, double dy, qint32 largeur, qint32 hauteur,
                          double sensibiliteDeg)
{
    if (largeur <= 0 || hauteur <= 0)
        return;
    // The sensitivity is the angle for a drag across the whole window, and the turn is made in
    // whole degrees: 40 of 800 pixels at 180 gives 9.
    vue.ExecRotationLongLat(-qint32(std::nearbyint(dx * sensibiliteDeg / largeur)),
                            -qint32(std::nearbyint(dy * sensibiliteDeg / hauteur)), false);
}

double AngleManipulateur(const TV2R& m, const TV2R& t)
{
    const double t2 = t.x * t.x + t.y * t.y;
    if (!(t2 > 0))
        return 0;
    // Ten degrees (Pi / 18) for a movement as long as t: lengths 30 and 60 give 5 degrees, in
    // radians. The scalar product gives the sign, negative when m goes against t.
    const double angle = std::sqrt((m.x * m.x + m.y * m.y) / t2) * Pi / 18;
    return m.x * t.x + m.y * t.y < 0 ? -angle : angle;
}

bool CalculerCentreRotation(Tzoom& vue, const std::vector<TV3R>& noeuds, const TmatGL16& modelview,
                            const TmatGL16& projection, const std::array<qint32, 4>& viewport)
{
    if (vue.BonPourRotation)
        return false;
    const qint32 largeur = viewport[2], hauteur = viewport[3];
    const double cx = largeur / 2, cy = hauteur / 2;
    double meilleure = std::numeric_limits<double>::infinity();
    TV3R retenu;
    bool trouve = false;
    for (const TV3R& p : noeuds) {
        TV3R f;
        if (!Projeter(p, modelview, projection, viewport, f))
            continue;
        if (f.x < 0 || f.x > largeur || f.y < 0 || f.y > hauteur)
            continue;
        const double d = (f.x - cx) * (f.x - cx) + (f.y - cy) * (f.y - cy);
        if (d < meilleure) {
            meilleure = d;
            retenu = f;
            trouve = true;
        }
    }
    // With no node in the window the view is untouched and the flag stays false, so the next call
    // searches again.
    if (!trouve)
        return false;
    TV3R centre;
    // Only the depth of the node nearest the middle is used, joined to the middle of the window.
    // The model then turns about a point in mid-picture at the depth of what is seen there.
    if (!Deprojeter(TV3R(cx, cy, retenu.z), modelview, projection, viewport, centre))
        return false;
    vue.CentreRotAbs = centre;
    vue.BonPourRotation = true;
    return true;
}

} // namespace UZoom
