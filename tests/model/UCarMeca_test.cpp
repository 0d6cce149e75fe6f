/*
 * Checks the section properties of bar types (areas, inertias, elastic and plastic moduli, shear
 * areas, fibres) against closed forms, table values or a numerical integral. The plain tests call
 * the free functions directly; the fixture tests build types, fill in their fields, freeze them
 * with Figer or FigerType and compare the resulting TCarMeca. A type's fields must be set before
 * it is frozen, since the values and the outline are derived from them at that point. The vertical
 * axis is a global switch, so one section gives its y and z values exchanged under the other
 * convention.
 */
#include "TypesTest.h"

#include "model/UCarMeca.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "model/UTraVecPro.h"
#include "model/Ucarlam58.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace UCarMeca;
using std::numbers::pi;

namespace {

// Adds to TypesTest what lets one set of expected values serve both axis conventions: DeuxAxes
// runs a check under each, and Lire maps the y and z members to horizontal and vertical ones.
class CarMecaTest : public TypesTest
{
protected:
    // Both conventions of the model, the vertical axis z second.
    static void DeuxAxes(const std::function<void(bool axeZ)>& f)
    {
        for (bool axeZ : {false, true}) {
            SCOPED_TRACE(axeZ ? "Z vertical" : "Y vertical");
            // The switch is set before f runs because the callbacks build and freeze their types
            // inside it; a type frozen earlier would keep the other convention's axes.
            UGlobAnalyse::AxeVerticalZ = axeZ ? 1 : 0;
            f(axeZ);
        }
        // The code after the loop starts again from Y vertical, whichever convention came last.
        UGlobAnalyse::AxeVerticalZ = 0;
    }

    // The bending values about the horizontal axis (strong) and the vertical one, in the model's
    // axes: y is horizontal when z is vertical.
    struct Flexion
    {
        // Lire fills this aggregate by position, so changing the order of the members would
        // silently mix up the values. The suffixes h and v name the bending axis, but Ah goes with
        // bending about the horizontal axis and Av is the shear area across.
        double Ih, Iv, Welh, Welv, Wplh, Wplv, Ah, Av; // Ah: shear area along the vertical
    };
    static Flexion Lire(const TCarMeca& c, bool axeZ)
    {
        // With z vertical the horizontal bending axis is y, while the matching shear runs along z:
        // Ih comes from ISec.y and Ah from ASec.z.
        if (axeZ)
            return {c.ISec.y, c.ISec.z, c.Wel.y, c.Wel.z, c.Wpl.y, c.Wpl.z, c.ASec.z, c.ASec.y};
        return {c.ISec.z, c.ISec.y, c.Wel.z, c.Wel.y, c.Wpl.z, c.Wpl.y, c.ASec.y, c.ASec.z};
    }
};

// S(z)² / b(z) integrated numerically over a stack of plates (width, height) from the top.
double IntegraleCisaillement(const std::vector<std::pair<double, double>>& plaques, double zn)
{
    double total = 0, z0 = 0, S = 0;
    for (const auto& [b, h] : plaques) {
        // Midpoint rule: S(z) is quadratic inside a plate, so this many slices keep the error far
        // below the 1e-6 relative tolerance of the callers.
        const int n = 20000;
        const double dz = h / n;
        for (int k = 0; k < n; ++k) {
            const double z = z0 + (k + 0.5) * dz;
            // The part of the plate above z has the area b·(z - z0) and its centroid halfway
            // between z0 and z, hence the lever arm zn - (z0 + z)/2.
            const double s = S + b * (z - z0) * (zn - (z0 + z) / 2);
            total += s * s / b * dz;
        }
        // The whole plate is added in closed form, so no slice error passes to the next one. For
        // the flange 0.2 × 0.02 and zn = 0.065 this is 0.004 · 0.055 = 2.2e-4.
        S += b * h * (zn - (z0 + h / 2));
        z0 += h;
    }
    return total;
}

} // namespace

