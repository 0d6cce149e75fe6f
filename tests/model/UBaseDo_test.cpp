/*
 * Checks the object registry and what hangs on it: creation under the current state, duplication,
 * deletion, tables ordered by number or name, compact number lists and the chain of drawing
 * objects. Objects made with Create or Creer enter TousLesObjets in creation order; CopierRegistre
 * then fills ObjetsSecondaires, ordered by number. The tests read shared globals: both registries,
 * the serial counter, the drawing chain, the handles and the recorded message boxes. Expected
 * counts and serials therefore depend on exactly which objects were created before, and an extra
 * creation ahead of an assertion shifts them.
 */
#include "ModeleTest.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace UBaseDo;
using KQZR::Utils::ArrayOfInteger;

namespace {

// A class that forgot to give its own bare object for duplication.
class TSansObjetNu : public TObjXQ
{
};

// Deletes another object from its destructor, as an owner of sub-objects would.
class TProprietaire : public TObjXQ
{
public:
    // May stay null. The object pointed to is itself registered, so this owner is not the only one
    // that can reach it.
    TObjXQ* Possede = nullptr;
    ~TProprietaire() override
    {
        // Goes through SupprimerObjet because a plain delete of a registered object records a
        // "utiliser SupprimerObjet" message, which would break the test that expects no message.
        if (Possede)
            Possede->SupprimerObjet();
    }
    // CreerDuplicata depends on this override; a class without it, like TSansObjetNu, gets the
    // design error instead of a copy.
    TObjXQ* NouvelObjetNu() const override { return new TProprietaire; }
};

// Fails while it is freed.
class TDefaillant : public TObjXQ
{
public:
    // A destructor is normally noexcept, and a throw out of one ends the program through
    // std::terminate. noexcept(false) lets the exception reach LibererTousLesObjets, which has to
    // report it.
    ~TDefaillant() noexcept(false) override { throw std::runtime_error("échec"); }
    TObjXQ* NouvelObjetNu() const override { return new TDefaillant; }
};

// Creates a registered object of the given kind, then sets its number. The number comes after
// registration, so the registry keeps creation order whatever the number; tables sorted by number
// must be filled after this returns.
TObjXQ* NouvelObjXQ(qint32 typobj, qint32 numero)
{
    TObjXQ* o = TObjXQ::Creer<TObjXQ>(typobj);
    o->NumExOXQ = numero;
    return o;
}

} // namespace

// Adds nothing to the fixture; it only gives TEST_F a suite name of its own.
class UBaseDoTest : public ModeleTest
{
};

// ---------------------------------------------------------------------------------------------
// Kinds

TEST_F(UBaseDoTest, KindNamesInOrder)
{
    // The index in this table is the bit position: entry 13, "couche", answers to 1 << 13 = 8192.
    // The loop bound of 21 must follow the number of entries.
    const char* const attendus[] = {
        "noeud",      "barre",       "chargement", "paroi",   "maillage",    "poutre",   "type_barre",
        "joint",      "ass.soudé",   "élt.fini",   "bloc",    "matériau",    "repère",   "couche",
        "mat.masses", "elt.chargt.", "groupe",     "requête", "macro-barre", "isocline", "charge"};
    EXPECT_EQ(NomTypeObjetBit(0), QStringLiteral("???"));
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(NomTypeObjetBit(1 << k), QString::fromUtf8(attendus[k])) << "bit " << k;
    // The highest bit names a value; nothing past the table.
    EXPECT_EQ(NomTypeObjetBit(8192 + 3), QStringLiteral("couche"));
    // 2097152 is 1 << 21, one bit past the last name. -1 has its top bit set, so it falls outside
    // the table too.
    EXPECT_EQ(NomTypeObjetBit(2097152), QStringLiteral("???"));
    EXPECT_EQ(NomTypeObjetBit(-1), QStringLiteral("???"));
}

// ---------------------------------------------------------------------------------------------
// Creation

TEST_F(UBaseDoTest, CreationRegistersAndGivesTheCurrentState)
{
    // Created before the colour, the states and the block are set, so this layer serves as the
    // control: it keeps colour -1 and a null block while the later objects take the current
    // values.
    TCouche* couche = TCouche::Create();
    UO_Couches::CoucheCourante = couche;
    CouleurCourante = 7;
    UGlobAnalyse::EtatsStrucCourants = 6;
    TBloc* bloc = reinterpret_cast<TBloc*>(&couche); // any address: blocks are not built here
    // The pointer is only compared with RefBloc(), never followed. It goes back to null right
    // after the three creations so that nothing later picks up the false address.
    UO_BLOC::BlocCourant = bloc;

    TObjXQ* simple = NouvelObjXQ(65536, 3);
    TObjGraphXQ* graph = TObjGraphXQ::Create();
    TObjStrucXQ* struc = TObjStrucXQ::Create();
    UO_BLOC::BlocCourant = nullptr;

    // The layer plus the three objects; the false block is not registered.
    EXPECT_EQ(NombreObjets(), 4);
    EXPECT_EQ(TousLesObjets->GetItem(0), couche);
    EXPECT_EQ(TousLesObjets->GetItem(3), struc); // creation order
    EXPECT_TRUE(simple->listable);
    EXPECT_EQ(simple->typeobj, 65536);
    EXPECT_EQ(simple->CouleurOXQ, 7);
    EXPECT_EQ(simple->RefBloc(), bloc);
    // The plain object and the graphical one differ here: mask 128 goes with a false ObjetVisuel,
    // mask 0 with a true one.
    EXPECT_EQ(simple->MasqueObj, 128);
    EXPECT_FALSE(simple->ObjetVisuel());
    EXPECT_EQ(simple->objdess, simple);
    EXPECT_EQ(couche->CouleurOXQ, -1);
    EXPECT_EQ(couche->RefBloc(), nullptr);

    EXPECT_EQ(graph->typeobj, 0);
    EXPECT_EQ(graph->Couche, couche);
    EXPECT_EQ(graph->EtatsStruc, 6);
    EXPECT_EQ(graph->MasqueObj, 0);
    EXPECT_TRUE(graph->ObjetVisuel());
    EXPECT_EQ(graph->OGGroupes->Count(), 0);
    EXPECT_EQ(struc->PCharges->Count(), 0);
    EXPECT_EQ(struc->EtatsStruc, 6);
}

