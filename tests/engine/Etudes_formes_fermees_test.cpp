// Study texts read with the real readers and solved by the engine in the driver's order, their
// displacements, reactions and bar forces against closed forms. Units of the texts: m, daN, MPa
// (the defaults): a force of 100 is 1000 N, a modulus of 210000 is 2.1e11 Pa.
#include "EtudeTexteTest.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

constexpr double E = 2.1e11, G = 8.1e10;
const QString Acier = QStringLiteral("CARMAT ACIER 210000 81000 7850");

class FormesFermees : public EtudeTexteTest
{
protected:
    // A study of a plane (Y or Z vertical) or space structure from its blocks.
    static QStringList Etude(const QString& options, const QStringList& noeuds, const QStringList& barres,
                             const QStringList& liaisons, const QStringList& charges)
    {
        return EtudeDeBlocs(options, noeuds, Acier, barres, liaisons, charges);
    }
};

} // namespace

// Cantilever of length 4 fixed at node 1, tip load P toward -Y (plane Y), -Z (plane Z, space),
// 1 and 5 segments, with and without shear.
TEST_F(FormesFermees, CantileverTipLoad)
{
    constexpr double L = 4, Av = 2e-3, I = 8e-6, P = 1000;
    struct TCas
    {
        const char* options;
        int nbtron;
        bool cisaillement;
    };
    const TCas cas[] = {{"OPTIONS PP Y", 1, false}, {"OPTIONS PP Y", 5, false}, {"OPTIONS PP Y", 1, true},
                        {"OPTIONS PP Z", 1, false}, {"OPTIONS PP Z", 5, true},  {"OPTIONS PS Z", 1, false},
                        {"OPTIONS PS Z", 5, false}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(std::string(c.options) + " NBTRON " + std::to_string(c.nbtron) +
                     (c.cisaillement ? " shear" : ""));
        const QString opt = QString::fromLatin1(c.options);
        const bool espace = opt.contains("PS"), planY = opt.endsWith('Y');
        const QString av = c.cisaillement ? QStringLiteral("2E-3") : QStringLiteral("0");
        const QString type = espace ? QStringLiteral("TYPE 5E-3 %1 %1 1E-5 8E-6 8E-6").arg(av)
                                    : QStringLiteral("TYPE 5E-3 %1 8E-6").arg(av);
        const QString appui = espace ? "A 1 *BBBBBB" : planY ? "A 1 *BB---B" : "A 1 *B-B-B-";
        const QString charge = espace ? "N 2 0 0 -100" : "N 2 0 -100 0";
        ResoudreSansErreur(Etude(
            opt, espace ? QStringList{"1 0 0 0", "2 4 0 0"} : QStringList{"1 0 0", "2 4 0"},
            {QStringLiteral("NBTRON %1").arg(c.nbtron), type, "1 1 2"}, {appui}, {"CAS 1 = P", charge}));
        if (HasFatalFailure())
            return;
        const qint32 v = planY ? 2 : 3, r = planY ? 6 : 5;
        double f = P * L * L * L / (3 * E * I);
        if (c.cisaillement)
            f += P * L / (G * Av);
        EXPECT_TRUE(ProcheRel(Dep(2, v), -f, 1e-9));
        const double rot = P * L * L / (2 * E * I);
        EXPECT_TRUE(ProcheRel(Dep(2, r), planY ? -rot : rot, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(1, v), P, 1e-9));
        EXPECT_TRUE(ProcheRel(std::abs(Reac(1, r)), P * L, 1e-9));
    }
}

namespace {

// Plane Y: the beam of length 4 along X between nodes 1 and 2 (two segments: mid-span is section 1).
constexpr double Lp = 4, Ip = 8e-6, Ap = 5e-3, q = 1000;
const QStringList PoutrePlane = {"1 0 0", "2 4 0"};
const QStringList BarrePlane = {"NBTRON 2", "TYPE 5E-3 0 8E-6", "1 1 2"};

} // namespace