TEST(UCarMeca, TableDeTorsion)
{
    const struct
    {
        // The ratio l/t picks a table row with no interpolation: 1.25 and 1.3 both give beta
        // 0.182, and 9.9 still gives 0.31 where 10 gives 0.333. The cases sit on and just beside
        // such row limits.
        double l, t, alpha, beta;
    } cas[] = {{0.2, 0.1, 0.252, 0.239},  {0.1, 0.1, 0.214, 0.155},   {0.125, 0.1, 0.225, 0.182},
               {0.13, 0.1, 0.225, 0.182}, {0.399, 0.1, 0.274, 0.272}, {0.61, 0.1, 0.303, 0.303},
               {0.99, 0.1, 0.31, 0.31},   {1.0, 0.1, 0.333, 0.333},   {3.0, 0.1, 0.333, 0.333}};
    for (const auto& c : cas) {
        double J = 0, Wt = 0;
        TorsionRectangle(c.l, c.t, J, Wt);
        EXPECT_DOUBLE_EQ(J, c.beta * c.l * c.t * c.t * c.t) << c.l / c.t;
        EXPECT_DOUBLE_EQ(Wt, c.alpha * c.l * c.t * c.t) << c.l / c.t;
    }
    // The first argument is the one cubed: 0.2³ · 0.1 / 12 = 6.67e-5. Exchanging the two would
    // give a quarter of that.
    EXPECT_DOUBLE_EQ(InertieRect(0.2, 0.1), 0.2 * 0.2 * 0.2 * 0.1 / 12);
    // An I of one web: h²·tw/4 + (b - tw)·tf·(h - tf).
    EXPECT_DOUBLE_EQ(ModulePlastiqueI(0.01, 0.3, 0.02, 0.2), 0.09 * 0.01 / 4 + 0.19 * 0.02 * 0.28);
}

TEST(UCarMeca, PlaquesEmpilees)
{
    // One rectangle: the plastic moduli B²H/4 and BH²/4, the shear area 5A/6.
    TPlaques B = {0.1}, H = {0.3};
    double Wply = 0, Wplz = 0;
    // Both results come back through the reference arguments: Wply = 0.3 · 0.1² / 4 = 7.5e-4
    // across the plates and Wplz = 0.1 · 0.3² / 4 = 2.25e-3 along the stack.
    ModulesPlastiquesEmpiles(B, H, Wply, Wplz);
    EXPECT_DOUBLE_EQ(Wply, 0.3 * 0.01 / 4);
    EXPECT_NEAR(Wplz, 0.1 * 0.09 / 4, 1e-15);
    // The caller supplies the centroid, measured from the top (0.15), and the inertia BH³/12. The
    // plate count is a separate argument because the arrays go in as bare pointers.
    EXPECT_NEAR(AireCisaillementEmpile(B.data(), H.data(), 1, 0.15, 0.1 * 0.027 / 12), 5 * 0.03 / 6, 1e-15);

    // A T: flange 0.2 × 0.02 on a web 0.02 × 0.2; the plastic neutral axis is under the flange.
    B = {0.2, 0.02, 0.05};
    H = {0.02, 0.2, 0.1};
    // H[2] keeps its 0.1, so a third plate counted by mistake would show in the results even
    // though the count passed below is 3.
    B[2] = 0; // the first zero width ends the stack
    ModulesPlastiquesEmpiles(B, H, Wply, Wplz);
    // About the axis of symmetry each plate adds height · width² / 4: 2e-4 for the flange and 2e-5
    // for the web.
    EXPECT_DOUBLE_EQ(Wply, 0.02 * 0.04 / 4 + 0.2 * 0.0004 / 4);
    // Both plates have the area 0.004, which puts the plastic axis at their junction. The lever
    // arms are then half of each height, 0.01 and 0.1, giving 4.4e-4.
    EXPECT_NEAR(Wplz, 0.004 * 0.01 + 0.004 * 0.1, 1e-15);
    // The elastic centroid differs from the plastic axis: (0.00004 + 0.00048) / 0.008 = 0.065 from
    // the top, inside the web.
    const double zg = (0.004 * 0.01 + 0.004 * 0.12) / 0.008;
    const double I =
        0.2 * 8e-6 / 12 + 0.004 * std::pow(zg - 0.01, 2) + 0.02 * 0.008 / 12 + 0.004 * std::pow(0.12 - zg, 2);
    const double attendu = I * I / IntegraleCisaillement({{0.2, 0.02}, {0.02, 0.2}}, zg);
    EXPECT_NEAR(AireCisaillementEmpile(B.data(), H.data(), 3, zg, I), attendu, attendu * 1e-6);
}

