/*
 * Feeds short study texts to the analysis reader and checks in which order the blocks may come,
 * which hooks they set off and what a wall line turns into. The fixture supplies a small model as
 * text lines, and the tests append blocks to it before calling Lire. Functions assigned to the
 * mvoANA slots record what the reader passes them: call names go to Journal, wall lines to Lignes.
 * The slots must therefore be set before the reading they observe, and the records emptied between
 * readings that are compared separately.
 */
#include "AnalyseTest.h"

#include "model/UO_BLOC.h"
#include "model/UO_Groupe.h"
#include "model/UO_Repere.h"

#include <cmath>

using namespace UGlobAnalyse;

namespace {

// A wall as the walls model will make it: kind 8 with its number.
class TParoiTest : public TObjXQ
{
public:
    static TParoiTest* Create(qint32 numero)
    {
        // The 8 is also the kind under which InstallerParois registers its search by number; the
        // two must stay equal for walls made here to answer that search.
        TParoiTest* p = Creer<TParoiTest>(8);
        p->NumExOXQ = numero;
        return p;
    }
    TObjXQ* NouvelObjetNu() const override { return new TParoiTest; }
};

// Holds the state shared between the wall slots and the tests. The slots capture the fixture
// itself, so they see walls added during the reading in progress.
class BlocsTest : public AnalyseTest
{
protected:
    void SetUp() override
    {
        AnalyseTest::SetUp();
        InstallerNoeudsEtBarres();
    }

    // Nodes 1 (0, 0, 0), 2 (1, 0, 0), 3 (0, 3, 0) and bars 1 (1-2), 2 (2-3).
    static QStringList Modele(const QString& options = QStringLiteral("OPTIONS"))
    {
        // The text stops inside the BARRES block, so a line appended by a test is read as another
        // bar until a new block word comes. Each call builds a fresh list, which callers can
        // extend freely.
        return Entete(options) << "NOEUDS"
                               << "1 0 0 0"
                               << "2 1 0 0"
                               << "3 0 3 0"
                               << "BARRES"
                               << "1 1 2"
                               << "2 2 3";
    }

    // The walls the creation slot made, by number.
    void InstallerParois()
    {
        // The search runs over Parois at the time of the call. This is how "PC 17 11 A 13" finds
        // walls 11 to 13 created by earlier lines of the same text. An unknown number gives
        // nullptr, as for wall 31 in "PC 27 31".
        UO_Groupe::InstallerRechercheObjet(8, [this](qint32 n) -> TObjXQ* {
            for (TParoiTest* p : Parois)
                if (p->NumExOXQ == n)
                    return p;
            return nullptr;
        });
        mvoANA::CreerObjetParoi = [this](const mvoANA::TLigneParoi& ligne, TObjXQ*& objet) {
            // The line is recorded before the check below can throw, so Lignes may hold a line for
            // which no wall was made.
            Lignes.push_back(ligne);
            // The angle arrives in radians: ROT 90 gives about 1.57 and passes, ROT 200 gives
            // about 3.49 and throws. The limit of 3 only serves to provoke an exception from
            // inside the slot.
            if (ligne.Genre == u'S' && ligne.AngleRep > 3)
                throw Exception("géométrie impossible");
            TParoiTest* p = TParoiTest::Create(ligne.Numero);
            Parois.push_back(p);
            objet = p;
            // The result 1 makes the reader ask for the wall's orientation to be checked; here
            // only kind D returns it, which WallLines verifies with wall 14.
            return ligne.Genre == u'D' ? 1 : 0;
        };
    }

    // Plain pointers that this vector does not own: the walls go away with the model of their
    // reading, so the vector must be cleared before another reading searches it.
    std::vector<TParoiTest*> Parois;
    // Copies in reading order, PC lines included, so an index follows the position in the text and
    // not the wall number.
    std::vector<mvoANA::TLigneParoi> Lignes;
};

} // namespace

