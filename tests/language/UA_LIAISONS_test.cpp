/*
 * Reads small studies that reach the LIAISONS block and checks what it leaves in the model:
 * supports, springs, dependent displacements, joints, welded connections, and the numbers of
 * errors and warnings. Portique builds the text around one portal, LireLiaisons adds the lines
 * under test and runs the reader, and the static lookups then fetch objects from the model's
 * global tables. Those tables are shared, so a lookup describes the latest reading and pointers
 * must be fetched again after a new one. A CHARGES line is added where the checks made at the
 * start of the loads are wanted.
 */
#include "AnalyseTest.h"

#include "foundation/KQZR.StringUtils.h"
#include "language/UA_BARRES.h"
#include "language/UA_LIAISONS.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_AsSou.h"
#include "model/UO_Barre.h"
#include "model/UO_Joint.h"

#include <array>
#include <random>

namespace {

using TTypes = std::array<qint32, 6>;

// A portal read from a whole study: nodes 1 (0, 0), 2 (0, 4), 3 (6, 4), 4 (6, 0), real bars
// 1 (1-2), 2 (2-3), 3 (4-3), then the LIAISONS lines.
class LiaisonsTest : public AnalyseTest
{
protected:
    // The base class goes first, so that the hooks assigned here are the ones left in place for
    // the readings.
    void SetUp() override
    {
        AnalyseTest::SetUp();
        // Bars of the model's own class, as the bars block makes them; they carry no type, so the
        // bars block's own checks are left out of these readings.
        mvoANA::AnalyserLigneBarres = [](TAnalFic&) {
            // The order of the numbers fixes the direction of the bar: "3 4 3" makes bar 3 start
            // at node 4 and end at node 3. The tests of AB supports and of joint ends rely on that
            // reversed bar.
            const qint32 n = MVOANA_G::LireEntierOblig(true);
            TNoeud* n1 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            TNoeud* n2 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            TElt* e = UO_Elts::CreerElFiDeType(UO_Elts::IndexTypeElFi(QStringLiteral("biba")));
            UO_Barre::DefinirBarre(e, n, n1, n2, true);
        };
        mvoANA::FinaliserBarres = nullptr;
        mvoANA::AppliquerProportionsFlambement = nullptr;
    }

    // The study head, the portal in the plane or in space, extra node lines, and LIAISONS.
    static QStringList Portique(const QString& options, const QStringList& noeudsEnPlus = {})
    {
        // A plane study takes two coordinates per node and a study in space three. Node 3 is
        // written "3 6 4" under PP and "3 6 4 0" otherwise, so in space the portal lies in the XY
        // plane even when Z is vertical.
        const bool plan = options.contains(QStringLiteral(" PP"));
        auto nd = [plan](const char* n, const char* x, const char* y) {
            return QStringLiteral("%1 %2 %3%4").arg(n, x, y, plan ? "" : " 0");
        };
        QStringList t = Entete(options);
        t << "NOEUDS" << nd("1", "0", "0") << nd("2", "0", "4") << nd("3", "6", "4") << nd("4", "6", "0");
        t << noeudsEnPlus;
        t << "BARRES"
          << "1 1 2"
          << "2 2 3"
          << "3 4 3"
          << "LIAISONS";
        return t;
    }

    // The lines under test come last in the text. Nothing closes the block unless the caller adds
    // CHARGES itself.
    bool LireLiaisons(const QStringList& lignes, const QString& options = QStringLiteral("OPTIONS PS"),
                      const QStringList& noeudsEnPlus = {})
    {
        return Lire(Portique(options, noeudsEnPlus) << lignes);
    }

    // Also finds node 100, which no bar uses, where the bars hook above passes other arguments.
    static TNoeud* Nd(qint32 n) { return UO_Noeud::TrouverNoeud(n, true, 0); }

    // Null both for a node that is not found and for a node without a support.
    static TAppui* Appui(qint32 n)
    {
        TNoeud* nd = Nd(n);
        return nd ? nd->Appui : nullptr;
    }

    // A node without a support gives six zeros, just like a support free in every component. A
    // test that expects only zeros must therefore also check that the support exists. TypeApp
    // counts components from 1, the array from 0.
    static TTypes Types(qint32 n)
    {
        TTypes t{};
        if (const TAppui* a = Appui(n))
            for (int i = 0; i < 6; ++i)
                t[size_t(i)] = a->TypeApp(i + 1);
        return t;
    }

    // The table of supported nodes is kept apart from the Appui pointer of the node, so the tests
    // check both.
    static bool DansTableAppuis(qint32 n) { return UO_Noeud::NoeudsAppuis->FindByNum(n) != nullptr; }

    // The comparison is case sensitive and the reader stores names in capitals: the joint written
    // "jx" is found as "JX".
    static TJoint* Joint(const QString& nom)
    {
        for (qint32 i = 0; i < UO_Joint::Joints->Count(); ++i)
            if (auto* j = static_cast<TJoint*>(UO_Joint::Joints->GetItem(i)); j->NomModJ == nom)
                return j;
        return nullptr;
    }