TEST(UCarMeca, FibresEtEchange)
{
    TCarMeca c;
    TV8x2R f;
    f(1, 1) = 0.1;
    f(2, 2) = -0.2;
    f(4, 1) = 0.3; // after the first pair (0, 0): not counted
    // Rows 1 and 2 have one zero coordinate each and still count; row 3 is the first with both at
    // zero and ends the count at 2.
    FixerFibresCarMeca(c, f);
    EXPECT_TRUE(c.CMdeffib);
    EXPECT_EQ(c.CMnbfib, 2);
    TV8x2R autre;
    autre(1, 1) = 9;
    // Fibres already set are kept: a second call leaves 0.1 in place, so the first caller to set
    // them decides.
    FixerFibresCarMeca(c, autre);
    EXPECT_EQ(c.CMfib(1, 1), 0.1);

    TCarMeca z;
    // A table of zeros gives a count of 1, not 0: the single fibre at the origin.
    FixerFibresCarMeca(z, TV8x2R());
    EXPECT_EQ(z.CMnbfib, 1);

    TCarMeca e;
    // All the numbers differ, so a member exchanged with the wrong partner cannot pass unnoticed.
    e.ISec = TV3R(1, 2, 3);
    e.ASec = TV3R(4, 5, 6);
    e.Wel = TV3R(7, 8, 9);
    e.Vsup = TV3R(0, 10, 11);
    e.Wpl = TV3R(12, 13, 14);
    e.Rgir = TV3R(0, 15, 16);
    e.SecTy = 17;
    e.SecTz = 18;
    e.SecTySimp = 19;
    e.SecTzSimp = 20;
    e.Bho = 21;
    // The x components and Bho must come through untouched; the y and z members and the
    // SecTy/SecTz pairs change places.
    EchangerYZ(e);
    EXPECT_TRUE(e.ISec.x == 1 && e.ISec.y == 3 && e.ISec.z == 2);
    EXPECT_TRUE(e.ASec.x == 4 && e.ASec.y == 6 && e.ASec.z == 5);
    EXPECT_TRUE(e.Wel.y == 9 && e.Vsup.y == 11 && e.Wpl.y == 14 && e.Rgir.y == 16);
    EXPECT_TRUE(e.SecTy == 18 && e.SecTz == 17 && e.SecTySimp == 20 && e.SecTzSimp == 19 && e.Bho == 21);
}

// A rectangle 0.2 m high and 0.1 m wide.
TEST_F(CarMecaTest, RectanglePlein)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    const TCarMeca& z = Figer(Rectangle(0.1, 0.2));
    Proche(0.02, z.ASec.x, "A");
    Proche(6.6667e-5, z.ISec.y, "Iy", 1e-4);
    Proche(1.6667e-5, z.ISec.z, "Iz", 1e-4);
    Proche(6.6667e-4, z.Wel.y, "Wely", 1e-4);
    Proche(1e-3, z.Wpl.y, "Wply");
    // The torsion inertia uses the long side over the short one: ratio 2 takes the row 0.239, so J
    // = 0.239 · 0.2 · 0.1³ = 4.78e-5.
    Proche(0.239 * 0.2 * 0.001, z.ISec.x, "J");
    // AxeMomDevRect is the number of the strong bending axis, 2 for y here and 3 for z in the
    // other convention below.
    EXPECT_EQ(z.AxeMomDevRect, 2);
    Proche(5 * 0.02 / 6, z.ASec.y, "Ay");
    // Two different shear areas: ASec.y is 5A/6, from the integral of S²/b, while SecTy is A/1.5,
    // from the peak shear stress 1.5·V/A of a rectangle.
    Proche(0.02 / 1.5, z.SecTy, "SecTy");

    // The same section under the other convention. z is still read after this, so the first type
    // has to stay alive when the second is built.
    UGlobAnalyse::AxeVerticalZ = 0;
    const TCarMeca& y = Figer(Rectangle(0.1, 0.2));
    EXPECT_DOUBLE_EQ(y.ISec.y, z.ISec.z);
    EXPECT_DOUBLE_EQ(y.ISec.z, z.ISec.y);
    EXPECT_DOUBLE_EQ(y.Wel.z, z.Wel.y);
    EXPECT_DOUBLE_EQ(y.Wpl.z, z.Wpl.y);
    EXPECT_DOUBLE_EQ(y.Rgir.z, z.Rgir.y);
    EXPECT_DOUBLE_EQ(y.Vsup.z, z.Vsup.y);
    EXPECT_EQ(y.AxeMomDevRect, 3);

    // A square: ratio 1 takes the first row.
    const TCarMeca& c = Figer(Rectangle(0.1, 0.1));
    // For a square both sides are 0.1: J = 0.155 · 0.1⁴ = 1.55e-5, and the torsion modulus in
    // Wel.x is 0.214 · 0.1³ = 2.14e-4.
    Proche(0.155 * 0.1 * 0.001, c.ISec.x, "J carré");
    Proche(0.214 * 0.1 * 0.01, c.Wel.x, "Welx carré");
}

