/*
 * Describes small blocks of nodes, bars and groups, inserts copies of them into a model, then
 * exercises the layer table and the clearing of everything at the end of an analysis. A block made
 * current diverts new objects into its own tables; once it is closed, InsererBloc copies that
 * content with one increment for node numbers, another for bar numbers, and a translation. The
 * outcome depends on shared state: the current block, the current layer, the working frame, and
 * the numbers already used, which blocks and model have in common. The last test fills these
 * tables, runs the closing calls in order, and initialises the modules again.
 */
#include "NoeudsEltsTest.h"
#include "common/MessageDe.h"
#include "common/Remplacement.h"
#include "model/UO_Barre.h"

using namespace UO_BLOC;

namespace {

// End of the message for error 7. The refused number goes in front of it, so a clash on node 101
// reads "101 : " followed by this text.
const QString Deja = QStringLiteral("n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )");

} // namespace

// Fixture that adds a ready-made block and a typed lookup of model bars to the node and element
// fixture.
class BlocTest : public NoeudsEltsTest
{
protected:
    // The block "B": nodes 1 (0,0,0) and 2 (1,0,0) in the groups G1 and G2 (node 1 in both),
    // bar 10 between them in the group GB; described as the command text does, then closed.
    TBloc* DecrireBloc()
    {
        // With true the block is current at once, so the groups, nodes and bar created below land
        // in its own tables until DesactiverBloc. Moving a creation after that call would put the
        // object in the model instead.
        TBloc* b = CreerBloc("B", true);
        // The last argument is the kind of object the group takes: 1 for the groups that receive
        // nodes, 2 for the one that receives the bar.
        UO_Groupe::CreerGroupe("G1", 1);
        UO_Groupe::CreerGroupe("G2", 1);
        UO_Groupe::CreerGroupe("GB", 2);
        TNoeud* n1 = Noeud(1, 0, 0, 0);
        TNoeud* n2 = Noeud(2, 1, 0, 0);
        UO_Groupe::AjouterAuGroupeNomme(n1, "G1");
        UO_Groupe::AjouterAuGroupeNomme(n1, "G2");
        UO_Groupe::AjouterAuGroupeNomme(n2, "G2");
        TBarreTest* barre = Barre(10, n1, n2);
        // Six bits set. The insertion test reads the same value back on the copied bar.
        barre->CompoActivesE = 63;
        UO_Groupe::AjouterAuGroupeNomme(barre, "GB");
        DesactiverBloc();
        return b;
    }

    // Gives null when the number is unknown and also when the element is not a TBarreTest, since
    // dynamic_cast passes a null pointer through. Callers assert the result before using it.
    static TBarreTest* BarreModele(qint32 numero)
    {
        return dynamic_cast<TBarreTest*>(UEltsGlb::TrouverElement(numero));
    }
};

TEST_F(BlocTest, ACurrentBlockReceivesItsObjects)
{
    TBloc* b = CreerBloc("B", true);
    EXPECT_EQ(b->typeobj, 1024);
    EXPECT_EQ(b->NomObj(), "B");
    EXPECT_EQ(BlocCourant, b);
    // The lookup ignores case: "b" finds the block created as "B".
    EXPECT_EQ(TrouverBloc("b"), b);
    // The three current tables are pointers. While the block is active they point at its own
    // tables, which is how ordinary creation code fills a block without knowing about it.
    EXPECT_EQ(UO_Noeud::NoeudsCourants, b->NdsBlc.get());
    EXPECT_EQ(UO_Elts::ElementsCourants, b->EltsBlc.get());
    EXPECT_EQ(UO_Groupe::GroupesCourants, b->GrpsBlc.get());
    TNoeud* n = Noeud(1, 0);
    EXPECT_EQ(n->RefBloc(), b);
    EXPECT_EQ(b->NdsBlc->Count(), 1);
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 0);

    DesactiverBloc();
    EXPECT_EQ(BlocCourant, nullptr);
    EXPECT_EQ(UO_Noeud::NoeudsCourants, UO_Noeud::NoeudsModele);
    EXPECT_EQ(UO_Elts::ElementsCourants, UO_Elts::ElementsModele);
    EXPECT_EQ(UO_Groupe::GroupesCourants, UO_Groupe::Groupes);
    // Node 1 created again, now with no block current, has no block reference.
    EXPECT_EQ(Noeud(1, 0)->RefBloc(), nullptr);

    // With false the block is only registered: it can be counted and found, but nothing goes into
    // it before ActiverBloc.
    TBloc* c = CreerBloc("C", false);
    EXPECT_EQ(BlocCourant, nullptr);
    ActiverBloc(c);
    EXPECT_EQ(BlocCourant, c);
    DesactiverBloc();
    EXPECT_EQ(Blocs->Count(), 2);
    EXPECT_EQ(TrouverBloc("D"), nullptr);
}

