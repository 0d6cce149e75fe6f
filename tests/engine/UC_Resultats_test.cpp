/*
 * Checks the results computed from a solved beam model (section forces, displacements, reactions,
 * resultants) against closed-form beam formulas. The solved tests build nodes, supports, bars and
 * cases, number them with Assembler, then add the loads and call Resoudre; results are read from
 * the slot IxResul1 - 1 of the case. Two tests leave out the solution: one writes displacements
 * straight into the solution columns, the other compares two ways of multiplying the stiffness by
 * a vector. Tolerances are scaled by the expected size of the quantity, since many expected values
 * are zero.
 */
#include "SolutionTest.h"

#include <gtest/gtest.h>

using namespace MVOCAGL;

namespace {

// With these numbers EI = 1.68e6 and EA = 1.05e9, so qL²/8 = 9000 and PL = 6000. TSection takes
// the stiffness products, not the inertias.
constexpr double E = 2.1e11, I = 8e-6, A = 5e-3, L = 6.0, P = 1000.0, q = 2000.0;

class ResultatsTest : public SolutionTest
{
protected:
    const TEffDep& Section(const TBarre* b, qint32 s, const TChrgt* ch) const
    {
        // IxResul1 counts from 1 and the result array from 0. The reference points into the bar's
        // own results and must not be kept across a new computation.
        return b->ResulSecs[size_t(s)].ResulED[size_t(ch->IxResul1 - 1)];
    }

    // Solution, bar forces, node results: the driver's order.
    static void Resoudre()
    {
        MVORESOL::ResolutionStatique();
        UC_Barre::CalculerEffortsBarres();
        UC_Noeud::CalculerEquilibresReactions();
    }
};

} // namespace

