/*
 * Feeds short bars blocks to the study reader, then checks the bars, nodes, beams and groups left
 * in the global model, or the error number that stopped the reading. The input is mostly built by
 * Edition, which puts a material line ahead of the commands, and goes to Lire. Objects are then
 * looked up by number, again after each reading, since successive readings reuse the same numbers.
 * Input lines act in order, so a setting's place relative to a bar decides whether that bar takes
 * it.
 */
#include "BarresTest.h"

#include "language/UA_BARRES.h"
#include "language/UA_EditionBarres.h"
#include "language/UA_Materiau.h"
#include "model/UO_Couches.h"
#include "model/UO_Groupe.h"
#include "model/UO_Poutre.h"
#include "model/UO_Type.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

const char* const Carmat = "CARMAT ACIER 210000 81000 7850 0.000012";

class EditionBarresTest : public BarresTest
{
protected:
    // The bars block with a material first.
    static QStringList Edition(const QStringList& lignes,
                               const QString& options = QStringLiteral("OPTIONS PS"))
    {
        QStringList l = {QString::fromLatin1(Carmat)};
        return Etude(l << lignes, options);
    }
    // Puts the same material line first as Edition does, but returns the error number itself, for
    // tests that go on to inspect what the failed reading left behind.
    qint32 ErreurEdition(const QStringList& lignes)
    {
        return ErreurDe(QStringList{QString::fromLatin1(Carmat)} << lignes);
    }

    // Gives null for a number without a node, which the cutting test uses to show that nothing was
    // created.
    static TNoeud* Noeud(qint32 n) { return UO_Noeud::TrouverNoeud(n, true, 0); }
};

} // namespace

TEST_F(EditionBarresTest, DefbarBothForms)
{
    // The layer MUR must be declared first because bar 14 names it. Bar 12 gives just its type and
    // nodes, bar 13 adds options by keyword in free order, and bar 14 gives them all by position.
    ASSERT_TRUE(Lire(Edition({"COUCHE MUR 3", "DEFBAR 12 3 4",
                              "DEFBAR 13 1 2 NBTRON 4 ANGLE 0.5 XRI 0.1 0 LFD 2 3 1.5 1.2 COULEUR 5 "
                              "RELAX BBBBBB LBBBBB GROUPES GA GB",
                              "DEFBAR 14 2 3 7 1 2 3 -0.25 ACIER 0.2 0 4 5 6 1.1 BBBBLB BBBBBL MUR -1"})))
        << TexteErreur().toStdString();
    EXPECT_EQ(Noeuds(12), "3-4");
    EXPECT_EQ(Barre(12)->TypeB()->NomProfilFichierTVK, "IPE300");
    TBarre* b = Barre(13);
    EXPECT_EQ(b->NbTronFV, 4);
    EXPECT_DOUBLE_EQ(b->Angle, 0.5);
    // The end type follows from the rigid length: XRI 0.1 0 gives type 1 at the first end and type
    // 0 at the second, where the length is zero.
    EXPECT_EQ(b->TypeExtr(1), 1);
    EXPECT_EQ(b->TypeExtr(2), 0);
    EXPECT_DOUBLE_EQ(b->LgXRig(1), 0.1);
    EXPECT_TRUE(b->ValLfdOk());
    EXPECT_DOUBLE_EQ(b->LfY, 2);
    EXPECT_DOUBLE_EQ(b->LfZ, 3);
    EXPECT_DOUBLE_EQ(b->Ldev, 1.5);
    EXPECT_DOUBLE_EQ(b->CoefC, 1.2);
    // Palette index 5 from 0, stored from 1.
    EXPECT_EQ(b->CouleurOXQ, 6);
    // The sixth letter from the end is RZ.
    EXPECT_EQ(b->Relax, (TV2B{0, 32}));
    EXPECT_EQ(UO_Groupe::TrouverGroupe(QStringLiteral("GA"))->ListeTexteExpansee(), "13");
    EXPECT_EQ(UO_Groupe::TrouverGroupe(QStringLiteral("GB"))->ListeTexteExpansee(), "13");
    // The positional form.
    TBarre* p = Barre(14);
    EXPECT_EQ(Noeuds(14), "2-3");
    // The values after the nodes are read in a fixed order: 7 for NbTronFV, 1 for Aplomb, 2 and 3
    // for the two FixRot fields, -0.25 for the angle, then material, rigid lengths, the four LFD
    // values, releases, layer and colour.
    EXPECT_EQ(p->NbTronFV, 7);
    EXPECT_EQ(p->Aplomb, 1);
    EXPECT_EQ(p->FixRotX1, 2);
    EXPECT_EQ(p->FixRotX2, 3);
    EXPECT_DOUBLE_EQ(p->Angle, -0.25);
    EXPECT_EQ(p->TypeExtr(1), 1);
    EXPECT_EQ(p->TypeExtr(2), 0);
    EXPECT_DOUBLE_EQ(p->LfY, 4);
    EXPECT_DOUBLE_EQ(p->CoefC, 1.1);
    // Each word is one end, and its letters count as bits from the right: BBBBLB has its L in
    // second place, giving 2, and BBBBBL in first place, giving 1.
    EXPECT_EQ(p->Relax, (TV2B{2, 1}));
    EXPECT_EQ(p->Couche, UO_Couches::TrouverCouche(QStringLiteral("MUR")));
    // Here -1 is kept as it is, without the shift by one seen for COULEUR 5.
    EXPECT_EQ(p->CouleurOXQ, -1);
    EXPECT_EQ(p->matE, UA_Materiau::MateriauCourant);
}