    // Null when the element of that number is not a TBarre.
    static TBarre* Barre(qint32 n) { return dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n)); }

    // How many warnings of that number the reading sent.
    static qsizetype Avertissements(qint32 numero)
    {
        // The space after the number is part of the prefix: without it, 29 would also count a
        // warning 291.
        const QString debut = QStringLiteral("> avertissement %1 ").arg(numero);
        qsizetype n = 0;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Texte.startsWith(debut))
                ++n;
        return n;
    }

    // A failed ASSERT leaves only this function, not the test that called it; the caller then goes
    // on with whatever rules are loaded.
    static void ChargerReglesEC()
    {
        QString t;
        ASSERT_TRUE(KQZR::StringUtils::ChargerFichier(QStringLiteral(TRAMVIK_DATA_DIR "/DEFAUT_EC.RGC"),
                                                      KQZR::StringUtils::ModeLecturePartagee, t));
        UFichierReglesCombi::FichierReglesCombi->LoadFromString(t);
        ASSERT_TRUE(UFichierReglesCombi::FichierReglesCombi->fichierOK);
    }
};

} // namespace

TEST_F(LiaisonsTest, MaskOfTheStructureType)
{
    struct Cas
    {
        const char* options;
        // One bit per degree of freedom, from TX = 1 up to RZ = 32. The plane with Y vertical
        // keeps TX, TY and RZ, 1 + 2 + 32 = 35; with Z vertical it keeps TX, TZ and RY, 1 + 4 + 16
        // = 21; in space all six give 63.
        quint8 masque;
    } cas[] = {{"OPTIONS PP Y", 35}, {"OPTIONS PP Z", 21}, {"OPTIONS PS", 63}, {"OPTIONS PS Z", 63}};
    for (const Cas& c : cas) {
        // Cleared before each reading, or the second 63 could be the value left by the first.
        UA_LIAISONS::MasqueDdlDefaut = 0;
        EXPECT_TRUE(LireLiaisons({}, QString::fromLatin1(c.options))) << c.options;
        EXPECT_EQ(UA_LIAISONS::MasqueDdlDefaut, c.masque) << c.options;
    }
}

TEST_F(LiaisonsTest, SupportsOfNodes)
{
    // Blocked -1, free 0, elastic 1, in the order TX, TY, TZ, RX, RY, RZ.
    struct Cas
    {
        // A new support starts blocked in all six components, so "A 2 KTZ 1000" leaves five
        // blocked. A later line on the same node changes only what it names: BRY after six L words
        // blocks RY alone. In a mask, 1, B and X block, 0, O and L free, a dash keeps the present
        // state, and small letters are accepted.
        QStringList lignes;
        qint32 noeud;
        TTypes types;
    } cas[] = {
        {{"A 1"}, 1, {-1, -1, -1, -1, -1, -1}},
        {{"A 1 *111111", "A 1 *---000"}, 1, {-1, -1, -1, 0, 0, 0}},
        {{"A 1 *LLLBXO"}, 1, {0, 0, 0, -1, -1, 0}},
        {{"A 1 *bxolo1"}, 1, {-1, -1, 0, 0, 0, -1}},
        {{"A 2 LTX LTY LTZ LRX LRY LRZ"}, 2, {0, 0, 0, 0, 0, 0}},
        {{"A 2 LTX LTY LTZ LRX LRY LRZ", "A 2 BRY"}, 2, {0, 0, 0, 0, -1, 0}},
        {{"A 2 KTZ 1000"}, 2, {-1, -1, 1, -1, -1, -1}},
        {{"A 2 KTZ 1000", "A 2 BTZ"}, 2, {-1, -1, -1, -1, -1, -1}},
        {{"A 1A3 LRZ"}, 3, {-1, -1, -1, -1, -1, 0}},
        {{"A 1,4 LRX KRY 5"}, 4, {-1, -1, -1, 0, 1, -1}},
    };
    for (const Cas& c : cas) {
        const std::string t = c.lignes.join('/').toStdString();
        ASSERT_TRUE(LireLiaisons(c.lignes)) << t << " : " << TexteErreur().toStdString();
        EXPECT_EQ(Types(c.noeud), c.types) << t;
        EXPECT_TRUE(DansTableAppuis(c.noeud)) << t;
        EXPECT_TRUE(Nd(c.noeud)->NoeudAppui()) << t;
        // Changing a component on a later line is a normal refinement and sends no warning, unlike
        // naming it twice on one line.
        EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0) << t;
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0) << t;
    }
    // A range names every node of it; the others are not supported.
    ASSERT_TRUE(LireLiaisons({"A 1A3 LRZ"}));
    // 1A3 stands for nodes 1 to 3, and each has its own entry in the table.
    EXPECT_EQ(UO_Noeud::NoeudsAppuis->Count(), 3);
    EXPECT_EQ(Appui(4), nullptr);
}

