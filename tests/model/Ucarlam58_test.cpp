/*
 * Tests the table of rolled steel sections, the lookup of a section by name and the two builders
 * that turn the chosen row into properties and an outline. A lookup fills three shared variables,
 * the current name, type and row of values; column reads and builders then work from these, so a
 * selection has to come before them. The table tests check the text itself and recompute area and
 * inertia from the dimensions. The later tests run in a fixture that loads and frees the table,
 * and compare the builders' results in metres and outlines in whole millimetres with values worked
 * out by hand.
 */
#include "model/Ucarlam58.h"

#include "ContoursTest.h"
#include "SectionsLaminees.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "model/UTraVecPro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

using namespace Ucarlam58;

namespace {

// The section rows in the table's order, by family.
const char* const NomsSections[] = {
    "HD260x114 HD260x142 HD260x172 HD260x54.1 HD260x68.2 HD260x93.0 HD320x127 HD320x158 HD320x198 HD320x245 "
    "HD320x300 HD320x74.2 HD320x97.6 HD360x134 HD360x147 HD360x162 HD360x179 HD360x196 HD400x1086 HD400x187 "
    "HD400x216 HD400x237 HD400x262 HD400x287 HD400x314 HD400x347 HD400x382 HD400x421 HD400x463 HD400x509 "
    "HD400x551 HD400x592 HD400x634 HD400x677 HD400x744 HD400x818 HD400x900 HD400x990",
    "HE100A HE100AA HE100B HE100M HE1000A HE1000AA HE1000B HE1000M HE1000x393 HE1000x409 HE1000x488 "
    "HE1000x579 "
    "HE120A HE120AA HE120B HE120M HE140A HE140AA HE140B HE140M HE160A HE160AA HE160B HE160M HE180A HE180AA "
    "HE180B "
    "HE180M HE200A HE200AA HE200B HE200M HE220A HE220AA HE220B HE220M HE240A HE240AA HE240B HE240M HE260A "
    "HE260AA "
    "HE260B HE260M HE280A HE280AA HE280B HE280M HE300A HE300AA HE300B HE300M HE320A HE320AA HE320B HE320M "
    "HE340A "
    "HE340AA HE340B HE340M HE360A HE360AA HE360B HE360M HE400A HE400AA HE400B HE400M HE450A HE450AA HE450B "
    "HE450M "
    "HE500A HE500AA HE500B HE500M HE550A HE550AA HE550B HE550M HE600A HE600AA HE600B HE600M HE600x337 "
    "HE600x399 "
    "HE650A HE650AA HE650B HE650M HE650x343 HE650x407 HE700A HE700AA HE700B HE700M HE700x352 HE700x418 "
    "HE800A "
    "HE800AA HE800B HE800M HE800x373 HE800x444 HE900A HE900AA HE900B HE900M HE900x391 HE900x466",
    "HL1000A HL1000B HL1000M HL1000x296 HL1000x477 HL1000x554 HL1000x642 HL1000x748 HL1000x883 HL1100A "
    "HL1100B "
    "HL1100M HL1100R HL920x342 HL920x365 HL920x387 HL920x417 HL920x446 HL920x488 HL920x534 HL920x585 "
    "HL920x653 "
    "HL920x784 HL920x967",
    "HP200x43 HP200x53 HP220x57 HP260x75 HP260x87 HP305x110 HP305x126 HP305x149 HP305x180 HP305x186 "
    "HP305x223 "
    "HP305x79 HP305x88 HP305x95 HP320x103 HP320x117 HP320x147 HP320x184 HP320x88 HP360x109 HP360x133 "
    "HP360x152 "
    "HP360x174 HP360x180 HP360x84 HP400x122 HP400x140 HP400x158 HP400x176 HP400x194 HP400x213 HP400x231",
    "IPE80 IPE100 IPE120 IPE140 IPE160 IPE180 IPE200 IPE220 IPE240 IPE270 IPE300 IPE330 IPE360 IPE400 IPE450 "
    "IPE500 IPE550 IPE600 IPE750x147 IPE750x173 IPE750x196",
    "IPEA80 IPEA100 IPEA120 IPEA140 IPEA160 IPEA180 IPEA200 IPEA220 IPEA240 IPEA270 IPEA300 IPEA330 IPEA360 "
    "IPEA400 IPEA450 IPEA500 IPEA550 IPEA600",
    "IPEO180 IPEO200 IPEO220 IPEO240 IPEO270 IPEO300 IPEO330 IPEO360 IPEO400 IPEO450 IPEO500 IPEO550 IPEO600",
    "UB152x89x16 UB178x102x19 UB203x102x23 UB203x133x25 UB203x133x30 UB254x102x22 UB254x102x25 UB254x102x28 "
    "UB254x146x31 UB254x146x37 UB254x146x43 UB305x102x25 UB305x102x28 UB305x102x33 UB305x165x40 UB305x165x46 "
    "UB305x165x54 UB356x127x33 UB356x127x39 UB356x171x45 UB356x171x51 UB356x171x57 UB356x171x67 UB406x140x39 "
    "UB406x140x46 UB406x178x54 UB406x178x60 UB406x178x67 UB406x178x74 UB457x152x52 UB457x152x60 UB457x152x67 "
    "UB457x152x74 UB457x152x82 UB457x191x67 UB457x191x74 UB457x191x82 UB457x191x89 UB457x191x98 "
    "UB533x210x101 "
    "UB533x210x109 UB533x210x122 UB533x210x82 UB533x210x92 UB610x229x101 UB610x229x113 UB610x229x125 "
    "UB610x229x140 UB610x305x149 UB610x305x179 UB610x305x238 UB686x254x125 UB686x254x140 UB686x254x152 "
    "UB686x254x170 UB762x267x147 UB762x267x173 UB762x267x197 UB838x292x176 UB838x292x194 UB838x292x226 "
    "UB914x305x201 UB914x305x224 UB914x305x253 UB914x305x289 UB914x419x343 UB914x419x388",
    "UC152x152x23 UC152x152x30 UC152x152x37 UC203x203x46 UC203x203x52 UC203x203x60 UC203x203x71 UC203x203x86 "
    "UC254x254x107 UC254x254x132 UC254x254x167 UC254x254x73 UC254x254x89 UC305x305x118 UC305x305x137 "
    "UC305x305x158 UC305x305x198 UC305x305x240 UC305x305x283 UC305x305x97 UC356x368x129 UC356x368x153 "
    "UC356x368x177 UC356x368x202 UC356x406x235 UC356x406x287 UC356x406x340 UC356x406x393 UC356x406x467 "
    "UC356x406x551 UC356x406x634",
    "IPN80 IPN100 IPN120 IPN140 IPN160 IPN180 IPN200 IPN220 IPN240 IPN260 IPN280 IPN300 IPN320 IPN340 IPN360 "
    "IPN380 IPN400 IPN450 IPN500 IPN550",
    "IAO80 IAO100 IAO120 IAO140 IAO160 IAO180 IAO200 IAO220",
    "UAP80 UAP100 UAP130 UAP150 UAP175 UAP200 UAP220 UAP250 UAP300",
    "UPE80 UPE100 UPE120 UPE140 UPE160 UPE180 UPE200 UPE220 UPE240 UPE270 UPE300 UPE330 UPE360 UPE400",
    "UPN80 UPN100 UPN120 UPN140 UPN160 UPN180 UPN200 UPN220 UPN240 UPN260 UPN280 UPN300 UPN320 UPN350 UPN380 "
    "UPN400",
    "U3015 U4020_4 U4020_5 U4035 U5025_4 U5025_5 U5025_6 U5038 U6030 U6040 U6542 U7040",
    "L20x3 L25x3 L25x4 L30x3 L30x4 L35x3.5 L35x4 L40x4 L40x5 L45x4.5 L50x4 L50x5 L50x6 L60x5 L60x6 L60x8 "
    "L65x7 "
    "L70x6 L70x7 L75x6 L75x8 L80x8 L80x10 L90x7 L90x8 L90x9 L90x10 L100x8 L100x10 L100x12 L110x10 L110x12 "
    "L120x10 "
    "L120x11 L120x12 L120x13 L120x15 L130x12 L140x10 L140x13 L150x10 L150x12 L150x14 L150x15 L150x18 L160x14 "
    "L160x15 L160x16 L160x17 L180x13 L180x14 L180x15 L180x16 L180x17 L180x18 L180x19 L180x20 L200x15 L200x16 "
    "L200x17 L200x18 L200x19 L200x20 L200x21 L200x22 L200x23 L200x24 L200x25 L200x26 L250x20 L250x21 L250x22 "
    "L250x23 L250x24 L250x25 L250x26 L250x27 L250x28 L250x35",
    "L30x20x3 L30x20x4 L40x25x4 L50x30x5 L60x40x5 L60x40x6 L70x50x6 L70x50x7 L80x60x7 L80x60x8 L90x70x8 "
    "L100x65x7 "
    "L100x65x8 L100x65x9 L100x65x10 L100x65x12 L100x80x9 L110x70x10 L110x70x12 L120x80x8 L120x80x10 "
    "L120x80x12 "
    "L130x65x8 L130x65x10 L150x75x9 L150x75x10 L150x75x11 L150x75x12 L150x90x10 L150x90x11 L150x100x10 "
    "L150x100x12 L150x100x14 L160x80x10 L160x80x12 L200x100x10 L200x100x12 L200x100x14 L20x30x3 L20x30x4 "
    "L25x40x4 L30x50x5 L40x60x5 L40x60x6 L50x70x6 L50x70x7 L60x80x7 L60x80x8 L70x90x8 L65x100x7 L65x100x8 "
    "L65x100x9 L65x100x10 L65x100x12 L80x100x9 L70x110x10 L70x110x12 L80x120x8 L80x120x10 L80x120x12 "
    "L65x130x8 "
    "L65x130x10 L75x150x9 L75x150x10 L75x150x11 L75x150x12 L90x150x10 L90x150x11 L100x150x10 L100x150x12 "
    "L100x150x14 L80x160x10 L80x160x12 L100x200x10 L100x200x12 L100x200x14",
};

// The names that no catalogue set holds, left out of the table.
const char* const NomsLaissesDeCote =
    "IAO80 IAO100 IAO120 IAO140 IAO160 IAO180 IAO200 IAO220 UAP80 UAP100 UAP130 UAP150 UAP175 UAP200 UAP220 "
    "UAP250 "
    "UAP300 U3015 U4020_4 U4020_5 U4035 U5025_4 U5025_5 U5025_6 U5038 U6030 U6040 U6542 U7040 L35x3.5 "
    "HE1000x409 "
    "HE1000x488 HE1000x579 HL920x342 HL920x365 HL920x387 HL920x417 HL920x446 HL920x488 HL920x534 HL920x585 "
    "HL920x653 HL920x784 HL920x967 HL1000x477 HP360x84 UB914x419x343 UB914x419x388 L30x20x4 L40x25x4 "
    "L50x30x5 "
    "L60x40x5 L60x40x6 L70x50x6 L70x50x7 L80x60x7 L80x60x8 L90x70x8 L100x80x9 L130x65x8 L130x65x10 L150x75x9 "
    "L150x75x10 L150x75x11 L150x75x12 L160x80x10 L160x80x12 L20x30x4 L25x40x4 L30x50x5 L40x60x5 L40x60x6 "
    "L50x70x6 L50x70x7 L60x80x7 L60x80x8 L70x90x8 L80x100x9 L65x130x8 L65x130x10 L75x150x9 L75x150x10 "
    "L75x150x11 L75x150x12 L80x160x10 L80x160x12";

// Rows that must appear in the table character for character: name, type, then the values. "HEA100
// 0 HE100A" shows the alias form, where type 0 is followed by the name of the row that holds the
// values. The text is compared and not the numbers, so the zero that ends "0.70" counts too.
const char* const LignesFixees[] = {
    "HE100A 1 16.7 21.24 0.561 96 100 5 8 12 56 349.2 72.76 83.01 4.06 7.56 133.8 26.76 41.14 2.51 5.24 2.58",
    "IPN80 2 5.94 7.58 0.304 80 42 3.9 5.9 3.9 2.3 59 77.8 19.5 22.8 3.2 3.41 6.29 3.0 5.0 0.91 0.87 0.09",
    "UPN80 4 8.7 11.0 0.312 80 45 6 8 8 4 47 106 26.5 31.8 3.1 5.1 19.4 6.36 12.1 1.33 2.16 0.17 1.45 2.67",
    "L20x3 5 0.882 1.12 0.08 20 3 3.5 2 0.6 1.41 0.84 0.7 0.39 0.28 0.59 0.61 0.43 0.74 0.16 0.19 0.38 -0.23",
    "L30x20x3 6 1.12 1.43 0.1 30 20 3 4 2 0.99 0.5 2.05 -0.05 0.96 1.04 -0.66 1.25 0.62 0.93 0.44 0.29 0.55 "
    "1.43 "
    "0.70 1 0.26 0.25 0.42 0 23.17",
    "HEA100 0 HE100A",
};

// Empty parts are dropped, so a doubled or trailing blank in the joined literals cannot produce an
// empty name and upset the counts.
QStringList Decouper(const char* texte)
{
    return QString::fromUtf8(texte).split(u' ', Qt::SkipEmptyParts);
}

// The rows of the table, without their leading CR LF.
QStringList Lignes()
{
    // The text opens with CR LF, so the split gives an empty first item, which has to go before a
    // caller reads a name or a type from it. There is no CR LF at the end, hence no empty last
    // item.
    QStringList l = TexteTableLamines().split(QStringLiteral("\r\n"));
    l.removeFirst();
    return l;
}

// The name is the part before the first blank; the names in the table contain none, unlike what a
// user may type ("hea 100").
QString NomDeLigne(const QString& ligne)
{
    return ligne.section(u' ', 0, 0);
}

// The current section is global, so each test starts from a fresh initialisation and frees the
// table afterwards. Two tests depend on this to begin with no section chosen: the one for an empty
// name and the one for builders without a section. Recorded messages are cleared as well, so that
// a test can assert that it caused none.
class LaminesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitialiserLamines();
        KQZR::Utils::EffacerMessagesEnregistres();
    }
    void TearDown() override { LibererLamines(); }
};

