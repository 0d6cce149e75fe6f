/*
 * Checks joints between bars and welded truss connections against small sets of nodes and bars
 * built afresh for each test. The joint tests add bars to a joint and look at the ends found, the
 * errors, warnings or message boxes raised, the copies and the listing. The welded connection
 * tests assign a chord and braces directly, call Normaliser, then read the classification, the
 * geometry or the error text it leaves in the object. Objects enter shared tables when created, so
 * the counts and listings expected depend on what the same test created earlier.
 */
#include "BarresTest.h"

#include "common/Remplacement.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "study/USelLangue.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UO_Joint;
using namespace UO_AsSou;

namespace {

// Joints and welded connections on real bars of a steel that accepts every joint type.
class JointTest : public BarresTest
{
protected:
    // Without a type the bar keeps none, which the tests use on purpose for a chord or brace that
    // must be rejected.
    TBarre* BarreAcier(qint32 numero, TNoeud* n1, TNoeud* n2, TTypeBarre* type = nullptr)
    {
        TBarre* b = NouvelleBarre(numero, n1, n2);
        // The steel is created on the first call and reused, so the bars of one test share a
        // single material object.
        if (!AcierDesJoints)
            AcierDesJoints = Acier();
        b->matE = AcierDesJoints;
        if (type)
            b->SetTypeB(type);
        return b;
    }

    // What a listing wrote, as the tabulated output puts it on the clipboard.
    static QString Liste(const std::function<void()>& lister)
    {
        const TRemplacement tabule(UListeurXQ::SortiesTabulees, true);
        // The clipboard is emptied first, so a listing that writes nothing gives an empty string
        // and not the text of an earlier one. The checks made after the tables are emptied rely on
        // this.
        KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), QByteArray(), true);
        lister();
        return QString::fromUtf8(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")));
    }

    // Null until BarreAcier first needs it; GoogleTest builds a new fixture object for each test,
    // so no steel carries over from one test to the next.
    TMateriau* AcierDesJoints = nullptr;
};

// Bars 12 (5 → 7), 13 (7 → 8), 14 (9 → 7) and 15 (1 → 2) of an I section.
class JointBarresTest : public JointTest
{
protected:
    // Node 7 is end 2 of bars 12 and 14 but end 1 of bar 13, so both orientations get tested,
    // while bar 15 shares no node with the others. All four bars point to the same type object, so
    // a change to it reaches all of them.
    void SetUp() override
    {
        JointTest::SetUp();
        TTypeBarre* ipe = TypeDeCode(4);
        ipe->CLtype = 1;
        n7 = Noeud(7, 1, 1);
        b12 = BarreAcier(12, Noeud(5, 0, 0), n7, ipe);
        b13 = BarreAcier(13, n7, Noeud(8, 2, 1), ipe);
        b14 = BarreAcier(14, Noeud(9, 1, 2), n7, ipe);
        b15 = BarreAcier(15, Noeud(1, 5, 5), Noeud(2, 6, 5), ipe);
    }

    TNoeud* n7 = nullptr;
    TBarre *b12 = nullptr, *b13 = nullptr, *b14 = nullptr, *b15 = nullptr;
};

using AsSouTest = JointTest;

} // namespace

// ---------------------------------------------------------------------------------------------
// Joints

TEST_F(JointTest, AJointOfAKnownModelTakesItsType)
{
    TJoint* j = TJoint::Create(QStringLiteral("ASS1"));
    EXPECT_EQ(j->typeobj, 128);
    EXPECT_EQ(j->NomModJ, QStringLiteral("ASS1"));
    EXPECT_EQ(j->NomObj(), QStringLiteral("ASS1"));
    EXPECT_TRUE(j->TypeJoint.isEmpty());
    j->TypeJoint = QStringLiteral("platines");
    // The model name is matched without regard to case: "ass1" finds the existing "ASS1" and takes
    // over its "platines", while the unknown "AUTRE" starts with an empty type.
    TJoint* k = TJoint::Create(QStringLiteral("ass1"));
    EXPECT_EQ(k->TypeJoint, QStringLiteral("platines"));
    EXPECT_EQ(TJoint::Create(QStringLiteral("AUTRE"))->TypeJoint, QString());
    EXPECT_EQ(Joints->Count(), 3); // the same model twice
    ASSERT_NE(TrouverModeleJoint(QStringLiteral("Ass1")), nullptr);
    EXPECT_EQ(TrouverModeleJoint(QStringLiteral("Ass1"))->TypeJoint, QStringLiteral("platines"));
    EXPECT_EQ(TrouverModeleJoint(QStringLiteral("ASS2")), nullptr);
    EXPECT_TRUE(ExistentJoints());
    EXPECT_EQ(QString::fromLatin1(TypesJoints[0]), QStringLiteral("brides"));
    EXPECT_EQ(QString::fromLatin1(TypesJoints[2]), QStringLiteral("platines"));
    k->SupprimerObjet();
    EXPECT_EQ(Joints->Count(), 2);
    ViderJoints();
    EXPECT_FALSE(ExistentJoints());
}