// A support on a node that no bar touches says so; on a node never defined, that it is not.
TEST_F(LiaisonsTest, ASupportOnANodeThatNoBarTouches)
{
    EXPECT_FALSE(LireLiaisons({"A 5"}, QStringLiteral("OPTIONS PS"), {"5 9 9 0"}));
    EXPECT_EQ(Erreur(), 8);
    EXPECT_TRUE(TexteErreur().contains(QString::fromUtf8("Noeud 5 : ")) &&
                TexteErreur().contains(QString::fromUtf8("aucune barre ni aucun élément ne touche ce noeud")))
        << TexteErreur().toStdString();
    EXPECT_FALSE(LireLiaisons({"A 6"}));
    EXPECT_EQ(Erreur(), 8);
    // Both refusals carry the number 8, so only the text separates a node without bars from a node
    // that does not exist.
    EXPECT_FALSE(TexteErreur().contains(QString::fromUtf8("aucune barre"))) << TexteErreur().toStdString();
}

TEST_F(LiaisonsTest, SpringsInNewtonsPerMetreAndPerRadian)
{
    // Base units daN, m and the degree (0.01745329252 rad in the units table).
    ASSERT_TRUE(LireLiaisons({"A 2 KTZ 1000 KRX 3"}));
    // 1000 daN/m is 10000 N/m. The rotation spring is 3 daN.m per degree, that is 30 N.m divided
    // by 0.01745329252 rad, about 1719 N.m/rad.
    EXPECT_DOUBLE_EQ(Appui(2)->CoRigApp(3), 10000.0);
    EXPECT_DOUBLE_EQ(Appui(2)->CoRigApp(4), 3 * 10 / 0.01745329252);
    // A blocked component has no stiffness: its value stays 0 and only its type says that it is
    // held.
    EXPECT_EQ(Appui(2)->CoRigApp(1), 0.0);
    // Units of the text: kN, cm and radians.
    ASSERT_TRUE(Lire(QStringList{"OPTIONS PS", "UNITES kN cm rad", "TITRE essai", "NOEUDS", "1 0 0 0",
                                 "2 0 400 0", "BARRES", "1 1 2", "LIAISONS", "A 2 KTY 5 KRZ 2 KTX -0.5"}))
        << TexteErreur().toStdString();
    // 5 kN/cm is 5000 N over 0.01 m, or 500000 N/m. For the rotation, 2 kN.cm per radian is 20
    // N.m/rad: here the length multiplies instead of dividing. A negative stiffness is accepted
    // and keeps its sign, -0.5 kN/cm giving -50000 N/m.
    EXPECT_DOUBLE_EQ(Appui(2)->CoRigApp(2), 5 * 1000 / 0.01);
    EXPECT_DOUBLE_EQ(Appui(2)->CoRigApp(6), 2 * 1000 * 0.01);
    EXPECT_DOUBLE_EQ(Appui(2)->CoRigApp(1), -0.5 * 1000 / 0.01);
    EXPECT_EQ(Types(2), (TTypes{1, 1, -1, -1, -1, 1}));
    // A component given again blocked or free drops its stiffness.
    ASSERT_TRUE(LireLiaisons({"A 2 KTZ 1000", "A 2 LTZ", "A 3 KTZ 1000", "A 3 *--1---"}));
    EXPECT_EQ(Appui(2)->CoRigApp(3), 0.0);
    // The 1 in third place blocks TZ through a mask, which must clear the spring just as the LTZ
    // word does on node 2.
    EXPECT_EQ(Appui(3)->CoRigApp(3), 0.0);
}

TEST_F(LiaisonsTest, AComponentGivenTwiceWarns)
{
    ASSERT_TRUE(LireLiaisons({"A 3 BTX LTX"}));
    // The last word wins: LTX after BTX leaves TX free.
    EXPECT_EQ(Types(3)[0], 0);
    EXPECT_EQ(Avertissements(29), 1);
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 1);
    ASSERT_TRUE(LireLiaisons({"A 3 KTY 5 BTY LTX KTY 7"}));
    // TY is named three times, which gives two warnings, one for each repetition; LTX in between
    // is named once and adds none. The last spring holds, 7 daN/m or 70 N/m.
    EXPECT_EQ(Types(3)[1], 1);
    EXPECT_DOUBLE_EQ(Appui(3)->CoRigApp(2), 70.0);
    EXPECT_EQ(Avertissements(29), 2);
}