TEST_F(CarMecaTest, RectangleCreuxEtCaissonDifferencesDeRectangles)
{
    const double w = 0.1, d = 0.2, e = 0.01;
    DeuxAxes([&](bool axeZ) {
        const TCarMeca& c = Figer(Rectangle(w, d, e));
        const Flexion f = Lire(c, axeZ);
        // Outer rectangle less inner one: 0.02 - 0.08 · 0.18 = 0.0056.
        Proche(w * d - (w - 2 * e) * (d - 2 * e), c.ASec.x, "A");
        Proche((w * d * d * d - (w - 2 * e) * std::pow(d - 2 * e, 3)) / 12, f.Ih, "I horizontal");
        Proche((d * w * w * w - (d - 2 * e) * std::pow(w - 2 * e, 3)) / 12, f.Iv, "I vertical");
        Proche(2 * f.Ih / d, f.Welh, "Wel horizontal");
    });

    // A box whose webs are at the flange edges: outer b × h less the inner (b - 2tw) × hw.
    const double b = 0.3, tf = 0.02, hw = 0.5, tw = 0.01, h = 2 * tf + hw;
    DeuxAxes([&](bool axeZ) {
        TTypeBarre* t = Plaques(32, {{b, tf}, {tw, hw}, {b, tf}});
        // The distance is taken between the web centre lines, so b - tw = 0.29 brings the outer
        // faces of the webs flush with the flange edges. The subtraction formulas below hold for
        // that position alone.
        t->eaacaissO = b - tw;
        const TCarMeca& c = Figer(t);
        const Flexion f = Lire(c, axeZ);
        Proche(b * h - (b - 2 * tw) * hw, c.ASec.x, "A");
        Proche((b * h * h * h - (b - 2 * tw) * hw * hw * hw) / 12, f.Ih, "I horizontal");
        Proche((h * b * b * b - hw * std::pow(b - 2 * tw, 3)) / 12, f.Iv, "I vertical");
        // The elastic modulus 2·I/h is scaled by hw/h = 0.5/0.54. The horizontal one on the next
        // line is scaled by (b - tw)/b = 0.29/0.3.
        Proche(2 * f.Ih / h * hw / h, c.ModFlexVertAme, "ModFlexVertAme");
        Proche(2 * f.Iv / b * (b - tw) / b, c.ModFlexHorAme, "ModFlexHorAme");
        EXPECT_TRUE(t->CalVoil);
        EXPECT_EQ(t->NbAmes, 2);
        // the contour and its fill elements run counter-clockwise, the hole between the webs
        // included
        EXPECT_TRUE(t->TraVecProOr->CheckTrigo());
        EXPECT_EQ(t->TraVecProOr->NbEltsAbout, 4);
    });
}

TEST_F(CarMecaTest, RondsEtEllipses)
{
    const double D = 0.1, e = 0.005, Di = D - 2 * e;
    TTypeBarre* tube = NouveauType(2);
    tube->Diam = D;
    tube->Ep = e;
    const TCarMeca& t = Figer(tube);
    EXPECT_EQ(tube->CodeCalP(), 130);
    Proche(pi * (D * D - Di * Di) / 4, t.ASec.x, "A tube");
    Proche(0.6 * t.ASec.x, t.ASec.y, "Ay tube");
    Proche(0.5 * t.ASec.x, t.SecTy, "SecTy tube");
    Proche(pi * (std::pow(D, 4) - std::pow(Di, 4)) / 64, t.ISec.y, "I tube");
    // This is e·(1.33·e² + D² - 2·D·e). The exact (D³ - Di³)/6 expands to the same with 4/3 in
    // place of 1.33, so the rounded factor belongs to the expected value.
    Proche(0.005 * (1.33 * 0.005 * 0.005 + 0.01 - 0.001), t.Wpl.y, "Wply tube");

    // With a diameter and no thickness the same kind of type is a solid round bar, whose J is the
    // polar inertia 2·I.
    TTypeBarre* rond = NouveauType(2);
    rond->Diam = D;
    const TCarMeca& r = Figer(rond);
    Proche(pi * std::pow(D, 4) / 64, r.ISec.z, "I rond");
    Proche(2 * r.ISec.y, r.ISec.x, "J rond");
    Proche(pi * std::pow(D, 3) / 32, r.Wel.y, "Wel rond");
    EXPECT_TRUE(rond->AccepteGradientThSurY() && rond->AccepteGradientThSurZ());

    // Ellipses as profile elements: a full one and a ring as the difference of two.
    const double g = 0.2, d = 0.1, ep = 0.01;
    TCarMeca pleine;
    // A thickness of 0 means a full ellipse. g lies along y and d along z, so d is cubed in Iy and
    // g in Iz.
    CarMecaEllipse(pleine, g, d, 0);
    Proche(pi * g * d / 4, pleine.ASec.x, "A ellipse");
    Proche(pi * g * d * d * d / 64, pleine.ISec.y, "Iy ellipse");
    Proche(pi * d * g * g * g / 64, pleine.ISec.z, "Iz ellipse");
    TCarMeca anneau;
    CarMecaEllipse(anneau, g, d, ep);
    // The wall is taken off at both ends of each axis: the inner ellipse is 0.18 × 0.08.
    const double gi = g - 2 * ep, di = d - 2 * ep;
    Proche(pi * (g * d - gi * di) / 4, anneau.ASec.x, "A anneau");
    Proche(pi * (g * d * d * d - gi * di * di * di) / 64, anneau.ISec.y, "Iy anneau");
    Proche(pi * (d * g * g * g - di * gi * gi * gi) / 64, anneau.ISec.z, "Iz anneau");
}

