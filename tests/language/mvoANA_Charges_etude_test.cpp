/*
 * Runs the CHARGES block over a portal read by the real node, bar and support lines, and checks
 * the load elements, warnings and error numbers that come out. Portique and Chemin return the text
 * up to the CHARGES line; a test appends its load lines, has the whole read by Lire or ErreurDe,
 * then looks up a case with Cas and one of its elements with Element. The model is global and
 * describes the last text read, so a case or element has to be looked up again after a new
 * reading.
 */
#include "AnalyseTest.h"

#include "language/mvoANA_Charges.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Maxi.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"

#include <algorithm>

using namespace UO_ElChar;

namespace {

// The CHARGES block read after the real bars, types and supports lines: a 6 m × 4 m portal,
// nodes 1 (0, 0), 2 (0, 4), 3 (6, 4), 4 (6, 0), steel, bars 1 (1-2), 2 (2-3), 3 (3-4) from the
// chain 1A3 1A4, node 1 fixed, node 4 pinned, node 2 free. Forces are read in daN, lengths in m.
class ChargesEtudeTest : public AnalyseTest
{
protected:
    // avantNoeuds goes between the header and NOEUDS, the place where the number of structure
    // states is declared. The text ends with CHARGES so that load lines can be appended directly.
    static QStringList Portique(const QString& options = QStringLiteral("OPTIONS PP Y"),
                                const QString& type = QStringLiteral("TYPE 0.00538 0.00257 8.356E-5"),
                                const QStringList& avantNoeuds = {})
    {
        // PS needs a third coordinate and other support lines than PP. The flag chooses them below
        // and puts the portal's height in Z, with Y at 0.
        const bool espace = options.contains(QStringLiteral(" PS"));
        // In space the portal stands in the plane XZ, Z vertical.
        auto nd = [espace](const char* n, const char* x, const char* y) {
            return espace ? QStringLiteral("%1 %2 0 %3").arg(n, x, y)
                          : QStringLiteral("%1 %2 %3").arg(n, x, y);
        };
        QStringList t = Entete(options) << avantNoeuds;
        t << "NOEUDS" << nd("1", "0", "0") << nd("2", "0", "4") << nd("3", "6", "4") << nd("4", "6", "0");
        t << "BARRES"
          << "CARMAT ACIER 210000 81000 7850 0.000012" << type << "1A3 1A4"
          << "LIAISONS" << (espace ? "A 1 *BBBBBB" : "A 1 BTX BTY BRZ")
          << (espace ? "A 4 BTX BTY BTZ" : "A 4 BTX BTY LRZ") << "CHARGES";
        return t;
    }

    // A straight path of 10 m along X: bars 1 (0 to 4 m) and 2 (4 to 10 m).
    static QStringList Chemin()
    {
        return Entete(QStringLiteral("OPTIONS PP Y")) << "NOEUDS"
                                                      << "1 0 0"
                                                      << "2 4 0"
                                                      << "3 10 0"
                                                      << "BARRES"
                                                      << "CARMAT ACIER 210000 81000 7850 0.000012"
                                                      << "TYPE 0.00538 0.00257 8.356E-5"
                                                      << "1A2 1A3"
                                                      << "LIAISONS"
                                                      << "A 1 BTX BTY LRZ"
                                                      << "A 3 BTY LRZ"
                                                      << "CHARGES";
    }

    static TChrgt* Cas(qint32 n) { return UO_Chrgt::TrouverChrgt(n, 0); }

    // Element i (from 0) of a case, in the order of creation.
    template <typename T> static T* Element(TChrgt* ch, qint32 i)
    {
        // Null comes back for an unknown case, an index past the end or an element of another
        // class than T, so a null check on the result also checks its type. The container's order
        // is not that of the text, which is why the pointers are sorted by NumEC.
        if (!ch || i >= ch->ChEltsChar->Count())
            return nullptr;
        std::vector<TCustomElChar*> elements;
        for (qint32 j = 0; j < ch->ChEltsChar->Count(); ++j)
            elements.push_back(static_cast<TCustomElChar*>(
                static_cast<TObjXQ*>(ch->ChEltsChar->TTableauPtrsTrie2::GetItem(j))));
        std::sort(elements.begin(), elements.end(),
                  [](TCustomElChar* a, TCustomElChar* b) { return a->NumEC() < b->NumEC(); });
        return dynamic_cast<T*>(elements[size_t(i)]);
    }

