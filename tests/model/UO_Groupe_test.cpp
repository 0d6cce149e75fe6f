/*
 * Checks the named groups of numbers and the list texts that fill them. DevelopperListe turns a
 * text of numbers, ranges and group names into numbers in the order written; a group keeps its
 * additions and removals as text and expands them when read. Objects can also enter a group as
 * they are created, through the current group, the other active groups or a name on their own
 * line. Groups, active groups and search functions are global, so the fixture starts the groups
 * after the base set-up and each test begins with only "TOUT".
 */
#include "ModeleTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace UO_Groupe;
using KQZR::Utils::ArrayOfInteger;

namespace {

// The default type -1 means undetermined. With doublons true, repeated numbers are kept. interdit
// is a group the text may not name, which is how a group guards against containing itself.
ArrayOfInteger Developper(const QString& texte, TTypeGroupe type = -1, bool doublons = true,
                          TGroupe* interdit = nullptr)
{
    ArrayOfInteger r;
    DevelopperListe(doublons, texte, type, r, interdit);
    return r;
}

// Both ends are included and the sign of k chooses the end test, so De(10, 1, -1) gives 10 down to
// 1. k must not be 0: with a >= b the loop would not end.
ArrayOfInteger De(qint32 a, qint32 b, qint32 k = 1)
{
    ArrayOfInteger r;
    for (qint32 v = a; k > 0 ? v <= b : v >= b; v += k)
        r.push_back(v);
    return r;
}

} // namespace

// The start of an analysis for the groups: the group "TOUT" exists.
class UO_GroupeTest : public ModeleTest
{
protected:
    void SetUp() override
    {
        ModeleTest::SetUp();
        InitialiserGroupes();
    }
    // The search functions can refer to local variables of a test, so they are removed before the
    // base class tears down.
    void TearDown() override
    {
        InstallerRechercheObjet(1, nullptr);
        InstallerRechercheObjet(2, nullptr);
        ModeleTest::TearDown();
    }

    // CreerGroupe only records the type as the default, TypeGroupeDef, and leaves TypeGroupe
    // undetermined. The type is therefore set here, which makes the type checks apply at once. An
    // empty text adds nothing.
    static TGroupe* Groupe(const char* nom, TTypeGroupe type, const char* liste)
    {
        TGroupe* g = CreerGroupe(QString::fromUtf8(nom), type);
        g->TypeGroupe = type;
        if (*liste)
            g->AjouterListe(QString::fromUtf8(liste));
        return g;
    }
};

// ---------------------------------------------------------------------------------------------
// Expansion of list texts

struct CasDeveloppement
{
    const char* texte;
    ArrayOfInteger attendu;
};

