/*
 * Exercises the nodes of the structural model: their support conditions and text form, the tables
 * that hold them, automatic numbering, merging of close points, removal of unused nodes and
 * preparation of results. Most tests add nodes through Noeud, AjouterNoeudUtilisateur or
 * CreerNoeudAuto, run one operation, then read back tables, flags and links. The tables, the
 * numbering counter and the two tolerances are shared global state, so expected numbers and counts
 * hold only from a freshly initialised state. Refusals are checked through the message text that
 * ErreurDe returns.
 */
#include "NoeudsEltsTest.h"

#include "common/Remplacement.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/UHandles.h"
#include "model/UO_GrilleNoeuds.h"

#include <random>
#include <vector>

using namespace UO_Noeud;

// The graphics' drawing object of a node's loads, as far as these tests need it.
class TDessChrgtNd
{
public:
    explicit TDessChrgtNd(TNoeud* n) : Noeud(n) { ++Vivants; }
    ~TDessChrgtNd() { --Vivants; }
    TNoeud* Noeud;
    // Raised by the constructor and lowered by the destructor, so the ownership test can see from
    // the sequence 2, 1, 0 that each node frees its own drawing and not the other's.
    static inline int Vivants = 0;
};

namespace {

// Separates the lines of the support text that DessEditInfo builds.
const QString CRLF = QStringLiteral("\r\n");

} // namespace

// ---------------------------------------------------------------------------------------------
// Support conditions

TEST(TAppui, ANewSupportBlocksTheSixComponents)
{
    TAppui a;
    // The type codes are -1 for blocked, 0 for free and 1 for elastic; components 1 to 3 are the
    // translations and 4 to 6 the rotations.
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(a.TypeApp(c), -1) << c;
    EXPECT_FALSE(a.AppuiAB);
    EXPECT_EQ(a.barreAB, nullptr);
}

// The first argument of InfoAppui picks translations (0) or rotations (1), the second the
// direction 1 to 3, so (1, 3) reads component 3 + 3 = 6. The stiffness is shown divided by ten
// with two decimals: 12345 becomes 1234.50 and 20 becomes 2.00. Arguments outside these ranges
// give an empty text, not an error.
TEST(TAppui, SupportInfoByDirection)
{
    TAppui a;
    a.TypeApp(1) = 0;
    a.TypeApp(2) = 1;
    a.CoRigApp(2) = 12345;
    a.TypeApp(6) = 1;
    a.CoRigApp(6) = 20;
    EXPECT_EQ(a.InfoAppui(0, 1), "libre");
    EXPECT_EQ(a.InfoAppui(0, 2), "élastique, k = 1234.50 daN,m");
    EXPECT_EQ(a.InfoAppui(0, 3), "bloquée");
    EXPECT_EQ(a.InfoAppui(1, 1), "bloquée");
    EXPECT_EQ(a.InfoAppui(1, 3), "élastique, k = 2.00 daN,m");
    EXPECT_EQ(a.InfoAppui(0, 0), "");
    EXPECT_EQ(a.InfoAppui(2, 1), "");
    // A type code other than -1, 0 and 1 also gives an empty text; (1, 1) read "bloquée" just
    // before from the same component 4.
    a.TypeApp(4) = 5;
    EXPECT_EQ(a.InfoAppui(1, 1), "");
}

TEST(TAppui, TextFormAndReadingBack)
{
    TAppui a;
    a.TypeApp(2) = 0;
    a.TypeApp(3) = 1;
    a.CoRigApp(3) = 1.5e7;
    a.TypeApp(5) = 1;
    a.CoRigApp(5) = 0.25;
    // Six type codes, six stiffnesses, the bar flag T or F, then the bar handle as eight
    // hexadecimal digits. A tab follows each field, the last one included, and 1.5e7 is written
    // out without an exponent.
    EXPECT_EQ(a.SaveToStr(), "-1\t0\t1\t-1\t1\t-1\t0\t0\t15000000\t0\t0.25\t0\tF\t00000000\t");

    // The bar of a support attached to a bar goes through its handle.
    int barre = 0;
    // The address itself is not written: the text holds the number that UHandles gives for it, and
    // reading turns that number back into the same pointer. The address of a local int is enough
    // to stand for a bar, since nothing here reads what it points to.
    a.AppuiAB = true;
    a.barreAB = &barre;
    const QString texte = a.SaveToStr();
    EXPECT_TRUE(texte.endsWith(QStringLiteral("\tT\t") +
                               KQZR::StringUtils::EntierVersHex(qint32(UHandles::HandleDe(&barre))) +
                               QStringLiteral("\t")));
    // CreateFromStr hands over a new object that the caller must free, hence the unique_ptr.
    std::unique_ptr<TAppui> b(TAppui::CreateFromStr(texte));
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(b->TypeApp(c), a.TypeApp(c)) << c;
        EXPECT_EQ(b->CoRigApp(c), a.CoRigApp(c)) << c;
    }
    EXPECT_TRUE(b->AppuiAB);
    EXPECT_EQ(b->barreAB, &barre);
    EXPECT_EQ(b->SaveToStr(), texte);
    // The handle refers to a local variable, so it is released before that variable goes out of
    // scope.
    UHandles::LibererHandle(&barre);
}