TEST_F(EditionBarresTest, PoutreChainsBars)
{
    // Beam 100 takes bars 1 to 3 through nodes 1 to 4, so three bars need four nodes. The default
    // releases go to the outer ends alone: LRY (16) to the start of bar 1 and LRZ (32) to the end
    // of bar 3, leaving bar 2 with none.
    ASSERT_TRUE(Lire(Edition({"RELAX D LRY F LRZ", "POUTRE 100 1A3 1A4"}))) << TexteErreur().toStdString();
    TPoutre* p = UO_Poutre::TrouverPoutre(100);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->BarresPout.size(), 3u);
    EXPECT_EQ(p->BarresPout[1], Barre(2));
    EXPECT_EQ(Barre(2)->MaPoutre, p);
    EXPECT_DOUBLE_EQ(p->LPoutre(), 3.0);
    EXPECT_EQ(Barre(1)->Relax, (TV2B{16, 0}));
    EXPECT_EQ(Barre(2)->Relax, (TV2B{0, 0}));
    EXPECT_EQ(Barre(3)->Relax, (TV2B{0, 32}));
    // A written RELAX replaces the block's default releases at the extreme ends.
    ASSERT_TRUE(Lire(Edition({"RELAX D LRY F LRZ", "POUTRE 100 1A3 1A4 RELAX BBBBBB BBBBLB"})));
    EXPECT_EQ(Barre(1)->Relax, (TV2B{0, 0}));
    EXPECT_EQ(Barre(3)->Relax, (TV2B{0, 2}));
    // In a group of bars the beam's bars join it; the beam itself is passed over.
    ASSERT_TRUE(Lire(Edition({"GROUPE ++GP", "POUTRE 100 1A3 1A4"}))) << TexteErreur().toStdString();
    EXPECT_EQ(UO_Groupe::TrouverGroupe(QStringLiteral("GP"))->ListeTexteExpansee(), "1,2,3");
    EXPECT_FALSE(UO_Groupe::TrouverGroupe(QStringLiteral("GP"))->AvecFiltre);
    // With "*" the bars stay and the beam goes.
    ASSERT_TRUE(Lire(Edition({"POUTRE * 1A3 1A4"})));
    EXPECT_FALSE(UO_Poutre::TrouverPoutre(100));
    EXPECT_EQ(Noeuds(3), "3-4");
    // The bar outlives the beam, so a pointer kept here would lead to an object that is no longer
    // in the model.
    EXPECT_EQ(Barre(3)->MaPoutre, nullptr);
}

