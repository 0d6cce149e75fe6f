#include "MoteurTest.h"

#include "study/UCalculsTest.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <set>

using namespace MVOCAGL;
using UMatTrans::TMatrice12;

namespace {

using BarreTest = BarreSeuleTest;

constexpr quint8 TY = 2, TZ = 4, RY = 16, RZ = 32;

// Relative closeness, with an absolute floor for the zeros of the matrix.
void ExpectProche(double obtenu, double attendu, double echelle, const std::string& quoi)
{
    EXPECT_NEAR(obtenu, attendu, 1e-9 * echelle) << quoi;
}

// The release cases of one bending plane: masks of the two ends, the 4 x 4 stiffness over
// (deflection 1, rotation 1, deflection 2, rotation 2) in units of EI/L³ with l = L, and the
// fixed-end forces of a uniform load q toward +deflection in units of qL and qL².
struct CasRelaxation
{
    const char* nom;
    quint8 debut;
    quint8 fin;
    double K[4][4]; // entries as polynomials in L: coefficient of L^(i_rot + j_rot)
    double Q[4];    // shears × qL, moments × qL²
};

// Plane xy: deflection v (TY), rotation about z (RZ).
const CasRelaxation CasXY[] = {
    {"aucune",
     0,
     0,
     {{12, 6, -12, 6}, {6, 4, -6, 2}, {-12, -6, 12, -6}, {6, 2, -6, 4}},
     {-0.5, -1.0 / 12, -0.5, 1.0 / 12}},
    {"moment fin",
     0,
     RZ,
     {{3, 3, -3, 0}, {3, 3, -3, 0}, {-3, -3, 3, 0}, {0, 0, 0, 0}},
     {-5.0 / 8, -1.0 / 8, -3.0 / 8, 0}},
    {"moment origine",
     RZ,
     0,
     {{3, 0, -3, 3}, {0, 0, 0, 0}, {-3, 0, 3, -3}, {3, 0, -3, 3}},
     {-3.0 / 8, 0, -5.0 / 8, 1.0 / 8}},
    {"deux moments", RZ, RZ, {}, {-0.5, 0, -0.5, 0}},
    {"effort fin",
     0,
     TY,
     {{0, 0, 0, 0}, {0, 1, 0, -1}, {0, 0, 0, 0}, {0, -1, 0, 1}},
     {-1, -1.0 / 3, 0, -1.0 / 6}},
    {"effort et moment fin", 0, TY | RZ, {}, {-1, -0.5, 0, 0}},
    {"effort fin, moment origine", RZ, TY, {}, {-1, 0, 0, -0.5}},
    {"effort origine",
     TY,
     0,
     {{0, 0, 0, 0}, {0, 1, 0, -1}, {0, 0, 0, 0}, {0, -1, 0, 1}},
     {0, 1.0 / 6, -1, 1.0 / 3}},
    {"effort origine, moment fin", TY, RZ, {}, {0, 0.5, -1, 0}},
    {"effort et moment origine", TY | RZ, 0, {}, {0, 0, -1, 0.5}},
    // Any other combination carries nothing.
    {"deux efforts", TY, TY, {}, {0, 0, 0, 0}},
    {"trois", TY | RZ, RZ, {}, {0, 0, 0, 0}},
};

constexpr int DdlXY[4] = {1, 5, 7, 11};
constexpr int DdlXZ[4] = {2, 4, 8, 10};

} // namespace