TEST_F(BlocTest, InsertedTwiceWithShiftedNumbersAndCoordinates)
{
    DecrireBloc();
    // Arguments after the name: group prefix, node increment, translation, bar increment. Node 2
    // at (1, 0, 0) becomes 102 at (1, 0, 5), and bar 10 becomes 1010.
    InsererBloc("B", "", 100, TV3R(0, 0, 5), 1000);
    InsererBloc("B", "", 200, TV3R(2, 0, 0), 2000);

    struct Attendu
    {
        qint32 numero;
        TV3R co;
    };
    for (const Attendu& a : {Attendu{101, {0, 0, 5}}, Attendu{102, {1, 0, 5}}, Attendu{201, {2, 0, 0}},
                             Attendu{202, {3, 0, 0}}}) {
        TNoeud* nd = UO_Noeud::TrouverNoeud(a.numero, false, 0);
        ASSERT_NE(nd, nullptr) << a.numero;
        ExpectV3R(nd->Co, a.co.x, a.co.y, a.co.z);
        EXPECT_TRUE(nd->NoeudExterne());
        // The copies belong to the model and keep no link to the block they came from.
        EXPECT_EQ(nd->RefBloc(), nullptr);
    }
    // Four nodes, not six: the block's own 1 and 2 stay in its table. The numbering below still
    // lists them as used, because block and model share one numbering.
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 4);
    EXPECT_EQ(UO_Noeud::NumerotationNoeuds.TexteNumerosUtilises(), " 1 2 101 102 201 202 ");

    TBarreTest* b1 = BarreModele(1010);
    TBarreTest* b2 = BarreModele(2010);
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    // The ends are matched by shifted number, 1 + 100 and 2 + 100, so each copied bar joins the
    // nodes of its own insertion and not those of the block.
    EXPECT_EQ(b1->Nds[0]->NumExOXQ, 101);
    EXPECT_EQ(b1->Nds[1]->NumExOXQ, 102);
    EXPECT_EQ(b2->Nds[0]->NumExOXQ, 201);
    EXPECT_EQ(b2->Nds[1]->NumExOXQ, 202);
    EXPECT_EQ(b2->CompoActivesE, 63); // copied from the block's bar
    EXPECT_EQ(b2->Nds[1]->CompoActivesN, 63);
    EXPECT_NEAR(b2->McbE(1, 1), 1, 1e-15); // its frame built between the new nodes
    EXPECT_EQ(UO_Elts::ElementsModele->Count(), 2);
    EXPECT_EQ(UEltsGlb::NumerotationElements.TexteNumerosUtilises(), " 10 1010 2010 ");
}

// The bar increment changes to 3000, which would give the free number 3010, so the clash can come
// only from node 1 + 100 = 101, inserted twice.
TEST_F(BlocTest, TheSameIncrementTwiceIsError7)
{
    DecrireBloc();
    InsererBloc("B", "", 100, TV3R(), 1000);
    EXPECT_EQ(ErreurDe([] { InsererBloc("B", "", 100, TV3R(), 3000); }), "101 : " + Deja);
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 7);
}