// Simply supported, uniform q toward local -y, two segments: mid-span deflection 5qL⁴/384EI, the
// mid-span section MZ = -qL²/8, zero moments at the ends, shear +qL/2 at the start; reactions qL/2.
TEST_F(ResultatsTest, SimplySupportedUniformLoadPlane)
{
    Structure(true, 0);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, L);
    // Components 1 and 2 are held here and 2 alone at the other end: the bar can turn at both ends
    // and slide at n2, so the end moments must vanish.
    Bloquer(n1, {1, 2});
    Bloquer(n2, {2});
    TBarre* b = Poutre(1, n1, n2, 2, TSection{E * A, E * I, E * I, E * I});
    TChrgt* cas = Cas(1);
    Assembler();
    // Local y must coincide with global y, otherwise a local load -q could not be compared with
    // global reactions.
    ASSERT_NEAR(b->McbE(2, 2), 1.0, 1e-12);
    ChargeRepartie(b, -q, 0, cas);
    Resoudre();
    const double tol = 1e-9 * q * L * L;
    // Two segments give three sections: 0 at the start, 1 at mid-span, 2 at the end.
    ASSERT_EQ(b->NbSecResul, 3);
    EXPECT_NEAR(Section(b, 1, cas).Eff(6), -q * L * L / 8, tol);
    EXPECT_NEAR(Section(b, 1, cas).Dep(2), -5 * q * L * L * L * L / (384 * E * I),
                1e-9 * 5 * q * L * L * L * L / (384 * E * I));
    EXPECT_NEAR(Section(b, 0, cas).Eff(6), 0, tol);
    EXPECT_NEAR(Section(b, 2, cas).Eff(6), 0, tol);
    // The shear runs from +6000 through 0 to -6000, the sign being that of the force on the start
    // side.
    EXPECT_NEAR(Section(b, 0, cas).Eff(2), q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(Section(b, 1, cas).Eff(2), 0, 1e-9 * q * L);
    EXPECT_NEAR(Section(b, 2, cas).Eff(2), -q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(Section(b, 0, cas).Dep(6), -q * L * L * L / (24 * E * I),
                1e-9 * q * L * L * L / (24 * E * I));
    // Node results and resultants.
    EXPECT_NEAR(n1->DRN->ResulReac[size_t(cas->IxResul1 - 1)](2), q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(n2->DRN->ResulReac[size_t(cas->IxResul1 - 1)](2), q * L / 2, 1e-9 * q * L);
    EXPECT_NEAR(n2->DRN->ResulDep[size_t(cas->IxResul1 - 1)](6), q * L * L * L / (24 * E * I),
                1e-9 * q * L * L * L / (24 * E * I));
    const TResultanteCas& rc = ResultantesCas[size_t(cas->IxResul1 - 1)];
    // Index 1 is the load total along y, -12000, and index 7 the reaction total, +12000;
    // equilibrium makes them opposite.
    EXPECT_NEAR(rc[1], -q * L, 1e-9 * q * L);
    EXPECT_NEAR(rc[7], q * L, 1e-9 * q * L);
    // The solution columns are released by the end of Resoudre, so later readers depend on the
    // stored results.
    EXPECT_EQ(MatVecCh.MxD, nullptr);
}

// In space, q toward local -z: MY = +qL²/8 at mid-span; a tie pulled by P: FX = -P.
TEST_F(ResultatsTest, SpaceUniformLoadTowardMinusZAndTie)
{
    Structure(false, 0);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, L);
    Bloquer(n1, {1, 2, 3, 4});
    Bloquer(n2, {2, 3});
    // One stiffness is doubled on purpose of contrast: a deflection computed with it would be half
    // the expected value.
    TBarre* b = Poutre(1, n1, n2, 2, TSection{E * A, E * I, 2 * E * I, E * I});
    TChrgt* cas = Cas(1);
    Assembler();
    ASSERT_NEAR(b->McbE(3, 3), 1.0, 1e-12);
    ChargeRepartie(b, 0, -q, cas);
    // The pull goes into the same case as the uniform load, so bending and axial force must not
    // disturb each other.
    ChargeNoeud(n2, TV6R(P, 0, 0, 0, 0, 0), cas);
    Resoudre();
    EXPECT_NEAR(Section(b, 1, cas).Eff(5), q * L * L / 8, 1e-9 * q * L * L);
    EXPECT_NEAR(Section(b, 1, cas).Eff(6), 0, 1e-9 * q * L * L);
    EXPECT_NEAR(Section(b, 1, cas).Dep(3), -5 * q * L * L * L * L / (384 * E * I),
                1e-9 * 5 * q * L * L * L * L / (384 * E * I));
    for (qint32 s = 0; s < 3; ++s)
        EXPECT_NEAR(Section(b, s, cas).Eff(1), -P, 1e-9 * P);
    // The free end moves by PL/EA = 6000 / 1.05e9, about 5.7e-6.
    EXPECT_NEAR(Section(b, 2, cas).Dep(1), P * L / (E * A), 1e-9 * P * L / (E * A));
}

// A cantilever fixed at its start, tip P toward -y: FY = +P and MZ = +PL at the root, MZ = 0 at the
// tip; a combination 1.35 G + 1.5 Q gives the same combination of displacements, forces and
// resultants.
TEST_F(ResultatsTest, CantileverSignsAndCombination)
{
    Structure(true, 0);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, L);
    Bloquer(n1);
    TBarre* b = Poutre(1, n1, n2, 1, TSection{E * A, E * I, E * I, E * I});
    TChrgt* g = Cas(1);
    TChrgt* qc = Cas(2);
    // The combination has a result slot of its own, read below like that of a plain case.
    TChrgt* c = Combi(3, {{g, 1.35}, {qc, 1.5}});
    Assembler();
    ChargeNoeud(n2, TV6R(0, -P, 0, 0, 0, 0), g);
    ChargeRepartie(b, -q, 0, qc);
    Resoudre();
    EXPECT_NEAR(Section(b, 0, g).Eff(2), P, 1e-9 * P);
    EXPECT_NEAR(Section(b, 0, g).Eff(6), P * L, 1e-9 * P * L);
    EXPECT_NEAR(Section(b, 1, g).Eff(6), 0, 1e-9 * P * L);
    EXPECT_NEAR(Section(b, 1, g).Eff(2), P, 1e-9 * P);
    EXPECT_NEAR(Section(b, 0, qc).Eff(6), q * L * L / 2, 1e-9 * q * L * L);
    // The tip deflections are about -0.0429 for P and -0.1929 for q, so the combination gives 1.35
    // x -0.0429 + 1.5 x -0.1929, about -0.347.
    const double vg = -P * L * L * L / (3 * E * I), vq = -q * L * L * L * L / (8 * E * I);
    const size_t sg = size_t(g->IxResul1 - 1), sq = size_t(qc->IxResul1 - 1), sc = size_t(c->IxResul1 - 1);
    EXPECT_NEAR(n2->DRN->ResulDep[sg](2), vg, 1e-9 * std::fabs(vg));
    EXPECT_NEAR(n2->DRN->ResulDep[sq](2), vq, 1e-9 * std::fabs(vq));
    EXPECT_NEAR(n2->DRN->ResulDep[sc](2), 1.35 * vg + 1.5 * vq, 1e-9 * std::fabs(vq));
    // 1.35 x 6000 + 1.5 x 36000 = 62100, for the support reaction as for the root section below.
    EXPECT_NEAR(n1->DRN->ResulReac[sc](6), 1.35 * P * L + 1.5 * q * L * L / 2, 1e-9 * q * L * L);
    EXPECT_NEAR(Section(b, 0, c).Eff(6), 1.35 * P * L + 1.5 * q * L * L / 2, 1e-9 * q * L * L);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_NEAR(ResultantesCas[sc][k], 1.35 * ResultantesCas[sg][k] + 1.5 * ResultantesCas[sq][k], 1e-6);
}

