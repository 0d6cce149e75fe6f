// The non-linear calculation by load increments on the updated geometry, against closed forms of
// beam-columns and tensioned beams.
#include "engine/EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "engine/UCalculNonLineaire.h"
#include "foundation/KQZR.Utils.h"
#include "model/UEltsGlb.h"
#include "model/UO_ElFi.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UOptionsEtude.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace UCalculNonLineaire;

namespace {

constexpr double E = 2.1e11, I = 8e-6, EI = E * I, L = 4;
const QString Acier = QStringLiteral("CARMAT ACIER 210000 81000 7850");

// What each combination leaves in slot 1 when it ends.
struct TResultatCombi
{
    qint32 k = 0;
    QString texte;
    double dx2 = 0, dy2 = 0, dy3 = 0, m0 = 0, mMilieu = 0, r1 = 0, r2 = 0;
};

class NonLineaire : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        ProcApresCombinaisonNL = [this](qint32 k, const QString& t) {
            TResultatCombi r;
            r.k = k;
            r.texte = t;
            r.dx2 = Slot1Dep(2, 1);
            r.dy2 = Slot1Dep(2, 2);
            r.dy3 = Noeud(3) ? Slot1Dep(3, 2) : 0;
            r.m0 = Barre(1)->ResulSecs.at(0).ResulED.at(0).Eff(6);
            r.mMilieu = Barre(1)->ResulSecs.back().ResulED.at(0).Eff(6);
            r.r1 = Noeud(1)->DRN->ResulReac.at(0)(2);
            r.r2 = Noeud(2)->DRN->ResulReac.empty() ? 0 : Noeud(2)->DRN->ResulReac.at(0)(2);
            Resultats.push_back(r);
            for (qint32 i0 = 0; i0 < MVOCAGL::NbNoeudsCalcul; ++i0) {
                const TV6R& v = MVOCAGL::NoeudsDeCalcul[size_t(i0)].Noeud->DRN->ResulDep.at(0);
                for (int c = 1; c <= 6; ++c)
                    EXPECT_TRUE(std::isfinite(v(c)));
            }
        };
        ProcAjouterInfoNL = [this](const QString& t) { Lignes << t; };
    }
    void TearDown() override
    {
        ProcApresCombinaisonNL = {};
        ProcAjouterInfoNL = {};
        ProcArretNL = {};
        ProcEffacerArretNL = {};
        KQZR::Utils::FixerProcMessage({});
        EtudeTexteTest::TearDown();
    }
    static double Slot1Dep(qint32 n, qint32 c) { return Noeud(n)->DRN->ResulDep.at(0)(c); }

    // A study of plane Y with the French rules (load types give the orders), CALNONLIN n.
    static QStringList Etude(qint32 n, const QStringList& noeuds, const QStringList& barres,
                             const QStringList& liaisons, const QStringList& charges)
    {
        QStringList l = EtudeDeBlocs(QStringLiteral("OPTIONS PP Y RGL DEFAUT_FR.RGC"), noeuds, Acier, barres,
                                     liaisons, charges);
        l.insert(1, QStringLiteral("CALNONLIN NEWTON %1").arg(n));
        return l;
    }

    // The vertical cantilever of 8 segments fixed at its base, P down at the top in case 1 (order
    // o1), H across in case 2 (order o2), COMBI 3 of both; forces in daN.
    static QStringList Mat(qint32 n, double P, double H, qint32 o1, qint32 o2)
    {
        return Etude(n, {"1 0 0", "2 0 4"}, {"NBTRON 8", "TYPE 50 0 8E-6", "1 1 2"}, {"A 1 *BB---B"},
                     {QStringLiteral("CAS 1 G 1 %1").arg(o1),
                      QStringLiteral("N 2 0 %1 0").arg(-P / 10, 0, 'g', 17),
                      QStringLiteral("CAS 2 Q 2 %1").arg(o2),
                      QStringLiteral("N 2 %1 0 0").arg(H / 10, 0, 'g', 17), "COMBI 3 : 1 1 2 1"});
    }

    // Both phases; the calculation ends by "Fin du calcul".
    void Calculer(const QStringList& l)
    {
        Resultats.clear();
        Lignes.clear();
        ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
        ASSERT_TRUE(UCalcul::LancerResolution()) << Messages.join('\n').toStdString();
        ASSERT_FALSE(Lignes.isEmpty());
        EXPECT_EQ(Lignes.last(), "Fin du calcul") << Lignes.join('\n').toStdString();
    }

    const TResultatCombi* De(qint32 k) const
    {
        for (const TResultatCombi& r : Resultats)
            if (r.k == k)
                return &r;
        ADD_FAILURE() << "combinaison " << k << " absente";
        return nullptr;
    }

    std::vector<TResultatCombi> Resultats;
    QStringList Lignes;
};