// The opposite clash: nodes 201 and 202 are free, but bar 10 + 1000 = 1010 exists since the first
// insertion.
TEST_F(BlocTest, ABarNumberAlreadyTakenIsError20)
{
    DecrireBloc();
    InsererBloc("B", "", 100, TV3R(), 1000);
    EXPECT_EQ(ErreurDe([] { InsererBloc("B", "", 200, TV3R(), 1000); }),
              "Barre 1010   : n° d'identification déjà utilisé (erreur 20 )");
}

TEST_F(BlocTest, ABlockInsertedIntoItselfCopiesOnlyItsContent)
{
    TBloc* b = DecrireBloc();
    // While the block is described again, its own tables are the current ones: the insertion
    // copies what the block held when it began, once.
    ActiverBloc(b);
    // If the copies were copied in turn, 800000001 would follow in the lists below. They stop at
    // 400000001, 400000002 and 400000010, one shifted number for each original object.
    EXPECT_EQ(ErreurDe([] { InsererBloc("B", "", 400000000, TV3R(0, 0, 1), 400000000); }), "<aucune erreur>");
    EXPECT_EQ(b->NdsBlc->ListeNumOXQ(u','), "1,2,400000001,400000002");
    EXPECT_EQ(b->EltsBlc->ListeNumOXQ(u','), "10,400000010");
    DesactiverBloc();
}

TEST_F(BlocTest, UnknownBlock)
{
    EXPECT_EQ(ErreurDe([] { InsererBloc("X", "", 1, TV3R(), 1); }), "inconnu : bloc X (erreur 160 )");
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 160);
}

// The bar still holds node 2 as its end after that node has left the block's nodes. Insertion
// looks for 2 + 100, so the message names 102, a number that was never created, and not 2.
TEST_F(BlocTest, AMissingNodeIsError8)
{
    CreerBloc("B", true);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 1);
    Barre(10, n1, n2);
    // Node 2 becomes descriptive in the block: the copied bar finds no node 102.
    UO_Noeud::RetirerNoeudNonReference(n2, 326);
    DesactiverBloc();
    EXPECT_EQ(ErreurDe([] { InsererBloc("B", "", 100, TV3R(), 1000); }),
              "Noeud 102   : noeud non défini ou descriptif (erreur 8 )");
}

TEST_F(BlocTest, TheBlocksGroupsReceiveTheNewNumbers)
{
    TBloc* b = DecrireBloc();
    // FindByName returns a more general type, and static_cast checks nothing at run time. The cast
    // holds because this table contains groups; the assertions below catch a name that is not
    // found.
    TGroupe* g1 = static_cast<TGroupe*>(b->GrpsBlc->FindByName("G1"));
    TGroupe* g2 = static_cast<TGroupe*>(b->GrpsBlc->FindByName("G2"));
    TGroupe* gb = static_cast<TGroupe*>(b->GrpsBlc->FindByName("GB"));
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    ASSERT_NE(gb, nullptr);
    // Inside the block the groups were only recorded on the objects.
    EXPECT_EQ(g1->ListeTexteBrute(), "");

    // With an empty prefix no new group is made: the block's own groups receive the copies. Node 1
    // is in G1 and G2, so 101 enters both, while 102 enters G2 alone.
    InsererBloc("B", "", 100, TV3R(), 1000);
    EXPECT_EQ(g1->ListeTexteBrute(), "101");
    EXPECT_EQ(g2->ListeTexteBrute(), "101,102");
    EXPECT_EQ(gb->ListeTexteBrute(), "1010");
}

