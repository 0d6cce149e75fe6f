#include "NoeudsLangageTest.h"

#include "common/MessageDe.h"

#include <random>

using namespace UA_NOEUDS;

namespace {

class LigneNoeudsTest : public NoeudsLangageTest
{
protected:
    void SetUp() override
    {
        NoeudsLangageTest::SetUp();
        DebutBlocNoeuds();
    }

    // Units in force: lengths and angles by their words.
    static void Unites(const QString& mots) { UUnites::LireCommandeUnites(mots); }

    static const TNoeud* NoeudModele(qint32 index0) { return UO_Noeud::NoeudsModele->GetItem(index0); }
};

// ---------------------------------------------------------------------------------------------
// Coordinate modes

TEST_F(LigneNoeudsTest, RoundTripConversionsAreTheIdentity)
{
    std::mt19937 gen(19);
    std::uniform_real_distribution<double> d(-10, 10);
    for (quint8 mode = 0; mode <= 6; ++mode) {
        ModeCoordonnees = mode;
        std::vector<TV3R> points{TV3R(), TV3R(0, 0, 3), TV3R(0, -2, 0), TV3R(-1, 0, 0)};
        for (int i = 0; i < 200; ++i)
            points.emplace_back(d(gen), d(gen), d(gen));
        for (const TV3R& p : points) {
            const TV3R m = CooModeDeCartesien(p);
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(mode) << " (" << p.x << ", " << p.y << ", " << p.z << ")");
            ExpectV3R(CartesienDeCooMode(m), p.x, p.y, p.z, 1e-12);
            if (mode >= 1) {
                EXPECT_GE(m.y, -Pi / 2);
                EXPECT_LT(m.y, 3 * Pi / 2);
            }
            if (mode >= 4) {
                EXPECT_GE(m.z, -Pi / 2);
                EXPECT_LE(m.z, Pi / 2);
            }
        }
    }
}

TEST_F(LigneNoeudsTest, ConversionsWorkedOutByHand)
{
    const double r3 = std::sqrt(3.0);
    struct Cas
    {
        quint8 mode;
        TV3R valeurs;
        TV3R point;
    } cas[] = {
        {0, {1, 2, 3}, {1, 2, 3}},
        // COP about X: (y, z) is the plane; about Y: (z, x); about Z: (x, y).
        {1, {2, Pi / 2, 5}, {5, 0, 2}},
        {2, {2, Pi / 2, 5}, {2, 5, 0}},
        {3, {2, Pi / 2, 5}, {0, 2, 5}},
        {1, {2, 0, 5}, {5, 2, 0}},
        {2, {2, 0, 5}, {0, 5, 2}},
        // COS about Z of (2, 90°, 30°).
        {6, {2, Pi / 2, Pi / 6}, {0, r3, 1}},
        {4, {2, 0, Pi / 6}, {1, r3, 0}},
        {5, {2, 0, -Pi / 6}, {0, -1, r3}},
    };
    for (const Cas& c : cas) {
        ModeCoordonnees = c.mode;
        SCOPED_TRACE(int(c.mode));
        ExpectV3R(CartesienDeCooMode(c.valeurs), c.point.x, c.point.y, c.point.z);
        ExpectV3R(CooModeDeCartesien(c.point), c.valeurs.x, c.valeurs.y, c.valeurs.z);
    }
    // The angle lies in [-π/2, 3π/2); on the axis θ = 0, at the origin φ = 0.
    ModeCoordonnees = 3;
    ExpectV3R(CooModeDeCartesien(TV3R(0, -1, 0)), 1, -Pi / 2, 0);
    ExpectV3R(CooModeDeCartesien(TV3R(-1, -1, 0)), std::sqrt(2.0), 5 * Pi / 4, 0);
    ExpectV3R(CooModeDeCartesien(TV3R(-1, 0, 0)), 1, Pi, 0);
    ExpectV3R(CooModeDeCartesien(TV3R(0, 0, 4)), 0, 0, 4);
    ModeCoordonnees = 6;
    ExpectV3R(CooModeDeCartesien(TV3R(0, 0, -4)), 4, 0, -Pi / 2);
    ExpectV3R(CooModeDeCartesien(TV3R()), 0, 0, 0);
}

TEST_F(LigneNoeudsTest, TheModeCommands)
{
    struct Cas
    {
        const char* ligne;
        qint32 axeVerticalZ;
        bool yVerticalEC;
        quint8 mode;
    } cas[] = {
        {"COR", 0, false, 0},
        {"COP", 0, false, 3},
        {"COP X", 0, false, 1},
        {"COP Y", 1, false, 2},
        {"cop z", 0, false, 3},
        {"COS X", 0, false, 4},
        {"COS Z", 0, false, 6},
        // COS alone is about the vertical: the text's, with the Y-vertical input.
        {"COS", 0, false, 5},
        {"COS", 1, false, 6},
        {"COS", 1, true, 5},
    };
    for (const Cas& c : cas) {
        Structure(false, c.axeVerticalZ, c.yVerticalEC);
        ModeCoordonnees = 2;
        Analyser({c.ligne});
        EXPECT_EQ(ModeCoordonnees, c.mode) << c.ligne;
    }
}