// One sub-bar without releases nor shear: the classical beam matrix.
TEST_F(BarreTest, OneSubBarGivesTheClassicalBeamMatrix)
{
    Construire(4.0);
    Numeroter();
    UMatTrans::CaracteristiquesSousBarres(B);
    TMatrice12 K;
    UMatTrans::MatriceLocaleSousBarre(B, 0, 0, 0, K);
    const double L = Long;
    TMatrice12 attendu{};
    const auto poser = [&](int i, int j, double v) {
        attendu[size_t(i * 12 + j)] = v;
        attendu[size_t(j * 12 + i)] = v;
    };
    poser(0, 0, E * A / L);
    poser(6, 6, E * A / L);
    poser(0, 6, -E * A / L);
    poser(3, 3, G * It / L);
    poser(9, 9, G * It / L);
    poser(3, 9, -G * It / L);
    for (const auto& [ddl, I, s] : {std::tuple{DdlXY, Iz, 1.0}, std::tuple{DdlXZ, Iy, -1.0}}) {
        const double k = E * I / (L * L * L);
        poser(ddl[0], ddl[0], 12 * k);
        poser(ddl[0], ddl[1], s * 6 * k * L);
        poser(ddl[0], ddl[2], -12 * k);
        poser(ddl[0], ddl[3], s * 6 * k * L);
        poser(ddl[1], ddl[1], 4 * k * L * L);
        poser(ddl[1], ddl[2], -s * 6 * k * L);
        poser(ddl[1], ddl[3], 2 * k * L * L);
        poser(ddl[2], ddl[2], 12 * k);
        poser(ddl[2], ddl[3], -s * 6 * k * L);
        poser(ddl[3], ddl[3], 4 * k * L * L);
    }
    const double echelle = E * A / L;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            ExpectProche(K[size_t(i * 12 + j)], attendu[size_t(i * 12 + j)], echelle,
                         "K(" + std::to_string(i) + "," + std::to_string(j) + ")");
    // A bar along X with Y vertical has its local axes on the global ones (x = X, y = Y, z = Z):
    // its global matrix is the local one.
    MVOCONS::AssemblerSysteme();
    TMatrice12 Kg;
    UMatTrans::MatriceGlobaleSousBarre(B->SousBarres[0], Kg);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            ExpectProche(Kg[size_t(i * 12 + j)], attendu[size_t(i * 12 + j)], echelle,
                         "Kg(" + std::to_string(i) + "," + std::to_string(j) + ")");
}

// The release cases of the plane xy, and the same in the plane xz with its rotation signs:
// stiffness and fixed-end forces of a uniform load.
TEST_F(BarreTest, TheReleaseCasesOfBothBendingPlanes)
{
    Construire(5.0);
    const double q = -3000;
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, q, q, 0, 0, 0));
    Numeroter();
    MVOCONS::AssemblerSysteme();
    const double L = Long;
    for (const CasRelaxation& c : CasXY) {
        SCOPED_TRACE(c.nom);
        for (int plan = 0; plan < 2; ++plan) {
            const int* ddl = plan == 0 ? DdlXY : DdlXZ;
            const double I = plan == 0 ? Iz : Iy;
            // The plane xz: TZ and RY in place of TY and RZ, rotations of opposite sign.
            const auto masque = [plan](quint8 m) {
                return plan == 0 ? m : quint8(((m & TY) ? TZ : 0) | ((m & RZ) ? RY : 0));
            };
            const double signe[4] = {1, plan == 0 ? 1.0 : -1.0, 1, plan == 0 ? 1.0 : -1.0};
            TMatrice12 K;
            UMatTrans::MatriceLocaleSousBarre(B, 0, masque(c.debut), masque(c.fin), K);
            const double k = E * I / (L * L * L);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const double puissance = std::pow(L, (i % 2) + (j % 2));
                    ExpectProche(K[size_t(ddl[i] * 12 + ddl[j])],
                                 signe[i] * signe[j] * c.K[i][j] * k * puissance, 12 * k,
                                 "plan " + std::to_string(plan) + " K" + std::to_string(i) +
                                     std::to_string(j));
                }
            // Fixed-end forces: the bar's releases for one more assembly of the case.
            B->Relax = TV2B{masque(c.debut), masque(c.fin)};
            MVOCONS::ConstruireMatrice(true, false, *MatriceRigidite, true);
            const TElEREF* e = B->SousBarres[0].PEREFssbar;
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Cha, Ch);
            const double Qo[4] = {e->ER0(2 + plan), e->ER0(6 - plan), e->ER1(2 + plan), e->ER1(6 - plan)};
            for (int i = 0; i < 4; ++i) {
                const double unite = (i % 2 == 0) ? q * L : q * L * L;
                ExpectProche(Qo[i], signe[i] * c.Q[i] * unite, std::abs(q) * L * L,
                             "plan " + std::to_string(plan) + " Q" + std::to_string(i));
            }
        }
    }
}

