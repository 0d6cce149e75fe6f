#include "MoteurTest.h"

#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UC_Noeud.h"
#include "engine/UMatTrans.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MVOCAGL;

namespace {

// The assembled system of the engine, solved and dispatched in the driver's order.
class SolutionAssembleeTest : public BarreSeuleTest
{
protected:
    void SetUp() override
    {
        BarreSeuleTest::SetUp();
        UMatTrans::DemarrerModule();
        MVORESOL::DemarrerModule();
        UC_Barre::DemarrerModule();
        UGlobAnalyse::ModeResultats = 0;
        UGlobAnalyse::InfosCalculEnregistrees.clear();
    }

    void TearDown() override
    {
        UC_Barre::ArreterModule();
        UMatTrans::ArreterModule();
        BarreSeuleTest::TearDown();
    }

    void Calculer()
    {
        Numeroter();
        MVOCONS::AssemblerSysteme();
        MVORESOL::ResolutionStatique();
        UC_Barre::CalculerEffortsBarres();
        UC_Noeud::CalculerEquilibresReactions();
    }

    static qint32 NbMessages(QChar type, const QString& contenu = QString())
    {
        qint32 n = 0;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Type == type && (contenu.isEmpty() || m.Texte.contains(contenu)))
                ++n;
        return n;
    }

    TV6R Efforts(qint32 s) const { return B->ResulSecs[size_t(s)].ResulED[size_t(Ch->IxResul1 - 1)].Eff; }
    TV6R Dep(const TNoeud* nd) const { return nd->DRN->ResulDep[size_t(Ch->IxResul1 - 1)]; }
    TV6R Reac(const TNoeud* nd) const { return nd->DRN->ResulReac[size_t(Ch->IxResul1 - 1)]; }
};

} // namespace

// Cantilever fixed at its start, tip P toward -y, plane and space, 1 and 5 segments: PL³/3EI,
// PL²/2EI; root torsor FY = +P, MZ = +PL; reactions; a residual at rounding level.
TEST_F(SolutionAssembleeTest, CantileverEndToEnd)
{
    const double P = 1000, L = 3;
    for (bool plan : {true, false})
        for (qint32 segments : {1, 5}) {
            SCOPED_TRACE(QStringLiteral("plan %1 segments %2").arg(plan).arg(segments).toStdString());
            Structure(plan, 0);
            Construire(L, segments);
            Bloquer(N1);
            ChargeNoeud(N2, TV6R(0, -P, 0, 0, 0, 0));
            Calculer();
            const double f = P * L * L * L / (3 * E * Iz), r = P * L * L / (2 * E * Iz);
            EXPECT_NEAR(Dep(N2)(2), -f, 1e-9 * f);
            EXPECT_NEAR(Dep(N2)(6), -r, 1e-9 * r);
            EXPECT_NEAR(Efforts(0)(2), P, 1e-9 * P);
            EXPECT_NEAR(Efforts(0)(6), P * L, 1e-9 * P * L);
            EXPECT_NEAR(Efforts(B->NbSecResul - 1)(6), 0, 1e-9 * P * L);
            EXPECT_NEAR(Reac(N1)(2), P, 1e-9 * P);
            EXPECT_NEAR(Reac(N1)(6), P * L, 1e-9 * P * L);
            EXPECT_LT(MVORESOL::PireResidu, 1e-10);
            EXPECT_EQ(NbMessages(u'C'), 0);
            TearDown();
            SetUp();
        }
}

// Simply supported, uniform q toward -y, two segments: mid-span MZ = -qL²/8, 5qL⁴/384EI; the
// reactions qL/2; fixed at both ends: qL²/12 at the ends, qL²/24 at mid-span.
TEST_F(SolutionAssembleeTest, UniformLoadSimplySupportedAndFixed)
{
    const double q = 6000, L = 8;
    Structure(true, 0);
    Construire(L, 2);
    Bloquer(N1, {1, 2});
    Bloquer(N2, {2});
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, -q, 0, 0, 0, 0));
    Calculer();
    EXPECT_NEAR(Efforts(1)(6), -q * L * L / 8, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(0)(6), 0, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(2)(6), 0, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(0)(2), q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(B->ResulSecs[1].ResulED[0].Dep(2), -5 * q * L * L * L * L / (384 * E * Iz),
                1e-9 * 5 * q * L * L * L * L / (384 * E * Iz));
    EXPECT_NEAR(Reac(N1)(2), q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(Reac(N2)(2), q * L / 2, 1e-9 * q * L);
    EXPECT_EQ(NbMessages(u'I', QStringLiteral("déséquilibre")), 0);

    TearDown();
    SetUp();
    Structure(true, 0);
    Construire(L, 2);
    Bloquer(N1);
    Bloquer(N2);
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, -q, 0, 0, 0, 0));
    Calculer();
    EXPECT_NEAR(Efforts(0)(6), q * L * L / 12, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(1)(6), -q * L * L / 24, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(2)(6), q * L * L / 12, 1e-9 * q * L * L);
    EXPECT_NEAR(Reac(N1)(6), q * L * L / 12, 1e-9 * q * L * L);
    EXPECT_NEAR(Reac(N2)(6), -q * L * L / 12, 1e-9 * q * L * L);
}