// Hand-filled columns: an elastic support's reaction is -k·u; a case of another structure state
// gets no results; the time-history readers take their rows.
TEST_F(ResultatsTest, ElasticSupportStatesAndTimeSteps)
{
    Structure(true, 0);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, L);
    Bloquer(n1);
    Bloquer(n2, {2});
    // The type set to 1 together with a stiffness turns the blocked component into a spring.
    n2->Appui->TypeApp(2) = 1;
    n2->Appui->CoRigApp(2) = 1000;
    Poutre(1, n1, n2, 1, TSection{E * A, E * I, E * I, E * I});
    TChrgt* c1 = Cas(1);
    TChrgt* c2 = Cas(2);
    c2->EtatsStruc = 2;
    Assembler();
    const qint32 r = Equation(n2, 2);
    // A spring component keeps a free equation, numbered from 1 to NbInconnues; the blocked ones
    // come after.
    ASSERT_GE(r, 1);
    ASSERT_LE(r, NbInconnues);
    // The displacement is written as if solved: -k·u = -1000 x -0.002 = 2.
    Ligne(r, c1->IxCal1) = -0.002;
    Ligne(r, c2->IxCal1) = -0.004;
    UC_Noeud::CalculerEquilibresReactions();
    EXPECT_NEAR(n2->DRN->ResulReac[size_t(c1->IxResul1 - 1)](2), 2.0, 1e-12);
    EXPECT_NEAR(n2->DRN->ResulDep[size_t(c1->IxResul1 - 1)](2), -0.002, 1e-15);
    EXPECT_EQ(n2->DRN->ResulDep[size_t(c2->IxResul1 - 1)](2), 0.0);

    // Time steps: column p of MatDynVecD.
    UMatriceFortran2::CreerMatrice(MatDynVecD, QStringLiteral("MatDynVecD"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), 3);
    *UMatriceFortran2::PCellMatD(MatDynVecD, r, 2) = 0.5;
    // The reaction of a blocked equation lies NbDdlBloques rows below its displacement row, which
    // is why the 7 is read back as a reaction while the displacement stays 0.
    const qint32 rb = Equation(n1, 6);
    *UMatriceFortran2::PCellMatD(MatDynVecD, rb + NbDdlBloques, 2) = 7;
    TV6R V;
    UC_Noeud::DeplacementsNoeud(n2, 2, V);
    EXPECT_EQ(V(2), 0.5);
    UC_Noeud::ReactionsNoeud(n2, 2, V);
    EXPECT_EQ(V(2), 0.5);
    UC_Noeud::ReactionsNoeud(n1, 2, V);
    EXPECT_EQ(V(6), 7.0);
    UC_Noeud::DeplacementsNoeud(n1, 2, V);
    EXPECT_EQ(V(6), 0.0);
}

// The residual's K·u of a bar equals the assembled matrix's product.
TEST_F(ResultatsTest, BarProductMatchesTheAssembledMatrix)
{
    Structure(false, 0);
    TNoeud* n1 = Noeud(1, 0);
    // Inclined bars with unequal stiffnesses make the rotation from local to global axes count in
    // the product.
    TNoeud* n2 = Noeud(2, 3, 4, 1);
    TNoeud* n3 = Noeud(3, 6, 0, 2);
    Bloquer(n1);
    Poutre(1, n1, n2, 3, TSection{E * A, E * I, 2 * E * I, 0.5 * E * I});
    Poutre(2, n2, n3, 2, TSection{E * A, 3 * E * I, E * I, E * I});
    Cas(1);
    Assembler();
    const size_t n = size_t(NbDdlTotal);
    std::vector<double> u(n), k1(n), k2(n);
    // Fixed, uneven values on the free and the blocked rows alike, so that no term of the matrix
    // is hidden by a zero.
    for (size_t i = 0; i < u.size(); ++i)
        u[i] = std::sin(double(i + 1));
    // The argument orders differ: ProduitRigidite takes the vector first, MxV the result first.
    MVORESOL::ProduitRigidite(u.data(), k1.data());
    MatriceRigidite->MxV(k2.data(), u.data(), NbDdlTotal);
    for (size_t i = 0; i < u.size(); ++i)
        EXPECT_NEAR(k1[i], k2[i], 1e-6 * E * I) << i;
}

// The sign sentence of the listings.
TEST_F(ResultatsTest, SignSentence)
{
    // Compression is positive, which agrees with the tie above giving FX = -P.
    EXPECT_TRUE(
        QString::fromUtf8(UC_Barre::TexteConventionSignes).contains(QStringLiteral("FX > 0 en compression")));
}