TEST_F(UO_GroupeTest, DevelopperListe)
{
    // "A" gives a range in either direction, "I" its step, "SAUF" removes from what has been
    // expanded so far, and empty items between commas are skipped. Order and repeats are kept:
    // "1A3,2SAUF2" expands to 1,2,3,2 and loses only its first 2, which leaves 1,3,2.
    const CasDeveloppement cas[] = {
        {"10A1", De(10, 1, -1)},
        {"1A10I3", {1, 4, 7, 10}},
        {"5A5", {5}},
        {"5A5I2", {5}},
        {"1A5SAUF3", {1, 2, 4, 5}},
        {"1A5SAUF2A3", {1, 4, 5}},
        {"1A7I2,8", {1, 3, 5, 7, 8}},
        {"10A6I-2", {10, 8, 6}},
        {"1A3,2", {1, 2, 3, 2}},
        {"1A3,2SAUF2", {1, 3, 2}}, // one occurrence each
        {"4SAUF4", {}},
        {"3,,4,", {3, 4}},
        {"007", {7}},
        {"", {}},
    };
    for (const CasDeveloppement& c : cas)
        EXPECT_EQ(Developper(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
    // Without duplicates the first occurrence stays in place: 1,2,3,2,3,5 becomes 1,2,3,5.
    EXPECT_EQ(Developper(QStringLiteral("1A3,2,3,5"), -1, false), ArrayOfInteger({1, 2, 3, 5}));
}

TEST_F(UO_GroupeTest, CompactTextsReadBackThenCompactedAgain)
{
    Groupe("G1", 1, "1A3");
    // A run is written as a range from three numbers up: 1,2,4,5 stays as it is, while
    // 1,2,3,7,8,9,10 becomes "1A3,7A10". Runs are found in the expanded list, across the items of
    // the text: "10A12,G1,5SAUF2" leaves 10,11,12,1,3,5, whose end is written "1A5I2".
    const std::pair<const char*, const char*> cas[] = {
        {"1A7I2,8", "1A7I2,8"},
        {"1A10I3", "1A10I3"},
        {"10A6I-2", "10A6I-2"},
        {"1A3,7", "1A3,7"},
        {"5A5", "5"},
        {"1A5SAUF3", "1,2,4,5"},
        {"1A10SAUF4A6", "1A3,7A10"},
        {"G1,10A6I-2", "1A3,10A6I-2"},
        {"10A12,G1,5SAUF2", "10A12,1A5I2"},
    };
    for (const auto& [texte, compact] : cas)
        EXPECT_EQ(UBaseDo::TexteListeEntiers(Developper(QString::fromUtf8(texte), 1), true),
                  QString::fromUtf8(compact))
            << texte;
}

TEST_F(UO_GroupeTest, ExpansionErrors)
{
    const QString seq =
        QStringLiteral("mauvaise séquence A..I (pas de fermeture) ou incrément = 0 (erreur 164 )");
    // A range must land exactly on its end: "1A10I4" passes through 1, 5, 9 and 13 and misses 10.
    // The step must also point towards the end, so 1 to 10 by -3 and 10 to 1 by 3 are refused,
    // like a zero step or a text that stops too early.
    for (const char* texte : {"1A10I4", "1A10I-3", "10A1I3", "1A10I0", "1A", "1A10I", "1A10I-"})
        EXPECT_EQ(ErreurDe([&] { Developper(QString::fromUtf8(texte)); }), seq) << texte;
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("1,G9")); }),
              QStringLiteral("G9 : groupe inconnu (erreur 76 )"));
    // "SAUF" after a "," is a group name, and a group name runs to the next ",".
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("1,SAUF2")); }),
              QStringLiteral("SAUF2 : groupe inconnu (erreur 76 )"));
    Groupe("G1", 1, "1A3");
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("G1SAUF2")); }),
              QStringLiteral("G1SAUF2 : groupe inconnu (erreur 76 )"));
    // The number does not fit in 32 bits; it is refused rather than cut down.
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("99999999999")); }),
              QStringLiteral("paramètre inconnu, hors limites, ou erroné : 99999999999 (erreur 2 )"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 2);
}

TEST_F(UO_GroupeTest, ListTooLong)
{
    // Exactly 100000 numbers are still accepted. The limit holds for the whole text, not for one
    // range: twice 60000 makes 120000 and fails.
    EXPECT_EQ(Developper(QStringLiteral("1A100000")).size(), 100000u);
    const QString trop = QStringLiteral("liste trop longue : (> 100 000 élts) (erreur 16 )");
    // One long range stops at the limit rather than filling the memory.
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("1A999999999")); }), trop);
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("1A60000,1A60000")); }), trop);
}

TEST_F(UO_GroupeTest, GroupsNamedInTheLists)
{
    Groupe("G1", 1, "1A3");
    // G2 names G1 in its own text, so expanding it gives 20,30,40 and then G1's 1,2,3, at the
    // place where G2 stands in the list.
    Groupe("G2", 1, "20A40I10,G1");
    EXPECT_EQ(Developper(QStringLiteral("G1,7"), 1), ArrayOfInteger({1, 2, 3, 7}));
    EXPECT_EQ(Developper(QStringLiteral("5,G2,10A6I-2"), 1),
              ArrayOfInteger({5, 20, 30, 40, 1, 2, 3, 10, 8, 6}));
    EXPECT_EQ(Developper(QStringLiteral("g1"), 1), ArrayOfInteger({1, 2, 3})); // names fold ASCII letters
    EXPECT_EQ(Developper(QStringLiteral("1A5,G1"), 1, false), ArrayOfInteger({1, 2, 3, 4, 5}));
    // An empty group adds nothing.
    Groupe("VIDE", 1, "");
    EXPECT_EQ(Developper(QStringLiteral("VIDE,4"), 1), ArrayOfInteger({4}));
    // A list of another type refuses the group.
    EXPECT_EQ(ErreurDe([] { Developper(QStringLiteral("G1"), 2); }),
              QStringLiteral("type de groupe ou de liste incompatible (erreur 84 )"));
    // A group of undetermined type takes the list's type.
    TGroupe* libre = CreerGroupe(QStringLiteral("LIBRE"), 1);
    libre->Ajouter(9);
    EXPECT_EQ(Developper(QStringLiteral("LIBRE"), 2), ArrayOfInteger({9}));
    EXPECT_EQ(libre->TypeGroupe, 2);
}

