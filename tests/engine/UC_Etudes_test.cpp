#include "SolutionTest.h"

#include "study/UCalculsTest.h"

#include <gtest/gtest.h>

using namespace MVOCAGL;

namespace {

constexpr double E = 2.1e11, I = 8e-6, A = 5e-3, L = 4.0, P = 1000.0;

// Branches of the later studies on hand-filled columns: time-history column, seismic cases,
// states, dynamic and non-linear bar forces, the dumps.
class EtudesTest : public SolutionTest
{
protected:
    void Console()
    {
        Structure(true, 0);
        n1 = Noeud(1, 0);
        n2 = Noeud(2, L);
        Bloquer(n1);
        barre = Poutre(1, n1, n2, 1, TSection{E * A, E * I, E * I, E * I});
    }

    // The cantilever's solved tip displacements under P toward -y in column j of M.
    static void SolutionPointe(TFMatrix& M, qint32 j)
    {
        *UMatriceFortran2::PCellMatD(M, Equation(n2s, 2), j) = -P * L * L * L / (3 * E * I);
        *UMatriceFortran2::PCellMatD(M, Equation(n2s, 6), j) = -P * L * L / (2 * E * I);
    }

    const TEffDep& Section(qint32 s, const TChrgt* ch) const
    {
        return barre->ResulSecs[size_t(s)].ResulED[size_t(ch->IxResul1 - 1)];
    }

    TNoeud* n1 = nullptr;
    TNoeud* n2 = nullptr;
    TBarre* barre = nullptr;
    static inline TNoeud* n2s = nullptr;
};

} // namespace

// The time-history case with a reference step adds a column holding that step's displacements; its
// reactions are those of the displacements.
TEST_F(EtudesTest, TimeHistoryReferenceStepAddsAColumn)
{
    Console();
    n2s = n2;
    TChrgt* statique = Cas(1);
    TChrgt* dyn = Cas(2, 12);
    dyn->DynPasTempsReference = 3;
    dyn->DynOrigineTableauTemps = 2;
    Assembler();
    ASSERT_EQ(UO_Chrgt::ChrgtDynamique, dyn);
    ASSERT_EQ(NbCasCalcules, 1);
    ChargeNoeud(n2, TV6R(0, -P, 0, 0, 0, 0), statique);
    UMatriceFortran2::CreerMatrice(MatDynVecD, QStringLiteral("MatDynVecD"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), 4);
    SolutionPointe(MatDynVecD, 2);
    MVORESOL::ResolutionStatique();
    ASSERT_EQ(NbCasCalcules, 2);
    EXPECT_EQ(dyn->IxCal1, 2);
    EXPECT_EQ(UO_Chrgt::CasCalcules[2], dyn);
    EXPECT_EQ(MatVecCh.nco, 2);
    EXPECT_EQ(Deplacement(n2, 2, 2), -P * L * L * L / (3 * E * I));
    EXPECT_NEAR(Reaction(n1, 2, 2), P, 1e-9 * P);
    EXPECT_NEAR(Reaction(n1, 6, 2), P * L, 1e-9 * P * L);
    EXPECT_NEAR(Deplacement(n2, 2, 1), Deplacement(n2, 2, 2), 1e-9 * P * L * L * L / (3 * E * I));

    // A second solution of the analysis (another structure state) keeps one column for the case.
    MVORESOL::ResolutionStatique();
    EXPECT_EQ(NbCasCalcules, 2);
    EXPECT_EQ(MatVecCh.nco, 2);
    EXPECT_EQ(Deplacement(n2, 2, 2), -P * L * L * L / (3 * E * I));
}

// Seismic cases: nodes take the root of the sum of squares of the modal columns (3 and -4 give 5);
// bars follow the study's rule: SRSS 5, ADD -1, CQC with full correlation |3 - 4| = 1.
TEST_F(EtudesTest, SeismicCombinationRules)
{
    Console();
    Cas(1);
    Cas(2);
    Assembler();
    // A seismic case over the two columns, with its own slot.
    TChrgt* sis = Cas(3, 13);
    sis->IxVecModal1 = 1;
    sis->SisNbVecModaux = 2;
    sis->IxSis0 = 0;
    sis->IxResul1 = ++UO_Chrgt::NbResultats;
    UO_Chrgt::NbCasSismiques = 1;
    UO_Chrgt::CasSismiques = {sis};
    UMatriceFortran2::CreerMatrice(sis->SisMatCoefCorel, QStringLiteral("corel"), UMatriceFortran2::tmDouble,
                                   2, 2);
    for (qint32 i = 1; i <= 2; ++i)
        for (qint32 j = 1; j <= 2; ++j)
            *UMatriceFortran2::PCellMatD(sis->SisMatCoefCorel, i, j) = 1.0;
    const qint32 r = Equation(n2, 2);
    Ligne(r, 1) = 3;
    Ligne(r, 2) = -4;
    const size_t fin = size_t(barre->NbSecResul - 1);
    struct TCas
    {
        qint32 regle;
        double attendu;
    };
    for (const TCas& t :
         {TCas{UC_Barre::CombiSRSS, 5}, TCas{UC_Barre::CombiADD, -1}, TCas{UC_Barre::CombiCQC, 1}}) {
        UC_Barre::RegleCombinaisonSismique = t.regle;
        UC_Barre::CalculerEffortsBarres();
        EXPECT_NEAR(barre->ResulSecs[fin].ResulED[size_t(sis->IxResul1 - 1)].Dep(2), t.attendu, 1e-12)
            << t.regle;
    }
    UC_Noeud::CalculerEquilibresReactions();
    EXPECT_NEAR(n2->DRN->ResulDep[size_t(sis->IxResul1 - 1)](2), 5.0, 1e-12);
    UO_Chrgt::CasSismiques.clear();
    UO_Chrgt::NbCasSismiques = 0;
}