// Cantilever and simply supported span under a uniform load q toward -Y; simply supported under
// a triangular load from 0 at node 1 to q at node 2.
TEST_F(FormesFermees, UniformAndTriangularLoads)
{
    const double EI = E * Ip;
    // Cantilever fixed at node 1.
    ResoudreSansErreur(
        Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, {"A 1 *BB---B"}, {"CAS 1", "B 1 U G 0 -100"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -q * std::pow(Lp, 4) / (8 * EI), 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(2, 6), -q * std::pow(Lp, 3) / (6 * EI), 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), q * Lp, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 2), q * Lp, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 6), q * Lp * Lp / 2, 1e-9));

    // Simply supported: pinned at 1, roller at 2.
    const QStringList appuis = {"A 1 *BB---L", "A 2 *LB---L"};
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, appuis, {"CAS 1", "B 1 U G 0 -100"}));
    const TResulSection& milieu = Barre(1)->ResulSecs.at(1);
    EXPECT_TRUE(ProcheRel(milieu.ResulED.at(Slot(1)).Dep(2), -5 * q * std::pow(Lp, 4) / (384 * EI), 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 1, 6), -q * Lp * Lp / 8, 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(1, 6), -q * std::pow(Lp, 3) / (24 * EI), 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), q * Lp / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 2), q * Lp / 2, 1e-9));

    // Triangular: 0 at node 1, q at node 2.
    ResoudreSansErreur(
        Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, appuis, {"CAS 1", "B 1 R G D 0 0 0 : F 4 0 -100"}));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), q * Lp / 6, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 2), q * Lp / 3, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 1, 6), -q * Lp * Lp / 16, 1e-9));
}

// Both ends fixed under q: reactions qL/2, end moments qL²/12, mid-span qL²/24 and qL⁴/384EI; the
// far end released (propped cantilever): 3qL/8 there, qL²/8 at the fixed end; both ends released:
// no end moment and qL²/8 at mid-span.
TEST_F(FormesFermees, FixedProppedAndReleasedEnds)
{
    const double EI = E * Ip;
    const QStringList appuis = {"A 1,2 *BB---B"};
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, appuis, {"CAS 1", "B 1 U G 0 -100"}));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), q * Lp / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 2), q * Lp / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 6), q * Lp * Lp / 12, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, -1, 6), q * Lp * Lp / 12, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 1, 6), -q * Lp * Lp / 24, 1e-9));
    EXPECT_TRUE(ProcheRel(Barre(1)->ResulSecs.at(1).ResulED.at(Slot(1)).Dep(2),
                          -q * std::pow(Lp, 4) / (384 * EI), 1e-9));

    QStringList propre = appuis;
    propre << "R 1 F LRZ";
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, propre, {"CAS 1", "B 1 U G 0 -100"}));
    EXPECT_TRUE(ProcheRel(Reac(2, 2), 3 * q * Lp / 8, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), 5 * q * Lp / 8, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 6), q * Lp * Lp / 8, 1e-9));
    EXPECT_NEAR(Eff(1, -1, 6), 0.0, 1e-9 * q * Lp * Lp);
    EXPECT_NEAR(Reac(2, 6), 0.0, 1e-9 * q * Lp * Lp);

    QStringList libres = appuis;
    libres << "R 1 D LRZ F LRZ";
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, libres, {"CAS 1", "B 1 U G 0 -100"}));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), q * Lp / 2, 1e-9));
    EXPECT_NEAR(Eff(1, 0, 6), 0.0, 1e-9 * q * Lp * Lp);
    EXPECT_NEAR(Eff(1, -1, 6), 0.0, 1e-9 * q * Lp * Lp);
    EXPECT_NEAR(Reac(1, 6), 0.0, 1e-9 * q * Lp * Lp);
    EXPECT_TRUE(ProcheRel(Eff(1, 1, 6), -q * Lp * Lp / 8, 1e-9));
    EXPECT_TRUE(ProcheRel(Barre(1)->ResulSecs.at(1).ResulED.at(Slot(1)).Dep(2),
                          -5 * q * std::pow(Lp, 4) / (384 * EI), 1e-9));
}