// Fixed-end forces of the load forms on a fixed-fixed bar.
TEST_F(BarreTest, FixedEndForcesOfLoadForms)
{
    Construire(6.0);
    const double L = Long, P = -10000, q = -4000, a = 2.0, b = L - a, p = 1500;
    TChrgt* cas1 = Ch;
    // Case 1: point load at a third of the span.
    ChargeBarre(UO_ElChar::pruPonctuel, TV6R(0, P, 0, 0, 0, 0), TV6R(), a / L);
    // Case 2: triangular load 0 -> q over the whole span.
    TChrgt* cas2 = Cas(2);
    Ch = cas2;
    ChargeBarre(UO_ElChar::pruLineaire, TV6R(0, 0, 0, 0, 0, 0), TV6R(0, q, 0, 0, 0, 0), 0, 1);
    // Case 3: uniform axial load, and a uniform load given in global axes.
    TChrgt* cas3 = Cas(3);
    Ch = cas3;
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(p, 0, 0, 0, 0, 0));
    Numeroter();
    MVOCONS::AssemblerSysteme();
    std::map<const TChrgt*, const TElEREF*> parCas;
    for (const TElEREF* e = B->SousBarres[0].PEREFssbar; e; e = e->Chn)
        parCas[e->Cha] = e;
    ASSERT_EQ(parCas.size(), 3u);
    const TElEREF* e1 = parCas[cas1];
    const double tol = 1e-9 * std::abs(P) * L;
    EXPECT_NEAR(e1->ER0(2), -P * b * b * (3 * a + b) / (L * L * L), tol);
    EXPECT_NEAR(e1->ER1(2), -P * a * a * (a + 3 * b) / (L * L * L), tol);
    EXPECT_NEAR(e1->ER0(6), -P * a * b * b / (L * L), tol);
    EXPECT_NEAR(e1->ER1(6), P * a * a * b / (L * L), tol);
    const TElEREF* e2 = parCas[cas2];
    const double tol2 = 1e-9 * std::abs(q) * L * L;
    EXPECT_NEAR(e2->ER0(2), -3 * q * L / 20, tol2);
    EXPECT_NEAR(e2->ER1(2), -7 * q * L / 20, tol2);
    EXPECT_NEAR(e2->ER0(6), -q * L * L / 30, tol2);
    EXPECT_NEAR(e2->ER1(6), q * L * L / 20, tol2);
    const TElEREF* e3 = parCas[cas3];
    EXPECT_NEAR(e3->ER0(1), -p * L / 2, 1e-9 * p * L);
    EXPECT_NEAR(e3->ER1(1), -p * L / 2, 1e-9 * p * L);
    // The equivalent loads of case 1 at the free end (node 2; the bar's local y is global Y) and
    // the load resultant, P along Y.
    EXPECT_NEAR(Deplacement(N2, 2, 1), P * a * a * (a + 3 * b) / (L * L * L), tol);
    const double* res = UMatriceFortran2::PCellMatD(MatVecCh, LigneResultanteCharges(), 1);
    EXPECT_NEAR(res[0], 0, tol);
    EXPECT_NEAR(res[1], P, tol);
    EXPECT_NEAR(res[2], 0, tol);
}

// Cantilever with a tip load: PL³/3EI, PL²/2EI, with shear PL/(G·Ay); plane and space, 1 and 5
// segments.
TEST_F(BarreTest, CantileverTipLoadMatchesTheClosedForm)
{
    struct
    {
        bool plan;
        qint32 segments;
        bool tranchant;
    } cas[] = {{false, 1, false}, {false, 5, false}, {true, 1, false}, {true, 5, false}, {false, 5, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.plan << " " << c.segments << " " << c.tranchant);
        TearDown();
        SetUp();
        Structure(c.plan, 0);
        Construire(3.0, c.segments, c.tranchant);
        Bloquer(N1);
        const double P = -20000;
        // Global Y is the bar's local y for a horizontal bar with Y vertical.
        ChargeNoeud(N2, TV6R(0, P, c.plan ? 0 : P / 2, 0, 0, 0));
        Resoudre();
        const double L = Long;
        double attenduY = P * L * L * L / (3 * E * Iz), attenduZ = P / 2 * L * L * L / (3 * E * Iy);
        if (c.tranchant) {
            attenduY += P * L / (G * Ay);
            attenduZ += P / 2 * L / (G * Az);
        }
        EXPECT_NEAR(Deplacement(N2, 2), attenduY, 1e-9 * std::abs(attenduY));
        EXPECT_NEAR(Deplacement(N2, 6), P * L * L / (2 * E * Iz), 1e-9 * std::abs(P * L * L / (2 * E * Iz)));
        if (!c.plan) {
            EXPECT_NEAR(Deplacement(N2, 3), attenduZ, 1e-9 * std::abs(attenduZ));
        }
    }
}