TEST(TAppui, TheShortFormReadsF00000000)
{
    TAppui a;
    // Both bar fields start with values opposite to the expected ones, to show that reading the
    // twelve-field form resets them instead of leaving them as they were.
    a.AppuiAB = true;
    a.barreAB = &a;
    a.LireFromStr(QStringLiteral("0\t-1\t1\t0\t0\t0\t0\t0\t5.5\t0\t0\t0\t"));
    EXPECT_EQ(a.TypeApp(1), 0);
    EXPECT_EQ(a.TypeApp(2), -1);
    EXPECT_EQ(a.TypeApp(3), 1);
    EXPECT_EQ(a.CoRigApp(3), 5.5);
    EXPECT_FALSE(a.AppuiAB);
    EXPECT_EQ(a.barreAB, nullptr);
    EXPECT_EQ(a.SaveToStr(), "0\t-1\t1\t0\t0\t0\t0\t0\t5.5\t0\t0\t0\tF\t00000000\t");
    // The same at the end of a line.
    a.AppuiAB = true;
    // The line end after the last tab must not be taken for a thirteenth field holding the bar
    // flag.
    a.LireFromStr(QStringLiteral("0\t-1\t1\t0\t0\t0\t0\t0\t5.5\t0\t0\t0\t\r\n"));
    EXPECT_FALSE(a.AppuiAB);
    EXPECT_EQ(a.barreAB, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Nodes

using NoeudTest = NoeudsEltsTest;

TEST_F(NoeudTest, CreationAndProperties)
{
    TNoeud* nd = TNoeud::Create();
    EXPECT_EQ(nd->typeobj, 1);
    EXPECT_EQ(nd->NomTypeObjet(), "noeud");
    // DRN starts on the node's own results. It is a separate pointer because
    // PreparerResultatsNoeuds redirects that of a merged node to the results of its source.
    EXPECT_EQ(nd->DRN, &nd->ResultatPropre());
    EXPECT_TRUE(nd->NdConfusionnable);
    EXPECT_TRUE(nd->NoeudFusionnable());
    EXPECT_TRUE(nd->NoeudAuto());
    EXPECT_EQ(nd->Couche, UO_Couches::CoucheCourante);
    EXPECT_TRUE(nd->JAppartiensACeTypeDeGroupe(1));
    EXPECT_FALSE(nd->JAppartiensACeTypeDeGroupe(2));
    EXPECT_EQ(nd->CoordonneesDeReperage(), &nd->Co);

    nd->SetNoeudDes(true);
    nd->SetNoeudFusionnable(false);
    TNoeud* copie = TNoeud::Create(nd);
    EXPECT_TRUE(copie->NoeudDes());
    EXPECT_FALSE(copie->NoeudFusionnable());
    // The flag word stores "not mergeable", the negation of what NoeudFusionnable returns, so a
    // node without that bit is mergeable. Comparing the whole word also shows that the copy
    // carries no other flag.
    EXPECT_EQ(copie->CtrlN(), TNoeud::cnDes | TNoeud::cnNonFusionnable);
}

TEST_F(NoeudTest, TheNodeOwnsItsLoadDrawing)
{
    // Created before the drawing routine is put in place, so this node has no drawing: a null DCN
    // is a normal state.
    TNoeud* sansDessin = TNoeud::Create();
    EXPECT_EQ(sansDessin->DCN, nullptr);
    TNoeud* nd = nullptr;
    TNoeud* copie = nullptr;
    {
        // The deleter is given along with the pointer, so whoever holds it can destroy the drawing
        // without knowing its type. The replacement object lives only within this block, while the
        // nodes and their drawings are used after it.
        const TRemplacement dessin(UO_Noeud::ProcCreerDessChrgtNd, [](TNoeud* n) {
            return TDessChrgtNdPtr(new TDessChrgtNd(n), [](TDessChrgtNd* d) { delete d; });
        });
        nd = TNoeud::Create();
        // Duplicating calls the creation routine again for the copy. The copy's drawing therefore
        // refers to the copy, and two drawings are alive instead of one shared.
        copie = TObjXQ::CreerDuplicata(nd);
    }
    ASSERT_NE(nd->DCN, nullptr);
    EXPECT_EQ(nd->DCN->Noeud, nd);
    ASSERT_NE(copie->DCN, nullptr);
    EXPECT_EQ(copie->DCN->Noeud, copie);
    EXPECT_EQ(TDessChrgtNd::Vivants, 2);
    nd->SupprimerObjet();
    EXPECT_EQ(TDessChrgtNd::Vivants, 1);
    copie->SupprimerObjet();
    EXPECT_EQ(TDessChrgtNd::Vivants, 0);
}

TEST_F(NoeudTest, InformationWindow)
{
    TNoeud* vu = nullptr;
    const TRemplacement fenetre(UO_Noeud::ProcAfficherInfoNoeud, [&](TNoeud* n) { vu = n; });
    TNoeud* nd = TNoeud::Create();
    nd->VoirFenetreInfo();
    EXPECT_EQ(vu, nd);
}

TEST_F(NoeudTest, SupportFlagCreatesOrFreesTheConditions)
{
    TNoeud* nd = TNoeud::Create();
    EXPECT_FALSE(nd->NoeudAppui());
    nd->SetNoeudAppui(true);
    ASSERT_NE(nd->Appui, nullptr);
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(nd->CompoBloquee6(c)) << c;
    nd->Appui->TypeApp(3) = 0;
    // Keeping the address and the freed component 3 shows that a repeated SetNoeudAppui(true)
    // neither replaces the conditions nor resets them to blocked.
    TAppui* avant = nd->Appui;
    nd->SetNoeudAppui(true); // already supported: unchanged
    EXPECT_EQ(nd->Appui, avant);
    EXPECT_FALSE(nd->CompoBloquee6(3));
    nd->SetNoeudAppui(false);
    EXPECT_EQ(nd->Appui, nullptr);
    // Without support conditions CompoBloquee6 answers false and needs no test of Appui by the
    // caller.
    EXPECT_FALSE(nd->CompoBloquee6(1));

    // A generalised support is no plain support.
    nd->SetNoeudAppui(true);
    // A non-empty noeudsAG is what makes the support generalised. NoeudAppui then turns false
    // although Appui still exists, so it can't serve as a test for a null Appui.
    nd->Appui->noeudsAG.push_back(nd);
    EXPECT_FALSE(nd->NoeudAppui());
    EXPECT_TRUE(nd->NoeudAppuiGen());
}

TEST_F(NoeudTest, LinksAndMasters)
{
    TNoeud* a = TNoeud::Create();
    TNoeud* b = TNoeud::Create();
    b->DefinirMaitre(3, a);
    // Bit c - 1 of NdLie stands for component c, so 1 << 2 marks component 3. A linked node that
    // has a master for the component is dependent; a linked node without one, as a is here, counts
    // as the master.
    a->NdLie |= 1 << 2;
    EXPECT_TRUE(b->NoeudLie(3));
    EXPECT_TRUE(b->NoeudDependant(3));
    EXPECT_FALSE(b->NoeudMaitre(3));
    EXPECT_TRUE(a->NoeudMaitre(3));
    EXPECT_FALSE(a->NoeudLie(1));
}

TEST_F(NoeudTest, AssignCopiesASupportOfItsOwn)
{
    TNoeud* a = Noeud(4, 1, 2, 3);
    a->SetNoeudAppui(true);
    a->Appui->TypeApp(2) = 1;
    a->Appui->CoRigApp(2) = 7;
    a->NdConfusionnable = false;
    TNoeud* b = TNoeud::Create();
    // The cast selects the Assign that takes the general structural type, and the node's own data
    // must come across through it too.
    b->Assign(static_cast<const TObjStrucXQ*>(a));
    EXPECT_EQ(b->NumExOXQ, 4);
    ExpectV3R(b->Co, 1, 2, 3);
    EXPECT_TRUE(b->NoeudExterne());
    EXPECT_FALSE(b->NdConfusionnable);
    ASSERT_NE(b->Appui, nullptr);
    // Each node needs its own conditions, because SetNoeudAppui(false) on one of them frees what
    // its Appui points to.
    EXPECT_NE(b->Appui, a->Appui);
    EXPECT_EQ(b->Appui->SaveToStr(), a->Appui->SaveToStr());
}

TEST_F(NoeudTest, SupportTextInTheDrawing)
{
    TNoeud* nd = Noeud(4, 0);
    nd->SetNoeudAppui(true);
    nd->Appui->TypeApp(2) = 0;
    // The tag packs two values: the upper 16 bits give the kind of text, 1 being the support, and
    // the lower ones the direction, here 2 for Y. That direction covers component 2, freed above,
    // and component 5, still blocked. Kind 2 gives an empty text for this node.
    EXPECT_EQ(nd->DessEditInfo((1 << 16) | 2),
              "Noeud 4, appui sens Y" + CRLF + "- translation libre" + CRLF + "- rotation bloquée");
    EXPECT_EQ(nd->DessEditInfo((2 << 16) | 2), "");
    const TRemplacement texte(UO_Noeud::ProcTexteInfoNoeud, [](TNoeud* n, qint32 tag) {
        return n->NumObj(0) + ":" + QString::number(tag);
    });
    // With 7 the upper part is zero, and the request is passed on with its tag to the replaceable
    // text routine.
    EXPECT_EQ(nd->DessEditInfo(7), "4:7");
}

// ---------------------------------------------------------------------------------------------
// Node tables

TEST_F(NoeudTest, AddRefusesInvalidOrUsedNumbers)
{
    Noeud(5, 0);
    TNoeud* d = TNoeud::Create();
    d->NumExOXQ = 6;
    // The second argument true stores the node as descriptive, in NoeudsDescriptifs and not in the
    // current table. Its number 6 is still refused below, since a number must be unique across
    // both tables.
    AjouterNoeudUtilisateur(d, true);
    EXPECT_EQ(NoeudsDescriptifs->Count(), 1);

    struct Cas
    {
        qint32 numero;
        QString message;
    };
    // 0 and 1000000000 fall outside the accepted range and give error 34; 5 is used by a current
    // node and 6 by a descriptive one, which gives error 7.
    const Cas cas[] = {
        {0, "numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou manquant "
            "(erreur 34 )"},
        {1000000000, "numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou "
                     "manquant (erreur 34 )"},
        {5, "Noeud 5   : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {6, "Noeud 6   : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
    };
    for (const Cas& c : cas) {
        TNoeud* nd = TNoeud::Create();
        nd->NumExOXQ = c.numero;
        EXPECT_EQ(ErreurDe([&] { NoeudsCourants->Add(nd); }), c.message) << c.numero;
        // The code also stays readable in DernierCodeErreur after the exception has been caught.
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, c.message.contains("34") ? 34 : 7);
    }
    // A refused node leaves the table as it was, with node 5 alone.
    EXPECT_EQ(NoeudsCourants->Count(), 1);
}

TEST_F(NoeudTest, ANodeNumberInsideABarIsNotLost)
{
    TNoeud* interne = CreerNoeudAuto(TV3R(0, 0, 0), nullptr, false);
    interne->SetNoeudInterneBarre(true);
    // TrouverNoeud hides nodes inside bars, yet their numbers remain taken. A null answer from it
    // therefore doesn't prove that a number is free; Add makes its own check.
    EXPECT_EQ(TrouverNoeud(interne->NumExOXQ, true, 0), nullptr);
    TNoeud* nd = TNoeud::Create();
    nd->NumExOXQ = interne->NumExOXQ;
    EXPECT_EQ(ErreurDe([&] { NoeudsCourants->Add(nd); }),
              "Noeud 1   : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )");
}

TEST_F(NoeudTest, TrouverNoeud)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* d = TNoeud::Create();
    d->NumExOXQ = 2;
    AjouterNoeudUtilisateur(d, true);
    TNoeud* interne = CreerNoeudAuto(TV3R(5, 0, 0), nullptr, false);
    interne->SetNoeudInterneBarre(true);

    // The second argument lets descriptive nodes be found. The third is the error code to raise
    // when nothing is found, 0 meaning that a null pointer is returned instead.
    EXPECT_EQ(TrouverNoeud(1, false, 0), a);
    EXPECT_EQ(TrouverNoeud(2, false, 0), nullptr);
    EXPECT_EQ(TrouverNoeud(2, true, 0), d);
    EXPECT_EQ(TrouverNoeud(interne->NumExOXQ, true, 0), nullptr);
    EXPECT_EQ(ErreurDe([] { TrouverNoeud(9, true, 8); }),
              "Noeud 9   : noeud non défini ou descriptif (erreur 8 )");
    // Node 2 exists but is descriptive, so a search that excludes those fails just as for the
    // undefined number 9.
    EXPECT_EQ(ErreurDe([] { TrouverNoeud(2, false, 8); }),
              "Noeud 2   : noeud non défini ou descriptif (erreur 8 )");
}

TEST_F(NoeudTest, AddSupportAndDeselection)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    EXPECT_GE(NoeudsAppuis->AddAppui(a), 0);
    // AddAppui returns the position in the table, or -1 when the node is already there, so
    // repeating the call does not enter it twice.
    EXPECT_EQ(NoeudsAppuis->AddAppui(a), -1);
    EXPECT_GE(NoeudsAppuis->AddAppui(b), 0);
    EXPECT_EQ(NoeudsAppuis->Count(), 2);
    a->SetObjSel(true);
    b->SetObjSel(true);
    NoeudsCourants->DeSelectionnerNoeuds();
    EXPECT_FALSE(a->ObjSel());
    EXPECT_FALSE(b->ObjSel());
}