TEST_F(LigneNoeudsTest, TheUnitsGiveMetresAndRadians)
{
    Unites("cm deg");
    Analyser({"COP Z", "1 200 90 100", "COS Z", "2 200 90 30", "COR", "3 10 20 30"});
    ExpectCo(1, 0, 2, 1, 1e-9);
    ExpectCo(2, 0, std::sqrt(3.0), 1, 1e-9);
    ExpectCo(3, 0.1, 0.2, 0.3, 1e-15);
    ModeCoordonnees = 6;
    TV3R v(200, 90, 30);
    AppliquerUnitesCoo(v);
    ExpectV3R(v, 2, Pi / 2, Pi / 6, 1e-9);
    RetirerUnitesCoo(v);
    ExpectV3R(v, 200, 90, 30, 1e-9);
    ModeCoordonnees = 2;
    v = TV3R(100, 180, 50);
    AppliquerUnitesCoo(v);
    ExpectV3R(v, 1, Pi, 0.5, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Imposed coordinates

TEST_F(LigneNoeudsTest, InAPlaneProblemTheOutOfPlaneCoordinateIsImposed)
{
    Structure(true, 0);
    DebutBlocNoeuds();
    Analyser({"1 2 3"});
    ExpectCo(1, 2, 3, 0);
    EXPECT_TRUE(CoordonneesImposees.Imposee[2]);
    EXPECT_EQ(ErreurLignes({"DEFCOO 3 1"}),
              "** arrêt analyse l.1 : DEFCOO : index de coordonnée refusé en mode "
              "plan (erreur 198 )\r\n texte ligne : DEFCOO 3 1");
    EXPECT_EQ(ErreurLignes({"DEFCOO 3"}).contains("(erreur 198 )"), true);

    // Z vertical: y is imposed, the text gives x and z.
    Structure(true, 1);
    DebutBlocNoeuds();
    Analyser({"2 2 3", "DEFCOO 1 5", "3 7", "DEFCOO 1", "4 1 1"});
    ExpectCo(2, 2, 0, 3);
    ExpectCo(3, 5, 0, 7);
    ExpectCo(4, 1, 0, 1);
    EXPECT_EQ(ErreurLignes({"DEFCOO 2 1"}),
              "** arrêt analyse l.1 : DEFCOO : index de coordonnée refusé en mode "
              "plan (erreur 198 )\r\n texte ligne : DEFCOO 2 1");
    Analyser({"DEFCOO 3 1", "5 1"});
    ExpectCo(5, 1, 0, 1);
    Analyser({"DEFCOO"});

    // COP Z in a plane problem imposes h; COP X imposes nothing.
    Structure(true, 0);
    Analyser({"COP Z", "6 2 90", "COP X", "7 2 0 1"});
    ExpectCo(6, 0, 2, 0, 1e-9);
    ExpectCo(7, 1, 2, 0, 1e-9);
}

TEST_F(LigneNoeudsTest, DefcooImposesAndReleases)
{
    Analyser({"DEFCOO 3 2.5", "1 1 1", "DEFCOO 1 4", "2 6", "DEFCOO", "3 1 2 3"});
    ExpectCo(1, 1, 1, 2.5);
    ExpectCo(2, 4, 6, 2.5);
    ExpectCo(3, 1, 2, 3);
    // The imposed value is in input units, a change of mode frees it, a block start too.
    Unites("cm");
    Analyser({"DEFCOO 3 50", "4 100 100", "COR", "5 1 2 3", "DEFCOO 2 7"});
    ExpectCo(4, 1, 1, 0.5);
    ExpectCo(5, 0.01, 0.02, 0.03);
    DebutBlocNoeuds();
    EXPECT_FALSE(CoordonneesImposees.Imposee[1]);
}

// ---------------------------------------------------------------------------------------------
// Node lines

TEST_F(LigneNoeudsTest, InterpolationBetweenTwoPoints)
{
    Analyser({"1A5 0 0 0 4 0 0"});
    ASSERT_EQ(UO_Noeud::NoeudsModele->Count(), 5);
    for (qint32 i = 0; i < 5; ++i) {
        EXPECT_EQ(NoeudModele(i)->NumExOXQ, i + 1);
        ExpectCo(i + 1, i, 0, 0);
    }
    // From an existing node 1.
    NouvelleLecture(false, 0);
    Analyser({"1 0 0 0", "1A5 4 0 0"});
    ASSERT_EQ(UO_Noeud::NoeudsModele->Count(), 5);
    for (qint32 i = 0; i < 5; ++i)
        ExpectCo(i + 1, i, 0, 0);
    NouvelleLecture(false, 0);
    // From an existing start node, and to an existing end node.
    Analyser({"11 1 1 1", "11A15 5 5 1", "20 0 0 0", "17A20 3 0 0"});
    for (qint32 i = 0; i < 5; ++i)
        ExpectCo(11 + i, 1 + i, 1 + i, 1);
    ExpectCo(17, 3, 0, 0);
    ExpectCo(18, 2, 0, 0);
    ExpectCo(19, 1, 0, 0);
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 9);
    // A step list.
    Analyser({"31A35I2 0 0 0 2 0 0"});
    ExpectCo(31, 0, 0, 0);
    ExpectCo(33, 1, 0, 0);
    ExpectCo(35, 2, 0, 0);
    EXPECT_EQ(Nd(32), nullptr);
}

TEST_F(LigneNoeudsTest, EqualAnglesMakeAFullTurn)
{
    Analyser({"COP Z", "1A5 2 0 0 2 0 0"});
    for (qint32 k = 0; k < 5; ++k)
        ExpectCo(1 + k, 2 * std::cos(k * Pi / 2), 2 * std::sin(k * Pi / 2), 0, 1e-9);
    // Existing end points are read back in the mode: a half circle from node 10 to node 12.
    Analyser({"COR", "10 0 1 0", "12 0 -1 0", "COP X", "10A12"});
    ExpectCo(11, 0, 0, 1, 1e-12);
}

TEST_F(LigneNoeudsTest, RepeatedTransformations)
{
    // The echo of LIST gives the order of creation.
    MVOANA_G::ModeLIST = true;
    Analyser({"1 0 0 0", "2 0 1 0", "R 3 10 T 1 0 0 DE 1A2"});
    MVOANA_G::ModeLIST = false;
    QStringList ordre;
    for (const auto& m : Messages())
        if (m.Type == u'L')
            ordre.append(m.Texte.left(10).trimmed());
    EXPECT_EQ(ordre, QStringList({"1", "2", "11", "21", "31", "12", "22", "32"}));
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 8);
    for (qint32 k = 1; k <= 3; ++k) {
        ExpectCo(1 + 10 * k, k, 0, 0);
        ExpectCo(2 + 10 * k, k, 1, 0);
    }
    // A rotation repeated in COP Z: each copy from the previous one.
    Analyser({"COP Z", "5 1 0 0", "R 3 1 T 0 90 0 DE 5"});
    ExpectCo(6, 0, 1, 0, 1e-9);
    ExpectCo(7, -1, 0, 0, 1e-9);
    ExpectCo(8, 0, -1, 0, 1e-9);
    // A negative increment, D and a name.
    Analyser({"COR", "40 1 1 1", "R 2 -1 S 1 1 DE 40 D = SYM"});
    ExpectCo(39, -1, -1, -1);
    ExpectCo(38, 1, 1, 1);
    EXPECT_TRUE(Nd(38)->NoeudDes());
    EXPECT_EQ(Nd(39)->NomObj(), "SYM");
}