// A combination of several structure states is made from the cases' results, not from columns.
TEST_F(EtudesTest, StateCombinationsAreSummedFromResults)
{
    Console();
    n2s = n2;
    TChrgt* g = Cas(1);
    TChrgt* q = Cas(2);
    TChrgt* c = Combi(3, {{g, 1.35}, {q, 1.5}});
    Assembler();
    c->Combi->CombiSuperp = true;
    ChargeNoeud(n2, TV6R(0, -P, 0, 0, 0, 0), g);
    ChargeNoeud(n2, TV6R(0, 0, 0, 0, 0, 2 * P), q);
    MVORESOL::ResolutionStatique();
    UC_Barre::CalculerEffortsBarres();
    UC_Noeud::CalculerEquilibresReactions();
    const size_t sc = size_t(c->IxResul1 - 1), sg = size_t(g->IxResul1 - 1), sq = size_t(q->IxResul1 - 1);
    EXPECT_EQ(n2->DRN->ResulDep[sc](2), 0.0);
    EXPECT_EQ(Section(0, c).Eff(6), 0.0);
    UC_Noeud::CumulerCombinaisonsEtats();
    UC_Barre::CumulerEffortsBarresEtats();
    EXPECT_NEAR(n2->DRN->ResulDep[sc](2), 1.35 * n2->DRN->ResulDep[sg](2) + 1.5 * n2->DRN->ResulDep[sq](2),
                1e-15);
    EXPECT_NEAR(n1->DRN->ResulReac[sc](6), 1.35 * P * L - 1.5 * 2 * P, 1e-9 * P * L);
    EXPECT_NEAR(Section(0, c).Eff(6), 1.35 * P * L - 1.5 * 2 * P, 1e-9 * P * L);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_NEAR(ResultantesCas[sc][k], 1.35 * ResultantesCas[sg][k] + 1.5 * ResultantesCas[sq][k], 1e-9);
}

// Dynamic forces per time step from the free rows of MatDynVecD, without fixed-end terms; the
// non-linear forces from column 1 of MatVecChNL into one slot.
TEST_F(EtudesTest, DynamicAndNonLinearBarForces)
{
    Console();
    n2s = n2;
    TChrgt* dyn = Cas(2, 12);
    Cas(1);
    Assembler();
    dyn->DynNbPasCalcul = 3;
    UMatriceFortran2::CreerMatrice(MatDynVecD, QStringLiteral("MatDynVecD"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), 3);
    SolutionPointe(MatDynVecD, 3);
    UC_Barre::EffortsDynamiquesBarre(*barre);
    const TResulSection& s0 = barre->ResulSecs[0];
    ASSERT_EQ(s0.EffDynTmp.size(), 3u);
    EXPECT_NEAR(s0.EffDynTmp[2](2), P, 1e-9 * P);
    EXPECT_NEAR(s0.EffDynTmp[2](6), P * L, 1e-9 * P * L);
    EXPECT_EQ(s0.EffDynTmp[0](6), 0.0);
    EXPECT_NEAR(barre->ResulSecs[1].DepDynTmp[2](2), -P * L * L * L / (3 * E * I), 1e-18);
    EXPECT_NEAR(barre->ResulSecs[1].EffDynTmp[2](2), P, 1e-9 * P);

    UMatriceFortran2::CreerMatrice(MatVecChNL, QStringLiteral("MatVecChNL"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), 1);
    SolutionPointe(MatVecChNL, 1);
    barre->InitialiserPourNonLineaire();
    UC_Barre::EffortsBarresNonLineaire(1, 1);
    ASSERT_EQ(barre->ResulSecs[0].ResulED.size(), 1u);
    EXPECT_NEAR(barre->ResulSecs[0].ResulED[0].Eff(6), P * L, 1e-9 * P * L);
}

// The dumps of a one-bar model, each behind its TEST option: DEPLGEN the free rows, EQUIL the 12
// resultant rows x 0.1, REAC the reaction rows x 0.1.
TEST_F(EtudesTest, SolutionDumps)
{
    UCalculsTest::Liens().ModeTestsAuto = [] { return true; };
    UCalculsTest::DebuterTests();
    UCalculsTest::DebuterTestFichier(1);
    QStringList mots = {QStringLiteral("DEPLGEN"), QStringLiteral("EQUIL"), QStringLiteral("REAC")};
    UCalculsTest::LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
    Console();
    n2s = n2;
    TChrgt* cas = Cas(1);
    Assembler();
    ChargeNoeud(n2, TV6R(0, -P, 0, 0, 0, 0), cas);
    MVORESOL::ResolutionStatique();
    const QStringList lignes = UCalculsTest::ResultatTest().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), NbInconnues + 12 + NbDdlBloques);
    const double f = P * L * L * L / (3 * E * I);
    EXPECT_EQ(lignes[Equation(n2, 2) - 1], QString::asprintf("%.5f", -f));
    // EQUIL: reactions FX FY FZ MX MY MZ, then loads.
    EXPECT_EQ(lignes[NbInconnues + 1], QStringLiteral("100.0"));
    EXPECT_EQ(lignes[NbInconnues + 7], QStringLiteral("-100.0"));
    // REAC: the blocked rows in equation order: MZ, FY, FX of node 1 (the last numbers).
    EXPECT_EQ(lignes[NbInconnues + 12 + (Equation(n1, 2) - NbInconnues - 1)], QStringLiteral("100.0"));
    EXPECT_EQ(lignes[NbInconnues + 12 + (Equation(n1, 6) - NbInconnues - 1)],
              QString::asprintf("%.1f", 0.1 * P * L));
    UCalculsTest::RetablirLiensParDefaut();
}