TEST_F(NoeudTest, SupprimerObjetLeavesEveryTable)
{
    // Taken before the node exists: the same count at the end shows that the object was destroyed
    // and not merely removed from the tables.
    const qint32 avant = UBaseDo::NombreObjets();
    TNoeud* a = Noeud(1, 0);
    NoeudsAppuis->AddAppui(a);
    a->SupprimerObjet();
    EXPECT_EQ(NoeudsCourants->Count(), 0);
    EXPECT_EQ(NoeudsAppuis->Count(), 0);
    EXPECT_EQ(UBaseDo::NombreObjets(), avant);
}

// ---------------------------------------------------------------------------------------------
// Automatic numbering

TEST_F(NoeudTest, Mode0AfterTheUserNodes)
{
    Noeud(1, 0);
    Noeud(2, 1);
    Noeud(5, 2);
    // The numbers in use are kept as one text with a blank on both sides of each number, so that a
    // number can be looked up as a whole word.
    EXPECT_EQ(NumerotationNoeuds.TexteNumerosUtilises(), " 1 2 5 ");
    // The counter follows the highest recorded number: 5 is in use, so 6 comes first. It moves on
    // at each call even though no node is created with the number.
    EXPECT_EQ(NumeroNoeudAuto(), 6);
    EXPECT_EQ(NumeroNoeudAuto(), 7);
    EXPECT_EQ(NumeroNoeudAuto(), 8);
}