// DECOUPER: the new nodes at origin + cumulated fraction × (end − origin).
TEST_F(EditionBarresTest, DecouperCutsAtCumulatedFractions)
{
    struct Cas
    {
        const char* ligne;
        std::vector<double> x;         // abscissas of the new nodes
        std::vector<double> longueurs; // lengths of the new bars
    };
    // Bar 5 runs from x = 0 to x = 3. Without values the cuts are equal, so two nodes fall at 1
    // and 2. After P the values are fractions from the origin, so 0.2 0.5 0.9 give 0.6, 1.5 and
    // 2.7. Without P, 0.75 is a length. A negative value counts back from the far end: 3 - 0.25 ×
    // 3 = 2.25.
    const Cas cas[] = {
        {"DECOUPER 5 21A23 51A52", {1, 2}, {1, 1, 1}},
        {"DECOUPER 5 21A24 51A53 P 0.2 0.5 0.9", {0.6, 1.5, 2.7}, {0.6, 0.9, 1.2, 0.3}},
        {"DECOUPER 5 21A22 51 0.75", {0.75}, {0.75, 2.25}},
        {"DECOUPER 5 21A22 51 P -0.25", {2.25}, {2.25, 0.75}},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(Lire(Edition({"XRI 0.1 0.2", "5 1 4", QString::fromLatin1(c.ligne)})))
            << c.ligne << " " << TexteErreur().toStdString();
        // The cut bar disappears; the new ones, numbered from 21, take its place.
        EXPECT_FALSE(Barre(5)) << c.ligne;
        for (size_t k = 0; k < c.x.size(); ++k) {
            TNoeud* n = Noeud(qint32(51 + k));
            ASSERT_TRUE(n) << c.ligne;
            EXPECT_NEAR(n->Co.x, c.x[k], 1e-12) << c.ligne;
            EXPECT_NEAR(n->Co.y, 0, 1e-12) << c.ligne;
        }
        for (size_t k = 0; k < c.longueurs.size(); ++k) {
            TBarre* b = Barre(qint32(21 + k));
            ASSERT_TRUE(b) << c.ligne;
            EXPECT_NEAR(b->LBarre(), c.longueurs[k], 1e-12) << c.ligne;
        }
        // Only the old ends stay rigid.
        EXPECT_DOUBLE_EQ(Barre(21)->LgXRig(1), 0.1);
        EXPECT_DOUBLE_EQ(Barre(21)->LgXRig(2), 0);
        // The last bar's number depends on the case: four lengths make it 21 + 4 - 1 = 24.
        EXPECT_DOUBLE_EQ(Barre(qint32(21 + c.longueurs.size() - 1))->LgXRig(2), 0.2);
    }
    // Error 38 leaves the bar and creates nothing.
    EXPECT_EQ(ErreurEdition({"5 1 4", "DECOUPER 5 21A22 51 P 0.0005"}), 38);
    // These lookups work on the model as the failed reading left it, so they must come before
    // another reading.
    EXPECT_TRUE(Barre(5));
    EXPECT_FALSE(Barre(21));
    EXPECT_FALSE(Noeud(51));
}