// A tie pulled by P: PL/EA and FX = -P (tension); a space cantilever twisted by T: TL/(G·It); a
// two-bar truss under P at its apex: P/(2 sin α) in each bar, in compression.
TEST_F(FormesFermees, TieTorsionAndTruss)
{
    constexpr double P = 1000;
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"},
                             {"A 1 *BB---B", "A 2 *LB---B"}, {"CAS 1", "N 2 100 0 0"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 1), P * Lp / (E * Ap), 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 1), -P, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, -1, 1), -P, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 1), -P, 1e-9));

    constexpr double It = 1e-5, T = 1000;
    ResoudreSansErreur(Etude("OPTIONS PS Z", {"1 0 0 0", "2 4 0 0"},
                             {"TYPE 5E-3 0 0 1E-5 8E-6 8E-6", "1 1 2"}, {"A 1 *BBBBBB"},
                             {"CAS 1", "N 2 0 0 0 100 0 0"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 4), T * Lp / (G * It), 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 4), -T, 1e-9));
    EXPECT_TRUE(ProcheRel(std::abs(Eff(1, 0, 4)), T, 1e-9));

    // Apex 3 m above the supports, 4 m from each: sin α = 3/5.
    ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 4 3", "3 8 0"}, {"TYPE 5E-3 0 8E-6", "1A2 1A3"},
                             {"A 1,3 *BB---B", "A 2 *LL---B", "R 1,2 D LRZ F LRZ"},
                             {"CAS 1", "N 2 0 -100 0"}));
    const double N = P / (2 * 0.6);
    for (qint32 b : {1, 2}) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(ProcheRel(Eff(b, 0, 1), N, 1e-9));
        EXPECT_TRUE(ProcheRel(Eff(b, -1, 1), N, 1e-9));
        EXPECT_NEAR(Eff(b, 0, 6), 0.0, 1e-9 * P);
    }
    EXPECT_TRUE(ProcheRel(Reac(1, 2), P / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 1), N * 0.8, 1e-9));
}

// Portal fixed at both feet, columns h = 4 (Ic), beam L = 6 (Ib), sway under H at the beam level;
// the areas 1e6 times a real section leave the axial shortening out of the closed form.
TEST_F(FormesFermees, FixedPortalSway)
{
    constexpr double h = 4, L = 6, Ic = 8e-6, Ib = 1.2e-5, H = 1000;
    for (const double ib : {Ib, Ib / 4}) {
        SCOPED_TRACE(ib);
        ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 0 4", "3 6 4", "4 6 0"},
                                 {"TYPE 5E3 0 8E-6", "1 1 2", "3 4 3",
                                  QStringLiteral("TYPE 5E3 0 %1").arg(ib, 0, 'g', 17), "2 2 3"},
                                 {"A 1,4 *BB---B"}, {"CAS 1", "N 2 100 0 0"}));
        const double k = (ib / L) / (Ic / h);
        const double sway = H * h * h * h * (2 + 3 * k) / (12 * E * Ic * (1 + 6 * k));
        EXPECT_TRUE(ProcheRel(Dep(2, 1), sway, 1e-5));
        EXPECT_TRUE(ProcheRel(Dep(3, 1), sway, 1e-5));
        // The areas make the system ill-conditioned (EA/L over 12EI/h³ about 1e9): equilibrium to 1e-6.
        EXPECT_TRUE(ProcheRel(Reac(1, 1) + Reac(4, 1), -H, 1e-6));
    }
}

// A cantilever whose first metre is a rigid zone: Pb³/3EI + P(L³ - b³)/(3000EI), b = L - a.
TEST_F(FormesFermees, RigidStartZone)
{
    constexpr double P = 1000, a = 1, b = Lp - a;
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, {"XRI 1 0", "TYPE 5E-3 0 8E-6", "1 1 2"},
                             {"A 1 *BB---B"}, {"CAS 1", "N 2 0 -100 0"}));
    const double EI = E * Ip;
    EXPECT_TRUE(ProcheRel(Dep(2, 2),
                          -(P * b * b * b / (3 * EI) + P * (Lp * Lp * Lp - b * b * b) / (3000 * EI)), 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 6), P * Lp, 1e-9));
}