TEST_F(NoeudTest, Mode0SkipsUsedNumbers)
{
    Noeud(1, 0);
    Noeud(2, 1);
    Noeud(5, 2);
    // Set back to 1, the counter passes over 1 and 2 and gives 3 and 4, then passes over 5 and
    // gives 6.
    FixerNumeroNoeudAuto(1);
    EXPECT_EQ(NumeroNoeudAuto(), 3);
    EXPECT_EQ(NumeroNoeudAuto(), 4);
    EXPECT_EQ(NumeroNoeudAuto(), 6);
}

TEST_F(NoeudTest, Modes1And2TakeTheCounterUnchecked)
{
    // Modes 1 and 2, and the unlisted value 7, hand out the counter without looking at the numbers
    // in use, so 1 and 2 come out although user nodes have them. Each pass sets up and releases
    // the tables, to start again from nothing.
    for (qint32 mode : {1, 2, 7}) {
        UO_Noeud::InitialiserNoeuds();
        UO_Noeud::ModeNumAuto = mode;
        Noeud(1, 0);
        Noeud(2, 1);
        FixerNumeroNoeudAuto(1);
        EXPECT_EQ(NumeroNoeudAuto(), 1) << mode;
        EXPECT_EQ(NumeroNoeudAuto(), 2) << mode;
        EXPECT_EQ(NumeroNoeudAuto(), 3) << mode;
        UO_Noeud::LibererNoeuds();
    }
}

