/*
 * Feeds REP commands and node lines to the parser, then checks the work frame that becomes
 * current: its origin, its axis matrix, its definition code and reference, and where nodes typed
 * afterwards land in the general frame. The current frame and the named frames are static state
 * that outlives a call to Analyser, so a frame built by one call can be the reference of the next.
 * Walls and meshes come from replaced lookup functions that hand back a chosen matrix and origin.
 * The closing tests pin the conversions, the cutting of names and the exact error texts with their
 * line numbers.
 */
#include "NoeudsLangageTest.h"

#include "common/Remplacement.h"

using namespace UA_Repere;

namespace {

class CdeRepereTest : public NoeudsLangageTest
{
protected:
    void SetUp() override
    {
        NoeudsLangageTest::SetUp();
        // Opening a nodes block makes the general frame current, so the tests start from it and a
        // first REP ... C or R refers to it.
        DebutBlocNoeuds();
    }

    static TRepTrav* Courant() { return UO_Repere::RepereCourant; }

    // Row i, counted from 1, is the frame's x, y or z axis written in general coordinates; the
    // matrix is therefore read by rows, not by columns.
    static void ExpectLigne(const TV3x3R& m, int i, double x, double y, double z, double tol = 1e-12)
    {
        SCOPED_TRACE(i);
        ExpectV3R(m.Ligne(i), x, y, z, tol);
    }
};

TEST_F(CdeRepereTest, LeRepereGeneralRevient)
{
    Analyser({"REP F C A 1 0 0"});
    EXPECT_EQ(Courant()->NomRep, "F");
    // F is made current again before each way back, otherwise the second and third spellings would
    // pass without doing anything.
    for (const char* ligne : {"REP", "REP G", "REP g"}) {
        Analyser({"REP F"});
        ASSERT_EQ(Courant()->NomRep, "F");
        Analyser({ligne});
        EXPECT_EQ(Courant(), UO_Repere::RepereGeneral) << ligne;
    }
    // A block start too.
    Analyser({"REP f"});
    // The lower-case f recalls the frame stored as F, so names are matched without regard to case.
    EXPECT_EQ(Courant()->NomRep, "F");
    DebutBlocNoeuds();
    EXPECT_EQ(Courant(), UO_Repere::RepereGeneral);
}

TEST_F(CdeRepereTest, EnProblemePlanLeTroisiemePointSortDuPlan)
{
    // Y vertical: the third point is one unit along -Z from node 1.
    NouvelleLecture(true, 0);
    Analyser({"1 0 0", "2 1 0", "REP F1 1 2 O 1", "3 2 5"});
    const TRepTrav* r = Courant();
    EXPECT_EQ(r->defrep, 301);
    ExpectV3R(r->CPto(1), 0, 0, 0);
    ExpectV3R(r->CPto(2), 1, 0, 0);
    ExpectV3R(r->CPto(3), 0, 0, -1);
    // x along 1-2, z towards the third point, y = z × x.
    ExpectLigne(r->Mcb, 1, 1, 0, 0);
    ExpectLigne(r->Mcb, 2, 0, -1, 0);
    ExpectLigne(r->Mcb, 3, 0, 0, -1);
    // The node is 2·x + 5·y of the frame: 2·(1, 0, 0) + 5·(0, -1, 0) = (2, -5, 0), the origin
    // being at node 1.
    ExpectCo(3, 2, -5, 0);

    // Z vertical: along +Y.
    NouvelleLecture(true, 1);
    Analyser({"1 0 0", "2 0 1", "REP F2 1 2", "3 2 5"});
    r = Courant();
    ExpectV3R(r->CPto(2), 0, 0, 1);
    ExpectV3R(r->CPto(3), 0, 1, 0);
    ExpectLigne(r->Mcb, 1, 0, 0, 1);
    // With Z vertical the second plane coordinate runs along the frame's z, here x × (P2 - O) =
    // (0, 0, 1) × (0, 1, 0) = (-1, 0, 0), so the node is 2·x + 5·z = (-5, 0, 2).
    ExpectCo(3, -5, 0, 2);
}

TEST_F(CdeRepereTest, UnNoeudDonneDansUnRepereParPoints)
{
    // Worked by hand from the points O = (1, 1, 0), P1 = (1, 2, 0), P2 = (0, 1, 0).
    struct Cas
    {
        qint32 axeVerticalZ;
        TV3R x, y, z;
        TV3R noeud; // the node (2, 3, 4) of the frame
    } cas[] = {
        // Y vertical: x along O-P1, y = (P2 - O) × x, z = x × y.
        {0, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {-3, 3, -3}},
        // Z vertical: x along O-P1, z = x × (P2 - O), y = z × x.
        {1, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-2, 3, 4}},
    };
    for (const Cas& c : cas) {
        NouvelleLecture(false, c.axeVerticalZ);
        Analyser({"1 1 1 0", "2 1 2 0", "3 0 1 0", "REP F 1 2 3 O 1", "10 2 3 4"});
        const TRepTrav* r = Courant();
        SCOPED_TRACE(c.axeVerticalZ);
        ExpectV3R(r->COri, 1, 1, 0);
        ExpectLigne(r->Mcb, 1, c.x.x, c.x.y, c.x.z);
        ExpectLigne(r->Mcb, 2, c.y.x, c.y.y, c.y.z);
        ExpectLigne(r->Mcb, 3, c.z.x, c.z.y, c.z.z);
        // O + 2·x + 3·y + 4·z. With Y vertical: (1, 1, 0) + (0, 2, 0) + (0, 0, -3) + (-4, 0, 0) =
        // (-3, 3, -3).
        ExpectCo(10, c.noeud.x, c.noeud.y, c.noeud.z);
        // The axis letter Y relabels the axes (z, x, y); an angle turns them about x.
        Analyser({"REP G1 1 2 3 Y O 1", "REP G2 1 2 3 90 O 1"});
        // G2 was read last and is the current frame, so G1 has to be looked up by name.
        const TRepTrav* g1 = UO_Repere::TrouverRepere("G1");
        ExpectLigne(g1->Mcb, 1, c.z.x, c.z.y, c.z.z);
        ExpectLigne(g1->Mcb, 2, c.x.x, c.x.y, c.x.z);
        const TRepTrav* g2 = Courant();
        // The angle is typed in degrees and kept in radians.
        EXPECT_NEAR(g2->RotRep.x, Pi / 2, 1e-9);
        ExpectLigne(g2->Mcb, 1, c.x.x, c.x.y, c.x.z, 1e-9);
        ExpectLigne(g2->Mcb, 2, c.z.x, c.z.y, c.z.z, 1e-9);
    }
}

