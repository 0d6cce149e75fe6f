/*
 * Checks the registry of finite-element types, the operations that elements share, and the tables
 * and number allocator that hold the elements of a model. Two small subclasses of TElt take part:
 * one leaves the operations undefined, the other names itself TETRA4. Elements reach the tables
 * through AjouterElement or EnregistrerElement, and the tests read the outcome in global state
 * such as ElementsCourants and NumerotationElements. A test that changes the type registry, the
 * routine table or the current structure states sets them back at its end, because later tests
 * read the same globals.
 */
#include "NoeudsEltsTest.h"
#include "common/MessageDe.h"

using namespace UO_Elts;
using namespace UEltsGlb;

namespace {

// An element that defines none of the operations of its subclasses.
class TEltNu : public TElt
{
public:
    TObjXQ* NouvelObjetNu() const override { return new TEltNu; }
};

// A finite element of the tetrahedron kind.
class TTetraTest : public TElt
{
public:
    TObjXQ* NouvelObjetNu() const override { return new TTetraTest; }
    TNomElt NomDuType() const override { return QStringLiteral("TETRA4"); }
};

// The element is made with number 0 and is in no element table yet: the caller sets NumExOXQ and
// calls AjouterElement where the test needs it. 512 is the type bit that groups list as
// "elt.finis".
TTetraTest* CreerTetra()
{
    auto* e = TObjXQ::Creer<TTetraTest>(0);
    e->typeobj = 512;
    e->EltElFi = true;
    return e;
}

} // namespace

using EltsTest = NoeudsEltsTest;

// ---------------------------------------------------------------------------------------------
// The element-type registry

TEST(TypesElementsFinis, FourTypesInOrder)
{
    // ASSERT rather than EXPECT: the loop below indexes four entries, and a shorter table would be
    // read past its end.
    ASSERT_EQ(TypesElementsFinis.size(), 4u);
    struct Attendu
    {
        const char* nom;
        qint32 nnds;
        char lisuvo;
        char maille;
        TCompoActives compo;
        const char* descriptif;
    };
    // The mask 63 is 1+2+4+8+16+32, six active components; 7 is 1+2+4, three. The two solids,
    // described as having no rotations, have 7.
    const Attendu attendus[] = {
        {"biba", 2, 'L', '_', 63, "barre ou bielle"},
        {"CUBE8", 8, 'V', 'H', 7, "hexaèdre pour solide élastique, sans rotations"},
        {"DKT18", 3, 'S', 'T', 63, "triangle pour coque mince (ep<portée/10), élément CST+DKT Batoz Dhatt"},
        {"TETRA4", 4, 'V', 'T', 7, "tétraèdre pour solide élastique, sans rotations"},
    };
    for (size_t i = 0; i < 4; ++i) {
        const TTypeElFi& t = TypesElementsFinis[i];
        EXPECT_EQ(t.nomdutype, attendus[i].nom);
        EXPECT_EQ(t.nnds, attendus[i].nnds) << i;
        EXPECT_EQ(t.LiSuVo, QChar(attendus[i].lisuvo)) << i;
        EXPECT_EQ(t.maille, QChar(attendus[i].maille)) << i;
        EXPECT_EQ(t.TECompoActives, attendus[i].compo) << i;
        EXPECT_EQ(t.descriptif, QString::fromUtf8(attendus[i].descriptif));
        // The index of a name must be its position, since CreerElFiDeType takes that index to pick
        // the entry.
        EXPECT_EQ(IndexTypeElFi(t.nomdutype), qint32(i));
    }
}

// The search is exact in case and length, and -1 means not found. "CUBE8XXXX" must not match on
// its first five letters. NomTypeElFi, given an index outside the table, returns the number itself
// as text.
TEST(TypesElementsFinis, IndexTypeElFi)
{
    EXPECT_EQ(IndexTypeElFi("TETRA4"), 3);
    EXPECT_EQ(IndexTypeElFi("tetra4"), -1);
    EXPECT_EQ(IndexTypeElFi("CUBE8XXXX"), -1);
    EXPECT_EQ(IndexTypeElFi("CUBE8"), 1);
    EXPECT_EQ(IndexTypeElFi("DKT18"), 2);
    EXPECT_EQ(IndexTypeElFi("biba"), 0);
    EXPECT_EQ(IndexTypeElFi(""), -1);
    EXPECT_EQ(NomTypeElFi(3), "TETRA4");
    EXPECT_EQ(NomTypeElFi(9), "9");
}