// A tip spring k: P/(k + 3EI/L³); a start spring s about z: + PL²s; a settlement d of one end of a
// fixed-fixed beam: end moments 6EId/L² and shears 12EId/L³.
TEST_F(FormesFermees, SpringElasticEndAndSettlement)
{
    constexpr double P = 1000;
    const double EI = E * Ip;
    // KTY 1E5 daN/m: 1e6 N/m.
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"},
                             {"A 1 *BB---B", "A 2 LTX KTY 1E5 LRZ"}, {"CAS 1", "N 2 0 -100 0"}));
    constexpr double k = 1e6;
    const double f = P / (k + 3 * EI / (Lp * Lp * Lp));
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -f, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 2), k * f, 1e-9));

    // XSO flexibility 1E-5 in the default units, degree (0.01745329252 rad) per daN·m.
    const double s = 1e-6 * 0.01745329252;
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, {"XSO 0 0 1E-5 0 0 0", "TYPE 5E-3 0 8E-6", "1 1 2"},
                             {"A 1 *BB---B"}, {"CAS 1", "N 2 0 -100 0"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -(P * Lp * Lp * Lp / (3 * EI) + P * Lp * Lp * s), 1e-9));

    constexpr double d = 0.01;
    ResoudreSansErreur(
        Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, {"A 1,2 *BB---B"}, {"CAS 1", "D 2 0 -0.01 0"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -d, 1e-12));
    EXPECT_TRUE(ProcheRel(std::abs(Eff(1, 0, 6)), 6 * EI * d / (Lp * Lp), 1e-9));
    EXPECT_TRUE(ProcheRel(std::abs(Reac(1, 6)), 6 * EI * d / (Lp * Lp), 1e-9));
    EXPECT_TRUE(ProcheRel(std::abs(Reac(2, 2)), 12 * EI * d / (Lp * Lp * Lp), 1e-9));
    EXPECT_NEAR(Reac(1, 2) + Reac(2, 2), 0.0, 1e-9 * 12 * EI * d / (Lp * Lp * Lp));
}

// A beam fixed at both ends (EI, L) whose end 2 settles by d or turns by θ: every reaction
// component against the slope-deflection closed forms, signs included. Plane Y: θz = dv/dx; plane
// Z: θy = -dw/dx, so the moments change sign. A settlement d: shears ±12EId/L³, moments 6EId/L²;
// a rotation θ: shears ±6EIθ/L², moments 2EIθ/L (far end) and 4EIθ/L (turned end).
TEST_F(FormesFermees, EveryReactionOfASettlementOrARotationAgainstItsClosedForm)
{
    const double EI = E * Ip, L = Lp, d = 0.01;
    // The rotation is given in degrees, the default unit of angles.
    const double degre = 0.01745329252, theta = 0.5 * degre;
    const double Vd = 12 * EI * d / (L * L * L), Md = 6 * EI * d / (L * L);
    const double Vt = 6 * EI * theta / (L * L), M1t = 2 * EI * theta / L, M2t = 4 * EI * theta / L;
    const struct
    {
        const char* options;
        const char* appuis;
        const char* charge;
        qint32 cv, cm; // the transverse force and the bending moment components
        double dep;    // the imposed value, in the program's units (m, rad)
        qint32 cdep;   // its component
        double R1[6];  // the reactions of node 1, then of node 2 (N, N·m)
        double R2[6];
    } cas[] = {
        {"OPTIONS PP Y",
         "A 1,2 *BB---B",
         "D 2 0 -0.01 0",
         2,
         6,
         -d,
         2,
         {0, Vd, 0, 0, 0, Md},
         {0, -Vd, 0, 0, 0, Md}},
        {"OPTIONS PP Z",
         "A 1,2 *B-B-B-",
         "D 2 0 -0.01 0",
         3,
         5,
         -d,
         3,
         {0, 0, Vd, 0, -Md, 0},
         {0, 0, -Vd, 0, -Md, 0}},
        {"OPTIONS PP Y",
         "A 1,2 *BB---B",
         "D 2 0 0 0.5",
         2,
         6,
         theta,
         6,
         {0, Vt, 0, 0, 0, M1t},
         {0, -Vt, 0, 0, 0, M2t}},
        {"OPTIONS PP Z",
         "A 1,2 *B-B-B-",
         "D 2 0 0 0.5",
         3,
         5,
         theta,
         5,
         {0, 0, -Vt, 0, M1t, 0},
         {0, 0, Vt, 0, M2t, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.options) + " " + c.charge);
        ResoudreSansErreur(Etude(QString::fromLatin1(c.options), PoutrePlane, BarrePlane,
                                 {QString::fromLatin1(c.appuis)}, {"CAS 1", QString::fromLatin1(c.charge)}));
        EXPECT_TRUE(ProcheRel(Dep(2, c.cdep), c.dep, 1e-12));
        const double echelle = std::max(Vd, Md);
        for (qint32 k = 1; k <= 6; ++k) {
            SCOPED_TRACE(k);
            if (k != c.cv && k != c.cm && k != 1)
                continue; // the components out of the plane are not reactions of a plane study
            EXPECT_NEAR(Reac(1, k), c.R1[k - 1], 1e-9 * echelle);
            EXPECT_NEAR(Reac(2, k), c.R2[k - 1], 1e-9 * echelle);
        }
    }
}

