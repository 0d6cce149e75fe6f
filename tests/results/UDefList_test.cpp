/*
 * Checks how UDefList offers a model's objects for a listing and turns the user's choice into a
 * TListeAff. A test fills the global model through the inherited fixture helpers, describes a
 * request with Demande, and hands ticks, groups and typed text to ReponseOK, or the offered
 * objects to ReponseToutLister. The numbers, texts and flags of the answer are then compared with
 * literal values. Two side effects are followed as well: the recorded message boxes and the
 * current frame, both of which are global, so the tests clear or set them before relying on them.
 */
#include "ChoixListesTest.h"

#include "common/MessageDe.h"

using namespace UDefList;

namespace {

// Both helpers are static and keep no state, so lambdas and table-driven loops can call them
// freely.
class DefListTest : public ChoixListesTest
{
protected:
    // Fixes the title, the group-only flag and the starting list text, so that a test spells out
    // just the kind letter, the one-object flag and the lower panel number.
    static TDemandeListe Demande(QChar genre, bool unSeul = false, quint8 selSup = 0)
    {
        return DemandeListe(genre, QStringLiteral("titre"), unSeul, selSup, false, QString());
    }

    // Keeps the order of the offer, so a comparison with the result also checks the sorting.
    static QStringList Textes(const std::vector<TObjetOffert>& offre)
    {
        QStringList r;
        for (const TObjetOffert& o : offre)
            r.append(o.Texte);
        return r;
    }
};

} // namespace

TEST_F(DefListTest, RecordOperations)
{
    // A null object still yields a table, merely an empty one. The ASSERT matters because a record
    // without a table could not take the Add calls used further down.
    TListeAff vide = ListeAffUnObjet(nullptr);
    ASSERT_TRUE(vide.objets);
    EXPECT_FALSE(vide.tout);
    EXPECT_TRUE(ListeAffVide(vide));
    EXPECT_TRUE(ListeAffVide(TListeAff{}));
    EXPECT_EQ(TexteListeAff(vide), QString());

    TListeAff l = ListeAffUnObjet(Noeud(7, 0));
    // With 7 already present the table holds 7, 3, 1, 2, 9. The text comes out ascending and folds
    // the run 1, 2, 3 into "1A3", while 7 and 9 have no neighbour and stay single.
    for (qint32 n : {3, 1, 2, 9})
        l.objets->Add(Noeud(n, n));
    EXPECT_FALSE(ListeAffVide(l));
    EXPECT_EQ(TexteListeAff(l), QStringLiteral("1A3,7,9"));
    l.tout = true;
    EXPECT_EQ(TexteListeAff(l), QStringLiteral("(tout)"));
    // Emptiness is the table's, whatever tout says.
    l.objets->Clear();
    EXPECT_TRUE(ListeAffVide(l));

    TListeAff t = ListeAffUnObjet(nullptr);
    // The nodes are numbered 14, 15 and 16. The comparator returns b minus a, which is positive
    // when b is larger, so larger numbers move forward and the order becomes 16, 15, 14.
    for (qint32 n : {4, 5, 6})
        t.objets->Add(Noeud(10 + n, n));
    TrierListeAff(t, [](void* a, void* b) {
        return static_cast<TObjXQ*>(b)->NumExOXQ - static_cast<TObjXQ*>(a)->NumExOXQ;
    });
    EXPECT_EQ(Numeros(t), QList<qint32>({16, 15, 14}));
    t.tout = true;
    // Unlike clearing the table directly, which left tout set above, this resets the flag together
    // with the table.
    ViderListeAff(t);
    EXPECT_FALSE(t.tout);
    EXPECT_TRUE(ListeAffVide(t));
}