// "TOUT" holds no numbers of its own: it expands to the objects whose TypeAppartenance is the
// list's type, in order of creation, hence 4,1,9. A number written beside it is added as it is, so
// "TOUT,2" gives 5,2 although no object 2 exists. Its size is shown as a word.
TEST_F(UO_GroupeTest, ToutNamesEveryObjectOfTheKind)
{
    for (qint32 n : {4, 1, 9}) {
        TObjTest* o = TObjTest::Create(1, n);
        o->TypeAppartenance = 1;
    }
    TObjTest::Create(2, 5)->TypeAppartenance = 2;
    EXPECT_EQ(Developper(QStringLiteral("TOUT"), 1), ArrayOfInteger({4, 1, 9}));
    EXPECT_EQ(Developper(QStringLiteral("TOUT,2"), 2), ArrayOfInteger({5, 2}));
    EXPECT_EQ(TrouverGroupe(QStringLiteral("TOUT"))->NbEltsTxt(), QStringLiteral("tout"));
}

TEST_F(UO_GroupeTest, CircularReferences)
{
    TGroupe* a = Groupe("A", 1, "1,A");
    const QString circ = QStringLiteral("référence circulaire de groupe (erreur 71 )");
    EXPECT_EQ(ErreurDe([a] { a->AnalyserGroupe(); }), circ);
    // The same group is caught from a list text when it is passed as the forbidden one.
    EXPECT_EQ(ErreurDe([a] { Developper(QStringLiteral("A"), 1, true, a); }), circ);

    // Through another group: reported, not an endless recursion, and no half-filled cache.
    TGroupe* b = Groupe("B", 1, "5,C");
    TGroupe* c = Groupe("C", 1, "6,B");
    EXPECT_EQ(ErreurDe([b] { b->AnalyserGroupe(); }), circ);
    // The count must fail as well, and from either group of the loop, after earlier attempts have
    // already failed.
    EXPECT_EQ(ErreurDe([b] { b->NbElts(); }), circ);
    EXPECT_EQ(ErreurDe([c] { c->NbElts(); }), circ);
}

// ---------------------------------------------------------------------------------------------
// Group content

TEST_F(UO_GroupeTest, AdditionsAndRemovals)
{
    TGroupe* g = CreerGroupe(QStringLiteral("G"), 1);
    // The contents are a sequence of signed entries applied in order. 1A10 less 5 leaves nine
    // numbers; adding 5 again puts it last, not back in its old place; removing 2A4 leaves
    // 1,6,7,8,9,10,5, seven numbers.
    g->AjouterListe(QStringLiteral("1A10"));
    g->Enlever(5);
    EXPECT_EQ(g->NbElts(), 9);
    EXPECT_EQ(g->ListeTexteCompacte(), QStringLiteral("1A4,6A10"));
    g->Ajouter(5);
    EXPECT_EQ(g->NbElts(), 10);
    EXPECT_EQ(g->ListeTexteExpansee(), QStringLiteral("1,2,3,4,6,7,8,9,10,5"));
    g->EnleverListe(QStringLiteral("2A4"));
    EXPECT_EQ(g->ListeTexteCompacte(), QStringLiteral("1,6A10,5"));
    // The raw list begins each entry with a tab. The readable form has commas between entries and
    // none in front.
    EXPECT_EQ(g->ListeBrute(), QStringLiteral("\t+1A10\t-5\t5\t-2A4"));
    EXPECT_EQ(g->ListeTexteBrute(), QStringLiteral("+1A10,-5,5,-2A4"));
    EXPECT_EQ(ListeBruteDuGroupe(QStringLiteral("g")), QStringLiteral("+1A10,-5,5,-2A4"));
    // An unknown name gives an empty text here, not error 76.
    EXPECT_EQ(ListeBruteDuGroupe(QStringLiteral("X")), QString());
    EXPECT_EQ(g->NbEltsTxt(), QStringLiteral("7"));
}