const double Pcr = M_PI * M_PI * EI / (4 * L * L);

} // namespace

// P (order 1) then H (order 2): the sway and the base moment of the beam-column,
// δ = H (tan kL − kL) / (k³ EI), M = H tan(kL) / k, the same with 3 and 9 increments.
TEST_F(NonLineaire, CantileverUnderAxialThenLateralLoadGivesTheAmplifiedSway)
{
    constexpr double H = 100;
    for (const double rapport : {0.3, 0.5}) {
        const double P = rapport * Pcr, k = std::sqrt(P / EI);
        const double fleche = H * (std::tan(k * L) - k * L) / (k * k * k * EI);
        const double moment = H * std::tan(k * L) / k;
        double sway[2] = {};
        for (const qint32 n : {3, 9}) {
            SCOPED_TRACE(testing::Message() << "P/Pcr " << rapport << " n " << n);
            Calculer(Mat(n, P, H, 1, 2));
            if (HasFatalFailure())
                return;
            const TResultatCombi* r = De(3);
            ASSERT_TRUE(r);
            EXPECT_TRUE(ProcheRel(r->dx2, fleche, 1e-4));
            EXPECT_TRUE(ProcheRel(std::abs(r->m0), moment, 3e-3));
            sway[n == 3 ? 0 : 1] = r->dx2;
            // The lateral load alone is linear: H L³ / 3EI.
            EXPECT_TRUE(ProcheRel(De(2)->dx2, H * L * L * L / (3 * EI), 1e-4));
        }
        EXPECT_TRUE(ProcheRel(sway[0], sway[1], 1e-5));
    }
}

// P and H in the same phase: each increment's geometric terms lag one increment behind, so the
// sway stays below the closed form and rises with n; extrapolated in 1/n it meets it.
TEST_F(NonLineaire, LoadsInOnePhaseLagAndExtrapolateToTheClosedForm)
{
    constexpr double H = 1000;
    const double P = 0.3 * Pcr, k = std::sqrt(P / EI);
    const double fleche = H * (std::tan(k * L) - k * L) / (k * k * k * EI);
    double d[2] = {};
    for (const qint32 n : {3, 9}) {
        Calculer(Mat(n, P, H, 1, 1));
        if (HasFatalFailure())
            return;
        d[n == 3 ? 0 : 1] = De(3)->dx2;
    }
    EXPECT_LT(d[0], d[1]);
    EXPECT_LT(d[1], fleche);
    EXPECT_TRUE(ProcheRel((9 * d[1] - 3 * d[0]) / 6, fleche, 1e-2));
}

// A tie pinned at both ends, stretched by an imposed end shift (order 1, N = EAd/L), then loaded
// at mid-span (order 2): δ = P / (2Nk) (kL/2 − tanh(kL/2)), kL = 3.
TEST_F(NonLineaire, TensionedTieStiffensAgainstAMidSpanLoad)
{
    constexpr double A = 5e-3, P = 2000;
    const double k = 3 / L, N = k * k * EI, d = N * L / (E * A);
    const double fleche = P / (2 * N * k) * (k * L / 2 - std::tanh(k * L / 2));
    Calculer(Etude(3, {"1 0 0", "2 4 0", "3 2 0"}, {"NBTRON 4", "TYPE 5E-3 0 8E-6", "1 1 3", "2 3 2"},
                   {"A 1 *BB---L", "A 2 *BB---L"},
                   {"CAS 1 G 1 1", QStringLiteral("D 2 %1 0 0").arg(d, 0, 'g', 17), "CAS 2 Q 2 2",
                    QStringLiteral("N 3 0 %1 0").arg(-P / 10, 0, 'g', 17), "COMBI 3 : 1 1 2 1"}));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(ProcheRel(-De(3)->dy3, fleche, 5e-3)) << -De(3)->dy3 << " " << fleche;
    // The tie alone takes no deflection.
    EXPECT_NEAR(De(1)->dy3, 0.0, 1e-12);
}

