/*
 * Checks static settings and helpers of the calculation engine: the dimensions of the problem,
 * moment transport and fibre stresses, then the execution report and the question asked before
 * leaving results. The tests write static members directly, call the function under test and
 * compare what it returns, stores or records as messages. That state outlives a test, so settings
 * such as TypeStructure and NbDdlTotal are reset or recomputed before each one ends.
 */
#include "engine/MVOCAGL.h"
#include "study/UGlobAnalyse.h"

#include <gtest/gtest.h>

TEST(MVOCAGL, DimensionsDuProbleme)
{
    // The vertical axis only matters in a plane problem, where it selects type 1 or 2; a space
    // problem is type 3 either way. The 3 DOFs of a plane node are 2 translations and 1 rotation,
    // against 3 and 3 in space.
    struct Cas
    {
        bool plan;
        qint32 axeZ;
        qint32 type;
        qint32 ddl;
        qint32 translations;
    } cas[] = {
        {true, 0, 1, 3, 2},
        {true, 1, 2, 3, 2},
        {false, 0, 3, 6, 3},
        {false, 1, 3, 6, 3},
    };
    for (const Cas& c : cas) {
        MVOCAGL::ProblemePlan = c.plan;
        UGlobAnalyse::AxeVerticalZ = c.axeZ;
        MVOCAGL::FixerDimensionProbleme();
        EXPECT_EQ(MVOCAGL::TypeStructure, c.type) << c.plan << c.axeZ;
        EXPECT_EQ(MVOCAGL::NbDdlNoeud, c.ddl) << c.plan << c.axeZ;
        EXPECT_EQ(MVOCAGL::NbTranslations, c.translations) << c.plan << c.axeZ;
    }
    // The loop ends with axeZ at 1, so both settings are put back and the derived values
    // recomputed from them.
    MVOCAGL::ProblemePlan = false;
    UGlobAnalyse::AxeVerticalZ = 0;
    MVOCAGL::FixerDimensionProbleme();
}

#include "engine/MVOCONS.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCarMeca.h"

// Resultants about the origin, torsor transport and fibre stresses.
TEST(MVOCAGL, TorsorsAndFibreStresses)
{
    const TV6R F(10, 20, 30, 1, 2, 3);
    // M + F × (node - point): from (1, 0, 0) to (0, 0, 0), the arm is (-1, 0, 0).
    const TV6R t = MVOCAGL::TransporterTorseur(TV3R(1, 0, 0), TV3R(0, 0, 0), F);
    // F × (-1, 0, 0) = (0, -30, 20), added to the moment (1, 2, 3).
    EXPECT_DOUBLE_EQ(t(4), 1);
    EXPECT_DOUBLE_EQ(t(5), 2 - 30);
    EXPECT_DOUBLE_EQ(t(6), 3 + 20);

    TCarMeca cm;
    cm.ASec.x = 0.01;
    cm.ISec.y = 2e-5;
    cm.ISec.z = 4e-5;
    cm.CMnbfib = 2;
    cm.CMfib(1, 1) = 0.1;
    cm.CMfib(1, 2) = 0.05;
    cm.CMfib(2, 1) = -0.1;
    cm.CMfib(2, 2) = -0.05;
    std::array<double, 8> s;
    // A non-zero filler proves that entries beyond the two fibres are cleared, as s[2] shows.
    s.fill(9);
    MVOCAGL::TypeStructure = 3;
    MVOCAGL::ContraintesFibres(true, cm, s, 1000, 20, 40);
    // N/A - Mz·y/Iz + My·z/Iy: 100000 - 100000 + 50000 = 50000; the opposite fibre gets 150000.
    EXPECT_DOUBLE_EQ(s[0], 1000 / 0.01 - 40 * 0.1 / 4e-5 + 20 * 0.05 / 2e-5);
    EXPECT_DOUBLE_EQ(s[1], 1000 / 0.01 + 40 * 0.1 / 4e-5 - 20 * 0.05 / 2e-5);
    EXPECT_EQ(s[2], 0.0);
    // Passing false reverses the sign of the stresses.
    MVOCAGL::ContraintesFibres(false, cm, s, 1000, 20, 40);
    EXPECT_DOUBLE_EQ(s[0], -(1000 / 0.01 - 40 * 0.1 / 4e-5 + 20 * 0.05 / 2e-5));
    // A plane structure keeps the bending of its plane only: Mz with Y vertical, My with Z
    // vertical.
    MVOCAGL::TypeStructure = 1;
    MVOCAGL::ContraintesFibres(true, cm, s, 1000, 20, 40);
    EXPECT_DOUBLE_EQ(s[0], 1000 / 0.01 - 40 * 0.1 / 4e-5);
    MVOCAGL::TypeStructure = 2;
    MVOCAGL::ContraintesFibres(true, cm, s, 1000, 20, 40);
    EXPECT_DOUBLE_EQ(s[0], 1000 / 0.01 + 20 * 0.05 / 2e-5);
    // TypeStructure was forced by hand above; this derives it again from the settings.
    MVOCAGL::FixerDimensionProbleme();
}

TEST(MVOCAGL, ReportAndLeavingResults)
{
    KQZR::Utils::EffacerMessagesEnregistres();
    MVOCAGL::RapportExecution.clear();
    // With an empty report, the message explains how to turn it on.
    MVOCAGL::AfficherRapportExecution();
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(
        KQZR::Utils::MessagesEnregistres().back().Texte,
        QStringLiteral("activez la rédaction du rapport d'exécution sous Aide, puis relancez le calcul"));
    MVOCAGL::RapportActif = true;
    MVOCAGL::AjouterRapportExecution(QStringLiteral("ligne"));
    MVOCAGL::RapportActif = false;
    MVOCAGL::AjouterRapportExecution(QStringLiteral("perdue"));
    EXPECT_EQ(MVOCAGL::RapportExecution, QStringLiteral("ligne\r\n"));
    // Text already collected is still shown although RapportActif is now false.
    MVOCAGL::AfficherRapportExecution();
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Titre,
              QStringLiteral("Rapport d'exécution du calcul"));
    MVOCAGL::RapportExecution.clear();

    // Small model or no results: no question.
    KQZR::Utils::EffacerMessagesEnregistres();
    MVOCAGL::ResultatsDisponibles = false;
    EXPECT_TRUE(MVOCAGL::ConfirmerQuitterResultats());
    MVOCAGL::ResultatsDisponibles = true;
    // 600 DOFs is the last size that asks nothing.
    MVOCAGL::NbDdlTotal = 600;
    EXPECT_TRUE(MVOCAGL::ConfirmerQuitterResultats());
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
    // A large one asks (the headless answer is the default, yes) and remembers it.
    MVOCAGL::NbDdlTotal = 601;
    EXPECT_TRUE(MVOCAGL::ConfirmerQuitterResultats());
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Texte,
              QStringLiteral("Quitter l'analyse des résultats?"));
    // The remembered answer is reused, so the message count stays at 1.
    EXPECT_TRUE(MVOCAGL::ConfirmerQuitterResultats());
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    // Forgets the remembered yes, which would otherwise silence the question in later tests.
    MVOCAGL::FixerQuitterResultats(false);
    MVOCAGL::ResultatsDisponibles = false;
    MVOCAGL::NbDdlTotal = 0;
}