// Two equal cantilevers whose tips move together in Y, P on one: PL³/6EI, the other carries P/2.
TEST_F(FormesFermees, LinkedTips)
{
    constexpr double P = 1000;
    const double EI = E * Ip;
    ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 4 0", "3 0 1", "4 4 1"},
                             {"TYPE 5E-3 0 8E-6", "1 1 2", "2 3 4"}, {"A 1,3 *BB---B", "DL 2,4 TY"},
                             {"CAS 1", "N 2 0 -100 0"}));
    const double f = P * Lp * Lp * Lp / (6 * EI);
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -f, 1e-4));
    EXPECT_TRUE(ProcheRel(Dep(4, 2), -f, 1e-4));
    EXPECT_TRUE(ProcheRel(Reac(1, 2), P / 2, 1e-4));
    EXPECT_TRUE(ProcheRel(Reac(3, 2), P / 2, 1e-4));
    EXPECT_TRUE(ProcheRel(Eff(2, 0, 2), P / 2, 1e-4));
}

// A bar fixed at both ends, heated uniformly by ΔT: EAαΔT in compression; with faces at t1 and t2:
// a constant moment EIα(t1 - t2)/h.
TEST_F(FormesFermees, HeatedFixedBar)
{
    constexpr double alpha = 1.2e-5, dT = 30, b = 0.1, h = 0.2;
    constexpr double A = b * h, I = b * h * h * h / 12;
    const QStringList barres = {"NBTRON 2", "REC 0.1 0.2", "1 1 2"};
    QStringList l = Etude("OPTIONS PP Y", PoutrePlane, barres, {"A 1,2 *BB---B"},
                          {"CAS 1", "T 30 1", "CAS 2", "T Y 20 -20 1"});
    l.replaceInStrings(QRegularExpression("^CARMAT ACIER 210000 81000 7850$"),
                       "CARMAT ACIER 210000 81000 7850 1.2E-5");
    ResoudreSansErreur(l);
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 1), E * A * alpha * dT, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 1, 1), E * A * alpha * dT, 1e-9));
    EXPECT_NEAR(Eff(1, 0, 6), 0.0, 1e-9 * E * A * alpha * dT);
    const double M = E * I * alpha * 40 / h;
    for (qint32 s : {0, 1, 2}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(ProcheRel(std::abs(Eff(1, s, 6, 2)), M, 1e-9));
        EXPECT_NEAR(Eff(1, s, 1, 2), 0.0, 1e-9 * M);
    }
    EXPECT_NEAR(Barre(1)->ResulSecs.at(1).ResulED.at(Slot(2)).Dep(2), 0.0, 1e-15);
}