TEST_F(EltsTest, AFormulationFillsItsSlot)
{
    const qint32 ix = IndexTypeElFi("TETRA4");
    // A copy, not a reference: it keeps the entry's values while the slot is changed, feeds them
    // to the new registration and restores the slot at the end.
    const TTypeElFi avant = TypesElementsFinis[size_t(ix)];
    // A type whose module has not supplied its formulation.
    TypesElementsFinis[size_t(ix)].createfunc = nullptr;
    // Two different failures: index 3 is valid but its entry has no creation function, so the
    // message names the type; 4 is the first index past the table and -1 is the "not found" of
    // IndexTypeElFi, so the message can only give the number.
    EXPECT_EQ(MessageDe([&] { CreerElFiDeType(ix); }),
              "erreur conception : aucune formulation enregistrée pour l'élément fini TETRA4");
    EXPECT_EQ(MessageDe([] { CreerElFiDeType(4); }), "erreur conception : type d'élément fini inconnu (4)");
    EXPECT_EQ(MessageDe([] { CreerElFiDeType(-1); }), "erreur conception : type d'élément fini inconnu (-1)");

    // The formulation's module registers under the same name: the type keeps its place.
    EnregistrerTypeElFi(
        "TETRA4", [] { return CreerTetra(); }, avant.nnds, avant.descriptif, avant.maille, avant.LiSuVo,
        avant.TECompoActives);
    // Registering a known name overwrites its entry instead of adding a fifth, so indices already
    // held stay valid.
    ASSERT_EQ(TypesElementsFinis.size(), 4u);
    EXPECT_EQ(IndexTypeElFi("TETRA4"), 3);
    TElt* e = CreerElFiDeType(ix);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NomDuType(), "TETRA4");
    // CreerTetra does not set the active components; the 7 is the mask registered for the type.
    EXPECT_EQ(e->CompoActivesE, 7);
    TypesElementsFinis[size_t(ix)] = avant;

    // A new type goes after the others, its name cut to 8 characters.
    EnregistrerTypeElFi("NOUVEAU_TYPE", nullptr, 6, "essai", u'T', u'V', 7);
    // The name has 12 characters and is stored as its first 8. The full name is still found, so
    // the search cuts its argument in the same way.
    EXPECT_EQ(TypesElementsFinis.size(), 5u);
    EXPECT_EQ(TypesElementsFinis.back().nomdutype, "NOUVEAU_");
    EXPECT_EQ(IndexTypeElFi("NOUVEAU_TYPE"), 4);
    // The extra entry must go, or the test that expects exactly four types would fail when run
    // after this one.
    TypesElementsFinis.pop_back();
}

TEST_F(EltsTest, MessagesNameTheTypes)
{
    // Emptied first so that entry 0 is the message of this call. The type is passed as its index,
    // 3, and appears in the text as TETRA4; the message is recorded before the exception leaves.
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    EXPECT_THROW(Uerr::ErreurMaillageElFi("M1", 3), EAbandonSilencieux);
    ASSERT_EQ(UGlobAnalyse::InfosCalculEnregistrees.size(), 1u);
    EXPECT_EQ(UGlobAnalyse::InfosCalculEnregistrees[0].Texte,
              "** erreur maillage M1 incompatible avec l'élément fini TETRA4");
}

// ---------------------------------------------------------------------------------------------
// The element base