// What a builder fills, preset to values that show what it leaves alone.
struct Profil
{
    // CLtype receives the section type: the table's 1 to 6, or 15 and 16 for an angle taken in its
    // principal axes.
    quint8 CLtype = 0;
    // No tested length, area or modulus is -1, so a component still at -1 after a build was not
    // written. The tests use this for Wel.x and for the root radius of angles.
    TV3R Se{-1, -1, -1}, Inr{-1, -1, -1}, Wel{-1, -1, -1}, Wpl{-1, -1, -1}, YZs{-1, -1, -1}, YZsc{-1, -1, -1};
    double Bs = -1, es = -1, Ht = -1, ea = -1, H1 = -1, STy = -1, STz = -1, RGirMax = -1, raywf = -1;
    // Eight fibres, indexed from 1, with y in column 1 and z in column 2.
    TV8x2R Fib;
    // Null until the first build, which allocates the outline; a later build fills the same object
    // again. Profil owns it and deletes it.
    TTraVecPro* TV = nullptr;

    Profil()
    {
        for (int k = 1; k <= 8; ++k)
            Fib(k, 1) = Fib(k, 2) = -9;
    }
    ~Profil() { delete TV; }
    // A copy would share TV and delete it twice, so copying is ruled out.
    Profil(const Profil&) = delete;
    Profil& operator=(const Profil&) = delete;