TEST_F(NoeudTest, StartingValueByMode)
{
    struct Cas
    {
        qint32 mode;
        qint32 plusGrand;
        qint32 base;
    };
    // Mode 0 has base 1. Mode 1 raises the leading digit by one and zeroes the rest: 347 gives
    // 400, 95 gives 100, 9 gives 10 and 0 gives 1. Modes 2 and 3 give 1000000000 whatever the
    // highest number.
    for (const Cas& c : {Cas{0, 347, 1}, Cas{1, 347, 400}, Cas{1, 95, 100}, Cas{1, 0, 1}, Cas{1, 9, 10},
                         Cas{2, 347, 1000000000}, Cas{3, 5, 1000000000}}) {
        TNumerotationAuto n;
        n.PlusGrand = c.plusGrand;
        UO_Noeud::ModeNumAuto = c.mode;
        // The base is worked out during this first call but not added to the number returned,
        // which is 1 in each mode.
        EXPECT_EQ(n.NumeroSuivant(), 1) << c.mode << " " << c.plusGrand;
        EXPECT_EQ(n.Base, c.base) << c.mode << " " << c.plusGrand;
        // Taken once per analysis.
        n.PlusGrand = 5000;
        n.NumeroSuivant();
        EXPECT_EQ(n.Base, c.base);
    }
}

TEST_F(NoeudTest, TheHighestRecordedNumberFollowsTheCounter)
{
    TNumerotationAuto n;
    n.Initialiser();
    n.Enregistrer(346);
    EXPECT_EQ(n.Suivant, 347);
    // PlusGrand holds one more than the highest number recorded, 347 after 346. Recording the
    // smaller 12 then pulls neither value back.
    EXPECT_EQ(n.PlusGrand, 347);
    n.Enregistrer(12);
    EXPECT_EQ(n.Suivant, 347);
    // A number handed out and then recorded moves the counter by one only.
    EXPECT_EQ(n.NumeroSuivant(), 347);
    n.Enregistrer(347);
    EXPECT_EQ(n.Suivant, 348);
    EXPECT_EQ(n.PlusGrand, 348);
    n.Initialiser();
    EXPECT_EQ(n.TexteNumerosUtilises(), " ");
    EXPECT_EQ(n.Suivant, 1);
    // Since mode 1 derives its base from PlusGrand, keeping it lets one analysis choose a base
    // above the numbers of the one before.
    EXPECT_EQ(n.PlusGrand, 348); // not reset between analyses
}

TEST_F(NoeudTest, AutomaticNodeIsNumberedAndStored)
{
    Noeud(3, 0);
    TObjGraphXQ* parent = TObjGraphXQ::Create();
    TNoeud* nd = CreerNoeudAuto(TV3R(1, 2, 3), parent, false);
    EXPECT_EQ(nd->NumExOXQ, 4);
    EXPECT_TRUE(nd->NoeudUtil());
    EXPECT_TRUE(nd->NoeudAuto());
    EXPECT_EQ(nd->papa, parent);
    // IxNoeud0 is the position in the table counted from 0: user node 3 is at 0 and this one at 1.
    EXPECT_EQ(nd->IxNoeud0, 1);
    EXPECT_EQ(NoeudsCourants->GetItem(1), nd);
}

// ---------------------------------------------------------------------------------------------
// Merging

