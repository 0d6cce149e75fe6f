/*
 * Reads whole studies with a MASSES block and checks the mass sets, the imposed masses and the
 * dynamic or seismic options they depend on. MassesTest::Etude assembles the text, LireEtude runs
 * it and turns a stop into false, and the tests then look at the static data of UA_MASSES and
 * UOptionsEtude. The sets name load cases that come later in the text, so some errors appear only
 * once the loads have been read, and a set is complete only when the reading has ended.
 */
#include "AnalyseTest.h"

#include "language/UA_MASSES.h"
#include "model/UO_Combi.h"
#include "model/UO_MASSES.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"

namespace {

constexpr qint32 CodeIGNORE = 213;
constexpr qint32 CodeMI = 1066;

// A 6 m × 4 m portal in the plane (Y vertical) or in space (Z vertical): nodes 1 (0, 0), 2 (0, 4),
// 3 (6, 4), 4 (6, 0), steel, bars 1A3 from the chain 1A4, then the MASSES lines and the load cases
// 1 (own weight), 2 (a force at node 2) and 3 (a temperature).
class MassesTest : public AnalyseTest
{
protected:
    // MASSES stands before CHARGES, so a set refers to cases 1 to 3 before they are read. The
    // options go in ahead of the nodes, and the third argument chooses the plane or space: the
    // node coordinates, the section, the supports and the forces are all written to suit it.
    static QStringList Etude(const QStringList& options, const QStringList& masses,
                             const QString& structure = QStringLiteral("OPTIONS PP Y"))
    {
        // In space the height goes to Z: node 3 is written "3 6 0 4", against "3 6 4" in the
        // plane.
        const bool espace = structure.contains(QStringLiteral(" PS"));
        auto nd = [espace](const char* n, const char* x, const char* y) {
            return espace ? QStringLiteral("%1 %2 0 %3").arg(n, x, y)
                          : QStringLiteral("%1 %2 %3").arg(n, x, y);
        };
        QStringList t{structure, QStringLiteral("TITRE masses")};
        t << options;
        t << "NOEUDS" << nd("1", "0", "0") << nd("2", "0", "4") << nd("3", "6", "4") << nd("4", "6", "0");
        t << "BARRES"
          << "CARMAT ACIER 210000 81000 7850 0.000012"
          << (espace ? "TYPE 0.00538 0.00257 0.00257 2E-7 8.356E-5 6E-6" : "TYPE 0.00538 0.00257 8.356E-5")
          << "1A3 1A4"
          << "LIAISONS" << (espace ? "A 1 *BBBBBB" : "A 1 BTX BTY BRZ")
          << (espace ? "A 4 BTX BTY BTZ" : "A 4 BTX BTY LRZ");
        t << "MASSES" << masses;
        t << "CHARGES"
          << "CAS 1"
          << "G"
          << "CAS 2" << (espace ? "N 2 0 0 -500" : "N 2 0 -500 0") << "CAS 3"
          << "T 25";
        return t;
    }

    // A list, because Etude takes its option lines as one.
    static QStringList Dynamique(const QString& ligne = QStringLiteral("CALDYN NBMODES 2"))
    {
        return {ligne};
    }

    // Takes the rank of the set, counted from 1, and gives null past the last one.
    // MatMassesDeNumero searches by the number written in the text instead.
    static TMatMasses* Set(qint32 i) { return UA_MASSES::MatMassesNum(i); }

    // The reading, false when an error stopped it, the finalisation's own stop included.
    bool LireEtude(const QStringList& lignes)
    {
        // Only the analysis error is turned into false; any other exception still reaches the test
        // and fails it.
        try {
            return Lire(lignes);
        } catch (const EErreurAnalyse&) {
            return false;
        }
    }
};

} // namespace