// A tie: PL/EA and FX = -P in every section.
TEST_F(SolutionAssembleeTest, Tie)
{
    const double P = 5000, L = 2;
    Structure(true, 0);
    Construire(L, 3);
    Bloquer(N1);
    Bloquer(N2, {2, 6});
    ChargeNoeud(N2, TV6R(P, 0, 0, 0, 0, 0));
    Calculer();
    EXPECT_NEAR(Dep(N2)(1), P * L / (E * A), 1e-9 * P * L / (E * A));
    for (qint32 s = 0; s < B->NbSecResul; ++s)
        EXPECT_NEAR(Efforts(s)(1), -P, 1e-9 * P);
}

// Two parallel cantilevers whose tips are linked in FY, P on one tip: each deflects PL³/6EI, the
// link carries P/2 (the force on the linked node: -P/2 in FY); the penalty keeps the residual sound.
TEST_F(SolutionAssembleeTest, LinkedTips)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    MVOCONS::FonctionDossierTemporaire = [&dossier] { return dossier.path(); };
    const double P = 1000, L = 3;
    Structure(true, 0);
    Construire(L);
    TNoeud* n3 = Noeud(3, 0, 1);
    TNoeud* n4 = Noeud(4, L, 1);
    TBarre* b2 = BarreN(2, n3, n4);
    b2->matE = Mat;
    b2->SetTypeB(Type);
    Bloquer(N1);
    Bloquer(n3);
    N2->NdLie = 2;
    N2->NdMaitre[1] = n4;
    NoeudsLiesPresents = true;
    ChargeNoeud(n4, TV6R(0, -P, 0, 0, 0, 0));
    Calculer();
    const double f = P * L * L * L / (6 * E * Iz);
    EXPECT_NEAR(Dep(N2)(2), -f, 1e-4 * f);
    EXPECT_NEAR(Dep(n4)(2), -f, 1e-4 * f);
    ASSERT_FALSE(N2->DRN->ResulLies.empty());
    EXPECT_NEAR(N2->DRN->ResulLies[size_t(Ch->IxResul1 - 1)](2), -P / 2, 1e-4 * P);
    EXPECT_NEAR(Reac(N1)(2), P / 2, 1e-4 * P);
    EXPECT_NEAR(Reac(n3)(2), P / 2, 1e-4 * P);
    EXPECT_LT(MVORESOL::PireResidu, MVORESOL::SeuilResidu);
    EXPECT_GT(MVORESOL::PireResidu, 0.0);
    EXPECT_EQ(NbMessages(u'I', QStringLiteral("déséquilibre")), 0);
    MVOCONS::FonctionDossierTemporaire = nullptr;
    NoeudsLiesPresents = false;
}

// The assembled elastic support and an imposed settlement: a tip spring k gives P/(k + 3EI/L³);
// a settlement d of a fixed-fixed span's end gives the end shear 12EId/L³ and moment 6EId/L².
TEST_F(SolutionAssembleeTest, TipSpringAndSettlement)
{
    const double P = 1000, L = 3;
    Structure(true, 0);
    Construire(L);
    Bloquer(N1);
    Bloquer(N2, {});
    N2->Appui->TypeApp(2) = 1;
    const double k = 3 * E * Iz / (L * L * L);
    N2->Appui->CoRigApp(2) = k;
    ChargeNoeud(N2, TV6R(0, -P, 0, 0, 0, 0));
    Calculer();
    const double v = P / (k + 3 * E * Iz / (L * L * L));
    EXPECT_NEAR(Dep(N2)(2), -v, 1e-9 * v);
    EXPECT_NEAR(Reac(N2)(2), k * v, 1e-9 * P);
    EXPECT_NEAR(Reac(N1)(2) + Reac(N2)(2), P, 1e-9 * P);
    EXPECT_LT(MVORESOL::PireResidu, 1e-10);

    TearDown();
    SetUp();
    Structure(true, 0);
    Construire(L);
    Bloquer(N1);
    Bloquer(N2);
    const double d = -0.01;
    ChargeNoeud(N2, TV6R(0, d, 0, 0, 0, 0), true);
    Calculer();
    EXPECT_EQ(Dep(N2)(2), d);
    EXPECT_NEAR(Reac(N2)(2), 12 * E * Iz * d / (L * L * L), 1e-9 * std::fabs(12 * E * Iz * d / (L * L * L)));
    EXPECT_NEAR(Efforts(0)(6), -6 * E * Iz * d / (L * L), 1e-9 * std::fabs(6 * E * Iz * d / (L * L)));
}