// R and DUP numbering; DUP's nodes 3 and 6 length units higher.
TEST_F(EditionBarresTest, RepeatAndDuplicate)
{
    QStringList noeuds;
    // The number encodes the position: node 23 lies at x = 3 - 1 = 2 and z = 2. These nodes are
    // defined beforehand because R links bars to existing nodes and, unlike DUP, creates none.
    for (qint32 n : {11, 12, 13, 14, 21, 22, 23, 24})
        noeuds << QStringLiteral("DEFND %1 %2 0 %3").arg(n).arg(n % 10 - 1).arg(n / 10);
    // R takes the count, the bar step and the node step. Bar 3 on nodes 3-4 thus gives 103 on
    // 13-14 and 203 on 23-24. ANGLE makes the copies take the current 30 degrees, set after the
    // originals were created.
    ASSERT_TRUE(Lire(Edition(QStringList(noeuds) << "1A3 1A4"
                                                 << "ANGLE 30"
                                                 << "R 2 100 10 1A3 ANGLE")))
        << TexteErreur().toStdString();
    EXPECT_EQ(Noeuds(101), "11-12");
    EXPECT_EQ(Noeuds(103), "13-14");
    EXPECT_EQ(Noeuds(203), "23-24");
    // The degree factor of the units is given to 10 digits.
    EXPECT_NEAR(Barre(203)->Angle, std::numbers::pi / 6, 1e-9);
    EXPECT_DOUBLE_EQ(Barre(3)->Angle, 0);

    // Bar 4 is not in the list 1A3; it is copied through beam 9, and so is node 5, which no other
    // bar uses.
    ASSERT_TRUE(Lire(Edition({"1A3 1A4", "POUTRE 9 4 4,5", "DUP 2 100 10 T 0 0 3 1A3 PT 9"})))
        << TexteErreur().toStdString();
    for (qint32 k : {1, 2})
        for (qint32 n = 1; n <= 5; ++n) {
            // Copy k of node n is n + 10k, raised by 3k: node 25 is the second copy of node 5, at
            // z = 6.
            TNoeud* nd = Noeud(n + 10 * k);
            ASSERT_TRUE(nd) << n + 10 * k;
            EXPECT_NEAR(nd->Co.z, 3.0 * k, 1e-12);
            EXPECT_NEAR(nd->Co.x, Noeud(n)->Co.x, 1e-12);
        }
    EXPECT_EQ(Noeuds(201), "21-22");
    // Beams follow the bar step: 9 + 2 × 100 = 209, made of bar 4 + 200 = 204.
    TPoutre* copie = UO_Poutre::TrouverPoutre(209);
    ASSERT_TRUE(copie);
    ASSERT_EQ(copie->BarresPout.size(), 1u);
    EXPECT_EQ(copie->BarresPout[0], Barre(204));
    EXPECT_EQ(Noeuds(204), "24-25");

    // RN takes the current settings and type.
    ASSERT_TRUE(Lire(Edition(QStringList(noeuds) << "1A3 1A4"
                                                 << "XRI 0.1 0"
                                                 << "RN 1 100 10 1")));
    EXPECT_DOUBLE_EQ(Barre(101)->LgXRig(1), 0.1);
    EXPECT_DOUBLE_EQ(Barre(1)->LgXRig(1), 0);
}

// Each REDEF flag alone copies its own settings and nothing else.
TEST_F(EditionBarresTest, RedefFlagsOneByOne)
{
    // One setting line, the REDEF flag that should carry it to an existing bar, and a test telling
    // whether the bar took it.
    struct Cas
    {
        const char* reglage;
        const char* mot;
        std::function<bool(TBarre*)> change;
    };
    // Some settings are stored differently here than through DEFBAR: NBTRON 7 is expected as 707
    // and COULEUR 7 stays 7. A new row must check a value that bar 1 does not already have.
    const Cas cas[] = {
        {"NBTRON 7", "NBTRON", [](TBarre* b) { return b->NbTronFV == 707; }},
        {"PROJDEF YZ YXZX", "PROJDEF", [](TBarre* b) { return b->Aplomb == 2; }},
        {"ANGLE 90", "ANGLE", [](TBarre* b) { return std::abs(b->Angle - std::numbers::pi / 2) < 1e-9; }},
        {"CARMAT BOIS 11000 700 500 0.000005", "MAT",
         [](TBarre* b) { return b->matE == UA_Materiau::MateriauCourant; }},
        {"XRI 0.1 0.2", "XRI", [](TBarre* b) { return b->LgXRig(2) == 0.2 && b->TypeExtr(2) == 1; }},
        {"LFD 2 3 4", "LFD", [](TBarre* b) { return b->ValLfdOk() && b->Ldev == 4; }},
        {"RELAX D LRY", "RELAX", [](TBarre* b) { return b->Relax.x == 16; }},
        {"COUCHE MUR 3", "COUCHE", [](TBarre* b) { return b->Couche && b->Couche->NomObj() == "MUR"; }},
        {"COULEUR 7", "COULEUR", [](TBarre* b) { return b->CouleurOXQ == 7; }},
        {"CAT IPE400", "TYPE", [](TBarre* b) { return b->TypeB()->NomProfilFichierTVK == "IPE400"; }},
        {"GROUPE GR", "GROUPES",
         [](TBarre*) {
             // Membership is held by the group, so the bar argument is unused. A missing group
             // counts as no change.
             TGroupe* g = UO_Groupe::TrouverGroupe(QStringLiteral("GR"));
             return g && g->ListeTexteExpansee() == "1";
         }},
    };
    // Pairs each setting with each flag, 11 × 11 readings. Bar 1 is created before the setting, so
    // only REDEF can bring the setting to it.
    for (const Cas& c : cas)
        for (const Cas& d : cas) {
            ASSERT_TRUE(Lire(Edition({"1 1 2", QString::fromLatin1(c.reglage),
                                      QStringLiteral("REDEF 1 ") + QLatin1String(d.mot)})))
                << c.reglage << " " << d.mot << " " << TexteErreur().toStdString();
            // Both loops walk the same array by reference, so equal addresses mean that flag and
            // setting belong together; in the other pairs the bar must stay unchanged.
            EXPECT_EQ(c.change(Barre(1)), &c == &d) << c.reglage << " / REDEF " << d.mot;
        }
}