TEST_F(LiaisonsTest, PlaneStructures)
{
    // Y vertical: TX, TY, RZ.
    ASSERT_TRUE(LireLiaisons({"A 1 BTX BTY BRZ", "A 4 BTX BTY LRZ"}, "OPTIONS PP"));
    // TZ, RX and RY are not named, and may not be in this plane, yet they read as blocked because
    // a new support starts that way.
    EXPECT_EQ(Types(1), (TTypes{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Types(4), (TTypes{-1, -1, -1, -1, -1, 0}));
    // Components outside the plane are refused with the error 18 whether they come as a word, a
    // spring, a place in a mask or a dependent displacement. Even freeing one is refused: the 0 in
    // "*--0---" falls on TZ.
    struct Cas
    {
        const char* options;
        const char* ligne;
    } refus[] = {
        {"OPTIONS PP", "A 1 BTZ"},     {"OPTIONS PP", "A 1 LRX"},      {"OPTIONS PP", "A 1 KRY 3"},
        {"OPTIONS PP", "A 1 *--0---"}, {"OPTIONS PP Z", "A 1 BTY"},    {"OPTIONS PP Z", "A 1 LRZ"},
        {"OPTIONS PP Z", "DL 1,2 TY"}, {"OPTIONS PP", "DL 1,2 TX RY"},
    };
    for (const Cas& c : refus) {
        EXPECT_FALSE(LireLiaisons({c.ligne}, c.options)) << c.ligne;
        EXPECT_EQ(Erreur(), 18) << c.options << " " << c.ligne;
    }
    // Z vertical: TX, TZ, RY.
    ASSERT_TRUE(LireLiaisons({"A 1 BTX BTZ KRY 1", "DL 2,3 TZ"}, "OPTIONS PP Z"));
    EXPECT_EQ(Types(1), (TTypes{-1, -1, -1, -1, 1, -1}));
}

TEST_F(LiaisonsTest, YVerticalInputExchangesTheAxes)
{
    // Done before the first reading whose OPTIONS line names EC.
    ChargerReglesEC();
    ASSERT_TRUE(LireLiaisons({"A 1 BTX LTY KTZ 4 LRY KRZ 2", "A 2 *1L1L11", "DL 3,4 TY"}, "OPTIONS PS EC Y"))
        << TexteErreur().toStdString();
    // The exchange comes with EC and Y together. With Y alone the plane study of the mask test
    // kept TY itself, mask 35.
    ASSERT_TRUE(MVOCAGL::SaisieAxeYVertical);
    // The text's Y is the model's Z.
    EXPECT_EQ(Types(1), (TTypes{-1, 1, 0, -1, 1, 0}));
    // KTZ 4 of the text becomes the TY spring, 4 daN/m or 40 N/m, and KRZ 2 the RY spring, 20 N.m
    // per degree. In the same way LTY frees TZ and LRY frees RZ.
    EXPECT_DOUBLE_EQ(Appui(1)->CoRigApp(2), 40.0);
    EXPECT_DOUBLE_EQ(Appui(1)->CoRigApp(5), 20 / 0.01745329252);
    // Masks are exchanged too: in "*1L1L11" the free second place is the text's TY and lands on
    // TZ, while the free fourth place, RX, stays where it is.
    EXPECT_EQ(Types(2), (TTypes{-1, -1, 0, 0, -1, -1}));
    EXPECT_TRUE(Nd(4)->NoeudDependant(3));
    EXPECT_FALSE(Nd(4)->NoeudLie(2));
    // In the plane, the text's vertical TY is the model's TZ, a degree of freedom.
    ASSERT_TRUE(LireLiaisons({"A 1 BTX BTY BRZ", "DL 3,4 TY"}, "OPTIONS PP EC Y"))
        << TexteErreur().toStdString();
    EXPECT_EQ(Types(1), (TTypes{-1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(Nd(4)->NoeudDependant(3));
    // The text's TZ is the axis across the plane here, so it is refused although the model's TZ is
    // a degree of freedom.
    EXPECT_FALSE(LireLiaisons({"A 1 BTZ"}, "OPTIONS PP EC Y"));
    EXPECT_EQ(Erreur(), 18);
}

TEST_F(LiaisonsTest, SupportsCarriedByBars)
{
    // The number after AB serves twice: it names the node and the bar that must start there. "AB
    // 1" works because bar 1 starts at node 1.
    ASSERT_TRUE(LireLiaisons({"A 4", "AB 1", "CHARGES"})) << TexteErreur().toStdString();
    const TAppui* a = Appui(1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->AppuiAB);
    EXPECT_EQ(a->barreAB, Barre(1));
    EXPECT_TRUE(DansTableAppuis(1));
    // One entry for the plain support of node 4 and one for the support carried by bar 1.
    EXPECT_EQ(UO_Noeud::NoeudsAppuis->Count(), 2);

    // A node that does not exist is refused first, with 8; if only the bar is missing or starts
    // elsewhere, the error is 151. A and AB on the same node are refused in either order.
    const TCasErreur cas[] = {
        // Bar 3 ends at node 3 but starts at node 4; there is no bar 4.
        {{"AB 3"}, 151, "Barre 3   : erreur syntaxe appui AB"},
        {{"AB 4"}, 151, "Barre 4   : erreur syntaxe appui AB"},
        {{"AB 9"}, 8, "Noeud 9   : noeud non défini ou descriptif"},
        {{"AB"}, 22, ""},
        {{"A 1", "AB 1"}, 152, "Noeud 1   : interdit de redéfinir un appui AB ou AG"},
        {{"AB 1", "AB 1"}, 152, "Noeud 1   : interdit"},
        {{"AB 1", "A 1 LRZ"}, 152, "Noeud 1   : interdit"},
        // Node 2 starts bar 2 and ends bar 1: the loads refuse it.
        {{"AB 2", "CHARGES"}, 150, "Barre 1 - Noeud 2   : l'appui AB n'accepte qu'une seule barre"},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireLiaisons(c.lignes), c.erreur, c.texte)) << c.lignes.join('/').toStdString();
    }
    // Without the loads nothing checks the other bars.
    EXPECT_TRUE(LireLiaisons({"AB 2"}));
}

TEST_F(LiaisonsTest, GroupedSupports)
{
    // Node 100 is used by no bar: it becomes descriptive when LIAISONS starts (warning 10037).
    const QStringList n100{"100 3 8 0"};
    ASSERT_TRUE(LireLiaisons({"A 1", "A 4 LRZ", "AG 100 1,4"}, "OPTIONS PS", n100))
        << TexteErreur().toStdString();
    TNoeud* g = Nd(100);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->Appui, nullptr);
    // The gathered nodes are kept in the order of the list.
    EXPECT_EQ(g->Appui->noeudsAG, (std::vector<TNoeud*>{Nd(1), Nd(4)}));
    // A gathering node answers to NoeudAppuiGen and not to NoeudAppui, yet stands in the same
    // table as the ordinary supports.
    EXPECT_TRUE(g->NoeudAppuiGen());
    EXPECT_FALSE(g->NoeudAppui());
    EXPECT_TRUE(DansTableAppuis(100));
    // The recorded message shows the short number 37, which is what Avertissements looks for.
    EXPECT_EQ(Avertissements(37), 1);
    ASSERT_TRUE(LireLiaisons({"A 1A4", "AG 100 1A4"}, "OPTIONS PS", n100));
    EXPECT_EQ(Nd(100)->Appui->noeudsAG.size(), 4u);
    // The four supports of the nodes 1 to 4 remain, and node 100 makes the fifth entry.
    EXPECT_EQ(UO_Noeud::NoeudsAppuis->Count(), 5);
    // A supported node carried by a bar may be gathered.
    EXPECT_TRUE(LireLiaisons({"AB 1", "A 4", "AG 100 1A4 SAUF 2,3"}, "OPTIONS PS", n100));

    // Node 2 has no support in the first row, hence 179; in the second it is touched by bars and
    // cannot gather others, hence 180. A node cannot gather itself, nor be given as AG twice.
    const TCasErreur cas[] = {
        {{"A 1", "AG 100 1A2"}, 179}, {{"A 1", "AG 2 1"}, 180},
        {{"A 1", "AG 100"}, 22},      {{"A 1", "AG 100 100"}, 8},
        {{"A 1", "AG 555 1"}, 8},     {{"A 1", "AG 100 1", "AG 100 1"}, 152},
        {{"A 1", "AG 100 7"}, 8},     {{"AG"}, 9},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireLiaisons(c.lignes, "OPTIONS PS", n100), c.erreur))
            << c.lignes.join('/').toStdString();
    }
}