TEST_F(CarMecaTest, SectionQuelconque)
{
    TTypeBarre* t = NouveauType(0);
    // An arbitrary section is described by its numbers: the area in x and the STy below. The other
    // values are left at zero to see what replaces them.
    t->Section = TV3R(0.01, 0, 0);
    t->STy = 0.004;
    const TCarMeca& c = Figer(t);
    EXPECT_EQ(c.ASec.x, 0.01);
    // Values not given come out as tiny positive numbers instead of zero, so a division by them
    // stays finite. The floor depends on the quantity: 1e-10 for areas, 1e-20 for inertias, 1e-15
    // for moduli.
    EXPECT_EQ(c.ASec.y, 1e-10);
    EXPECT_EQ(c.ISec.y, 1e-20);
    EXPECT_EQ(c.ISec.z, 1e-20);
    for (double w : {c.Wel.x, c.Wel.y, c.Wel.z, c.Wpl.x, c.Wpl.y, c.Wpl.z})
        EXPECT_EQ(w, 1e-15);
    EXPECT_EQ(c.HtSec, 1e-5);
    EXPECT_EQ(c.SecTy, 0.004);
    EXPECT_EQ(c.SecTz, 1e-10);
    EXPECT_FALSE(t->AccepteGradientThSurY() || t->AccepteGradientThSurZ());
    EXPECT_EQ(t->NomProfilFichierTVK, QStringLiteral("QUELCONQUE"));
    // no fibres given: none set, whatever the drawn rectangle
    EXPECT_FALSE(c.CMdeffib);
    EXPECT_EQ(c.CMnbfib, 1);
    EXPECT_EQ(c.CMfib(1, 1), 0);
}

TEST_F(CarMecaTest, PRSEnDeuxAxesEtAvertissements)
{
    const double b = 0.2, tf = 0.01, hw = 0.4, tw = 0.008, h = 2 * tf + hw;
    DeuxAxes([&](bool axeZ) {
        TTypeBarre* t = PRS(b, tf, hw, tw);
        const TCarMeca& c = Figer(t);
        const Flexion f = Lire(c, axeZ);
        Proche(2 * b * tf + tw * hw, c.ASec.x, "A");
        Proche(b * h * h * h / 12 - (b - tw) * hw * hw * hw / 12, f.Ih, "I horizontal");
        Proche(2 * tf * b * b * b / 12 + hw * tw * tw * tw / 12, f.Iv, "I vertical");
        Proche(tw * hw, f.Ah, "shear area of the web");
        Proche(2 * f.Ih / h * hw / h, c.ModFlexVertAme, "ModFlexVertAme");
        // The reference stress goes with the square of the web's slenderness: (0.008/0.4)² = 4e-4,
        // so 7.6e7 here.
        Proche(1.9e11 * std::pow(tw / hw, 2), c.CtrRefVoil, "CtrRefVoil");
        EXPECT_TRUE(c.TexteAv.isEmpty());
        EXPECT_DOUBLE_EQ(t->Ht, h);
        EXPECT_DOUBLE_EQ(t->es, tf);
        EXPECT_TRUE(t->TraVecProOr->CheckTrigo());
        EXPECT_EQ(t->TraVecProOr->NbPtsTVP, 13);
    });
    const QString semelles = QStringLiteral("élancement excessif des semelles");
    // The flange ratio b/tf is 0.4/0.012 = 33, against 20 for the section above that gave no text.
    // On the next line the web is slender as well (0.4/0.002 = 200), and its message takes the
    // place of the flange one instead of being added to it.
    EXPECT_EQ(Figer(PRS(0.4, 0.012, hw, tw)).TexteAv, semelles);
    EXPECT_EQ(Figer(PRS(0.4, 0.012, hw, 0.002)).TexteAv, QStringLiteral("élancement excessif de l'âme"));
    // In this regulation mode the same slender flanges leave the warning empty.
    UReglesCombiFR::ModeReglementCombi = 1;
    EXPECT_TRUE(Figer(PRS(0.4, 0.012, hw, tw)).TexteAv.isEmpty());
}