// Load elements and NouveauNom draw on one counter. Elements take 1 and 2, the name takes 3, so
// the next element gets 4; the order of these calls is part of the test.
TEST_F(UBaseDoTest, SerialsRestartAtOneAndAutomaticNamesConsumeThem)
{
    TTblOXQ table;
    table.SetPrefixeNom(QStringLiteral("x_"));
    TCustomElChar* a = TCustomElChar::Create();
    TCustomElChar* b = TCustomElChar::Create();
    EXPECT_EQ(a->NumEC(), 1);
    EXPECT_EQ(b->NumEC(), 2);
    EXPECT_EQ(table.NouveauNom(), QStringLiteral("x_0003"));
    EXPECT_EQ(TCustomElChar::Create()->NumEC(), 4);

    // FinAnalyse followed by InitialiserObjets brings the counter back to one. The elements
    // created above are not used past this point.
    FinAnalyse();
    InitialiserObjets();
    EXPECT_EQ(TCustomElChar::Create()->NumEC(), 1);
    // The counter holds the next serial to give, not the last one given: set to 12345, it yields
    // 12345 and not 12346.
    CompteurNumerosInternes = 12345;
    EXPECT_EQ(table.NouveauNom(), QStringLiteral("x_12345")); // at least four digits, never cut
}

TEST_F(UBaseDoTest, NumbersAndNames)
{
    TObjXQ* o = NouvelObjXQ(1, 42);
    // The argument is a minimum width, filled with spaces on the left: 42 in six places gets four
    // spaces. A width too small cuts nothing, as 12345 in one place shows.
    EXPECT_EQ(o->NumObj(6), QStringLiteral("    42"));
    EXPECT_EQ(o->NumObj(0), QStringLiteral("42"));
    o->NumExOXQ = 12345;
    EXPECT_EQ(o->NumObj(1), QStringLiteral("12345"));
    // Without a name the number is given even when it is zero; once a name is set it takes
    // precedence.
    o->NumExOXQ = 0;
    EXPECT_EQ(o->NomOuNumObj(), QStringLiteral("0"));
    o->SetNomObj(QStringLiteral("N1"));
    EXPECT_EQ(o->NomOuNumObj(), QStringLiteral("N1"));
    EXPECT_EQ(o->NomObj(), QStringLiteral("N1"));
    // The name N1 set just above does not appear in MonIdentite for a plain object, whereas
    // NomTypeObjet follows typeobj, here 1.
    EXPECT_EQ(o->MonIdentite(), QStringLiteral("sans_nom (objet Tramvik)"));
    EXPECT_EQ(o->NomTypeObjet(), QStringLiteral("noeud"));
}

TEST_F(UBaseDoTest, TrouverObjetParNumOuNomLooksForTheNumberBeforeTheName)
{
    // Two layers compete for the text "12": this one by its name, the next by its number. The
    // named one is created first, so creation order cannot explain why the numbered one is found.
    TCouche* nommee = TCouche::Create();
    nommee->SetNomObj(QStringLiteral("12"));
    TCouche* numerotee = TCouche::Create();
    numerotee->NumExOXQ = 12;
    TCouche* negative = TCouche::Create();
    // Name -3 and number 3 differ on purpose: the text "-3" must still lead to this layer.
    negative->SetNomObj(QStringLiteral("-3"));
    negative->NumExOXQ = 3;
    TObjXQ* autreType = NouvelObjXQ(1, 5);
    autreType->SetNomObj(QStringLiteral("Abc"));

    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("12"), 8192), numerotee);
    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("-3"), 8192), negative);
    // The kind filters the search: number 5 exists, but on an object of kind 1, not on a layer.
    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("5"), 8192), nullptr);
    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("5"), 1), autreType);
    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("Abc"), 1), autreType);
    EXPECT_EQ(TrouverObjetParNumOuNom(QStringLiteral("ABC"), 1), nullptr); // names are case-sensitive here
    EXPECT_EQ(TrouverObjetTexte(QStringLiteral("12"), 8192), numerotee);
}

// ---------------------------------------------------------------------------------------------
// Duplication and assignment