TEST_F(MassesTest, OneSetWithImposedMasses)
{
    ASSERT_TRUE(
        LireEtude(Etude(Dynamique(), {"MATMASSES 1 Y 1 1.0 2 0.5", "MI 2,3 TX 100 TY 150 RZ 2", "IGNORE X"})))
        << TexteErreur().toStdString();
    EXPECT_TRUE(UOptionsEtude::OptionDynamique);
    EXPECT_EQ(UOptionsEtude::EtatEtude, 1);
    EXPECT_EQ(UOptionsEtude::NbModes, 2);
    EXPECT_TRUE(UOptionsEtude::AmortissementAbsent);
    ASSERT_EQ(UA_MASSES::NbMatricesMasses, 1);
    EXPECT_EQ(UA_MASSES::NbVPExtraitsTotal, 2);
    TMatMasses* mm = Set(1);
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(UA_MASSES::MatMassesDeNumero(1), mm);
    EXPECT_EQ(UA_MASSES::MatMassesDeNumero(2), nullptr);
    EXPECT_EQ(Set(2), nullptr);
    EXPECT_EQ(UA_MASSES::ListeMatricesMasses(), std::vector<TMatMasses*>{mm});
    // The number in the text is 1, while the direction counts from 0: Y is 1 here, and X is 0 in
    // the seismic test.
    EXPECT_EQ(mm->NumExOXQ, 1);
    EXPECT_EQ(mm->MMComposanteDesMasses0, 1);
    EXPECT_EQ(mm->MMNbrVPextraits, 2);
    EXPECT_EQ(mm->MMIndexVPextrait0, 0);
    // The texts are turned into the combination and the imposed-mass records.
    EXPECT_TRUE(mm->TxtCombiMasses.isEmpty());
    EXPECT_TRUE(mm->MassesImposees.isEmpty());
    ASSERT_NE(mm->MMCombiMasses, nullptr);
    ASSERT_EQ(mm->MMMassesImposees.size(), 2u);
    // CompI and MasseI take components from 1 to 6, so RZ is 6. The components that were not
    // named, like TZ, stay unset.
    const TMasseImposee& mi = mm->MMMassesImposees[0];
    EXPECT_EQ(mi.cde, CodeMI);
    EXPECT_EQ(mi.LNds, QStringLiteral("2,3"));
    EXPECT_TRUE(mi.CompI(1));
    EXPECT_TRUE(mi.CompI(2));
    EXPECT_FALSE(mi.CompI(3));
    EXPECT_TRUE(mi.CompI(6));
    EXPECT_DOUBLE_EQ(mi.MasseI(1), 100 * UUnites::FacteurMasse());
    EXPECT_DOUBLE_EQ(mi.MasseI(2), 150 * UUnites::FacteurMasse());
    // The value for a rotation is scaled by the mass factor and once by the length factor, while
    // TX and TY take the mass factor alone.
    EXPECT_DOUBLE_EQ(mi.MasseI(6), 2 * UUnites::FacteurMasse() * UUnites::FacteurLongueur());
    // IGNORE is kept in the same list as the imposed masses, in the order of the text, and told
    // apart by its code. Its axis counts from 1, unlike the direction of the set.
    EXPECT_EQ(mm->MMMassesImposees[1].cde, CodeIGNORE);
    EXPECT_EQ(mm->MMMassesImposees[1].AxeIgnore1, 1);
    // A new reading starts with no set.
    ASSERT_TRUE(LireEtude(Etude(Dynamique(), {})));
    EXPECT_EQ(UA_MASSES::NbMatricesMasses, 0);
    EXPECT_EQ(UA_MASSES::NbVPExtraitsTotal, 0);
}

TEST_F(MassesTest, SeveralSetsInASeismicStudy)
{
    const QString calsis = QStringLiteral(
        "CALSIS NBMODES 3 AMORT VAL 0.05 ZS 2 AN 1.5 TAU 1 GEOL S1 AXEG Y COMBIREP CQC TYPESPECTRE ELAS");
    ASSERT_TRUE(LireEtude(Etude({calsis}, {"MATMASSES 1 Y 1 1", "MATMASSES 2 X 1 1 2 1"})))
        << TexteErreur().toStdString();
    // The state is 2 for CALSIS and 1 for CALDYN, which also decides whether several sets are
    // allowed.
    EXPECT_EQ(UOptionsEtude::EtatEtude, 2);
    EXPECT_FALSE(UOptionsEtude::AmortissementAbsent);
    EXPECT_EQ(UOptionsEtude::ModeAmortissement, 0);
    EXPECT_DOUBLE_EQ(UOptionsEtude::ValeurAmortissement, 0.05);
    const UOptionsEtude::TParametresSismiques& p = UOptionsEtude::ParametresSismiques;
    EXPECT_EQ(p.ZS, 2);
    EXPECT_EQ(p.GEOL, 1);
    EXPECT_EQ(p.AXEG, 1);
    EXPECT_EQ(p.COMBIREP, 1);
    EXPECT_EQ(p.TYPESPECTRE, 1);
    EXPECT_DOUBLE_EQ(p.TAU, 1);
    ASSERT_EQ(UA_MASSES::NbMatricesMasses, 2);
    // Two sets of 3 modes each make 6. The modes of the first take the indexes 0 to 2, so those of
    // the second start at 3.
    EXPECT_EQ(UA_MASSES::NbVPExtraitsTotal, 6);
    EXPECT_EQ(Set(2)->NumExOXQ, 2);
    EXPECT_EQ(Set(2)->MMComposanteDesMasses0, 0);
    EXPECT_EQ(Set(2)->MMIndexVPextrait0, 3);
    EXPECT_EQ(UA_MASSES::MatMassesDeNumero(2), Set(2));
    // In space every axis may carry the masses.
    EXPECT_TRUE(LireEtude(Etude(Dynamique(), {"MATMASSES 1 Z 1 1", "MI 2 TZ 10 RX 1"}, "OPTIONS PS")))
        << TexteErreur().toStdString();
}

