// The finite-element base of the model: the isotropic elasticity matrix and its cache, the plane
// principal stresses, the faces of the element kinds and the mesh table's splits.
#include "ModeleTest.h"

#include "model/UO_ElFi.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"

#include <cmath>

namespace {

class ElFiTest : public ModeleTest
{
protected:
    TMateriau Mat;

    void SetUp() override
    {
        ModeleTest::SetUp();
        Mat.NomMateriau = QStringLiteral("ESSAI");
        Mat.ModuleE = 2.1e11;
        Mat.Nu = 0.3;
        UO_ElFi::ReinitialiserMatriceElasticite();
    }
};

} // namespace

TEST_F(ElFiTest, IsotropicElasticityAndItsCache)
{
    std::array<double, 36> D{};
    const qint64 avant = UO_ElFi::CalculsElasticite;
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D);
    const double E = Mat.ModuleE, nu = Mat.Nu;
    const double a = E / ((1 + nu) * (1 - 2 * nu));
    const double tol = 1e-12 * a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(D[size_t(6 * i + j)], i == j ? (1 - nu) * a : nu * a, tol) << i << j;
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(D[size_t(7 * i)], (0.5 - nu) * a, tol);
    EXPECT_NEAR(D[size_t(6 * 0 + 3)], 0, tol);
    EXPECT_EQ(UO_ElFi::CalculsElasticite, avant + 1);
    // The same material again: no new calculation.
    std::array<double, 36> D2{};
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D2);
    EXPECT_EQ(UO_ElFi::CalculsElasticite, avant + 1);
    EXPECT_EQ(D, D2);
    // No material: an empty matrix.
    std::array<double, 36> D3;
    D3.fill(7);
    UO_ElFi::MatriceElasticiteIsotrope(nullptr, D3);
    for (double x : D3)
        EXPECT_EQ(x, 0.0);
}

TEST_F(ElFiTest, PlanePrincipalStresses)
{
    double p1, p2, a;
    UO_ElFi::ContraintesPrincipales2D(p1, p2, a, 3, 1, 0);
    EXPECT_NEAR(p1, 3, 1e-12);
    EXPECT_NEAR(p2, 1, 1e-12);
    EXPECT_NEAR(a, 0, 1e-12);
    // Pure shear: ±τ at 45°.
    UO_ElFi::ContraintesPrincipales2D(p1, p2, a, 0, 0, 2);
    EXPECT_NEAR(std::max(p1, p2), 2, 1e-12);
    EXPECT_NEAR(std::min(p1, p2), -2, 1e-12);
    EXPECT_NEAR(std::abs(a), M_PI / 4, 1e-12);
    // The zero state: angle 0.
    UO_ElFi::ContraintesPrincipales2D(p1, p2, a, 0, 0, 0);
    EXPECT_EQ(p1, 0.0);
    EXPECT_EQ(p2, 0.0);
    EXPECT_EQ(a, 0.0);
    // Turning back from the principal axes gives the state again.
    UO_ElFi::ContraintesPrincipales2D(p1, p2, a, 5, -1, 1.5);
    double sx, sy, t;
    UO_ElFi::TournerContraintes2D(sx, sy, t, p1, p2, a);
    EXPECT_NEAR(sx, 5, 1e-12);
    EXPECT_NEAR(sy, -1, 1e-12);
    EXPECT_NEAR(std::abs(t), 1.5, 1e-12);
    // The invariants.
    EXPECT_NEAR(p1 + p2, 4, 1e-12);
    EXPECT_NEAR(p1 * p2, -5 - 2.25, 1e-12);
}

TEST_F(ElFiTest, IsoclineSegmentsTable)
{
    UO_ElFi::InitSegmentsIsoclines(3);
    ASSERT_EQ(UO_ElFi::SegmentsIsoclines.size(), 3u);
    TSegIsocline s{};
    UO_ElFi::AjouterSegmentIsocline(1, s);
    UO_ElFi::AjouterSegmentIsocline(1, s);
    // Outside the table: nothing.
    UO_ElFi::AjouterSegmentIsocline(7, s);
    EXPECT_EQ(UO_ElFi::SegmentsIsoclines[1].nbSI, 2);
    EXPECT_EQ(UO_ElFi::SegmentsIsoclines[0].nbSI, 0);
    UO_ElFi::InitSegmentsIsoclines(0);
    EXPECT_TRUE(UO_ElFi::SegmentsIsoclines.empty());
}