TEST_F(LiaisonsTest, DependentDisplacements)
{
    // The first node of the list is the master and the others follow it. NdMaitre is indexed from
    // 0, whereas NoeudMaitre, NoeudDependant and NoeudLie take components from 1: TZ is index 2
    // but component 3.
    ASSERT_TRUE(LireLiaisons({"DL 1A3 TZ"})) << TexteErreur().toStdString();
    EXPECT_TRUE(MVOCAGL::NoeudsLiesPresents);
    EXPECT_TRUE(Nd(1)->NoeudMaitre(3));
    EXPECT_EQ(Nd(2)->NdMaitre[2], Nd(1));
    EXPECT_EQ(Nd(3)->NdMaitre[2], Nd(1));
    EXPECT_TRUE(Nd(2)->NoeudDependant(3));
    EXPECT_FALSE(Nd(2)->NoeudLie(1));
    EXPECT_FALSE(Nd(4)->NoeudLie(3));
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);

    // A first node that already follows a master hands that master on, for its component only;
    // components in any order.
    ASSERT_TRUE(LireLiaisons({"DL 1,2 TX RZ", "DL 2A4 RZ TX", "DL 2,4 TY"}));
    // Node 2 already follows node 1 in TX and RZ when the second line names it first, so nodes 3
    // and 4 receive node 1 as their master. Every follower thus points straight at the final
    // master, without chains.
    for (qint32 c : {1, 6}) {
        EXPECT_TRUE(Nd(1)->NoeudMaitre(c)) << c;
        for (qint32 n : {2, 3, 4})
            EXPECT_EQ(Nd(n)->NdMaitre[size_t(c - 1)], Nd(1)) << n << " " << c;
    }
    // No earlier line linked node 2 in TY, so there it is a master in its own right.
    EXPECT_TRUE(Nd(2)->NoeudMaitre(2));
    EXPECT_EQ(Nd(4)->NdMaitre[1], Nd(2));

    // The master named again never follows itself, nor does a node listed twice.
    ASSERT_TRUE(LireLiaisons({"DL 1,2 TX", "DL 2,1 TX", "DL 3,3,4 TY"}));
    // In "DL 2,1 TX" the master of node 2 is node 1, the very node that would have to follow. It
    // must keep a null master, or it would depend on itself.
    EXPECT_TRUE(Nd(1)->NoeudMaitre(1));
    EXPECT_EQ(Nd(1)->NdMaitre[0], nullptr);
    EXPECT_EQ(Nd(2)->NdMaitre[0], Nd(1));
    EXPECT_TRUE(Nd(3)->NoeudMaitre(2));
    EXPECT_EQ(Nd(4)->NdMaitre[1], Nd(3));

    // A supported node not free in that component warns once per component and node.
    ASSERT_TRUE(LireLiaisons({"A 1 LTZ", "A 3", "DL 1A3 TZ TX"}));
    // Node 1 is free in TZ but blocked in TX, one warning; node 3 is blocked in both, two more;
    // node 2 has no support. The dependency is recorded in spite of the warning.
    EXPECT_EQ(Avertissements(50), 3);
    EXPECT_TRUE(Nd(3)->NoeudDependant(3));

    // No dependency, no flag.
    ASSERT_TRUE(LireLiaisons({"A 1"}));
    // The previous reading set the flag, so this also shows that a new reading clears it.
    EXPECT_FALSE(MVOCAGL::NoeudsLiesPresents);

    // A list with a single node is refused like an empty one, since a master alone links nothing.
    const TLigneErreur cas[] = {
        {"DL 1 TZ", 22}, {"DL TZ", 22}, {"DL 1,2", 9}, {"DL 1,9 TZ", 8}, {"DL 1,2 TZ BTX", 12}};
    for (const TLigneErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireLiaisons({c.ligne}), c.erreur)) << c.ligne;
    }
}