    static void ExpectV6R(const TV6R& v, const TV6R& attendu, double tol = 1e-9)
    {
        for (qint32 k = 1; k <= 6; ++k)
            EXPECT_NEAR(v(k), attendu(k), tol) << "composante " << k;
    }

    // The text read: 0, or the error number and its message.
    qint32 ErreurDe(const QStringList& texte) { return Lire(texte) ? 0 : Erreur(); }
};

} // namespace

TEST_F(ChargesEtudeTest, LePortiqueReelSeLit)
{
    ASSERT_TRUE(Lire(Portique() << "CAS 1"
                                << "G"
                                << "CAS 2"
                                << "N 2 500 0 0"
                                << "CAS 3"
                                << "B 2 U G 0 -300"
                                << "COMBI 10 : 1 1.35 3 1.5"))
        << TexteErreur().toStdString();
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
    auto* b2 = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(2));
    ASSERT_TRUE(b2 && b2->TypeB());
    EXPECT_EQ(b2->LBarre(), 6.0);
    // Forces are given in daN and held in N: 500 becomes 5000, and -300 per metre becomes -3000.
    // Self weight has no unit, just the multiplier -1.
    ExpectV6R(Element<TElCharN>(Cas(2), 0)->F, {5000, 0, 0, 0, 0, 0});
    ExpectV6R(Element<TElCharBar>(Cas(3), 0)->FD, {0, -3000, 0, 0, 0, 0});
    EXPECT_EQ(Element<TElCharBar>(Cas(1), 0)->CoMulG, -1.0);
}

// T Y 30 10 2 gives bar 2 a difference of 30 - 10 along y, which the section must be able to take;
// otherwise error 201 names the bar. T 25 G 0 5 has no bar list, so it loads the whole portal and
// stops at bar 1. Equal temperatures or zero gradients ask nothing of the section and pass.
TEST_F(ChargesEtudeTest, GradientThermiqueSelonLeTypeDeBarre)
{
    struct Cas_
    {
        const char* type;
        const char* ligne;
        qint32 erreur;
        const char* texte;
    };
    // Direct values carry no section outline: no gradient; a rectangle carries both; a T made of
    // plates carries the one across its height (y) only.
    const Cas_ cas[] = {
        {"TYPE 0.00538 0.00257 8.356E-5", "T 25", 0, ""},
        {"TYPE 0.00538 0.00257 8.356E-5", "T 25 G 0 0", 0, ""},
        {"TYPE 0.00538 0.00257 8.356E-5", "T Y 30 10 2", 201, "Barre 2"},
        {"TYPE 0.00538 0.00257 8.356E-5", "T 25 G 0 5", 201, "Barre 1"},
        {"TYPE 0.00538 0.00257 8.356E-5", "T Y 30 30 2", 0, ""},
        {"REC 0.2 0.4", "T Y 30 10 2", 0, ""},
        {"REC 0.2 0.4", "T 25 G 4 6", 0, ""},
        {"COMP 0.2 0.01 0.01 0.3", "T Y 30 10", 0, ""},
        {"COMP 0.2 0.01 0.01 0.3", "T Z 30 10 3", 201, "Barre 3"},
    };
    // Each row reads the complete portal again; case 1 would otherwise be refused as a duplicate.
    for (const Cas_& c : cas) {
        SCOPED_TRACE(std::string(c.type) + " | " + c.ligne);
        EXPECT_EQ(ErreurDe(Portique(QStringLiteral("OPTIONS PP Y"), c.type) << "CAS 1" << c.ligne), c.erreur)
            << TexteErreur().toStdString();
        EXPECT_TRUE(TexteErreur().contains(QString::fromUtf8(c.texte))) << TexteErreur().toStdString();
    }
}