TEST_F(CarMecaTest, PlaquesEgalesCommeUnRectangle)
{
    DeuxAxes([&](bool axeZ) {
        // Three squares of 0.1 make up the rectangle 0.1 × 0.3, so the general stack computation
        // must agree with the rectangle's own formulas. Torsion is not compared.
        const TCarMeca& p = Figer(Plaques(16, {{0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1}}));
        const TCarMeca& r = Figer(Rectangle(0.1, 0.3));
        const Flexion fp = Lire(p, axeZ), fr = Lire(r, axeZ);
        Proche(r.ASec.x, p.ASec.x, "A");
        Proche(fr.Ih, fp.Ih, "I horizontal");
        Proche(fr.Iv, fp.Iv, "I vertical");
        Proche(fr.Welh, fp.Welh, "Wel horizontal");
        Proche(fr.Welv, fp.Welv, "Wel vertical");
        Proche(fr.Wplh, fp.Wplh, "Wpl horizontal");
        Proche(fr.Wplv, fp.Wplv, "Wpl vertical");
        Proche(fr.Ah, fp.Ah, "shear area along the vertical");
        Proche(fr.Av, fp.Av, "shear area across");
        Proche(r.SecTy, p.SecTy, "SecTy");
        Proche(r.SecTz, p.SecTz, "SecTz");
        EXPECT_EQ(p.htot, 0);
        EXPECT_DOUBLE_EQ(p.HtSec, 0.3);
    });
}

// The shear area of the stress checks of a T is Iz·b/Q, with Q the first moment about the
// centroid of the part above it.
TEST_F(CarMecaTest, CisaillementDuTe)
{
    const TCarMeca& c = Figer(Plaques(16, {{0.2, 0.02}, {0.02, 0.2}}));
    // Distance from the top of the flange: (0.004 · 0.01 + 0.004 · 0.12) / 0.008.
    const double zg = 0.065;
    const double Iz =
        0.2 * 8e-6 / 12 + 0.004 * std::pow(zg - 0.01, 2) + 0.02 * 0.008 / 12 + 0.004 * std::pow(0.12 - zg, 2);
    // The whole flange plus the 0.045 of web above the centroid: 2.2e-4 + 2.025e-5 = 2.4025e-4.
    // The width b that goes with it is the web's 0.02.
    const double Q = 0.004 * (zg - 0.01) + 0.02 * (zg - 0.02) * (zg - 0.02) / 2;
    Proche(Iz, c.ISec.z, "Iz");
    Proche(Iz * 0.02 / Q, c.SecTy, "SecTy");
    Proche(zg, c.Vsup.y, "zg");
    // the flange qualifies for the shear across
    Proche(0.004 / 1.5, c.SecTz, "SecTz");
    // Seen from the side: the flange's overhangs on both sides of the web and the middle layer.
    const double Iy = (0.02 * 0.008 + 0.2 * 8e-6) / 12;
    Proche(Iy, c.ISec.y, "Iy");
    // The layers are now cut across the flange: 0.09 of overhang, 0.02 thick, on each side, and
    // between them a layer 0.02 deep whose width is flange plus web, 0.02 + 0.2 = 0.22. The
    // neutral axis is at mid-width, 0.1.
    const double Az = Iy * Iy / IntegraleCisaillement({{0.02, 0.09}, {0.22, 0.02}, {0.02, 0.09}}, 0.1);
    Proche(Az, c.ASec.z, "Az", 1e-6);
}

TEST_F(CarMecaTest, DoublementParSymetrie)
{
    // Two rectangles 0.1 wide and 0.2 high side by side, 0.02 apart, Y vertical: about y.
    TTypeBarre* t = Rectangle(0.1, 0.2);
    t->SymComp = true;
    t->SymAxeYZ = 1;
    t->SymAxe = 1;
    t->SymClair = 0.02;
    // The three distances must agree with each other: 0.1 + 0.02 = 0.12 between the centroids and
    // 2 · 0.1 + 0.02 = 0.22 over all.
    t->SymDistG = 0.12;
    t->SymDistW = 0.22;
    t->RGirMax = 0.5;
    const TCarMeca& seul = Figer(Rectangle(0.1, 0.2));
    const TCarMeca& c = Figer(t);
    // The halves lie 0.12/2 = 0.06 from the common axis. That transport term enters Iy alone;
    // about z both halves are already centred and the values just double.
    const double A = 0.02, c2 = 0.06 * 0.06;
    Proche(2 * A, c.ASec.x, "A");
    Proche(2 * (seul.ISec.y + c2 * A), c.ISec.y, "Iy");
    Proche(2 * (0.001 * 0.2 / 12 + c2 * A), c.ISec.y, "Iy closed form");
    Proche(2 * c.ISec.y / 0.22, c.Wel.y, "Wely");
    // After doubling, the plastic modulus about y is set to the elastic one, so no plastic reserve
    // is counted there.
    Proche(c.Wel.y, c.Wpl.y, "Wply");
    Proche(2 * seul.ISec.z, c.ISec.z, "Iz");
    Proche(2 * seul.Wel.z, c.Wel.z, "Welz");
    Proche(2 * seul.ISec.x, c.ISec.x, "J");
    Proche(std::sqrt(c.ISec.y / c.ASec.x), c.Rgir.y, "ry");
    // The fibres sit at z = -SymDistG/2, on the centre line of one half.
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(c.CMfib(k, 2), -0.06);
    Proche(0.22, c.RectEngl.x, "width");
    Proche(0.11, c.Vsup.y, "Vsup y");
    Proche(0.22, c.Bho, "Bho");
    Proche(0.2 / 0.22, c.RatioDevRect2, "ratio");
    // The 0.5 put in before freezing is cleared, since a radius of gyration given for one half
    // does not describe the pair.
    EXPECT_EQ(t->RGirMax, 0);
    EXPECT_EQ(t->TraVecProOr->NbPtsTVP, 2 * 5);
}