TEST_F(LigneNoeudsTest, ARepetitionUnderAWorkingFrame)
{
    // Local x along global Y, origin (10, 0, 0): every copy one unit further along local x, each
    // from the previous copy in the frame.
    Analyser({"1 10 0 0", "REP F C A 10 0 0 RZ 90", "R 3 1 T 1 0 0 DE 1", "COP Z", "R 1 10 T 0 90 0 DE 2"});
    ExpectCo(2, 10, 1, 0, 1e-9);
    ExpectCo(3, 10, 2, 0, 1e-9);
    ExpectCo(4, 10, 3, 0, 1e-9);
    // A quarter turn about the frame's z axis through its origin: local (1, 0, 0) to (0, 1, 0).
    ExpectCo(12, 9, 0, 0, 1e-9);
}

TEST_F(LigneNoeudsTest, SymmetriesWithTheirFactor)
{
    // Centre c = (1, 2, 3), point p = (4, 6, 8): c - k·(p - c) on the axes the kind names.
    struct Cas
    {
        const char* transformation;
        TV3R k1;
        TV3R k2;
    } cas[] = {
        {"S 5", {-2, -2, -2}, {-5, -6, -7}},  {"SA X 5", {4, -2, -2}, {4, -6, -7}},
        {"SA Y 5", {-2, 6, -2}, {-5, 6, -7}}, {"SA Z 5", {-2, -2, 8}, {-5, -6, 8}},
        {"SP X 5", {-2, 6, 8}, {-5, 6, 8}},   {"SP Y 5", {4, -2, 8}, {4, -6, 8}},
        {"SP Z 5", {4, 6, -2}, {4, 6, -7}},
    };
    Analyser({"5 1 2 3", "1 4 6 8", "2 4 6 8"});
    qint32 n = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.transformation);
        Analyser({QStringLiteral("%1A%2 %3 1 DE 1A1").arg(n).arg(n).arg(c.transformation),
                  QStringLiteral("%1 %2 2 DE 2").arg(n + 1).arg(c.transformation)});
        ExpectCo(n, c.k1.x, c.k1.y, c.k1.z);
        ExpectCo(n + 1, c.k2.x, c.k2.y, c.k2.z);
        n += 10;
    }
    // Symmetric through node 5 two nodes at once.
    Analyser({"11A12 S 5 1 DE 1A2"});
    ExpectCo(11, -2, -2, -2);
    ExpectCo(12, -2, -2, -2);
}

