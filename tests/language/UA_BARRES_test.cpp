/*
 * Reads small studies through their bars block and checks the bars and settings they leave, or the
 * error number they stop with. Etude builds the study around the given lines; ErreurDe reads it as
 * a new analysis and gives 0 when it passes, its further arguments replacing the OPTIONS line and
 * the command that opens the block. TexteErreur holds the message of the last reading. Relaxations
 * reads one release line on the bars already there, so a study has to be read before it, and its
 * effects add up from call to call.
 */
#include "BarresTest.h"

#include "language/UA_BARRES.h"
#include "language/UA_LIAISONS.h"
#include "language/UA_TypesBarres.h"
#include "model/UDivParEd.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Poutre.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

} // namespace

// One list of n+1 nodes makes a chain of n bars. With two lists, a single node is shared by the
// bars as a star, and equal lists are taken in pairs.
TEST_F(BarresTest, BarLinesChainPairsAndStars)
{
    struct Cas
    {
        const char* ligne;
        QStringList noeuds; // of bars 1, 2, 3
    };
    // List order counts: in the last case bars 3, 1 and 2 take the chain 4-3, 3-2, 2-1 in that
    // order, so bar 3 joins 4 to 3.
    const Cas cas[] = {
        {"1A3 1A4", {"1-2", "2-3", "3-4"}},       {"1A3 1 2A4", {"1-2", "1-3", "1-4"}},
        {"1A3 1A3 4", {"1-4", "2-4", "3-4"}},     {"1A3 1A3 2A4", {"1-2", "2-3", "3-4"}},
        {"3,1,2 4,3,2,1", {"3-2", "2-1", "4-3"}},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(Lire(Etude({QString::fromLatin1(c.ligne)})))
            << c.ligne << " " << TexteErreur().toStdString();
        QStringList lus;
        for (qint32 n = 1; n <= 3; ++n)
            lus << Noeuds(n);
        EXPECT_EQ(lus, c.noeuds) << c.ligne;
    }
    // Looks at the last case, whose bars are still there: bar 3 runs from node 4 to node 3.
    EXPECT_DOUBLE_EQ(Barre(3)->LBarre(), 1.0);
    EXPECT_EQ(Barre(3)->TypeB()->NomProfilFichierTVK, "IPE300");
}

// An arc line gives each bar the type of its segment; fewer bars than segments is error 31.
TEST_F(BarresTest, ArcLineTypesEachSegment)
{
    // The values 0.5, 0.6 and 0.6 bound two segments, so the line calls for two bars.
    const QString carmat = QStringLiteral("CARMAT ACIER 210000 81000 7850 0.000012");
    ASSERT_TRUE(Lire(Etude({carmat, QStringLiteral("ARC 0.2 0.5 0.6 0.6"), QStringLiteral("1A2 1A3")})))
        << TexteErreur().toStdString();
    TTypeBarre* t1 = Barre(1)->TypeB();
    TTypeBarre* t2 = Barre(2)->TypeB();
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(t1->ProfilVar);     // 0.5 to 0.6: a variable plate
    EXPECT_DOUBLE_EQ(t2->Hre, 0.6); // 0.6 to 0.6: a rectangle
    EXPECT_EQ(ErreurDe({carmat, QStringLiteral("ARC 0.2 0.5 0.6 0.6"), QStringLiteral("1 1 2")}), 31);
}

// Covers the counts of bars and nodes, the numbers, and commands that come too early. A type
// command such as ANGLE, ORI or TYPE stops with 187 as long as no CARMAT line precedes it, and the
// same ANGLE passes after one.
TEST_F(BarresTest, BarLineErrors)
{
    // The two rigid ends of XRI add up to 1.1 in the refused case and to 0.9 in the accepted one,
    // on the same bar. Error 5 is for two node lists that do not fit the bars, 6 for a number of
    // nodes that does not fit.
    const TCasErreur cas[] = {
        {{"1A3 1A2 3A5"}, 5},
        {{"1A2 1A4"}, 6},
        {{"1A3 1 2"}, 6},
        {{"1 1"}, 22},
        {{"1 1 99"}, 22},
        {{"1 99 1"}, 22},
        {{"1 1 6"}, 38},
        {{"XRI 0.6 0.5", "1 1 2"}, 44},
        {{"XRI 0.6 0.3", "1 1 2"}, 0},
        {{"0 1 2"}, 34},
        {{"1 1 2", "1 2 3"}, 20},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "1 1 2", "ORI 5", "2 2 3"}, 0},
        {{"X 1 2"}, 9},
        {{"ANGLE 30"}, 187},
        {{"ORI X"}, 187},
        {{"TYPE 1"}, 187},
        // PERVAR needs no material: it reaches the type commands, which refuse it without a PRS
        // along nodes before it.
        {{"PERVAR 1"}, 27},
        {{"PARAMS KCRSECTION=0.8"}, 187},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "ANGLE 30", "1 1 2"}, 0},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "INSERER B"}, 9},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "DUP 1"}, 6},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "CAT IPE300"}, 0},
        {{"CARMAT ACIER 210000 81000 7850 0.000012", "CAT IPE300 1 1 2"}, 0},
    };
    for (const TCasErreur& c : cas)
        EXPECT_EQ(ErreurDe(c.lignes), c.erreur)
            << c.lignes.join(" / ").toStdString() << " : " << TexteErreur().toStdString();
}

