/*
 * Reads small studies containing GROUPE and FGROUPE lines and checks the resulting groups: their
 * expanded numbers, kind, filter flag and the block type they were defined in. Most inputs are
 * node blocks built by the fixture, while one test uses a bars block to follow which open groups
 * receive each new object. The order of lines matters, because a group receives objects only
 * between its opening and its closing. Refused forms are checked by error number and, where given,
 * by a text in the message.
 */
#include "AnalyseTest.h"

#include "language/UA_GROUPE.h"
#include "model/UO_Groupe.h"

namespace {

class GroupeTest : public AnalyseTest
{
protected:
    // The expanded numbers of a group of the last reading, "absent" when there is none.
    static QString Membres(const char* nom)
    {
        // The word "absent" keeps a missing group distinct from one that exists but has no
        // members.
        TGroupe* g = UO_Groupe::TrouverGroupe(QString::fromLatin1(nom));
        return g ? g->ListeTexteExpansee() : QStringLiteral("absent");
    }

    static QStringList Noeuds(const QStringList& lignes)
    {
        QStringList r = Entete() << "NOEUDS";
        return r << lignes;
    }
};

} // namespace

TEST_F(GroupeTest, FormsOfGroupe)
{
    // G1 receives nodes 1 and 2 while open, gains 3 by + and loses 2 by -, leaving 1,3. Node 6
    // comes after FGROUPE and stays out. DUP with 100 keeps the source numbers and adds the
    // shifted ones, 101 and 103, although no such nodes are defined.
    ASSERT_TRUE(Lire(Noeuds({"GROUPE G1", "1 0 0 0", "2 1 0 0", "FGROUPE", "3 2 0 0", "6 3 0 0",
                             "GROUPE +G1 3", "GROUPE -G1 2", "GROUPE G2 DUP G1 100", "GROUPE ++G3", "4 4 0 0",
                             "GROUPE = G4 0 1A2", "GROUPE G5 FILTRE 2 1,2"})))
        << TexteErreur().toStdString();
    EXPECT_EQ(Membres("G1"), "1,3");
    EXPECT_EQ(Membres("G2"), "1,3,101,103");
    EXPECT_EQ(Membres("G3"), "4");
    TGroupe* g1 = UO_Groupe::TrouverGroupe(QStringLiteral("G1"));
    EXPECT_EQ(g1->TypeGroupeDef, 1);
    TGroupe* g4 = UO_Groupe::TrouverGroupe(QStringLiteral("G4"));
    EXPECT_EQ(g4->TypeGroupe, 0);
    TGroupe* g5 = UO_Groupe::TrouverGroupe(QStringLiteral("G5"));
    EXPECT_TRUE(g5->AvecFiltre);
    EXPECT_EQ(g5->TypeGroupe, 2);
}

// FILTRE k gives the kind 1 << (k - 1), 0 for k = 0.
TEST_F(GroupeTest, FilterBits)
{
    for (qint32 k = 0; k <= 10; ++k) {
        ASSERT_TRUE(Lire(Noeuds({QStringLiteral("GROUPE GF FILTRE %1").arg(k)}))) << k;
        TGroupe* g = UO_Groupe::TrouverGroupe(QStringLiteral("GF"));
        ASSERT_TRUE(g);
        // Zero needs its own branch, as a shift by -1 is undefined. The highest value, 10, gives 1
        // << 9 = 512; 11 is refused with error 9.
        EXPECT_EQ(g->TypeGroupe, k == 0 ? 0 : 1 << (k - 1)) << k;
        EXPECT_TRUE(g->AvecFiltre);
    }
}

// GROUPE ++ in BARRES: the group receives the bars that follow with the current group.
TEST_F(GroupeTest, ActiveGroupsReceiveObjects)
{
    // Bar 1 joins both GC and G3. The bare FGROUPE closes GC but leaves G3, opened with ++,
    // receiving, so bar 2 joins G3 alone. G9 is given by a list and does not receive, so closing
    // it yields a message, not an error.
    ASSERT_TRUE(Lire(Entete() << "NOEUDS"
                              << "1 0 0 0"
                              << "2 1 0 0"
                              << "3 2 0 0"
                              << "BARRES"
                              << "CARMAT ACIER 210000 81000 7850 0.000012"
                              << "CAT IPE300"
                              << "GROUPE GC"
                              << "GROUPE ++G3"
                              << "1 1 2"
                              << "FGROUPE"
                              << "2 2 3"
                              << "FGROUPE G3"
                              << "GROUPE G9 1"
                              << "FGROUPE G9"))
        << TexteErreur().toStdString();
    EXPECT_EQ(Membres("GC"), "1");
    EXPECT_EQ(Membres("G3"), "1,2");
    // The definition type records the block: 2 here in BARRES, against 1 for a group defined in
    // NOEUDS.
    EXPECT_EQ(UO_Groupe::TrouverGroupe(QStringLiteral("G3"))->TypeGroupeDef, 2);
    // FGROUPE of a group that no longer receives gives its information line.
    bool info = false;
    // Other messages may be recorded too, so one match anywhere in the list is enough.
    for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
        info =
            info || (m.Type == u'I' && m.Texte.contains(QStringLiteral("G9 : le groupe n'était pas actif")));
    EXPECT_TRUE(info);
}

TEST_F(GroupeTest, Errors)
{
    // Error 77 is for a name already defined, 76 for an unknown group, and 65 for opening with ++
    // a group that is already receiving, even when a single + reopened it. The DUP shift must be
    // positive: 0 and -3 both give 6.
    const TCasErreur cas[] = {
        {Noeuds({"GROUPE G1 1A5", "GROUPE G1 1A5"}), 77, "G1"},
        {Noeuds({"GROUPE +G7 6"}), 76, "G7"},
        {Noeuds({"GROUPE -G7 6"}), 76, "G7"},
        {Noeuds({"GROUPE G2 DUP G1 100"}), 76, "G1"},
        {Noeuds({"GROUPE G1 1", "GROUPE G1 DUP G1 100"}), 77},
        {Noeuds({"GROUPE G1 1", "GROUPE G2 DUP G1 0"}), 6},
        {Noeuds({"GROUPE G1 1", "GROUPE G2 DUP G1 -3"}), 6},
        {Noeuds({"GROUPE = G1 10"}), 9},
        {Noeuds({"GROUPE G1 FILTRE 11"}), 9},
        {Noeuds({"GROUPE NOEUDS"}), 87, "NOEUDS : nom de groupe"},
        {Noeuds({"GROUPE"}), 87},
        {Noeuds({"FGROUPE G9"}), 76, "G9"},
        {Noeuds({"GROUPE ++G3", "GROUPE ++G3"}), 65},
        {Noeuds({"GROUPE G1", "FGROUPE", "GROUPE +G1", "GROUPE ++G1"}), 65},
    };
    for (const TCasErreur& c : cas)
        EXPECT_TRUE(ErreurLue(Lire(c.lignes), c.erreur, c.texte)) << c.lignes.join('/').toStdString();
}