TEST_F(JointBarresTest, BarsAddedToAJoint)
{
    TJoint* j = TJoint::Create(QStringLiteral("ASS"));
    j->TypeJoint = QStringLiteral("brides");
    EXPECT_EQ(j->NomJoint(), QStringLiteral("(nouveau joint)"));
    // With no bar yet, the bar and node numbers in the text are left blank instead of failing.
    EXPECT_EQ(j->DessEditInfo(0),
              QStringLiteral("Joint brides ASS (sur barre , noeud )\r\nConnexions : aucune"));
    // The first bar comes with the node that fixes the joint. Bar 12 runs from 5 to 7, so node 7
    // is its end 2: OrEx is 2 and the name ends in (E). Bar 13, which starts at node 7, gives (O)
    // further down.
    j->AjoutBarre(12, 7);
    ASSERT_EQ(j->exts.size(), 1u);
    EXPECT_EQ(j->exts[0].BarreJ, b12);
    EXPECT_EQ(j->exts[0].OrEx, 2);
    EXPECT_EQ(j->NoeudJoint(), n7);
    EXPECT_EQ(j->NomJoint(), QStringLiteral("12 / 7 (E)"));
    // Node 0 asks the joint to find the end itself, by looking for its own node 7 on the new bar:
    // end 1 for bar 13, end 2 for bar 14.
    j->AjoutBarre(13, 0);
    j->AjoutBarre(14, 0);
    ASSERT_EQ(j->exts.size(), 3u);
    EXPECT_EQ(j->exts[1].OrEx, 1);
    EXPECT_EQ(j->exts[2].OrEx, 2);
    EXPECT_EQ(j->DessEditInfo(0),
              QStringLiteral("Joint brides ASS (sur barre 12, noeud 7)\r\nConnexions : 13 14 "));

    // Both refusals are raised as errors and must leave the list as it was, with three bars.
    EXPECT_EQ(ErreurDe([&] { j->AjoutBarre(99, 0); }),
              QStringLiteral("Barre 99   : barre non définie (erreur 32 )"));
    EXPECT_EQ(ErreurDe([&] { j->AjoutBarre(15, 0); }),
              QStringLiteral("Barre 15   : aucun noeud ne correspond au joint actif (erreur 100 )"));
    EXPECT_EQ(j->exts.size(), 3u);
    // The first bar must reach the node given with it.
    TJoint* k = TJoint::Create(QStringLiteral("ASS"));
    EXPECT_EQ(ErreurDe([&] { k->AjoutBarre(15, 7); }),
              QStringLiteral("Barre 15   : aucun noeud ne correspond au joint actif (erreur 100 )"));
    // The failed addition leaves the joint usable: bar 13 can still become its first bar.
    k->AjoutBarre(13, 7);
    EXPECT_EQ(k->NomJoint(), QStringLiteral("13 / 7 (O)"));
}

TEST_F(JointBarresTest, ABarThatRefusesTheTypeIsAWarning)
{
    TJoint* j = TJoint::Create(QStringLiteral("P"));
    j->TypeJoint = QStringLiteral("platines");
    b12->SetTypeB(TypeDeCode(1));
    // The expected value is relative to the count at this point, so warnings raised earlier don't
    // matter.
    const qint32 avant = UGlobAnalyse::NbAvertissements;
    // The incompatibility doesn't stop the addition: no error is raised, one warning numbered 97
    // is recorded, and the bar is in the joint afterwards.
    EXPECT_EQ(ErreurDe([&] { j->AjoutBarre(12, 7); }), QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, avant + 1);
    EXPECT_EQ(Messages().back().Numero, 97);
    EXPECT_TRUE(Messages().back().Texte.endsWith(
        QStringLiteral("12 : ce type de barre n'accepte pas ce type de joint")))
        << Messages().back().Texte.toStdString();
    EXPECT_EQ(j->exts.size(), 1u);
    // Only the joint's own bar is checked.
    j->AjoutBarre(13, 0);
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, avant + 1);
}