    // Hands the members over as outputs, in the same order as AxeY, so both builders can be
    // compared field by field on the same current section.
    void AxeZ()
    {
        CalculerProfilLamineAxeZ(CLtype, Se, Inr, Wel, Wpl, YZs, YZsc, Bs, es, Ht, ea, H1, STy, STz, RGirMax,
                                 raywf, Fib, TV);
    }
    void AxeY()
    {
        CalculerProfilLamineAxeY(CLtype, Se, Inr, Wel, Wpl, YZs, YZsc, Bs, es, Ht, ea, H1, STy, STz, RGirMax,
                                 raywf, Fib, TV);
    }
};

// Coordinates are in metres, so 1e-12 only absorbs floating-point noise; a fibre off by one
// rounded millimetre fails.
void ExpectFibre(const TV8x2R& f, int k, double y, double z)
{
    EXPECT_NEAR(f(k, 1), y, 1e-12) << "fibre " << k;
    EXPECT_NEAR(f(k, 2), z, 1e-12) << "fibre " << k;
}

} // namespace

// ---------------------------------------------------------------------------
// The table

TEST(TableLamines, NomsOrdreEtLignesLaisseesDeCote)
{
    // Checks names, order and omissions together. The expected list is built from the families
    // minus the omitted names, so 588 - 86 = 502 comes out only if each omitted name is spelled as
    // in its family and appears there once.
    const QStringList absents = Decouper(NomsLaissesDeCote);
    EXPECT_EQ(absents.size(), 86);
    QStringList attendus;
    for (const char* famille : NomsSections)
        for (const QString& n : Decouper(famille))
            if (!absents.contains(n))
                attendus << n;
    // A wrong count stops the test here, before a long list comparison that would be hard to read.
    ASSERT_EQ(attendus.size(), 588 - 86);
    // The aliases follow the section rows, prefix by prefix, 4 x 24 = 96 of them. Size 1000 stands
    // before 100, so the order is not numeric, and family lists return it unchanged.
    for (const char* prefixe : {"HEA", "HEAA", "HEB", "HEM"})
        for (int taille : {1000, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300,
                           320,  340, 360, 400, 450, 500, 550, 600, 650, 700, 800, 900})
            attendus << QStringLiteral("%1%2").arg(prefixe).arg(taille);

    QStringList noms;
    for (const QString& l : Lignes())
        noms << NomDeLigne(l);
    // Comparing whole lists makes order, duplicates and extra rows count, not just presence.
    EXPECT_EQ(noms, attendus);
    for (const QString& n : absents)
        EXPECT_FALSE(TrouverLamine(n)) << n.toStdString();
    // This test runs outside the fixture, so it has to free what its lookups loaded.
    LibererLamines();
}