TEST_F(BlocsTest, BlocksInTheirOrder)
{
    mvoANA::FixerMasqueDdlDefaut = Note("FixerMasqueDdlDefaut");
    mvoANA::FinaliserBarres = Note("FinaliserBarres");
    mvoANA::ControlerAppuisAB = Note("ControlerAppuisAB");
    mvoANA::InitialiserLectureCharges = Note("InitialiserLectureCharges");
    mvoANA::TerminerChargementCourant = Note("TerminerChargementCourant");
    mvoANA::OrganiserCasDeCharge = Note("OrganiserCasDeCharge");
    mvoANA::ImposerCoordonnee = [this](qint32 p, bool, double) {
        Journal.append("ImposerCoordonnee " + QString::number(p));
    };
    mvoANA::LireRelaxations = [this](TAnalFic& l, mvoANA::TRelaxationsLues& r) {
        Journal.append("LireRelaxations " + l.LireFinLigne(true));
        // A marker value: it must come back as the last figure of InitialiserBlocBarres, proving
        // that what this slot fills in is what the bar block receives.
        r.Valeurs[1] = 32;
    };
    // The first figure is 0 for the first bar block and 1 for the two that follow. The second
    // drops to 0 for BIELLES and for BARRES NTR.
    mvoANA::InitialiserBlocBarres = [this](bool deja, bool tranchant, qint32 mode,
                                           const mvoANA::TRelaxationsLues& r) {
        Journal.append(QString::asprintf("InitialiserBlocBarres %d %d %d %d %d", deja, tranchant, mode,
                                         r.Valeurs[0], r.Valeurs[1]));
    };
    EXPECT_TRUE(Lire(Modele() << "BIELLES"
                              << "BARRES NTR D LRY"
                              << "LIAISONS"
                              << "PAROIS"
                              << "CHARGES"
                              << "REQUETES"));
    // LireRelaxations appears twice for three bar blocks: BIELLES gets 48 and 56 without calling
    // it. It receives only what follows NTR, hence "D LRY", and nothing for a bare BARRES.
    // FinaliserBarres comes once, after the last of the three blocks.
    EXPECT_EQ(Journal, (QStringList{"ImposerCoordonnee 0", "FixerMasqueDdlDefaut", "LireRelaxations ",
                                    "InitialiserBlocBarres 0 1 2 0 32", "ImposerCoordonnee 0",
                                    "InitialiserBlocBarres 1 0 1 48 56", "ImposerCoordonnee 0",
                                    "LireRelaxations D LRY", "InitialiserBlocBarres 1 0 2 0 32",
                                    "FinaliserBarres", "FixerMasqueDdlDefaut", "ControlerAppuisAB",
                                    "InitialiserLectureCharges", "TerminerChargementCourant",
                                    "TerminerChargementCourant", "OrganiserCasDeCharge"}));
    QStringList lectures;
    for (const QString& t : Messages(u'_'))
        if (t.startsWith("lecture des"))
            lectures.append(t);
    // BARRES is announced once although the text opens three bar blocks in a row, and REQUETES
    // leaves no message with this prefix.
    EXPECT_EQ(lectures, (QStringList{"lecture des NOEUDS", "lecture des BARRES", "lecture des LIAISONS",
                                     "lecture des PAROIS", "lecture des CHARGES"}));
    EXPECT_EQ(MVOANA_G::EtatAnalyse.CdeActive, 1089);
    EXPECT_TRUE(MVOANA_G::EtatAnalyse.cdeLiaisOK);
    // The largest extent along one axis: node 3 lies at y = 3 while x only reaches 1. The diagonal
    // of the box would be about 3.16.
    EXPECT_EQ(MVOCAGL::EncombrementMaxiModele, 3.0);
    // The copy of the registry by number was made when CHARGES began.
    EXPECT_FALSE(UBaseDo::ObjetsSecondaires->Num2Objs(2).empty());
    // Each block start puts the general frame back.
    EXPECT_FALSE(UO_Repere::RepereTravailActif());
}