TEST_F(UBaseDoTest, DuplicateHasANewSerialTheSameNumberAndAMarkedComment)
{
    TObjTest* source = TObjTest::Create(1, 42, QStringLiteral("N42"));
    // The values set here differ from those of a new object (states 1, colour -1), so the
    // assertions below can tell a copied field from one left at its default.
    source->comment = QStringLiteral("appui");
    source->EtatsStruc = 4;
    source->CouleurOXQ = 3;

    TTblOXQ table;
    TObjTest* copie = TObjXQ::CreerDuplicata(source);
    ASSERT_NE(copie, source);
    // typeid on the dereferenced pointer compares the dynamic type, which the static type of the
    // pointer would not prove.
    EXPECT_EQ(typeid(*copie), typeid(TObjTest));
    EXPECT_TRUE(DansRegistre(copie));
    EXPECT_EQ(copie->typeobj, 1);
    EXPECT_EQ(copie->NumExOXQ, 42);
    EXPECT_EQ(copie->comment, QStringLiteral("(dup)appui"));
    EXPECT_EQ(copie->NomObj(), QString()); // the first assignment copies no name
    EXPECT_EQ(copie->EtatsStruc, 1);       // nor the graphical fields
    EXPECT_EQ(copie->CouleurOXQ, -1);
    // The source took serial 1 and the copy 2, so the next automatic name carries 3.
    EXPECT_EQ(table.NouveauNom(), QStringLiteral("0003")); // the copy took serial 2

    // The graphical assignment is there for whoever asks for it.
    copie->Assign(static_cast<const TObjGraphXQ*>(source));
    // The cast in the call above selects the Assign overload for TObjGraphXQ, the one that carries
    // the states and the colour.
    EXPECT_EQ(copie->EtatsStruc, 4);
    EXPECT_EQ(copie->CouleurOXQ, 3);
}

TEST_F(UBaseDoTest, DuplicateOfALoadElementCopiesItsFieldsNotTheComment)
{
    TCustomElChar* source = TCustomElChar::Create();
    source->NumExOXQ = 9;
    source->comment = QStringLiteral("vent");
    source->TousObjets = true;
    source->ECdependant = true;
    auto* cas = TObjXQ::Creer<TCustomChrgt>(4);
    // The load case is shared, not duplicated: the copy must point to this same object.
    source->FCha = cas;

    TCustomElChar* copie = TObjXQ::CreerDuplicata(source);
    EXPECT_EQ(copie->typeobj, 32768);
    EXPECT_TRUE(copie->TousObjets);
    EXPECT_TRUE(copie->ECdependant);
    EXPECT_EQ(copie->FCha, cas);
    // Unlike the copy of a TObjTest, which kept 42, a copied load element goes back to number 0.
    EXPECT_EQ(copie->NumExOXQ, 0);
    // The mark is added even though the text "vent" is not copied, so it stands alone.
    EXPECT_EQ(copie->comment, QStringLiteral("(dup)"));
    EXPECT_NE(copie->NumEC(), source->NumEC());
}

TEST_F(UBaseDoTest, DuplicateOfAClassWithoutNouvelObjetNuIsADesignError)
{
    TSansObjetNu* source = TObjXQ::Creer<TSansObjetNu>(1);
    // Counted after the source is created, so that an equal count at the end shows the failed
    // duplication left nothing in the registry.
    const qint32 avant = NombreObjets();
    // A try block rather than EXPECT_THROW, because the text is checked as well. FAIL() returns
    // from the test, so the catch cannot hide a missing exception.
    try {
        TObjXQ::CreerDuplicata(source);
        FAIL() << "pas d'exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("erreur conception : NouvelObjetNu manquant pour noeud"));
    }
    EXPECT_EQ(NombreObjets(), avant);
    // The design error travels only as an exception; no message box goes with it.
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(UBaseDoTest, WallAssignmentCopiesOnlyThePlane)
{
    auto* a = TObjXQ::Creer<TCustomParoi>(8);
    auto* b = TObjXQ::Creer<TCustomParoi>(8);
    a->OriP = TV3R(1, 2, 3);
    // Not symmetric, so a transposed copy would show: the fourth value, -1, is read back as
    // McbP(2, 1), row by row with indices from 1.
    a->McbP = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1);
    // The states and Paff are moved off their defaults only to show that this assignment leaves
    // them behind.
    a->EtatsStruc = 8;
    a->Paff = true;
    b->Assign(static_cast<const TObjStrucXQ*>(a));
    EXPECT_EQ(b->OriP.y, 2);
    EXPECT_EQ(b->McbP(2, 1), -1);
    EXPECT_EQ(b->EtatsStruc, 1);
    EXPECT_FALSE(b->Paff);
    EXPECT_TRUE(b->PtsContour().empty());
    try {
        // A TCustomParoi has no zone loading of its own and throws. The 0 in the message is the
        // wall's number, never set here.
        b->ChargerZone(nullptr);
        FAIL() << "pas d'exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("erreur conception : appel abstrait de ChargerZone (paroi 0)"));
    }
}

// ---------------------------------------------------------------------------------------------
// Deletion