TEST(TableLamines, FormeDesLignes)
{
    const QString t = TexteTableLamines();
    EXPECT_TRUE(t.startsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(t.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\nHEM900 0 HE900M")));
    // Number of words after name and type, for each type. HE100A, type 1, has 20 values and so 22
    // words; an alias has just the name it stands for.
    const std::map<int, int> nbValeurs{{0, 1}, {1, 20}, {2, 21}, {3, 22}, {4, 23}, {5, 21}, {6, 29}};
    // Accepts an optional minus, digits and a decimal point. An exponent, a decimal comma or a
    // bare ".5" fails.
    const QRegularExpression reel(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QStringList sections;
    for (const QString& l : Lignes()) {
        const QStringList mots = l.split(u' ');
        ASSERT_GE(mots.size(), 3) << l.toStdString();
        bool ok = false;
        const int type = mots[1].toInt(&ok);
        // toInt gives 0 for text that is not a number, and 0 is also the alias type; without ok, a
        // damaged type would pass as an alias.
        ASSERT_TRUE(ok && nbValeurs.count(type)) << l.toStdString();
        EXPECT_EQ(mots.size() - 2, nbValeurs.at(type)) << l.toStdString();
        if (type == 0)
            continue;
        // Alias rows have been skipped by now, so this list holds the valid targets for the second
        // pass.
        sections << mots[0];
        for (int i = 2; i < mots.size(); ++i)
            EXPECT_TRUE(reel.match(mots[i]).hasMatch()) << l.toStdString() << " : " << mots[i].toStdString();
    }
    // Every other name stands for a section row.
    for (const QString& l : Lignes()) {
        if (l.section(u' ', 1, 1) == QStringLiteral("0")) {
            // Takes the rest of the row from the third word on, so stray text after the target
            // name makes the search fail. Since the list holds section rows alone, an alias of an
            // alias fails too.
            EXPECT_TRUE(sections.contains(l.section(u' ', 2))) << l.toStdString();
        }
    }
    // removeDuplicates returns how many entries it removed, so 0 means that the section names are
    // unique.
    EXPECT_EQ(sections.removeDuplicates(), 0);
}

TEST(TableLamines, LignesFixeesTellesQuelles)
{
    // The added CR LF lets the last row match like the others. With a CR LF on both sides, a fixed
    // row has to match a whole row, not part of a longer one.
    const QString t = TexteTableLamines() + QStringLiteral("\r\n");
    for (const char* l : LignesFixees)
        EXPECT_TRUE(t.contains(QStringLiteral("\r\n") + QString::fromUtf8(l) + QStringLiteral("\r\n"))) << l;
}

// A and Iy of every section row from its own dimensions: root fillets and toe radii as arcs,
// flanges sloped 14 % on IPN, 8 % on UPN and 5 % on UPN above 300.
TEST(TableLamines, AireEtInertieDesDimensions)
{
    using namespace SectionsLaminees;
    // Counts the section rows really integrated, so that a loop that skipped too much could not
    // pass unnoticed.
    int n = 0;
    for (const QString& l : Lignes()) {
        const QString nom = NomDeLigne(l);
        // The lookup also makes the row current, which the type and column reads below depend on.
        // Aliases are looked up but not integrated, as their values belong to a row already
        // handled.
        ASSERT_TRUE(TrouverLamine(nom)) << nom.toStdString();
        if (l.section(u' ', 1, 1) == QStringLiteral("0"))
            continue;
        const int type = TypeLamineCourant;
        // v reads the current row at the moment of the call, so it follows the lookup made in this
        // turn of the loop.
        auto v = ValeurColonneLamine;
        std::vector<Sommet> s;
        switch (type) {
        case 1:
            s = SectionI(v(clmm_h), v(clmm_b), v(clmm_tw), v(clmm_tf), v(clmm_r));
            break;
        case 2:
            s = SectionIPN(v(clmm_h), v(clmm_b), v(clmm_tw), v(clmm_tf), v(clmm_r1), v(clmm_r2), 0.14);
            break;
        case 3:
            s = SectionU(v(clmm_h), v(clmm_b), v(clmm_tw), v(clmm_tf), v(clmm_r), 0, 0);
            break;
        case 4:
            // The slope changes strictly above 300: UPN300 is still drawn with 8 %, UPN320 with 5
            // %.
            s = SectionU(v(clmm_h), v(clmm_b), v(clmm_tw), v(clmm_tf), v(clmm_r1), v(clmm_r2),
                         v(clmm_h) > 300 ? 0.05 : 0.08);
            break;
        default:
            // Serves types 5 and 6. For an equal angle the columns a and b lead to the same value,
            // so L20x3 gets two legs of 20.
            s = SectionL(v(clmm_a), v(clmm_b), v(clmm_t), v(clmm_r1), v(clmm_r2));
        }
        const Proprietes p = Integrer(Contour(s));
        // The contour is in millimetres and the table in centimetres: mm² / 100 gives cm², mm⁴ /
        // 1e4 gives cm⁴. The 2 % is relative to the table value, so HE100A with 21.24 cm² may be
        // off by about 0.42.
        EXPECT_NEAR(p.A / 100, v(clmc_Ab), 0.02 * v(clmc_Ab)) << nom.toStdString();
        EXPECT_NEAR(p.Iy / 1e4, v(clmc_Iy), 0.02 * v(clmc_Iy)) << nom.toStdString();
        ++n;
    }
    // 502 is 588 names less the 86 omitted.
    EXPECT_EQ(n, 502);
    LibererLamines();
}

TEST(TableLamines, CarteEtNomsDesColonnes)
{
    // Columns are numbered from 1 and the array of names from 0, hence the - 1. Names and
    // constants must stay in step when a column is added; clmc_Iyz has to remain the last one.
    EXPECT_STREQ(NomsColonnesLamines[clm_G - 1], "clm_G");
    EXPECT_STREQ(NomsColonnesLamines[clmc_Av_z - 1], "clmc_Av_z");
    EXPECT_STREQ(NomsColonnesLamines[clm_alpha - 1], "clm_alpha");
    EXPECT_STREQ(NomsColonnesLamines[clmc_Iyz - 1], "clmc_Iyz");
    EXPECT_EQ(clmc_Iyz, NbColonnesLamines);

    // Expected position of a column in a row of the given type. Positions count from 1 after the
    // type; 0 means that the type has no such column.
    struct Cas
    {
        int type, colonne, position;
    };
    // Example: r of type 1 is at 8, and the eighth value of HE100A is 12. For type 5 the columns
    // a, h and b share position 4, and ys and zs share 8, because the legs are equal. Type 0, type
    // 7, column 0 and column 42 must give 0 instead of reading outside the map.
    const Cas cas[] = {{1, clm_G, 1},     {1, clmm_r, 8},   {1, clmc_Iw, 20},    {1, clmm_r1, 0},
                       {2, clmm_r1, 8},   {2, clmm_d, 10},  {2, clmc_Iw, 21},    {2, clmm_r, 0},
                       {3, clmc_ys, 21},  {3, clmc_ym, 22}, {4, clmc_ys, 22},    {4, clmc_ym, 23},
                       {5, clmm_a, 4},    {5, clmm_h, 4},   {5, clmm_b, 4},      {5, clmc_ys, 8},
                       {5, clmc_zs, 8},   {5, clmc_Iz, 12}, {5, clmc_Wel_z, 13}, {5, clmc_rg_z, 14},
                       {5, clmc_Iyz, 21}, {5, clmc_Iw, 0},  {6, clmm_h, 4},      {6, clmc_zs, 9},
                       {6, clmc_ys, 10},  {6, clmc_u3, 15}, {6, clm_alpha, 29},  {6, clmc_v, 0},
                       {0, clm_G, 0},     {7, clm_G, 0},    {1, 0, 0},           {1, 42, 0}};
    for (const Cas& c : cas)
        EXPECT_EQ(CarteColonnesLamines(c.type, c.colonne), c.position) << c.type << " " << c.colonne;
    // The same counts as in the row format test, for types 1 to 6; the two must change together.
    const int nb[6] = {20, 21, 22, 23, 21, 29};
    for (int type = 1; type <= 6; ++type) {
        std::vector<int> positions;
        for (int c = 1; c <= NbColonnesLamines; ++c)
            if (CarteColonnesLamines(type, c) != 0)
                positions.push_back(CarteColonnesLamines(type, c));
        std::sort(positions.begin(), positions.end());
        // Several columns may share one position, as in type 5, so duplicates are removed before
        // counting.
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        EXPECT_EQ(int(positions.size()), nb[type - 1]) << type;
        // With n distinct positions and n as the largest, positions counted from 1 fill 1 to n
        // without a gap. So each value of a row can be reached through some column.
        EXPECT_EQ(positions.back(), nb[type - 1]) << type;
    }
}

// The committed source is what its compiler writes, every time.
TEST(TableLamines, CompilateurReproductible)
{
    const QString sources = QStringLiteral(TRAMVIK_SECTIONS_DIR);
    const QString racine = QStringLiteral(TRAMVIK_TEST_DIR "/../..");
    // Without the catalogue sets the compiler has no input, so the test is skipped and not failed;
    // in that case nothing compares the committed table with its sources.
    if (!QDir(sources).exists())
        GTEST_SKIP() << "catalogue sets absent: " << sources.toStdString();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QByteArray sorties[2];
    // Two runs on the same input, written to separate files, show any output that depends on the
    // run, such as an unstable order.
    for (int i = 0; i < 2; ++i) {
        const QString sortie = dossier.filePath(QStringLiteral("table%1.cpp").arg(i));
        QProcess p;
        p.start(QStringLiteral("python3"),
                {racine + QStringLiteral("/model/compile_lamines.py"), QStringLiteral("--sources"), sources,
                 QStringLiteral("--output"), sortie});
        // Waits up to 120000 ms, two minutes. Both this and the exit code are asserted, so that a
        // missing or partial output is not compared.
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile f(sortie);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sorties[i] = f.readAll();
    }
    EXPECT_EQ(sorties[0], sorties[1]);
    QFile engage(racine + QStringLiteral("/model/Ucarlam58Table.cpp"));
    ASSERT_TRUE(engage.open(QIODevice::ReadOnly));
    // The comparison is done inside EXPECT_TRUE, so a difference prints the short message and not
    // two whole files. Editing the table by hand makes this fail; the sources or the compiler have
    // to change instead.
    EXPECT_TRUE(engage.readAll() == sorties[0])
        << "model/Ucarlam58Table.cpp differs from its compiler's output";
}

// ---------------------------------------------------------------------------
// Selection and values

TEST_F(LaminesTest, SelectionParNom)
{
    // Case and blanks do not matter. An alias keeps its own name as the current one, while type
    // and values come from the row it points to: HEA100 reads type 1 and the values of HE100A.
    SelectionnerLamine(QStringLiteral("hea 100"), false);
    EXPECT_EQ(NomLamineCourant, "HEA100");
    EXPECT_EQ(TypeLamineCourant, 1);
    EXPECT_TRUE(LigneLamineCourante.startsWith(QStringLiteral("16.7 21.24 0.561 96 100")));
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmc_Ab), 21.24);

    SelectionnerLamine(QStringLiteral("l20X3"), false);
    EXPECT_EQ(NomLamineCourant, "L20x3");
    EXPECT_EQ(TypeLamineCourant, 5);
    // Another section is selected first; otherwise L20x3 would still be current and the next check
    // would pass even if the selection did nothing.
    SelectionnerLamine(QStringLiteral("HEA100"), false);
    // With true, "*" is accepted in place of "x"; with false the same spelling is unknown and
    // throws.
    SelectionnerLamine(QStringLiteral("l 20*3"), true);
    EXPECT_EQ(NomLamineCourant, "L20x3");
    EXPECT_THROW(SelectionnerLamine(QStringLiteral("L20*3"), false), Exception);

    // The prefix LP asks for the angle in its principal axes. The values are those of L20x3, and
    // the type becomes 5 + 10 = 15, which the builders use to tell the two cases apart.
    SelectionnerLamine(QStringLiteral("LP20x3"), false);
    EXPECT_EQ(NomLamineCourant, "LP20x3");
    EXPECT_EQ(TypeLamineCourant, 15);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmc_Iu), 0.61);

    // The last row of the table.
    SelectionnerLamine(QStringLiteral("HEM900"), false);
    EXPECT_EQ(NomLamineCourant, "HEM900");
    EXPECT_EQ(TypeLamineCourant, 1);
    const QString ligne = LigneLamineCourante;
    // A successful TrouverLamine changes the current section too. Alias and target must give the
    // same row, and only the name differs.
    ASSERT_TRUE(TrouverLamine(QStringLiteral("HE900M")));
    EXPECT_EQ(LigneLamineCourante, ligne);
    EXPECT_EQ(NomLamineCourant, "HE900M");
}