// With two states, CAS, COMBI and CONVOI are refused with error 156 until an ETATSACTIFS line has
// come inside the load block; the one among the bars does not count for them.
// QStringList(deuxEtats) makes a copy, since << would add the lines to the base text used by the
// next check.
TEST_F(ChargesEtudeTest, EtatsDeStructure)
{
    // Two states declared, the whole structure in both.
    QStringList deuxEtats =
        Portique(QStringLiteral("OPTIONS PP Y"), QStringLiteral("TYPE 0.00538 0.00257 8.356E-5"),
                 {QStringLiteral("ETATSACTIFS 2")});
    // The state line goes just before the bar lines because it applies to what follows it.
    deuxEtats.insert(deuxEtats.indexOf(QStringLiteral("BARRES")) + 1, QStringLiteral("ETATSACTIFS 1,2"));
    // With several states every case names its state first.
    EXPECT_EQ(ErreurDe(QStringList(deuxEtats) << "CAS 1"), 156);
    EXPECT_EQ(ErreurDe(QStringList(deuxEtats) << "COMBI 10 : 1 1"), 156);
    EXPECT_EQ(ErreurDe(QStringList(deuxEtats) << "CONVOI 20 1 1A3"), 156);
    ASSERT_EQ(ErreurDe(QStringList(deuxEtats) << "ETATSACTIFS 1"
                                              << "CAS 1"
                                              << "N 2 1 0 0"
                                              << "ETATSACTIFS 2"
                                              << "CAS 2"
                                              << "N 2 1 0 0"),
              0)
        << TexteErreur().toStdString();
    EXPECT_EQ(Cas(1)->EtatsStruc, 1);
    EXPECT_EQ(Cas(2)->EtatsStruc, 2);
    // One state: the cases need no ETATSACTIFS.
    EXPECT_EQ(ErreurDe(Portique() << "CAS 1"), 0);
    EXPECT_EQ(Cas(1)->EtatsStruc, 1);
}

TEST_F(ChargesEtudeTest, RepereDeTravailSurLesForcesGlobalesSeulement)
{
    // In space, REP F 1 2 3: x along 1-2 (global Z), y towards node 3 (global X), z = x × y
    // (global Y). Frame values (a, b, c) are global (b, c, a).
    struct Cas_
    {
        const char* ligne;
        bool noeud;
        TV6R attendu; // N, N·m, N/m
    };
    // The first row in numbers: 1 2 3 daN are 10 20 30 N in the frame and become (20, 30, 10) in
    // global axes; the moments 40 50 60 turn the same way to (50, 60, 40).
    const Cas_ cas[] = {
        {"N 2 1 2 3 4 5 6", true, {20, 30, 10, 50, 60, 40}},
        {"D 1 0 0 0 0 0 0", true, {0, 0, 0, 0, 0, 0}},
        {"B 2 U G 1 2 3", false, {20, 30, 10, 0, 0, 0}},
        {"B 2 P G 3 1 2 3", false, {20, 30, 10, 0, 0, 0}},
        {"B 2 R G D 1 1 2 3 F 2", false, {20, 30, 10, 0, 0, 0}},
        {"B 2 Z G 1 0.5 3 0.5 1 2 3", false, {20, 30, 10, 0, 0, 0}},
        // Local and projected values are not turned.
        {"B 2 U L 1 2 3", false, {10, 20, 30, 0, 0, 0}},
        {"B 2 U P Z 1 2 3", false, {10, 20, 30, 0, 0, 0}},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.ligne);
        ASSERT_EQ(ErreurDe(Portique(QStringLiteral("OPTIONS PS Z"), QStringLiteral("CAT IPE300"))
                           << "CAS 1"
                           << "REP F 1 2 3" << c.ligne),
                  0)
            << TexteErreur().toStdString();
        if (c.noeud)
            ExpectV6R(Element<TElCharN>(Cas(1), 0)->F, c.attendu);
        else
            ExpectV6R(Element<TElCharBar>(Cas(1), 0)->FD, c.attendu);
    }
    // D in the frame, on the fixed node: (a, b, c) = (0.001, 0, 0) is a global Z displacement.
    ASSERT_EQ(ErreurDe(Portique(QStringLiteral("OPTIONS PS Z"), QStringLiteral("CAT IPE300"))
                       << "CAS 1"
                       << "REP F 1 2 3"
                       << "D 1 0.001 0 0"),
              0)
        << TexteErreur().toStdString();
    // A displacement turns like a force but is not multiplied by ten: 0.001 stays 0.001, hence the
    // much smaller tolerance.
    ExpectV6R(Element<TElCharN>(Cas(1), 0)->F, {0, 0, 0.001, 0, 0, 0}, 1e-15);
}