TEST_F(NoeudTest, AutomaticNodesMergeWithinTheTolerance)
{
    TNoeud* a = CreerNoeudAuto(TV3R(0, 0, 0), nullptr, true);
    EXPECT_EQ(CreerNoeudAuto(TV3R(0.005, 0, 0), nullptr, true), a);
    // The distance must be strictly below the tolerance, 0.01 by default: 0.005 returned a, while
    // exactly 0.01 makes a new node.
    TNoeud* b = CreerNoeudAuto(TV3R(0.01, 0, 0), nullptr, true);
    EXPECT_NE(b, a);
    // Without reuse a new node is made on the same point.
    EXPECT_NE(CreerNoeudAuto(TV3R(0, 0, 0), nullptr, false), a);
    EXPECT_EQ(NoeudsCourants->Count(), 3);
    // The nearest of two candidates.
    EXPECT_EQ(CreerNoeudAuto(TV3R(0.008, 0, 0), nullptr, true), b);
    // A descriptive node is no candidate; a tolerance of 0 reuses nothing.
    b->RendreDescriptif();
    // b is only 0.0001 away but is passed over as descriptive. The later node on the same point as
    // a is equally far, and the earlier one in the table wins.
    EXPECT_EQ(NoeudConfondu(TV3R(0.0099, 0, 0)), a);
    ToleranceConfusion = 0;
    EXPECT_EQ(NoeudConfondu(TV3R(0, 0, 0)), nullptr);
    // The strict comparison makes a tolerance of 0 switch merging off, even for identical points.
    EXPECT_FALSE(PointsConfondus(TV3R(0, 0, 0), TV3R(0, 0, 0)));
    ToleranceConfusion = 0.01;
    EXPECT_TRUE(PointsConfondus(TV3R(0, 0, 0), TV3R(0, 0.0099, 0)));
    EXPECT_FALSE(PointsConfondus(TV3R(0, 0, 0), TV3R(0, 0.01, 0)));
}

// The grid of the mesh generators answers as the scan does: nearest, ties to the first in the
// table, descriptive nodes skipped, cells across zero, nodes added while it lives.
TEST_F(NoeudTest, TheConfusionGridAnswersAsTheScan)
{
    // A fixed seed gives the same points on each run, so a failing index can be reproduced.
    std::mt19937 alea(7);
    // 400 nodes in a box of 0.2 by 0.2 by 0.02 put up to about two, on average, within 0.01 of a
    // point, so that the choice of the nearest is really tested. The range straddles zero to reach
    // cells of negative index.
    std::uniform_real_distribution<double> x(-0.1, 0.1);
    std::vector<TNoeud*> noeuds;
    for (int i = 0; i < 400; ++i)
        noeuds.push_back(CreerNoeudAuto(TV3R(x(alea), x(alea), x(alea) / 10), nullptr, false));
    // Equal distances: two nodes on one point, and two on either side of a query point.
    noeuds.push_back(CreerNoeudAuto(noeuds[5]->Co, nullptr, false));
    TNoeud* a = CreerNoeudAuto(TV3R(0.5, 0, 0), nullptr, false);
    CreerNoeudAuto(TV3R(0.51, 0, 0), nullptr, false);
    // Index 5 is not a multiple of 7, so both nodes on the doubled point stay candidates and their
    // tie remains in the test.
    for (int i = 0; i < 400; i += 7)
        noeuds[size_t(i)]->RendreDescriptif();
    std::vector<TV3R> points;
    for (int i = 0; i < 3000; ++i)
        points.emplace_back(x(alea), x(alea), x(alea) / 10);
    points.push_back(noeuds[5]->Co);
    points.emplace_back(0.505, 0, 0);
    // These answers must be collected before the grid exists, because NoeudConfondu goes through
    // the grid as long as one is alive.
    std::vector<TNoeud*> parScan;
    for (const TV3R& p : points)
        parScan.push_back(NoeudConfondu(p));
    {
        const TGrilleConfusion grille;
        for (size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ(NoeudConfondu(points[i]), parScan[i]) << i;
        EXPECT_EQ(NoeudConfondu(noeuds[5]->Co), noeuds[5]);
        // A node added meanwhile is found, then one taken out of the table is no longer.
        TNoeud* loin = CreerNoeudAuto(TV3R(-3, -3, -3), nullptr, false);
        // The point is 0.004 from the new node and far from the others, so it is found only if the
        // grid took in the node added after it was built.
        EXPECT_EQ(CreerNoeudAuto(TV3R(-3.004, -3, -3), nullptr, true), loin);
        NoeudsCourants->Supp(static_cast<TObjXQ*>(loin));
        EXPECT_EQ(NoeudConfondu(TV3R(-3.004, -3, -3)), nullptr);
        // A new tolerance makes the grid again at its width.
        EXPECT_EQ(NoeudConfondu(TV3R(0.5, 0.015, 0)), nullptr);
        ToleranceConfusion = 0.02;
        // Both nodes of the pair are now within 0.02, at 0.015 and about 0.018, and the nearer one
        // is returned.
        EXPECT_EQ(NoeudConfondu(TV3R(0.5, 0.015, 0)), a);
    }
}

TEST_F(NoeudTest, WithoutAFusionToleranceNoUserNodeIsMerged)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 0);
    EXPECT_FALSE(b->NoeudEstFusionne());
    EXPECT_EQ(a->NbRefSource, 0);
    // With a fusion tolerance of 0 the search finds nothing, even exactly on a node.
    EXPECT_EQ(NoeudFusionProche(TV3R(0, 0, 0)), nullptr);
}