TEST_F(LaminesTest, ReselectionNomVideEtNomInconnu)
{
    // An empty name means the current section, so it fails while there is none. The inner catch
    // checks the message and rethrows, so that EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                SelectionnerLamine(QString(), false);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "UCarlam : aucun profil par défaut");
                throw;
            }
        },
        Exception);
    SelectionnerLamine(QStringLiteral("IPE200"), false);
    // The current name again changes nothing, not even a row that was changed in between.
    LigneLamineCourante = QStringLiteral("marque");
    SelectionnerLamine(QStringLiteral("ipe 200"), false);
    EXPECT_EQ(LigneLamineCourante, "marque");
    // Once a section is current, an empty name keeps it and does not throw.
    SelectionnerLamine(QString(), false);
    EXPECT_EQ(LigneLamineCourante, "marque");
    SelectionnerLamine(QStringLiteral("IPE220"), false);
    EXPECT_EQ(NomLamineCourant, "IPE220");

    // The message quotes the name after cleaning, "IPE999" for "ipe 999". The current section must
    // outlive the failure, so a caller can go on with the previous one.
    try {
        SelectionnerLamine(QStringLiteral("ipe 999"), false);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "IPE999 : laminé inconnu");
    }
    EXPECT_EQ(NomLamineCourant, "IPE220");
    // IPE22 is the start of IPE220 and must not match it: the whole name counts. These failed
    // lookups leave the current section alone as well.
    EXPECT_FALSE(TrouverLamine(QStringLiteral("IPE22")));
    EXPECT_FALSE(TrouverLamine(QStringLiteral("HE100C")));
    EXPECT_EQ(NomLamineCourant, "IPE220");
}

TEST_F(LaminesTest, ValeursDesColonnes)
{
    SelectionnerLamine(QStringLiteral("UPN80"), false);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmm_r1), 8);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmc_ym), 2.67);
    EXPECT_EQ(ValeurColonneLamine(clmm_r), 0); // a column that the type lacks
    EXPECT_EQ(ValeurColonneLamine(clmm_a), 0);
    SelectionnerLamine(QStringLiteral("L30x20x3"), false);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmm_h), 30);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clm_alpha), 23.17);
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clmc_v2), -0.05);

    // Values are converted when they are read, not when the row is selected. Type 6 is still
    // current, so Ab at position 2 meets "deux" and alpha at position 29 lies past the three
    // words; both throw, while G at position 1 still reads 1.
    LigneLamineCourante = QStringLiteral("1 deux 3");
    EXPECT_THROW(ValeurColonneLamine(clmc_Ab), EConvertError);
    EXPECT_THROW(ValeurColonneLamine(clm_alpha), EConvertError); // beyond the row
    EXPECT_DOUBLE_EQ(ValeurColonneLamine(clm_G), 1);
}