TEST_F(JointBarresTest, InteractiveAdditionsRefuseWithABox)
{
    TJoint* j = TJoint::Create(QStringLiteral("ASS"));
    j->TypeJoint = QStringLiteral("brides");
    j->AjoutBarre(12, 7);
    // Clears the recorded boxes so that the exact list and the final count of two cover only the
    // calls below.
    KQZR::Utils::EffacerMessagesEnregistres();
    // The second argument is an end, not a node number as in AjoutBarre: 0 searches for the
    // joint's node, 1 or 2 names the end. Bar 15 doesn't touch node 7, so the search fails.
    EXPECT_FALSE(j->AjoutBarreG(b15, 0));
    EXPECT_EQ(MessagesBoites(), QStringList({"pas de noeud sur le joint"}));
    // A bar without material can't accept the joint type, even with its end given. The material is
    // put back afterwards so that the same bar can then be added.
    b13->matE = nullptr;
    EXPECT_FALSE(j->AjoutBarreG(b13, 1));
    EXPECT_EQ(MessagesBoites().last(), QStringLiteral("type de joint incompatible"));
    EXPECT_EQ(j->exts.size(), 1u);
    b13->matE = b12->matE;
    EXPECT_TRUE(j->AjoutBarreG(b13, 0));
    EXPECT_EQ(j->exts.back().OrEx, 1);
    EXPECT_TRUE(j->AjoutBarreG(b15, 2)); // an end given is taken as it is
    EXPECT_EQ(j->exts.size(), 3u);
    // Two refusals gave two boxes; the two successful additions gave none.
    EXPECT_EQ(MessagesBoites().size(), 2);
}

TEST_F(JointBarresTest, CopiesAndReplacedBars)
{
    TJoint* j = TJoint::Create(QStringLiteral("ASS"));
    j->TypeJoint = QStringLiteral("couvrejoints");
    j->AjoutBarre(12, 7);
    j->AjoutBarre(13, 0);
    // The copy has its own entries but they point to the same bars as the original.
    TJoint* copie = TObjXQ::CreerDuplicata(j);
    EXPECT_EQ(copie->NomModJ, QStringLiteral("ASS"));
    EXPECT_EQ(copie->TypeJoint, QStringLiteral("couvrejoints"));
    ASSERT_EQ(copie->exts.size(), 2u);
    EXPECT_EQ(copie->exts[1].BarreJ, b13);
    // The new bar must hold the node of the joint at the same end.
    TBarre* remplacante = BarreAcier(20, Noeud(30, 0, 3), n7);
    // Bar 20 runs from 30 to 7, so node 7 is at its end 2, just as on bar 12, and the swap is
    // made.
    j->RemplacerObjet(b12, remplacante);
    EXPECT_EQ(j->exts[0].BarreJ, remplacante);
    TBarre* ailleurs = BarreAcier(21, Noeud(31, 3, 3), Noeud(32, 3, 4));
    // Bar 21 doesn't reach node 7, so the request is ignored and the entry keeps bar 13.
    j->RemplacerObjet(b13, ailleurs);
    EXPECT_EQ(j->exts[1].BarreJ, b13);
}