TEST_F(CdeRepereTest, RepereCompose)
{
    Analyser({"REP F3 C D 1 0 0 RZ 90 D 1 0 0"});
    const TRepTrav* r = Courant();
    EXPECT_EQ(r->defrep, 432);
    EXPECT_EQ(r->RepTxtCde, "D 1 0 0 RZ 90 D 1 0 0");
    EXPECT_EQ(r->RepRef, UO_Repere::RepereGeneral);
    // The moves chain in the frame as already moved: D gives (1, 0, 0), RZ 90 turns x to (0, 1,
    // 0), and the second D goes one unit along that new x, to (1, 1, 0).
    ExpectV3R(r->COri, 1, 1, 0, 1e-9);
    ExpectLigne(r->Mcb, 1, 0, 1, 0, 1e-9);
    ExpectLigne(r->Mcb, 2, -1, 0, 0, 1e-9);
    // A composed frame starts from the current one.
    Analyser({"REP F4 C RX 90 A 0 1 0 = au-dessus"});
    r = Courant();
    EXPECT_EQ(r->RepRef->NomRep, "F3");
    EXPECT_EQ(r->comment, "au-dessus");
    EXPECT_EQ(r->RepTxtCde, "RX 90 A 0 1 0");
    // RX turns F3's axes about x: its y goes to z.
    ExpectLigne(r->Mcb, 1, 0, 1, 0, 1e-9);
    ExpectLigne(r->Mcb, 2, 0, 0, 1, 1e-9);
    ExpectLigne(r->Mcb, 3, 1, 0, 0, 1e-9);
    // A places the origin from the general origin, along the axes as turned so far: 1·y = (0, 0,
    // 1). F3's own origin (1, 1, 0) does not enter, unlike with D, which adds to the origin.
    ExpectV3R(r->COri, 0, 0, 1, 1e-9);
    // O n, EU, another reserved word passed over, lengths in the length unit.
    UUnites::LireCommandeUnites("cm");
    // REP alone comes first because a composed frame would otherwise start from F4. The lengths
    // are in cm, the angles stay in degrees.
    Analyser({"REP", "1 100 200 300", "REP F5 C O 1 , D 0 0 100 EU 0 0 90 == deux"});
    r = Courant();
    EXPECT_EQ(r->comment, "deux");
    ExpectV3R(r->COri, 1, 2, 4, 1e-9);
    // EU 0 0 90 turns the opposite way to RZ 90: x becomes (0, -1, 0) here and (0, 1, 0) with RZ.
    ExpectLigne(r->Mcb, 1, 0, -1, 0, 1e-9);
    ExpectLigne(r->Mcb, 2, 1, 0, 0, 1e-9);
}