TEST_F(UO_GroupeTest, CreationAndSearch)
{
    TGroupe* g = CreerGroupe(QStringLiteral("POTEAUX"), 2);
    EXPECT_EQ(g->typeobj, 65536);
    EXPECT_EQ(g->NomTypeObjet(), QStringLiteral("groupe"));
    EXPECT_EQ(g->TypeGroupeDef, 2);
    // The type given at creation waits in TypeGroupeDef until a first use or FigerTypesGroupes
    // settles it. "TOUT" has type 0, which is already determined, so freezing leaves it alone.
    EXPECT_EQ(g->TypeGroupe, -1);
    EXPECT_EQ(TrouverGroupe(QStringLiteral("poteaux")), g);
    EXPECT_EQ(TrouverGroupe(QStringLiteral("POUTRES")), nullptr);
    TGroupe* tout = TrouverGroupe(QStringLiteral("TOUT"));
    ASSERT_NE(tout, nullptr);
    EXPECT_EQ(tout->TypeGroupe, 0);
    EXPECT_EQ(Groupes->Count(), 2);
    FigerTypesGroupes();
    EXPECT_EQ(g->TypeGroupe, 2);
    EXPECT_EQ(tout->TypeGroupe, 0);
}

TEST_F(UO_GroupeTest, DuplicateThenName)
{
    TGroupe* src = Groupe("G1", 1, "1A3");
    src->AvecFiltre = true;
    Groupe("ZZ", 1, "9");
    // The copy holds the original numbers followed by the shifted ones, 1,2,3 then 101,102,103,
    // and has no name yet. The source is unchanged.
    TGroupe* copie = src->Dupliquer(100);
    EXPECT_EQ(copie->NomObj(), QString());
    EXPECT_EQ(copie->TypeGroupe, 1);
    EXPECT_TRUE(copie->AvecFiltre);
    EXPECT_EQ(copie->ListeTexteExpansee(), QStringLiteral("1,2,3,101,102,103"));
    EXPECT_EQ(src->ListeTexteExpansee(), QStringLiteral("1,2,3"));
    // Named afterwards, as the group command does: the name table stays in order.
    copie->SetNomObj(QStringLiteral("G2"));
    EXPECT_EQ(TrouverGroupe(QStringLiteral("G2")), copie);
    EXPECT_EQ(TrouverGroupe(QStringLiteral("ZZ"))->ListeTexteExpansee(), QStringLiteral("9"));
    EXPECT_EQ(TrouverGroupe(QStringLiteral("G1")), src);
    EXPECT_EQ(TrouverGroupe(QString()), nullptr);
    // With an increment of 0 the raw list is copied once; the numbers are not doubled.
    EXPECT_EQ(src->Dupliquer(0)->ListeBrute(), src->ListeBrute());
}

// A negative shifted number is a number of the copy, never a removal of its opposite.
TEST_F(UO_GroupeTest, DuplicateKeepsNegativeShiftedNumbers)
{
    // In the raw list a minus sign marks a removal. 5 shifted by -10 is the number -5, and if it
    // were read as "remove 5" the copy would end up empty instead of 5,-5.
    const struct
    {
        const char* liste;
        qint32 increment;
        const char* attendu;
    } cas[] = {
        {"1A3", -2, "1,2,3,-1,0,1"},
        {"1A3", -3, "1,2,3,-2,-1,0"},
        {"5", -10, "5,-5"},
        {"2,4", 1, "2,4,3,5"},
    };
    for (const auto& c : cas) {
        TGroupe* src = Groupe("G", 1, c.liste);
        TGroupe* copie = src->Dupliquer(c.increment);
        EXPECT_EQ(copie->ListeTexteExpansee(), QString::fromUtf8(c.attendu)) << c.liste << " " << c.increment;
        // The expected texts have no ranges, so the count is the number of commas plus one.
        EXPECT_EQ(copie->NbElts(), qint32(QString::fromUtf8(c.attendu).count(u',') + 1));
        // A copy of the copy keeps them too.
        EXPECT_EQ(copie->Dupliquer(0)->ListeTexteExpansee(), QString::fromUtf8(c.attendu));
        // Each case creates a group called "G", so the analysis is ended and the groups started
        // again to free the name.
        FinAnalyse();
        InitialiserGroupes();
    }
    // Removals written by Enlever still remove.
    TGroupe* g = Groupe("H", 1, "1A4");
    g->Enlever(2);
    EXPECT_EQ(g->ListeTexteExpansee(), QStringLiteral("1,3,4"));
}