TEST_F(JointBarresTest, ListsSearchesAndDisplay)
{
    TJoint* a = TJoint::Create(QStringLiteral("B"));
    a->TypeJoint = QStringLiteral("platines");
    a->NumExOXQ = 3;
    a->AjoutBarre(12, 7);
    a->AjoutBarre(13, 0);
    TJoint* b = TJoint::Create(QStringLiteral("A"));
    b->TypeJoint = QStringLiteral("brides");
    b->AjoutBarre(14, 7);
    // No type is set on this joint: it takes "platines" from the first joint of model B, which is
    // why the listing below shows that type for it.
    TJoint* c = TJoint::Create(QStringLiteral("B"));
    c->AjoutBarre(15, 1);
    // Each model appears once although two joints use B, and A comes first although it was created
    // second.
    EXPECT_EQ(ListerModelesJoints(), QStringLiteral("A\r\nB\r\n"));
    EXPECT_EQ(ListerTypesJoints(), QStringLiteral("brides\r\nplatines\r\n"));
    EXPECT_EQ(TrouverJoint(3), a);
    EXPECT_EQ(TrouverJoint(4), nullptr);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(128, 3), a);
    // Selects by model, again ignoring case: both B joints are shown and the A joint is hidden.
    // The empty name that follows brings A back.
    AfficherJointsDuModele(QStringLiteral("b"));
    EXPECT_TRUE(a->JointAffi);
    EXPECT_FALSE(b->JointAffi);
    EXPECT_TRUE(c->JointAffi);
    AfficherJointsDuModele(QString());
    EXPECT_TRUE(b->JointAffi);

    // The expected listing contains headings in a given language, so the test stops here if the
    // texts can't be loaded.
    ASSERT_TRUE(USelLangue::ChargerTextesNdC(true));
    // The expected order goes by model, not by bar: A comes first, and within B the joint on bar
    // 15, created last, precedes the one on bar 12.
    EXPECT_EQ(Liste(ListerJoints), QStringLiteral(" Liste des joints\r\n"
                                                  "modèle\ttype\tbarre\tnoeud\tautres barres\r\n"
                                                  "A\tbrides\t14\t7\t (aucune)\r\n"
                                                  "B\tplatines\t15\t1\t (aucune)\r\n"
                                                  "B\tplatines\t12\t7\t13 \r\n"));
    ViderJoints();
    EXPECT_EQ(Liste(ListerJoints), QString());
}

// ---------------------------------------------------------------------------------------------
// Welded truss connections

TEST_F(AsSouTest, TwoBracesAt45DegreesAtBothEndsOfARectangularTube)
{
    TTypeBarre* rhs = TypeDeCode(129);
    TTypeBarre* chs = TypeDeCode(130);
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    // The apex stands 0.5 above the middle of a chord of length 1 along x, so each brace rises 0.5
    // over a run of 0.5, at 45 degrees.
    TNoeud* sommet = Noeud(3, 0.5, 0, 0.5);
    TBarre* membrure = BarreAcier(1, a, b, rhs);
    TAsSou* as = TAsSou::Create();
    EXPECT_EQ(as->typeobj, 256);
    EXPECT_EQ(as->AssEr, QStringLiteral("(indéfini)"));
    as->Membrure = membrure;
    as->Treillis[0].Barre = BarreAcier(2, a, sommet, chs);
    as->Treillis[1].Barre = BarreAcier(3, b, sommet, chs);
    // Membrure and Treillis are the input; the type, plane, ends, angles and eccentricity are
    // results that exist only after this call, which must be repeated after any change.
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QString());
    EXPECT_EQ(as->TypAsSou, 1);
    EXPECT_EQ(as->NomTypeMembrure(), QStringLiteral("RHS"));
    EXPECT_EQ(as->plantreillis, 2);
    EXPECT_TRUE(as->rotmemb); // inverted in the xz plane
    // 3 stands for braces at both chord ends; with only the brace at the chord's first node, the
    // value checked below is 1.
    EXPECT_EQ(as->NdOE, 3);
    EXPECT_EQ(as->Treillis[0].Ext, 1);
    EXPECT_EQ(as->Treillis[1].Ext, 1);
    EXPECT_NEAR(as->Treillis[0].Angle, M_PI / 4, 1e-12);
    // This brace points back along the chord, from x = 1 to 0.5, so its raw angle is 3π/4 and the
    // acute supplement is kept.
    EXPECT_NEAR(as->Treillis[1].Angle, M_PI / 4, 1e-12); // π - 3π/4
    // The brace axes meet at the apex, 0.5 away from the chord axis.
    EXPECT_NEAR(as->exc, 0.5, 1e-12);

    // In the xy plane of a quarter-turned chord: plane 1, the turn kept.
    rhs->RotQuart = 1;
    sommet->Co = TV3R(0.5, 0.5, 0);
    // Both braces share the moved node, so they are regenerated before Normaliser reads them; the
    // chord's nodes haven't moved.
    for (TBarre* d : {as->Treillis[0].Barre, as->Treillis[1].Barre})
        d->GenMcb(true);
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QString());
    EXPECT_EQ(as->plantreillis, 1);
    EXPECT_TRUE(as->rotmemb);
    // Braces at one end only: no eccentricity.
    as->Treillis[1].Barre = nullptr;
    as->Normaliser();
    EXPECT_EQ(as->NdOE, 1);
    EXPECT_EQ(as->exc, 0);
}