// A simply supported beam (deflection about L/1500) under a uniform G (order 1) and a mid-span Q
// (order 3), COMBI 1.35 G + 1.5 Q: the linear results times their factors.
TEST_F(NonLineaire, SmallDeflectionsGiveTheLinearCombination)
{
    constexpr double q = 1000, P = 1000;
    Calculer(Etude(3, {"1 0 0", "2 4 0", "3 2 0"}, {"NBTRON 4", "TYPE 5E-3 0 8E-6", "1 1 3", "2 3 2"},
                   {"A 1 *BB---L", "A 2 *LB---L"},
                   {"CAS 1 G 1 1", QStringLiteral("B 1 U G 0 %1").arg(-q / 10),
                    QStringLiteral("B 2 U G 0 %1").arg(-q / 10), "CAS 2 Q 2 3",
                    QStringLiteral("N 3 0 %1 0").arg(-P / 10), "COMBI 3 : 1 1.35 2 1.5"}));
    if (HasFatalFailure())
        return;
    const TResultatCombi* r = De(3);
    ASSERT_TRUE(r);
    const double f = 1.35 * 5 * q * std::pow(L, 4) / (384 * EI) + 1.5 * P * L * L * L / (48 * EI);
    EXPECT_TRUE(ProcheRel(-r->dy3, f, 1e-5));
    EXPECT_TRUE(ProcheRel(std::abs(r->mMilieu), 1.35 * q * L * L / 8 + 1.5 * P * L / 4, 1e-5));
    EXPECT_TRUE(ProcheRel(r->r1, 1.35 * q * L / 2 + 1.5 * P / 2, 1e-5));
    EXPECT_TRUE(ProcheRel(r->r2, 1.35 * q * L / 2 + 1.5 * P / 2, 1e-5));
    // Orders 1 and 3 are phases 1 and 2: three equal increments of each phase's loads.
    const TChrgt* c2 = Cas(2);
    ASSERT_TRUE(c2);
    const qint32 ligne = MVOCAGL::NumeroDdl(Noeud(3)->IxNdCal0, 2);
    EXPECT_DOUBLE_EQ(*UMatriceFortran2::PCellMatD(MVOCAGL::MatVecChNL, ligne, 3),
                     1.5 * *UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, ligne, c2->IxCal1) / 3);
    EXPECT_EQ(*UMatriceFortran2::PCellMatD(MVOCAGL::MatVecChNL, ligne, 4), 0.0);
    // The chain: each case alone, then the combination, by number and name.
    ASSERT_EQ(Resultats.size(), 3u);
    EXPECT_TRUE(Resultats[0].texte.startsWith("1 "));
    EXPECT_TRUE(Resultats[2].texte.startsWith("3 "));
}

// The same combination twice gives the same results to the bit: each starts from the initial
// geometry and stiffness.
TEST_F(NonLineaire, IdenticalCombinationsGiveIdenticalResults)
{
    ASSERT_TRUE(Lire(Mat(3, 0.4 * Pcr, 1000, 1, 2)));
    TCombiNL c{QStringLiteral("essai"), {{Cas(1), 1.0}, {Cas(2), 1.0}}};
    EXPECT_TRUE(CalculerNonLineaire({c, c}));
    ASSERT_EQ(Resultats.size(), 2u);
    EXPECT_EQ(std::memcmp(&Resultats[0].dx2, &Resultats[1].dx2, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&Resultats[0].m0, &Resultats[1].m0, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&Resultats[0].r1, &Resultats[1].r1, sizeof(double)), 0);
}

// A case of order 0 is left out with its line; an empty chain ends at once.
TEST_F(NonLineaire, OrderZeroIsLeftOutAndAnEmptyChainEnds)
{
    ASSERT_TRUE(Lire(Mat(3, 0.3 * Pcr, 1000, 0, 2)));
    EXPECT_TRUE(CalculerNonLineaire({{QStringLiteral("c"), {{Cas(1), 1.0}, {Cas(2), 1.0}}}}));
    EXPECT_TRUE(Lignes.contains("cas 1 : ordre non linéaire 0, non appliqué"))
        << Lignes.join('\n').toStdString();
    ASSERT_EQ(Resultats.size(), 1u);
    EXPECT_TRUE(ProcheRel(Resultats[0].dx2, 1000 * L * L * L / (3 * EI), 1e-4));
    Lignes.clear();
    EXPECT_TRUE(CalculerNonLineaire({}));
    EXPECT_EQ(Lignes, QStringList{"Fin du calcul"});
}