TEST_F(EditionBarresTest, IgnoreAndDefnd)
{
    // With FLB the bar stays and is just flagged; without it the bar is removed. Repeating IGNORE
    // 3 is accepted because the number is remembered as ignored, while a number that never existed
    // gives error 31.
    ASSERT_TRUE(Lire(Edition({"1A3 1A4", "IGNORE 2 FLB", "IGNORE 3", "IGNORE 3", "DEFND 50 1 2 3"})));
    EXPECT_TRUE(Barre(2)->IgnorerFlb);
    EXPECT_FALSE(Barre(3));
    EXPECT_TRUE(UEltsGlb::ElementIgnore(3));
    // Removing bar 3 must leave no null entry in the list, since code walking it by index would
    // meet the gap.
    for (qint32 i = 0; i < UO_Elts::ElementsCourants->Count(); ++i)
        EXPECT_TRUE(UO_Elts::ElementsCourants->GetItem(i)) << i;
    EXPECT_EQ(UO_Elts::ElementsCourants->Count(), 2);
    TNoeud* n = Noeud(50);
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->Co.x, 1);
    EXPECT_DOUBLE_EQ(n->Co.y, 2);
    EXPECT_DOUBLE_EQ(n->Co.z, 3);
    // In cylindrical coordinates the point is converted first.
    ASSERT_TRUE(Lire(Edition({"COP Z", "DEFND 50 2 90 5"})));
    // Radius 2 at 90 degrees about Z gives x = 0 and y = 2; the height 5 is unchanged.
    EXPECT_NEAR(Noeud(50)->Co.x, 0, 1e-9);
    EXPECT_NEAR(Noeud(50)->Co.y, 2, 1e-9);
    EXPECT_NEAR(Noeud(50)->Co.z, 5, 1e-9);
}