TEST_F(AsSouTest, FaultsOfTheGeometryAreTexts)
{
    TTypeBarre* chs = TypeDeCode(130);
    TTypeBarre* plein = TypeDeCode(1);
    TTypeBarre* ipe = TypeDeCode(4);
    ipe->CLtype = 2;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TNoeud* haut = Noeud(3, 0.5, 0.5);
    TNoeud* cote = Noeud(4, 0.5, 0, 0.5);
    TNoeud* loin = Noeud(5, 2);
    TNoeud* libre = Noeud(6, 5, 5);
    TBarre* membrure = BarreAcier(1, a, b, chs);
    TBarre* dansXY = BarreAcier(2, a, haut, chs);
    TBarre* dansXZ = BarreAcier(3, b, cote, chs);
    TBarre* aPlat = BarreAcier(4, b, loin, chs);
    TBarre* nonTube = BarreAcier(5, a, haut, plein);
    TBarre* detache = BarreAcier(6, haut, libre, chs);
    TBarre* sansType = BarreAcier(7, a, cote);
    TAsSou* as = TAsSou::Create();
    // One row per geometry; the expected text is empty when the connection is valid.
    struct Cas
    {
        const char* quoi;
        TBarre* membrure;
        TBarre* t1;
        TBarre* t2;
        const char* erreur;
    };
    // Bar 4 extends the chord in line, so its angle is zero; bar 6 has neither of the chord's
    // nodes; bars 2 and 3 lie in the xy and xz planes. In "sans treillis" a brace in the second
    // slot doesn't make up for an empty first one.
    const Cas cas[] = {
        {"sans membrure", nullptr, dansXY, nullptr, "membrure indéfinie"},
        {"membrure pleine", nonTube, dansXY, nullptr,
         "la membrure n'est pas en tube rond ou rect, ni en profil I ou H"},
        {"membrure sans type", sansType, dansXY, nullptr,
         "la membrure n'est pas en tube rond ou rect, ni en profil I ou H"},
        {"sans treillis", membrure, nullptr, dansXY, "treillis indéfini"},
        {"treillis plein", membrure, nonTube, nullptr, "le treillis n'est pas en tube"},
        {"treillis sans type", membrure, sansType, nullptr, "le treillis n'est pas en tube"},
        {"détaché", membrure, detache, nullptr, "un treillis n'est pas lié à la membrure"},
        {"à plat", membrure, aPlat, nullptr,
         "au moins 1 barre de treillis n'est pas dans un plan principal de la membrure ou est trop à plat"},
        {"deux plans", membrure, dansXY, dansXZ,
         "les barres de treillis ne sont pas toutes dans le même plan"},
        {"correct", membrure, dansXY, nullptr, ""},
    };
    // The same object serves for all rows, so each Normaliser must replace the text left by the
    // previous one. The valid row comes last, which proves that an old error is cleared and leaves
    // a usable result for the checks after the loop.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        as->Membrure = c.membrure;
        as->Treillis[0].Barre = c.t1;
        as->Treillis[1].Barre = c.t2;
        EXPECT_NO_THROW(as->Normaliser());
        EXPECT_EQ(as->AssEr, QString::fromUtf8(c.erreur));
    }
    EXPECT_EQ(as->TypAsSou, 0);
    EXPECT_EQ(as->NomTypeMembrure(), QStringLiteral("CHS"));

    // An I chord takes its braces in its principal plane only.
    TBarre* poutrelle = BarreAcier(8, a, b, ipe);
    as->Membrure = poutrelle;
    as->Treillis[0].Barre = dansXY;
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QString());
    EXPECT_EQ(as->TypAsSou, 2);
    as->Treillis[0].Barre = BarreAcier(9, a, cote, chs);
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QStringLiteral("le treillis doit être dans le plan principal de la poutrelle"));
}