TEST_F(CdeRepereTest, CopieDuRepereCourant)
{
    Analyser({"1 3 4 5", "REP A1 C RZ 90 A 5 0 0", "REP A2 R", "REP A3 R O 1", "REP A4 R Z 0 0 90"});
    const TRepTrav* a1 = UO_Repere::TrouverRepere("A1");
    ExpectV3R(a1->COri, 0, 5, 0, 1e-9);
    const TRepTrav* a2 = UO_Repere::TrouverRepere("A2");
    EXPECT_EQ(a2->defrep, 308);
    EXPECT_EQ(a2->RepRef, a1);
    // R copies the axes but not the origin: A1 lies at (0, 5, 0), its copy goes back to zero
    // unless O names a node, as A3 does.
    ExpectV3R(a2->COri, 0, 0, 0);
    for (int i = 1; i <= 3; ++i)
        ExpectV3R(a2->Mcb.Ligne(i), a1->Mcb.Ligne(i).x, a1->Mcb.Ligne(i).y, a1->Mcb.Ligne(i).z);
    const TRepTrav* a3 = UO_Repere::TrouverRepere("A3");
    EXPECT_EQ(a3->RepRef, a2);
    ExpectV3R(a3->COri, 3, 4, 5);
    const TRepTrav* a4 = Courant();
    EXPECT_EQ(a4->Axe, u'Z');
    EXPECT_NEAR(a4->RotRep.z, Pi / 2, 1e-9);
    // A copy of the general frame.
    Analyser({"REP", "REP A5 R"});
    ExpectLigne(Courant()->Mcb, 1, 1, 0, 0);
    EXPECT_EQ(Courant()->RepRef, UO_Repere::RepereGeneral);
}

TEST_F(CdeRepereTest, RepereDUneBarreDUneParoiOuDUnMaillage)
{
    Analyser({"1 1 2 3", "2 1 2 4"});
    TBarreTest* b = TBarreTest::Create();
    b->Nds[0] = Nd(1);
    b->Nds[1] = Nd(2);
    b->NumExOXQ = 7;
    b->McbE = TV3x3R(0, 0, 1, 0, 1, 0, -1, 0, 0);
    // The bar must be registered before REP reads B 7, which finds it by its number.
    UEltsGlb::EnregistrerElement(b);
    Analyser({"REP FB B 7", "10 1 0 0"});
    EXPECT_EQ(Courant()->defrep, 431);
    EXPECT_EQ(Courant()->OWsrc, b);
    // Bar origin (1, 2, 3) plus one unit along the bar's x, (0, 0, 1).
    ExpectCo(10, 1, 2, 4);

    TObjTest* paroi = TObjTest::Create(8, 3);
    TRemplacement p(FonctionParoiRepere, [paroi](qint32 n, TSourceRepere& s) {
        s = {paroi, TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1), TV3R(5, 0, 0)};
        // The result tells whether wall n exists; the number has already been read from the line.
        return n == 3;
    });
    Analyser({"REP FP P 3", "11 1 0 0"});
    EXPECT_EQ(Courant()->defrep, 336);
    EXPECT_EQ(Courant()->OWsrc, paroi);
    ExpectCo(11, 5, 1, 0);

    TObjTest* maillage = TObjTest::Create(16, 4);
    TRemplacement m(FonctionMaillageRepere, [maillage](TSourceRepere& s) {
        // Unlike the wall function, this one receives no key: it must read the mesh name itself
        // from the running reader.
        EXPECT_EQ(MVOANA_G::LecteurEnCours().LireNom(), "M1");
        s = {maillage, TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1), TV3R(0, 0, 9)};
    });
    Analyser({"REP FM MS M1", "12 1 0 0"});
    EXPECT_EQ(Courant()->defrep, 1039);
    ExpectCo(12, 1, 0, 9);
}

TEST_F(CdeRepereTest, LesConversions)
{
    const TV3R p(1, 2, 3);
    auto identique = [&](const TV3R& q) { ExpectV3R(q, 1, 2, 3); };
    identique(CooGenEnRepTrav(p));
    identique(CooRepTravEnGen(p));
    identique(EffRepTravEnGen(p));
    // A null frame counts as the general one.
    identique(CooRepEnGen(nullptr, p));
    Analyser({"REP F C A 1 1 0 RZ 90"});
    ExpectV3R(CooRepTravEnGen(TV3R(1, 0, 0)), 1, 2, 0, 1e-9);
    ExpectV3R(CooGenEnRepTrav(TV3R(1, 2, 0)), 1, 0, 0, 1e-9);
    // Forces are turned without adding the origin: (1, 0, 0) becomes (0, 1, 0), where the same
    // triple taken as a point becomes (1, 2, 0).
    ExpectV3R(EffRepTravEnGen(TV3R(1, 0, 0)), 0, 1, 0, 1e-9);
    const TRepTrav* f = Courant();
    RevenirAuRepereGeneral();
    ExpectV3R(CooRepEnGen(f, TV3R(1, 0, 0)), 1, 2, 0, 1e-9);
    identique(CooRepTravEnGen(p));
}