// A shifted number beyond the 32-bit range is error 34 and nothing is copied; the extremes
// themselves are reached.
TEST_F(UO_GroupeTest, DuplicateRefusesAShiftBeyondThe32BitRange)
{
    TGroupe* haut = Groupe("HAUT", 1, "2147483647");
    const QString texte = ErreurDe([&] { haut->Dupliquer(1); });
    // Only the last three digits of the code are compared. The text must also show the number that
    // did not fit, 2147483647 + 1.
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur % 1000, 34);
    EXPECT_TRUE(texte.contains(QString::fromUtf8(Uerr::TextesErreurs[34]))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("2147483648"))) << texte.toStdString();
    EXPECT_EQ(haut->Dupliquer(-1)->ListeTexteExpansee(), QStringLiteral("2147483647,2147483646"));

    TGroupe* bas = Groupe("BAS", 1, "1");
    // This is -2147483647. A shift of -2 would give -2147483649, one below the smallest 32-bit
    // number, and is refused; a shift of -1 lands exactly on that smallest number and is accepted.
    bas->Ajouter(std::numeric_limits<qint32>::min() + 1);
    EXPECT_TRUE(ErreurDe([&] { bas->Dupliquer(-2); }).contains(QStringLiteral("-2147483649")));
    EXPECT_EQ(bas->Dupliquer(-1)->ListeTexteExpansee(), QStringLiteral("1,-2147483647,0,-2147483648"));
}

TEST_F(UO_GroupeTest, TypeCompatibility)
{
    TGroupe* g = CreerGroupe(QStringLiteral("G"), 1);
    // The check is not a pure question: on an undetermined group it also sets the type, after
    // which type 1 is refused.
    EXPECT_TRUE(g->CheckCompat(2)); // undetermined: takes the type
    EXPECT_EQ(g->TypeGroupe, 2);
    EXPECT_TRUE(g->CheckCompat(2));
    EXPECT_FALSE(g->CheckCompat(1));
    // The bit 1073741824 (2^30) marks a set of kinds instead of a single one. A group of type 2
    // fits when 2 is in the set, so 2 | 512 is accepted and 1 alone is not.
    EXPECT_TRUE(g->CheckCompat(1073741824 | 2 | 512));
    EXPECT_FALSE(g->CheckCompat(1073741824 | 1));
    // Type 0 accepts any kind.
    g->TypeGroupe = 0;
    EXPECT_TRUE(g->CheckCompat(64));
}

// ---------------------------------------------------------------------------------------------
// Receiving groups

TEST_F(UO_GroupeTest, CurrentAndActiveGroupsReceiveTheObjects)
{
    Groupe("G1", 1, "");
    TGroupe* g2 = Groupe("G2", 1, "");
    // G3 keeps an undetermined type on purpose: the first node it receives gives it type 1.
    TGroupe* g3 = CreerGroupe(QStringLiteral("G3"), 1);
    TGroupe* g4 = Groupe("G4", 1, "");
    ActiverGroupe(QStringLiteral("G1"));
    AjouterGroupeActif(g2);
    AjouterGroupeActif(g3);
    TGroupe* g1 = GroupeCourant;
    ASSERT_NE(g1, nullptr);
    EXPECT_TRUE(g1->GrpActif);

    TObjTest* n5 = TObjTest::Create(1, 5);
    InscrireDansGroupesActifs(n5, false);
    InscrireDansGroupesActifs(TObjTest::Create(1, 6), false);
    EXPECT_EQ(g1->ListeTexteExpansee(), QStringLiteral("5,6"));
    EXPECT_EQ(g2->ListeTexteExpansee(), QStringLiteral("5,6"));
    EXPECT_EQ(g3->TypeGroupe, 1);
    RetirerDesGroupesActifs(n5);
    EXPECT_EQ(g1->ListeTexteExpansee(), QStringLiteral("6"));
    // A new object with number 6 is enough to take 6 out of the groups, because they hold numbers
    // and not pointers to objects. G3 had received 5 and 6 and is now empty.
    RetirerDesGroupes(TObjTest::Create(1, 6));
    EXPECT_EQ(g3->NbElts(), 0);

    // Another group becomes current: the first stops receiving.
    ActiverGroupe(QStringLiteral("G4"));
    EXPECT_FALSE(g1->GrpActif);
    EXPECT_EQ(GroupeCourant, g4);
    DesactiverGroupes();
    EXPECT_EQ(GroupeCourant, nullptr);
    EXPECT_TRUE(GroupesActifs.empty());
    EXPECT_FALSE(g2->GrpActif);
    EXPECT_FALSE(g4->GrpActif);
    InscrireDansGroupesActifs(TObjTest::Create(1, 7), false);
    EXPECT_EQ(g2->NbElts(), 0);
    EXPECT_EQ(g4->NbElts(), 0);
}

