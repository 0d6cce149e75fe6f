/*
 * Checks the units of the listings: a table with one row per section, holding a unit index and a
 * number of decimals for each quantity, and the units currently in force. The table is written to
 * and read from a tabbed text or an older fixed-width block, and ActiverUnitesRubrique copies a
 * row into UnitesCourantes with names, factors and derived coefficients. The units command changes
 * only those current units, never the table. Both are globals, so the fixture resets them before
 * and after each test. The last tests cover the defaults stored in unitesdef.dat.
 */
#include "study/UUnites.h"

#include "study/EtatErreursTest.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace UUnites;
using namespace UGlobAnalyse;

namespace {

// One row as text: seven pairs of unit index and decimals in the order of the quantities, closed
// by -1. It stands for the units 1, 3, 3, 2, 2, 3, 1 with the decimals 3, 0, 1, 3, 0, 3, 3.
const QString LigneDefaut = QStringLiteral("\t1\t3\t3\t0\t3\t1\t2\t3\t2\t0\t3\t3\t1\t3\t-1");

QString TexteDefaut()
{
    // The header is the version followed by the unit system, 0 being metric. Rows bring their own
    // leading TAB, so no separator is added between them.
    QString s = QStringLiteral("VU02\t0");
    for (int i = 0; i < NbRubriques; ++i)
        s += LigneDefaut;
    return s;
}

// Fresh units state for every test: the table at the defaults, base units in force with the
// default decimals, no reader active.
class UnitesTest : public EtatErreursTest
{
protected:
    void SetUp() override
    {
        EtatErreursTest::SetUp();
        RemettreAZero();
    }
    void TearDown() override
    {
        // Runs before the base TearDown and leaves the globals at their defaults for tests that do
        // not use this fixture.
        RemettreAZero();
        EtatErreursTest::TearDown();
    }
    static void RemettreAZero()
    {
        for (auto& r : TableUnites)
            r = RubriqueParDefaut();
        SystemeUnites = 0;
        // InitUnitesDeBase leaves the decimals alone, so the default row is activated first to
        // bring them back. The reverse order would leave the names and factors that come from the
        // table instead of the base ones.
        ActiverUnitesRubrique(ruDefaut);
        InitUnitesDeBase();
    }
    static const TUniteCourante& G(int q) { return UnitesCourantes.Grandeurs[q]; }
    static TRubriqueUnites Rubrique(std::initializer_list<int> u, std::initializer_list<int> d)
    {
        // Values not given stay 0, which the tests use when only one of the two arrays matters.
        // Each list may hold at most NbGrandeurs values, as nothing checks the index.
        TRubriqueUnites r{};
        int i = 0;
        for (int v : u)
            r.Unites[i++] = qint8(v);
        i = 0;
        for (int v : d)
            r.Decimales[i++] = qint8(v);
        return r;
    }
    static bool TableParDefaut()
    {
        for (const auto& r : TableUnites)
            if (!(r == RubriqueParDefaut()))
                return false;
        return true;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Units text

TEST_F(UnitesTest, ExactDefaultText)
{
    EXPECT_EQ(Unites2Str(), TexteDefaut());
    Str2Unites(TexteDefaut());
    EXPECT_TRUE(TableParDefaut());
    EXPECT_EQ(SystemeUnites, 0);
    EXPECT_EQ(Unites2Str(), TexteDefaut());
}

TEST_F(UnitesTest, RoundTripOfAnyTable)
{
    SystemeUnites = 1;
    for (int r = 0; r < NbRubriques; ++r)
        for (int q = 0; q < NbGrandeurs; ++q) {
            // Indices without a unit are stored in the table as they are, so the text has to carry
            // them unchanged.
            TableUnites[r].Unites[q] = qint8((r + q) % 7);     // 0 and 6 included
            TableUnites[r].Decimales[q] = qint8((r * q) % 10); // 0 to 9
        }
    // The end mark is recognised only where a unit index is expected. This pair writes -3 then -1,
    // and the row must go on after it.
    TableUnites[5].Unites[2] = -3;
    TableUnites[5].Decimales[2] = -1; // a decimal -1 is a value, not the end of the row
    TRubriqueUnites attendu[NbRubriques];
    std::copy(std::begin(TableUnites), std::end(TableUnites), attendu);
    const QString texte = Unites2Str();

    for (auto& r : TableUnites)
        r = RubriqueParDefaut();
    // System and rows are both put back to their defaults, so whatever matches afterwards must
    // have come from the text.
    SystemeUnites = 0;
    Str2Unites(texte);
    EXPECT_EQ(SystemeUnites, 1);
    for (int r = 0; r < NbRubriques; ++r)
        EXPECT_EQ(TableUnites[r], attendu[r]) << r;
    EXPECT_EQ(Unites2Str(), texte);
}

TEST_F(UnitesTest, IncompleteSectionsKeepTheDefaults)
{
    // Row 0: two pairs; row 1: ends in the middle of its third pair's decimals; nothing after.
    TableUnites[3] = Rubrique({3, 3, 3, 3, 3, 3, 3}, {9, 9, 9, 9, 9, 9, 9});
    Str2Unites(QStringLiteral("VU02\t0\t2\t5\t1\t1\t-1\t3\t4\t2\t2\t3"));
    // The text gives the pairs 2, 5 and 1, 1 before the -1, and the other five quantities take
    // their default values.
    EXPECT_EQ(TableUnites[0], Rubrique({2, 1, 3, 2, 2, 3, 1}, {5, 1, 1, 3, 0, 3, 3}));
    // The third pair has its unit 3 but no decimals. They read as 0, not as the default 1, while
    // the quantities after it keep their defaults.
    EXPECT_EQ(TableUnites[1], Rubrique({3, 2, 3, 2, 2, 3, 1}, {4, 2, 0, 3, 0, 3, 3}));
    // Row 3 held other values before the reading: a section absent from the text goes back to its
    // defaults rather than keeping what it had.
    for (int r = 2; r < NbRubriques; ++r)
        EXPECT_EQ(TableUnites[r], RubriqueParDefaut()) << r;
}

TEST_F(UnitesTest, TheEighthPairIsIgnored)
{
    // Seven pairs fill the row, and the pairs 6, 6 and 7, 7 are skipped up to the -1. Stopping
    // right after the seventh pair would make row 1 start with 6, 6 instead of 3, 5.
    Str2Unites(QStringLiteral("VU02\t0\t2\t1\t2\t1\t2\t1\t2\t1\t2\t1\t2\t1\t2\t1\t6\t6\t7\t7\t-1\t3\t5\t-1"));
    EXPECT_EQ(TableUnites[0], Rubrique({2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(TableUnites[1], Rubrique({3, 3, 3, 2, 2, 3, 1}, {5, 0, 1, 3, 0, 3, 3}));
}

TEST_F(UnitesTest, TextsWithoutEffect)
{
    TableUnites[2] = Rubrique({2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1});
    SystemeUnites = 1;
    const QString avant = Unites2Str();
    // Blank texts and readable versions other than 02 are ignored without an error, and neither
    // the table nor the system is touched.
    for (const char* t : {"", "   \t\r\n ", "VU03\t0\t1\t1\t-1", "VU1\t0\t1\t1\t-1"})
        Str2Unites(QString::fromLatin1(t));
    EXPECT_EQ(Unites2Str(), avant);
}

TEST_F(UnitesTest, AnUnreadableVersionRaisesTheConversionError)
{
    const QString avant = Unites2Str();
    // After "VU" these leave "x2", nothing, "2x" and "-", none of which is an integer. The
    // exception has to come before any change to the table.
    for (const char* t : {"VUx2\t0\t1\t-1", "VU\t0", "VU2x\t1", "VU-\t1"}) {
        try {
            Str2Unites(QString::fromLatin1(t));
            ADD_FAILURE() << t;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().endsWith(" n'est pas une valeur entière correcte"))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(Unites2Str(), avant);
}

TEST_F(UnitesTest, ASystemOutsideTheTablesReadsAsMetric)
{
    // Any other value would index outside the two systems' tables.
    Str2Unites(QStringLiteral("VU02\t7") + LigneDefaut);
    EXPECT_EQ(SystemeUnites, 0);
    ActiverUnitesRubrique(ruDefaut);
    // The default row has length index 1, which names the metre in the metric list and the yard in
    // the imperial one.
    EXPECT_EQ(G(guLongueur).Nom, "m");
}

// ---------------------------------------------------------------------------
// Old units block

TEST_F(UnitesTest, OldBlockRead)
{
    SystemeUnites = 1;
    for (auto& r : TableUnites)
        r = Rubrique({2, 2, 2, 2, 3, 1, 2}, {7, 7, 7, 7, 7, 7, 7});
    // A section takes 24 characters: four unit codes of three digits for length, force, stress and
    // angle, then their four decimals. Here the codes 1, 4, 10 and 11 become the indices 1, 3, 3
    // and 2, with the decimals 3, 0, 1 and 3.
    Str2Unites(QStringLiteral("001004010011003000001003").repeated(13));
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(TableUnites[r], RubriqueParDefaut()) << r;
    // The block covers 13 sections and has no codes for mass, time and frequency. Those quantities
    // and this last section go back to their defaults, while the unit system is left as it was.
    EXPECT_EQ(TableUnites[ruDynamique], RubriqueParDefaut());
    EXPECT_EQ(SystemeUnites, 1);
}

TEST_F(UnitesTest, OldBlockCodesTranslated)
{
    // cm, kN (7), daN/mm² (9), grad (12); then mm, N (6), daN/cm² (8), rad (13); then the codes
    // that the table maps to nothing (lengths 4, forces 1, stresses 14, angles 3) and out of range.
    Str2Unites(QStringLiteral("002007009012005002009004") + QStringLiteral("003006008013000000000000") +
               QStringLiteral("004001014003001001001001") + QStringLiteral("099000015-01001001001001"));
    EXPECT_EQ(TableUnites[0], Rubrique({2, 2, 1, 3, 2, 3, 1}, {5, 2, 9, 4, 0, 3, 3}));
    EXPECT_EQ(TableUnites[1], Rubrique({3, 4, 2, 4, 2, 3, 1}, {0, 0, 0, 0, 0, 3, 3}));
    // A code without a translation gives the default unit of its quantity, not index 0: force 1
    // becomes index 3 and angle 3 becomes index 2. The decimals are taken as read.
    EXPECT_EQ(TableUnites[2], Rubrique({1, 3, 3, 2, 2, 3, 1}, {1, 1, 1, 1, 0, 3, 3}));
    EXPECT_EQ(TableUnites[3], Rubrique({1, 3, 3, 2, 2, 3, 1}, {1, 1, 1, 1, 0, 3, 3}));
}

TEST_F(UnitesTest, ShortOldBlock)
{
    Str2Unites(QStringLiteral("002007009012005002009004"));
    EXPECT_EQ(TableUnites[0], Rubrique({2, 2, 1, 3, 2, 3, 1}, {5, 2, 9, 4, 0, 3, 3}));
    // Every code after the end reads 1: lengths in m, the others at their defaults, decimals 1.
    for (int r = 1; r < 13; ++r)
        EXPECT_EQ(TableUnites[r], Rubrique({1, 3, 3, 2, 2, 3, 1}, {1, 1, 1, 1, 0, 3, 3})) << r;
    EXPECT_EQ(TableUnites[ruDynamique], RubriqueParDefaut());
}

TEST_F(UnitesTest, AnUnreadableOldBlockCodeKeepsTheSectionsRead)
{
    for (auto& r : TableUnites)
        r = Rubrique({2, 2, 2, 2, 2, 2, 2}, {7, 7, 7, 7, 7, 7, 7});
    // The second section reads 001 correctly, then fails on "0x4". Sections are stored one by one,
    // so the first remains and the third is never reached.
    EXPECT_THROW(Str2Unites(QStringLiteral("002007009012005002009004") + QStringLiteral("0010x4")),
                 EConvertError);
    EXPECT_EQ(TableUnites[0], Rubrique({2, 2, 1, 3, 2, 3, 1}, {5, 2, 9, 4, 0, 3, 3}));
    EXPECT_EQ(TableUnites[1], RubriqueParDefaut()); // reset before the faulty code
    EXPECT_EQ(TableUnites[2], Rubrique({2, 2, 2, 2, 2, 2, 2}, {7, 7, 7, 7, 7, 7, 7}));
}

TEST_F(UnitesTest, WritingTheOldBlock)
{
    const QString defaut = QStringLiteral("001004010011003000001003").repeated(13);
    EXPECT_EQ(UnitesEnFormatV3(TexteDefaut()), defaut);

    // MN and the stress units with no old code become 000; the fourteenth section and the
    // system are not written.
    TableUnites[0] = Rubrique({3, 1, 5, 5, 1, 1, 1}, {2, 4, 0, 6, 1, 1, 1});
    TableUnites[12] = Rubrique({2, 6, 4, 1, 1, 1, 1}, {9, 9, 9, 9, 1, 1, 1});
    TableUnites[13] = Rubrique({2, 2, 2, 2, 2, 2, 2}, {9, 9, 9, 9, 9, 9, 9});
    SystemeUnites = 1;
    const QString bloc = UnitesEnFormatV3(Unites2Str());
    // 13 sections of 24 characters, whatever the table holds.
    ASSERT_EQ(bloc.size(), 312);
    // Length 3 gives 003, force 1 and stress 5 have no old code, and angle 5 becomes 014. The
    // decimals 2, 4, 0 and 6 follow.
    EXPECT_EQ(bloc.left(24), "003000000014002004000006");
    // Force 6 becomes 005, while stress 4 and angle 1 both become 000.
    EXPECT_EQ(bloc.mid(12 * 24), "002005000000009009009009");
    EXPECT_EQ(bloc.mid(24, 11 * 24), defaut.mid(24, 11 * 24));

    // A negative number of decimals must not shift the later fields.
    TableUnites[0].Decimales[0] = -2;
    EXPECT_EQ(UnitesEnFormatV3(Unites2Str()).size(), 312);
}

TEST_F(UnitesTest, OldBlockRoundTrip)
{
    // Mass, time and frequency are given their default values here, because the block cannot carry
    // them and the reading puts the defaults in their place.
    TableUnites[4] = Rubrique({3, 2, 1, 5, 2, 3, 1}, {1, 2, 3, 4, 0, 3, 3});
    const QString bloc = UnitesEnFormatV3(Unites2Str());
    for (auto& r : TableUnites)
        r = Rubrique({2, 2, 2, 2, 2, 2, 2}, {7, 7, 7, 7, 7, 7, 7});
    Str2Unites(bloc);
    EXPECT_EQ(TableUnites[4], Rubrique({3, 2, 1, 5, 2, 3, 1}, {1, 2, 3, 4, 0, 3, 3}));
    EXPECT_EQ(TableUnites[5], RubriqueParDefaut());
}

// ---------------------------------------------------------------------------
// Units in force

TEST_F(UnitesTest, BaseUnits)
{
    SystemeUnites = 1;
    UnitesCourantes.Choix.Decimales[0] = 7;
    UnitesCourantes.Grandeurs[0].Decimales = 6;
    // Fills the current units with values that all differ from the base ones in name or index, and
    // sets every number of decimals to 7, so the checks show what InitUnitesDeBase replaces and
    // what it keeps.
    AppliquerUnites(Rubrique({2, 1, 1, 4, 1, 1, 4}, {7, 7, 7, 7, 7, 7, 7}).Unites,
                    Rubrique({}, {7, 7, 7, 7, 7, 7, 7}).Decimales);
    InitUnitesDeBase();
    EXPECT_EQ(SystemeUnites, 1); // the table's system is not the reading's business
    EXPECT_EQ(UnitesCourantes.Choix.Unites[0], 1);
    EXPECT_EQ(UnitesCourantes.Choix.Unites[6], 1);
    // The base stress name is padded with three blanks, unlike the "MPa" that comes from the
    // tables.
    const char* noms[] = {"m", "daN", "MPa   ", "deg", "kg", "s", "Hz"};
    // Compared exactly: the degree is the rounded constant 0.01745329252, not a value computed
    // from pi.
    const double facteurs[] = {1, 10, 1000000, 0.01745329252, 1, 1, 1};
    for (int q = 0; q < NbGrandeurs; ++q) {
        EXPECT_EQ(G(q).Nom, noms[q]) << q;
        EXPECT_EQ(G(q).Facteur, facteurs[q]) << q;
        EXPECT_EQ(G(q).Decimales, 7) << q; // decimals untouched
        EXPECT_EQ(UnitesCourantes.Choix.Decimales[q], 7) << q;
    }
    const TUnitesCourantes& uc = UnitesCourantes;
    EXPECT_EQ(uc.CoefSurface, 1);
    EXPECT_EQ(uc.CoefVolume, 1);
    EXPECT_EQ(uc.CoefInertie, 1);
    EXPECT_EQ(uc.CoefParLongueur, 1);
    // The force unit is the daN, so a moment in daN·m, a force per metre and a pressure in daN/m²
    // are each worth 10 in internal units.
    EXPECT_EQ(uc.CoefMoment, 10);
    EXPECT_EQ(uc.CoefForceLineique, 10);
    EXPECT_EQ(uc.CoefPression, 10);
    EXPECT_EQ(uc.CoefMasseVolumique, 1);
}

TEST_F(UnitesTest, AReadingKeepsTheTablesSystem)
{
    // The document's table in imperial units, made current before the reading.
    TableUnites[ruNoeuds] = Rubrique({2, 3, 3, 2, 2, 3, 1}, {2, 0, 1, 3, 0, 3, 3});
    SystemeUnites = 1;
    const QString document = Unites2Str();

    // The reading: metric base units, and the units command names metric units.
    InitUnitesDeBase();
    EXPECT_EQ(G(guLongueur).Nom, "m");
    EXPECT_EQ(FacteurLongueur(), 1);
    EXPECT_EQ(FacteurForce(), 10);
    // The words are looked up among the metric units even though SystemeUnites says imperial,
    // since a reading works in metric.
    LireCommandeUnites(QStringLiteral("CM KN"));
    EXPECT_EQ(G(guLongueur).Nom, "cm");
    EXPECT_EQ(FacteurLongueur(), 0.01);
    EXPECT_EQ(G(guForce).Nom, "kN");
    EXPECT_EQ(FacteurForce(), 1000);
    EXPECT_EQ(G(guContrainte).Nom, "MPa");
    EXPECT_EQ(FacteurContrainte(), 1e6);

    // After it, the listings use the document's units and nothing new is stored back.
    ActiverUnitesRubrique(ruNoeuds);
    // Index 2 is the centimetre in metric but the foot here: activating a row follows
    // SystemeUnites again and discards what the command had set.
    EXPECT_EQ(G(guLongueur).Nom, "ft");
    EXPECT_EQ(FacteurLongueur(), 0.3048);
    EXPECT_EQ(G(guLongueur).Decimales, 2);
    EXPECT_EQ(Unites2Str(), document);
}

TEST_F(UnitesTest, CommandCmKn)
{
    LireCommandeUnites(QStringLiteral("CM KN"));
    EXPECT_EQ(G(guLongueur).Nom, "cm");
    EXPECT_EQ(G(guLongueur).Facteur, 0.01);
    EXPECT_EQ(G(guForce).Nom, "kN");
    EXPECT_EQ(G(guForce).Facteur, 1000);
    // The others keep their default units (applied now from the table, so "MPa" unpadded).
    EXPECT_EQ(G(guContrainte).Nom, "MPa");
    EXPECT_EQ(G(guContrainte).Facteur, 1e6);
    EXPECT_EQ(G(guAngle).Nom, "deg");
    EXPECT_EQ(G(guMasse).Nom, "kg");
    EXPECT_EQ(G(guTemps).Nom, "s");
    EXPECT_EQ(G(guCycle).Nom, "Hz");
    for (int q = 0; q < NbGrandeurs; ++q)
        EXPECT_EQ(G(q).Decimales, DecimalesDefaut[q]) << q;

    // 1 kN·cm = 10 N·m; 1 kN/cm² = 1E7 Pa; 1 kN/cm = 1E5 N/m; 1 cm² = 1E-4 m², 1 cm⁴ = 1E-8 m⁴.
    const TUnitesCourantes& uc = UnitesCourantes;
    // Tolerances follow the size of each value, because 0.01 has no exact binary form and its
    // products and quotients carry rounding errors.
    EXPECT_NEAR(uc.CoefMoment, 10, 1e-12);
    EXPECT_NEAR(uc.CoefPression, 1e7, 1e-5);
    EXPECT_NEAR(uc.CoefForceLineique, 1e5, 1e-8);
    EXPECT_NEAR(uc.CoefSurface, 1e-4, 1e-18);
    EXPECT_NEAR(uc.CoefVolume, 1e-6, 1e-20);
    EXPECT_NEAR(uc.CoefInertie, 1e-8, 1e-22);
    EXPECT_NEAR(uc.CoefParLongueur, 100, 1e-12);
    EXPECT_NEAR(uc.CoefMasseVolumique, 1e6, 1e-6); // kg/cm³
}

TEST_F(UnitesTest, InputFactors)
{
    // mm, T (1E4 N), to (1E3 kg), grad, min, tr/min; stresses stay in MPa.
    LireCommandeUnites(QStringLiteral("mm t to grad min"));
    // The index is set directly in the current choice, and names, factors and coefficients follow
    // only once AppliquerUnites runs.
    UnitesCourantes.Choix.Unites[guCycle] = 3;
    // The arguments are arrays of the very state that the call updates, so it has to work when its
    // input and its output are the same.
    AppliquerUnites(UnitesCourantes.Choix.Unites, UnitesCourantes.Choix.Decimales);
    struct Cas
    {
        const char* nom;
        double valeur;
        double attendu; // one unit of the text in internal units
    };
    // Derived factors combine the units in force. A moment is 1E4 N times 1E-3 m, or 10; a spring
    // stiffness is 1E4 / 1E-3, or 1E7; a density is 1E3 kg over 1E-9 m³, or 1E12.
    const Cas cas[] = {
        {"longueur", FacteurLongueur(), 1e-3},
        {"déplacement", FacteurDeplacement(), 1e-3},
        {"force", FacteurForce(), 1e4},
        {"moment", FacteurMoment(), 10},
        {"contrainte", FacteurContrainte(), 1e6},
        {"angle", FacteurAngle(), M_PI / 200},
        {"rotation", FacteurRotation(), M_PI / 200},
        {"masse", FacteurMasse(), 1e3},
        {"masse volumique", FacteurMasseVolumique(), 1e12},
        {"temps", FacteurTemps(), 60},
        {"pulsation", FacteurPulsation(), 1.0 / 60},
        {"température", FacteurTemperature(), 1},
        {"surface", FacteurSurface(), 1e-6},
        {"module", FacteurModule(), 1e-9},
        {"inertie", FacteurInertie(), 1e-12},
        {"ressort", FacteurRessort(), 1e7},
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(c.valeur / c.attendu, 1.0, 1e-9) << c.nom;
}

TEST_F(UnitesTest, CommandNamesRecognised)
{
    struct Cas
    {
        const char* texte;
        int grandeur;
        int index;
    };
    // "T" is a force and "to" a mass, and "kg" selects the force unit, not the mass. Indices start
    // at 1 and case does not matter.
    const Cas cas[] = {
        {"KG", guForce, 5}, {"mn", guForce, 1}, {"T", guForce, 6},    {"dan", guForce, 3},
        {"n", guForce, 4},  {"to", guMasse, 1}, {"mrad", guAngle, 5}, {"rad", guAngle, 4},
        {"h", guTemps, 1},  {"MS", guTemps, 4}, {"hz", guCycle, 1},   {"mm", guLongueur, 3},
    };
    for (const Cas& c : cas) {
        InitUnitesDeBase();
        // The indices that InitUnitesDeBase sets, so a single word must change its own quantity
        // and no other.
        const qint8 avant[NbGrandeurs] = {1, 3, 3, 2, 2, 3, 1};
        LireCommandeUnites(QString::fromLatin1(c.texte));
        for (int q = 0; q < NbGrandeurs; ++q)
            EXPECT_EQ(UnitesCourantes.Choix.Unites[q], q == c.grandeur ? c.index : avant[q])
                << c.texte << " " << q;
    }
    InitUnitesDeBase();
    LireCommandeUnites(QStringLiteral("KG"));
    EXPECT_EQ(G(guForce).Facteur, 10); // the kilogram-force
    EXPECT_EQ(G(guMasse).Facteur, 1);

    // Runs of blanks and tabs between words, an empty text: no empty unit name.
    InitUnitesDeBase();
    LireCommandeUnites(QStringLiteral("  cm \t  kn  "));
    EXPECT_EQ(G(guLongueur).Nom, "cm");
    EXPECT_EQ(G(guForce).Nom, "kN");
    LireCommandeUnites(QString());
    // An empty command leaves the units of the previous one in force instead of going back to the
    // base units.
    EXPECT_EQ(G(guLongueur).Nom, "cm");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UnitesTest, CommandUnknownUnitError14)
{
    // FT and the stress, imperial and "mna" units are not command words; TRS is known to the
    // first test but is in no table.
    for (const char* mot : {"ft", "TRS", "mpa", "IN", "mna", "daN/cm²", "m*cm"}) {
        DernierTexteErreur.clear();
        InfosCalculEnregistrees.clear();
        const QString m = QString::fromUtf8(mot);
        // A valid word comes first, to show that the error names only the unknown word, put in
        // upper case.
        EXPECT_THROW(LireCommandeUnites(QStringLiteral("cm ") + m), EAbandonSilencieux) << mot;
        EXPECT_EQ(DernierTexteErreur, m.toUpper() + QStringLiteral(" : unité inconnue (erreur 14 )")) << mot;
        EXPECT_EQ(DernierCodeErreur, 14);
        EXPECT_TRUE(StopAnalyse);
    }

    // With a reader active, the same error also gives the line number and the text of the line,
    // and the stop prefix is added.
    LecteurSur(3, 10, QStringLiteral("UNITES FT"));
    EXPECT_THROW(LireCommandeUnites(QStringLiteral("FT")), EAbandonSilencieux);
    EXPECT_EQ(DernierTexteErreur,
              QStringLiteral(
                  "** arrêt analyse l.3 : FT : unité inconnue (erreur 14 )\r\n texte ligne : UNITES FT"));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().Type, QChar('E'));
}

TEST_F(UnitesTest, FormaterLongueur)
{
    EXPECT_EQ(UUnites::FormaterLongueur(1.5), "1.500");
    LireCommandeUnites(QStringLiteral("cm"));
    EXPECT_EQ(UUnites::FormaterLongueur(1.5), "150.000");
    UnitesCourantes.Grandeurs[guLongueur].Decimales = 0;
    // -0.126 m is -12.6 cm, which rounds to -13 with no decimals.
    EXPECT_EQ(UUnites::FormaterLongueur(-0.126), "-13");
    // A negative number of decimals acts as 0: 12.6 cm gives "13", not a rounding to ten
    // thousands.
    UnitesCourantes.Grandeurs[guLongueur].Decimales = -4;
    EXPECT_EQ(UUnites::FormaterLongueur(0.126), "13");

    // The program's decimal point, whatever the locale.
    const QLocale ancienne;
    // The default locale belongs to the whole process, and a French one would write a decimal
    // comma. It is put back below so that later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    UnitesCourantes.Grandeurs[guLongueur].Decimales = 2;
    EXPECT_EQ(UUnites::FormaterLongueur(0.5), "50.00");
    QLocale::setDefault(ancienne);
}

TEST_F(UnitesTest, ActivationOfEverySection)
{
    for (int r = 0; r < NbRubriques; ++r)
        for (int q = 0; q < NbGrandeurs; ++q) {
            // Keeps the index between 1 and the number of metric units of the quantity, which
            // differs from one quantity to another, so every cell has a real unit.
            TableUnites[r].Unites[q] = qint8(1 + (r + q) % NbUnites(0, q));
            TableUnites[r].Decimales[q] = qint8((r + 2 * q) % 10);
        }
    for (int r = 0; r < NbRubriques; ++r) {
        ActiverUnitesRubrique(r);
        EXPECT_EQ(UnitesCourantes.Choix, TableUnites[r]) << r;
        for (int q = 0; q < NbGrandeurs; ++q) {
            QString nom;
            double facteur = 0;
            // The expected name and factor are looked up directly for system 0, apart from the
            // activation, which must give the same result.
            ASSERT_TRUE(UniteDe(0, q, TableUnites[r].Unites[q], nom, facteur));
            EXPECT_EQ(G(q).Nom, nom) << r << " " << q;
            EXPECT_EQ(G(q).Facteur, facteur) << r << " " << q;
            EXPECT_EQ(G(q).Decimales, TableUnites[r].Decimales[q]) << r << " " << q;
        }
        const double L = G(guLongueur).Facteur, F = G(guForce).Facteur;
        EXPECT_DOUBLE_EQ(UnitesCourantes.CoefMoment, F * L) << r;
        EXPECT_DOUBLE_EQ(UnitesCourantes.CoefPression, F / (L * L)) << r;
    }
    // Out of range: nothing changes.
    const TRubriqueUnites avant = UnitesCourantes.Choix;
    // Valid sections run from 0 to 13, so 14 is the first one past the end.
    ActiverUnitesRubrique(14);
    ActiverUnitesRubrique(-1);
    EXPECT_EQ(UnitesCourantes.Choix, avant);
}

TEST_F(UnitesTest, ImperialSystem)
{
    SystemeUnites = 1;
    ActiverUnitesRubrique(ruDefaut);
    // The default indices are read in the imperial lists: length 1 is the yard instead of the
    // metre, force 3 the lbf instead of the daN.
    const char* noms[] = {"yd", "lbf", "tnf/sf", "deg", "sh tn", "s", "Hz"};
    for (int q = 0; q < NbGrandeurs; ++q)
        EXPECT_EQ(G(q).Nom, QString::fromUtf8(noms[q])) << q;
    EXPECT_EQ(G(guLongueur).Facteur, 0.9144);
    EXPECT_EQ(G(guForce).Facteur, 4.44822161526);
    EXPECT_EQ(G(guContrainte).Facteur, 95760.51796);
}

TEST_F(UnitesTest, IndexWithoutUnitInInternalUnits)
{
    // Index 0, one past the list, one valid only in the other system, negative.
    TableUnites[ruBarres] = Rubrique({0, 7, 7, -2, 6, 5, 5}, {3, 3, 3, 3, 3, 3, 3});
    ActiverUnitesRubrique(ruBarres);
    const char* internes[] = {"m", "N", "Pa", "rad", "kg", "s", "Hz"};
    for (int q = 0; q < NbGrandeurs; ++q) {
        EXPECT_EQ(G(q).Nom, internes[q]) << q;
        // Every quantity falls back to its internal unit with factor 1, so values are shown
        // unconverted instead of being scaled by a neighbouring entry.
        EXPECT_EQ(G(q).Facteur, 1.0) << q;
    }
    EXPECT_EQ(UnitesCourantes.Choix, TableUnites[ruBarres]); // stored as read
    EXPECT_EQ(UUnites::FormaterLongueur(2), "2.000");
    SystemeUnites = 1;
    ActiverUnitesRubrique(ruBarres);
    // Mass index 6 exists only in the imperial list. Since the index was stored as read, changing
    // the system is enough to give it a unit, while length 0 still has none.
    EXPECT_EQ(G(guMasse).Nom, "oz");
    EXPECT_EQ(G(guLongueur).Nom, "m");
}

TEST_F(UnitesTest, TableCells)
{
    // A cell may have a unit without decimals, as the length of the loads does. The loop below
    // checks that the opposite does not occur.
    EXPECT_TRUE(CaseAUnite(ruCharges, guLongueur));
    EXPECT_FALSE(CaseADecimales(ruCharges, guLongueur));
    EXPECT_TRUE(CaseADecimales(ruCharges, guContrainte));
    EXPECT_FALSE(CaseAUnite(ruNoeuds, guForce));
    EXPECT_TRUE(CaseAUnite(ruDynamique, guCycle));
    EXPECT_FALSE(CaseAUnite(ruDynamique, guLongueur));
    int u = 0, d = 0;
    for (int r = 0; r < NbRubriques; ++r)
        for (int q = 0; q < NbGrandeurs; ++q) {
            u += CaseAUnite(r, q);
            d += CaseADecimales(r, q);
            if (CaseADecimales(r, q)) {
                EXPECT_TRUE(CaseAUnite(r, q)) << r << " " << q;
            }
        }
    // One term for each of the 14 sections, 37 units in all, against 31 for the decimals below.
    EXPECT_EQ(u, 7 + 1 + 2 + 3 + 3 + 3 + 4 + 2 + 2 + 2 + 2 + 1 + 2 + 3);
    EXPECT_EQ(d, 7 + 1 + 2 + 3 + 3 + 3 + 2 + 1 + 1 + 2 + 1 + 1 + 1 + 3);
    // A section or a quantity just past the end gives false instead of reading outside the table.
    EXPECT_FALSE(CaseAUnite(14, 0));
    EXPECT_FALSE(CaseAUnite(0, 7));
}

// ---------------------------------------------------------------------------
// unitesdef.dat

class UnitesDefautFichierTest : public UnitesTest
{
protected:
    void SetUp() override
    {
        UnitesTest::SetUp();
        // Moves the writable locations to a test directory. It must come before the first use of
        // CheminPerso, otherwise the removal below would hit the user's real file.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(dossier.path());
        // A copy left by an interrupted run would be read before the program's file and change the
        // results.
        QFile::remove(CheminPerso());
    }
    void TearDown() override
    {
        // The removal comes while test mode is still on, because the path is computed at each call
        // and would otherwise be that of the real settings.
        QFile::remove(CheminPerso());
        KQZR::Utils::FixerRepertoireProgramme(QString());
        QStandardPaths::setTestModeEnabled(false);
        UnitesTest::TearDown();
    }
    static QString CheminPerso()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/unitesdef.dat";
    }
    QString CheminProgramme() const { return dossier.path() + "/unitesdef.dat"; }

    QTemporaryDir dossier;
};

TEST_F(UnitesDefautFichierTest, MissingOrEmptyChangesNothing)
{
    TableUnites[1] = Rubrique({2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1});
    const QString avant = Unites2Str();
    ChargerUnitesParDefaut();
    EXPECT_EQ(Unites2Str(), avant);
    // The content is the first argument and the path the second: this creates an empty file, which
    // must change nothing, just like a missing one.
    KQZR::StringUtils::RangerFichier(QString(), CheminProgramme());
    ChargerUnitesParDefaut();
    EXPECT_EQ(Unites2Str(), avant);
}

TEST_F(UnitesDefautFichierTest, ReadFromTheProgramFolderAndWrittenToTheUserFolder)
{
    // The file gives the system and one pair. The rest of the row and the other sections take
    // their defaults, and the line end after the -1 does no harm.
    KQZR::StringUtils::RangerFichier(QStringLiteral("VU02\t1\t2\t5\t-1\r\n"), CheminProgramme());
    ChargerUnitesParDefaut();
    EXPECT_EQ(SystemeUnites, 1);
    EXPECT_EQ(TableUnites[0], Rubrique({2, 3, 3, 2, 2, 3, 1}, {5, 0, 1, 3, 0, 3, 3}));

    TableUnites[7] = Rubrique({3, 2, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2});
    const QString ecrit = Unites2Str();
    RangerUnitesParDefaut();
    QString texte;
    KQZR::StringUtils::ChargerFichier(CheminPerso(), KQZR::StringUtils::ModeLecturePartagee, texte);
    // The stored text is exactly that of Unites2Str, with no line end added.
    EXPECT_EQ(texte, ecrit);

    // The user's copy comes before the program's.
    for (auto& r : TableUnites)
        r = RubriqueParDefaut();
    SystemeUnites = 0;
    ChargerUnitesParDefaut();
    // The program folder still holds its first file, in which section 7 has no values, so getting
    // the changed section back proves that the user's copy was read.
    EXPECT_EQ(Unites2Str(), ecrit);
}