TEST_F(LigneNoeudsTest, GenerationAlongAVector)
{
    Analyser({"1 0 0 0", "2 3 4 0", "10A12 TV 1 2 2", "20A21 TV F 1 2 0.5 NF"});
    ExpectCo(10, 1.2, 1.6, 0);
    ExpectCo(11, 2.4, 3.2, 0);
    ExpectCo(12, 3.6, 4.8, 0);
    ExpectCo(20, 1.5, 2, 0);
    ExpectCo(21, 3, 4, 0);
    EXPECT_FALSE(Nd(21)->NoeudFusionnable());
    // d is in metres whatever the length unit, and the points are global under a frame.
    Unites("cm");
    Analyser({"REP F C A 100 0 0", "30 TV 1 2 1", "DEPLACER 10 TV F 1 2 1"});
    ExpectCo(30, 0.6, 0.8, 0);
    ExpectCo(10, 3, 4, 0);
}

TEST_F(LigneNoeudsTest, MoveRenameAndChangeKind)
{
    Analyser({"1A4 0 0 0 3 0 0", "DEPLACER 3 T 0 0 1", "DEPLACER 4 1 2 3", "DEPLACER 1A2 T 0 5 0"});
    ExpectCo(3, 2, 0, 1);
    ExpectCo(4, 1, 2, 3);
    ExpectCo(1, 0, 5, 0);
    ExpectCo(2, 1, 5, 0);
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 4);
    // The flag ends with its line, even a failing one.
    EXPECT_FALSE(CoordonneesImposees.Deplacer);
    ErreurLignes({"DEPLACER 9 1 0 0"});
    EXPECT_FALSE(CoordonneesImposees.Deplacer);
    // Moved from other nodes, and in the current mode.
    Analyser({"DEPLACER 1A2 T 0 0 -1 DE 3A4", "COP Z", "DEPLACER 3 2 90 0"});
    ExpectCo(1, 2, 0, 0);
    ExpectCo(2, 1, 2, 2);
    ExpectCo(3, 0, 2, 0, 1e-9);

    Analyser({"COR", "1A2 = appui", "3 D", "4 NF"});
    EXPECT_EQ(Nd(1)->NomObj(), "APPUI");
    EXPECT_EQ(Nd(2)->NomObj(), "APPUI");
    EXPECT_TRUE(Nd(3)->NoeudDes());
    EXPECT_TRUE(UO_Noeud::NoeudsDescriptifs->Contient(static_cast<TObjXQ*>(Nd(3))));
    EXPECT_FALSE(UO_Noeud::NoeudsModele->Contient(static_cast<TObjXQ*>(Nd(3))));
    EXPECT_FALSE(Nd(4)->NoeudFusionnable());
    EXPECT_FALSE(Nd(4)->NoeudDes());
    // A descriptive node is still a node to move or to name.
    Analyser({"DEPLACER 3 7 7 7", "3 = DESC"});
    ExpectCo(3, 7, 7, 7);
    EXPECT_EQ(Nd(3)->NomObj(), "DESC");
    // A point moved to is read in the working frame.
    Analyser({"REP F C A 0 0 10", "DEPLACER 4 1 1 1"});
    ExpectCo(4, 1, 1, 11);
}