TEST_F(MassesTest, ErrorsOfTheBlock)
{
    // The same second set that the seismic study accepts gives 175 under CALDYN. MI and IGNORE
    // belong to the set above them, so before a MATMASSES line they are refused with 13. In the
    // plane Z is no axis for the masses, nor RX a component.
    const TCasErreur cas[] = {
        {{"MATMASSES"}, 34},
        {{"MATMASSES 1"}, 9, "axe X,Y,Z attendu"},
        {{"MATMASSES 1 TX 1 1"}, 9, "axe X,Y,Z attendu"},
        {{"MATMASSES 1 Z 1 1"}, 36, "l'axe doit être X ou Y"},
        {{"MATMASSES 1 Y 1 1", "MATMASSES 2 X 1 1"}, 175},
        {{"MATMASSES 1 Y 9 1"}, 41, "MASSES :  chargt 9"},
        {{"MATMASSES 1 Y 1"}, 9, "MASSES"},
        {{"MATMASSES 1 Y 1 1", "MI 2 RX 10"}, 36, "MASSES :  commande MI"},
        {{"MATMASSES 1 Y 1 1", "MI 2 TX"}, 9, "MASSES :  commande MI"},
        {{"MATMASSES 1 Y 1 1", "IGNORE Z"}, 2},
        {{"MI 2 TX 10"}, 13},
        {{"IGNORE X"}, 13},
        {{"MATMASSES 1 Y 1 1", "AUTRE"}, 13},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireEtude(Etude(Dynamique(), c.lignes)), c.erreur, c.texte))
            << c.lignes.join('/').toStdString();
    }
    // The errors found once the cases are read name the line of the set or of the imposed mass.
    const qint32 ligneMM = qint32(Etude(Dynamique(), {}).indexOf(QStringLiteral("MASSES"))) + 2;
    // Case 1 exists and case 7 does not, which is known only after the loads. The line number then
    // has to come from the set: the index of MASSES counts from 0, so adding 2 gives the line
    // after it.
    EXPECT_FALSE(LireEtude(Etude(Dynamique(), {"MATMASSES 1 Y 1 1 7 1"})));
    EXPECT_TRUE(TexteErreur().contains(QStringLiteral("l.%1 ").arg(ligneMM))) << TexteErreur().toStdString();
    EXPECT_FALSE(LireEtude(Etude(Dynamique(), {"MATMASSES 1 Y 1 1", "MI 2 TX 10", "MI 3 RX 5"})));
    EXPECT_EQ(Erreur(), 36);
    // The first MI is valid, so the message must name the third line of the block, not the line of
    // the set.
    EXPECT_TRUE(TexteErreur().contains(QStringLiteral("l.%1 ").arg(ligneMM + 2)))
        << TexteErreur().toStdString();
    // A temperature case cannot become masses.
    UGlobAnalyse::DernierTexteErreur.clear();
    // Case 3 holds only the temperature. The last error text was emptied just before, or one left
    // by an earlier reading could satisfy the check.
    EXPECT_FALSE(LireEtude(Etude(Dynamique(), {"MATMASSES 1 Y 1 1 3 1"})));
    EXPECT_TRUE(UGlobAnalyse::DernierTexteErreur.contains(QStringLiteral("chargement de masses incorrect")))
        << UGlobAnalyse::DernierTexteErreur.toStdString();
}

TEST_F(MassesTest, DynamicOptions)
{
    ASSERT_TRUE(
        LireEtude(Etude(Dynamique(QStringLiteral("CALDYN NBMODES 4 AMORT FREQ")), {"MATMASSES 1 Y 1 1"})))
        << TexteErreur().toStdString();
    EXPECT_EQ(UOptionsEtude::NbModes, 4);
    // FREQ gives 2 and ELT gives 1; VAL, in the seismic test, gives 0.
    EXPECT_EQ(UOptionsEtude::ModeAmortissement, 2);
    EXPECT_FALSE(UOptionsEtude::AmortissementAbsent);
    ASSERT_TRUE(LireEtude(Etude(Dynamique(QStringLiteral("CALDYN NBMODES 1 AMORT ELT")), {})));
    EXPECT_EQ(UOptionsEtude::ModeAmortissement, 1);
    // Damping may be left out of CALDYN but not out of CALSIS, which is refused with 106.
    const TCasErreur cas[] = {
        {{"CALDYN"}, 106, "NBMODES"},
        {{"CALDYN NBMODES 0"}, 106, "NBMODES"},
        {{"CALDYN NBMODES 2 AMORT AUTRE"}, 106, "AMORT : AUTRE"},
        {{"CALDYN NBMODES 2 AMORT VAL"}, 106, "AMORT"},
        {{"CALSIS NBMODES 2"}, 106, "AMORT"},
        {{"CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 1.5 TAU 1 GEOL S9 AXEG Y COMBIREP CQC TYPESPECTRE ELAS"},
         2,
         "S9"},
    };
    // The MASSES block is left empty, so the errors come from the option line alone.
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireEtude(Etude(c.lignes, {})), c.erreur, c.texte))
            << c.lignes.join('/').toStdString();
    }
}