TEST_F(LiaisonsTest, Joints)
{
    // The first pair: bar 1 at its end on node 2; the bars added after it meet at that node.
    ASSERT_TRUE(LireLiaisons({"JOINT p J1 1 2 2", "JOINT Brides2 jx 2 3 3", "JOINT b J3 3 4"}))
        << TexteErreur().toStdString();
    ASSERT_EQ(UO_Joint::Joints->Count(), 3);
    auto* j1 = Joint("J1");
    ASSERT_NE(j1, nullptr);
    EXPECT_EQ(j1->NomModJ, "J1");
    // The type may be shortened: p gives platines and b gives brides. Capitals are lowered, so
    // Brides2 is stored as brides2.
    EXPECT_EQ(j1->TypeJoint, "platines");
    ASSERT_EQ(j1->exts.size(), 2u);
    EXPECT_EQ(j1->exts[0].BarreJ, Barre(1));
    // OrEx is 1 for the start of a bar and 2 for its end. Bar 1 runs from 1 to 2 and bar 2 from 2
    // to 3, so at node 2 the first is at its end and the second at its start.
    EXPECT_EQ(j1->exts[0].OrEx, 2);
    EXPECT_EQ(j1->exts[1].BarreJ, Barre(2));
    EXPECT_EQ(j1->exts[1].OrEx, 1);
    auto* j2 = Joint("JX");
    ASSERT_NE(j2, nullptr);
    EXPECT_EQ(j2->NomModJ, "JX");
    EXPECT_EQ(j2->TypeJoint, "brides2");
    EXPECT_EQ(j2->exts.size(), 2u);
    auto* j3 = Joint("J3");
    ASSERT_NE(j3, nullptr);
    EXPECT_EQ(j3->TypeJoint, "brides");
    ASSERT_EQ(j3->exts.size(), 1u);
    EXPECT_EQ(j3->exts[0].OrEx, 1);
    // Bars without a material accept no joint (counted warning 20097 of the joints model).
    EXPECT_EQ(Avertissements(97), 3);

    const TLigneErreur cas[] = {
        {"JOINT", 9}, {"JOINT p", 9}, {"JOINT p J2", 9}, {"JOINT p J2 1", 9}, {"JOINT p J2 9 2", 32}};
    for (const TLigneErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireLiaisons({c.ligne}), c.erreur)) << c.ligne;
    }
}