TEST_F(LigneNoeudsTest, DescriptiveNodesUnmergeableAndGroups)
{
    UO_Noeud::ToleranceFusion = 0.01;
    Analyser({"1 0 0 0", "2 0 0 0.001 NF", "3 0 0 0.002", "4 0 0 0 D", "5A6 1 0 0 2 0 0 GROUPES GA GB = N",
              "7 1 1 1 D NF GROUPES GA"});
    EXPECT_FALSE(Nd(2)->NoeudEstFusionne());
    EXPECT_EQ(UO_Noeud::NoeudsModele->GetItem(2)->NoeudSource, Nd(1)); // 3 merged into 1
    EXPECT_TRUE(Nd(4)->NoeudDes());
    EXPECT_TRUE(UO_Noeud::NoeudsDescriptifs->Contient(static_cast<TObjXQ*>(Nd(4))));
    EXPECT_EQ(Nd(5)->NomObj(), "N");
    EXPECT_EQ(Nd(6)->NomObj(), "N");
    EXPECT_EQ(UO_Groupe::ListeBruteDuGroupe("GA"), "5,6,7");
    EXPECT_EQ(UO_Groupe::ListeBruteDuGroupe("GB"), "5,6");
    EXPECT_TRUE(Nd(7)->NoeudDes());
    EXPECT_FALSE(Nd(7)->NoeudFusionnable());
    // New nodes go into the active groups.
    UO_Groupe::ActiverGroupe("GB");
    Analyser({"8 5 5 5"});
    EXPECT_EQ(UO_Groupe::ListeBruteDuGroupe("GB"), "5,6,8");
}

TEST_F(LigneNoeudsTest, PointOfAnExistingNode)
{
    Analyser(
        {"1 1 2 3", "2 COOND 1", "COP Z", "3 COOND 1", "4 T COOND 1 DE 1", "COR", "5A7 COOND 1 COOND 4"});
    ExpectCo(2, 1, 2, 3);
    ExpectCo(3, 1, 2, 3, 1e-12);
    // COP Z translation by (r, θ, h) of node 1: r doubles, θ doubles, h doubles.
    const double r = std::sqrt(5.0);
    const double t = 2 * std::atan2(2.0, 1.0);
    ExpectCo(4, 2 * r * std::cos(t), 2 * r * std::sin(t), 6, 1e-12);
    ExpectCo(6, (1 + 2 * r * std::cos(t)) / 2, (2 + 2 * r * std::sin(t)) / 2, 4.5, 1e-12);
}