TEST_F(EditionBarresTest, Errors)
{
    // The copy limits are probed from both sides: R asks for 100001 bars and DUP for 2 × 50001 =
    // 100002, both error 17. A step of 999999998 would lead to 1 + 2 × 999999998 = 1999999997,
    // which fits 32 bits but is refused as a number with 34. Beams and bars share one numbering,
    // hence error 20 for beam 1 beside bar 1.
    const TCasErreur cas[] = {
        {{"DEFBAR 0 1 2"}, 2},
        {{"DEFBAR 1 1 2 NBTRON 1000"}, 2},
        {{"DEFBAR 1 1 2 COULEUR 16"}, 2},
        {{"DEFBAR 1 1 2 PROJDEF 4 0 0"}, 2},
        {{"DEFBAR 1 1 2 LFD 1 -1 0 0"}, 2},
        {{"DEFBAR 1 1 2 TYPE 99"}, 27},
        {{"DEFBAR 1 1 2 COUCHE X"}, 87},
        {{"DEFBAR 1 1 2 GROUPES NOEUDS"}, 87},
        {{"DEFBAR 1 1 99"}, 8},
        {{"R 0 100 10 1"}, 6},
        {{"1 1 2", "R 1 0 10 1"}, 6},
        {{"1 1 2", "R 1 100 0 1"}, 6},
        {{"1 1 2", "R 1 100 50 1"}, 8},
        {{"R 1 100 10"}, 9},
        {{"R 1 100 10 7"}, 32},
        {{"1 1 2", "R 100001 1 1 1"}, 17},
        {{"1A2 1A3", "DUP 50001 10 10 T 0 0 1 1A2"}, 17},
        {{"1 1 2", "DUP 2 999999998 1 T 0 0 1 1"}, 34},
        {{"1 1 2", "DUP 2 1 999999998 T 0 0 1 1"}, 34},
        {{"1 1 2", "DUP 1 10 10 TV 1 2 1 1"}, 6},
        {{"1 1 2", "DUP 1 10 10 T 0 0 1 1 PT 7"}, 32},
        {{"DEFND 5 0 0 0"}, 7, "Noeud 5"},
        {{"DEFND 0 0 0 0"}, 34},
        {{"DEFND 7 0 0"}, 23},
        {{"IGNORE"}, 9},
        {{"IGNORE 7"}, 31},
        {{"REDEF 7 ANGLE"}, 31},
        {{"DECOUPER 9 21A22 51"}, 32},
        {{"5 1 4", "DECOUPER 5 21 51"}, 31},
        {{"5 1 4", "DECOUPER 5 21A22 51A52"}, 22},
        {{"5 1 4", "DECOUPER 5 21A22 51 P 0.9995"}, 38},
        {{"5 1 4", "DECOUPER 5 21A23 51A52 P 0.5 0.4"}, 38},
        {{"5 1 4", "DECOUPER 5 21A22 6"}, 7},
        {{"5 1 4", "1 1 2", "DECOUPER 5 1A2 51"}, 20},
        {{"POUTRE 100"}, 31},
        {{"POUTRE 100 1A3 1A3"}, 22},
        {{"POUTRE 100 1 1,99"}, 22},
        {{"POUTRE 0 1 1,2"}, 34},
        {{"1 1 2", "POUTRE 1 2 2,3"}, 20, "poutre 1"},
        {{"POUTRE 7 1 1,2", "POUTRE 7 2 2,3"}, 20},
        {{"INSERER B"}, 9},
        {{"INSERER B 10"}, 9},
        {{"INSERER B 10 10"}, 160},
    };
    for (const TCasErreur& c : cas)
        EXPECT_TRUE(ErreurLue(Lire(Edition(c.lignes)), c.erreur, c.texte))
            << c.lignes.join(" / ").toStdString();
}

// REDEF of a number that names a finite element is error 32.
TEST_F(EditionBarresTest, RedefRefusesFiniteElements)
{
    // The init-capture copies the previous handler before the assignment replaces it; a reference
    // to the variable would make the new handler call itself.
    mvoANA::InitialiserBlocBarres =
        [prev = mvoANA::InitialiserBlocBarres](bool deja, bool influence, qint32 mode,
                                               const mvoANA::TRelaxationsLues& r) {
            // The previous handler runs first, so the block is set up before element 40 is added.
            prev(deja, influence, mode, r);
            TBarreLue::Create(40, UO_Noeud::TrouverNoeud(1, false, 0), UO_Noeud::TrouverNoeud(2, false, 0));
        };
    // The number exists but cannot be redefined, hence 32 and not the 31 given for an unknown
    // number.
    EXPECT_TRUE(ErreurLue(Lire(Edition({"REDEF 40 ANGLE"})), 32));
}