TEST_F(BlocsTest, OrderErrors)
{
    // Sets the flag and reads nothing, which is enough for the CALDYN cases below to reach errors
    // other than the 116 that MASSES gives without it.
    mvoANA::LireOptionsDynamiques = [](qint32) { MVOCAGL::OptionDynamique = true; };
    // Neighbouring cases differ by little on purpose. LIAISONS gives 13 while there is no BARRES
    // block, but 35 once that block exists and is empty. BLOC B gives 193 outside a NOEUDS block
    // or when left open at BARRES, and 7 when its name is used twice.
    const TCasErreur cas[] = {
        {{"OPTIONS", "NOEUDS"}, 154},
        {Entete() << "LIAISONS", 13},
        {Entete() << "NOEUDS"
                  << "1 0 0 0"
                  << "LIAISONS",
         13},
        {Entete() << "NOEUDS"
                  << "1 0 0 0"
                  << "BARRES"
                  << "LIAISONS",
         35},
        {Entete() << "NOEUDS"
                  << "BARRES",
         19},
        {Modele() << "NOEUDS", 13},
        {Modele() << "LIAISONS"
                  << "MASSES",
         116},
        {Modele() << "MASSES", 116},
        {Entete() << "CALDYN"
                  << "NOEUDS"
                  << "1 0 0 0"
                  << "MASSES",
         13},
        {Entete() << "CALDYN"
                  << "NOEUDS"
                  << "1 0 0 0"
                  << "2 1 0 0"
                  << "BARRES"
                  << "1 1 2"
                  << "LIAISONS"
                  << "CHARGES",
         111},
        {Modele() << "CHARGES", 13},
        {Modele() << "PAROIS", 13},
        {Modele() << "REQUETES", 13},
        {Entete() << "BLOC B", 193},
        {Entete() << "NOEUDS"
                  << "1 0 0 0"
                  << "BLOC B"
                  << "2 0 0 0"
                  << "BARRES",
         193},
        {Entete() << "NOEUDS"
                  << "1 0 0 0"
                  << "BLOC B"
                  << "FBLOC"
                  << "BLOC B",
         7},
        {Modele() << "BLOC C", 160},
        {Entete() << "NOEUDS"
                  << "BLOC",
         9},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(c.lignes), c.erreur)) << c.lignes.join('/').toStdString();
    }
    // The table checks error numbers only, so the two faults about block names are read again for
    // the wording of their messages.
    EXPECT_FALSE(Lire(Entete() << "NOEUDS"
                               << "1 0 0 0"
                               << "BLOC B"
                               << "FBLOC"
                               << "BLOC B"));
    EXPECT_TRUE(TexteErreur().contains("bloc B : n° ou nom déjà utilisé")) << TexteErreur().toStdString();
    EXPECT_FALSE(Lire(Modele() << "BLOC C"));
    EXPECT_TRUE(TexteErreur().contains("inconnu : bloc C (erreur 160 )")) << TexteErreur().toStdString();

    // Blocks that may come again: NOEUDS right after NOEUDS, BARRES after MAILLAGES, a node block
    // used by the bars.
    EXPECT_TRUE(Lire(Entete() << "NOEUDS F 0.5 C 2 X 1"
                              << "1 0 0 0"
                              << "NOEUDS"
                              << "BLOC B"
                              << "5 0 1 0"
                              << "FBLOC"
                              << "2 1 0 0"
                              << "BARRES"
                              << "1 1 2"
                              << "MAILLAGES"
                              << "BARRES"
                              << "BLOC B"
                              << "FBLOC"
                              << "LIAISONS"));
    // The second NOEUDS line carries no options and must leave the tolerances given by the first
    // one, F 0.5 and C 2, as they were.
    EXPECT_EQ(UO_Noeud::ToleranceFusion, 0.5);
    EXPECT_EQ(UO_Noeud::ToleranceConfusion, 2.0);
    EXPECT_FALSE(Lire(Entete() << "NOEUDS F"));
    EXPECT_EQ(Erreur(), 9);
    // Last: the plane structure stays for the readings that follow.
    EXPECT_FALSE(Lire(Entete("OPTIONS PP") << "NOEUDS"
                                           << "1 0 0"
                                           << "MAILLAGES"));
    EXPECT_EQ(Erreur(), 167);
}

TEST_F(BlocsTest, UnusedStructureStates)
{
    // Three states are declared, but bar 1 exists in state 1 and bar 2 in state 3. State 2 has no
    // bar, and its number is what the message must list.
    EXPECT_FALSE(Lire(Entete() << "ETATSACTIFS 3"
                               << "NOEUDS"
                               << "1 0 0 0"
                               << "2 1 0 0"
                               << "3 2 0 0"
                               << "BARRES"
                               << "ETATSACTIFS 1"
                               << "1 1 2"
                               << "ETATSACTIFS 3"
                               << "2 2 3"
                               << "LIAISONS"));
    EXPECT_EQ(Erreur(), 157);
    EXPECT_TRUE(TexteErreur().contains("états indéfinis : :  2 (erreur 157 )"))
        << TexteErreur().toStdString();
    // The range 1 A 2 puts the single bar in both declared states, so none is left unused and the
    // reading succeeds.
    EXPECT_TRUE(Lire(Entete() << "ETATSACTIFS 2"
                              << "NOEUDS"
                              << "1 0 0 0"
                              << "2 1 0 0"
                              << "BARRES"
                              << "ETATSACTIFS 1 A 2"
                              << "1 1 2"
                              << "LIAISONS"
                              << "CHARGES"));
    // Several states: each load case names its own.
    EXPECT_EQ(EtatsStrucCourants, 0);
}