// Errors found while a bar is being defined name that bar at the head of the message.
TEST_F(BarresTest, ErrorPrefixes)
{
    EXPECT_EQ(ErreurDe({"1 1 6"}), 38);
    EXPECT_TRUE(TexteErreur().contains("Barre 1  ")) << TexteErreur().toStdString();
    EXPECT_EQ(ErreurDe({"1 1 2", "1 2 3"}), 20);
    EXPECT_TRUE(TexteErreur().contains("Barre 1  ")) << TexteErreur().toStdString();
}

// A bar may be read without a type; the lack stops the study when LIAISONS is reached, again with
// the name of the bar.
TEST_F(BarresTest, UntypedBarStopsAtLiaisons)
{
    AvecType = false;
    EXPECT_EQ(ErreurDe({"1 1 2", "LIAISONS"}), 52);
    EXPECT_TRUE(TexteErreur().contains("Barre 1  ")) << TexteErreur().toStdString();
    // The same lines pass once the study contains a type, which ties error 52 to the type alone.
    AvecType = true;
    EXPECT_EQ(ErreurDe({"1 1 2", "LIAISONS"}), 0) << TexteErreur().toStdString();
}

// Relax holds one mask per end, x for D and y for F. The bits are LTX 1, LTY 2, LTZ 4, LRX 8, LRY
// 16 and LRZ 32.
TEST_F(BarresTest, StrutsAndBlockReleases)
{
    ASSERT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BIELLES")), 0);
    // 48 is LRY + LRZ, and 56 adds LRX at the F end. The D end keeps RX, because releasing it at
    // both ends is a forbidden pair.
    EXPECT_EQ(Barre(1)->Relax, (TV2B{48, 56}));
    EXPECT_EQ(UA_TypesBarres::Reglages.ModeBloc, 1);
    EXPECT_FALSE(UA_TypesBarres::Reglages.InfluenceTranchant);

    ASSERT_EQ(ErreurDe({"1 1 2", "RELAX D LRY", "2 2 3", "BARRES", "3 3 4"}, QStringLiteral("OPTIONS"),
                       QStringLiteral("BARRES D LRZ F LRZ")),
              0);
    // The releases written on the BARRES line hold for the bars that follow. A RELAX line replaces
    // them as a whole, which leaves {16, 0} for bar 2, and a new BARRES line without releases
    // clears them.
    EXPECT_EQ(Barre(1)->Relax, (TV2B{32, 32}));
    EXPECT_EQ(Barre(2)->Relax, (TV2B{16, 0}));
    EXPECT_EQ(Barre(3)->Relax, (TV2B{0, 0}));
    EXPECT_TRUE(UA_TypesBarres::Reglages.InfluenceTranchant);

    // NTR switches InfluenceTranchant off; the block before it shows that a plain BARRES line
    // leaves it on.
    ASSERT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BARRES NTR")), 0);
    EXPECT_FALSE(UA_TypesBarres::Reglages.InfluenceTranchant);

    // Error 47 answers N followed by an end's releases on the BARRES line, and the end D given
    // twice.
    EXPECT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BARRES N D LRZ")), 47);
    EXPECT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BARRES D LRZ D LRY")), 47);
    // Rigid ends and end springs are refused with 36 in a BIELLES block.
    EXPECT_EQ(ErreurDe({"XRI 0.1"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BIELLES")), 36);
    EXPECT_EQ(ErreurDe({"XSO 1"}, QStringLiteral("OPTIONS PS"), QStringLiteral("BIELLES")), 36);

    // The release prefix of RELAX goes to the new bars.
    ASSERT_EQ(ErreurDe({"RELAX N", "1 1 2", "RELAX", "2 2 3"}), 0);
    EXPECT_TRUE(Barre(1)->BarRIN);
    // RELAX without anything after it ends the effect of RELAX N for the next bars.
    EXPECT_FALSE(Barre(2)->BarRIN);
}

// Released bits are added to those the bar has, and a B prefix takes one away: 48 less LRZ (32)
// leaves 16.
TEST_F(BarresTest, ReleasesOfListedBars)
{
    ASSERT_EQ(ErreurDe({"1A3 1A4"}), 0);
    EXPECT_EQ(Relaxations("RELAX 3 D LRY LRZ"), 0);
    EXPECT_EQ(Barre(3)->Relax, (TV2B{48, 0}));
    EXPECT_EQ(Relaxations("RELAX 3 D BRZ"), 0);
    EXPECT_EQ(Barre(3)->Relax, (TV2B{16, 0}));
    // After the star come six signs, for TX, TY, TZ, RX, RY and RZ. A hyphen leaves the component
    // as it is, 0 releases it and 1 holds it: here RX is released at the end F, giving 8.
    EXPECT_EQ(Relaxations("R 1,2 F *---0-1"), 0);
    EXPECT_EQ(Barre(1)->Relax, (TV2B{0, 8}));
    EXPECT_EQ(Barre(2)->Relax, (TV2B{0, 8}));
    // BARRES takes the releases away, as BIELLES sets those of a strut.
    EXPECT_EQ(Relaxations("RELAX 2 BARRES"), 0);
    EXPECT_EQ(Barre(2)->Relax, (TV2B{0, 0}));
    EXPECT_EQ(Relaxations("RELAX 2 N"), 0);
    EXPECT_TRUE(Barre(2)->BarRIN);
    EXPECT_EQ(Relaxations("RELAX 2 BIELLES"), 0);
    EXPECT_EQ(Barre(2)->Relax, (TV2B{48, 56}));

    // The first case frees RX at both ends. A mask that has fewer than six signs or an unknown one
    // is a syntax error, 9. A missing list gives 31, an unknown bar 32.
    const TLigneErreur cas[] = {
        {"RELAX 3 D *---LLL F *---LLL", 47},
        {"RELAX 3 D LRZ D LRY", 47},
        {"RELAX 3 BARRES D LRZ", 47},
        {"RELAX 3 BARRES BIELLES", 47},
        {"RELAX 3 D *LLL", 9},
        {"RELAX 3 D *LLLLLQ", 9},
        {"RELAX 3", 9},
        {"RELAX 3 X", 9},
        {"RELAX", 31},
        {"RELAX 9 D LRZ", 32},
    };
    for (const TLigneErreur& c : cas)
        EXPECT_EQ(Relaxations(QString::fromLatin1(c.ligne)), c.erreur) << c.ligne;
    Relaxations("RELAX 9 D LRZ");
    EXPECT_TRUE(TexteErreur().contains("barre/poutre 9")) << TexteErreur().toStdString();
}

// A beam is a chain of bars under one number. Releases at D go to its first bar and those at F to
// its last, while N goes to each of its bars.
TEST_F(BarresTest, ReleasesOfABeamGoToItsExtremeEnds)
{
    ASSERT_EQ(ErreurDe({"1A3 1A4"}), 0);
    // The beam is put together by hand; it must be in the Poutres list to be found by its number.
    TPoutre* p = TPoutre::Create();
    p->NumExOXQ = 20;
    p->BarresPout = {Barre(1), Barre(2), Barre(3)};
    UO_Poutre::Poutres->Add(p);
    EXPECT_EQ(UA_BARRES::TrouverBarreOuPoutre(20, 0), p);
    EXPECT_EQ(UA_BARRES::TrouverBarreOuPoutre(2, 0), Barre(2));
    // With 0 as error number, an unknown number gives a null pointer instead of a stop.
    EXPECT_EQ(UA_BARRES::TrouverBarreOuPoutre(21, 0), nullptr);
    EXPECT_EQ(Relaxations("RELAX 20 N D LRZ F LRY LRZ"), 0);
    EXPECT_EQ(Barre(1)->Relax, (TV2B{32, 0}));
    EXPECT_EQ(Barre(2)->Relax, (TV2B{0, 0}));
    EXPECT_EQ(Barre(3)->Relax, (TV2B{0, 48}));
    for (qint32 n = 1; n <= 3; ++n)
        EXPECT_TRUE(Barre(n)->BarRIN) << n;
    // Each extreme end is checked once changed: bar 1 with TX released at both ends is 257.
    EXPECT_EQ(Relaxations("RELAX 20 D LTX"), 0);
    // Written by hand because a release line on the beam does not reach the inner end of bar 1.
    // With TX now free there, the same RELAX line as before is refused.
    Barre(1)->Relax.y = 1;
    EXPECT_EQ(Relaxations("RELAX 20 D LTX"), 47);
    EXPECT_TRUE(TexteErreur().contains("Barre 1  ")) << TexteErreur().toStdString();
}

// Each of these releases leaves the bar free to move as a whole: sliding along an axis, turning
// about X, or turning in a bending plane with one end also free to slide.
TEST_F(BarresTest, EachForbiddenCombinationStops)
{
    const char* textes[] = {"D LTX F LTX",     "D LTY F LTY",     "D LTZ F LTZ",     "D LRX F LRX",
                            "D LRY F LTZ LRY", "D LTZ LRY F LRY", "D LRZ F LTY LRZ", "D LTY LRZ F LRZ"};
    // The D mask times 256 plus the F mask. "D LRY F LTZ LRY" gives 16 × 256 + (4 + 16) = 4116.
    const quint16 masques[] = {257, 514, 1028, 2056, 4116, 5136, 8226, 8736};
    for (size_t i = 0; i < std::size(textes); ++i) {
        // A new study for each case, as the releases of the case before would add to the new ones.
        ASSERT_EQ(ErreurDe({"1 1 2"}), 0);
        EXPECT_EQ(Relaxations(QStringLiteral("RELAX 1 ") + QLatin1String(textes[i])), 47) << textes[i];
        const TBarre* b = Barre(1);
        // The releases are written before the check, so after the stop the bar still shows the
        // refused combination.
        EXPECT_EQ(quint16((b->Relax.x << 8) | b->Relax.y), masques[i]) << textes[i];
        EXPECT_TRUE(TexteErreur().contains("Barre 1  ")) << TexteErreur().toStdString();
    }
    // The struts' releases are allowed: 12344.
    ASSERT_EQ(ErreurDe({"1 1 2"}), 0);
    EXPECT_EQ(Relaxations("RELAX 1 BIELLES"), 0);
}

TEST_F(BarresTest, ReleasesInPlaneProblemsAndYUpInput)
{
    // Plane with Y vertical: TX, TY, RZ are the active components.
    ASSERT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PP")), 0);
    // 35 = 1 + 2 + 32, the bits of TX, TY and RZ. Releasing a component outside this mask is error
    // 18.
    EXPECT_EQ(UA_LIAISONS::MasqueDdlDefaut, 35);
    EXPECT_EQ(Relaxations("RELAX 1 D LRX"), 18);
    // The sign 0 stands in second place, for TY, which is active; one place further it means TZ
    // and is refused.
    EXPECT_EQ(Relaxations("RELAX 1 D *-0----"), 0);
    EXPECT_EQ(Relaxations("RELAX 1 D *--0---"), 18);
    EXPECT_EQ(Relaxations("RELAX 1 D LRZ"), 0);
    // 34 is TY (2) from the mask line plus RZ (32). The refused lines between them left no bit
    // behind.
    EXPECT_EQ(Barre(1)->Relax, (TV2B{34, 0}));

    // Eurocode input with Y up (the model has Z up): the text's RY is the model's RZ.
    ASSERT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PS Z")), 0);
    // Set once the study has been read, so that it acts on the release lines alone. Y and Z change
    // places: LRY sets 32, the bit of RZ, and LTY sets 4, the bit of TZ.
    MVOCAGL::SaisieAxeYVertical = true;
    EXPECT_EQ(Relaxations("RELAX 1 D LRY F LTY"), 0);
    EXPECT_EQ(Barre(1)->Relax, (TV2B{32, 4}));

    // A plane problem written with Y up: its in-plane rotation (the text's RZ) is accepted.
    MVOCAGL::SaisieAxeYVertical = false;
    ASSERT_EQ(ErreurDe({"1 1 2"}, QStringLiteral("OPTIONS PP Z")), 0);
    // 21 = 1 + 4 + 16, the bits of TX, TZ and RY.
    EXPECT_EQ(UA_LIAISONS::MasqueDdlDefaut, 21);
    MVOCAGL::SaisieAxeYVertical = true;
    EXPECT_EQ(Relaxations("RELAX 1 D LRZ"), 0);
    EXPECT_EQ(Barre(1)->Relax, (TV2B{16, 0}));
    // LRY written with Y up is RZ in the model, whose bit 32 is not in 21.
    EXPECT_EQ(Relaxations("RELAX 1 D LRY"), 18);
    // The flag is global; it is put back so that later readings do not exchange their axes.
    MVOCAGL::SaisieAxeYVertical = false;
}

// The two counts of a bar are packed into one number, the second times 100 plus the first:
// NBTRONDEF 3 5 gives 503 and NBTRON 4 gives 404.
TEST_F(BarresTest, SegmentCounts)
{
    ASSERT_EQ(
        ErreurDe({"1 1 2", "NBTRON 4", "2 2 3", "NBTRONDEF 3 5", "3 3 4", "NBTRON 2", "NBTRON", "4 4 5"}), 0);
    EXPECT_EQ(UDivParEd::NBTRONCONSDEF, 505);
    EXPECT_EQ(Barre(1)->NbTronFV, 505);
    EXPECT_EQ(Barre(2)->NbTronFV, 404);
    // NBTRONDEF changes the default and takes effect at once.
    EXPECT_EQ(Barre(3)->NbTronFV, 503);
    // NBTRON without a value drops the 2 set before it and goes back to the current default, which
    // is 503 here and no longer 505.
    EXPECT_EQ(Barre(4)->NbTronFV, 503);
    // Kept from block to block, back to the default at the next analysis.
    ASSERT_EQ(ErreurDe({"NBTRON 7", "1 1 2", "BARRES", "2 2 3"}), 0);
    EXPECT_EQ(Barre(2)->NbTronFV, 707);
    ASSERT_EQ(ErreurDe({"1 1 2"}), 0);
    EXPECT_EQ(Barre(1)->NbTronFV, 505);

    // Too large, zero, one value where two are needed, and negative: all of them end in error 2.
    for (const char* l : {"NBTRON 11", "NBTRON 0", "NBTRONDEF 3", "NBTRONDEF -1 2"})
        EXPECT_EQ(ErreurDe({QString::fromLatin1(l)}), 2) << l;
}

// TypeExtr tells what stands at each end of the bar: 0 nothing, 1 a rigid length, 2 springs.
TEST_F(BarresTest, EndKinds)
{
    ASSERT_EQ(
        ErreurDe({"XRI 0.2 0.1", "1 1 2", "XRI 0.2 0", "2 2 3", "XSO 0 0 0 1E-6 0 0", "XRI 0.2", "3 3 4"}),
        0);
    EXPECT_EQ(Barre(1)->TypeExtr.x, 1);
    EXPECT_EQ(Barre(1)->TypeExtr.y, 1);
    EXPECT_DOUBLE_EQ(Barre(1)->LgXRig.y, 0.1);
    EXPECT_EQ(Barre(2)->TypeExtr.x, 1);
    // A rigid length of 0 counts as no rigid end.
    EXPECT_EQ(Barre(2)->TypeExtr.y, 0);
    EXPECT_DOUBLE_EQ(Barre(2)->LgXRig.x, 0.2);
    EXPECT_EQ(Barre(3)->TypeExtr.x, 1);
    // XSO takes three values for the first end, then three for the second. The fourth is the one
    // set, so the second end gets springs, and XRI 0.2 after it concerns the first end alone and
    // leaves them.
    EXPECT_EQ(Barre(3)->TypeExtr.y, 2);
    // The spring value is an angle per moment, so it is converted by the angle factor over the
    // moment factor.
    EXPECT_DOUBLE_EQ(Barre(3)->SplExSpl(4), 1e-6 * UUnites::FacteurAngle() / UUnites::FacteurMoment());

    // One end cannot be rigid and have springs at once; the order of the two commands does not
    // matter.
    EXPECT_EQ(ErreurDe({"XRI 0.2", "XSO 1E-6 0 0 0 0 0"}), 196);
    EXPECT_EQ(ErreurDe({"XSO 1E-6", "XRI 0.2"}), 196);
    EXPECT_EQ(ErreurDe({"XRI -0.2"}), 51);
    EXPECT_EQ(ErreurDe({"XSO 0 -1"}), 51);

    // Lengths in the length unit: 20 cm.
    ASSERT_EQ(ErreurDe({"UNITES CM", "XRI 20", "1 1 2", "XRI 0", "XSO 1E-6 0 0 0 0 0", "2 2 3"}), 0);
    EXPECT_DOUBLE_EQ(Barre(1)->LgXRig.x, 0.2);
    // XRI 0 first removes the rigid end, which is why XSO may now put springs at the same place.
    EXPECT_EQ(Barre(2)->TypeExtr.x, 2);
    EXPECT_EQ(Barre(2)->TypeExtr.y, 0);
    EXPECT_DOUBLE_EQ(Barre(2)->LgXRig.x, 0);
}

// LFD gives two buckling lengths and a length Ldev, then options. Negative values for the first
// two are kept with their sign; the error text further down calls them mu.
TEST_F(BarresTest, BucklingData)
{
    struct Cas
    {
        const char* ligne;
        // Expected values. With end moments, coefC = √(3 / (1 + m + m² - 0.152 (1 - m)²)), m being
        // the smaller moment over the larger: 0 and 1 give m = 0 and the divisor 0.848, equal
        // moments give 1. Two zero moments give 1 as well, and C sets the coefficient directly.
        double lfy, lfz, ldev, coefC;
    };
    const Cas cas[] = {
        {"LFD 5 5 3 M 1 1", 5, 5, 3, 1},
        {"LFD 5 5 3 M 0 1", 5, 5, 3, std::sqrt(3 / 0.848)},
        {"LFD 5 5 3 M 1 0", 5, 5, 3, std::sqrt(3 / 0.848)},
        // m = -0.5: 1 - 0.5 + 0.25 - 0.152 × 2.25 = 0.408.
        {"LFD 5 5 3 M 2 -1", 5, 5, 3, std::sqrt(3 / 0.408)},
        {"LFD 5 5 3 M 0 0", 5, 5, 3, 1},
        {"LFD 5 5 3 C 1.3", 5, 5, 3, 1.3},
        {"LFD 4 6 0", 4, 6, 0, 1},
        {"LFD -0.7 -0.7 2", -0.7, -0.7, 2, 1},
    };
    for (const Cas& c : cas) {
        ASSERT_EQ(ErreurDe({QString::fromLatin1(c.ligne), "1 1 2"}), 0)
            << c.ligne << TexteErreur().toStdString();
        const TBarre* b = Barre(1);
        EXPECT_TRUE(b->ValLfdOk()) << c.ligne;
        EXPECT_DOUBLE_EQ(b->LfY, c.lfy) << c.ligne;
        EXPECT_DOUBLE_EQ(b->LfZ, c.lfz) << c.ligne;
        EXPECT_DOUBLE_EQ(b->Ldev, c.ldev) << c.ligne;
        EXPECT_NEAR(b->CoefC, c.coefC, 1e-12) << c.ligne;
    }

    // With Z vertical the two lengths change axes.
    ASSERT_EQ(ErreurDe({"LFD 4 6 0", "1 1 2"}, QStringLiteral("OPTIONS PS Z")), 0);
    EXPECT_DOUBLE_EQ(Barre(1)->LfY, 6);
    EXPECT_DOUBLE_EQ(Barre(1)->LfZ, 4);

    // LFD alone cancels; the options.
    ASSERT_EQ(ErreurDe({"LFD 5 5 3 KC 0.9 CV 20 ALTAN", "1 1 2", "LFD", "2 2 3"}, QStringLiteral("OPTIONS")),
              0);
    EXPECT_DOUBLE_EQ(Barre(1)->CoefEC3Kc, 0.9);
    EXPECT_DOUBLE_EQ(Barre(1)->CoefEC3C2xV, 20);
    EXPECT_TRUE(Barre(1)->AlphaLTSelonAN);
    // The bar read after a bare LFD has no valid buckling data, while bar 1 keeps its own.
    EXPECT_FALSE(Barre(2)->ValLfdOk());

    // Lengths in the length unit, proportions become lengths at LIAISONS.
    ASSERT_EQ(ErreurDe({"UNITES CM", "LFD 400 600 300", "1 1 2", "LFD P 0.5 0.25 2", "2 2 5", "LIAISONS"}),
              0);
    EXPECT_DOUBLE_EQ(Barre(1)->LfY, 4);
    EXPECT_DOUBLE_EQ(Barre(1)->Ldev, 3);
    // Bar 2 gives proportions, so the centimetres do not apply. At LIAISONS they are multiplied by
    // the length of the bar, √20 ≈ 4.472: 0.5 becomes 2.236 and 2 becomes 8.944.
    EXPECT_TRUE(Barre(2)->LfdPropL());
    EXPECT_DOUBLE_EQ(Barre(2)->LfY, 0.5 * std::sqrt(20.0));
    EXPECT_DOUBLE_EQ(Barre(2)->LfZ, 0.25 * std::sqrt(20.0));
    EXPECT_DOUBLE_EQ(Barre(2)->Ldev, 2 * std::sqrt(20.0));

    // A bars block read after LIAISONS gets its proportions converted too.
    ASSERT_EQ(ErreurDe({"1 1 2", "2 2 5", "LIAISONS", "BARRES", "LFD P 0.5 0.5 1", "3 2 5"}), 0)
        << TexteErreur().toStdString();
    EXPECT_DOUBLE_EQ(Barre(3)->LfY, 0.5 * std::sqrt(20.0));
    EXPECT_DOUBLE_EQ(Barre(3)->Ldev, std::sqrt(20.0));

    struct Erreur
    {
        const char* ligne;
        qint32 code;
    };
    // 23 is a value short and 51 a value out of range. 9 covers two negative lengths that differ,
    // one mixed with a positive length, M together with C, C given twice, and an unknown word.
    const Erreur erreurs[] = {
        {"LFD 5 5", 23},        {"LFD 5", 23},       {"LFD P 0.5 0.5", 23},      {"LFD 5 5 -3", 51},
        {"LFD -0.7 -0.8 3", 9}, {"LFD -0.7 4 3", 9}, {"LFD 5 5 3 M 1 1 C 1", 9}, {"LFD 5 5 3 C 1 C 1", 9},
        {"LFD 5 5 3 C -1", 51}, {"LFD 5 5 3 X", 9},
    };
    for (const Erreur& e : erreurs)
        EXPECT_EQ(ErreurDe({QString::fromLatin1(e.ligne)}), e.code) << e.ligne;
    // Read once more because the loop ended on another line, whose message would be seen here
    // instead.
    ErreurDe({"LFD -0.7 -0.8 3"});
    EXPECT_TRUE(TexteErreur().contains("les valeurs de mu diffèrent")) << TexteErreur().toStdString();
}

// The coefficient is global: a new BARRES line keeps it, a new analysis puts it back to 0. As 0 is
// the value without any MU command, MU 0 is refused, while -1 is accepted.
TEST_F(BarresTest, MuIsKeptAcrossBlocksAndResetByTheAnalysis)
{
    ASSERT_EQ(ErreurDe({"MU 2.5", "1 1 2", "BARRES", "2 2 3"}), 0);
    EXPECT_DOUBLE_EQ(UO_Barre::CoefMuGlobal, 2.5);
    ASSERT_EQ(ErreurDe({"MU -1"}), 0);
    EXPECT_DOUBLE_EQ(UO_Barre::CoefMuGlobal, -1);
    ASSERT_EQ(ErreurDe({"1 1 2"}), 0);
    EXPECT_DOUBLE_EQ(UO_Barre::CoefMuGlobal, 0);
    EXPECT_EQ(ErreurDe({"MU 0"}), 51);
    EXPECT_EQ(ErreurDe({"MU"}), 51);
}

// ANGLE and ORI set the orientation for the bars that follow. They need a material before them and
// a structure in space.
TEST_F(BarresTest, OrientationAndProjections)
{
    const QString mat = QStringLiteral("CARMAT ACIER 210000 81000 7850 0.000012");
    ASSERT_EQ(ErreurDe({mat, "ANGLE 30", "1 1 2", "ORI Y", "2 2 3", "ORI 5", "3 3 4", "ORI", "4 4 5",
                        "PROJDEF ZY YXZZ", "5 1 5"}),
              0);
    // The angle unit is the degree (its factor to ten digits).
    EXPECT_NEAR(Barre(1)->Angle, Pi / 6, 1e-9);
    EXPECT_EQ(Barre(1)->TypeOrient, 0);
    EXPECT_EQ(Barre(2)->TypeOrient, 3);
    // ORI puts the angle back to 0, so the 30 degrees of bar 1 do not reach bar 2.
    EXPECT_DOUBLE_EQ(Barre(2)->Angle, 0);
    EXPECT_EQ(Barre(3)->TypeOrient, 1);
    EXPECT_EQ(Barre(3)->NdOrient->NumExOXQ, 5);
    // ORI without a value returns to the default orientation.
    EXPECT_EQ(Barre(4)->TypeOrient, 0);
    EXPECT_EQ(Barre(5)->Aplomb, 4);
    EXPECT_EQ(Barre(5)->FixRotX1, 0);
    EXPECT_EQ(Barre(5)->FixRotX2, 5);

    // The next study starts without the projection codes of this one.
    ASSERT_EQ(ErreurDe({"1 1 2"}), 0);
    EXPECT_EQ(UA_BARRES::Reglages.FixRotX1, 0);
    EXPECT_EQ(UA_BARRES::Reglages.FixRotX2, 0);
    // ... but a block start keeps them.
    ASSERT_EQ(ErreurDe({"PROJDEF ZY YXZZ", "BARRES", "1 1 5"}), 0);
    EXPECT_EQ(UA_BARRES::Reglages.FixRotX2, 5);

    // ANGLE with a list turns existing bars (and their axes) by the angle.
    ASSERT_EQ(ErreurDe({mat, "1 1 2", "2 2 3", "ANGLE 90 1"}), 0);
    // With a list the angle goes to the bars named there; bar 2 is left alone and serves as
    // reference below.
    EXPECT_NEAR(Barre(1)->Angle, Pi / 2, 1e-9);
    EXPECT_DOUBLE_EQ(Barre(2)->Angle, 0);
    // The local y axis turned from the plumb one about the bar's X axis.
    EXPECT_NEAR(std::abs(Barre(1)->McbE.Ligne(2).x), 0, 1e-12);
    // For a unit vector, absolute components that add up to 1 mean that it lies along one axis: a
    // turn of 90 degrees leads from Y to Z or back.
    EXPECT_NEAR(std::abs(Barre(1)->McbE.Ligne(2).y) + std::abs(Barre(1)->McbE.Ligne(2).z), 1, 1e-9);
    // The product of the two y axes is 0 when they stand at right angles.
    EXPECT_NEAR(Barre(1)->McbE.Ligne(2).y * Barre(2)->McbE.Ligne(2).y +
                    Barre(1)->McbE.Ligne(2).z * Barre(2)->McbE.Ligne(2).z,
                0, 1e-9);

    struct Cas
    {
        QStringList lignes;
        QString options;
        qint32 erreur;
    };
    // 36 refuses the three commands in a plane problem. 32 is an unknown bar and 8 an unknown
    // node. PROJDEF wants two letters, then four; too few of them, or YXXZ, give 9, and the pair
    // XY gives 10.
    const Cas cas[] = {
        {{mat, "ANGLE 30"}, "OPTIONS PP", 36},   {{mat, "ORI X"}, "OPTIONS PP", 36},
        {{"PROJDEF ZY YXZZ"}, "OPTIONS PP", 36}, {{mat, "ANGLE"}, "OPTIONS PS", 9},
        {{mat, "ANGLE 10 7"}, "OPTIONS PS", 32}, {{mat, "ORI 99"}, "OPTIONS PS", 8},
        {{"PROJDEF XY YXZZ"}, "OPTIONS PS", 10}, {{"PROJDEF Y YXZZ"}, "OPTIONS PS", 9},
        {{"PROJDEF ZY YXZ"}, "OPTIONS PS", 9},   {{"PROJDEF ZY YXXZ"}, "OPTIONS PS", 9},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ErreurDe(c.lignes, c.options), c.erreur)
            << c.lignes.join(" / ").toStdString() << " : " << TexteErreur().toStdString();
}

// Damping ratios and parameter sets are kept once in a shared list, and each bar holds its index
// there.
TEST_F(BarresTest, LateralRestraintDampingAndParameters)
{
    ASSERT_EQ(ErreurDe({"BLOCAGELAT 2", "AMORT 0.05", "1 1 2", "AMORT 0.02", "2 2 3", "AMORT 0.05", "3 3 4",
                        "BARRES", "4 4 5"}),
              0);
    // The second BARRES line follows the first block directly and leaves the value at 2; with
    // LIAISONS in between, as in the next study, it goes back to 1.
    EXPECT_DOUBLE_EQ(UA_TypesBarres::Reglages.CoefBlocageLat, 2);
    EXPECT_EQ(Barre(1)->ixAmort0, 0);
    EXPECT_EQ(Barre(2)->ixAmort0, 1);
    // The ratio 0.05 given again finds its first entry, so the list ends up with two values for
    // three commands.
    EXPECT_EQ(Barre(3)->ixAmort0, 0);
    // The new BARRES line ends the damping: -1 means that the bar has none.
    EXPECT_EQ(Barre(4)->ixAmort0, -1);
    EXPECT_EQ(UValeursCalcul::TauxAmortissement, (std::vector<double>{0.05, 0.02}));
    // A block opened anew puts the restraint back to 1.
    ASSERT_EQ(ErreurDe({"BLOCAGELAT 2", "1 1 2", "LIAISONS", "BARRES", "2 2 1"}), 0)
        << TexteErreur().toStdString();
    EXPECT_DOUBLE_EQ(UA_TypesBarres::Reglages.CoefBlocageLat, 1);

    for (const char* l : {"BLOCAGELAT 0.5", "BLOCAGELAT", "AMORT -0.1", "AMORT"})
        EXPECT_EQ(ErreurDe({QString::fromLatin1(l)}), 2) << l;
    EXPECT_EQ(ErreurDe({"PARAMS X=1"}), 187);

    // PARAMS: a per-bar set becomes current for the bars that follow.
    const QString mat = QStringLiteral("CARMAT ACIER 210000 81000 7850 0.000012");
    ASSERT_EQ(ErreurDe({mat, "1 1 2", "PARAMS KCRSECTION=0.8", "2 2 3", "PARAMS", "3 3 4"}), 0)
        << TexteErreur().toStdString();
    // Index 0 is the common set and KCRSECTION=0.8 opens set 1. PARAMS alone goes back to index 0
    // for the bars that follow.
    EXPECT_EQ(Barre(1)->ixParamsBarres0, 0);
    EXPECT_EQ(Barre(2)->ixParamsBarres0, 1);
    EXPECT_DOUBLE_EQ(UParams::ParamsBarres[1].KcrSection, 0.8);
    EXPECT_EQ(Barre(3)->ixParamsBarres0, 0);
    // The parameters reader reports its own errors.
    EXPECT_EQ(ErreurDe({mat, "PARAMS INCONNU=1"}), 191);
}

// LB gives the length in the current unit: 5 m read under UNITES CM is 500. LG must be declared
// before the study that assigns it.
TEST_F(BarresTest, LengthFunction)
{
    ASSERT_TRUE(Lire(QStringList{"REEL LG"} << Etude({"1 1 5", "UNITES CM", "LG = LB(1)"})))
        << TexteErreur().toStdString();
    ASSERT_TRUE(Var("LG"));
    EXPECT_NEAR(Var("LG")->val_D(), 500, 1e-9);
    double r = 0;
    EXPECT_TRUE(UO_Analfic::FonctionLgBarre(r, 1));
    // The function reports an unknown bar by returning false.
    EXPECT_FALSE(UO_Analfic::FonctionLgBarre(r, 77));
    // Read as an expression, an unknown bar gives no value.
    EXPECT_FALSE(Lire(QStringList{"REEL LG"} << Etude({"1 1 5", "LG = LB(77)"})));
}

// The echo runs from LIST to FLIST, so bar 13 must not appear.
TEST_F(BarresTest, EchoOfTheBarsUnderList)
{
    ASSERT_EQ(ErreurDe({"LIST", "12 1 2", "FLIST", "13 2 3"}), 0);
    const QStringList l = Messages(u'L');
    // The bar and its two nodes are right-aligned in ten characters each, followed by the profile
    // name.
    const QString attendu = QStringLiteral("        12         1         2              IPE300");
    EXPECT_TRUE(l.contains(attendu)) << l.join("|").toStdString();
    for (const QString& m : l)
        EXPECT_FALSE(m.contains(QStringLiteral("        13"))) << m.toStdString();
}

// Inserting a block creates its bars through ProcDefinirBarre, not through bar lines. Such a bar
// still takes the current damping, here index 0, but no type, although the study has one.
TEST_F(BarresTest, BlockInsertionDefinesItsBarsHere)
{
    ASSERT_EQ(ErreurDe({"AMORT 0.03", "1 1 2"}), 0);
    ASSERT_TRUE(UO_BLOC::ProcDefinirBarre);
    TNoeud* n1 = UO_Noeud::TrouverNoeud(1, false, 0);
    TNoeud* n6 = UO_Noeud::TrouverNoeud(6, false, 0);
    TNoeud* n3 = UO_Noeud::TrouverNoeud(3, false, 0);
    TBarre* b = TBarre::Create();
    UO_BLOC::ProcDefinirBarre(b, 7, n1, n3, false);
    EXPECT_EQ(UEltsGlb::TrouverElement(7), b);
    EXPECT_EQ(b->ixAmort0, 0);
    EXPECT_DOUBLE_EQ(b->LBarre(), 2);
    EXPECT_EQ(b->TypeB(), nullptr);
    TBarre* c = TBarre::Create();
    EXPECT_THROW(UO_BLOC::ProcDefinirBarre(c, 8, n1, n6, false), EAbandonSilencieux);
    // The same check as for a bar line: nodes 1 and 6 give 38 here too. The exception carries no
    // number; it is read through Erreur.
    EXPECT_EQ(Erreur(), 38);

    // By node numbers: a missing node names the bar and the node.
    TBarre* d = TBarre::Create();
    EXPECT_THROW(UA_BARRES::DefinirBarreNumeros(d, 9, 1, false, 99), EAbandonSilencieux);
    EXPECT_EQ(Erreur(), 8);
    EXPECT_TRUE(TexteErreur().contains("Barre 9 - Noeud 99")) << TexteErreur().toStdString();
    // The failed call left number 9 free and d usable, so the same bar can be defined again with
    // nodes that exist.
    UA_BARRES::DefinirBarreNumeros(d, 9, 2, false, 4);
    EXPECT_DOUBLE_EQ(d->LBarre(), 2);
    EXPECT_EQ(UA_BARRES::TrouverElementOuSignaler(9, 0), d);
    EXPECT_EQ(UA_BARRES::TrouverElementOuSignaler(10, 0), nullptr);
    // The second argument is the error to raise when nothing is found; with 0, as above, the
    // caller gets a null pointer.
    EXPECT_THROW(UA_BARRES::TrouverElementOuSignaler(10, 32), EAbandonSilencieux);
    EXPECT_EQ(Erreur(), 32);
}

// A prefix is accepted as a whole word, in either case. Otherwise the code is 0 and the position
// stays at 1, so that another reader can try the word.
TEST_F(BarresTest, ComponentPrefixesAndMasks)
{
    struct Cas
    {
        const char* texte;
        qint32 code;
        qint32 reste; // position after the read
    };
    // The codes here fit one pattern: a ten for the prefix (none 330, L 340, K 350, B 360) plus 0
    // to 5 for TX, TY, TZ, RX, RY, RZ. LRZ is 340 + 5.
    const Cas cas[] = {{"TX", 330, 3}, {"lrz", 345, 4}, {"KTY", 351, 4}, {"BRX", 363, 4},
                       {"LRZ2", 0, 1}, {"ARZ", 0, 1},   {"RN", 0, 1},    {"* ", 0, 1}};
    for (const Cas& c : cas) {
        TAnalFic l = TAnalFic::InitStr(QString::fromLatin1(c.texte));
        EXPECT_EQ(UA_BARRES::LirePrefixeComposante(l), c.code) << c.texte;
        EXPECT_EQ(l.PCar, c.reste) << c.texte;
    }
    TAnalFic l = TAnalFic::InitStr(QStringLiteral("*-0LObx F"));
    // The mask reader is given l, but the current reader is set to it as well, as in a real
    // reading.
    UGlobAnalyse::LecteurCourant = &l;
    std::array<qint32, 6> etats{};
    ASSERT_TRUE(UA_BARRES::LireMasqueComposantes(l, etats));
    // One state per component: -1 for a hyphen, 0 released for 0, L or O, 1 held for b or x.
    EXPECT_EQ(etats, (std::array<qint32, 6>{-1, 0, 0, 0, 1, 1}));
    // The position after the mask must be on the next word, F, whose code is 327.
    EXPECT_EQ(l.LireMotReserve(), 327);
    TAnalFic sans = TAnalFic::InitStr(QStringLiteral("D"));
    EXPECT_FALSE(UA_BARRES::LireMasqueComposantes(sans, etats));
    EXPECT_EQ(sans.PCar, 1);
    // l ends with this test, so the global pointer must not keep its address.
    UGlobAnalyse::LecteurCourant = nullptr;
}