TEST_F(LiaisonsTest, WeldedConnections)
{
    // The first bar after the name is the chord and the next ones, three at most, are the braces.
    // A chord alone is accepted.
    ASSERT_TRUE(LireLiaisons({"ASSOU s1 2 1 3", "ASSOU S2 2"})) << TexteErreur().toStdString();
    ASSERT_EQ(UO_AsSou::AssemblagesSoudes->Count(), 2);
    TAsSou* a = nullptr;
    // Searched by the name in capitals, since the reader turns s1 into S1.
    for (qint32 i = 0; i < UO_AsSou::AssemblagesSoudes->Count(); ++i)
        if (auto* x = dynamic_cast<TAsSou*>(UO_AsSou::AssemblagesSoudes->Objet(i)); x->NomObj() == "S1")
            a = x;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->NomObj(), "S1");
    EXPECT_EQ(a->Membrure, Barre(2));
    EXPECT_EQ(a->Treillis[0].Barre, Barre(1));
    EXPECT_EQ(a->Treillis[1].Barre, Barre(3));
    EXPECT_EQ(a->Treillis[2].Barre, nullptr);
    // Normaliser ran: a chord without a section type is refused in its text.
    EXPECT_NE(a->AssEr, "(indéfini)");
    EXPECT_FALSE(a->AssEr.isEmpty());

    // Four braces give the error 21. The row with 0 must be read without error: three braces are
    // allowed, even with bar 2 given twice.
    const TLigneErreur cas[] = {{"ASSOU", 9},
                                {"ASSOU S1", 9},
                                {"ASSOU S1 9", 32},
                                {"ASSOU S1 1 2 9", 32},
                                {"ASSOU S1 1 2 3 1 2", 21},
                                {"ASSOU S1 1 2 3 2", 0}};
    for (const TLigneErreur& c : cas) {
        if (c.erreur == 0) {
            EXPECT_TRUE(LireLiaisons({c.ligne})) << c.ligne;
            continue;
        }
        EXPECT_TRUE(ErreurLue(LireLiaisons({c.ligne}), c.erreur)) << c.ligne;
    }
}

TEST_F(LiaisonsTest, ReleasesGoToTheReleaseReader)
{
    // Both spellings must lead to the same reader. A line that is accepted passes without further
    // checks.
    for (const char* ligne : {"R 1 D LRZ", "RELAX 1 D LRZ"}) {
        if (!LireLiaisons({ligne})) {
            // Only the stand-in of the release reader may refuse these lines.
            EXPECT_EQ(Erreur(), 103) << ligne;
        }
    }
}

TEST_F(LiaisonsTest, BadLines)
{
    // The numbers follow the stage at which the line fails: 3 for an unknown first word, 22 for a
    // missing node list, 9 for a missing or malformed component, 30 for a spring without its
    // value, and 12 for words left over. A mask needs exactly six valid characters, so five,
    // seven, a Q or none at all give 9.
    const TLigneErreur cas[] = {
        {"X 1", 3},
        {"B 1", 3},
        {"TX", 3},
        {"A", 22},
        {"A *111111", 22},
        {"A 9 BTX", 8},
        {"A 1 TX", 9},
        {"A 1 KTZ", 30},
        {"A 1 KTZ BTX", 30},
        {"A 1 *11111", 9},
        {"A 1 *1111111", 9},
        {"A 1 *11111Q", 9},
        {"A 1 *", 9},
        {"A 1 BTX 3", 12},
        {"A 1 FX", 12},
        {"A 1 *111111 BTX", 12},
        // A word of the list that is no reserved word names a group.
        {"A BTX", 76},
    };
    for (const TLigneErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireLiaisons({c.ligne}), c.erreur)) << c.ligne;
    }
    EXPECT_FALSE(LireLiaisons({"X 1"}));
    EXPECT_TRUE(TexteErreur().contains("fonction inconnue (erreur 3 )")) << TexteErreur().toStdString();
    EXPECT_FALSE(LireLiaisons({"A 1 KTZ"}));
    EXPECT_TRUE(TexteErreur().contains("paramètre numérique attendu")) << TexteErreur().toStdString();
}