TEST_F(BlocsTest, LateBarBlocksAreFinalised)
{
    mvoANA::FinaliserBarres = Note("FinaliserBarres");
    mvoANA::ControlerAppuisAB = Note("ControlerAppuisAB");
    EXPECT_TRUE(Lire(Modele() << "LIAISONS"
                              << "BARRES"
                              << "4 2 1"
                              << "CHARGES"));
    // The first FinaliserBarres belongs to the bars read before LIAISONS, the second to bar 4. The
    // support check waits until CHARGES and so runs once, after both.
    EXPECT_EQ(Journal, (QStringList{"FinaliserBarres", "FinaliserBarres", "ControlerAppuisAB"}));
    Journal.clear();
    EXPECT_TRUE(Lire(Modele() << "LIAISONS"
                              << "CHARGES"
                              << "BARRES"
                              << "4 2 1"));
    // With bar 4 coming after CHARGES, the check has already run. The end of the text must then
    // finalise the late block and repeat the check.
    EXPECT_EQ(Journal,
              (QStringList{"FinaliserBarres", "ControlerAppuisAB", "FinaliserBarres", "ControlerAppuisAB"}));
    // Not after an error.
    Journal.clear();
    EXPECT_FALSE(Lire(Modele() << "LIAISONS"
                               << "BARRES"
                               << "4 2 1"
                               << "OBS x"
                               << "FLIST 2"));
    // The one call comes from LIAISONS; bar 4 was read, but its block is not finalised because the
    // reading fails.
    EXPECT_EQ(Journal, QStringList{"FinaliserBarres"});
}