TEST_F(NoeudTest, MergingOfUserNodes)
{
    ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    // At 0.004 from a, b takes a as its source. It remains in the table with its own number, but
    // looking up number 2 leads to a, so what is attached by number lands on the source.
    TNoeud* b = Noeud(2, 0.004);
    EXPECT_EQ(b->NoeudSource, a);
    EXPECT_EQ(a->NbRefSource, 1);
    EXPECT_TRUE(b->NoeudEstFusionne());
    EXPECT_TRUE(a->NoeudEstSource());
    EXPECT_EQ(NoeudsCourants->Count(), 2);
    EXPECT_EQ(TrouverNoeud(2, false, 0), a);
    // The distance test is the merge tolerance's, not the fusion tolerance's.
    EXPECT_FALSE(Noeud(3, 0.5)->NoeudEstFusionne());
    // A node marked not mergeable is neither merged nor a target.
    TNoeud* c = TNoeud::Create();
    c->NumExOXQ = 4;
    c->Co = TV3R(0.5, 0.001, 0);
    c->SetNoeudFusionnable(false);
    AjouterNoeudUtilisateur(c, false);
    EXPECT_FALSE(c->NoeudEstFusionne());
    // c lies exactly on this point but is not mergeable, so the answer is node 3, at a distance of
    // 0.001.
    EXPECT_EQ(NoeudFusionProche(TV3R(0.5, 0.001, 0)), TrouverNoeud(3, false, 0));
    EXPECT_DOUBLE_EQ(DistanceNoeuds(a, c), std::hypot(0.5, 0.001));

    a->SetObjSel(false);
    // Selecting a merged node marks its source instead, and b itself stays unselected.
    b->SelectionnerNoeud();
    EXPECT_TRUE(a->ObjSel());
    EXPECT_FALSE(b->ObjSel());
    EXPECT_EQ(NoeudOuSource(b), a);
    EXPECT_EQ(NoeudOuSource(a), a);
}

// ---------------------------------------------------------------------------------------------
// Use check

TEST_F(NoeudTest, EliminerNoeudsInutiles)
{
    ToleranceFusion = 1;
    TNoeud* utilise = Noeud(1, 0);
    utilise->SetNoeudUtil(true);
    // Not marked as used, but it must survive the check because it is merged into another node.
    TNoeud* fusionne = Noeud(2, 0.001);
    TNoeud* libre3 = Noeud(3, 5);
    TNoeud* libre4 = Noeud(4, 6);
    ASSERT_TRUE(fusionne->NoeudEstFusionne());
    // The checks below read the records by index, so those left by earlier steps are removed
    // first.
    UGlobAnalyse::InfosCalculEnregistrees.clear();

    EliminerNoeudsInutiles();

    EXPECT_EQ(NoeudsCourants->Count(), 2);
    EXPECT_EQ(NoeudsCourants->GetItem(0), utilise);
    EXPECT_EQ(NoeudsCourants->GetItem(1), fusionne);
    EXPECT_EQ(NoeudsDescriptifs->Count(), 2);
    EXPECT_TRUE(libre3->NoeudDes());
    EXPECT_FALSE(libre4->NdConfusionnable);
    // One warning covers both nodes and takes two records: the message, then the list of node
    // numbers.
    ASSERT_EQ(UGlobAnalyse::InfosCalculEnregistrees.size(), 2u);
    EXPECT_TRUE(UGlobAnalyse::InfosCalculEnregistrees[0].Texte.startsWith("> avertissement 37"));
    EXPECT_TRUE(UGlobAnalyse::InfosCalculEnregistrees[0].Texte.endsWith("ce noeud n'est lié à aucune barre"));
    EXPECT_EQ(UGlobAnalyse::InfosCalculEnregistrees[0].Numero, 37);
    // A warning is stored as 10000 plus its number, which keeps it apart from an error 37.
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 10037);
    EXPECT_EQ(UGlobAnalyse::InfosCalculEnregistrees[0].Type, QChar(u'I'));
    EXPECT_EQ(UGlobAnalyse::InfosCalculEnregistrees[1].Texte, "3,4");
    EXPECT_EQ(UGlobAnalyse::InfosCalculEnregistrees[1].Type, QChar(u'_'));
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 1);

    // Nothing more to report the second time.
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    // Nodes 3 and 4 have left the current table, so the second pass finds no unused node.
    EliminerNoeudsInutiles();
    EXPECT_TRUE(UGlobAnalyse::InfosCalculEnregistrees.empty());
}

TEST_F(NoeudTest, RetirerNoeudNonReference)
{
    ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 3);
    TNoeud* c = Noeud(3, 3.001); // merged into b
    ASSERT_EQ(c->NoeudSource, b);

    RetirerNoeudNonReference(a, 326);
    EXPECT_TRUE(a->NoeudDes());
    EXPECT_EQ(NoeudsDescriptifs->Count(), 1);
    EXPECT_EQ(NoeudsCourants->Count(), 2);
    // A node into which others are merged stays.
    RetirerNoeudNonReference(b, 326);
    // c still points to b as its source, so making b descriptive would leave c attached to a node
    // out of the calculation.
    EXPECT_FALSE(b->NoeudDes());
    // For the merged node c the call takes away the mergeable flag but does not make it
    // descriptive.
    RetirerNoeudNonReference(c, 1);
    EXPECT_FALSE(c->NoeudFusionnable());
    EXPECT_FALSE(c->NoeudDes());
}