// The cantilever under its own weight (case 1, q = ρ·g·A) and a tip load (case 2); COMBI 3 is
// 1.35 G + 1.5 Q, from the closed forms of each.
TEST_F(FormesFermees, CombinationOfTwoCases)
{
    constexpr double P = 1000, rho = 7850, g = 9.81;
    const double EI = E * Ip, qg = rho * g * Ap;
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, BarrePlane, {"A 1 *BB---B"},
                             {"CAS 1 = G", "G", "CAS 2 = Q", "N 2 0 -100 0", "COMBI 3 : 1 1.35 2 1.5"}));
    const double fg = qg * std::pow(Lp, 4) / (8 * EI), fq = P * std::pow(Lp, 3) / (3 * EI);
    EXPECT_TRUE(ProcheRel(Dep(2, 2, 1), -fg, 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(2, 2, 2), -fq, 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(2, 2, 3), -(1.35 * fg + 1.5 * fq), 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 2, 3), 1.35 * qg * Lp + 1.5 * P, 1e-9));
    EXPECT_TRUE(ProcheRel(Eff(1, 0, 6, 3), 1.35 * qg * Lp * Lp / 2 + 1.5 * P * Lp, 1e-9));
}

// A structure free to turn about its only support: the solution names the node and the component,
// and leaves no results.
TEST_F(FormesFermees, MechanismIsNamedAndLeavesNoResults)
{
    const QStringList texte = Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"},
                                    {"A 1 *BB---L"}, {"CAS 1", "N 2 0 -100 0"});
    ASSERT_TRUE(Lire(texte));
    EXPECT_FALSE(UCalcul::LancerResolution());
    const QStringList erreurs = MessagesDe('E');
    ASSERT_EQ(erreurs.size(), 1) << Messages.join('\n').toStdString();
    // The node, its component, the bars meeting there and the line that defined the node.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Eerreur au noeud ([12]), composante \\w+ ; barres : 1 ; "
                                          "noeud défini ligne (\\d+)$"))
            .match(erreurs[0]);
    ASSERT_TRUE(m.hasMatch()) << erreurs[0].toStdString();
    const qsizetype ligne = m.captured(2).toInt();
    ASSERT_TRUE(ligne >= 1 && ligne <= texte.size());
    EXPECT_TRUE(texte[ligne - 1].trimmed().startsWith(m.captured(1) + u' '))
        << texte[ligne - 1].toStdString();
    EXPECT_FALSE(UGlobAnalyse::ResultatsDisponibles);
    EXPECT_FALSE(Messages.contains("_*** fin de la résolution ***"));
    EXPECT_FALSE(UCalcul::CalculDemarre);

    // The next run, the support fixed, is clean.
    ResoudreSansErreur(Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"}, {"A 1 *BB---B"},
                             {"CAS 1", "N 2 0 -100 0"}));
    EXPECT_TRUE(UGlobAnalyse::ResultatsDisponibles);
    EXPECT_TRUE(ProcheRel(Dep(2, 2), -1000 * Lp * Lp * Lp / (3 * E * Ip), 1e-9));
}

// The same study solved twice in a row gives the same results, to the bit.
TEST_F(FormesFermees, SecondRunGivesTheSameResults)
{
    const QStringList l =
        Etude("OPTIONS PP Y", {"1 0 0", "2 0 4", "3 6 4", "4 6 0"}, {"TYPE 5E-3 0 8E-6", "1A3 1A4"},
              {"A 1 *BB---B", "A 4 *BB---L"}, {"CAS 1", "N 2 100 0 0", "B 2 U G 0 -300"});
    auto resultats = [] {
        std::vector<double> r;
        for (qint32 n = 1; n <= 4; ++n)
            for (qint32 c = 1; c <= 6; ++c)
                r.push_back(Dep(n, c));
        for (qint32 n : {1, 4})
            for (qint32 c = 1; c <= 6; ++c)
                r.push_back(Reac(n, c));
        for (qint32 b = 1; b <= 3; ++b)
            for (qint32 c = 1; c <= 6; ++c)
                r.push_back(Eff(b, 0, c)), r.push_back(Eff(b, -1, c));
        return r;
    };
    ResoudreSansErreur(l);
    const std::vector<double> premier = resultats();
    EXPECT_NE(premier[6], 0.0); // node 2 sways
    ResoudreSansErreur(l);
    EXPECT_EQ(resultats(), premier);
}