TEST_F(BlocTest, WithAPrefixTheCopiedGroupsAreCreatedAtFirstUse)
{
    DecrireBloc();
    // The name looked for is the prefix followed by the block's group name, and before the first
    // insertion no such group exists.
    EXPECT_EQ(UO_Groupe::TrouverGroupe("P_G1"), nullptr);
    InsererBloc("B", "P_", 100, TV3R(), 1000);
    TGroupe* p1 = UO_Groupe::TrouverGroupe("P_G1");
    TGroupe* p2 = UO_Groupe::TrouverGroupe("P_G2");
    TGroupe* pb = UO_Groupe::TrouverGroupe("P_GB");
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    ASSERT_NE(pb, nullptr);
    // A group created by the insertion takes the type of its source, 1 from G1 and 2 from GB.
    EXPECT_EQ(p1->TypeGroupeDef, 1);
    EXPECT_EQ(pb->TypeGroupeDef, 2);
    EXPECT_EQ(p1->ListeTexteBrute(), "101");
    EXPECT_EQ(pb->ListeTexteBrute(), "1010");
    EXPECT_EQ(p2->ListeTexteBrute(), "101,102");
    // A second insertion with the same prefix finds P_G1 again, the same object, and appends 201
    // and 202 to what P_G2 already holds.
    InsererBloc("B", "P_", 200, TV3R(), 2000);
    EXPECT_EQ(UO_Groupe::TrouverGroupe("P_G1"), p1);
    EXPECT_EQ(p2->ListeTexteBrute(), "101,102,201,202");
}

TEST_F(BlocTest, TheTranslationFollowsTheWorkingFrame)
{
    DecrireBloc();
    // Working frame: origin (10, 0, 0), axes x = Y, y = -X, z = Z.
    TRepTrav* r = TRepTrav::Create2();
    // Init comes first, then the origin and axes are set. The frame is activated after the block
    // has been described, so only the insertion runs under it.
    r->Init();
    r->COri = TV3R(10, 0, 0);
    r->Mcb = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1);
    UO_Repere::ActiverRepere(r);
    InsererBloc("B", "", 100, TV3R(0, 0, 1), 1000);
    // Local (1, 0, 1) is global (10, 1, 1).
    ExpectV3R(UO_Noeud::TrouverNoeud(102, false, 0)->Co, 10, 1, 1);
    ExpectV3R(UO_Noeud::TrouverNoeud(101, false, 0)->Co, 10, 0, 1);
}

// Insertion creates its bars through ProcDefinirBarre. The replacement records its arguments and
// then calls the real routine, so the insertion still completes.
TEST_F(BlocTest, TheBarDefinitionIsTheLanguages)
{
    DecrireBloc();
    QStringList appels;
    const TRemplacement definition(
        ProcDefinirBarre, [&](TElt* barre, qint32 numero, TNoeud* n1, TNoeud* n2, bool drapeau) {
            appels.append(
                QStringLiteral("%1 %2-%3 %4").arg(numero).arg(n1->NumExOXQ).arg(n2->NumExOXQ).arg(drapeau));
            UO_Barre::DefinirBarre(barre, numero, n1, n2, drapeau);
        });
    InsererBloc("B", "", 100, TV3R(), 1000);
    // One call for the one bar: new number, shifted end nodes, and the flag passed as false,
    // printed as 0.
    EXPECT_EQ(appels, QStringList({"1010 101-102 0"}));
}

// The missing routine is noticed before the first node is copied, so the model is not left with
// nodes lacking their bar. The message carries no error number, unlike those caused by the input.
TEST_F(BlocTest, WithoutTheBarDefinitionTheInsertionIsAFaultOfDesign)
{
    DecrireBloc();
    const TRemplacement sans(ProcDefinirBarre, nullptr);
    EXPECT_EQ(MessageDe([] { InsererBloc("B", "", 100, TV3R(), 1000); }),
              QStringLiteral("erreur conception : définition des barres non installée"));
    EXPECT_EQ(UO_Noeud::TrouverNoeud(101, false, 0), nullptr); // nothing inserted
}

// ---------------------------------------------------------------------------------------------
// Layers

using CoucheTest = NoeudsEltsTest;
using namespace UO_Couches;