// FinDef is false for an end left open, and AbsF is then 0 in lengths and 1 in fractions. Equal
// values from 0 with no end, or up to the fraction 1, become a uniform load over 0 to 1. F 6 stays
// linear although bar 2 is 6 m long: the bar's length does not enter this choice.
TEST_F(ChargesEtudeTest, AbscissesParDefautDesChargesReparties)
{
    struct Cas_
    {
        const char* ligne;
        qint32 pru;
        bool frac;
        bool finDef;
        double absD;
        double absF;
    };
    const Cas_ cas[] = {
        // No D: from 0; no F: to the end (the end not given).
        {"B 2 R G 0 -100 0 : 0 -200 0", pruLineaire, false, false, 0, 0},
        {"B 2 R G D 1 0 -100 0 : 0 -200 0", pruLineaire, false, false, 1, 0},
        {"B 2 R G F D 0.25 0 -100 0 : 0 -200 0", pruLineaire, true, false, 0.25, 1},
        {"B 2 R G 0 -100 0 : F 4 0 -200 0", pruLineaire, false, true, 0, 4},
        // From 0 to the end with equal values: uniform.
        {"B 2 R G 0 -100", pruUniforme, true, true, 0, 1},
        {"B 2 R G F D 0 0 -100 F 1", pruUniforme, true, true, 0, 1},
        {"B 2 R G D 0 0 -100 F 6", pruLineaire, false, true, 0, 6},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.ligne);
        ASSERT_EQ(ErreurDe(Portique() << "CAS 1" << c.ligne), 0) << TexteErreur().toStdString();
        const TElCharBar* ec = Element<TElCharBar>(Cas(1), 0);
        ASSERT_TRUE(ec);
        EXPECT_EQ(ec->PRU, c.pru);
        EXPECT_EQ(ec->Frac, c.frac);
        EXPECT_EQ(ec->FinDef, c.finDef);
        EXPECT_DOUBLE_EQ(ec->AbsD, c.absD);
        EXPECT_DOUBLE_EQ(ec->AbsF, c.absF);
        EXPECT_DOUBLE_EQ(ec->FD(2), -1000);
    }
}