TEST_F(EltsTest, UndefinedOperationsAreAbstractCalls)
{
    auto* e = TObjXQ::Creer<TEltNu>(0);
    e->NumExOXQ = 12;
    EXPECT_EQ(e->ctrlE, 2);
    EXPECT_EQ(e->typeobj, 0);
    EXPECT_EQ(MessageDe([&] { e->GenMcb(false); }), "erreur conception : appel abstrait de GenMcb (??? 12)");
    const std::vector<std::pair<const char*, std::function<void()>>> appels = {
        {"ListeNumNoeuds", [&] { e->ListeNumNoeuds(); }},
        {"ListeNoeuds", [&] { e->ListeNoeuds(); }},
        {"ControlerNoeuds", [&] { e->ControlerNoeuds(); }},
        {"CalculerEtAssembler", [&] { e->CalculerEtAssembler(0, nullptr, nullptr, false); }},
        {"NomDuType", [&] { e->NomDuType(); }},
        {"NomDuType", [&] { e->NomDuTypePourListage(); }},
        {"NbNdsDuType", [&] { e->NbNdsDuType(); }},
    };
    for (const auto& [nom, appel] : appels)
        EXPECT_EQ(
            MessageDe(appel),
            QStringLiteral("erreur conception : appel abstrait de %1 (??? 12)").arg(QLatin1String(nom)));
    // Unlike the calls above, this one works on the bare base class. The values are set non-zero
    // first so that the zeros can only come from the reset.
    e->TorsFlb = TV6R(1, 2, 3, 4, 5, 6);
    e->InitialiserPourNonLineaire();
    EXPECT_EQ(KQZR::UtilsVect::MaxAbsV6R(e->TorsFlb), 0);
}

// An element is hidden only when none of its nodes is visible. Masks 1 and 2 have no bit in
// common, yet both nodes count as hidden, so any non-zero mask will do. The result is written to
// bit 4 of the element's own mask, and a new call must clear it again.
TEST_F(EltsTest, DisplayMaskFromTheNodes)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e = Barre(1, a, b);
    a->MasqueObj = 1;
    b->MasqueObj = 2;
    e->CalculerMasqueAffichage();
    EXPECT_TRUE(e->NoeudsCaches());
    EXPECT_EQ(e->MasqueObj & 4, 4);
    b->MasqueObj = 0;
    e->CalculerMasqueAffichage();
    EXPECT_FALSE(e->NoeudsCaches());
    EXPECT_EQ(e->MasqueObj & 4, 0);
    TBarreTest* vide = TBarreTest::Create();
    // With no nodes at all there is no visible one, so the element counts as hidden.
    vide->nbndselt = 0;
    EXPECT_TRUE(vide->NoeudsCaches());
}

// The flag chooses between one selected node being enough (false) and all of them being needed
// (true). The bar is built on c, and selecting a must count for it, so the check follows a merged
// node to its source. Tags are checked in the same way.
TEST_F(EltsTest, SelectionThroughTheNodes)
{
    UO_Noeud::ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 5);
    TNoeud* c = Noeud(3, 0.001); // merged into a
    ASSERT_EQ(c->NoeudSource, a);
    TBarreTest* e = Barre(1, c, b);
    EXPECT_FALSE(e->CheckSelGraph(false));
    a->SetObjSel(true);
    EXPECT_TRUE(e->CheckSelGraph(false));
    EXPECT_FALSE(e->CheckSelGraph(true));
    b->SetObjSel(true);
    EXPECT_TRUE(e->CheckSelGraph(true));
    a->Tag = 5;
    EXPECT_TRUE(e->CheckSelTag(false, 5));
    EXPECT_FALSE(e->CheckSelTag(true, 5));
}

// Nodes are compared by their own numbers: e1 has 1 and 2, e2 has 3 and 4, e3 has 2 and 4. So e1
// meets e3 at 2 and e2 meets e3 at 4. A null element shares nothing.
TEST_F(EltsTest, CommonNode)
{
    UO_Noeud::ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 5);
    TNoeud* c = Noeud(3, 0.001); // merged into a
    TNoeud* d = Noeud(4, 9);
    TBarreTest* e1 = Barre(1, a, b);
    TBarreTest* e2 = Barre(2, c, d);
    TBarreTest* e3 = Barre(3, b, d);
    // Only a merged node and its source in common: not the same number.
    EXPECT_FALSE(e1->AUnNoeudCommunAvec(e2));
    EXPECT_TRUE(e1->AUnNoeudCommunAvec(e3));
    EXPECT_TRUE(e2->AUnNoeudCommunAvec(e3));
    EXPECT_FALSE(e1->AUnNoeudCommunAvec(nullptr));
}

