// The mesh block's element lines and the finite-element loads of CHARGES, read from whole
// studies with the real readers: nodes 1 (0, 0, 0), 2 (1, 0, 0), 3 (1, 1, 0), 4 (0, 1, 0) and
// 5 to 8 the same one metre higher, steel named ACIER.
#include "AnalyseTest.h"

#include "language/UA_Maillages.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_Maillages.h"

namespace {

// Each test has a whole study read by Lire and then looks in the global tables, so its checks see
// what the mesh and load readers left there together.
class MaillagesTest : public AnalyseTest
{
protected:
    // Builds the study text around the lines under test: the nodes and the one material come
    // first, because the ELFI and element lines refer to them by number and name.
    static QStringList Etude(const QStringList& maillages, const QStringList& charges = {})
    {
        QStringList t = Entete(QStringLiteral("OPTIONS PS Z"));
        t << "NOEUDS"
          << "1 0 0 0"
          << "2 1 0 0"
          << "3 1 1 0"
          << "4 0 1 0"
          << "5 0 0 1"
          << "6 1 0 1"
          << "7 1 1 1"
          << "8 0 1 1"
          << "BARRES"
          << "CARMAT ACIER 210000 80769.2307692 7850"
          << "MAILLAGES" << maillages;
        // With load lines, a LIAISONS block goes between the mesh and the loads. Without them the
        // study ends on the mesh lines.
        if (!charges.isEmpty())
            t << "LIAISONS"
              << "A 1 *BBBBBB"
              << "CHARGES" << charges;
        return t;
    }

    // The cast gives null for a number that has no element as well as for one held by another kind
    // of element, so a non-null result proves both.
    static TElFi* ElFi(qint32 n) { return dynamic_cast<TElFi*>(UEltsGlb::TrouverElement(n)); }
};

} // namespace

TEST_F(MaillagesTest, ElementLinesMakeStandAloneElements)
{
    // The CAS 1 line matters even though no load is checked: it makes Etude add the LIAISONS
    // block, whose start fills the ElFisDefinis list tested at the end.
    ASSERT_TRUE(Lire(Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 3", "2 1 3 NOEUD 0 1 0", "ELFI CUBE8 ACIER",
                            "10 1 2 3 4 5 6 7 8", "ELFI TETRA4 ACIER", "11 1 2 4 5"},
                           {"CAS 1"})))
        << TexteErreur().toStdString();
    TElFi* e1 = ElFi(1);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->NomDuType(), QStringLiteral("DKT18"));
    ASSERT_NE(dynamic_cast<TElFiPlan*>(e1), nullptr);
    EXPECT_DOUBLE_EQ(dynamic_cast<TElFiPlan*>(e1)->EFep, 0.02);
    EXPECT_EQ(e1->EFmaille, nullptr);
    // NOEUD x y z finds the node already there.
    ASSERT_NE(ElFi(2), nullptr);
    // Nds counts from 0, so index 2 is the third corner; (0, 1, 0) is the place of node 4.
    EXPECT_EQ(ElFi(2)->Nds[2]->NumExOXQ, 4);
    ASSERT_NE(ElFi(10), nullptr);
    EXPECT_EQ(ElFi(10)->NomDuType(), QStringLiteral("CUBE8"));
    EXPECT_EQ(ElFi(10)->Nds[7]->NumExOXQ, 8);
    ASSERT_NE(ElFi(11), nullptr);
    EXPECT_EQ(ElFi(11)->NomDuType(), QStringLiteral("TETRA4"));
    // The supports block's start lists the model's finite elements.
    EXPECT_EQ(UO_Maillages::ElFisDefinis.size(), 4u);
    // The four elements counted above are 1, 2, 10 and 11, whatever their type.
    EXPECT_TRUE(UO_Maillages::ElFisDefinisPresents);
}

TEST_F(MaillagesTest, BadLines)
{
    // Each row gives a study, the error code expected and, for some, a piece of the message. Code
    // 0 marks a study that must be read: nodes 1, 2 and 6 make a vertical but proper triangle,
    // while 1, 2, 2 has a corner twice.
    const TCasErreur cas[] = {
        {Etude({"ELFI XYZ ACIER 0.02"}), 141},
        {Etude({"1 1 2 3"}), 142},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2"}), 8},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 99"}), 8},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 NUMND 3"}), 131},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 6"}), 0},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 2"}), 195, "élt. 1"},
        {Etude({"ELFI DKT18 ACIER 0", "1 1 2 3"}), 195, "élt. 1"},
        {Etude({"ELFI DKT18"}), 187},
        {Etude({"LIGNE 1 2"}), 8},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 3"}, {"CAS 1", "EF U G 0 0 -1"}), 11},
        {Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 3"}, {"CAS 1", "EF 7 U G 0 0 -1"}), 142, "n° 7"},
        {Etude({"ELFI CUBE8 ACIER", "1 1 2 3 4 5 6 7 8"}, {"CAS 1", "EF 1 U G 0 0 -1"}), 142, "n° 1"},
    };
    for (const TCasErreur& c : cas) {
        // The trace starts at MAILLAGES, since what stands before it is the same in every row.
        SCOPED_TRACE(c.lignes.mid(c.lignes.indexOf("MAILLAGES")).join(" | ").toStdString());
        const bool lu = Lire(c.lignes);
        if (c.erreur == 0)
            EXPECT_TRUE(lu) << TexteErreur().toStdString();
        else
            EXPECT_TRUE(ErreurLue(lu, c.erreur, c.texte));
    }
}

TEST_F(MaillagesTest, FiniteElementLoads)
{
    // Cases 4 and 5 have no check of their own below; they only have to be read without an error.
    ASSERT_TRUE(Lire(Etude({"ELFI DKT18 ACIER 0.02", "1 1 2 3", "2 1 3 4"},
                           {"CAS 1", "EF 1,2 U G 0 0 -100", "CAS 2", "EF 1 U L 0 0 50", "CAS 3",
                            "EF 2 U H 2 1000", "CAS 4", "G", "CAS 5", "T 30 1"})))
        << TexteErreur().toStdString();
    TChrgt* c1 = UO_Chrgt::TrouverChrgt(1, 0);
    ASSERT_NE(c1, nullptr);
    // The list "1,2" makes one load record for both elements, not one for each.
    ASSERT_EQ(c1->ChEltsChar->Count(), 1);
    auto* ec = dynamic_cast<TElCharBar*>(static_cast<TObjXQ*>(c1->ChEltsChar->TTableauPtrsTrie2::GetItem(0)));
    ASSERT_NE(ec, nullptr);
    EXPECT_EQ(ec->TyCh, UO_ElChar::chElementsFinis);
    EXPECT_EQ(ec->GLP, UO_ElChar::glpGlobal);
    // daN/m² to N/m².
    EXPECT_DOUBLE_EQ(ec->FD(3), -1000.0);
    auto* ec3 = dynamic_cast<TElCharBar*>(
        static_cast<TObjXQ*>(UO_Chrgt::TrouverChrgt(3, 0)->ChEltsChar->TTableauPtrsTrie2::GetItem(0)));
    ASSERT_NE(ec3, nullptr);
    EXPECT_EQ(ec3->GLP, UO_ElChar::glpHydrostatique);
    EXPECT_DOUBLE_EQ(ec3->FD(1), 2.0);
    // The 1000 is multiplied by 10, as -100 became -1000 above, while the first value, 2, is kept
    // as written.
    EXPECT_DOUBLE_EQ(ec3->FD(2), 10000.0);
}