// A force on a blocked component is accepted with a warning, one per node: N 1 100 100 0 counts
// once, N 1,4 100 0 0 twice. An imposed displacement is the reverse: it needs a blocked component,
// and a free one gives error 42, as for the rotation of the pinned node 4.
TEST_F(ChargesEtudeTest, AppuisEtComposantesNonNulles)
{
    struct Cas_
    {
        const char* ligne;
        qint32 erreur;
        qint32 avertissements;
        const char* texte;
    };
    // Node 1 fixed, node 4 pinned (rotation free), node 2 free.
    const Cas_ cas[] = {
        {"N 1 100 0 0", 0, 1, "Noeud 1"},
        {"N 1 0 0 0", 0, 0, ""},
        {"N 1 100 100 0", 0, 1, "Noeud 1"},
        {"N 1,4 100 0 0", 0, 2, "Noeud 1"},
        {"N 4 0 0 5", 0, 0, ""},
        {"N 4 0 7 0", 0, 1, "Noeud 4"},
        {"N 2 100 100 100", 0, 0, ""},
        {"D 1 0.01 0 0.001", 0, 0, ""},
        {"D 4 0.01 0 0", 0, 0, ""},
        {"D 4 0 0 0", 0, 0, ""},
        {"D 2 0 0 0", 0, 0, ""},
        {"D 4 0 0 0.001", 42, 0, "Noeud 4"},
        {"D 2 0 0.01 0", 42, 0, "Noeud 2"},
        {"D 1,2 0.01 0 0", 42, 0, "Noeud 2"},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.ligne);
        EXPECT_EQ(ErreurDe(Portique() << "CAS 1" << c.ligne), c.erreur) << TexteErreur().toStdString();
        if (c.erreur != 0) {
            EXPECT_TRUE(TexteErreur().contains(c.texte)) << TexteErreur().toStdString();
            continue;
        }
        // The counter starts again with each reading, otherwise the rows would add up.
        EXPECT_EQ(UGlobAnalyse::NbAvertissements, c.avertissements);
        const QStringList avert = Messages(u'I');
        EXPECT_EQ(avert.size(), c.avertissements);
        if (c.avertissements > 0 && !avert.isEmpty()) {
            EXPECT_TRUE(avert[0].contains("avertissement 50")) << avert[0].toStdString();
            EXPECT_TRUE(avert[0].contains(c.texte)) << avert[0].toStdString();
        }
    }
}