// A stop answered No goes on; answered Yes it leaves "Calcul interrompu" last.
TEST_F(NonLineaire, StopAskedAnsweredNoGoesOnYesEnds)
{
    ASSERT_TRUE(Lire(Mat(3, 0.3 * Pcr, 1000, 1, 2)));
    const TCombiNL c{QStringLiteral("c"), {{Cas(1), 1.0}, {Cas(2), 1.0}}};
    int questions = 0, reponse = KQZR::Utils::mrNon;
    KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
        EXPECT_EQ(m.Texte, "Arrêter le calcul?");
        ++questions;
        return reponse;
    });
    bool stop = false;
    qint32 appels = 0;
    ProcArretNL = [&] { return stop || ++appels == 2; };
    ProcEffacerArretNL = [&] { stop = false; };
    EXPECT_TRUE(CalculerNonLineaire({c}));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Lignes.last(), "Fin du calcul");
    EXPECT_EQ(Resultats.size(), 1u);

    Lignes.clear();
    Resultats.clear();
    appels = 0;
    reponse = KQZR::Utils::mrOui;
    EXPECT_FALSE(CalculerNonLineaire({c}));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Lignes.last(), "Calcul interrompu");
    EXPECT_TRUE(Resultats.empty());

    // Headless, the question takes its default answer: Yes.
    KQZR::Utils::FixerProcMessage({});
    ProcArretNL = {};
    ProcEffacerArretNL = {};
    UGlobAnalyse::ArretDemande = false;
}

// A load above the critical one fails a pivot: the calculation ends with the line naming the
// combination, the increment and the equation; nothing that is not finite is listed.
TEST_F(NonLineaire, ALoadAboveTheCriticalOneEndsWithItsLine)
{
    ASSERT_TRUE(Lire(Mat(3, 1.5 * Pcr, 1000, 1, 2)));
    EXPECT_FALSE(CalculerNonLineaire({{QStringLiteral("c"), {{Cas(1), 1.0}, {Cas(2), 1.0}}}}));
    ASSERT_FALSE(Lignes.isEmpty());
    EXPECT_TRUE(Lignes.last().startsWith("combinaison 1, incrément ")) << Lignes.join('\n').toStdString();
    EXPECT_TRUE(Lignes.last().contains("noeud")) << Lignes.join('\n').toStdString();
    EXPECT_TRUE(Resultats.empty());
    // Through the driver the phase ends with false.
    ASSERT_TRUE(Lire(Mat(3, 1.5 * Pcr, 1000, 1, 2)));
    EXPECT_FALSE(UCalcul::LancerResolution());
}

// With MAXI every generated combination is calculated (a material without rules: every French set).
TEST_F(NonLineaire, EveryMaxiCombinationIsCalculated)
{
    QStringList l = EtudeDeBlocs(QStringLiteral("OPTIONS PP Y RGL DEFAUT_FR.RGC"), {"1 0 0", "2 0 4"}, Acier,
                                 {"NBTRON 8", "TYPE 50 0 8E-6", "1 1 2"}, {"A 1 *BB---B"},
                                 {"CAS 1 G 1 1", "N 2 0 -1000 0", "CAS 2 Q 2 2", "N 2 100 0 0", "MAXI 1,2"});
    l.insert(1, QStringLiteral("CALNONLIN NEWTON 3"));
    Calculer(l);
    if (HasFatalFailure())
        return;
    const std::vector<TCombiNL> chaine = ChaineCombinaisons();
    ASSERT_GE(chaine.size(), 2u);
    ASSERT_EQ(Resultats.size(), chaine.size());
    for (size_t i = 0; i < chaine.size(); ++i) {
        EXPECT_EQ(Resultats[i].k, qint32(i + 1));
        EXPECT_EQ(Resultats[i].texte, chaine[i].Texte);
    }
}

// The reading refuses an increment count outside 3..9 (error 2) and an order outside 0..4 (170).
TEST_F(NonLineaire, BadCountOrOrderIsAReadingError)
{
    struct TCas
    {
        qint32 n, ordre, erreur;
    };
    for (const TCas& c : {TCas{2, 1, 2}, TCas{10, 1, 2}, TCas{3, 5, 170}, TCas{3, -1, 170}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " ordre " << c.ordre);
        EXPECT_FALSE(Lire(Mat(c.n, 1000, 100, c.ordre, 2)));
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, c.erreur);
    }
}