// A fixed portal (areas x 1e6) under a horizontal load H at the beam: sway
// Δ = Hh³(2 + 3k) / (12EIc(1 + 6k)), k = (Ib/L)/(Ic/h); each column's base shear is H/2 in its own
// axes and its base section moment equals the support's moment.
TEST_F(SolutionAssembleeTest, FixedPortalSway)
{
    const double H = 10000, h = 3, Lp = 6;
    Structure(true, 0);
    Construire(h);
    const_cast<TCarMeca*>(Type->CarMecaSec(0))->ASec.x *= 1e6;
    // Construire's bar becomes the left column: N1 at the base, N2 at the top.
    N2->Co = TV3R(0, h, 0);
    ASSERT_TRUE(B->GenMcb(true));
    B->CalLgBarre();
    TNoeud* n3 = Noeud(3, Lp, h);
    TNoeud* n4 = Noeud(4, Lp, 0);
    TBarre* poutre = BarreN(2, N2, n3);
    TBarre* droite = BarreN(3, n4, n3);
    for (TBarre* b : {poutre, droite}) {
        b->matE = Mat;
        b->SetTypeB(Type);
    }
    Bloquer(N1);
    Bloquer(n4);
    ChargeNoeud(N2, TV6R(H, 0, 0, 0, 0, 0));
    Calculer();
    const double k = (Iz / Lp) / (Iz / h);
    const double d = H * h * h * h * (2 + 3 * k) / (12 * E * Iz * (1 + 6 * k));
    EXPECT_NEAR(Dep(N2)(1), d, 1e-5 * d);
    EXPECT_NEAR(Dep(n3)(1), d, 1e-5 * d);
    const size_t slot = size_t(Ch->IxResul1 - 1);
    for (TBarre* colonne : {B, droite}) {
        const TEffDep& base = colonne->ResulSecs[0].ResulED[slot];
        EXPECT_NEAR(std::fabs(base.Eff(2)), H / 2, 1e-5 * H);
        EXPECT_NEAR(std::fabs(base.Dep(1)), 0, 1e-15);
        const TNoeud* pied = colonne == B ? N1 : n4;
        EXPECT_NEAR(std::fabs(base.Eff(6)), std::fabs(Reac(pied)(6)), 1e-9 * H * h);
    }
    EXPECT_NEAR(Reac(N1)(1) + Reac(n4)(1), -H, 1e-9 * H);
}

// Propped cantilever under q: 3qL/8 at the prop, qL²/8 at the fixed end; both ends released in RZ
// between fixed nodes: zero end moments and -qL²/8 at mid-span; torsion T at a tip: TL/(G·It) and
// MX = -T at the root.
TEST_F(SolutionAssembleeTest, ProppedReleasedAndTorsion)
{
    const double q = 4000, L = 5, T = 800;
    Structure(true, 0);
    Construire(L, 2);
    Bloquer(N1);
    Bloquer(N2, {2});
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, -q, 0, 0, 0, 0));
    Calculer();
    EXPECT_NEAR(Reac(N2)(2), 3 * q * L / 8, 1e-9 * q * L);
    EXPECT_NEAR(Efforts(0)(6), q * L * L / 8, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(2)(6), 0, 1e-9 * q * L * L);

    TearDown();
    SetUp();
    Structure(true, 0);
    Construire(L, 2);
    Bloquer(N1);
    Bloquer(N2);
    B->Relax = TV2B{32, 32};
    ChargeBarre(UO_ElChar::pruUniforme, TV6R(0, -q, 0, 0, 0, 0));
    Calculer();
    EXPECT_NEAR(Efforts(0)(6), 0, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(1)(6), -q * L * L / 8, 1e-9 * q * L * L);
    EXPECT_NEAR(Efforts(2)(6), 0, 1e-9 * q * L * L);
    EXPECT_NEAR(Reac(N1)(6), 0, 1e-9 * q * L * L);

    TearDown();
    SetUp();
    Structure(false, 0);
    Construire(L);
    Bloquer(N1);
    ChargeNoeud(N2, TV6R(0, 0, 0, T, 0, 0));
    Calculer();
    EXPECT_NEAR(Dep(N2)(4), T * L / (G * It), 1e-9 * T * L / (G * It));
    EXPECT_NEAR(Efforts(0)(4), -T, 1e-9 * T);
    EXPECT_NEAR(Efforts(1)(4), -T, 1e-9 * T);
    EXPECT_NEAR(Reac(N1)(4), -T, 1e-9 * T);
}