TEST_F(ChargesEtudeTest, NumerosEtNomsDesCas)
{
    ASSERT_EQ(ErreurDe(Portique() << "CAS -5"
                                  << "CAS ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 6"
                                  << "CAS 7 = nom long"),
              0)
        << TexteErreur().toStdString();
    // A negative number makes a case under its number without sign, not listed.
    ASSERT_TRUE(Cas(5));
    EXPECT_FALSE(Cas(5)->ChListable);
    EXPECT_TRUE(Cas(6)->ChListable);
    // Names are cut to 32 characters: the 26 letters and the digits 0 to 5 remain of the 36 given.
    EXPECT_EQ(Cas(6)->NomAbrege(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(Cas(7)->NomChrgt(), "nom long");
    struct Cas_
    {
        QStringList lignes;
        qint32 erreur;
        const char* texte;
    };
    // Cases, combinations and convoys share one set of numbers, compared without sign, so -3 after
    // 3 is a duplicate; the message shows the number as typed. A reserved word such as STATIQUE
    // cannot be the name before the number.
    const Cas_ cas[] = {
        {{"CAS 0"}, 34, ""},
        {{"CAS 3", "CAS 3"}, 34, "3"},
        {{"CAS -3", "CAS 3"}, 34, "3"},
        {{"CAS 3", "CAS -3"}, 34, "-3"},
        {{"CAS 3", "COMBI 3 : 3 1"}, 34, "3"},
        {{"CAS 3", "CONVOI 3 1 1A3"}, 34, "3"},
        {{"CAS NOM 0"}, 34, ""},
        {{"CAS STATIQUE 4"}, 9, ""},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.lignes.join(" | ").toStdString());
        EXPECT_EQ(ErreurDe(Portique() << c.lignes), c.erreur) << TexteErreur().toStdString();
        EXPECT_TRUE(TexteErreur().contains(QString::fromUtf8(c.texte))) << TexteErreur().toStdString();
    }
}

TEST_F(ChargesEtudeTest, MaxiGenereLesCombinaisons)
{
    // In CAS 1 G 1 the letter is the load type and the last figure its class. The two coefficients
    // of G, 1.33 and 1, each come with and without Q, which makes the four combinations.
    ASSERT_EQ(ErreurDe(Portique(QStringLiteral("OPTIONS PP Y RGL DEFAUT_FR.RGC")) << "CAS 1 G 1"
                                                                                  << "G"
                                                                                  << "CAS 2 Q 2"
                                                                                  << "B 2 U G 0 -300"
                                                                                  << "MAXI 1,2"),
              0)
        << TexteErreur().toStdString();
    EXPECT_TRUE(UO_Maxi::EtatMaxi);
    EXPECT_FALSE(UGlobAnalyse::MaxiSansListes);
    // CM66 over G (class 1) and Q (class 2): 1.33 G, 1.33 G + 1.5 Q, G, G + Q.
    TReglesCombiFR* cm66 = UReglesCombiFR::RegleCombiFRParNom("CM66");
    ASSERT_TRUE(cm66 && cm66->GetListeCombisMaxi());
    EXPECT_EQ(cm66->NbCombisMaxi, 4);
}

TEST_F(ChargesEtudeTest, PositionsDuConvoiArrondiesAuPair)
{
    // (10 × 0.9999 + c) / pas lands on a half exactly: the even neighbour is taken.
    struct Cas_
    {
        const char* longueur; // the second axle's abscissa, the convoy's length
        const char* pas;
        qint32 positions;
    };
    // Rounding halves upward would give 3, 7, 13 and 11 for the first four rows. The first is
    // (9.999 + 0.001) / 4 = 2.5, taken as 2. The last is no half and goes to the nearest whole
    // number.
    const Cas_ cas[] = {
        {"0.001", "4", 2},  // 2.5
        {"3.001", "2", 6},  // 6.5
        {"2.501", "1", 12}, // 12.5
        {"0.501", "1", 10}, // 10.5
        {"4", "1", 14},     // 13.999
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(std::string(c.longueur) + " / " + c.pas);
        ASSERT_EQ(ErreurDe(Chemin() << QStringLiteral("CONVOI 100 %1 1,2").arg(c.pas) << "P G 0 0 -10"
                                    << QStringLiteral("P G %1 0 -20").arg(c.longueur)),
                  0)
            << TexteErreur().toStdString();
        EXPECT_EQ(Cas(100)->NbPasConvoi, c.positions);
        // Positions are cases numbered after the convoy: with 2 positions, 101 and 102 exist and
        // 103 does not.
        EXPECT_TRUE(Cas(100 + c.positions));
        EXPECT_FALSE(Cas(100 + c.positions + 1));
    }
}

TEST_F(ChargesEtudeTest, LimitesEtTypesRefuses)
{
    struct Cas_
    {
        QStringList lignes;
        qint32 erreur;
        const char* texte;
    };
    // Both uses of %1 take k, so every case has its own number and class. The 33 cases themselves
    // are accepted; it is the list given to MAXI that may not exceed 32.
    QStringList trenteTrois;
    for (qint32 k = 1; k <= 33; ++k)
        trenteTrois << QStringLiteral("CAS %1 G %1").arg(k);
    const Cas_ cas[] = {
        // A load type the rules do not know stops with the model's text.
        {{"CAS 1 K 1"}, 0, "Repère de type inconnu : K dans le chargement n° 1"},
        {{"CAS 1 G"}, 53, "1"},
        // Lists of at most 32 cases.
        {QStringList(trenteTrois) << "MAXI 1A33", 16, ""},
        {QStringList(trenteTrois) << "MAXI 1A32", 0, ""},
        // A wall that the study does not hold.
        {{"CAS 1", "P 1 G P 0 -1"}, 104, ""},
    };
    for (const Cas_& c : cas) {
        // The last line alone labels the row, since two of the rows hold more than thirty lines.
        SCOPED_TRACE(c.lignes.mid(c.lignes.size() - 1).join(" | ").toStdString());
        const bool ok = Lire(Portique(QStringLiteral("OPTIONS PP Y RGL DEFAUT_FR.RGC")) << c.lignes);
        // Code 0 alone is no sign of success: the unknown load type K stops the reading with a
        // text and no error number.
        if (c.erreur == 0 && QString(c.texte).isEmpty()) {
            EXPECT_TRUE(ok) << TexteErreur().toStdString();
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(Erreur(), c.erreur) << TexteErreur().toStdString();
        EXPECT_TRUE(TexteErreur().contains(QString::fromUtf8(c.texte))) << TexteErreur().toStdString();
    }
}