TEST_F(LiaisonsTest, SpaceFrameWithAVerticalSpring)
{
    // The mask and the codes do not mix on one line: codes after a mask are left over.
    EXPECT_FALSE(Lire(Portique("OPTIONS PS Z") << "A 4 *111000 KTZ 1000"));
    // The same two instructions are accepted below, once they stand on separate lines.
    EXPECT_EQ(Erreur(), 12);
    // Z vertical in space: KTZ is the vertical spring, 1000 daN/m.
    ASSERT_TRUE(Lire(Portique("OPTIONS PS Z") << "A 1 *111111"
                                              << "A 4 *111000"
                                              << "A 4 KTZ 1000"
                                              << "CHARGES"))
        << TexteErreur().toStdString();
    EXPECT_EQ(UA_LIAISONS::MasqueDdlDefaut, 63);
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
    EXPECT_EQ(Types(1), (TTypes{-1, -1, -1, -1, -1, -1}));
    // The mask blocks the translations and frees the rotations; the later KTZ line turns TZ alone
    // from blocked to elastic.
    EXPECT_EQ(Types(4), (TTypes{-1, -1, 1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(Appui(4)->CoRigApp(3), 10000.0);
}

TEST_F(LiaisonsTest, PortalFixedAndPinnedReadTwice)
{
    const QStringList texte = Portique("OPTIONS PP Y") << "A 1 BTX BTY BRZ"
                                                       << "A 4 BTX BTY LRZ"
                                                       << "CHARGES";
    // The second pass reads the same text over the model left by the first. Supports kept from the
    // first reading would show up as a count above 2, or as repeated definitions.
    for (int lecture = 0; lecture < 2; ++lecture) {
        ASSERT_TRUE(Lire(texte)) << TexteErreur().toStdString();
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
        EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
        EXPECT_EQ(UO_Noeud::NoeudsAppuis->Count(), 2);
        EXPECT_EQ(Types(1), (TTypes{-1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(Types(4), (TTypes{-1, -1, -1, -1, -1, 0}));
        EXPECT_EQ(Appui(2), nullptr);
        EXPECT_EQ(Appui(3), nullptr);
    }
}

TEST_F(LiaisonsTest, PrefixedComponentWords)
{
    struct Cas
    {
        const char* texte;
        // In the rows that match, the last digit is the component from TX = 0 to RZ = 5, and the
        // tens tell the prefix: 33 for none, 34 for L, 35 for K, 36 for B. 0 means that no whole
        // component word was found; BTXA is refused for its extra letter.
        qint32 code;
        // Positions count from 1. After "BTX 1" the reader stands at 5, on the figure, with the
        // space already skipped. When nothing matches it must stay at 1, so that the caller can
        // try to read the word as something else.
        qint32 apres; // the position after the call
    } cas[] = {
        {"BTX 1", 360, 5}, {"ltz", 342, 4}, {"KRZ 3", 355, 5}, {"TY", 331, 3}, {"  brx", 363, 6},
        {"XTX", 0, 1},     {"BT", 0, 1},    {"BTXA", 0, 1},    {"FX", 0, 1},   {"K", 0, 1},
        {"", 0, 1},        {"1", 0, 1},     {"*111111", 0, 1},
    };
    for (const Cas& c : cas) {
        TAnalFic l = TAnalFic::InitStr(QString::fromLatin1(c.texte));
        EXPECT_EQ(UA_BARRES::LirePrefixeComposante(l), c.code) << c.texte;
        EXPECT_EQ(l.PCar, c.apres) << c.texte;
    }
    std::array<qint32, 6> etats{};
    TAnalFic sans = TAnalFic::InitStr(QStringLiteral("BTX"));
    // Without a star nothing is consumed, so the caller can go on to read component words from the
    // same place.
    EXPECT_FALSE(UA_BARRES::LireMasqueComposantes(sans, etats));
    EXPECT_EQ(sans.PCar, 1);
    TAnalFic avec = TAnalFic::InitStr(QStringLiteral(" *-oX1l0 ;"));
    EXPECT_TRUE(UA_BARRES::LireMasqueComposantes(avec, etats));
    // These states differ from those of TypeApp: here 1 is blocked, 0 free and -1 unchanged,
    // whereas a support stores -1 for blocked.
    EXPECT_EQ(etats, (std::array<qint32, 6>{-1, 0, 1, 1, 0, 0}));
}

// Random lines of the block over the portal: each is read or refused with a numbered error,
// never with a crash or another exception.
TEST_F(LiaisonsTest, RandomLines)
{
    const QStringList mots = {"A",   "AB",  "AG",      "DL",     "JOINT", "ASSOU", "1",    "2",  "4",  "100",
                              "1A4", "1,3", "BTX",     "LTY",    "KTZ",   "KRX",   "5",    "-3", "TX", "TZ",
                              "RZ",  "*",   "*111111", "*--0L-", "p",     "J1",    "SAUF", ",",  "X",  "0"};
    // The fixed seed, with the remainder used instead of a library distribution, repeats the same
    // 300 texts on each run, so a failure can be reproduced.
    std::mt19937 alea(20261217);
    for (int essai = 0; essai < 300; ++essai) {
        QStringList lignes;
        // One to four lines of one to six words each.
        for (int i = int(alea() % 4) + 1; i > 0; --i) {
            QStringList ligne;
            for (int k = int(alea() % 6) + 1; k > 0; --k)
                ligne.append(mots[int(alea() % mots.size())]);
            lignes.append(ligne.join(u' '));
        }
        // Ends the block, so that the checks made when the loads start are run on the random
        // supports too.
        lignes.append(QStringLiteral("CHARGES"));
        bool lu = false;
        // A failure is recorded with its text and the loop goes on; lu stays false, so the error
        // number is examined as well.
        try {
            lu = LireLiaisons(lignes, "OPTIONS PS", {"100 3 8 0"});
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << lignes.join('\n').toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << lignes.join('\n').toStdString();
        }
        if (!lu) {
            EXPECT_GT(Erreur(), 0) << lignes.join('\n').toStdString();
        }
        // The pointer to the current reader must be cleared after a refusal as after a success, or
        // it would still point to a reader that is gone.
        EXPECT_EQ(UGlobAnalyse::LecteurCourant, nullptr);
    }
}