TEST_F(EltsTest, ProjeterVecteurLocal)
{
    TBarreTest* e = TBarreTest::Create();
    // Local axes x = Y, y = -X, z = Z.
    e->McbE = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1);
    const TV3x3R identite(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // The rows of McbE are the local axes in global coordinates. The force 1 along local x comes
    // out along Y, component 2; the moment 2 about local y, which is -X, comes out as -2 in
    // component 4.
    const TV6R g = e->ProjeterVecteurLocal(TV6R(1, 0, 0, 0, 2, 0), identite);
    EXPECT_NEAR(g(1), 0, 1e-15);
    EXPECT_NEAR(g(2), 1, 1e-15);
    EXPECT_NEAR(g(4), -2, 1e-15);
    // Back into the element's own axes.
    const TV6R l = e->ProjeterVecteurLocal(TV6R(1, 0, 0, 0, 2, 0), e->McbE);
    EXPECT_NEAR(l(1), 1, 1e-15);
    EXPECT_NEAR(l(5), 2, 1e-15);
}

TEST_F(EltsTest, AssignOfTheElement)
{
    TBarreTest* a = TBarreTest::Create();
    a->ctrlE = 6;
    a->McbE = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1);
    // Any non-null address will do: the pointer is only copied and compared, never followed.
    a->matE = reinterpret_cast<TMateriau*>(a);
    TBarreTest* b = TBarreTest::Create();
    // The cast passes the source as its base type, so the copy has to recognise an element behind
    // it to carry over ctrlE, matE and the axes.
    b->Assign(static_cast<const TObjStrucXQ*>(a));
    EXPECT_EQ(b->ctrlE, 6);
    EXPECT_EQ(b->matE, a->matE);
    EXPECT_EQ(b->McbE(2, 1), -1);
}

// ---------------------------------------------------------------------------------------------
// Element tables and free numbers

TEST_F(EltsTest, AjouterElementNumbersAndRefusesDuplicates)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e1 = Barre(3, a, b);
    EXPECT_EQ(ElementsCourants->Count(), 1);
    EXPECT_EQ(TrouverElement(3), e1);
    EXPECT_EQ(NumerotationElements.TexteNumerosUtilises(), " 3 ");

    TBarreTest* dup = TBarreTest::Create();
    // Number 3 is taken by e1. The refusal names the object and its number, and error 20 stays
    // readable in DernierCodeErreur.
    dup->NumExOXQ = 3;
    EXPECT_EQ(ErreurDe([&] { AjouterElement(dup); }),
              "Barre 3   : n° d'identification déjà utilisé (erreur 20 )");
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 20);

    // Without a number: the next free one.
    TBarreTest* e2 = Barre(0, a, b);
    // The search goes on from the last number registered, so 4 is given although 1 and 2 are free.
    EXPECT_EQ(e2->NumExOXQ, 4);
    EXPECT_EQ(Barre(0, a, b)->NumExOXQ, 5);
    EXPECT_EQ(NumerotationElements.TexteNumerosUtilises(), " 3 4 5 ");
}

TEST_F(EltsTest, FreeNumberAllocator)
{
    // After the start, the first element without number gets 1 in mode 0.
    EXPECT_EQ(NumeroElementSuivant(), 1);
    NumerotationElements.Initialiser();
    // Registering a number moves the counter to the one after it, so the counter is put back to 1
    // each time to leave it below the numbers in use. With 2 and 3 taken, the next calls give 1
    // and then jump to 4.
    NumerotationElements.Enregistrer(2);
    NumerotationElements.Suivant = 1;
    NumerotationElements.Enregistrer(3);
    NumerotationElements.Suivant = 1;
    EXPECT_EQ(NumeroElementSuivant(), 1);
    EXPECT_EQ(NumeroElementSuivant(), 4);

    // Mode 1 takes the counter as it is; the element table still never gets a number twice.
    UO_Noeud::ModeNumAuto = 1;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    Barre(5, a, b);
    // The counter is set on the number of an existing bar. Mode 1 would hand out 5 as it stands;
    // the new bar must still end up with 6.
    NumerotationElements.Suivant = 5;
    EXPECT_EQ(Barre(0, a, b)->NumExOXQ, 6);
    EXPECT_EQ(ElementsCourants->Count(), 2);
}