TEST_F(CarMecaTest, QuartDeTourEtBlocageLateral)
{
    const TCarMeca& r = Figer(Rectangle(0.1, 0.2));
    TTypeBarre* t = Rectangle(0.1, 0.2);
    t->RotQuart = 1;
    const TCarMeca& q = Figer(t);
    EXPECT_DOUBLE_EQ(q.ISec.y, r.ISec.z);
    EXPECT_DOUBLE_EQ(q.ISec.z, r.ISec.y);
    EXPECT_DOUBLE_EQ(q.ASec.y, r.ASec.z);
    EXPECT_DOUBLE_EQ(q.Wel.y, r.Wel.z);
    EXPECT_DOUBLE_EQ(q.Rgir.y, r.Rgir.z);
    // The axis numbers 2 and 3 add up to 5, so 5 - n names the other axis.
    EXPECT_EQ(q.AxeMomDevRect, 5 - r.AxeMomDevRect);
    EXPECT_EQ(q.Bho, r.Bve);
    // the plastic moduli stay
    EXPECT_DOUBLE_EQ(q.Wpl.y, r.Wpl.y);
    // the outline turned: the 200 mm side now lies along z
    double G, B, D, H;
    // A quarter turn exchanges more than EchangerYZ does in one place and less in another: Bho
    // takes the value of Bve, while Wpl keeps its axes. The outline has to be turned too, or it
    // would no longer match the inertias.
    t->TraVecProOr->RectangleEnglobant(G, B, D, H);
    EXPECT_DOUBLE_EQ(D - G, 0.1);
    EXPECT_DOUBLE_EQ(H - B, 0.2);

    TTypeBarre* b = Rectangle(0.1, 0.2);
    // The factor applies to the inertia and the elastic modulus about y; the radius of gyration
    // goes with the square root, so 4 becomes 2. The z axis is not touched.
    b->CoefBlocageLat = 4;
    const TCarMeca& l = Figer(b);
    Proche(4 * r.ISec.y, l.ISec.y, "Iy");
    Proche(4 * r.Wel.y, l.Wel.y, "Wely");
    Proche(2 * r.Rgir.y, l.Rgir.y, "ry");
    EXPECT_DOUBLE_EQ(l.ISec.z, r.ISec.z);
}

TEST_F(CarMecaTest, LamineHE100A)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    TProfile p;
    Ucarlam58::SelectionnerLamine(QStringLiteral("HE100A"), false);
    TTraVecPro* tv = p.TV.get();
    // The profile selected just before is the one computed here. The results land in the fields of
    // p, from which CopierProfilDansType fills the type, so these steps cannot change places.
    Ucarlam58::CalculerProfilLamineAxeZ(p.CLtypeP, p.Se, p.Inr, p.Wel, p.Wpl, p.YZs, p.YZsc, p.Bs, p.es, p.Ht,
                                        p.ea, p.H1, p.STy, p.STz, p.RGirMax, p.raywf, p.Fib, tv);
    TTypeBarre* t = NouveauType(4);
    UO_Type::CopierProfilDansType(t, &p);
    const TCarMeca& c = Figer(t);
    const double h = 0.096, b = 0.1, tf = 0.008;
    Proche(tf * b * b * b * (h - tf) * (h - tf) / 24, c.InerSector, "Iw");
    Proche(2.58e-9, c.InerSector, "Iw of the table", 2e-3);
    Proche(7.56e-4, c.SecTrPlas.y, "Av,z of the table", 1e-3);
    // 5 mm is the web thickness and 56 mm its straight depth between the root fillets, not the
    // clear height between the flanges.
    Proche(1.9e11 * std::pow(5.0 / 56, 2), c.CtrRefVoil, "CtrRefVoil");
    EXPECT_TRUE(t->CalVoil);
    EXPECT_TRUE(t->SectionDeversante);
    EXPECT_TRUE(t->AccepteGradientThSurY());
    EXPECT_DOUBLE_EQ(c.Wel.x, p.Inr.x / tf);
    EXPECT_DOUBLE_EQ(c.Vsup.y, 0.048);
    // the profile's fibres are the type's
    EXPECT_EQ(c.CMnbfib, 4);
    EXPECT_DOUBLE_EQ(c.MaxFibYZ.x, 0.05);
}