// ---------------------------------------------------------------------------------------------
// Results and life cycle

TEST_F(NoeudTest, PreparerResultatsNoeuds)
{
    ToleranceFusion = 1;
    TNoeud* a = Noeud(1, 0);
    a->SetNoeudAppui(true);
    TNoeud* b = Noeud(2, 0.001);
    TNoeud* c = Noeud(3, 4);
    TNoeud* d = TNoeud::Create();
    d->NumExOXQ = 4;
    d->SetNoeudAppui(true);
    AjouterNoeudUtilisateur(d, true);
    // One result is put in beforehand, to tell whether the preparation keeps or discards existing
    // values.
    a->DRN->ResulDep.assign(1, TV6R(1, 2, 3, 4, 5, 6));

    // With false the arrays are resized and the old values kept. A merged node shares the results
    // of its source, reactions are allotted only to nodes with a support, and the descriptive node
    // gets reactions but no displacements.
    PreparerResultatsNoeuds(3, false);
    EXPECT_EQ(b->DRN, a->DRN);
    EXPECT_EQ(a->DRN->ResulDep.size(), 3u);
    EXPECT_EQ(a->DRN->ResulDep[0](2), 2);
    EXPECT_EQ(a->DRN->ResulReac.size(), 3u);
    EXPECT_EQ(c->DRN->ResulDep.size(), 3u);
    EXPECT_TRUE(c->DRN->ResulReac.empty());
    EXPECT_EQ(d->DRN->ResulReac.size(), 3u);
    EXPECT_TRUE(d->DRN->ResulDep.empty());

    // With true the old values are dropped: entry 0 reads zero where it held 2.
    PreparerResultatsNoeuds(2, true);
    EXPECT_EQ(a->DRN->ResulDep.size(), 2u);
    EXPECT_EQ(a->DRN->ResulDep[0](2), 0);
}

TEST_F(NoeudTest, MemoriserCoordonneesNoeuds)
{
    TNoeud* a = Noeud(1, 1, 2, 3);
    NoeudsDeCalcul.push_back({1, a});
    // True stores the coordinates and false puts them back, which undoes the change to 9, 9, 9
    // made in between.
    MemoriserCoordonneesNoeuds(true);
    a->Co = TV3R(9, 9, 9);
    MemoriserCoordonneesNoeuds(false);
    ExpectV3R(a->Co, 1, 2, 3);
}

TEST_F(NoeudTest, InitialiserNoeudsResetsTheAnalysisState)
{
    Noeud(8, 0);
    // The values are first moved away from their defaults, so the checks below can pass only if
    // the initialisation restores them.
    ToleranceConfusion = 0.5;
    ToleranceFusion = 2;
    NumeroNoeudAuto();
    NoeudsDeCalcul.push_back({1, nullptr});
    UO_Noeud::LibererNoeuds();
    UO_Noeud::InitialiserNoeuds();
    EXPECT_EQ(NoeudsCourants, NoeudsModele);
    EXPECT_EQ(NoeudsModele->Count(), 0);
    EXPECT_TRUE(NoeudsDeCalcul.empty());
    EXPECT_EQ(NumerotationNoeuds.TexteNumerosUtilises(), " ");
    EXPECT_EQ(NumerotationNoeuds.Suivant, 1);
    // Back at 0, the state before a first number is asked for, so that the next analysis chooses
    // its base again.
    EXPECT_EQ(NumerotationNoeuds.Base, 0);
    EXPECT_EQ(ToleranceConfusion, 0.01);
    EXPECT_EQ(ToleranceFusion, 0);
}

TEST_F(NoeudTest, GroupsFindTheNodes)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* d = TNoeud::Create();
    d->NumExOXQ = 2;
    AjouterNoeudUtilisateur(d, true);
    // Groups look up objects by type and number, 1 being the node type. Descriptive nodes are
    // found as well, and an unknown number gives null.
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(1, 1), a);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(1, 2), d);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(1, 3), nullptr);
}

TEST(TNumerotationAuto, RetirerKeepsTheBlanks)
{
    TNumerotationAuto n;
    n.Initialiser();
    for (qint32 v : {5, 7, 9, 7})
        n.Enregistrer(v);
    // Recording 7 twice keeps two entries, " 5 7 9 7 ", and Retirer removes the first of them. One
    // blank must stay in its place: cutting both would join 5 and 9 into 59.
    n.Retirer(7);
    EXPECT_EQ(n.TexteNumerosUtilises(), " 5 9 7 ");
    EXPECT_TRUE(n.Contient(7));
    n.Retirer(7);
    EXPECT_EQ(n.TexteNumerosUtilises(), " 5 9 ");
    EXPECT_FALSE(n.Contient(7));
    // 7 is no longer in the list, and removing it again changes nothing.
    n.Retirer(7);
    n.Retirer(5);
    EXPECT_EQ(n.TexteNumerosUtilises(), " 9 ");
    // 5 is no longer in use, 59 never was.
    EXPECT_FALSE(n.Contient(5));
    EXPECT_FALSE(n.Contient(59));
}