TEST_F(EltsTest, RetirerElement)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    Barre(5, a, b);
    TBarreTest* e7 = Barre(7, a, b);
    Barre(9, a, b);
    EXPECT_EQ(NumerotationElements.TexteNumerosUtilises(), " 5 7 9 ");
    // Removal frees the number and sets it to 0 on the element, but the object lives on: e7 is
    // read just below.
    RetirerElement(e7);
    EXPECT_EQ(NumerotationElements.TexteNumerosUtilises(), " 5 9 ");
    EXPECT_EQ(e7->NumExOXQ, 0);
    EXPECT_EQ(TrouverElement(7), nullptr);
    EXPECT_EQ(ElementsCourants->Count(), 2);
}

TEST_F(EltsTest, EnregistrerElementPassesStatesAndComponentsToTheNodes)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    a->EtatsStruc = 1;
    b->EtatsStruc = 1;
    // The element takes the current states as its own, and each node adds them to those it already
    // has: 1 | 6 = 7. The active components pass to the nodes likewise, and the counter moves to
    // 12 + 1.
    UGlobAnalyse::EtatsStrucCourants = 6;
    TBarreTest* e = TBarreTest::Create();
    e->Nds[0] = a;
    e->Nds[1] = b;
    e->CompoActivesE = 7;
    e->NumExOXQ = 12;
    EnregistrerElement(e);
    EXPECT_EQ(e->EtatsStruc, 6);
    EXPECT_EQ(a->EtatsStruc, 7);
    EXPECT_EQ(b->CompoActivesN, 7);
    EXPECT_EQ(NumerotationElements.Suivant, 13);
    EXPECT_GE(NumerotationElements.PlusGrand, 13);
    UGlobAnalyse::EtatsStrucCourants = 1;
}

TEST_F(EltsTest, IgnoredElementsByTypeAndByMaterial)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e1 = Barre(1, a, b);
    TBarreTest* e2 = Barre(2, a, b);
    TTetraTest* t = CreerTetra();
    t->matE = reinterpret_cast<TMateriau*>(t);
    t->NumExOXQ = 3;
    AjouterElement(t);

    EXPECT_EQ(ElementsDuType("biba")->Count(), 2);
    // The type name is compared with its case, as in the registry.
    EXPECT_EQ(ElementsDuType("BIBA")->Count(), 0);
    EXPECT_EQ(ElementsDuType("TETRA4")->Count(), 1);
    EXPECT_EQ(ElementsDuMateriau(t->matE)->Count(), 1);
    EXPECT_EQ(ElementsDuMateriau(nullptr)->Count(), 0); // bars are no finite elements

    // Ignoring moves the element from the current table to the ignored one, so two of the three
    // remain and number 2 is no longer found. A null element is accepted and changes nothing.
    IgnorerElement(e2);
    IgnorerElement(nullptr);
    EXPECT_TRUE(ElementIgnore(2));
    EXPECT_FALSE(ElementIgnore(1));
    EXPECT_EQ(TrouverElement(2), nullptr);
    EXPECT_EQ(ElementsCourants->Count(), 2);

    // Deleting an element takes it out of both tables.
    e2->SupprimerObjet();
    EXPECT_EQ(ElementsIgnores->Count(), 0);
    e1->SupprimerObjet();
    EXPECT_EQ(ElementsCourants->Count(), 1);
}

