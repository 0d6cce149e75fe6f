// The scale maxima of a solved cantilever against its closed forms, and the scale coefficients.
#include "engine/EtudeTexteTest.h"

#include "graphics/UVariablesDessin.h"
#include "graphics/UZoom.h"
#include "language/UA_NOEUDS.h"

#include <vector>

using namespace UVariablesDessin;

namespace {

constexpr double E = 2.1e11, L = 4, I = 8e-6, P = 1000; // P: 100 daN

class EchellesDessin : public EtudeTexteTest
{
protected:
    // The cantilever of length L fixed at node 1, tip load P toward -Y, no shear area.
    static QStringList Console()
    {
        return {"OPTIONS PP Y",
                "TITRE console",
                "NOEUDS",
                "1 0 0",
                "2 4 0",
                "BARRES",
                "CARMAT ACIER 210000 81000 7850",
                "TYPE 5E-3 0 8E-6",
                "1 1 2",
                "LIAISONS",
                "A 1 *BB---B",
                "CHARGES",
                "CAS 1 = P",
                "N 2 0 -100 0"};
    }
};

TEST_F(EchellesDessin, MaximaOfASolvedCantileverAreItsClosedForms)
{
    ASSERT_TRUE(Resoudre(Console())) << Messages.join('\n').toStdString();
    // The solution computed them with results; zero them to see this call fill them.
    MaxiEchelles.fill(-1);
    CalculerMaxiEchellesDessin(false);
    EXPECT_TRUE(ProcheRel(MaxiEchelles[1], P, 1e-9));
    for (size_t k = 2; k < 8; ++k)
        EXPECT_EQ(MaxiEchelles[k], 0) << k;
    CalculerMaxiEchellesDessin(true);
    EXPECT_EQ(MaxiEchelles[0], 0);
    EXPECT_TRUE(ProcheRel(MaxiEchelles[1], P, 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[2], P, 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[3], P * L, 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[4], P, 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[5], P * L, 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[6], P * L * L * L / (3 * E * I), 1e-9));
    EXPECT_TRUE(ProcheRel(MaxiEchelles[7], P * L * L / (2 * E * I), 1e-9));

    // The model's largest extent is 4 m: at scale 1 the largest value is drawn 4 / 20 long.
    ASSERT_DOUBLE_EQ(UZoom::LongueurModele(), L);
    EXPECT_TRUE(ProcheRel(CoefCharges(nullptr), P * 20 / L, 1e-9));
    EXPECT_TRUE(ProcheRel(CoefEfforts(nullptr, 2), P * 20 / L, 1e-9));
    EXPECT_TRUE(ProcheRel(CoefEfforts(nullptr, 6), P * L * 20 / L, 1e-9));
    EXPECT_TRUE(ProcheRel(CoefReactions(nullptr, 2), P * L * 20 / L, 1e-9));
    EXPECT_TRUE(ProcheRel(CoefDeplacements(nullptr, 1), MaxiEchelles[6] * 20 / L, 1e-9));

    // Scaled by its own case only with the display option on.
    TChrgt* cas = UO_Chrgt::IxCh2Chrgt(1);
    ASSERT_NE(cas, nullptr);
    MaxiEchelles[1] = 5 * P;
    EXPECT_TRUE(ProcheRel(CoefCharges(cas), 5 * P * 20 / L, 1e-9));
    PrmsAff = paEchelleParChargement;
    EXPECT_TRUE(ProcheRel(CoefCharges(cas), P * 20 / L, 1e-9));
    PrmsAff = 0;
}

TEST_F(EchellesDessin, SmallMaximaAreFloored)
{
    UA_NOEUDS::TEncombrementModele& e = UA_NOEUDS::EncombrementModele;
    e.Mini = TV3R(0, 0, 0);
    e.Maxi = TV3R(10, 0, 0);
    e.DemiEtendueMax = 5;
    MaxiEchelles.fill(0); // a model without loads or results
    EXPECT_DOUBLE_EQ(CoefCharges(nullptr), 1 * 20 / 10.0);
    EXPECT_DOUBLE_EQ(CoefEchelle(0.5), 2);
    EXPECT_DOUBLE_EQ(CoefEchelle(3), 6);
    MaxiEchelles[7] = 1e-12;
    EXPECT_DOUBLE_EQ(CoefDeplacements(nullptr, 2), 1e-8 * 20 / 10);
}

TEST_F(EchellesDessin, ADrawnVectorKeepsOnlyTheChosenComponent)
{
    const std::vector<double> v = {9, 1, 2, 3};
    struct Cas
    {
        qint32 composante;
        TV3R attendu;
    };
    const Cas cas[] = {{0, TV3R(2, 4, 6)}, {1, TV3R(2, 0, 0)}, {2, TV3R(0, 4, 0)}, {3, TV3R(0, 0, 6)}};
    for (const Cas& c : cas) {
        ComposanteChargesAffichee = c.composante;
        const TV3R r = VecteurAffiche(v, 1, 2);
        EXPECT_EQ(r.x, c.attendu.x) << c.composante;
        EXPECT_EQ(r.y, c.attendu.y) << c.composante;
        EXPECT_EQ(r.z, c.attendu.z) << c.composante;
    }
    ComposanteChargesAffichee = 0;
    const TV3R brut = VecteurAfficheBrut(v, 2); // the third value past the end reads 0
    EXPECT_EQ(brut.x, 2);
    EXPECT_EQ(brut.y, 3);
    EXPECT_EQ(brut.z, 0);
}

TEST_F(EchellesDessin, TheDisplayScalesOfTheSetInUseAreRead)
{
    EXPECT_EQ(EchellesAffichage[1][eaCharges].txtaff, QStringLiteral("échelle des charges"));
    EXPECT_EQ(EchelleAffichage(eaCharges), 0); // nothing set yet
    EchellesAffichage[0][eaCharges].valcal = 2;
    EchellesAffichage[1][eaCharges].valcal = 5;
    EXPECT_EQ(EchelleAffichage(eaCharges), 2);
    JeuEchelles = 1;
    EXPECT_EQ(EchelleAffichage(eaCharges), 5);
    JeuEchelles = 7; // outside the two sets
    EXPECT_EQ(EchelleAffichage(eaCharges), 2);
    JeuEchelles = 0;
    UVariablesDessin::ArreterModule();
    EXPECT_EQ(EchellesAffichage[1][eaCharges].valcal, 0);
}

} // namespace
