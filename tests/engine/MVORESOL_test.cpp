#include "SolutionTest.h"

#include "study/Uerr.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace MVOCAGL;

namespace {

constexpr double E = 2.1e11, I = 8e-6, A = 5e-3, L = 4.0, P = 1000.0;

class ResolutionTest : public SolutionTest
{
protected:
    // A plane cantilever (Y vertical) fixed at node 1, of n segments, tip load P toward -y.
    void Console(qint32 segments = 1)
    {
        Structure(true, 0);
        n1 = Noeud(1, 0);
        n2 = Noeud(2, L);
        Bloquer(n1);
        barre = Poutre(1, n1, n2, segments, TSection{E * A, E * I, E * I, E * I});
        cas = Cas(1);
    }

    void ChargerPointe() { ChargeNoeud(n2, TV6R(0, -P, 0, 0, 0, 0), cas); }

    // Runs f; true when it ends by the silent abort.
    static bool Abandon(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EAbandonSilencieux&) {
            return true;
        }
        return false;
    }

    TNoeud* n1 = nullptr;
    TNoeud* n2 = nullptr;
    TBarre* barre = nullptr;
    TChrgt* cas = nullptr;
};

// The same tests on both storages of "matrig": the skyline and the compressed columns.
class ResolutionDeuxVoies : public ResolutionTest, public ::testing::WithParamInterface<TModeMatrig>
{
protected:
    void SetUp() override
    {
        ResolutionTest::SetUp();
        ModeMatrig = GetParam();
    }
    void TearDown() override
    {
        ModeMatrig = TModeMatrig::Auto;
        ResolutionTest::TearDown();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Stockages, ResolutionDeuxVoies,
                         ::testing::Values(TModeMatrig::Profil, TModeMatrig::Creuse),
                         [](const ::testing::TestParamInfo<TModeMatrig>& i) {
                             return i.param == TModeMatrig::Creuse ? "Creuse" : "Profil";
                         });

// The cantilever: tip deflection and rotation, the support's reaction (the support's force on the
// structure: FY = +P, MZ = +PL) and the balanced resultants; a sound system has a tiny residual.
TEST_P(ResolutionDeuxVoies, CantileverClosedForms)
{
    for (qint32 segments : {1, 5}) {
        SCOPED_TRACE(segments);
        Console(segments);
        Assembler();
        ChargerPointe();
        MVORESOL::ResolutionStatique();
        EXPECT_NEAR(Deplacement(n2, 2), -P * L * L * L / (3 * E * I), 1e-9 * P * L * L * L / (3 * E * I));
        EXPECT_NEAR(Deplacement(n2, 6), -P * L * L / (2 * E * I), 1e-9 * P * L * L / (2 * E * I));
        EXPECT_NEAR(Deplacement(n2, 1), 0, 1e-15);
        EXPECT_NEAR(Reaction(n1, 2), P, 1e-9 * P);
        EXPECT_NEAR(Reaction(n1, 6), P * L, 1e-9 * P * L);
        EXPECT_NEAR(Reaction(n1, 1), 0, 1e-9);
        // The reaction resultant balances the loads.
        for (qint32 k = 0; k < 6; ++k)
            EXPECT_NEAR(Ligne(LigneResultanteReactions() + k), -Ligne(LigneResultanteCharges() + k),
                        1e-9 * P * L);
        EXPECT_LT(MVORESOL::PireResidu, 1e-10);
        EXPECT_EQ(NbMessages(u'I', QStringLiteral("déséquilibre")), 0);
        EXPECT_EQ(NbMessages(u'C'), 0);
        EXPECT_TRUE(MatriceRigidite->Triangulee());
        EXPECT_EQ(MatriceRigidite->Creuse(), GetParam() == TModeMatrig::Creuse);
        TearDown();
        SetUp();
    }
}

// An imposed displacement d of the tip's FY (blocked there): u proportional to d, the blocked row
// keeps d, the reaction there is 3EId/L³.
TEST_P(ResolutionDeuxVoies, ImposedDisplacementIsTransferred)
{
    Console();
    Bloquer(n2, {2});
    Assembler();
    const double d = 0.01;
    Ligne(Equation(n2, 2)) = d;
    MVORESOL::ResolutionStatique();
    EXPECT_DOUBLE_EQ(Deplacement(n2, 2), d);
    EXPECT_NEAR(Deplacement(n2, 6), 3 * d / (2 * L), 1e-12);
    EXPECT_NEAR(Reaction(n2, 2), 3 * E * I * d / (L * L * L), 1e-9 * 3 * E * I * d / (L * L * L));
    EXPECT_NEAR(Reaction(n1, 2), -3 * E * I * d / (L * L * L), 1e-9 * 3 * E * I * d / (L * L * L));
    EXPECT_NEAR(Reaction(n1, 6), -3 * E * I * d / (L * L), 1e-9 * 3 * E * I * d / (L * L));
}

// A beam without bending stiffness: the tip's FY is a mechanism; the location of the first failing
// equation, the silent abort, no results.
TEST_P(ResolutionDeuxVoies, MechanismNamesTheNodeAndComponent)
{
    Structure(true, 0);
    n1 = Noeud(1, 0);
    n2 = Noeud(2, L);
    Bloquer(n1);
    Poutre(1, n1, n2, 1, TSection{E * A, 0, 0, 0});
    cas = Cas(1);
    Assembler();
    ChargerPointe();
    ResultatsDisponibles = true;
    EXPECT_TRUE(Abandon(MVORESOL::ResolutionStatique));
    EXPECT_EQ(NbMessages(u'E'), 1);
    EXPECT_EQ(NbMessages(u'E', QStringLiteral("erreur au noeud 2, composante FY")), 1);
    EXPECT_FALSE(ResultatsDisponibles);
    EXPECT_FALSE(MatriceRigidite->Triangulee());
    EXPECT_EQ(NbMessages(u'_', QStringLiteral("calcul des réactions")), 0);
}

// The operator's stop during the factorisation: error 181 once, through the progress step; no
// results; the next run is clean.
TEST_F(ResolutionTest, StopRaisesOne181AndTheNextRunIsClean)
{
    Console(5);
    Assembler();
    ChargerPointe();
    ASSERT_GE(NbInconnues, 10);
    UGlobAnalyse::ProcAvct = [](double) {
        UGlobAnalyse::ArretDemande = true;
        UGlobAnalyse::ProcCheckArret();
    };
    EXPECT_TRUE(Abandon(MVORESOL::ResolutionStatique));
    EXPECT_TRUE(MVORESOL::ArretCholesky);
    EXPECT_EQ(NbMessages(u'E'), 1);
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 181);
    EXPECT_FALSE(ResultatsDisponibles);
    EXPECT_FALSE(UGlobAnalyse::ArretDemande);