TEST_F(BlocsTest, WallLines)
{
    InstallerParois();
    const QStringList debut = Modele() << "LIAISONS"
                                       << "PAROIS";
    // One line for each way of writing a wall: ends as coordinates, ends as nodes, no kind letter,
    // D, a PC group of earlier walls, and an explicit S.
    EXPECT_TRUE(Lire(QStringList(debut) << "11 L 0 0 5 0 1"
                                        << "12 L N1 N2 1 A 2 RIP 0.5 1"
                                        << "13 1 1 - 2 ROT 90 1"
                                        << "14 D 1 2 2 2"
                                        << "PC 17 11 A 13"
                                        << "15 S 2 2 1 1,2"));
    ASSERT_EQ(Lignes.size(), 6u);
    const mvoANA::TLigneParoi& l11 = Lignes[0];
    EXPECT_EQ(l11.Genre, u'L');
    // The name is a prefix that depends on the kind, followed by the number padded to four digits:
    // parlin_ for L, par_ for S, pla_ for PC.
    EXPECT_EQ(l11.Nom, "parlin_0011");
    EXPECT_EQ(l11.Extremite.x, 5.0);
    EXPECT_EQ(l11.Barres.size(), 1u);
    const mvoANA::TLigneParoi& l12 = Lignes[1];
    // N1 and N2 are replaced by the positions of those nodes, and node 2 lies at x = 1.
    EXPECT_EQ(l12.Extremite.x, 1.0);
    EXPECT_EQ(l12.Barres.size(), 2u);
    EXPECT_EQ(l12.AbsPtsRepart, (std::vector<double>{0.5, 1}));
    const mvoANA::TLigneParoi& l13 = Lignes[2];
    EXPECT_EQ(l13.Genre, u'S');
    EXPECT_EQ(l13.Nom, "par_0013");
    ASSERT_TRUE(l13.Directrice && l13.NdChOri && l13.NdOrientPar);
    EXPECT_EQ(l13.Directrice->NumExOXQ, 1);
    EXPECT_EQ(l13.NdChOri->NumExOXQ, 1);
    EXPECT_EQ(l13.NdOrientPar->NumExOXQ, 2);
    EXPECT_EQ(l13.projy, u'-');
    EXPECT_NEAR(l13.AngleRep, M_PI / 2, 1e-9);
    const mvoANA::TLigneParoi& l14 = Lignes[3];
    EXPECT_EQ(l14.Genre, u'D');
    ASSERT_TRUE(l14.NdAxeX);
    EXPECT_EQ(l14.NdAxeX->NumExOXQ, 2);
    // Without a sign between the node numbers the field holds a space, where wall 13 has its '-'.
    EXPECT_EQ(l14.projy, u' ');
    const mvoANA::TLigneParoi& l17 = Lignes[4];
    EXPECT_EQ(l17.Genre, u'P');
    EXPECT_EQ(l17.Nom, "pla_0017");
    EXPECT_EQ(l17.Parois.size(), 3u);
    EXPECT_EQ(Lignes[5].Genre, u'S');
    EXPECT_EQ(Lignes[5].Barres.size(), 2u);
    // The slab asked for its orientation to be checked.
    ASSERT_EQ(Messages(u'V').size(), 1);
    EXPECT_TRUE(Messages(u'V')[0].contains("paroi 14 : orientation paroi à vérifier"));

    // Each line is added to the same valid beginning, so the error can only come from it. A length
    // of 0.0005 is refused with 176. ROT 200 makes the creation slot throw, and the reader must
    // turn that exception into the same 176 with its text at the end.
    struct Cas
    {
        QString ligne;
        qint32 erreur;
        QString texte;
    } cas[] = {
        {"1 L 0 0 5 0 1", 20, "1 : n° d'identification"},
        {"0 L 0 0 5 0 1", 9, ""},
        {"21 L 0 0 0 0.0005 1", 176, "paroi 21 : mauvaise définition de paroi (erreur 176 )"},
        {"21 L 0 0 5 0", 31, ""},
        {"21 L 0 0 5 0 99", 32, "Barre 99"},
        {"21 L 0 0 5", 23, ""},
        {"21 L N9 0 0 1", 8, ""},
        {"21 L 0 0 5 0 1 XYZ 1", 9, ""},
        {"21 99 1 2 1", 32, "Barre 99"},
        {"21 1 1 2 ROT 0 1", 9, ""},
        {"21 1 1 2 ROT 200 1", 176, "paroi 21 : mauvaise définition de paroi : géométrie impossible"},
        {"PC 27 31", 104, ""},
        {"PC 27", 31, ""},
        {"BORDSPAROI 99", 31, ""},
    };
    for (const Cas& c : cas) {
        // The walls of the previous reading are freed with its model.
        Parois.clear();
        // The recorded lines also point to bars and nodes of the previous reading.
        Lignes.clear();
        EXPECT_TRUE(ErreurLue(Lire(QStringList(debut) << c.ligne), c.erreur, c.texte))
            << c.ligne.toStdString();
    }

    // Wall edges: the numbers go to the bars model.
    QList<KQZR::Utils::ArrayOfInteger> bords;
    // The function refers to the local list, so the slot has to be emptied before this test ends;
    // the reset further down does that too.
    mvoANA::DefinirBordsParoi = [&](const KQZR::Utils::ArrayOfInteger& n) { bords.append(n); };
    Parois.clear();
    EXPECT_TRUE(Lire(QStringList(debut) << "BORDSPAROI 1,2"
                                        << "BORDSPAROI"));
    // A bare BORDSPAROI still calls the slot, with an empty list.
    EXPECT_EQ(bords, (QList<KQZR::Utils::ArrayOfInteger>{{1, 2}, {}}));

    // Without the walls model.
    mvoANA::CreerObjetParoi = nullptr;
    mvoANA::DefinirBordsParoi = nullptr;
    // Each line is paired with a piece of the expected message. PC 27 names no walls and fails
    // with the same 31 as when the slot was set; the others must report the word that cannot be
    // handled.
    const char* const mots[][2] = {{"21 L 0 0 5 0 1", "L : spécification"},
                                   {"21 1 1 2 1", "S : spécification"},
                                   {"21 D 1 2 2 1", "D : spécification"},
                                   {"PC 27", "31"},
                                   {"BORDSPAROI 1", "BORDSPAROI : spécification"}};
    for (const auto& m : mots) {
        EXPECT_FALSE(Lire(QStringList(debut) << m[0])) << m[0];
        EXPECT_TRUE(TexteErreur().contains(m[1])) << TexteErreur().toStdString();
    }
}