// After the calculation the coordinates stay deformed; the data listings see the initial
// geometry, nodes and sub-bars, and the deformed one comes back.
TEST_F(NonLineaire, TheInitialGeometryIsLentAndGivenBack)
{
    Calculer(Mat(3, 0.3 * Pcr, 1000, 1, 2));
    if (HasFatalFailure())
        return;
    const TV3R deforme = Noeud(2)->Co;
    const double corde = Barre(1)->SousBarres.back().LgSsBar;
    ASSERT_GT(std::abs(deforme.x), 1e-3);
    qint32 appels = 0;
    SurGeometrieInitiale([&] {
        ++appels;
        EXPECT_EQ(Noeud(2)->Co.x, 0.0);
        EXPECT_EQ(Noeud(2)->Co.y, L);
        for (const TSousBarre& sb : Barre(1)->SousBarres)
            EXPECT_NEAR(sb.LgSsBar, L / 8, 1e-12);
    });
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(Noeud(2)->Co.x, deforme.x);
    EXPECT_EQ(Noeud(2)->Co.y, deforme.y);
    EXPECT_EQ(Barre(1)->SousBarres.back().LgSsBar, corde);
}

// A square DKT18 membrane of side 1 pulled along X at its right edge, one case per phase: the
// stress of a combination is the sum of its increments, F / (b·t) of its loads (the geometry's
// update moves it by the strain, 5e-7).
TEST_F(NonLineaire, FiniteElementStressesAreSummedOverTheIncrements)
{
    constexpr double t = 0.01, F1 = 1000, F2 = 600;
    const QStringList texte{QStringLiteral("OPTIONS PS Z RGL DEFAUT_FR.RGC"),
                            QStringLiteral("CALNONLIN NEWTON %1"),
                            QStringLiteral("TITRE membrane"),
                            QStringLiteral("NOEUDS"),
                            QStringLiteral("1 0 0 0"),
                            QStringLiteral("2 1 0 0"),
                            QStringLiteral("3 1 1 0"),
                            QStringLiteral("4 0 1 0"),
                            QStringLiteral("BARRES"),
                            QStringLiteral("CARMAT ACIER 210000 80769.230769230769 7850"),
                            QStringLiteral("MAILLAGES"),
                            QStringLiteral("ELFI DKT18 ACIER %1").arg(t),
                            QStringLiteral("1 1 2 3"),
                            QStringLiteral("2 1 3 4"),
                            QStringLiteral("LIAISONS"),
                            QStringLiteral("A 1 *BBBBBB"),
                            QStringLiteral("A 4 *BLBBBB"),
                            QStringLiteral("A 2A3 *LLBBBB"),
                            QStringLiteral("CHARGES"),
                            QStringLiteral("CAS 1 G 1 1"),
                            QStringLiteral("N 2A3 %1 0 0").arg(F1 / 20),
                            QStringLiteral("CAS 2 Q 2 2"),
                            QStringLiteral("N 2A3 %1 0 0").arg(F2 / 20),
                            QStringLiteral("COMBI 3 : 1 1 2 1")};
    const double attendus[3] = {F1 / t, F2 / t, (F1 + F2) / t};
    for (const qint32 n : {3, 9}) {
        SCOPED_TRACE(n);
        std::vector<std::array<double, 3>> sigmas;
        QStringList l = texte;
        l[1] = l[1].arg(n);
        ProcApresCombinaisonNL = [&sigmas](qint32, const QString&) {
            std::array<double, 3> s{};
            for (qint32 k = 0; k < 3; ++k) {
                const auto* e = dynamic_cast<TElFi*>(UEltsGlb::TrouverElement(1));
                s[size_t(k)] = e && e->EffortsElfi ? e->EffortsElfi->GetD({0, 0, k}) : 0.0;
            }
            sigmas.push_back(s);
        };
        Calculer(l);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(sigmas.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // Compression positive.
            EXPECT_TRUE(ProcheRel(-sigmas[k][0], attendus[k], 1e-5)) << k << " " << sigmas[k][0];
            EXPECT_NEAR(sigmas[k][1], 0, 1e-5 * attendus[k]);
            EXPECT_NEAR(sigmas[k][2], 0, 1e-5 * attendus[k]);
        }
    }
}