TEST_F(UBaseDoTest, SupprimerObjetRemovesFromBothRegistries)
{
    TObjXQ* a = NouvelObjXQ(1, 1);
    TObjXQ* b = NouvelObjXQ(1, 2);
    // The second registry must be filled before the deletion, otherwise there would be nothing to
    // remove from it. The ASSERT stops the test if the copy is not complete.
    CopierRegistre();
    ASSERT_EQ(ObjetsSecondaires->Count(), 2);
    b->SupprimerObjet();
    EXPECT_EQ(NombreObjets(), 1);
    EXPECT_EQ(ObjetsSecondaires->Count(), 1);
    EXPECT_EQ(ObjetsSecondaires->NumToObj(2), nullptr);
    EXPECT_EQ(TousLesObjets->GetItem(0), a);
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(UBaseDoTest, DeletingOutsideSupprimerObjetIsReportedAndLeavesNoPointer)
{
    TObjXQ* a = NouvelObjXQ(1, 7);
    TObjXQ* b = NouvelObjXQ(2, 0);
    CopierRegistre();
    // Even a direct delete takes the object out of both registries; the only difference is the
    // message, which gives its number and its kind. A pointer left behind would be freed again by
    // LibererTousLesObjets further down.
    delete a;
    delete b;
    EXPECT_EQ(MessagesBoites(), QStringList({QStringLiteral("utiliser SupprimerObjet pour 7 (noeud)"),
                                             QStringLiteral("utiliser SupprimerObjet pour 0 (barre)")}));
    EXPECT_EQ(NombreObjets(), 0);
    EXPECT_EQ(ObjetsSecondaires->Count(), 0);
    LibererTousLesObjets(); // nothing left to free twice
    EXPECT_EQ(MessagesBoites().size(), 2);
}

TEST_F(UBaseDoTest, FreeAndTemporaryObjects)
{
    TObjXQ* a = NouvelObjXQ(1, 1);
    // Once out of the registry the object belongs to the caller, who releases it with Free_
    // without any message.
    OterDuRegistre(a);
    EXPECT_EQ(NombreObjets(), 0);
    a->Free_();

    TObjXQ* enRegistre = NouvelObjXQ(1, 3);
    // A temporary object never enters the registry, so freeing it, by SupprimerObjet or by a plain
    // delete, must neither change the count nor raise a message.
    TObjGraphXQ* temp = TObjXQ::CreateTemp<TObjGraphXQ>();
    EXPECT_TRUE(temp->ObjTemp);
    EXPECT_FALSE(DansRegistre(temp));
    EXPECT_EQ(temp->OGGroupes->Count(), 0);
    temp->SupprimerObjet();
    EXPECT_EQ(NombreObjets(), 1);
    EXPECT_TRUE(DansRegistre(enRegistre));
    delete TObjXQ::CreateTemp<TObjXQ>(); // may be freed directly
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(UBaseDoTest, LibererTousLesObjetsLeavesEverythingEmpty)
{
    // The owned object is registered too, so it disappears while the registry is being walked. A
    // walk that kept its pointer would free it a second time.
    auto* proprietaire = TObjXQ::Creer<TProprietaire>(1024);
    proprietaire->Possede = NouvelObjXQ(1, 1); // freed by its owner during the walk
    TCustomElChar* ec = TCustomElChar::Create();
    TObjTest* noeud = TObjTest::Create(1, 4);
    // The node and the load element refer to each other, and handles, an elementary load and a
    // drawing object are added, so that freeing has to cope with cross references in whichever
    // order it meets them.
    ec->AjouterSupport(noeud);
    ec->CreateChElem();
    noeud->AjouterElChar(ec);
    UHandles::HandleDe(noeud);
    UHandles::HandleDe(ec);
    new TObjXQDessinQQ(1, noeud);
    CopierRegistre();
    // Handles are counted relative to the number at the start, since some may exist before the
    // test.
    ASSERT_EQ(UHandles::NbHandles(), HandlesAuDebut + 2);

    LibererTousLesObjets();
    EXPECT_EQ(NombreObjets(), 0);
    EXPECT_EQ(ObjetsSecondaires->Count(), 0);
    EXPECT_EQ(ChaineObjetsDessin, nullptr);
    EXPECT_EQ(UHandles::NbHandles(), HandlesAuDebut);
    EXPECT_TRUE(MessagesBoites().isEmpty());
    // The deletion flag must be down again, or it would carry over into the next analysis.
    EXPECT_FALSE(TousLesObjets->EnSuppression());

    // The registry works again for the next analysis.
    InitialiserObjets();
    TObjXQ* o = NouvelObjXQ(1, 1);
    EXPECT_EQ(TousLesObjets->GetItem(0), o);
}

TEST_F(UBaseDoTest, AFailureWhileFreeingIsReportedNotPropagated)
{
    NouvelObjXQ(1, 1);
    TObjXQ::Creer<TDefaillant>(2);
    TObjXQ* abandonne = NouvelObjXQ(4, 3); // not freed: dropped from the registry
    // The walk stops at the first failure: the first object is freed, the second throws, the third
    // is left alone. The registry is emptied all the same, and its deletion flag lowered.
    EXPECT_NO_THROW(LibererTousLesObjets());
    EXPECT_EQ(MessagesBoites(), QStringList({QStringLiteral("erreur freegraph 1 objet barre")}));
    EXPECT_EQ(NombreObjets(), 0);
    EXPECT_FALSE(TousLesObjets->EnSuppression());
    // Still alive although no registry knows it, so the test must release it itself or it would
    // leak.
    abandonne->Free_();
}

// ---------------------------------------------------------------------------------------------
// Registry routines

TEST_F(UBaseDoTest, ObjetsDeTypeKeepsTheFirstOfEachNumber)
{
    // Three objects carry number 5: this one is kept, the second is of another kind, and the last
    // of kind 1 is dropped as a repeat. The result is sorted by number, 2, 5, 9, not by creation.
    TObjXQ* n5 = NouvelObjXQ(1, 5);
    NouvelObjXQ(2, 5);
    TObjXQ* n2 = NouvelObjXQ(1, 2);
    NouvelObjXQ(1, 5);
    TObjXQ* n9 = NouvelObjXQ(1, 9);
    std::unique_ptr<TTblOGXQ> t = ObjetsDeType(1);
    EXPECT_EQ(t->ListeDesObjets(), TArrayOXQ({n2, n5, n9}));
    EXPECT_EQ(TableDesObjetsDeType(2)->Count(), 1);
    EXPECT_EQ(ObjetsDeType(4)->Count(), 0);
}

TEST_F(UBaseDoTest, CopierRegistreOrdersAsSuccessiveAdditions)
{
    std::vector<TObjXQ*> objets;
    // Repeated numbers are the point here. With later equals placed first, the creation indices
    // should come out as 6, 3, 4, 1, 5, 2, 0.
    for (qint32 num : {5, 3, 5, 1, 3, 5, 0})
        objets.push_back(NouvelObjXQ(1, num));
    // Reference table filled one Add at a time; the registry copy must give the same order, ties
    // included.
    TTblOXQ attendu;
    for (TObjXQ* o : objets)
        attendu.Add(o);
    CopierRegistre();
    EXPECT_EQ(ObjetsSecondaires->ListeDesObjets(), attendu.ListeDesObjets());
    EXPECT_EQ(ObjetsSecondaires->ListeNums(), ArrayOfInteger({0, 1, 3, 3, 5, 5, 5}));
    EXPECT_TRUE(ObjetsSecondaires->TableauTrie());
    EXPECT_EQ(ObjetsSecondaires->NumToObj(5), objets[5]); // the last created comes first
}

TEST_F(UBaseDoTest, ListablesSelectionAndGroupTypes)
{
    TObjTest* a = TObjTest::Create(1, 10);
    TObjTest* b = TObjTest::Create(1, 20);
    TObjTest* c = TObjTest::Create(2, 30);
    a->TypeAppartenance = 1;
    c->TypeAppartenance = 1;
    // The list crosses kinds: 10 is of kind 1 and 30 of kind 2, and only TypeAppartenance decides.
    EXPECT_EQ(ListeNumerosTypeGroupe(1), QStringLiteral("10,30"));
    EXPECT_EQ(ListeNumerosTypeGroupe(2), QString());

    TTblOXQ t;
    t.Add(b);
    // With false the table replaces the previous choice, so a and c are no longer listable. With
    // true, below, it adds to it: b stays listable and c stays out.
    DefinirObjetsListables(&t, false);
    EXPECT_FALSE(a->listable);
    EXPECT_TRUE(b->listable);
    t.Clear();
    t.Add(a);
    DefinirObjetsListables(&t, true);
    EXPECT_TRUE(a->listable);
    EXPECT_TRUE(b->listable);
    EXPECT_FALSE(c->listable);

    a->SetObjSel(true);
    c->SetObjSel(true);
    EXPECT_EQ(NombreObjetsSelectionnes(), 2);
    DeselectionnerTousObjets();
    EXPECT_EQ(NombreObjetsSelectionnes(), 0);
    EXPECT_FALSE(a->ObjSel());
}

TEST_F(UBaseDoTest, ActiveStates)
{
    TObjGraphXQ* g = TObjGraphXQ::Create();
    // States are bits: 2 | 4 is 6. Against mask 1 nothing is common, so the object is inactive;
    // against mask 4 one shared bit is enough.
    g->EtatsStruc = 2 | 4;
    UGlobAnalyse::MasqueEtatsActifs = 1;
    EXPECT_FALSE(g->ObjetActif());
    UGlobAnalyse::MasqueEtatsActifs = 4;
    EXPECT_TRUE(g->ObjetActif());
    EXPECT_TRUE(g->SuisJeSelectionnable());
    EXPECT_EQ(g->CoordonneesDeReperage(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Load elements and layers

TEST_F(UBaseDoTest, LoadElement)
{
    TCustomElChar* ec = TCustomElChar::Create();
    EXPECT_EQ(ec->typeobj, 32768);
    EXPECT_EQ(ec->qualif, 2);
    TObjTest* n7 = TObjTest::Create(1, 7);
    TObjTest* n1 = TObjTest::Create(1, 1);
    TObjTest* n2 = TObjTest::Create(1, 2);
    TObjTest* n3 = TObjTest::Create(1, 3);
    TObjTest* autre = TObjTest::Create(1, 8);
    // Six calls give five entries: the null is ignored, while the second n7 is kept.
    for (TObjStrucXQ* o : std::initializer_list<TObjStrucXQ*>{n7, n1, n2, n3, n7, nullptr})
        ec->AjouterSupport(o);
    EXPECT_EQ(ec->ObjetsCharges()->Count(), 5); // the same object may be loaded twice
    // The text is sorted by number and compacted: 1, 2, 3 become 1A3 and the two 7s stay separate.
    // TousObjets then overrides the list with TOUT.
    EXPECT_EQ(ec->ListeEC(), QStringLiteral("1A3, 7, 7"));
    EXPECT_TRUE(ec->JeChargeLObjet(n2));
    EXPECT_FALSE(ec->JeChargeLObjet(autre));
    ec->TousObjets = true;
    EXPECT_EQ(ec->ListeEC(), QStringLiteral("TOUT"));

    TTblOSXQ remplacement;
    remplacement.Add(static_cast<TObjXQ*>(autre));
    // Replaces the five supports instead of adding to them; later additions go on from the new
    // content.
    ec->SetObjetsCharges(&remplacement);
    EXPECT_EQ(ec->ObjetsCharges()->ListeDesObjets(), TArrayOXQ({autre}));
    ec->AjouterSupport(autre);
    EXPECT_EQ(ec->ObjetsCharges()->Count(), 2);

    TChargeElem* ce = ec->CreateChElem();
    EXPECT_EQ(ce->ElCharParent, ec);
    EXPECT_EQ(ce->chn, nullptr);
    EXPECT_EQ(ce->PRUe, 0);
    EXPECT_EQ(ce->FDe(6), 0);
    EXPECT_EQ(ce->abFe, 0);
    TChargeElem* ce2 = ec->CreateChElem();
    EXPECT_EQ(ec->ChElems->Count(), 2);
    // Elementary loads are linked in creation order: the first one's chn, null until then, now
    // leads to the second.
    EXPECT_EQ(ce->chn, ce2);

    // PCharges holds elementary loads and load elements side by side, in order of addition, so the
    // reader has to know which kind it is taking out.
    n1->AjouterECelemBar(ce);
    n1->AjouterElChar(ec);
    ASSERT_EQ(n1->PCharges->Count(), 2);
    EXPECT_EQ(n1->PCharges->GetValue(0), ce);
    EXPECT_EQ(static_cast<TObjXQ*>(n1->PCharges->GetValue(1)), ec);
}

TEST_F(UBaseDoTest, Layer)
{
    TCouche* c = TCouche::Create();
    EXPECT_EQ(c->typeobj, 8192);
    EXPECT_EQ(c->NomTypeObjet(), QStringLiteral("couche"));
    // SuisJeSupprimable returns the reason for a refusal, and an empty text when deletion is
    // allowed. The layer named "_" is refused.
    c->SetNomObj(QStringLiteral("_"));
    EXPECT_EQ(c->SuisJeSupprimable(), QStringLiteral("la couche _ ne peut être supprimée"));
    c->SetNomObj(QStringLiteral("MURS"));
    EXPECT_EQ(c->SuisJeSupprimable(), QString());
}

TEST_F(UBaseDoTest, HintInfoFallsBackOnObjdess)
{
    TObjTest* proprietaire = TObjTest::Create(1, 1);
    TObjGraphXQ* muet = TObjGraphXQ::Create();
    // An object starts as its own objdess, so there is nobody else to ask and the hint is empty.
    // Once redirected, it returns the other object's hint but remains its own source.
    EXPECT_EQ(muet->HintInfo(2), QString());
    muet->objdess = proprietaire;
    EXPECT_EQ(muet->HintInfo(2), QStringLiteral("info 2"));
    EXPECT_EQ(muet->ObjetSource(), muet);
}

// ---------------------------------------------------------------------------------------------
// Tables

TEST_F(UBaseDoTest, DuplicatesInTblOGXQAgainstTblOXQ)
{
    TObjXQ* a = NouvelObjXQ(1, 4);
    TObjXQ* b = NouvelObjXQ(1, 4);
    TObjXQ* c = NouvelObjXQ(1, 12);
    TTblOGXQ g;
    // Add returns the position, or -1 when the number is already present. The first object with
    // number 4 therefore stays and the second is refused, whereas TTblOXQ below accepts both.
    EXPECT_EQ(g.Add(a), 0);
    EXPECT_EQ(g.Add(b), -1);
    EXPECT_EQ(g.Add(c), 1);
    EXPECT_EQ(g.ListeDesObjets(), TArrayOXQ({a, c}));
    EXPECT_EQ(g.FindByNum(4), a);
    EXPECT_EQ(g.FindByNum(5), nullptr);
    EXPECT_EQ(g.ListeNumOXQ(u';'), QStringLiteral("4;12"));
    EXPECT_EQ(TTblOGXQ().ListeNumOXQ(u';'), QString());

    TTblOXQ t;
    t.Add(a);
    t.Add(c);
    t.Add(b);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Num2Objs(4), TArrayOXQ({b, a})); // a later equal entry goes first
    EXPECT_EQ(t.NumToObj(4), b);
    EXPECT_EQ(t.Num2Objs(12), TArrayOXQ({c}));
    EXPECT_EQ(t.Count(), 3); // the run at the end leaves the size alone
    EXPECT_TRUE(t.Num2Objs(99).empty());
    EXPECT_EQ(t.ListeNums(), ArrayOfInteger({4, 4, 12}));
}

TEST_F(UBaseDoTest, GraphicalFindByNameInCapitals)
{
    TObjXQ* a = NouvelObjXQ(1, 1);
    a->SetNomObj(QStringLiteral("appui_nord"));
    TObjXQ* b = NouvelObjXQ(1, 2);
    b->SetNomObj(QStringLiteral("été"));
    TTblOSXQ t;
    t.Add(a);
    t.Add(b);
    EXPECT_EQ(t.FindByName(QStringLiteral("APPUI_NORD")), a);
    // Find takes a name or a number: a text leads to the name search, an integer to the number
    // search.
    EXPECT_EQ(t.Find(QStringLiteral("Appui_Nord")), a);
    EXPECT_EQ(t.FindByName(QStringLiteral("éTé")), b);
    EXPECT_EQ(t.FindByName(QStringLiteral("ÉTÉ")), nullptr); // only ASCII letters fold
    EXPECT_EQ(t.Find(2), b);
    EXPECT_EQ(t.GetItem(0), nullptr); // not a load-carrying object
    EXPECT_EQ(t.Objet(0), a);
}

TEST_F(UBaseDoTest, TableByNameWithoutDuplicates)
{
    TTblONmXQ t;
    TObjXQ* b = NouvelObjXQ(1, 3);
    b->SetNomObj(QStringLiteral("Beta"));
    TObjXQ* a = NouvelObjXQ(1, 9);
    a->SetNomObj(QStringLiteral("alpha"));
    TObjXQ* a2 = NouvelObjXQ(1, 4);
    // Same name as "alpha" once folded, so it is refused although its number is different. For the
    // accepted ones only a result other than -1 matters, hence EXPECT_GE.
    a2->SetNomObj(QStringLiteral("ALPHA"));
    TObjXQ* s = NouvelObjXQ(1, 5);
    s->SetNomObj(QStringLiteral("_x"));
    EXPECT_GE(t.Add(b), 0);
    EXPECT_GE(t.Add(a), 0);
    EXPECT_EQ(t.Add(a2), -1);
    EXPECT_GE(t.Add(s), 0);
    // Letters fold to capitals, so "_" (after "Z") sorts after every letter.
    EXPECT_EQ(t.ListeDesObjets(), TArrayOXQ({a, b, s}));
    EXPECT_EQ(t.FindByName(QStringLiteral("BETA")), b);
    EXPECT_EQ(t.FindByName(QStringLiteral("gamma")), nullptr);
    // The number of an entry is still found in a table ordered by name.
    EXPECT_EQ(t.NumToObj(9), a);
    EXPECT_EQ(t.NumToObj(5), s);
    EXPECT_EQ(t.Num2Objs(3), TArrayOXQ({b}));
}

TEST_F(UBaseDoTest, TableCopies)
{
    TObjXQ* a = NouvelObjXQ(1, 2);
    TObjXQ* b = NouvelObjXQ(1, 1);
    std::unique_ptr<TTblOXQ> registre = TousLesObjets->Duplicata();
    // The copy keeps the registry's creation order, 2 then 1, and stays unsorted; NumToObj must
    // find a number in it all the same.
    EXPECT_FALSE(registre->TableauTrie());
    EXPECT_EQ(registre->ListeDesObjets(), TArrayOXQ({a, b}));
    registre->Add(NouvelObjXQ(1, 0));
    EXPECT_EQ(registre->Count(), 3);
    // The registry also reaches 3 because creating the object registered it, not because the two
    // tables share their content.
    EXPECT_EQ(TousLesObjets->Count(), 3);
    EXPECT_EQ(registre->NumToObj(1), b);

    TTblOGXQ g;
    g.Add(a);
    g.Add(b);
    std::unique_ptr<TTblOGXQ> g2 = TTblOGXQ::CreateDepuis(g);
    EXPECT_EQ(g2->ListeDesObjets(), TArrayOXQ({b, a}));
    // The copy keeps the rule of its class: number 2 is already there, so another object with that
    // number is refused.
    EXPECT_EQ(g2->Add(NouvelObjXQ(1, 2)), -1);
    TTblOSXQ s;
    s.Add(a);
    EXPECT_EQ(s.Duplicata()->ListeDesObjets(), TArrayOXQ({a}));
}

TEST_F(UBaseDoTest, ChangeEvent)
{
    TTblOGXQ t;
    // Must do nothing when no handler is set, rather than call an empty one.
    t.DoChange(); // no event assigned
    TTblOGXQ* recu = nullptr;
    t.SetOnChange([&recu](TTblOGXQ* sender) { recu = sender; });
    t.DoChange();
    EXPECT_EQ(recu, &t);
}

TEST_F(UBaseDoTest, NewNameOfTheGroupTable)
{
    InitialiserObjets();
    EXPECT_EQ(UO_Groupe::Groupes->NouveauNom(), QStringLiteral("groupe_0001"));
    EXPECT_EQ(UO_Groupe::Groupes->NouveauNom(), QStringLiteral("groupe_0002"));
    // Creating a group uses up serial 3, so the next proposed name jumps from 0002 to 0004.
    TGroupe::Create(QStringLiteral("G"), 1);
    EXPECT_EQ(UO_Groupe::Groupes->NouveauNom(), QStringLiteral("groupe_0004"));
}

// ---------------------------------------------------------------------------------------------
// Number-list texts

struct CasListe
{
    ArrayOfInteger nombres;
    const char* compact;
    const char* simple;
};

TEST_F(UBaseDoTest, TexteListeEntiers)
{
    // Runs are taken from the left and need three terms: 1, 3, 5, 7, 8 gives 1A7I2 then 8, while
    // 1, 2, 5 stays as it is. Falling runs work too, with a negative step when it is not -1.
    const CasListe cas[] = {
        {{1, 3, 5, 7, 8}, "1A7I2,8", "1,3,5,7,8"},
        {{1, 2, 3, 4}, "1A4", "1,2,3,4"},
        {{2, 4, 6}, "2A6I2", "2,4,6"},
        {{10, 8, 6}, "10A6I-2", "10,8,6"},
        {{10, 9, 8}, "10A8", "10,9,8"},
        {{1, 2, 5}, "1,2,5", "1,2,5"},
        {{5, 5, 5}, "5A5", "5,5,5"},
        {{1, 4, 7, 10}, "1A10I3", "1,4,7,10"},
        {{1, 2, 3, 7, 8, 9, 11}, "1A3,7A9,11", "1,2,3,7,8,9,11"},
        {{7}, "7", "7"},
        {{}, "", ""},
    };
    for (const CasListe& c : cas) {
        EXPECT_EQ(TexteListeEntiers(c.nombres, true), QString::fromUtf8(c.compact)) << c.compact;
        EXPECT_EQ(TexteListeEntiers(c.nombres, false), QString::fromUtf8(c.simple)) << c.simple;
    }
}

TEST_F(UBaseDoTest, CompactListsReadBack)
{
    // Every compact text reads back to the numbers it was written from.
    const ArrayOfInteger listes[] = {{1, 3, 5, 7, 8},  {1, 4, 7, 10}, {10, 8, 6},
                                     {10, 9, 8, 7, 1}, {5, 5, 5},     {3, 1, 2, 9, 11, 13}};
    for (const ArrayOfInteger& l : listes) {
        // Order matters in this round trip: falling and unsorted lists must come back in the order
        // they were written, not sorted.
        const QString texte = TexteListeEntiers(l, true);
        ArrayOfInteger relu;
        UO_Groupe::DevelopperListe(true, texte, -1, relu, nullptr);
        ArrayOfInteger attendu = l;
        // A run of step zero does not record its length, so three 5s read back as one.
        if (l == ArrayOfInteger({5, 5, 5}))
            attendu = {5}; // 5A5 stands for the single value
        EXPECT_EQ(relu, attendu) << texte.toStdString();
    }
}

TEST_F(UBaseDoTest, SortedListTextAndCompaction)
{
    ArrayOfInteger t = {7, 1, 2, 3};
    EXPECT_EQ(TexteListeEntiersTriee(t, true), QStringLiteral("1A3,7"));
    // The sort is done in the caller's own array, which stays reordered after the call.
    EXPECT_EQ(t, ArrayOfInteger({1, 2, 3, 7}));
    ArrayOfInteger u = {8, 1, 3, 7, 5};
    EXPECT_EQ(ListeNumerosEnTexte(u, false), QStringLiteral("1,3,5,7,8"));
    EXPECT_EQ(CompacterTexteListe(QStringLiteral(" 7,1\t2, 3 "), true), QStringLiteral("1A3,7"));
    // An entry that is not a number counts as 0 and sorts to the front.
    EXPECT_EQ(CompacterTexteListe(QStringLiteral("4,x,2"), false), QStringLiteral("0,2,4"));
    // A final comma adds no entry; read as an empty number it would have brought in a 0.
    EXPECT_EQ(CompacterTexteListe(QStringLiteral("1,2,3,"), true), QStringLiteral("1A3"));
    EXPECT_EQ(CompacterTexteListe(QString(), true), QString());
}

TEST_F(UBaseDoTest, NumbersOfTablesAndLists)
{
    TObjXQ* a = NouvelObjXQ(1, 8);
    TObjXQ* b = NouvelObjXQ(1, 3);
    TTblOXQ t;
    t.Add(a);
    t.Add(b);
    // The table has already ordered its objects by number, 3 then 8; the plain vector keeps its
    // own order, 8 then 3.
    EXPECT_EQ(NumerosTableObjets(t), ArrayOfInteger({3, 8}));
    EXPECT_EQ(NumerosListeObjets(std::vector<TObjXQ*>{a, b}), ArrayOfInteger({8, 3}));
}

// ---------------------------------------------------------------------------------------------
// Drawing objects

TEST_F(UBaseDoTest, ChainOfDrawingObjects)
{
    auto* d1 = new TCustomObjXQDessin;
    auto* d2 = new TCustomObjXQDessin;
    auto* d3 = new TCustomObjXQDessin;
    // Each new drawing object goes to the head of the chain, so the links run from the newest to
    // the oldest.
    EXPECT_EQ(ChaineObjetsDessin, d3);
    EXPECT_EQ(d3->chnOD, d2);
    EXPECT_EQ(d2->chnOD, d1);
    EXPECT_EQ(d1->chnOD, nullptr);
    UHandles::HandleDe(d2);
    LibererObjetsDessin();
    EXPECT_EQ(ChaineObjetsDessin, nullptr);
    EXPECT_EQ(UHandles::NbHandles(), HandlesAuDebut);
    // A second call on an empty chain must be harmless.
    LibererObjetsDessin();
    EXPECT_EQ(ChaineObjetsDessin, nullptr);

    // Freed alone, an object leaves the chain; the start of an analysis frees the rest.
    auto* e1 = new TCustomObjXQDessin;
    auto* e2 = new TCustomObjXQDessin;
    auto* e3 = new TCustomObjXQDessin;
    // Removing from the middle must join the two neighbours, and removing the head, just after,
    // must move the head on to e1.
    delete e2;
    EXPECT_EQ(e3->chnOD, e1);
    delete e3;
    EXPECT_EQ(ChaineObjetsDessin, e1);
    new TObjXQDessinQQ(0, nullptr);
    InitialiserObjets();
    EXPECT_EQ(ChaineObjetsDessin, nullptr);
}

TEST_F(UBaseDoTest, DrawingObjectsSourceAndHint)
{
    TObjTest* noeud = TObjTest::Create(1, 5);
    const TV3R pos(1, 2, 3);
    auto* texte = new TCustomObjXQDessin(&pos);
    // The position is given here, which sets RappelOK; the object built below without one leaves
    // it false.
    EXPECT_TRUE(texte->RappelOK);
    EXPECT_EQ(texte->PosRappel.z, 3);
    EXPECT_EQ(texte->ObjetSource(), nullptr);
    EXPECT_EQ(texte->objdess, texte);
    EXPECT_EQ(texte->typeobj, 0);
    EXPECT_EQ(NombreObjets(), 1); // drawing objects are never registered

    auto* qq = new TObjXQDessinQQ(3, noeud);
    EXPECT_FALSE(qq->RappelOK);
    // The hint comes from the source with the number given at construction, 3; the 9 passed here
    // is not used.
    EXPECT_EQ(qq->HintInfo(9), QStringLiteral("info 3"));
    EXPECT_EQ(qq->ObjetSource(), noeud);
    auto* orphelin = new TObjXQDessinQQ(2, nullptr);
    // With a null source this class answers with itself, unlike the plain drawing object above,
    // which answers null.
    EXPECT_EQ(orphelin->ObjetSource(), orphelin);
    EXPECT_EQ(orphelin->HintInfo(0), QString());

    double coef = 2.5;
    // The first vector becomes Valeur and the second ValAff; neither is the position, which stays
    // at 0. The factor is passed by address and read back through PCoefAff.
    auto* v = new TObjXQDessinVect(QStringLiteral("cas 1"), TV3R(1, 0, 0), TV3R(2, 0, 0), &coef);
    EXPECT_TRUE(v->RappelOK);
    EXPECT_EQ(v->PosRappel.x, 0);
    EXPECT_EQ(v->Valeur.x, 1);
    EXPECT_EQ(v->ValAff.x, 2);
    EXPECT_EQ(*v->PCoefAff, 2.5);
    EXPECT_EQ(v->txtchrgt, QStringLiteral("cas 1"));
    EXPECT_EQ(v->Tag, 0);
    EXPECT_EQ(v->ObjetSource(), v);
    EXPECT_EQ(ChaineObjetsDessin, v);
}