// A rigid start zone a of a cantilever, b = L - a: Pb³/3EI + P(L³ - b³)/(3000EI).
TEST_F(BarreTest, RigidStartZoneOfACantilever)
{
    Construire(3.0, 2, false, 0.4);
    Bloquer(N1);
    const double P = -5000;
    ChargeNoeud(N2, TV6R(0, P, 0, 0, 0, 0));
    Resoudre();
    const double L = Long, b = L - 0.4;
    const double attendu = P * b * b * b / (3 * E * Iz) + P * (L * L * L - b * b * b) / (3000 * E * Iz);
    EXPECT_NEAR(Deplacement(N2, 2), attendu, 1e-9 * std::abs(attendu));
    ASSERT_EQ(B->SousBarres.size(), 3u);
    // The rigid zone takes its share of a uniform load: the fixed-end forces of its sub-bar.
}

// Tip spring k, elastic start s, imposed settlement d.
TEST_F(BarreTest, SpringsElasticEndAndSettlement)
{
    const double P = -8000;
    {
        Construire(2.5);
        Bloquer(N1);
        const double k = 2e6;
        Bloquer(N2, {});
        N2->Appui->TypeApp(2) = 1;
        N2->Appui->CoRigApp(2) = k;
        ChargeNoeud(N2, TV6R(0, P, 0, 0, 0, 0));
        Resoudre();
        const double L = Long, attendu = P / (k + 3 * E * Iz / (L * L * L));
        EXPECT_NEAR(Deplacement(N2, 2), attendu, 1e-9 * std::abs(attendu));
    }
    TearDown();
    SetUp();
    {
        Construire(2.5);
        Bloquer(N1);
        const double s = 1e-6;
        B->TypeExtr = TV2I(2, 0);
        B->SplExSpl = TV6R(0, 0, s, 0, 0, 0);
        ChargeNoeud(N2, TV6R(0, P, 0, 0, 0, 0));
        Resoudre();
        const double L = Long, attendu = P * L * L * L / (3 * E * Iz) + P * L * L * s;
        EXPECT_NEAR(Deplacement(N2, 2), attendu, 1e-9 * std::abs(attendu));
    }
    TearDown();
    SetUp();
    {
        // Fixed-fixed, the end node settles by d: end reaction 12EId/L³, end moment 6EId/L².
        Construire(2.5);
        Bloquer(N1);
        Bloquer(N2);
        const double d = -0.01;
        ChargeNoeud(N2, TV6R(0, d, 0, 0, 0, 0), true);
        Resoudre();
        const double L = Long;
        // The rotation at mid-height is free: a propped check through the stiffness rows of node 1.
        const qint32 rY = NumeroDdl(N1->IxNdCal0, 2), rZ = NumeroDdl(N1->IxNdCal0, 6);
        const qint32 sY = NumeroDdl(N2->IxNdCal0, 2);
        EXPECT_NEAR(MatriceRigidite->GetCellStd0(rY, sY) * d, -12 * E * Iz * d / (L * L * L),
                    1e-9 * 12 * E * Iz * std::abs(d) / (L * L * L));
        EXPECT_NEAR(MatriceRigidite->GetCellStd0(std::min(rZ, sY), std::max(rZ, sY)) * d,
                    -6 * E * Iz * d / (L * L), 1e-9 * 6 * E * Iz * std::abs(d) / (L * L));
    }
}

// Bad sections stop with 189, a bad E with 187, prefix "Barre n  ".
TEST_F(BarreTest, BadSectionOrModulusStops)
{
    Construire(2.0);
    Mat->ModuleE = 0;
    Numeroter();
    EXPECT_EQ(ErreurAnalyseDe([&] { MVOCONS::AssemblerSysteme(); }).left(9), QStringLiteral("Barre 1  "));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 187);
    Mat->ModuleE = 2.1e11;
    B->SetTypeB(nullptr);
    EXPECT_EQ(ErreurAnalyseDe([&] { MVOCONS::AssemblerSysteme(); }).left(9), QStringLiteral("Barre 1  "));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 189);
}