TEST_F(UO_GroupeTest, ActiveGroupErrors)
{
    TGroupe* g1 = Groupe("G1", 1, "");
    EXPECT_EQ(ErreurDe([] { ActiverGroupe(QStringLiteral("G9")); }),
              QStringLiteral("G9 : groupe inconnu (erreur 76 )"));
    ActiverGroupe(QStringLiteral("G1"));
    EXPECT_EQ(ErreurDe([] { ActiverGroupe(QStringLiteral("G1")); }),
              QStringLiteral("G1 :  : groupe déjà actif (erreur 65 )"));
    EXPECT_EQ(ErreurDe([g1] { AjouterGroupeActif(g1); }),
              QStringLiteral("G1 :  : groupe déjà actif (erreur 65 )"));
    EXPECT_EQ(
        ErreurDe([] { InscrireDansGroupesActifs(TObjTest::Create(2, 7), false); }),
        QStringLiteral("groupe G1 :  : type de groupe ou de liste incompatible :  (barre 7) (erreur 84 )"));
    // With the filter on, an object of the wrong kind is skipped silently instead of raising error
    // 84: bar 8 is left out and node 9 goes in.
    g1->AvecFiltre = true;
    EXPECT_FALSE(ControlerTypeGroupe(g1, 2, 7));
    InscrireDansGroupesActifs(TObjTest::Create(2, 8), false);
    InscrireDansGroupesActifs(TObjTest::Create(1, 9), false);
    EXPECT_EQ(g1->ListeTexteExpansee(), QStringLiteral("9"));
}

TEST_F(UO_GroupeTest, DeactivatingAGroup)
{
    TGroupe* g1 = Groupe("G1", 1, "");
    TGroupe* g2 = Groupe("G2", 1, "");
    AjouterGroupeActif(g2);
    DesactiverGroupe(g2);
    EXPECT_TRUE(GroupesActifs.empty());
    EXPECT_TRUE(Messages().empty());
    // A second deactivation is not an error. It leaves one message of type 'I' and the warning
    // counter stays at 0.
    DesactiverGroupe(g2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, QStringLiteral("> avertissement : G2 : le groupe n'était pas actif"));
    EXPECT_EQ(Messages()[0].Type, QChar(u'I'));
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0); // not counted

    // The current group named by FGROUPE stops receiving altogether.
    ActiverGroupe(QStringLiteral("G1"));
    DesactiverGroupe(g1);
    EXPECT_EQ(GroupeCourant, nullptr);
    InscrireDansGroupesActifs(TObjTest::Create(1, 3), false);
    EXPECT_EQ(g1->NbElts(), 0);
    // With no current group left, the call must simply do nothing.
    DesactiverGroupeCourant();
}