    UGlobAnalyse::RetablirProceduresParDefaut();
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    LibererGlobauxCalcul();
    Assembler();
    ChargerPointe();
    MVORESOL::ResolutionStatique();
    EXPECT_FALSE(MVORESOL::ArretCholesky);
    EXPECT_EQ(NbMessages(u'E'), 0);
    EXPECT_NEAR(Deplacement(n2, 2), -P * L * L * L / (3 * E * I), 1e-9 * P * L * L * L / (3 * E * I));
}

// A -1 status with no exception (a procedure that asks to stop) reports "calcul interrompu".
TEST_F(ResolutionTest, StoppedStatusWithoutExceptionIsReported)
{
    MVORESOL::VerifierStatutCholesky(0);
    EXPECT_EQ(NbMessages(u'E'), 0);
    EXPECT_TRUE(Abandon([] { MVORESOL::VerifierStatutCholesky(-1); }));
    EXPECT_EQ(NbMessages(u'E', QStringLiteral("calcul interrompu")), 1);
}

// A pin held by a very soft rotational spring: the near-mechanism's solution is imprecise; the
// critical warning names the case and the run is not cached. The same frame with a sound spring
// passes.
TEST_P(ResolutionDeuxVoies, SoftPinSpringFlagsTheResidual)
{
    QTemporaryDir dossier;
    UGlobAnalyse::RepertoireResultats = dossier.path() + QStringLiteral("/");
    UGlobAnalyse::PrefixeResultats = QStringLiteral("etude_");
    struct TCas
    {
        double k;
        bool signale;
    };
    for (const TCas& t : {TCas{1e-9 * E * I / L, true}, TCas{E * I / L, false}}) {
        SCOPED_TRACE(t.k);
        UGlobAnalyse::ModeResultats = 1;
        Console(4);
        Bloquer(n1, {1, 2});
        n1->Appui->TypeApp(6) = 1;
        n1->Appui->CoRigApp(6) = t.k;
        Assembler();
        ChargerPointe();
        MVORESOL::ResolutionStatique();
        EXPECT_EQ(MVORESOL::PireResidu > MVORESOL::SeuilResidu, t.signale) << MVORESOL::PireResidu;
        EXPECT_EQ(NbMessages(u'C', QStringLiteral("cas 1")), t.signale ? 1 : 0);
        EXPECT_EQ(QFile::exists(MVORESOL::FichierCache(QStringLiteral("mvc"))), !t.signale);
        if (!t.signale) {
            EXPECT_NEAR(Deplacement(n2, 2), -P * L * L * L / (3 * E * I) - P * L * L / t.k,
                        1e-9 * P * L * L / t.k);
        }
        QFile::remove(MVORESOL::FichierCache(QStringLiteral("mvc")));
        TearDown();
        SetUp();
    }
    UGlobAnalyse::RepertoireResultats.clear();
    UGlobAnalyse::PrefixeResultats.clear();
}