TEST_F(EltsTest, FigerListesElements)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e2 = Barre(2, a, b);
    TBarreTest* e1 = Barre(1, a, b);
    TTetraTest* t = CreerTetra();
    t->NumExOXQ = 3;
    bool profils = false;
    // The callback runs between the two fillings: the bars must be listed by then and the finite
    // elements not yet. It holds a reference to a local variable, so it is removed right after the
    // call.
    RoutinesElements.RangerProfilsIncorpores = [&] {
        profils = true;
        EXPECT_EQ(BarresDuModele.size(), 2u); // bars first
        EXPECT_TRUE(ElementsFinisDuModele.empty());
    };
    FigerListesElements();
    RoutinesElements.RangerProfilsIncorpores = nullptr;
    EXPECT_TRUE(profils);
    ASSERT_EQ(BarresDuModele.size(), 2u);
    // The lists are in order of number, not of creation: bar 2 was made before bar 1.
    EXPECT_EQ(BarresDuModele[0], e1);
    EXPECT_EQ(BarresDuModele[1], e2);
    ASSERT_EQ(ElementsFinisDuModele.size(), 1u);
    EXPECT_EQ(ElementsFinisDuModele[0], t);
}

TEST_F(EltsTest, RendreDescriptifsNoeudsLibres)
{
    UO_Noeud::ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 5);
    TNoeud* libre = Noeud(3, 9);
    TNoeud* fusionne = Noeud(4, 0.001); // merged into a, which a bar uses
    TNoeud* source = Noeud(5, 20);
    TNoeud* fusionneLibre = Noeud(6, 20.001); // merged into an unused node
    ASSERT_EQ(fusionne->NoeudSource, a);
    ASSERT_EQ(fusionneLibre->NoeudSource, source);
    Barre(1, a, b);

    // Of six nodes only 3 and 6 become descriptive. Nodes 1 and 2 carry the bar, 4 is merged into
    // a node in use and 5 is the source of another node, which leaves four current nodes and two
    // descriptive ones.
    RendreDescriptifsNoeudsLibres();

    EXPECT_TRUE(libre->NoeudDes());
    EXPECT_TRUE(fusionneLibre->NoeudDes());
    EXPECT_FALSE(fusionne->NoeudDes());
    EXPECT_FALSE(a->NoeudDes());
    // Nodes are merged into it: it stays.
    EXPECT_FALSE(source->NoeudDes());
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), 4);
    EXPECT_EQ(UO_Noeud::NoeudsDescriptifs->Count(), 2);
}

TEST_F(EltsTest, InitialiserElementsNonLineaire)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e = Barre(1, a, b);
    e->TorsFlb = TV6R(1, 1, 1, 1, 1, 1);
    // The bar is reached without FigerListesElements having been called first.
    InitialiserElementsNonLineaire();
    EXPECT_EQ(KQZR::UtilsVect::MaxAbsV6R(e->TorsFlb), 0);
}

TEST_F(EltsTest, StartAndEndRunTheModulesInTheirOrder)
{
    QStringList ordre;
    // Each routine adds its name to the shared list, so the list shows the order of the calls. The
    // start runs bars, elasticity, beams; the end runs bars, element table, beams.
    auto note = [&](const char* nom) { return [&ordre, nom] { ordre.append(QLatin1String(nom)); }; };
    RoutinesElements.InitialiserBarres = note("barres");
    RoutinesElements.ReinitialiserMatriceElasticite = note("elasticite");
    RoutinesElements.InitialiserPoutres = note("poutres");
    RoutinesElements.LibererBarres = note("fin barres");
    RoutinesElements.ViderTableauElFis = note("fin elfis");
    RoutinesElements.LibererPoutres = note("fin poutres");
    InitialiserElements();
    LibererElements();
    // The routines refer to the local list and must be dropped before the test returns. The last
    // call then starts the elements again with an empty routine table.
    RoutinesElements = TRoutinesElements();
    EXPECT_EQ(ordre,
              QStringList({"barres", "elasticite", "poutres", "fin barres", "fin elfis", "fin poutres"}));
    InitialiserElements();
}

TEST_F(EltsTest, GroupsFindTheElements)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TBarreTest* e = Barre(4, a, b);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(2, 4), e);
    // Bars and finite elements share one series of numbers, so a search for type 512 also returns
    // the bar numbered 4.
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(512, 4), e);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(2, 5), nullptr);
}