TEST_F(UO_GroupeTest, GroupNamedOnTheLineOfAnObject)
{
    TObjTest* b = TObjTest::Create(2, 12);
    // The group does not exist yet: it is created with the object's kind, 2, as its default type.
    // The next bar finds it again under a name in lower case.
    AjouterAuGroupeNomme(b, QStringLiteral("POTEAUX"));
    TGroupe* g = TrouverGroupe(QStringLiteral("POTEAUX"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->TypeGroupeDef, 2);
    EXPECT_EQ(g->ListeTexteExpansee(), QStringLiteral("12"));
    AjouterAuGroupeNomme(TObjTest::Create(2, 13), QStringLiteral("poteaux"));
    EXPECT_EQ(g->ListeTexteExpansee(), QStringLiteral("12,13"));
    // The type is settled by hand so that the node below is of the wrong kind and is refused.
    g->TypeGroupe = 2;
    EXPECT_EQ(ErreurDe([] { AjouterAuGroupeNomme(TObjTest::Create(1, 1), QStringLiteral("POTEAUX")); }),
              QStringLiteral(
                  "groupe POTEAUX :  : type de groupe ou de liste incompatible :  (noeud 1) (erreur 84 )"));
}

TEST_F(UO_GroupeTest, InABlockTheGroupsAreNotedOnTheObject)
{
    TObjTest* marque = TObjTest::Create(0, 0);
    UO_BLOC::BlocCourant = reinterpret_cast<TBloc*>(marque); // any address: blocks are not built here
    TGroupe* g1 = Groupe("G1", 1, "");
    ActiverGroupe(QStringLiteral("G1"));
    TObjTest* n = TObjTest::Create(1, 4);
    // While a block is being read the group is noted in the object's GroupesBloc, once however
    // often the call is repeated, and the group itself receives no number.
    InscrireDansGroupesActifs(n, false);
    InscrireDansGroupesActifs(n, false);
    AjouterAuGroupeNomme(n, QStringLiteral("G2"));
    AjouterAuGroupeNomme(n, QStringLiteral("G2"));
    TGroupe* g2 = TrouverGroupe(QStringLiteral("G2"));
    EXPECT_EQ(n->GroupesBloc, std::vector<TGroupe*>({g1, g2}));
    EXPECT_EQ(g1->NbElts(), 0);
    EXPECT_EQ(g2->NbElts(), 0);
    // Only the active groups are withdrawn. G2 was named for this object and is not active, so it
    // stays.
    RetirerDesGroupesActifs(n);
    EXPECT_EQ(n->GroupesBloc, std::vector<TGroupe*>({g2}));
}

// ---------------------------------------------------------------------------------------------
// Objects of a group and lists of objects

TEST_F(UO_GroupeTest, ObjetsDuGroupe)
{
    std::map<qint32, TObjXQ*> noeuds;
    for (qint32 n : {1, 2, 3})
        noeuds[n] = TObjTest::Create(1, n);
    // The search function refers to the local map, which is why the fixture removes it after the
    // test. count is asked first because operator[] would insert a null entry for an unknown
    // number.
    InstallerRechercheObjet(1, [&noeuds](qint32 n) { return noeuds.count(n) ? noeuds[n] : nullptr; });
    TGroupe* g = Groupe("G", 1, "3,1");
    // The objects come in the order of the group's list, 3 before 1.
    EXPECT_EQ(g->ObjetsDuGroupe(), TArrayOXQ({noeuds[3], noeuds[1]}));
    g->Ajouter(9);
    EXPECT_EQ(ErreurDe([g] { g->ObjetsDuGroupe(); }), QStringLiteral("inconnu : objet 9 (erreur 160 )"));
    // No search function is installed for this kind, so number 1 cannot be found and the error is
    // the same as for an unknown number.
    TGroupe* autre = Groupe("H", 65536, "1");
    EXPECT_EQ(ErreurDe([autre] { autre->ObjetsDuGroupe(); }),
              QStringLiteral("inconnu : objet 1 (erreur 160 )"));

    TTblOGXQ table;
    // Small letters and spaces are accepted in this text. G now expands to 3,1,9: the unknown 9 is
    // skipped here without an error, 3 enters once although it is named twice, and the table gives
    // the objects in order of number.
    AjouterObjetsDeListe(&table, QStringLiteral("g, 2 a 3"), 1);
    EXPECT_EQ(table.ListeDesObjets(), TArrayOXQ({noeuds[1], noeuds[2], noeuds[3]}));
    TTblOGXQ rien;
    AjouterObjetsDeListe(&rien, QStringLiteral("1"), 4);
    EXPECT_EQ(rien.Count(), 0);
}

TEST_F(UO_GroupeTest, ListingGroupsInAList)
{
    TGroupe* g1 = Groupe("G1", 1, "1A4");
    Groupe("B1", 2, "7");
    TGroupe* m = Groupe("M", 1073741824 | 1 | 2, "5");
    std::vector<std::pair<QString, TGroupe*>> liste = {{QStringLiteral("ancien"), nullptr}};
    // The previous contents of the list are replaced. Each entry is the name with its count of
    // numbers. M is included because its set of kinds contains 1; B1 has type 2 and is left out.
    ListerGroupesDansListe(liste, 1);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0], std::make_pair(QStringLiteral("G1 (4)"), g1));
    EXPECT_EQ(liste[1], std::make_pair(QStringLiteral("M (1)"), m));
}

TEST_F(UO_GroupeTest, ListReader)
{
    TListeSel sel(1);
    sel.Init(QStringLiteral("3A1,3"), nullptr);
    EXPECT_EQ(sel.Taille(), 4);
    EXPECT_EQ(sel.ListeTexteBrute(), QStringLiteral("3,2,1,3"));
    EXPECT_TRUE(sel.Contient(2));
    EXPECT_FALSE(sel.Contient(4));
    qint32 n = 0;
    ArrayOfInteger lus;
    // Each reading moves on by one number and returns false once the end is passed, as often as it
    // is asked. With true as second argument the reading goes back to the start, so the next
    // number is again the first, 3.
    while (sel.LireNumeroSuivant(n, false))
        lus.push_back(n);
    EXPECT_EQ(lus, sel.ListeDesNumeros());
    EXPECT_FALSE(sel.LireNumeroSuivant(n, false));
    EXPECT_FALSE(sel.LireNumeroSuivant(n, false));
    sel.LireNumeroSuivant(n, true);
    ASSERT_TRUE(sel.LireNumeroSuivant(n, false));
    EXPECT_EQ(n, 3);

    TGroupe* g = Groupe("G", 1, "1");
    TListeSel interdit(1);
    EXPECT_EQ(ErreurDe([&] { interdit.Init(QStringLiteral("G"), g); }),
              QStringLiteral("référence circulaire de groupe (erreur 71 )"));
}