// Simply supported span under a uniform load: 5qL⁴/384EI at mid-span (an inner point of the bar),
// end rotations qL³/24EI; a tie PL/EA and a torsion TL/(G·It) at a free tip.
TEST_F(BarreTest, SimplySupportedSpanTieAndTorsion)
{
    Structure(true, 0);
    Construire(8.0, 2);
    Bloquer(N1, {1, 2});
    Bloquer(N2, {2});
    const double q = -6000;
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, q, 0, 0, 0, 0));
    Resoudre();
    const double L = Long;
    TNoeud* milieu = B->SousBarres[0].NoeudsSB[1];
    const double f = 5 * q * L * L * L * L / (384 * E * Iz);
    EXPECT_NEAR(Deplacement(milieu, 2), f, 1e-9 * std::abs(f));
    const double rot = q * L * L * L / (24 * E * Iz);
    EXPECT_NEAR(Deplacement(N1, 6), rot, 1e-9 * std::abs(rot));
    EXPECT_NEAR(Deplacement(N2, 6), -rot, 1e-9 * std::abs(rot));
    // The reaction rows already hold the support shares of the bar's loads (opposite of the fixed-end
    // forces at blocked DOF): qL/4 at each end node from the sub-bar touching it.
    const qint32 r1 = NumeroDdl(N1->IxNdCal0, 2);
    EXPECT_NEAR(*UMatriceFortran2::PCellMatD(MatVecCh, r1 + NbDdlBloques, 1), -q * L / 4,
                1e-9 * std::abs(q) * L);

    TearDown();
    SetUp();
    Construire(3.0);
    Bloquer(N1);
    const double P = 50000, T = 1200;
    ChargeNoeud(N2, TV6R(P, 0, 0, T, 0, 0));
    Resoudre();
    EXPECT_NEAR(Deplacement(N2, 1), P * Long / (E * A), 1e-9 * P * Long / (E * A));
    EXPECT_NEAR(Deplacement(N2, 4), T * Long / (G * It), 1e-9 * T * Long / (G * It));
}

// A fixed bar heated: the fixed-end axial force E·A·α·ΔT (compression positive at the start) and
// the gradient moment E·I·α·t/h.
TEST_F(BarreTest, HeatedFixedBar)
{
    Construire(4.0);
    Bloquer(N1);
    Bloquer(N2);
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = UO_ElChar::chTemperature;
    ec->DifTemp = 25;
    ec->DifTempY = 10;
    ec->DifTempZ = 0;
    Ch->AjouterElChar(ec, false);
    ec->AjouterSupport(B);
    B->AjouterElChar(ec);
    Numeroter();
    MVOCONS::AssemblerSysteme();
    const TElEREF* e = B->SousBarres[0].PEREFssbar;
    ASSERT_NE(e, nullptr);
    const double alpha = Mat->CoefDilTh, h = Type->CarMecaSec(0)->RectEngl.y;
    ASSERT_GT(alpha, 0);
    EXPECT_NEAR(e->ER0(1), E * A * alpha * 25, 1e-9 * E * A * alpha * 25);
    EXPECT_NEAR(e->ER1(1), -E * A * alpha * 25, 1e-9 * E * A * alpha * 25);
    const double M = E * Iz * alpha * 10 / h;
    EXPECT_NEAR(std::abs(e->ER0(6)), M, 1e-9 * M);
    EXPECT_NEAR(e->ER0(6), -e->ER1(6), 1e-9 * M);
    EXPECT_NEAR(e->ER0(2), 0, 1e-9 * M);
}

// Fixed portal with (nearly) rigid axial bars: Δ = Hh³(2 + 3k) / (12 E Ic (1 + 6k)), k = (Ib/L)/(Ic/h).
TEST_F(BarreTest, FixedPortalSway)
{
    Structure(true, 0);
    Construire(6.0); // the beam, from node 1 to node 2, at the top
    const double h = 4.0, L = Long, H = 25000;
    N1->Co = TV3R(0, h, 0);
    N2->Co = TV3R(L, h, 0);
    TNoeud* p1 = Noeud(3, 0, 0);
    TNoeud* p2 = Noeud(4, L, 0);
    for (TBarre* c : {BarreN(2, p1, N1), BarreN(3, p2, N2)}) {
        c->matE = Mat;
        c->SetTypeB(Type);
    }
    Bloquer(p1);
    Bloquer(p2);
    Type->CarMecaSec(0)->ASec.x *= 1e6;
    ChargeNoeud(N1, TV6R(H, 0, 0, 0, 0, 0));
    Resoudre();
    const double k = (Iz / L) / (Iz / h);
    const double attendu = H * h * h * h * (2 + 3 * k) / (12 * E * Iz * (1 + 6 * k));
    EXPECT_NEAR(Deplacement(N1, 1), attendu, 1e-5 * attendu);
    EXPECT_NEAR(Deplacement(N2, 1), attendu, 1e-5 * attendu);
}