TEST_F(CarMecaTest, PositionsEtFibres)
{
    TTypeBarre* constant = Rectangle(0.1, 0.2);
    constant->FigerType();
    // A type of constant section has a single record, returned for any position asked here.
    EXPECT_EQ(constant->CarMecaSec(50), constant->PCMor);
    EXPECT_EQ(constant->CarMecaSec(100), constant->PCMor);

    TTypeBarre* v =
        Plaques(8, {{0.2, 0.01}, {0.008, 0.4}, {0.2, 0.01}}, {{0.2, 0.01}, {0.008, 0.6}, {0.2, 0.01}});
    v->FigerType();
    const PCarMeca c0 = v->PCMor;
    const PCarMeca c100 = v->CarMecaSec(100);
    EXPECT_NE(c0, c100);
    // The section at 50 is computed on the first request and kept: the second request must give
    // the same pointer, not a new record.
    const PCarMeca c50 = v->CarMecaSec(50);
    EXPECT_EQ(v->CarMecaSec(50), c50);
    EXPECT_EQ(v->tblcarmeca, c50);
    // New records go to the head of the chain, so the order from tblcarmeca is 50, 100, 0, that of
    // creation reversed.
    EXPECT_EQ(c50->chn, c100);
    EXPECT_EQ(c100->chn, c0);
    EXPECT_EQ(c50->posisec100, 50);
    // Dimensions are interpolated between the ends: the web height is (0.4 + 0.6)/2 = 0.5, so the
    // area is 0.004 + 0.004 = 0.008.
    Proche(2 * 0.2 * 0.01 + 0.008 * 0.5, c50->ASec.x, "A at 50");
    Proche(c0->ASec.x, v->SecDeb(), "SecDeb");
    Proche(c100->ASec.x, v->SecFin(), "SecFin");

    // The type's own fibres win over the outline's, even all zero.
    EXPECT_EQ(constant->PCMor->CMnbfib, 1);
    EXPECT_TRUE(constant->PCMor->CMdeffib);
    EXPECT_EQ(constant->PCMor->MaxFibYZ.x, 0);
    // Shows that the outline does offer non-zero fibres, so the zeros above really come from the
    // type.
    EXPECT_NE(constant->TraVecProOr->CalculerFibres()(1, 1), 0);
    TTypeBarre* q = NouveauType(0);
    q->Section = TV3R(0.01, 0, 0);
    // The flag marks the fibres as given. Without it they would not be taken, as for the arbitrary
    // section tested earlier.
    q->deffibrestype = true;
    q->Fibres(1, 1) = 0.1;
    q->Fibres(2, 2) = -0.3;
    q->Fibres(3, 1) = -0.05;
    const TCarMeca& f = Figer(q);
    EXPECT_EQ(f.CMnbfib, 3);
    EXPECT_TRUE(f.CMdeffib);
    // The maxima are taken on absolute values, axis by axis: 0.1 beats -0.05 in y, and -0.3 counts
    // as 0.3 in z.
    EXPECT_DOUBLE_EQ(f.MaxFibYZ.x, 0.1);
    EXPECT_DOUBLE_EQ(f.MaxFibYZ.y, 0.3);
}

TEST_F(CarMecaTest, ContourImpossibleErreur189)
{
    TTypeBarre* t = Rectangle(70, 0.2);
    const QString e = ErreurDe([&] { t->FigerType(); });
    EXPECT_TRUE(e.contains(QStringLiteral("la description géométrique du type est fausse")))
        << e.toStdString();
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 189);
    // The properties are computed before the outline is refused, so the record exists and holds
    // the area 14 despite the error.
    ASSERT_NE(t->PCMor, nullptr);
    EXPECT_DOUBLE_EQ(t->PCMor->ASec.x, 70 * 0.2);

    // a doubled type whose halves would leave the outline's range
    TTypeBarre* d = Rectangle(0.1, 0.2);
    d->SymAxe = 1;
    d->SymAxeYZ = 1;
    d->SymDistG = 66;
    d->SymDistW = 66.1;
    EXPECT_NE(ErreurDe([&] { d->FigerType(); }), QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 189);
}