TEST_F(CoucheTest, TheDefaultLayer)
{
    TCouche* c = TrouverCouche("_");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CoucheCourante, c);
    EXPECT_EQ(NbCouches(), 1);
    EXPECT_EQ(CoucheParIndex(0), c);
    // An index outside 0 to NbCouches() - 1 gives null, on either side.
    EXPECT_EQ(CoucheParIndex(-1), nullptr);
    EXPECT_EQ(CoucheParIndex(1), nullptr);
    EXPECT_EQ(c->typeobj, 8192);
    EXPECT_TRUE(c->vue);
    EXPECT_FALSE(c->verrou);
    // The top bit of this colour is set, so the comparison is made on unsigned 32-bit values.
    EXPECT_EQ(quint32(c->CouleurOXQ), 0x80808080u);
    // SuisJeSupprimable answers with the reason for a refusal; an empty text, as for PLANCHER_1 in
    // the next test, means the layer may be deleted.
    EXPECT_EQ(c->SuisJeSupprimable(), "la couche _ ne peut être supprimée");
    EXPECT_EQ(ErreurDe([] { CreerCouche("_"); }), "_ : couche déjà définie (erreur 159 )");
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 159);
}

TEST_F(CoucheTest, CreerCoucheBecomesCurrent)
{
    TCouche* c = CreerCouche("PLANCHER_1");
    EXPECT_EQ(CoucheCourante, c);
    EXPECT_EQ(c->SuisJeSupprimable(), "");
    EXPECT_EQ(TrouverCouche("plancher_1"), c);
    EXPECT_EQ(NbCouches(), 2);
    // Ordered by name.
    TCouche* a = CreerCouche("A");
    EXPECT_EQ(CoucheParIndex(0), a);
    // Letters fold to capitals: "_" comes after them.
    EXPECT_EQ(CoucheParIndex(2)->NomObj(), "_");
    EXPECT_EQ(ErreurDe([] { CreerCouche("A"); }), "A : couche déjà définie (erreur 159 )");
    // The refused creation leaves the current layer as it was.
    EXPECT_EQ(CoucheCourante, a);
}

// A small letter, a space, an empty name, a leading digit and an accented capital are each
// refused. Lookup ignores case, but creation does not accept small letters.
TEST_F(CoucheTest, IncorrectLayerNames)
{
    for (const char* nom : {"a", "A B", "", "1A", "É"}) {
        // The message starts with the offending name and " : ", except for the empty name, which
        // has no such prefix.
        EXPECT_EQ(ErreurDe([&] { CreerCouche(QString::fromUtf8(nom)); }),
                  (*nom ? QString::fromUtf8(nom) + " : " : QString()) +
                      "nom de groupe ou de couche incorrect (erreur 87 )")
            << nom;
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 87);
    }
    EXPECT_EQ(NbCouches(), 1);
}

// A node takes the layer that is current when it is created. Making another layer current later
// does not move it; only writing Couche does.
TEST_F(CoucheTest, ObjectsMoveFromOneLayerToAnother)
{
    TCouche* base = CoucheCourante;
    TNoeud* n1 = Noeud(1, 0);
    EXPECT_EQ(n1->Couche, base);
    TCouche* c = CreerCouche("C1");
    TNoeud* n2 = Noeud(2, 1);
    EXPECT_EQ(n2->Couche, c);
    // Moved to the other layer, and a copy takes the layer of its source.
    n1->Couche = c;
    n2->Couche = base;
    TNoeud* n3 = TNoeud::Create();
    n3->Assign(static_cast<const TObjStrucXQ*>(n1));
    EXPECT_EQ(n3->Couche, c);
    EXPECT_EQ(n2->Couche, base);
}

