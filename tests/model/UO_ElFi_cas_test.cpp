// The element base's rules at their edges: the elasticity cache after an empty material, plane
// principal stresses of pure shear and of a vertical state, the principal stresses of a volume
// element (hydrostatic, nearly hydrostatic, a rotated triaxial state), and the loads of a
// triangle that a mesh owns.
#include "ChargementsTest.h"

#include "ElFiTest.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"

#include <cmath>
#include <vector>

using namespace KQZR::UtilsVect;

namespace {

class ElFiCasTest : public ChargementsTest
{
protected:
    TMateriau Mat;
    TChrgt* Ch = nullptr;
    qint32 ProchainNoeud = 1;

    void SetUp() override
    {
        ChargementsTest::SetUp();
        Mat.NomMateriau = QStringLiteral("ESSAI");
        Mat.ModuleE = 2.1e11;
        Mat.Nu = 0.3;
        Mat.MasseVol = 7850;
        UO_ElFi::ReinitialiserMatriceElasticite();
        Ch = Cas(1);
        Ch->IxCal1 = 1;
        Ch->IxResul1 = 1;
    }

    void TerminerAnalyse() override
    {
        UO_ElFi::ProcAjouterChargeNodale = nullptr;
        ChargementsTest::TerminerAnalyse();
    }

    // A unit brick whose only result (slot 1) is the stress vector s.
    TElFiVol* Brique(const TV6R& s)
    {
        std::vector<TNoeud*> n;
        for (qint32 i = 0; i < 8; ++i)
            n.push_back(Noeud(ProchainNoeud++, (i == 1 || i == 2 || i == 5 || i == 6) ? 1 : 0,
                              (i % 4) >= 2 ? 1 : 0, i / 4));
        auto* e = dynamic_cast<TElFiVol*>(CreerElFiDeNom("CUBE8", n));
        e->EffortsElfi = std::make_unique<TTableauVar>(QStringLiteral("essai"),
                                                       std::initializer_list<qint32>{1, 1, 6}, 3, 0, 1);
        for (qint32 k = 0; k < 6; ++k)
            e->EffortsElfi->SetD({0, 0, k}, s(k + 1));
        return e;
    }
};

} // namespace

TEST_F(ElFiCasTest, AnEmptyMaterialMakesTheNextRequestCompute)
{
    std::array<double, 36> D{};
    const qint64 avant = UO_ElFi::CalculsElasticite;
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D);
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D);
    EXPECT_EQ(UO_ElFi::CalculsElasticite, avant + 1);
    UO_ElFi::MatriceElasticiteIsotrope(nullptr, D);
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D);
    EXPECT_EQ(UO_ElFi::CalculsElasticite, avant + 2);
    const double a = Mat.ModuleE / ((1 + Mat.Nu) * (1 - 2 * Mat.Nu));
    EXPECT_NEAR(D[0], (1 - Mat.Nu) * a, 1e-12 * a);
    // After the reset of an analysis start, computed again from the material's present values.
    UO_ElFi::ReinitialiserMatriceElasticite();
    Mat.ModuleE = 1e9;
    UO_ElFi::MatriceElasticiteIsotrope(&Mat, D);
    EXPECT_EQ(UO_ElFi::CalculsElasticite, avant + 3);
    EXPECT_NEAR(D[35], (0.5 - Mat.Nu) * 1e9 / ((1 + Mat.Nu) * (1 - 2 * Mat.Nu)), 1e-3);
}

TEST_F(ElFiCasTest, PlanePrincipalStressesSignsAndAngles)
{
    struct Cas
    {
        double sxx, syy, txy;
        double pp1, pp2, angle;
    };
    const Cas cas[] = {
        // Pure shear: +τ first, at 45°.
        {0, 0, 2, 2, -2, M_PI / 4},
        // Vertical tension: the first direction is y.
        {0, 5, 0, 5, 0, M_PI / 2},
        // Vertical compression: still y, the sign of the difference.
        {0, -5, 0, -5, 0, -M_PI / 2},
        // A negative mean: the larger magnitude first, negative, along x.
        {-3, -1, 0, -3, -1, 0},
    };
    for (const Cas& c : cas) {
        double p1, p2, a;
        UO_ElFi::ContraintesPrincipales2D(p1, p2, a, c.sxx, c.syy, c.txy);
        EXPECT_NEAR(p1, c.pp1, 1e-12) << c.sxx << " " << c.syy << " " << c.txy;
        EXPECT_NEAR(p2, c.pp2, 1e-12) << c.sxx << " " << c.syy << " " << c.txy;
        EXPECT_NEAR(a, c.angle, 1e-12) << c.sxx << " " << c.syy << " " << c.txy;
    }
}