// Mode 1 writes the solved block; mode 2 reads it back instead of solving; mode 2 without a
// readable file solves (an information line), never showing the loads as displacements.
TEST_P(ResolutionDeuxVoies, CacheRoundTrip)
{
    QTemporaryDir dossier;
    UGlobAnalyse::RepertoireResultats = dossier.path() + QStringLiteral("/");
    UGlobAnalyse::PrefixeResultats = QStringLiteral("etude_");
    const QString fichier = MVORESOL::FichierCache(QStringLiteral("mvc"));
    EXPECT_EQ(fichier, dossier.path() + QStringLiteral("/etude_mvc"));

    UGlobAnalyse::ModeResultats = 1;
    Console(2);
    Assembler();
    ChargerPointe();
    MVORESOL::ResolutionStatique();
    ASSERT_TRUE(QFile::exists(fichier));
    std::vector<double> resolu(MatVecCh.MxD, MatVecCh.MxD + MatVecCh.sizmat);

    LibererGlobauxCalcul();
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    UGlobAnalyse::ModeResultats = 2;
    Assembler();
    ChargerPointe();
    MVORESOL::ResolutionStatique();
    EXPECT_EQ(std::vector<double>(MatVecCh.MxD, MatVecCh.MxD + MatVecCh.sizmat), resolu);
    EXPECT_FALSE(MatriceRigidite->Triangulee());
    EXPECT_EQ(NbMessages(u'_', QStringLiteral("calcul des déplacements")), 0);

    // A truncated file is not readable: the results are solved.
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(16);
    }
    LibererGlobauxCalcul();
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    Assembler();
    ChargerPointe();
    MVORESOL::ResolutionStatique();
    EXPECT_EQ(NbMessages(u'I', QStringLiteral("illisibles")), 1);
    EXPECT_NEAR(Deplacement(n2, 2), -P * L * L * L / (3 * E * I), 1e-9 * P * L * L * L / (3 * E * I));
    EXPECT_EQ(QFileInfo(fichier).size(), qint64(MatVecCh.sizmat) * 8);
    UGlobAnalyse::RepertoireResultats.clear();
    UGlobAnalyse::PrefixeResultats.clear();
}

// The equilibrium test: absolute below a sum of 1, relative (per mille) above; the message names
// the component and the case.
TEST_F(ResolutionTest, EquilibriumCheckThresholds)
{
    Console();
    Assembler();
    struct TCas
    {
        double L, R;
        bool equilibre;
    };
    for (const TCas& t : {TCas{0.7, -0.1, true}, TCas{1001.25, -998.75, false}, TCas{1000.0, -999.5, true},
                          TCas{0.0, 0.0, true}}) {
        UGlobAnalyse::InfosCalculEnregistrees.clear();
        for (qint32 r = 1; r <= MatVecCh.nli; ++r)
            Ligne(r) = 0;
        // The reaction rows start with the given value; the support takes nothing else (u = 0).
        Ligne(LigneResultanteCharges() + 1) = t.L;
        Ligne(LigneResultanteReactions() + 1) = t.R;
        EXPECT_EQ(MVORESOL::CalculerReactions(MatVecCh, 1, false, false), t.equilibre) << t.L << " " << t.R;
        EXPECT_EQ(NbMessages(u'I', QStringLiteral("déséquilibre sur composante FY , cas 1")),
                  t.equilibre ? 0 : 1);
        EXPECT_TRUE(MVORESOL::CalculerReactions(MatVecCh, 1, true, true));
    }
}

// The progress procedure counts from 1.
TEST_F(ResolutionTest, ProgressCountsEveryTenColumns)
{
    Console(5);
    Assembler();
    ChargerPointe();
    std::vector<double> pas;
    UGlobAnalyse::ProcAvct = [&pas](double v) { pas.push_back(v); };
    MVORESOL::ResolutionStatique();
    // 15 unknowns: one call in the factorisation, then the sweeps.
    ASSERT_FALSE(pas.empty());
    EXPECT_EQ(pas.front(), 1.0);
}

// Every DOF blocked: no factorisation, the reactions are the loads' opposites, balanced.
TEST_P(ResolutionDeuxVoies, EveryDofBlocked)
{
    Console();
    Bloquer(n2);
    Assembler();
    ASSERT_EQ(NbInconnues, 0);
    ChargerPointe();
    MVORESOL::ResolutionStatique();
    EXPECT_NEAR(Reaction(n2, 2), P, 1e-12);
    EXPECT_EQ(NbMessages(u'I', QStringLiteral("déséquilibre")), 0);
    EXPECT_EQ(NbMessages(u'E'), 0);
}