// Two parallel cantilevers whose tips are linked in FY, the load on one: PL³/6EI at both tips.
TEST_F(BarreTest, LinkedTips)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    MVOCONS::FonctionDossierTemporaire = [&dossier] { return dossier.path(); };
    Structure(true, 0);
    Construire(3.0);
    TNoeud* n3 = Noeud(3, 0, 1);
    TNoeud* n4 = Noeud(4, Long, 1);
    TBarre* b2 = BarreN(2, n3, n4);
    b2->matE = Mat;
    b2->SetTypeB(Type);
    Bloquer(N1);
    Bloquer(n3);
    N2->NdLie = 2;
    N2->NdMaitre[1] = n4;
    NoeudsLiesPresents = true;
    const double P = -10000;
    ChargeNoeud(N2, TV6R(0, P, 0, 0, 0, 0));
    Resoudre();
    NoeudsLiesPresents = false;
    MVOCONS::FonctionDossierTemporaire = nullptr;
    const double attendu = P * Long * Long * Long / (6 * E * Iz);
    EXPECT_NEAR(Deplacement(N2, 2), attendu, 1e-4 * std::abs(attendu));
    EXPECT_NEAR(Deplacement(n4, 2), attendu, 1e-4 * std::abs(attendu));
}

// Self weight of a cantilever (every bar, global -Y): qL⁴/8EI at the tip with q = ρ·g·A; the
// running total of weights.
TEST_F(BarreTest, SelfWeightOfACantilever)
{
    Construire(4.0, 3);
    Bloquer(N1);
    TElCharBar* g = TElCharBar::Create();
    g->TyCh = UO_ElChar::chPoidsPropre;
    g->TousObjets = true;
    g->SensG = 1;
    g->CoMulG = -1;
    Ch->AjouterElChar(g, false);
    Resoudre();
    const double q = -Mat->MasseVol * 9.81 * A, L = Long;
    const double attendu = q * L * L * L * L / (8 * E * Iz);
    EXPECT_NEAR(Deplacement(N2, 2), attendu, 1e-9 * std::abs(attendu));
    EXPECT_NEAR(UValeursCalcul::PoidsPropreTotal, Mat->MasseVol * A * L, 1e-9 * Mat->MasseVol * A * L);
}

// The geometric terms of a bar in tension N: 6N/5L, N/10, 2NL/15 at the free end.
TEST_F(BarreTest, GeometricTermsOfABarInTension)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    Numeroter();
    MVOCONS::AssemblerSysteme();
    const double N = 30000, L = Long;
    B->TorsFlb(1) = -N; // compression positive
    MVOCONS::ConstruireMatriceGeometrique();
    const TMatSky& Kg = *MatriceGeometrique;
    EXPECT_EQ(Kg.Nom(), QStringLiteral("matgeom"));
    EXPECT_NEAR(Kg.GetCellStd0(2, 2), 1.2 * N / L, 1e-9 * N);
    EXPECT_NEAR(Kg.GetCellStd0(3, 3), 2 * N * L / 15, 1e-9 * N);
    EXPECT_NEAR(Kg.GetCellStd0(2, 3), -N / 10, 1e-9 * N);
    EXPECT_NEAR(Kg.GetCellStd0(1, 1), 0, 1e-9 * N);
    B->IgnorerFlb = true;
    MVOCONS::ConstruireMatriceGeometrique();
    EXPECT_EQ(MatriceGeometrique->GetCellStd0(2, 2), 0.0);
}

// A load marked to act at the bar's ends goes to its nodes by the lever rule: no fixed-end moment.
TEST_F(BarreTest, DirectLoadGoesToTheEnds)
{
    Structure(true, 0);
    Construire(4.0);
    Bloquer(N1);
    const double q = -1000, L = Long;
    TElCharBar* ec = ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, q, 0, 0, 0, 0));
    ec->RIN = true;
    Numeroter();
    MVOCONS::AssemblerSysteme();
    EXPECT_NEAR(*UMatriceFortran2::PCellMatD(MatVecCh, NumeroDdl(N2->IxNdCal0, 2), 1), q * L / 2, 1e-9);
    EXPECT_NEAR(*UMatriceFortran2::PCellMatD(MatVecCh, NumeroDdl(N2->IxNdCal0, 3), 1), 0, 1e-9);
    EXPECT_NEAR(*UMatriceFortran2::PCellMatD(MatVecCh, LigneResultanteCharges() + 1, 1), q * L, 1e-9);
}