TEST_F(LigneNoeudsTest, TheEchoOfLIST)
{
    MVOANA_G::ModeLIST = true;
    Analyser({"12 1.23456 -2 1000", "REP F C A 1 0 0", "13 1 0 0"});
    MVOANA_G::ModeLIST = false;
    Analyser({"14 0 0 0"});
    std::vector<QString> lignes;
    for (const auto& m : Messages())
        if (m.Type == u'L')
            lignes.push_back(m.Texte);
    // The point as passed in, in metres: in the working frame for node 13.
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0], "        12          1.235         -2.000       1000.000");
    EXPECT_EQ(lignes[1], "        13          1.000          0.000          0.000");
    ExpectCo(13, 2, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Functions of expressions and the extent

TEST_F(LigneNoeudsTest, NodeFunctions)
{
    Analyser({"1 1 2 3", "2 4 6 3"});
    EXPECT_DOUBLE_EQ(Evaluer("X(1)+Y(1)*10+Z(1)*100").val_D(), 321);
    EXPECT_DOUBLE_EQ(Evaluer("DIST(1,2)").val_D(), 5);
    EXPECT_DOUBLE_EQ(Evaluer("DIST(1,9)").val_D(), 0);
    Tvaleur v;
    EXPECT_EQ(TAnalFic::InitStr("X(9)").LireExp(v, false), QChar(255));
    double r = 7;
    EXPECT_FALSE(FonctionCoordonneeNoeud(r, 1, 9));
    EXPECT_EQ(r, 7);
    // In the working frame, the mode and the units.
    Unites("cm deg");
    Analyser({"REP F C A 100 0 0", "COP Z"});
    EXPECT_NEAR(Evaluer("X(1)").val_D(), 200, 1e-9);
    EXPECT_NEAR(Evaluer("Y(1)").val_D(), 90, 1e-9);
    EXPECT_NEAR(Evaluer("Z(1)").val_D(), 300, 1e-9);
    EXPECT_NEAR(Evaluer("DIST(1,2)").val_D(), 500, 1e-9);
    // Used on a node line.
    Analyser({"COR", "3 X(2) Y(2)+100 0"});
    ExpectCo(3, 4, 7, 0, 1e-12);
}

TEST_F(LigneNoeudsTest, ExtentOfTheModel)
{
    CalculerEncombrementModele();
    EXPECT_EQ(EncombrementModele.LgDiagonale, 0);
    Analyser({"1 0 0 0", "2 4 2 -2", "3 1 1 1", "4 100 100 100 D"});
    CalculerEncombrementModele();
    const TEncombrementModele& e = EncombrementModele;
    ExpectV3R(e.Mini, 0, 0, -2);
    ExpectV3R(e.Maxi, 4, 2, 1);
    ExpectV3R(e.Diagonale, 4, 2, 3);
    EXPECT_DOUBLE_EQ(e.LgDiagonale, std::sqrt(29.0));
    ExpectV3R(e.Centre, 2, 1, -0.5);
    EXPECT_DOUBLE_EQ(e.DemiEtendueMax, 2);
}

// ---------------------------------------------------------------------------------------------
// Mesh copies

TEST_F(LigneNoeudsTest, MeshCopies)
{
    struct Cas
    {
        const char* mode;
        TV3R attendu;
    } cas[] = {
        {"TR", {4, 2, 3}},    {"SO ", {-1, -2, -3}}, {"SAX", {1, -2, -3}},
        {"SAZ", {-1, -2, 3}}, {"SPY", {1, -2, 3}},
    };
    for (const Cas& c : cas)
        ExpectV3R(TransformerPoint(TV3R(1, 2, 3), c.mode, TV3R(3, 0, 0)), c.attendu.x, c.attendu.y,
                  c.attendu.z);
    EXPECT_EQ(MessageDe([] { TransformerPoint(TV3R(), "SQX", TV3R()); }),
              "erreur conception : mode de transformation inconnu : SQX");
    // In the working frame: symmetry through its origin (5, 0, 0).
    Analyser({"REP F C A 5 0 0"});
    ExpectV3R(TransformerPoint(TV3R(6, 1, 1), "SO", TV3R()), 4, -1, -1);

    Analyser({"REP", "1 6 1 1", "2 4 -1 -1", "REP F"});
    TNoeud* source = Nd(1);
    source->IxNoeud0 = 17;
    source->tempdata = 2.5;
    int porteur = 0;
    source->InterneA = &porteur;
    UO_Noeud::ToleranceConfusion = 0.01;
    TNoeud* copie = DupliquerNoeudTransforme(source, "TR ", TV3R(0, 0, 1), nullptr);
    ExpectV3R(copie->Co, 6, 1, 2);
    EXPECT_EQ(copie->IxNoeud0, 17);
    EXPECT_EQ(copie->tempdata, 2.5);
    EXPECT_EQ(copie->InterneA, &porteur);
    EXPECT_NE(copie, source);
    // A coincident node is reused.
    EXPECT_EQ(DupliquerNoeudTransforme(source, "SO ", TV3R(), nullptr), Nd(2));
}

// ---------------------------------------------------------------------------------------------
// The Y-vertical input of the Eurocode mode

// The same model written with Y up (OPTIONS EC Y) and turned by hand for Z up (OPTIONS EC).
TEST_F(LigneNoeudsTest, ATextWrittenWithYVerticalGivesTheTextTurnedByHand)
{
    const QStringList axeY{
        "1 1 2 3",
        "2 0 0 0",
        "3A5 0 1 0 0 3 0",   // up the vertical
        "6A7 COOND 1 0 0 0", // from a node read back
        "10 T 0 5 0 DE 1",   // up by 5
        "11 SP Y 2 1 DE 1",  // the mirror in the horizontal plane
        "12 SA Y 2 1 DE 1",  // the half-turn about the vertical
        "COP Y",
        "20A24 2 0 1 2 0 1", // a horizontal circle at height 1
        "25 COOND 10",
        "26 T 0 90 0 DE 1", // a quarter turn about the vertical
        "COS",
        "30 2 0 90", // the top of a sphere
        "31 2 90 0",
        "COR",
        "REP F 2 1 5 O 2",
        "40 1 0 0",
        "41 0 1 0", // a frame by points
    };
    const QStringList axeZ{
        "1 1 -3 2",
        "2 0 0 0",
        "3A5 0 0 1 0 0 3",
        "6A7 COOND 1 0 0 0",
        "10 T 0 0 5 DE 1",
        "11 SP Z 2 1 DE 1",
        "12 SA Z 2 1 DE 1",
        // COP Y of the text: θ from z_t (= -y) towards x_t (= x); COP Z here: from x towards y.
        "COP Z",
        "20A24 2 -90 1 2 -90 1",
        "25 COOND 10",
        "26 T 0 90 0 DE 1",
        "COS",
        "30 2 0 90",
        "31 2 0 0",
        "COR",
        "REP F 2 1 5 O 2",
        "40 1 0 0",
        "41 0 0 1",
    };
    auto lire = [this](const QStringList& texte, bool yVertical) {
        NouvelleLecture(false, 1, yVertical);
        Analyser(texte);
        std::vector<std::pair<qint32, TV3R>> r;
        for (qint32 i = 0; i < UO_Noeud::NoeudsModele->Count(); ++i)
            r.emplace_back(NoeudModele(i)->NumExOXQ, NoeudModele(i)->Co);
        return r;
    };
    const auto y = lire(axeY, true);
    const auto z = lire(axeZ, false);
    ASSERT_EQ(y.size(), z.size());
    ASSERT_EQ(y.size(), 21u);
    for (size_t i = 0; i < y.size(); ++i) {
        SCOPED_TRACE(y[i].first);
        EXPECT_EQ(y[i].first, z[i].first);
        ExpectV3R(y[i].second, z[i].second.x, z[i].second.y, z[i].second.z, 1e-9);
    }
    // Worked by hand: the text's (1, 2, 3) is (1, -3, 2); up 5 along the text's Y is +5 in Z.
    ExpectV3R(y[0].second, 1, -3, 2);
    EXPECT_EQ(y[7].first, 10);
    ExpectV3R(y[7].second, 1, -3, 7);
}

TEST_F(LigneNoeudsTest, InAPlaneProblemWithYVerticalTheTextsHeightIsImposed)
{
    Structure(true, 1, true);
    DebutBlocNoeuds();
    Analyser({"1 3 4", "2 T 1 1 DE 1", "3A4 COOND 1 0 0"});
    ExpectCo(1, 3, 0, 4);
    ExpectCo(2, 4, 0, 5);
    ExpectCo(4, 0, 0, 0);
    EXPECT_EQ(PositionPlan(), 3);
    EXPECT_EQ(ErreurLignes({"DEFCOO 3"}).contains("(erreur 198 )"), true);
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(LigneNoeudsTest, EachErrorWithItsTextAndLine)
{
    struct Cas
    {
        QStringList lignes; // the last one fails
        QString message;    // between the line number and the text of the line
        bool plan = false;
    } cas[] = {
        {{"R 0 10 T 1 0 0 DE 1"}, "mauvaise définition de noeud (erreur 4 )"},
        {{"R 3 T 1 0 0 DE 1"}, "mauvaise définition de noeud (erreur 4 )"},
        {{"R -2 1 T 1 0 0 DE 1"}, "mauvaise définition de noeud (erreur 4 )"},
        // A point that is not finite (an expression divided by zero, or an interpolation of it).
        {{"4 1/0 0 0"}, "Noeud 4   : mauvaise définition de noeud (erreur 4 )"},
        {{"4A6 0 0 0 0 -1/0 0"}, "Noeud 4   : mauvaise définition de noeud (erreur 4 )"},
        {{"11 S 1 1/0 DE 2"}, "Noeud 11   : mauvaise définition de noeud (erreur 4 )"},
        {{"11A13 T 1 0 0 DE 1A2"}, "pas le même nombre de noeuds dans les deux listes (erreur 5 )"},
        {{"R 2 10 DE 1"}, "erreur mode de génération (erreur 6 )"},
        {{"R 2 10 TV 1 2 1 DE 1"}, "erreur mode de génération (erreur 6 )"},
        {{"11 S 1"}, "erreur mode de génération (erreur 6 )"},
        {{"11 SA 1 1 DE 1"}, "erreur mode de génération (erreur 6 )"},
        {{"11 SP X"}, "erreur mode de génération (erreur 6 )"},
        {{"11A12 TV 1 1 2"}, "erreur mode de génération (erreur 6 )"},
        {{"11A12 TV 1 2 0"}, "erreur mode de génération (erreur 6 )"},
        {{"11A12 TV 1 2"}, "erreur mode de génération (erreur 6 )"},
        {{"11 TV 1 3 1"}, "erreur mode de génération (erreur 6 )"}, // nodes 1 and 3 coincide
        {{"1A2 T 1 0 0"}, "liste de noeuds : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {{"1 2 2 2"}, "liste de noeuds : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {{"2A4 0 0 0"}, "Noeud 3   : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {{"11 S 7 1 DE 1"}, "Noeud 7   : noeud non défini ou descriptif (erreur 8 )"},
        {{"11 T 1 0 0 DE 7"}, "Noeud 7   : noeud non défini ou descriptif (erreur 8 )"},
        {{"DEPLACER 7 1 0 0"}, "Noeud 7   : noeud non défini ou descriptif (erreur 8 )"},
        {{"11 TV 1 7 1"}, "Noeud 7   : noeud non défini ou descriptif (erreur 8 )"},
        {{"11 COOND 7"}, "Noeud 7   : noeud non défini ou descriptif (erreur 8 )"},
        {{"11 COOND"}, "erreur de syntaxe (erreur 9 )"},
        {{"= x"}, "erreur de syntaxe (erreur 9 )"},
        {{"11A12 T 1 0 0"}, "erreur de syntaxe (erreur 9 )"},
        {{"11 T 1 0 0 DE"}, "erreur de syntaxe (erreur 9 )"},
        {{"R 2 1 T 1 0 0 1"}, "erreur de syntaxe (erreur 9 )"},
        {{"COP Z", "11 TV 1 2 1"}, "erreur de syntaxe : le mode doit être COR (erreur 9 )"},
        {{"DEFCOO 4"}, "erreur de syntaxe (erreur 9 )"},
        {{"DEFCOO 2 ("}, "erreur de syntaxe (erreur 9 )"},
        {{"COP W"}, "erreur de syntaxe (erreur 9 )"},
        {{"11 1 1 1 GROUPES = N"}, "erreur de syntaxe (erreur 9 )"},
        {{"11 1 1 1 ="}, "erreur de syntaxe (erreur 9 )"},
        {{"X 1 0 0"}, "commande hors séquence ou interdite ici (erreur 13 )"},
        {{"201A301 0 0 0 100 0 0", "R 1000 1 T 1 0 0 DE 201A301"}, "génération trop longue (erreur 17 )"},
        {{"R 2 999999999 T 1 0 0 DE 1"},
         "Noeud 1000000000   : numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà "
         "utilisé ou "
         "manquant (erreur 34 )"},
        {{"5 = appui"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"6 1 2"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"6 T 1 2 DE 1"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"DEFCOO 3 1"}, "DEFCOO : index de coordonnée refusé en mode plan (erreur 198 )", true},
        {{"COP Y", "DEFCOO 3"}, "DEFCOO : index de coordonnée refusé en mode plan (erreur 198 )", true},
    };
    for (const Cas& c : cas) {
        NouvelleLecture(c.plan, 0);
        Analyser(c.plan ? QStringList{"1 0 0", "2 1 0", "3 0 0"}
                        : QStringList{"1 0 0 0", "2 1 0 0", "3 0 0 0"});
        const qsizetype ligne = c.lignes.size();
        EXPECT_EQ(ErreurLignes(c.lignes), QStringLiteral("** arrêt analyse l.%1 : ").arg(ligne) + c.message +
                                              QStringLiteral("\r\n texte ligne : ") + c.lignes.last());
        EXPECT_TRUE(StopAnalyse);
    }
}

// Random lines made of the pieces of node lines and REP: each is read or stops with an analysis
// error; no node ever gets a coordinate that is not finite, nothing crashes.
TEST_F(LigneNoeudsTest, RandomLines)
{
    const QStringList morceaux = {
        "1", "2",  "3",  "1A3", "4A6", "0",   "-1",  "2.5",    "90",       "1/0",    "T",
        "S", "SA", "SP", "X",   "Y",   "Z",   "TV",  "F",      "DE",       "D",      "NF",
        "R", "=",  "N",  "C",   "A",   "RZ",  "EU",  "O",      "COOND",    "G1",     "B",
        "P", "MS", "==", ",",   "COP", "COS", "REP", "DEFCOO", "DEPLACER", "GROUPES"};
    std::mt19937 gen(118);
    std::uniform_int_distribution<qsizetype> piece(0, morceaux.size() - 1);
    std::uniform_int_distribution<int> longueur(1, 9);
    for (int essai = 0; essai < 1500; ++essai) {
        if (essai % 300 == 0) {
            const bool plan = essai % 600 == 0;
            NouvelleLecture(plan, essai % 900 == 0 ? 0 : 1, essai % 1200 == 0);
            Analyser(plan ? QStringList{"1 0 0", "2 1 0", "3 0 1"}
                          : QStringList{"1 0 0 0", "2 1 0 0", "3 0 1 1"});
        }
        QStringList mots;
        for (int k = longueur(gen); k > 0; --k)
            mots.append(morceaux[piece(gen)]);
        const QString ligne = mots.join(u' ');
        try {
            TAnalFic& l = Lire(ligne);
            const qint32 p0 = l.PCar;
            const qint32 code = l.LireMotReserve();
            if (code == 311 || code == 312 || code == 313)
                AnalyserModeCoordonnees(code);
            else if (code == 324)
                UA_Repere::AnalyserCdeRepere();
            else {
                l.PCar = p0;
                AnalyserLigneNoeuds(false);
            }
        } catch (const EAbandonSilencieux&) {
        }
        for (TNoeuds* t : {UO_Noeud::NoeudsModele, UO_Noeud::NoeudsDescriptifs})
            for (qint32 i = 0; i < t->Count(); ++i) {
                const TV3R& c = t->GetItem(i)->Co;
                ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z))
                    << ligne.toStdString() << " : noeud " << t->GetItem(i)->NumExOXQ;
            }
    }
}

TEST_F(LigneNoeudsTest, AnErrorCreatesNothingBeforeIt)
{
    Analyser({"1 0 0 0", "2 1 0 0"});
    for (const char* ligne : {"R 100001 1 T 1 0 0 DE 1", "R 0 1 T 1 0 0 DE 1", "10A11 TV 1 1 1",
                              "10A11 TV 1 2 0", "R 2 999999999 T 1 0 0 DE 1A2"}) {
        ErreurLignes({ligne});
        EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 2) << ligne;
    }
}

} // namespace