// Emptying removes the default layer too and leaves no current layer, so InitialiserCouches must
// run before layers are used again.
TEST_F(CoucheTest, ViderCouches)
{
    CreerCouche("C1");
    ViderCouches();
    EXPECT_EQ(NbCouches(), 0);
    EXPECT_EQ(CoucheCourante, nullptr);
    EXPECT_EQ(TrouverCouche("_"), nullptr);
    InitialiserCouches();
    EXPECT_EQ(NbCouches(), 1);
    EXPECT_NE(TrouverCouche("_"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The end of an analysis

TEST_F(BlocTest, AnAnalysisEndEmptiesEveryTable)
{
    // The lines up to ActiverBloc put something in the tables and lists checked below: nodes,
    // supports, an ignored element, frames, layers, prefixed groups. A table that is not emptied
    // then shows up in the counts.
    TBloc* b = DecrireBloc();
    InsererBloc("B", "P_", 100, TV3R(), 1000);
    TNoeud* d = TNoeud::Create();
    d->NumExOXQ = 50;
    UO_Noeud::AjouterNoeudUtilisateur(d, true);
    UO_Noeud::NoeudsAppuis->AddAppui(UO_Noeud::TrouverNoeud(101, false, 0));
    UO_Noeud::NoeudsDeCalcul.push_back({1, d});
    UO_Noeud::ControlesDeplNoeuds.push_back({});
    UEltsGlb::IgnorerElement(UEltsGlb::TrouverElement(1010));
    UEltsGlb::FigerListesElements();
    UO_Repere::ActiverRepere(TRepTrav::Create2());
    CreerCouche("C1");
    // A reading stopped inside a block leaves its tables current.
    ActiverBloc(b);

    // The layers go last, after the objects: a node holds a pointer to its layer, so it is freed
    // while that layer still exists.
    FinModules();
    UO_Groupe::ViderGroupes();
    UBaseDo::LibererTousLesObjets();
    UO_Couches::ViderCouches();

    EXPECT_EQ(UBaseDo::NombreObjets(), 0);
    // Handles are compared with the count taken at the start of the test, so one left open by any
    // step shows here.
    EXPECT_EQ(UHandles::NbHandles(), HandlesAuDebut);
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty()) << MessagesBoites().join("\n").toStdString();
    // The tables have different types, so the list names their common base; the element type could
    // not be deduced from the braces.
    for (TTableauPtrsTrie2* t : std::initializer_list<TTableauPtrsTrie2*>{
             UO_Noeud::NoeudsModele, UO_Noeud::NoeudsCourants, UO_Noeud::NoeudsDescriptifs,
             UO_Noeud::NoeudsAppuis, UO_Elts::ElementsModele, UO_Elts::ElementsCourants,
             UO_Elts::ElementsIgnores, UO_Repere::Reperes, Blocs, UO_Couches::ListeCouches,
             UO_Groupe::GroupesCourants, UO_Groupe::Groupes})
        EXPECT_EQ(t->Count(), 0);
    // Block B was still current when the closing began, so these pointers must have been turned
    // back from its tables to the model's. Otherwise they would point into a freed block.
    EXPECT_EQ(UO_Noeud::NoeudsCourants, UO_Noeud::NoeudsModele);
    EXPECT_EQ(UO_Elts::ElementsCourants, UO_Elts::ElementsModele);
    EXPECT_EQ(UO_Groupe::GroupesCourants, UO_Groupe::Groupes);
    EXPECT_TRUE(UO_Noeud::NoeudsDeCalcul.empty());
    EXPECT_TRUE(UO_Noeud::ControlesDeplNoeuds.empty());
    EXPECT_TRUE(UEltsGlb::BarresDuModele.empty());
    EXPECT_TRUE(UEltsGlb::ElementsFinisDuModele.empty());
    EXPECT_EQ(UO_Repere::RepereCourant, nullptr);
    EXPECT_EQ(UO_Repere::RepereGeneral, nullptr);
    EXPECT_EQ(UO_Repere::RepereReserve, nullptr);
    EXPECT_EQ(BlocCourant, nullptr);
    EXPECT_EQ(UO_Couches::CoucheCourante, nullptr);

    // The next analysis starts afresh.
    UBaseDo::InitialiserObjets();
    UO_Groupe::InitialiserGroupes();
    UO_BLOC::InitialiserBlocs();
    UO_Couches::InitialiserCouches();
    UEltsGlb::InitialiserElements();
    UO_Repere::InitialiserReperes();
    UO_Noeud::InitialiserNoeuds();
    // The old numbers are unknown after the restart, so a new analysis can use 1010 and 101 again.
    EXPECT_EQ(UEltsGlb::TrouverElement(1010), nullptr);
    EXPECT_EQ(UO_Noeud::TrouverNoeud(101, true, 0), nullptr);
}