// The objects each kind offers, with their item texts and the objects behind them.
TEST_F(DefListTest, EachKindOffersItsObjects)
{
    TNoeud* n1 = Noeud(1, 0);
    // Supports are nodes too: a2 and a5 must appear under 'A' and again under 'N', whereas n1
    // appears under 'N' alone.
    TNoeud* a2 = Appui(2, 1, QStringLiteral("pied"));
    TNoeud* a5 = Appui(5, 2);
    // Bar 4 is created before bar 3 so that an offer in creation order would fail; the expected
    // row starts with 3.
    TBarreTest* b4 = Barre(4, n1, a2);
    TBarreTest* b3 = Barre(3, a2, a5);
    b3->SetNomObj(QStringLiteral("poteau"));
    UEltsGlb::FigerListesElements();
    TChrgt* c20 = Cas(20, 10, QStringLiteral("vent"));
    TChrgt* c10 = Cas(10, 10, QStringLiteral("neige"));
    TTypeBarre* ipe = Type(1, QStringLiteral("IPE200"));
    TTypeBarre* hea = Type(2, QStringLiteral("HEA100"));
    // Beams are the objects of kind 32, offered by number.
    TObjTest* p8 = TObjTest::Create(32, 8, QStringLiteral("travée"));
    TObjTest* p6 = TObjTest::Create(32, 6);

    // One row per kind letter. textes and objets run in parallel: entry i of one describes entry i
    // of the other.
    struct Attendu
    {
        char genre;
        qint32 typgrp;
        QStringList textes;
        std::vector<TObjXQ*> objets;
    };
    // The item text depends on the kind. Supports, nodes, bars and load cases show number, two
    // spaces and name, and the spaces remain when the name is empty. Beams show the number alone,
    // even p8 which has a name, and types show the name alone.
    const Attendu attendus[] = {
        {'A', 1, {QStringLiteral("2  pied"), QStringLiteral("5  ")}, {a2, a5}},
        {'N', 1, {QStringLiteral("1  "), QStringLiteral("2  pied"), QStringLiteral("5  ")}, {n1, a2, a5}},
        {'B', 2, {QStringLiteral("3  poteau"), QStringLiteral("4  ")}, {b3, b4}},
        // Load cases by registration index.
        {'C', 0, {QStringLiteral("20  vent"), QStringLiteral("10  neige")}, {c20, c10}},
        {'P', 0, {QStringLiteral("6"), QStringLiteral("8")}, {p6, p8}},
        {'T', 0, {QStringLiteral("IPE200"), QStringLiteral("HEA100")}, {ipe, hea}},
    };
    for (const Attendu& a : attendus) {
        const std::vector<TObjetOffert> offre = ObjetsOfferts(QChar(a.genre));
        EXPECT_EQ(Textes(offre), a.textes) << a.genre;
        std::vector<TObjXQ*> objets;
        for (const TObjetOffert& o : offre)
            objets.push_back(o.Objet);
        EXPECT_EQ(objets, a.objets) << a.genre;
        EXPECT_EQ(TypeGroupeListe(QChar(a.genre)), a.typgrp) << a.genre;
    }
    // A letter that stands for no kind must be reported with a message instead of giving an empty
    // offer.
    EXPECT_NE(MessageDe([] { ObjetsOfferts(u'X'); }).indexOf(QStringLiteral("erreur conception")), -1);

    // Groups: never with one object only, never for the load cases.
    EXPECT_TRUE(GroupesVisibles(Demande(u'N')));
    EXPECT_FALSE(GroupesVisibles(Demande(u'N', true)));
    EXPECT_FALSE(GroupesVisibles(Demande(u'C')));
}

TEST_F(DefListTest, GroupsOfTheKindAreOffered)
{
    Noeud(1, 0);
    Noeud(2, 1);
    TBarreTest* b = Barre(1, UO_Noeud::NoeudsCourants->GetItem(0), UO_Noeud::NoeudsCourants->GetItem(1));
    (void)b;
    // The second argument is the group type, the same value TypeGroupeListe returns: 1 for nodes,
    // 2 for bars. The third lists the member numbers, so "1,2" makes a group of two.
    Groupe(QStringLiteral("APPUIS"), 1, QStringLiteral("1,2"));
    Groupe(QStringLiteral("POUTRES"), 2, QStringLiteral("1"));
    auto noms = [](const TDemandeListe& d) {
        QStringList r;
        for (const auto& [texte, g] : GroupesOfferts(d))
            r.append(texte);
        return r;
    };
    // The text ends with the member count. A group shows up just for requests of its own type, so
    // POUTRES is absent here and APPUIS is absent from the bar request.
    EXPECT_EQ(noms(Demande(u'N')), QStringList({QStringLiteral("APPUIS (2)")}));
    EXPECT_EQ(noms(Demande(u'B')), QStringList({QStringLiteral("POUTRES (1)")}));
    EXPECT_TRUE(noms(Demande(u'B', true)).isEmpty());
    EXPECT_TRUE(noms(Demande(u'C')).isEmpty());
}