// In space with Z vertical a bar along X bends under a vertical load about its local y (Iy) and
// under a horizontal one about its local z (Iz): two cases on a section with Iy = 2 Iz.
TEST_F(FormesFermees, SpaceCantileverBendsAboutTheRightAxis)
{
    constexpr double P = 1000, Iy = 1.6e-5, Iz = 8e-6;
    ResoudreSansErreur(Etude("OPTIONS PS Z", {"1 0 0 0", "2 4 0 0"},
                             {"TYPE 5E-3 0 0 1E-5 1.6E-5 8E-6", "1 1 2"}, {"A 1 *BBBBBB"},
                             {"CAS 1", "N 2 0 0 -100", "CAS 2", "N 2 0 -100 0"}));
    EXPECT_TRUE(ProcheRel(Dep(2, 3, 1), -P * Lp * Lp * Lp / (3 * E * Iy), 1e-9));
    EXPECT_NEAR(Dep(2, 2, 1), 0.0, 1e-15);
    EXPECT_TRUE(ProcheRel(Dep(2, 2, 2), -P * Lp * Lp * Lp / (3 * E * Iz), 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(2, 6, 2), -P * Lp * Lp / (2 * E * Iz), 1e-9));
    EXPECT_TRUE(ProcheRel(Dep(2, 5, 1), P * Lp * Lp / (2 * E * Iy), 1e-9));
}

// "matrig" saved where no file can be written: a study whose buckling phase reads it back stops
// with the failure instead of going on as if the matrix had been kept; a plain static study, which
// reads nothing back, writes no matrix file and is solved.
TEST_F(FormesFermees, AFailedMatrixSaveStopsTheCalculation)
{
    UCalcul::Liens().DossierTemporaireDocument = [] { return QStringLiteral("/proc/pas-de-dossier/"); };
    const QStringList statique = Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"},
                                       {"A 1 *BB---B"}, {"CAS 1", "N 2 0 -100 0"});
    QStringList flambement = statique;
    flambement.insert(1, QStringLiteral("CALFLB"));
    ASSERT_TRUE(Lire(flambement));
    EXPECT_FALSE(UCalcul::LancerResolution());
    EXPECT_FALSE(UGlobAnalyse::ResultatsDisponibles);
    EXPECT_FALSE(Messages.contains("_*** fin de la résolution ***"));
    EXPECT_FALSE((MessagesDe('E') + Boites).isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Messages.filter(QStringLiteral("enregistrement de la matrice")).size(), 1);

    ResoudreSansErreur(statique);
    EXPECT_TRUE(Messages.contains("_*** fin de la résolution ***"));
    EXPECT_EQ(Messages.filter(QStringLiteral("enregistrement de la matrice")).size(), 0);
}

// The stiffness file of a buckling study is removed when the calculation ends.
TEST_F(FormesFermees, MatrixFileRemovedAtTheEnd)
{
    QStringList l = Etude("OPTIONS PP Y", PoutrePlane, {"TYPE 5E-3 0 8E-6", "1 1 2"}, {"A 1 *BB---B"},
                          {"CAS 1", "N 2 0 -100 0"});
    l.insert(1, QStringLiteral("CALFLB"));
    ASSERT_TRUE(Lire(l));
    UCalcul::LancerResolution();
    EXPECT_EQ(Messages.filter(QStringLiteral("enregistrement de la matrice")).size(), 1);
    Terminer();
    EXPECT_FALSE(QFile::exists(Temporaire.filePath(QStringLiteral("matrig.tmp"))));
    EXPECT_TRUE(QDir(Temporaire.path()).entryList(QDir::Files).isEmpty());
}