TEST_F(LaminesTest, ListesDeFamilles)
{
    // Each name is followed by CR LF, the last one included, so 24 sizes split into 25 parts with
    // an empty one at the end. With true the family letters are left off, giving "1000" for
    // HEA1000.
    const QStringList hea = ListerLaminesFamille(QStringLiteral("HEA"), true).split(QStringLiteral("\r\n"));
    ASSERT_EQ(hea.size(), 25);
    EXPECT_EQ(hea.mid(0, 3), (QStringList{"1000", "100", "120"}));
    EXPECT_EQ(hea[23], "900");
    EXPECT_EQ(hea[24], "");
    EXPECT_TRUE(ListerLaminesFamille(QStringLiteral("HEA"), false)
                    .startsWith(QStringLiteral("HEA1000\r\nHEA100\r\n")));

    const QStringList ipe =
        ListerLaminesFamille(QStringLiteral("IPE"), false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 21 counts the IPE rows alone; IPEA and IPEO begin with the same letters but are families of
    // their own.
    EXPECT_EQ(ipe.size(), 21);
    EXPECT_EQ(ipe.first(), "IPE80");
    EXPECT_EQ(ipe.last(), "IPE750x196");

    const QStringList he =
        ListerLaminesFamille(QStringLiteral("HE"), false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // HE lists section rows such as HE100A, not the aliases HEA100, although both start with HE.
    EXPECT_EQ(he.size(), 107);
    EXPECT_EQ(he.filter(QStringLiteral("HEA")).size(), 0);
    // The channels U are left out of the table: "U" lists none of UB, UC, UPE or UPN.
    EXPECT_EQ(ListerLaminesFamille(QStringLiteral("U"), false), "");
    EXPECT_EQ(ListerLaminesFamille(QStringLiteral("UPE"), true).count(QStringLiteral("\r\n")), 14);
}

// ---------------------------------------------------------------------------
// The builders

TEST_F(LaminesTest, ConstructeursSansSectionCourante)
{
    // The fixture leaves no section current, so both builders must throw, and do so before they
    // allocate an outline: TV stays null.
    Profil p;
    EXPECT_THROW(p.AxeZ(), Exception);
    EXPECT_THROW(p.AxeY(), Exception);
    EXPECT_EQ(p.TV, nullptr);
}

TEST_F(LaminesTest, HE100AAxeZ)
{
    SelectionnerLamine(QStringLiteral("HE100A"), false);
    Profil p;
    p.AxeZ();
    EXPECT_EQ(p.CLtype, 1);
    // Checks the conversion to metres: the table's 21.24 cm² becomes 2.124e-3 m², cm⁴ are
    // multiplied by 1e-8, cm³ by 1e-6 and mm by 1e-3.
    EXPECT_DOUBLE_EQ(p.Se.x, 2.124e-3);
    // Matches 5/6 of the two flanges: 2 x 100 x 8 x 5/6 = 1333.3 mm². The tolerance allows for the
    // rounded figure written here.
    EXPECT_NEAR(p.Se.y, 1.3333e-3, 1e-7);
    EXPECT_DOUBLE_EQ(p.Se.z, 7.56e-4);
    EXPECT_DOUBLE_EQ(p.Inr.x, 5.24e-8);
    EXPECT_DOUBLE_EQ(p.Inr.y, 3.492e-6);
    EXPECT_DOUBLE_EQ(p.Inr.z, 1.338e-6);
    EXPECT_DOUBLE_EQ(p.Wel.y, 7.276e-5);
    EXPECT_DOUBLE_EQ(p.Wel.z, 2.676e-5);
    EXPECT_DOUBLE_EQ(p.Wpl.y, 8.301e-5);
    EXPECT_DOUBLE_EQ(p.Wpl.z, 4.114e-5);
    EXPECT_EQ(p.Wel.x, -1); // kept
    EXPECT_EQ(p.Wpl.x, -1);
    EXPECT_DOUBLE_EQ(p.Bs, 0.1);
    EXPECT_DOUBLE_EQ(p.Ht, 0.096);
    EXPECT_DOUBLE_EQ(p.es, 0.008);
    EXPECT_DOUBLE_EQ(p.ea, 0.005);
    EXPECT_DOUBLE_EQ(p.H1, 0.056);
    EXPECT_DOUBLE_EQ(p.raywf, 0.012);
    // 56 x 5 = 280 mm², the straight part of the web times its thickness. STy below agrees with
    // 2/3 of the two flanges, 1600 x 2/3 = 1066.7 mm².
    EXPECT_DOUBLE_EQ(p.STz, 2.8e-4);
    EXPECT_NEAR(p.STy, 1.0666e-3, 1e-7);
    EXPECT_EQ(p.RGirMax, 0);
    EXPECT_EQ(p.YZs.x, -1);
    EXPECT_DOUBLE_EQ(p.YZs.y, 0.05);
    EXPECT_DOUBLE_EQ(p.YZs.z, 0.048);
    EXPECT_DOUBLE_EQ(p.YZsc.y, 0.05);
    EXPECT_DOUBLE_EQ(p.YZsc.z, 0.048);
    // Fibres 1 to 4 are the outer corners, clockwise from the corner where y and z are both
    // positive.
    ExpectFibre(p.Fib, 1, 0.05, 0.048);
    ExpectFibre(p.Fib, 2, 0.05, -0.048);
    ExpectFibre(p.Fib, 3, -0.05, -0.048);
    ExpectFibre(p.Fib, 4, -0.05, 0.048);
    for (int k = 5; k <= 8; ++k)
        ExpectFibre(p.Fib, k, -9, -9);
    // outer corners at (50, ±48), inner faces of the flanges at ±40, the web's half 2 (round(2.5))
    ASSERT_NE(p.TV, nullptr);
    // The list closes on its first point, so 12 corners make 13 entries.
    EXPECT_EQ(PointsDe(*p.TV), (Points{{50, -48},
                                       {50, -40},
                                       {2, -40},
                                       {2, 40},
                                       {50, 40},
                                       {50, 48},
                                       {-50, 48},
                                       {-50, 40},
                                       {-2, 40},
                                       {-2, -40},
                                       {-50, -40},
                                       {-50, -48},
                                       {50, -48}}));
    ASSERT_EQ(p.TV->NbEltsAbout, 3);
    // The end face is cut into three quadrilaterals given by point indices. Points 0, 1, 10 and 11
    // are the corners of the flange at z from -48 to -40.
    EXPECT_EQ(p.TV->AboutOGL[0], (TAboutOGL{0, 1, 10, 11}));
    EXPECT_TRUE(p.TV->CheckTrigo());

    // A second build reuses the outline.
    TTraVecPro* tenu = p.TV;
    p.AxeZ();
    EXPECT_EQ(p.TV, tenu);
    // Still 13 points: the reused outline is emptied before it is filled, not extended.
    EXPECT_EQ(p.TV->NbPtsTVP, 13);
}

TEST_F(LaminesTest, HE100AAxeYEchangeYEtZ)
{
    SelectionnerLamine(QStringLiteral("HE100A"), false);
    // Both profiles are built from the same current row, so any difference comes from the choice
    // of axis.
    Profil z, y;
    z.AxeZ();
    y.AxeY();
    EXPECT_EQ(y.CLtype, z.CLtype);
    EXPECT_EQ(y.Se.x, z.Se.x);
    EXPECT_EQ(y.Inr.x, z.Inr.x);
    // The paired components must be swapped exactly, hence EXPECT_EQ on doubles: the same numbers
    // are moved, not computed again.
    for (auto [a, b] : {std::pair{y.Se.y, z.Se.z}, std::pair{y.Se.z, z.Se.y}, std::pair{y.Inr.y, z.Inr.z},
                        std::pair{y.Inr.z, z.Inr.y}, std::pair{y.Wel.y, z.Wel.z}, std::pair{y.Wel.z, z.Wel.y},
                        std::pair{y.Wpl.y, z.Wpl.z}, std::pair{y.Wpl.z, z.Wpl.y}, std::pair{y.STy, z.STz},
                        std::pair{y.STz, z.STy}, std::pair{y.YZs.y, z.YZs.z}, std::pair{y.YZs.z, z.YZs.y},
                        std::pair{y.YZsc.y, z.YZsc.z}, std::pair{y.YZsc.z, z.YZsc.y}})
        EXPECT_EQ(a, b);
    // Dimensions describe the section itself, not its position, so they do not change with the
    // axis.
    for (auto [a, b] :
         {std::pair{y.Bs, z.Bs}, std::pair{y.es, z.es}, std::pair{y.Ht, z.Ht}, std::pair{y.ea, z.ea},
          std::pair{y.H1, z.H1}, std::pair{y.raywf, z.raywf}, std::pair{y.RGirMax, z.RGirMax}})
        EXPECT_EQ(a, b);
    // The outline is turned a quarter turn, (y, z) to (-z, y): (50, -48) becomes (48, 50). Simply
    // swapping the coordinates would mirror it and reverse its direction, which CheckTrigo would
    // reject.
    EXPECT_EQ(PointsDe(*y.TV), (Points{{48, 50},
                                       {40, 50},
                                       {40, 2},
                                       {-40, 2},
                                       {-40, 50},
                                       {-48, 50},
                                       {-48, -50},
                                       {-40, -50},
                                       {-40, -2},
                                       {40, -2},
                                       {40, -50},
                                       {48, -50},
                                       {48, 50}}));
    // The fibre numbers do not follow the turn of the outline. Here 1 to 4 go round
    // counter-clockwise, starting from (0.048, -0.05), while about Z they go clockwise; code that
    // relies on a corner's number has to know which builder ran.
    ExpectFibre(y.Fib, 1, 0.048, -0.05);
    ExpectFibre(y.Fib, 2, 0.048, 0.05);
    ExpectFibre(y.Fib, 3, -0.048, 0.05);
    ExpectFibre(y.Fib, 4, -0.048, -0.05);
    EXPECT_TRUE(y.TV->CheckTrigo());
}

TEST_F(LaminesTest, UPN80ContourDuU)
{
    SelectionnerLamine(QStringLiteral("UPN80"), false);
    Profil p;
    p.AxeZ();
    EXPECT_EQ(p.CLtype, 4);
    EXPECT_DOUBLE_EQ(p.raywf, 0.008);
    // The centroid lies 1.45 cm from the back of the web, and YZsc.y is the rest of the 45 mm
    // width.
    EXPECT_DOUBLE_EQ(p.YZs.y, 0.0145);
    EXPECT_DOUBLE_EQ(p.YZsc.y, 0.045 - 0.0145);
    EXPECT_DOUBLE_EQ(p.YZs.z, 0.04);
    // S 14 (round(14.5)), E -31, U 8, H 40, T 32
    EXPECT_EQ(PointsDe(*p.TV), (Points{{-31, -40},
                                       {14, -40},
                                       {14, 40},
                                       {-31, 40},
                                       {-31, 32},
                                       {8, 32},
                                       {8, -32},
                                       {-31, -32},
                                       {-31, -40}}));
    // Fibres take the rounded corner, 0.014, while YZs keeps the exact 0.0145.
    ExpectFibre(p.Fib, 1, 0.014, 0.04);
    ExpectFibre(p.Fib, 3, -0.031, -0.04);
    EXPECT_TRUE(p.TV->CheckTrigo());

    Profil y;
    y.AxeY();
    EXPECT_EQ(
        PointsDe(*y.TV),
        (Points{
            {40, 14}, {-40, 14}, {-40, -31}, {-32, -31}, {-32, 8}, {32, 8}, {32, -31}, {40, -31}, {40, 14}}));
    EXPECT_DOUBLE_EQ(y.YZs.z, 0.0145);
    EXPECT_DOUBLE_EQ(y.YZs.y, 0.04);
    ExpectFibre(y.Fib, 2, 0.04, -0.031);
    EXPECT_TRUE(y.TV->CheckTrigo());
}

TEST_F(LaminesTest, CornieresDansLesAxesDesAilesEtPrincipaux)
{
    SelectionnerLamine(QStringLiteral("L20x3"), false);
    Profil p;
    p.AxeZ();
    EXPECT_EQ(p.CLtype, 5);
    // The centroid is 6 mm from the outer faces, so the heel is at (6, 6), the toes reach 6 - 20 =
    // -14 and the inner faces are at 6 - 3 = 3.
    EXPECT_EQ(PointsDe(*p.TV), (Points{{6, 6}, {-14, 6}, {-14, 3}, {3, 3}, {3, -14}, {6, -14}, {6, 6}}));
    EXPECT_TRUE(p.TV->CheckTrigo());
    ExpectFibre(p.Fib, 1, 0.006, 0.006);
    ExpectFibre(p.Fib, 2, 0.006, -0.014);
    ExpectFibre(p.Fib, 3, -0.014, 0.006);
    ExpectFibre(p.Fib, 4, 0, 0);
    EXPECT_DOUBLE_EQ(p.Bs, 0.02);
    EXPECT_DOUBLE_EQ(p.Ht, 0.02);
    EXPECT_DOUBLE_EQ(p.Inr.y, 0.39e-8);
    EXPECT_DOUBLE_EQ(p.Inr.z, 0.39e-8);
    // For angles these areas and Inr.x are computed from leg and thickness, 20 and 3 mm here, and
    // not read from a column.
    EXPECT_DOUBLE_EQ(p.Se.y, 0.9 * 0.003 * 0.017);
    EXPECT_DOUBLE_EQ(p.Inr.x, 2.2 * 0.02 * 0.003 * 0.003 * 0.003);
    EXPECT_EQ(p.Wpl.y, 0);
    EXPECT_DOUBLE_EQ(p.STy, 0.003 * 0.02 / 1.5);
    EXPECT_DOUBLE_EQ(p.YZs.y, 0.006);
    EXPECT_DOUBLE_EQ(p.YZsc.z, 0.014);
    // The row gives 0.38 cm for this; in the principal axes the same field is set to 0.
    EXPECT_DOUBLE_EQ(p.RGirMax, 0.0038);
    EXPECT_EQ(p.raywf, -1); // an angle keeps the root radius it had

    // In its principal axes: the heel (6, 6) turned by -45 degrees.
    SelectionnerLamine(QStringLiteral("LP20x3"), false);
    Profil lp;
    lp.AxeZ();
    EXPECT_EQ(lp.CLtype, 15);
    // The heel lands at z = 6 x √2 = 8.49, stored as 8 in the outline. The fibre below keeps the
    // unrounded 0.00849.
    EXPECT_EQ(PointsDe(*lp.TV)[0], std::make_pair(0, 8));
    ExpectFibre(lp.Fib, 1, 0, 0.006 * std::sqrt(2.0));
    ExpectFibre(lp.Fib, 4, 0, 0);
    EXPECT_TRUE(lp.TV->CheckTrigo());
    // Iu and Iv of the row, 0.61 and 0.16 cm⁴, take the place of the equal Iy and Iz of 0.39.
    EXPECT_DOUBLE_EQ(lp.Inr.y, 0.61e-8);
    EXPECT_DOUBLE_EQ(lp.Inr.z, 0.16e-8);
    // No longer 0 as in the axes of the legs: 1.5 times the elastic modulus of 0.43 cm³.
    EXPECT_DOUBLE_EQ(lp.Wpl.y, 1.5 * 0.43e-6);
    EXPECT_DOUBLE_EQ(lp.Se.y, 5 * 1.12e-4 / 6);
    EXPECT_DOUBLE_EQ(lp.Bs, 0.000707 * 20);
    EXPECT_DOUBLE_EQ(lp.YZs.y, 0.0084);
    EXPECT_DOUBLE_EQ(lp.YZs.z, 0.0141);
    EXPECT_DOUBLE_EQ(lp.YZsc.y, 0.007);
    EXPECT_EQ(lp.RGirMax, 0);

    SelectionnerLamine(QStringLiteral("L30x20x3"), false);
    Profil u;
    u.AxeZ();
    // Unequal legs: the centroid distances 0.5 and 0.99 cm give the heel (5, 10), and the toes are
    // at 5 - 20 = -15 and 10 - 30 = -20.
    EXPECT_EQ(PointsDe(*u.TV), (Points{{5, 10}, {-15, 10}, {-15, 7}, {2, 7}, {2, -20}, {5, -20}, {5, 10}}));
    EXPECT_DOUBLE_EQ(u.YZsc.y, 0.02 - 0.005);
    // Uses the exact 0.0099 and not the outline's rounded 10 mm.
    EXPECT_DOUBLE_EQ(u.YZsc.z, 0.03 - 0.0099);
    SelectionnerLamine(QStringLiteral("LP30x20x3"), false);
    Profil up;
    up.AxeZ();
    EXPECT_EQ(up.CLtype, 16);
    EXPECT_DOUBLE_EQ(up.Bs, (0.96 + 1.04) / 100);
    // A distance may be negative in the principal axes; the sign comes from the row and must be
    // kept.
    EXPECT_DOUBLE_EQ(up.YZs.z, -0.05 / 100);
    EXPECT_DOUBLE_EQ(up.YZsc.z, 2.05 / 100);
    const double a = -23.17 * std::numbers::pi / 180;
    // The second point (-15, 10), turned by the row's own angle of 23.17 degrees with its sign
    // reversed, gives (-17.7, 3.3), stored as (-18, 3). The rotation starts from corners already
    // rounded to millimetres, and rounds again.
    EXPECT_EQ(PointsDe(*up.TV)[1], std::make_pair(int(std::nearbyint(-15 * std::cos(a) + 10 * std::sin(a))),
                                                  int(std::nearbyint(15 * std::sin(a) + 10 * std::cos(a)))));
    EXPECT_TRUE(up.TV->CheckTrigo());
}

// Every builder outline runs counter-clockwise, and still does once mirrored or doubled.
TEST_F(LaminesTest, ContoursDesConstructeursSensTrigo)
{
    for (const char* nom : {"HE300B", "IPN200", "UPE200", "UPN300", "L100x10", "L100x65x7", "L65x100x7",
                            "LP100x10", "LP100x65x7", "UB457x191x67", "L140x13"})
        for (bool axeY : {false, true}) {
            SelectionnerLamine(QString::fromUtf8(nom), false);
            Profil p;
            axeY ? p.AxeY() : p.AxeZ();
            EXPECT_TRUE(p.TV->CheckTrigo()) << nom << axeY;
            for (auto [symy, symz] : {std::pair{true, false}, std::pair{false, true}}) {
                // Each variant starts from a fresh copy, since the operations below change the
                // outline in place and p.TV is needed again.
                TTraVecPro t;
                t.Assign(p.TV);
                // A mirror on its own reverses the direction of the points, so their order has to
                // be reversed as well for this check to hold.
                t.ModifierParSymetrie(symy, symz);
                EXPECT_TRUE(t.CheckTrigo()) << nom << axeY << symy;
            }
            for (QChar lettre : {u'D', u'M'})
                for (bool symy : {false, true}) {
                    TTraVecPro t;
                    t.Assign(p.TV);
                    t.Symetriser(symy, lettre, 0.01, true);
                    EXPECT_TRUE(t.CheckTrigo()) << nom << axeY << char(lettre.unicode()) << symy;
                }
            // written, read and written again unchanged
            const QString texte = p.TV->SaveToStr();
            // The reader gets its own copy of the text, so the original is still intact for the
            // comparison.
            QString s = texte;
            TTraVecPro lu;
            ASSERT_TRUE(lu.ReadFromStr(s));
            EXPECT_EQ(lu.SaveToStr(), texte) << nom;
        }
    // The fixture cleared the messages before the test, so an empty list means that none of these
    // builds and changes recorded one.
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(LaminesTest, TournerLaminePrincipal)
{
    TTraVecPro t;
    // Three points as y, z pairs in millimetres, while the fibres beside them are in metres; the
    // function has to turn both alike.
    t.AjoutSection({6, 6, -14, 6, -14, 3}, 0);
    TV8x2R f;
    f(1, 1) = 0.006;
    f(1, 2) = 0.006;
    f(4, 1) = 1;
    TournerLaminePrincipal(&t, f, 90);
    // A positive angle turns clockwise with y to the right and z up: (y, z) goes to (z, -y) at 90
    // degrees, so (-14, 6) becomes (6, 14). This is why the principal axes use a negative angle.
    EXPECT_EQ(PointsDe(t)[1], std::make_pair(6, 14));
    EXPECT_NEAR(f(1, 1), 0.006, 1e-15);
    EXPECT_NEAR(f(1, 2), -0.006, 1e-15);
    EXPECT_EQ(f(4, 1), 1); // only the first three fibres turn
}