// OK: the ticks, the ticked groups, then the typed list, each object once.
TEST_F(DefListTest, TypedListIsAddedToTheTicks)
{
    std::vector<TNoeud*> n;
    for (qint32 i = 1; i <= 6; ++i)
        n.push_back(Noeud(i, i));
    TGroupe* g = Groupe(QStringLiteral("BORD"), 1, QStringLiteral("5,6"));

    // coches holds node numbers, not indexes. groupe tells whether the group BORD is ticked, and
    // attendus lists the expected numbers in ascending order.
    struct Cas_
    {
        char genre;
        std::vector<qint32> coches;
        bool groupe;
        const char* texte;
        QList<qint32> attendus;
    };
    // Worked rows: tick 1 plus "3a4" gives 1, 3, 4. "1a6 sauf 2a5" removes 2 to 5 from the range
    // and leaves 1 and 6. "bord,1" names the group in lower case while it is also ticked, yet 5
    // and 6 come back once each.
    const Cas_ cas[] = {
        {'N', {1}, false, "3a4", {1, 3, 4}},
        {'N', {1, 3}, false, " 3 ", {1, 3}},
        {'N', {2}, true, "", {2, 5, 6}},
        {'N', {}, true, "bord,1", {1, 5, 6}},
        {'N', {}, false, "1a6 sauf 2a5", {1, 6}},
        {'N', {}, false, "12,40", {}}, // numbers of no node add nothing
        // The load cases have no groups and no list texts.
        {'C', {}, true, "1", {}},
    };
    for (const Cas_& c : cas) {
        std::vector<TObjXQ*> coches;
        // Node k sits at index k - 1, because the nodes were created with the numbers 1 to 6 in
        // order.
        for (qint32 k : c.coches)
            coches.push_back(n[size_t(k - 1)]);
        // Starts as true so that the check below proves ReponseOK itself clears the flag on
        // success.
        bool erreur = true;
        const TListeAff r = ReponseOK(Demande(QChar(c.genre)), coches,
                                      c.groupe ? std::vector<TGroupe*>{g} : std::vector<TGroupe*>{},
                                      QString::fromUtf8(c.texte), QString(), &erreur);
        EXPECT_FALSE(erreur) << c.texte;
        EXPECT_FALSE(r.tout);
        EXPECT_EQ(Numeros(r), c.attendus) << c.texte;
    }
    // Covers the rows "12,40" and 'C' as well: numbers without a node, or a text for a kind
    // without lists, are passed over silently.
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(DefListTest, UnknownNamesGiveTheModelsErrorAndAnEmptyAnswer)
{
    // Node 1 is ticked in each call below. The answers must still be empty, so an error in the
    // text discards the valid ticks too instead of returning part of the choice.
    TNoeud* n1 = Noeud(1, 0);
    Noeud(2, 1);
    for (const char* texte : {"1,INCONNU", "1A"}) {
        // Messages accumulate between calls; without this the count of one below would fail on the
        // second text.
        KQZR::Utils::EffacerMessagesEnregistres();
        bool erreur = false;
        const TListeAff r = ReponseOK(Demande(u'N'), {n1}, {}, QString::fromUtf8(texte), QString(), &erreur);
        EXPECT_TRUE(erreur) << texte;
        EXPECT_TRUE(ListeAffVide(r)) << texte;
        EXPECT_FALSE(r.tout);
        ASSERT_EQ(MessagesBoites().size(), 1) << texte;
        EXPECT_EQ(MessagesBoites()[0], UGlobAnalyse::DernierTexteErreur);
    }
    // The loop clears the messages at each pass, so what is left here belongs to the last text,
    // "1A".
    EXPECT_NE(MessagesBoites()[0].indexOf(QStringLiteral("(erreur 164 )")), -1)
        << MessagesBoites()[0].toStdString();
    KQZR::Utils::EffacerMessagesEnregistres();
    // Called without the error flag, which is optional. The name typed in lower case is reported
    // in capitals.
    ReponseOK(Demande(u'N'), {n1}, {}, QStringLiteral("inconnu"), QString());
    ASSERT_EQ(MessagesBoites().size(), 1);
    EXPECT_NE(MessagesBoites()[0].indexOf(QStringLiteral("INCONNU")), -1)
        << MessagesBoites()[0].toStdString();
    EXPECT_NE(MessagesBoites()[0].indexOf(QStringLiteral("(erreur 76 )")), -1)
        << MessagesBoites()[0].toStdString();
}

TEST_F(DefListTest, BarListsKeepBars)
{
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    Barre(1, a, b);
    // An element of another kind with a number the bar list text names.
    TBarreTest* e = TBarreTest::Create();
    // Kind, nodes and number are filled in before registration. The element shares the numbering
    // of the bars, so "1,2" names it, but its kind 512 keeps it out of a bar answer.
    e->typeobj = 512;
    e->Nds[0] = a;
    e->Nds[1] = b;
    e->NumExOXQ = 2;
    UEltsGlb::EnregistrerElement(e);
    const TListeAff r = ReponseOK(Demande(u'B'), {}, {}, QStringLiteral("1,2"), QString());
    EXPECT_EQ(Numeros(r), QList<qint32>({1}));
}

TEST_F(DefListTest, ListAllGivesEveryObjectAndOneOnlyEmptiesLargerAnswers)
{
    for (qint32 i = 1; i <= 3; ++i)
        Appui(i, i);
    std::vector<TObjXQ*> offerts;
    for (const TObjetOffert& o : ObjetsOfferts(u'A'))
        offerts.push_back(o.Objet);

    const TListeAff tout = ReponseToutLister(Demande(u'A'), offerts, QString());
    EXPECT_TRUE(tout.tout);
    EXPECT_EQ(Numeros(tout), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(TexteListeAff(tout), QStringLiteral("(tout)"));

    // Three objects for a request that accepts one: the answer is emptied, not cut down to the
    // first. The next check does the same with tick 1 and typed 2.
    EXPECT_TRUE(ListeAffVide(ReponseToutLister(Demande(u'A', true), offerts, QString())));
    EXPECT_TRUE(
        ListeAffVide(ReponseOK(Demande(u'A', true), {offerts[0]}, {}, QStringLiteral("2"), QString())));
    // One object chosen twice is one object.
    EXPECT_EQ(Numeros(ReponseOK(Demande(u'A', true), {offerts[1]}, {}, QStringLiteral("2"), QString())),
              QList<qint32>({2}));
}

// selSup 1: a non-empty answer makes the chosen frame current; an empty one leaves it.
TEST_F(DefListTest, TheChosenFrameBecomesCurrent)
{
    TNoeud* n1 = Noeud(1, 0);
    TRepTrav* r1 = Repere(QStringLiteral("R1"));
    Repere(QStringLiteral("Incliné"));
    // "général", then the frames in the model's order.
    EXPECT_EQ(ReperesOfferts(),
              QStringList({QStringLiteral("général")}) +
                  UO_Repere::ListerNomsReperes().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    // Guards the comparison above, which takes its expected names from the model and would also
    // hold if both frames were lacking.
    EXPECT_EQ(ReperesOfferts().size(), 3);
    EXPECT_EQ(RepereActuel(), QStringLiteral("général"));

    ReponseOK(Demande(u'N', false, 1), {n1}, {}, QString(), QStringLiteral("R1"));
    EXPECT_EQ(UO_Repere::RepereCourant, r1);
    EXPECT_EQ(RepereActuel(), QStringLiteral("R1"));
    // Nothing chosen, or another lower panel: the frame stays.
    ReponseOK(Demande(u'N', false, 1), {}, {}, QString(), QStringLiteral("général"));
    EXPECT_EQ(UO_Repere::RepereCourant, r1);
    ReponseOK(Demande(u'N', false, 2), {n1}, {}, QString(), QStringLiteral("général"));
    EXPECT_EQ(UO_Repere::RepereCourant, r1);
    // Listing everything applies the chosen frame in the same way as OK, and "général" leads back
    // to RepereGeneral.
    ReponseToutLister(Demande(u'N', false, 1), {n1}, QStringLiteral("général"));
    EXPECT_EQ(UO_Repere::RepereCourant, UO_Repere::RepereGeneral);
}

TEST_F(DefListTest, HeadlessChoiceListsEverything)
{
    Noeud(1, 0);
    Noeud(2, 1);
    TRepTrav* r1 = Repere(QStringLiteral("R1"));
    // R1 is made current so that an unwanted return to the general frame would show in the check
    // below.
    UO_Repere::ActiverRepere(r1);
    // With no chooser installed the starting text "1" is not used: both nodes are listed. The
    // one-object rule still holds, so the next request, which accepts one, comes back empty.
    const TListeAff r = DemanderListe2(u'N', QStringLiteral("noeuds"), false, 1, false, QStringLiteral("1"));
    EXPECT_TRUE(r.tout);
    EXPECT_EQ(Numeros(r), QList<qint32>({1, 2}));
    EXPECT_EQ(UO_Repere::RepereCourant, r1);
    EXPECT_TRUE(ListeAffVide(DemanderListe3(u'N', QString(), QString(), true, 0, false)));
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());

    // The chooser the application wires gets the request as the listing wrote it.
    TDemandeListe vue;
    // The lambda writes to the local vue by reference, so it must be uninstalled before the test
    // returns.
    FixerProcDemanderListe([&](const TDemandeListe& d) {
        vue = d;
        return TListeAff{};
    });
    // DemanderListe3 takes the list text third, whereas DemanderListe2 takes it last. The chooser
    // returns a default-built record, and the caller must still receive one with a table.
    const TListeAff v = DemanderListe3(u'T', QStringLiteral("types"), QStringLiteral("3"), true, 2, true);
    EXPECT_TRUE(v.objets && ListeAffVide(v));
    EXPECT_EQ(vue.NBACTP, u'T');
    EXPECT_EQ(vue.tit, QStringLiteral("types"));
    EXPECT_EQ(vue.liste, QStringLiteral("3"));
    EXPECT_TRUE(vue.UnSeul);
    EXPECT_EQ(vue.selSup, 2);
    EXPECT_TRUE(vue.GrpSeul);
    FixerProcDemanderListe({});
}