TEST_F(UO_GroupeTest, OtherRoutines)
{
    EXPECT_EQ(NomsTypesGroupe(0), QStringLiteral("quelconque"));
    EXPECT_EQ(NomsTypesGroupe(-1), QStringLiteral("indéfini (inutilisé)"));
    EXPECT_EQ(NomsTypesGroupe(1), QStringLiteral(" noeuds"));
    // The kinds are named bit by bit, each with a leading space.
    EXPECT_EQ(NomsTypesGroupe(2 | 256 | 512), QStringLiteral(" barres ass.soudés elt.finis"));
    EXPECT_EQ(BitDuFiltre(0), 0);
    EXPECT_EQ(BitDuFiltre(1), 1);
    // Filter position k stands for bit k - 1: position 10 gives 2^9 = 512, and position 0 means no
    // filter.
    EXPECT_EQ(BitDuFiltre(10), 512);
    EXPECT_EQ(ListeEntiersEnTexte({4, 12}, u';'), QStringLiteral("4;12"));
    ArrayOfInteger t;
    qint32 n = -1;
    // n is overwritten with the count of numbers read, here 4, since the repeated 1 is kept.
    LireListeNumeros(QStringLiteral("1A3,1"), 1, t, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(t, ArrayOfInteger({1, 2, 3, 1}));
}

// ---------------------------------------------------------------------------------------------
// End of an analysis

TEST_F(UO_GroupeTest, TheEndOfAnAnalysisLeavesNoPointer)
{
    TGroupe* g1 = Groupe("G1", 1, "1A3");
    TGroupe* g2 = Groupe("G2", 1, "");
    ActiverGroupe(QStringLiteral("G1"));
    AjouterGroupeActif(g2);
    TObjTest* n = TObjTest::Create(1, 1);
    // From here on the test fills the places that can refer to a group or an object: the object's
    // own group lists, an element load with its support, a drawing object, a handle and a copy of
    // the registry. The end of the analysis must empty them in an order that follows no pointer to
    // an object already deleted.
    n->OGGroupes->Add(static_cast<TObjXQ*>(g1));
    n->GroupesBloc.push_back(g2);
    TCustomElChar* ec = TCustomElChar::Create();
    ec->AjouterSupport(n);
    ec->CreateChElem();
    new TObjXQDessinQQ(1, n);
    UHandles::HandleDe(g1);
    UBaseDo::CopierRegistre();
    // A block table left in use by an aborted reading.
    TGroupes tableDeBloc;
    // GB goes into this local table. FinAnalyse must empty it and point GroupesCourants back to
    // Groupes, because the table itself disappears when the test returns.
    GroupesCourants = &tableDeBloc;
    CreerGroupe(QStringLiteral("GB"), 1);

    FinAnalyse();
    EXPECT_EQ(UBaseDo::NombreObjets(), 0);
    EXPECT_EQ(UBaseDo::ObjetsSecondaires->Count(), 0);
    EXPECT_EQ(UBaseDo::ChaineObjetsDessin, nullptr);
    EXPECT_EQ(Groupes->Count(), 0);
    EXPECT_EQ(tableDeBloc.Count(), 0);
    EXPECT_EQ(GroupesCourants, Groupes);
    EXPECT_EQ(GroupeCourant, nullptr);
    EXPECT_TRUE(GroupesActifs.empty());
    // The handle taken for g1 has been given back: the count is again that of the start of the
    // test.
    EXPECT_EQ(UHandles::NbHandles(), HandlesAuDebut);
    EXPECT_TRUE(MessagesBoites().isEmpty());

    // The next analysis starts afresh.
    UBaseDo::InitialiserObjets();
    InitialiserGroupes();
    EXPECT_EQ(UBaseDo::NombreObjets(), 1);
    EXPECT_EQ(TrouverGroupe(QStringLiteral("G1")), nullptr);
    EXPECT_EQ(Groupes->NouveauNom(), QStringLiteral("groupe_0002"));
}