TEST_F(CdeRepereTest, LesNomsSontCoupesA32Caracteres)
{
    const QString nom32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    Analyser({"REP " + nom32 + "6 C A 1 0 0"});
    EXPECT_EQ(Courant()->NomRep, nom32);
    // The name is cut on recall as well, so any tail after 32 characters finds the same frame; for
    // the same reason a new definition ending in 7 collides below.
    Analyser({"REP", "REP " + nom32 + "789"});
    EXPECT_EQ(Courant()->NomRep, nom32);
    EXPECT_EQ(ErreurLignes({"REP " + nom32 + "7 C"}),
              "** arrêt analyse l.1 : Repère " + nom32 +
                  "   : n° d'identification déjà utilisé (erreur 20 )\r\n "
                  "texte ligne : REP " +
                  nom32 + "7 C");
}

TEST_F(CdeRepereTest, ChaqueErreurAvecSonTexteEtSaLigne)
{
    struct Cas
    {
        QStringList lignes; // the last one fails
        QString message;
    } cas[] = {
        {{"REP F 1 2 7"}, "Repère F   : noeud non défini ou descriptif (erreur 8 )"},
        {{"REP F C O 7"}, "Repère F   : noeud non défini ou descriptif (erreur 8 )"},
        {{"REP F 1"}, "Repère F   : erreur de syntaxe (erreur 9 )"},
        {{"REP F X 1 2"}, "Repère F   : erreur de syntaxe (erreur 9 )"},
        {{"REP F C RX"}, "Repère F   : erreur de syntaxe (erreur 9 )"},
        {{"REP F R O"}, "Repère F   : erreur de syntaxe (erreur 9 )"},
        {{"REP F B"}, "Repère F   : erreur de syntaxe (erreur 9 )"},
        {{"REP 12"}, "erreur de syntaxe : manque nom du repère (erreur 9 )"},
        {{"REP F C", "REP F R"}, "Repère F   : n° d'identification déjà utilisé (erreur 20 )"},
        {{"REP G R"}, "Repère G   : n° d'identification déjà utilisé (erreur 20 )"},
        {{"REP INCONNU"}, "Repère INCONNU   : repère indéfini (erreur 58 )"},
        {{"REP F C A 1 2"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"REP F C D"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"REP F C EU 1 2"}, "données manquantes sur la ligne (erreur 23 )"},
        {{"REP F 1 1 2"}, "longueur barre quasi nulle ou mauvais repère (erreur 38 )"},
        {{"REP F 1 2 4"}, "longueur barre quasi nulle ou mauvais repère (erreur 38 )"},
        {{"REP F C A 1/0 0 0"}, "longueur barre quasi nulle ou mauvais repère (erreur 38 )"},
        {{"REP F R 0 0 1/0"}, "longueur barre quasi nulle ou mauvais repère (erreur 38 )"},
        {{"REP F B 99"}, "barre attendue (erreur 39 )"},
        {{"REP F P 3"}, "3 : paroi ou surface inconnue (erreur 104 )"},
        {{"REP F MS"}, "nom d'objet attendu (erreur 129 )"},
        {{"REP F MS MAIL"}, "objet maillage inconnu : MAIL (erreur 131 )"},
    };
    for (const Cas& c : cas) {
        // A fresh reading for each case: an F left by the previous one would raise error 20 before
        // the expected error.
        NouvelleLecture(false, 0);
        // Nodes 1, 2 and 4 are aligned, so "REP F 1 2 4" defines no plane; node 7 does not exist.
        Analyser({"1 0 0 0", "2 1 0 0", "3 0 1 0", "4 2 0 0"});
        // The line number in the message equals the count of lines, because the last one is the
        // line that fails.
        EXPECT_EQ(ErreurLignes(c.lignes), QStringLiteral("** arrêt analyse l.%1 : ").arg(c.lignes.size()) +
                                              c.message + QStringLiteral("\r\n texte ligne : ") +
                                              c.lignes.last());
    }
    // A mesh that is not a surface mesh.
    TObjTest* ligne = TObjTest::Create(16, 5);
    TRemplacement m(FonctionMaillageRepere, [ligne](TSourceRepere& s) {
        MVOANA_G::LecteurEnCours().LireNom();
        s.Objet = ligne;
        s.Surface = false;
    });
    EXPECT_EQ(ErreurLignes({"REP FL MS LIGNE"}),
              "** arrêt analyse l.1 : objet surface attendu (erreur 145 )\r\n texte ligne : REP FL MS LIGNE");
}

} // namespace
