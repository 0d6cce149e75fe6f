// The finite-element results on hand-filled columns: an element whose formulation gives, for each
// calculation column, the value the test chose, beside a numbered cantilever that makes the
// case organisation; seismic rules, plain cases, an unsolved case, combinations.
#include "SolutionTest.h"

#include "engine/UC_ElFi.h"
#include "model/UO_Combi.h"
#include "model/UO_ElFi.h"

#include <gtest/gtest.h>

namespace {

// One point, one component: column j holds Valeurs[j].
class TElFiColonnes : public TElFi
{
public:
    static inline std::vector<double> Valeurs;

    TElFiColonnes()
    {
        EFNbPtsCalEff = 1;
        EFNbCompoEff = 1;
    }
    TObjXQ* NouvelObjetNu() const override { return new TElFiColonnes; }
    TNomElt NomDuType() const override { return QStringLiteral("COLONNES"); }
    qint32 NbNdsDuType() const override { return 0; }
    void CalculerEfforts(TTableauVar& eff, const TTableauVar&) override
    {
        for (qint32 j = 0; j < eff.LengthInd(1) && size_t(j) < Valeurs.size(); ++j)
            eff.SetD({0, j, 0}, Valeurs[size_t(j)]);
    }
};

class ElFiResultats : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        Structure(true, 0);
        TNoeud* n1 = Noeud(1, 0);
        TNoeud* n2 = Noeud(2, 4);
        Bloquer(n1);
        Poutre(1, n1, n2, 1, TSection{1e6, 1e6, 1e6, 1e6});
    }
    void TearDown() override
    {
        UO_Chrgt::CasSismiques.clear();
        UO_Chrgt::NbCasSismiques = 0;
        UC_Barre::RegleCombinaisonSismique = UC_Barre::CombiSRSS;
        SolutionTest::TearDown();
    }

    static TElFiColonnes* Element()
    {
        auto* e = TObjXQ::Creer<TElFiColonnes>(512);
        e->NumExOXQ = 100;
        UEltsGlb::EnregistrerElement(e);
        return e;
    }
    static double Resultat(const TElFi& e, const TChrgt* ch)
    {
        return e.EffortsElfi->GetD({0, ch->IxResul1 - 1, 0});
    }
    // A seismic case over nv columns from the first, the correlations given row by row.
    // A seismic case made after the numbering, with its own slot and its place in the case table.
    static TChrgt* Sismique(qint32 numero, qint32 premier, qint32 nv, const std::vector<double>& rho)
    {
        TChrgt* s = Cas(numero, 13);
        for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i)
            if (UO_Chrgt::IxCh2Chrgt(i) == s)
                s->IxCh1 = i;
        s->IxVecModal1 = premier;
        s->SisNbVecModaux = nv;
        s->IxSis0 = 0;
        if (s->IxResul1 <= 0)
            s->IxResul1 = ++UO_Chrgt::NbResultats;
        UO_Chrgt::NbCasSismiques = 1;
        UO_Chrgt::CasSismiques = {s};
        UMatriceFortran2::CreerMatrice(s->SisMatCoefCorel, QStringLiteral("corel"),
                                       UMatriceFortran2::tmDouble, nv, nv);
        for (qint32 i = 1; i <= nv; ++i)
            for (qint32 j = 1; j <= nv; ++j)
                *UMatriceFortran2::PCellMatD(s->SisMatCoefCorel, i, j) = rho[size_t((i - 1) * nv + j - 1)];
        return s;
    }
};

} // namespace

// Columns 3 and -4: SRSS 5, ADD signed -1, CQC with full correlation |3 - 4| = 1.
TEST_F(ElFiResultats, SeismicRules)
{
    Cas(1);
    Cas(2);
    Assembler();
    TChrgt* s = Sismique(3, 1, 2, {1, 1, 1, 1});
    TElFiColonnes* e = Element();
    TElFiColonnes::Valeurs = {3, -4};
    struct TCas
    {
        qint32 regle;
        double attendu;
    };
    for (const TCas& t :
         {TCas{UC_Barre::CombiSRSS, 5}, TCas{UC_Barre::CombiADD, -1}, TCas{UC_Barre::CombiCQC, 1}}) {
        UC_Barre::RegleCombinaisonSismique = t.regle;
        UC_ElFi::CalculerEffortsElfis();
        ASSERT_NE(e->EffortsElfi, nullptr);
        EXPECT_NEAR(Resultat(*e, s), t.attendu, 1e-12) << t.regle;
    }
}

// CQC on one mode: |v|·√ρ₁₁.
TEST_F(ElFiResultats, CqcOneMode)
{
    Cas(1);
    Cas(2);
    Assembler();
    TChrgt* s = Sismique(3, 2, 1, {0.25});
    TElFiColonnes* e = Element();
    TElFiColonnes::Valeurs = {3, -4};
    UC_Barre::RegleCombinaisonSismique = UC_Barre::CombiCQC;
    UC_ElFi::CalculerEffortsElfis();
    EXPECT_NEAR(Resultat(*e, s), 4 * 0.5, 1e-12);
}

// A solved plain case takes its column, an unsolved one stays zero, a combination with a seismic
// case adds the seismic value; the recombination from the slots gives the same.
TEST_F(ElFiResultats, PlainCasesAndCombinations)
{
    TChrgt* c1 = Cas(1);
    TChrgt* c2 = Cas(2);
    TChrgt* cmb = Combi(4, {{c1, 2}});
    Assembler();
    TChrgt* s = Sismique(3, 1, 2, {1, 0, 0, 1});
    ASSERT_GT(s->IxCh1, 0);
    cmb->Combi->CMulGlb.assign(size_t(UO_Chrgt::NbChrgts + 1), 0.0);
    cmb->Combi->CMulGlb[size_t(c1->IxCh1)] = 2;
    cmb->Combi->CMulGlb[size_t(s->IxCh1)] = 1;
    if (cmb->IxResul1 <= 0)
        cmb->IxResul1 = ++UO_Chrgt::NbResultats;
    c1->FChResolu = true;
    c2->FChResolu = false;
    cmb->FChResolu = true;
    TElFiColonnes* e = Element();
    TElFiColonnes::Valeurs = {3, -4};
    UC_ElFi::CalculerEffortsElfis();
    EXPECT_EQ(Resultat(*e, c1), 3.0);
    EXPECT_EQ(Resultat(*e, c2), 0.0);
    EXPECT_NEAR(Resultat(*e, s), 5, 1e-12);
    EXPECT_NEAR(Resultat(*e, cmb), 2 * 3 + 5, 1e-12);
    e->EffortsElfi->SetD({0, cmb->IxResul1 - 1, 0}, 0);
    UC_ElFi::CombinerEffortsElfis();
    EXPECT_NEAR(Resultat(*e, cmb), 2 * 3 + 5, 1e-12);
}