TEST_F(AsSouTest, ARectangularBraceTurnsItsZAxisWithTheChords)
{
    TTypeBarre* chs = TypeDeCode(130);
    TTypeBarre* rect = TypeDeCode(129);
    // Unequal sides, 0.1 by 0.05, make the orientation of the brace matter.
    rect->Bre = 0.1;
    rect->Hre = 0.05;
    TNoeud* a = Noeud(1, 0);
    TAsSou* as = TAsSou::Create();
    as->Membrure = BarreAcier(1, a, Noeud(2, 1), chs);
    // In the xy plane the brace's z is the chord's z; in the xz plane it is not.
    as->Treillis[0].Barre = BarreAcier(2, a, Noeud(3, 0.5, 0.5), rect);
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QString());
    as->Treillis[0].Barre = BarreAcier(3, a, Noeud(4, 0.5, 0, 0.5), rect);
    as->Normaliser();
    EXPECT_EQ(
        as->AssEr,
        QStringLiteral("l'axe z de la barre de treillis doit être colinéaire avec l'axe z de la membrure"));
    // Both sides are now 0.1. The type object is shared with the brace, so calling Normaliser
    // again is enough to see the change, without rebuilding the bar.
    rect->Hre = 0.1; // a square tube may turn
    as->Normaliser();
    EXPECT_EQ(as->AssEr, QString());
}

TEST_F(AsSouTest, TableListingCopiesAndMessages)
{
    TTypeBarre* chs = TypeDeCode(130);
    TNoeud* a = Noeud(1, 0);
    TBarre* membrure = BarreAcier(1, a, Noeud(2, 1), chs);
    TBarre* t1 = BarreAcier(2, a, Noeud(3, 0.5, 0.5), chs);
    TBarre* t2 = BarreAcier(3, a, Noeud(4, 0.5, -0.5), chs);
    // Connections enter the table before they are numbered: none is left out.
    TAsSou* x = TAsSou::Create();
    TAsSou* y = TAsSou::Create();
    EXPECT_EQ(AssemblagesSoudes->Count(), 2);
    x->SetNomObj(QStringLiteral("AS1"));
    x->Membrure = membrure;
    x->Treillis[0].Barre = t1;
    x->Treillis[1].Barre = t2;
    x->Normaliser();
    // This connection stays without bars and isn't normalised, so its line in the listing has a
    // name and empty cells.
    y->SetNomObj(QStringLiteral("AS2"));
    x->NumExOXQ = 5;
    EXPECT_EQ(TrouverAssemblageSoude(5), x);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(256, 5), x);
    ASSERT_TRUE(USelLangue::ChargerTextesNdC(true));
    const QString liste = Liste(ListerAssemblagesSoudes);
    // The braces are joined by a dash in slot order, 2-3, and the connection created last is
    // listed first.
    EXPECT_EQ(liste,
              QStringLiteral("Liste des assemblages soudés de treillis\r\n\r\n"
                             "membrure : CHS tube rond, RHS tube rectangulaire, PRO profilé en I ou H\r\n"
                             "nom\tmembrure\tbarre membrure\tbarres de treillis\r\n"
                             "AS2\t\t\t\r\n"
                             "AS1\tCHS\t1\t2-3\r\n"
                             "\r\n"));

    TAsSou* copie = TObjXQ::CreerDuplicata(x);
    EXPECT_EQ(copie->Membrure, membrure);
    EXPECT_EQ(copie->Treillis[1].Barre, t2);
    // A copy carries the state of its normalised source: type 0, the round tube, and an empty
    // error, where a new connection would say "(indéfini)".
    EXPECT_EQ(copie->TypAsSou, 0);
    EXPECT_EQ(copie->AssEr, QString());
    TBarre* t3 = BarreAcier(4, a, Noeud(5, 0.5, 0.4), chs);
    // Replacement looks for the old bar among the braces as well as in the chord, and here it
    // touches the copy only.
    copie->RemplacerObjet(t2, t3);
    EXPECT_EQ(copie->Treillis[1].Barre, t3);
    copie->RemplacerObjet(membrure, t3);
    EXPECT_EQ(copie->Membrure, t3);

    KQZR::Utils::EffacerMessagesEnregistres();
    x->AjoutBarre(2, 1);
    EXPECT_FALSE(x->AjoutBarreG(t3, 1));
    EXPECT_EQ(MessagesBoites(), QStringList({"assou : pas implanté", "assou : pas implanté"}));
    EXPECT_EQ(x->Treillis[2].Barre, nullptr);
    y->SupprimerObjet();
    // Two connections less one: the copy made above is not counted in the table.
    EXPECT_EQ(AssemblagesSoudes->Count(), 1);
    ViderAssemblagesSoudes();
    EXPECT_FALSE(ExistentAssemblagesSoudes());
    EXPECT_EQ(Liste(ListerAssemblagesSoudes), QString());
}