// A variable profile: the k-th flexible sub-bar of n takes the section at (k - ½)·100/n %, a rigid
// start zone the section at 0.
TEST_F(BarreTest, VariableProfilePositions)
{
    Construire(4.0, 4, false, 0.3);
    Type->ProfilVar = true;
    B->NbTronFV = 404; // the hundreds count the segments of a variable section
    Numeroter();
    ASSERT_EQ(B->SousBarres.size(), 5u);
    UMatTrans::CaracteristiquesSousBarres(B);
    std::set<qint32> positions;
    for (const TCarMeca* c = Type->tblcarmeca; c; c = c->chn)
        positions.insert(c->posisec100);
    // 12.5 and 62.5 round half to even.
    EXPECT_EQ(positions, (std::set<qint32>{0, 12, 38, 62, 88}));
}

// MATRIGUN: the 10 global blocks of each sub-bar × 0.1, in the documented order.
TEST_F(BarreTest, MatrigunDumpsTheTenBlocks)
{
    UCalculsTest::Liens().ModeTestsAuto = [] { return true; };
    QStringList noms = {QStringLiteral("MATRIGUN")};
    UCalculsTest::LireOptionsTrace([&noms] { return noms.isEmpty() ? QString() : noms.takeFirst(); });
    Construire(2.0);
    Bloquer(N1);
    Numeroter();
    const qint32 avant = UCalculsTest::ResultatTest().count(QStringLiteral("\r\n"));
    MVOCONS::AssemblerSysteme();
    const QStringList lignes =
        UCalculsTest::ResultatTest().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(avant);
    UCalculsTest::RetablirLiensParDefaut();
    ASSERT_EQ(lignes.size(), 90);
    const double L = Long, a = E * A / L, kz = E * Iz / (L * L * L), ky = E * Iy / (L * L * L),
                 t = G * It / L;
    // Block (p, q) entry (r, c) of the closed-form matrix of a bar along X.
    const auto entree = [&](int i, int j) {
        const int ci = i % 6, cj = j % 6;
        const double s = (i < 6) == (j < 6) ? 1 : -1;
        if (ci == 0 && cj == 0)
            return s * a;
        if (ci == 3 && cj == 3)
            return s * t;
        // Plane xy: v (1), θz (5); plane xz: w (2), θy (4), rotation signs flipped.
        for (const auto& [dv, dr, k, sg] : {std::tuple{1, 5, kz, 1.0}, std::tuple{2, 4, ky, -1.0}}) {
            const bool vi = ci == dv, ri = ci == dr, vj = cj == dv, rj = cj == dr;
            if (vi && vj)
                return s * 12 * k;
            if ((vi && rj) || (ri && vj)) {
                const bool finV = vi ? i >= 6 : j >= 6;
                return sg * 6 * k * L * (finV ? -1 : 1);
            }
            if (ri && rj)
                return k * L * L * ((i < 6) == (j < 6) ? 4 : 2);
        }
        return 0.0;
    };
    int ligne = 0;
    for (int p = 1; p <= 4; ++p)
        for (int q = p; q <= 4; ++q)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const double attendu = 0.1 * entree((p - 1) * 3 + r, (q - 1) * 3 + c);
                    EXPECT_NEAR(lignes[ligne].toDouble(), attendu, 1e-6 * 0.1 * a) << p << q << r << c;
                    ++ligne;
                }
}

// The rigid start zone takes its share of a uniform load: its fixed-end shears sum to −q·a.
TEST_F(BarreTest, RigidZoneTakesItsShareOfAUniformLoad)
{
    Construire(3.0, 2, false, 0.2);
    const double q = -2000;
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, q, 0, 0, 0, 0));
    Numeroter();
    MVOCONS::AssemblerSysteme();
    ASSERT_EQ(B->SousBarres.size(), 3u);
    double total = 0;
    for (size_t i = 0; i < 3; ++i) {
        const TElEREF* e = B->SousBarres[i].PEREFssbar;
        ASSERT_NE(e, nullptr);
        const double part = e->ER0(2) + e->ER1(2);
        EXPECT_NEAR(part, -q * B->SousBarres[i].LgSsBar, 1e-9 * std::abs(q) * Long) << i;
        total += part;
    }
    EXPECT_NEAR(total, -q * Long, 1e-9 * std::abs(q) * Long);
    EXPECT_NEAR(B->SousBarres[0].LgSsBar, 0.2, 1e-12);
}