TEST_F(ElFiCasTest, VolumePrincipalStresses)
{
    // Hydrostatic, and a deviator below one pascal: three equal values I1/3.
    for (const TV6R& s : {TV6R(-5e6, -5e6, -5e6, 0, 0, 0), TV6R(1e6 + 0.5, 1e6, 1e6, 0.2, 0, 0)}) {
        TElFiVol* e = Brique(s);
        const double v = e->ExtraireContrainte(0, 16, 0, Ch);
        const double m = (s(1) + s(2) + s(3)) / 3;
        for (qint32 i = 1; i <= 3; ++i)
            EXPECT_NEAR(e->EFCtrDess(i), m, 1e-9 * std::abs(m)) << i;
        EXPECT_EQ(v, e->EFCtrDess(1));
    }
    // Principal 30, 20 and 10 MPa turned by 30° about z: the values come in the order of the
    // three cosines, 20 first (not the largest), then 10 and 30.
    const double c = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
    const TV6R s(30e6 * c * c + 20e6 * sn * sn, 30e6 * sn * sn + 20e6 * c * c, 10e6, 10e6 * c * sn, 0, 0);
    TElFiVol* e = Brique(s);
    const double v = e->ExtraireContrainte(0, 16, 0, Ch);
    EXPECT_NEAR(e->EFCtrDess(1), 20e6, 1e-6 * 20e6);
    EXPECT_NEAR(e->EFCtrDess(2), 10e6, 1e-6 * 20e6);
    EXPECT_NEAR(e->EFCtrDess(3), 30e6, 1e-6 * 20e6);
    EXPECT_EQ(v, e->EFCtrDess(1));
    EXPECT_EQ(e->EFValAff, e->EFCtrDess(1));
    EXPECT_EQ(e->EFCtrDess(4), 0.0);
    // The tensor of the stress vector is kept for the crosses.
    EXPECT_EQ(e->EFmatct(1, 2), s(4));
    EXPECT_EQ(e->EFmatct(3, 3), s(3));
    EXPECT_TRUE(e->TxtCtrDess.startsWith(QStringLiteral("Contraintes principales\r\nValeurs : ")))
        << e->TxtCtrDess.toStdString();
    const TCtPpales croix = e->TraceCtPpales(2);
    for (const TCtPpaleExc& x : croix) {
        EXPECT_TRUE(x.calculok);
        EXPECT_EQ(x.codecoulctp0, 0);
    }
    // One component, then a code that is neither: the values are zero.
    EXPECT_EQ(e->ExtraireContrainte(0, 3, 0, Ch), 10e6);
    EXPECT_TRUE(e->TxtCtrDess.startsWith(QStringLiteral("Contraintes normales")));
    EXPECT_FALSE(e->TraceCtPpales(2)[0].calculok);
    e->ExtraireContrainte(0, 9, 0, Ch);
    for (qint32 i = 1; i <= 6; ++i)
        EXPECT_EQ(e->EFCtrDess(i), 0.0) << i;
}

TEST_F(ElFiCasTest, ATriangleOfAMeshAddsNoLoadItself)
{
    auto* e = dynamic_cast<TElFiTri*>(
        CreerElFiDeNom("DKT18", {Noeud(1, 0, 0, 0), Noeud(2, 2, 0, 0), Noeud(3, 0, 2, 0)}));
    e->matE = &Mat;
    auto* g = TObjXQ::Creer<TElCharBPM>(32768);
    g->TyCh = UO_ElChar::chPoidsPropre;
    g->FCha = Ch;
    g->SensG = 2;
    g->CoMulG = -1;
    e->AjouterElChar(g);
    std::vector<TV6R> charges;
    UO_ElFi::ProcAjouterChargeNodale = [&](const TChrgt* ch, const TV6R& v, bool, double coef, qint32) {
        EXPECT_EQ(ch, Ch);
        charges.push_back(MultV6R(v, coef));
    };
    // Alone: its self weight, a third of area × thickness × density × g at each node.
    e->AjouterChargesSurElfi();
    ASSERT_EQ(charges.size(), 3u);
    for (const TV6R& v : charges)
        EXPECT_NEAR(v(3), -2.0 * 0.1 * 7850 * 9.81 / 3, 1e-9);
    // Owned by a mesh: nothing, its loads come through the mesh.
    TMaille cellule;
    e->EFmaille = &cellule;
    charges.clear();
    e->AjouterChargesSurElfi();
    EXPECT_TRUE(charges.empty());
}