// The bars' K·u from the kept blocks equals the assembled matrix's product.
TEST_F(BarreTest, KuFromTheKeptBlocksMatchesTheMatrix)
{
    Construire(3.0, 3, true, 0.1, 0.2);
    TNoeud* n3 = Noeud(3, 3.0, 2.0, 1.0);
    TBarre* b2 = BarreN(2, N2, n3, 2);
    b2->matE = Mat;
    b2->SetTypeB(Type);
    b2->Relax = TV2B{0, RZ};
    Numeroter();
    MVOCONS::AssemblerSysteme();
    const qint32 n = NbDdlTotal;
    const size_t taille = static_cast<size_t>(n);
    std::vector<double> u(taille), attendu(taille), obtenu(taille, 0.0);
    for (qint32 i = 0; i < n; ++i)
        u[size_t(i)] = std::sin(1.0 + i);
    MatriceRigidite->MxV(attendu.data(), u.data(), n);
    UMatTrans::AjouterKuBarre(B, u.data(), obtenu.data());
    UMatTrans::AjouterKuBarre(b2, u.data(), obtenu.data());
    double echelle = 0;
    for (double v : attendu)
        echelle = std::max(echelle, std::abs(v));
    for (qint32 i = 0; i < n; ++i)
        EXPECT_NEAR(obtenu[size_t(i)], attendu[size_t(i)], 1e-12 * echelle) << i;
}

// Plane structure with Z vertical: the bending of the plane XZ, FZ at the tip.
TEST_F(BarreTest, CantileverInThePlaneWithZVertical)
{
    Structure(true, 1);
    Construire(3.0);
    Bloquer(N1);
    const double P = -7000;
    ChargeNoeud(N2, TV6R(0, 0, P, 0, 0, 0));
    Resoudre();
    // The bar's local axis that is global Z gives the inertia.
    const double I = std::abs(B->McbE(3, 3)) > 0.5 ? Iy : Iz;
    const double attendu = P * Long * Long * Long / (3 * E * I);
    EXPECT_NEAR(Deplacement(N2, 3), attendu, 1e-9 * std::abs(attendu));
    EXPECT_NEAR(Deplacement(N2, 5), -P * Long * Long / (2 * E * I),
                1e-9 * std::abs(P * Long * Long / (2 * E * I)));
}

// A distributed load whose end was not given runs to the end of the bar, its start in metres or
// as a fraction: a uniform w over [a, L] of a fixed-fixed span, c = L - a, gives at the start the
// shear -w (L c³ - c⁴/2) / L³ and the moment -w c³ (4L - 3c) / (12 L²), the shears summing to -w c.
TEST_F(BarreTest, DistributedLoadWithoutItsEndRunsToTheEnd)
{
    Construire(6.0);
    const double L = Long, w = -4000, a = 2.0, c = L - a;
    const TV6R q(0, w, 0, 0, 0, 0);
    TChrgt* metres = Ch;
    TElCharBar* e1 = ChargeBarre(UO_ElChar::pruLineaire, q, q, a, 0);
    e1->Frac = false;
    e1->FinDef = false;
    TChrgt* fraction = Cas(2);
    Ch = fraction;
    ChargeBarre(UO_ElChar::pruLineaire, q, q, a / L, 0)->FinDef = false;
    Numeroter();
    MVOCONS::AssemblerSysteme();
    std::map<const TChrgt*, const TElEREF*> parCas;
    for (const TElEREF* e = B->SousBarres[0].PEREFssbar; e; e = e->Chn)
        parCas[e->Cha] = e;
    ASSERT_EQ(parCas.size(), 2u);
    const double tol = 1e-9 * std::abs(w) * L * L;
    for (const TChrgt* cas : {metres, fraction}) {
        SCOPED_TRACE(cas == metres ? "metres" : "fraction");
        const TElEREF* e = parCas[cas];
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->ER0(2) + e->ER1(2), -w * c, tol);
        EXPECT_NEAR(e->ER0(2), -w * (L * c * c * c - c * c * c * c / 2) / (L * L * L), tol);
        EXPECT_NEAR(e->ER0(6), -w * c * c * c * (4 * L - 3 * c) / (12 * L * L), tol);
    }
}
