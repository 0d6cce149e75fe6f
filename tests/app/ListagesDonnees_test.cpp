// Edge cases of the data listings of the model and of its loads, on studies read and solved by the
// batch road; the listings run while the model exists and their text is taken from the writer.
#include "FichiersTexte.h"
#include "common/EtudeResolueTest.h"
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UCarMeca.h"
#include "model/UDivParEd.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "model/UTraVecPro.h"
#include "results/Ulistages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Fixture for the tests that need a solved study. Lister returns the collected texts as one
// string; a test that must know which listing wrote what reads Textes directly, because the join
// drops the borders between texts.
class ListagesDonnees : public EtudeListeeTest
{
protected:
    // The study solved; the listing runs while its model exists; the texts it shows.
    QString Lister(const QStringList& etude, const std::function<void()>& listage)
    {
        // The listing is handed over as a callback instead of being called on the next line.
        // Checks that read model objects, such as the sorted bar types in the picture test, have
        // to stand inside that callback for the same reason.
        Resoudre(etude, listage);
        // Nothing is put between the texts, so the last row of one and the first row of the next
        // stay separate only if a text ends with its own line break.
        return Textes.join(QString());
    }
};

// The fields of the text rows (columns joined by "|"), trimmed, of rows with at least n fields.
QList<QStringList> Rangees(const QString& texte, qsizetype n)
{
    // Empty cells are kept by the split, so cell indexes match the listing's columns: a line "|x
    // fin|5" gives "", "x fin" and "5". Trimming also removes a TAB, which turns a cell holding
    // only a TAB into an empty one.
    QList<QStringList> r;
    for (const QString& l : texte.split(QStringLiteral("\r\n"))) {
        QStringList c;
        for (const QString& x : l.split(QLatin1Char('|')))
            c << x.trimmed();
        // The width test drops free text and narrower tables, and lets a caller read cells 0 to
        // n-1 without a further check. A title row that is wide enough passes too, which is why
        // several tests count it as row 0.
        if (c.size() >= n)
            r << c;
    }
    return r;
}

// Keeps the rows whose first cell is exactly the given number once trimmed, so "1" does not pick
// up "100". The default width of 2 guarantees that the cell after the number exists.
QList<QStringList> RangeesDe(const QString& texte, const QString& premier, qsizetype n = 2)
{
    QList<QStringList> r;
    for (const QStringList& c : Rangees(texte, n))
        if (c[0] == premier)
            r << c;
    return r;
}

// Builds the lines of a small study around one steel material and one section type. The bar lines
// follow the TYPE line, so the list passed for them may also hold commands placed between bars,
// such as a RELAX or a CAT line, and their place in the list matters.
QStringList Etude(const QString& options, const QStringList& noeuds, const QStringList& barres,
                  const QStringList& liaisons, const QStringList& charges)
{
    QStringList e = {options, "TITRE essai", "NOEUDS"};
    e << noeuds << "BARRES"
      << "CARMAT ACIER 210000 81000 7850"
      << "TYPE 5.38E-3 2.57E-3 8.356E-5 = 1 IPE300" << barres << "LIAISONS" << liaisons << "CHARGES"
      << charges;
    return e;
}

// Three nodes in line, 4 apart, so that each of the two bars below has the length 4 that the bar
// listing is checked against.
const QStringList NoeudsY = {"1 0 0", "2 4 0", "3 8 0"};
const QStringList BarresY = {"1 1 2", "2 2 3"};

} // namespace

// Uses no fixture, since the mask text depends only on the mask and on the tabulated flag, not on
// a study.
TEST(TextesDonnees, MasksInPlainAndTabulatedText)
{
    // Bit k of the mask stands for the k-th name of TX TY TZ RX RY RZ, so 16 | 32 gives RY and RZ.
    // Plain text keeps a fixed width of 17 characters, six names of two letters and five blanks,
    // with blanks for an absent name; tabulated text keeps its five TABs whatever the mask.
    struct
    {
        qint32 masque;
        bool tabule;
        const char* attendu;
    } cas[] = {
        {16 | 32, true, "\t\t\t\tRY\tRZ"}, {16 | 32, false, "            RY RZ"},
        {1, false, "TX               "},   {1, true, "TX\t\t\t\t\t"},
        {0, false, "                 "},   {63, false, "TX TY TZ RX RY RZ"},
    };
    // The checks are EXPECT and not ASSERT, so a failing case does not leave the function before
    // the flag is put back.
    for (const auto& c : cas) {
        UListeurXQ::SortiesTabulees = c.tabule;
        EXPECT_EQ(Ulistages::TexteMasqueDDL(c.masque).toStdString(), c.attendu)
            << c.masque << " " << c.tabule;
    }
    // The flag is static and outlives this test; left at true, it would change the layout of the
    // listings of tests run later in the same process.
    UListeurXQ::SortiesTabulees = false;
}

TEST_F(ListagesDonnees, PlaneFrameWithYVerticalNodesHaveAnEmptyZColumn)
{
    const QString t =
        Lister(Etude("OPTIONS PP Y", NoeudsY, BarresY, {"A 1,3 *BB---L"}, {"CAS 1", "N 2 0 -100 0"}),
               [] { Ulistages::ListerNoeuds(); });
    const QList<QStringList> n2 = RangeesDe(t, "2", 4);
    // The size is asserted before the row is indexed; going on with an empty list would read past
    // its end.
    ASSERT_EQ(n2.size(), 1) << t.toStdString();
    EXPECT_EQ(n2[0][1].toDouble(), 4.0);
    EXPECT_EQ(n2[0][2].toDouble(), 0.0);
    // An empty cell also converts to 0.0, so the value check alone could not tell a written zero
    // from a blank. This line makes the difference between the Y column, filled with 0, and the Z
    // column, left empty.
    EXPECT_FALSE(n2[0][2].isEmpty());
    EXPECT_TRUE(n2[0][3].isEmpty());
    // The supported nodes say so.
    const QList<QStringList> n1 = RangeesDe(t, "1", 6);
    // Six cells are asked for here because the support mark is in cell 5; the row of node 2 above
    // was only needed up to cell 3.
    ASSERT_EQ(n1.size(), 1);
    EXPECT_EQ(n1[0][5], QStringLiteral("oui"));
}

TEST_F(ListagesDonnees, SupportsListBlockedComponentsAndSprings)
{
    // Blocked in TX and TY, free in RZ; the plane frame's unused components are free (code 0).
    const QString t = Lister(Etude("OPTIONS PP Y", NoeudsY, BarresY, {"A 1 *BB---L", "A 3 BTX BTY KRZ 2000"},
                                   {"CAS 1", "N 2 0 -100 0"}),
                             [] { Ulistages::ListerLiaisons(); });
    const QList<QStringList> a1 = RangeesDe(t, "1");
    ASSERT_EQ(a1.size(), 1) << t.toStdString();
    // A free component is written as a blank and its name, a blocked one as two dots. With TX and
    // TY blocked the text starts with four dots, then names the four others.
    EXPECT_EQ(a1[0][1], QStringLiteral(".... TZ RX RY RZ"));
    const QList<QStringList> a3 = RangeesDe(t, "3", 3);
    ASSERT_EQ(a3.size(), 1) << t.toStdString();
    // RZ carries a spring here, so it loses its name to two dots just like a blocked component;
    // the third cell is what tells the two apart.
    EXPECT_EQ(a3[0][1], QStringLiteral(".... TZ RX RY.."));
    EXPECT_TRUE(a3[0][2].startsWith(QStringLiteral("RZ="))) << a3[0][2].toStdString();
    // Skips the three characters of "RZ=" and reads the stiffness. Text that is not a number
    // converts to 0, so being above zero also proves that a number was written.
    EXPECT_GT(a3[0][2].mid(3).toDouble(), 0);
}

TEST_F(ListagesDonnees, PlainBarsHaveNoRowInTheReleasesListing)
{
    // The RELAX line stands between the two bars and takes effect on the bar read after it: bar 2
    // gets a release and bar 1 does not. Swapping these lines would change what the test covers.
    const QString t = Lister(Etude("OPTIONS PP Y", NoeudsY, {"1 1 2", "RELAX D LRZ", "2 2 3"},
                                   {"A 1,3 *BB---B"}, {"CAS 1", "N 2 0 -100 0"}),
                             [] { Ulistages::ListerBarres(true); });
    // This call writes the bar table first and the releases second; the two are read by index
    // because a bar number can start a row in both.
    ASSERT_GE(Textes.size(), 2) << t.toStdString();
    const QString releases = Textes[1];
    EXPECT_TRUE(RangeesDe(releases, "1", 3).isEmpty()) << releases.toStdString();
    const QList<QStringList> b2 = RangeesDe(releases, "2", 3);
    ASSERT_EQ(b2.size(), 1) << releases.toStdString();
    EXPECT_EQ(b2[0][1], QStringLiteral("RZ"));
    // The release was given for one end only, so the cell of the other end stays empty.
    EXPECT_TRUE(b2[0][2].isEmpty());
    // The bar table: nodes and length (m).
    const QList<QStringList> l2 = RangeesDe(Textes[0], "2", 8);
    ASSERT_EQ(l2.size(), 1) << Textes[0].toStdString();
    EXPECT_EQ(l2[0][1], QStringLiteral("2"));
    EXPECT_EQ(l2[0][2], QStringLiteral("3"));
    // The length comes from the abscissas of nodes 2 and 3: 8 - 4 = 4.
    EXPECT_EQ(l2[0][7].toDouble(), 4.0);
}

TEST_F(ListagesDonnees, LoadsOfEachKindListTheirRows)
{
    // Each load case has a title that serves as a marker to cut the listing into one piece per
    // case, so the titles must stay distinct and in this order.
    const QString t = Lister(
        Etude("OPTIONS PP Y", NoeudsY, BarresY, {"A 1,3 *BB---L"},
              {"CAS 1 = uniforme", "B 1 U G 0 -1000", "CAS 2 = partielle", "B 2 R G D 1 0 -500 : F 3 0 -1500",
               "CAS 3 = poids", "G", "CAS 4 = appui", "D 3 0 -0.01 0", "COMBI 5 : 1 1.35 2 1.5 = ELU"}),
        [] { Ulistages::ListerCharges(false); });
    // A uniform load: one row, no abscissa.
    const qsizetype c1 = t.indexOf(QStringLiteral("uniforme"));
    const qsizetype c2 = t.indexOf(QStringLiteral("partielle"));
    const qsizetype c3 = t.indexOf(QStringLiteral("poids"), c2);
    const qsizetype c4 = t.indexOf(QStringLiteral("appui"), c3);
    // A title that is not found gives -1 and breaks the rising order, so this single check covers
    // both missing and misplaced cases before the text is cut.
    ASSERT_TRUE(c1 > 0 && c2 > c1 && c3 > c2 && c4 > c3) << t.toStdString();
    const QList<QStringList> u = Rangees(t.mid(c1, c2 - c1), 8);
    ASSERT_EQ(u.size(), 2) << t.toStdString(); // the titles and one row
    EXPECT_FALSE(u[1][1].contains(QStringLiteral("x début"))) << u[1][1].toStdString();
    // Cells 2 to 4 hold the X, Y and Z forces or displacements and cells 5 to 7 the moments or
    // rotations; the load 0 -1000 of the study therefore shows its second number in cell 3.
    EXPECT_EQ(u[1][3].toDouble(), -1000.0); // daN/m as read
    // Between two abscissas: two rows, the second starting with a TAB.
    const QList<QStringList> r = Rangees(t.mid(c2, c3 - c2), 8);
    // One title row and one row for each end of the loaded length. The study gives -500 at
    // abscissa 1 and -1500 at abscissa 3, hence the two values expected below.
    ASSERT_EQ(r.size(), 3) << t.mid(c2, c3 - c2).toStdString();
    // The leading TAB has been trimmed away by Rangees, so the row that continues the load shows
    // an empty first cell.
    EXPECT_TRUE(r[2][0].isEmpty());
    EXPECT_TRUE(r[2][1].startsWith(QStringLiteral("x fin"))) << r[2][1].toStdString();
    EXPECT_EQ(r[1][3].toDouble(), -500.0);
    EXPECT_EQ(r[2][3].toDouble(), -1500.0);
    // Self-weight with its default multiplier -1 on six characters.
    EXPECT_TRUE(t.mid(c3, c4 - c3).contains(QStringLiteral("(x  -1.00 )")))
        << t.mid(c3, c4 - c3).toStdString();
    // Imposed displacements of a plane frame with Y vertical: F/d Z, M/r X and M/r Y empty.
    const QList<QStringList> d = Rangees(t.mid(c4), 8);
    // This piece runs to the end of the text and so takes in whatever follows the last case, the
    // combination included; the number of rows can only be bounded from below.
    ASSERT_GE(d.size(), 2) << t.mid(c4).toStdString();
    EXPECT_EQ(d[1][3].toDouble(), -0.01);
    EXPECT_TRUE(d[1][4].isEmpty());
    EXPECT_TRUE(d[1][5].isEmpty());
    EXPECT_TRUE(d[1][6].isEmpty());
    // The rotation about Z exists in this plane, so its zero is written out, whereas the
    // components outside the plane leave their cells blank.
    EXPECT_FALSE(d[1][7].isEmpty());
    // The combination's terms.
    EXPECT_TRUE(t.contains(QStringLiteral("[1] x 1.350 + [2] x 1.500"))) << t.toStdString();
}

// Zone loads on walls: a whole wall, a zone by its vertices with a gradient between two reference
// points, one with a single factor, and a linear wall's points with their factors.
TEST_F(ListagesDonnees, WallZoneLoadsListTheirShapeAndReferencePoints)
{
    // The four nodes make a wall of 6 by 3 carried by bars 1 and 2, and wall 200 is a line from
    // 0,0 to 6,0 on bar 1. The case titles again mark where each piece of the listing starts.
    QStringList e = {"OPTIONS PS Z",
                     "TITRE parois",
                     "NOEUDS",
                     "1 0 0 0",
                     "2 6 0 0",
                     "3 0 3 0",
                     "4 6 3 0",
                     "BARRES",
                     "CARMAT ACIER 210000 81000 7850",
                     "TYPE 53.8E-4 100 100 20.1E-8 8356E-8 604E-8 = 1 IPE300",
                     "1 1 2",
                     "2 3 4",
                     "LIAISONS",
                     "A 1,3 *BBBBLL",
                     "A 2,4 *LBBLLL",
                     "PAROIS",
                     "100 1 1 3 1,2",
                     "200 L 0 0 6 0 1",
                     "CHARGES",
                     "CAS 1 = entiere",
                     "P 100 G S 0 0 -250",
                     "CAS 2 = pente",
                     "P 100 G S 0 0 -100 : 0 0 C 1 6 0 C 2 6 3 0 3",
                     "CAS 3 = unique",
                     "P 100 G S 0 0 -100 : 0 0 C 1 6 0 6 3",
                     "CAS 4 = lineaire",
                     "P 200 G F L 0 0 -300 : 0.25 1 0.75 2"};
    const QString t = Lister(e, [] { Ulistages::ListerCharges(false); });
    // Cuts the text from one title to the next, or to the end when the second is null. If either
    // title is missing it returns an empty string, which a check for absent text would accept;
    // each piece therefore also has a check that some text is present.
    const auto entre = [&t](const char* a, const char* b) {
        const qsizetype i = t.indexOf(QString::fromUtf8(a)),
                        j = b ? t.indexOf(QString::fromUtf8(b), i) : t.size();
        return i >= 0 && j > i ? t.mid(i, j - i) : QString();
    };
    const QString entiere = entre("entiere", "pente"), pente = entre("pente", "unique"),
                  unique = entre("unique", "lineaire"), lineaire = entre("lineaire", nullptr);
    ASSERT_FALSE(lineaire.isEmpty()) << t.toStdString();
    EXPECT_TRUE(entiere.contains(QStringLiteral("charge sur parois entières 100"))) << entiere.toStdString();
    EXPECT_FALSE(entiere.contains(QStringLiteral("sommets")));
    const QList<QStringList> w = Rangees(entiere, 8);
    ASSERT_GE(w.size(), 2) << entiere.toStdString();
    EXPECT_EQ(w[1][4].toDouble(), -250.0); // F/d Z in daN/m², as read
    // k = 1 + x / 6: the vertices, both reference points, no single-factor line.
    EXPECT_TRUE(pente.contains(QStringLiteral("zone de charge sur parois 100"))) << pente.toStdString();
    // The case names the vertices 0 0, 6 0, 6 3 and 0 3, with a factor C after the first two. The
    // vertices are listed in the order read, and the factors appear apart with their points.
    EXPECT_TRUE(pente.contains(QStringLiteral("sommets : 0.000 , 0.000 ; 6.000 , 0.000 ; 6.000 , 3.000 ; "
                                              "0.000 , 3.000 ;")))
        << pente.toStdString();
    EXPECT_TRUE(pente.contains(QStringLiteral("0.000 , 0.000 : 1.00 , 6.000 , 0.000 : 2.00 ,")))
        << pente.toStdString();
    EXPECT_FALSE(pente.contains(QStringLiteral("coefficient unique")));
    // Only the first of the three vertices has a factor here, so there is one reference point and
    // no gradient, and the listing says that the factor is unique.
    EXPECT_TRUE(unique.contains(QStringLiteral("0.000 , 0.000 : 1.00 ,"))) << unique.toStdString();
    EXPECT_TRUE(unique.contains(QStringLiteral("(coefficient unique)"))) << unique.toStdString();
    // Fractions of the linear wall with their factors.
    EXPECT_TRUE(lineaire.contains(QStringLiteral("rel."))) << lineaire.toStdString();
    // The study gives pairs of fraction and factor, 0.25 1 and 0.75 2; the fraction is written
    // with three decimals and the factor with two.
    EXPECT_TRUE(lineaire.contains(QStringLiteral("0.250   1.00")) &&
                lineaire.contains(QStringLiteral("0.750   2.00")))
        << lineaire.toStdString();
}

// Surface-mesh zone loads (MS) share the wall zones' rows: the heading with the mesh, the axis
// and options line with the components as read, and, for a factor given by load points, its
// slopes in percent per length unit (k = 1 + u + v/2: 100 % and 50 %).
TEST_F(ListagesDonnees, SurfaceMeshLoadsListTheirAxisAndSlope)
{
    // A square plate of 2 by 2 built from four lines, one contour and surface 6. The three load
    // cases apply to that surface, each with another way to give the load.
    QStringList e = {"OPTIONS PS Z",
                     "TITRE dalle",
                     "NOEUDS",
                     "1 0 0 0",
                     "2 2 0 0",
                     "3 2 2 0",
                     "4 0 2 0",
                     "BARRES",
                     "CARMAT ACIER 210000 80769.2307692 7850",
                     "MAILLAGES",
                     "ELFI DKT18 ACIER 0.02",
                     "INITNUM 5",
                     "LIGNE 1 1 2 DRT 1 GRP BORD",
                     "LIGNE 2 2 3 DRT 1 GRP BORD",
                     "LIGNE 3 3 4 DRT 1 GRP BORD",
                     "LIGNE 4 4 1 DRT 1 GRP BORD",
                     "CONTOUR 5 1 : 2 : 3 : 4",
                     "SURFACE 6 REGLER 5",
                     "LIAISONS",
                     "A 1A9 *BBLLLB",
                     "A BORD *--B---",
                     "CHARGES",
                     "CAS 1 = entiere",
                     "MS 6 G 0 0 -500",
                     "CAS 2 = projetee",
                     "MS 6 P Z 0 0 -250",
                     "CAS 3 = pente",
                     "MS 6 G 0 0 -100 : 0 0 C 1 2 0 C 3 0 2 C 2"};
    const QString t = Lister(e, [] { Ulistages::ListerCharges(false); });
    // Works like the cut of the wall test. The listing writes "projetée" with its accent, so the
    // plain title "projetee" finds the case heading and not the load row.
    const auto entre = [&t](const char* a, const char* b) {
        const qsizetype i = t.indexOf(QString::fromUtf8(a)),
                        j = b ? t.indexOf(QString::fromUtf8(b), i) : t.size();
        return i >= 0 && j > i ? t.mid(i, j - i) : QString();
    };
    const QString entiere = entre("entiere", "projetee"), projetee = entre("projetee", "pente"),
                  pente = entre("pente", nullptr);
    ASSERT_FALSE(pente.isEmpty()) << t.toStdString();
    for (const QString* z : {&entiere, &projetee, &pente})
        EXPECT_TRUE(z->contains(QStringLiteral("charge sur plans de charge 6"))) << z->toStdString();
    const QList<QStringList> w = Rangees(entiere, 4);
    ASSERT_GE(w.size(), 2) << entiere.toStdString();
    EXPECT_TRUE(w[1][0].startsWith(QStringLiteral("globale"))) << entiere.toStdString();
    // The components are compared as text, not as numbers, so a change of format such as added
    // decimals fails here. If the row had too few cells, mid would return a shorter list and the
    // comparison would fail without reading past the end.
    EXPECT_EQ(w[1].mid(2, 3), (QStringList{"0", "0", "-500"})) << entiere.toStdString();
    // The piece stops before the second case, so the title of the third, which is the same word,
    // cannot be found here by accident.
    EXPECT_FALSE(entiere.contains(QStringLiteral("pente"))) << entiere.toStdString();
    EXPECT_FALSE(entiere.contains(QStringLiteral("sommets")));
    const QList<QStringList> p = Rangees(projetee, 4);
    ASSERT_GE(p.size(), 2) << projetee.toStdString();
    EXPECT_TRUE(p[1][0].startsWith(QStringLiteral("projetée axe Z  proj."))) << projetee.toStdString();
    EXPECT_EQ(p[1].mid(2, 3), (QStringList{"0", "0", "-250"})) << projetee.toStdString();
    // The factor is 1 at 0,0, 3 at 2,0 and 2 at 0,2. Along the first axis that is (3 - 1) / 2 = 1,
    // or 100 %, and along the second (2 - 1) / 2 = 0.5, or 50 %.
    EXPECT_TRUE(pente.contains(QStringLiteral("pente : 100.00 % , 50.00 %"))) << pente.toStdString();
}

TEST_F(ListagesDonnees, WallsPlanesAndLinearWallsListTheirDefinitions)
{
    // Two walls share bar 2: wall 100 rests on bars 1 and 2, wall 101 on bars 2 and 3. Load plane
    // 200 groups them, and 300 is a linear wall on bar 1.
    QStringList e = {"OPTIONS PS Z",
                     "TITRE parois",
                     "NOEUDS",
                     "1 0 0 0",
                     "2 6 0 0",
                     "3 0 3 0",
                     "4 6 3 0",
                     "5 0 6 0",
                     "6 6 6 0",
                     "BARRES",
                     "CARMAT ACIER 210000 81000 7850",
                     "TYPE 53.8E-4 100 100 20.1E-8 8356E-8 604E-8 = 1 IPE300",
                     "1 1 2",
                     "2 3 4",
                     "3 5 6",
                     "LIAISONS",
                     "A 1,3,5 *BBBBLL",
                     "A 2,4,6 *LBBLLL",
                     "PAROIS",
                     "100 1 1 3 1,2",
                     "101 2 3 5 2,3",
                     "PC 200 100,101",
                     "300 L 0 0 6 0 1",
                     "CHARGES",
                     "CAS 1",
                     "P 200 G S 0 0 -250"};
    const QString t = Lister(e, [] { Ulistages::ListerParois(false); });
    // Wall, directrix, origin node, orientation node, angle, bearing bars.
    const QList<QStringList> parois = Rangees(t, 6);
    // The titles and the two walls make three rows; other tables of the same listing may be as
    // wide, so more rows are accepted and the walls are then picked by number.
    ASSERT_GE(parois.size(), 3) << t.toStdString();
    const QList<QStringList> p100 = RangeesDe(t, QStringLiteral("100"), 6),
                             p101 = RangeesDe(t, QStringLiteral("101"), 6);
    ASSERT_EQ(p100.size(), 1) << t.toStdString();
    ASSERT_EQ(p101.size(), 1) << t.toStdString();
    EXPECT_EQ(p100[0][1], QStringLiteral("1"));
    EXPECT_EQ(p100[0][2], QStringLiteral("1"));
    EXPECT_EQ(p100[0][3], QStringLiteral("3"));
    // The bars come back separated by a comma and a blank, although the study gives them as "1,2".
    EXPECT_EQ(p100[0][5], QStringLiteral("1, 2")) << p100[0].join('|').toStdString();
    EXPECT_EQ(p101[0][2], QStringLiteral("3"));
    EXPECT_EQ(p101[0][3], QStringLiteral("5"));
    // The load plane lists its walls; the linear wall its ends and its loaded bar.
    const QList<QStringList> plan = RangeesDe(t, QStringLiteral("200"), 3);
    ASSERT_EQ(plan.size(), 1) << t.toStdString();
    // The walls are read from the last cell, so the check does not depend on how many columns the
    // load plane table has.
    EXPECT_EQ(plan[0].last(), QStringLiteral("100, 101"));
    const QList<QStringList> lin = RangeesDe(t, QStringLiteral("300"), 7);
    ASSERT_EQ(lin.size(), 1) << t.toStdString();
    // Cell 4 is the abscissa of the second end, 6 in the study, and cell 6 is the loaded bar.
    EXPECT_EQ(lin[0][4].toDouble(), 6.0);
    EXPECT_EQ(lin[0][6], QStringLiteral("1"));
}

TEST_F(ListagesDonnees, EverythingSkipsTheEmptyTablesAndListingsAloneShowThem)
{
    // The study has neither mesh nor declared finite elements. The checks run inside the callback
    // because the count of texts must be looked at between the calls: with false an empty table
    // writes nothing, with true each of the two calls adds one text.
    Lister(Etude("OPTIONS PP Y", NoeudsY, BarresY, {"A 1,3 *BB---L"}, {"CAS 1", "N 2 0 -100 0"}), [this] {
        Ulistages::ListerMaillages(false);
        Ulistages::ListerElementsFinisDeclares(false);
        EXPECT_TRUE(Textes.isEmpty());
        Ulistages::ListerMaillages(true);
        Ulistages::ListerElementsFinisDeclares(true);
        EXPECT_EQ(Textes.size(), 2);
    });
}

// The batch road puts the pictures in "<page>_images" beside the page, linked relatively: one per
// type with an outline at its origin, none for the end of a constant section; a second run
// replaces the pictures of the first.
TEST_F(ListagesDonnees, SectionPicturesAreDrawnBesideThePageAndLinkedRelatively)
{
    // Records one drawing request, so that the calls can be compared later with the links of the
    // listing and with the types of the model.
    struct TDessin
    {
        qint32 NbFibres, Cote;
        bool Fibres;
        QString Fichier;
    };
    std::vector<TDessin> dessins;
    bool echec = false;
    // Takes the place of the real drawing: it notes the request and writes two bytes, enough for
    // the file to exist. While the failure flag is set it returns before noting anything, so the
    // recorded requests remain those of the first listing.
    const auto dessiner = [&](const TTraVecPro&, const TV8x2R* f, qint32 n, qint32 cote,
                              const QString& fichier) {
        if (echec)
            return false;
        dessins.push_back({n, cote, f != nullptr, fichier});
        QFile o(fichier);
        return o.open(QIODevice::WriteOnly) && o.write("BM") == 2;
    };
    const QString images = Dossier.filePath(QStringLiteral("cas_images"));
    // Picture names are 32 upper-case hexadecimal digits grouped 8-4-4-4-12. The outer group
    // captures the whole file name without its folder; the inner group only serves the repetition.
    const QRegularExpression lien(
        QStringLiteral("cas_images/([0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.bmp)"));
    const QStringList etude = Etude("OPTIONS PP Y", NoeudsY, {"1 1 2", "CAT IPE300", "2 2 3"},
                                    {"A 1,3 *BB---L"}, {"CAS 1", "N 2 0 -100 0"});
    QStringList premiers;
    // Both passes solve the same study in the same folder, so the second one meets the pictures
    // left by the first.
    for (int passe = 0; passe < 2; ++passe) {
        // The requests and texts are cleared for each pass; otherwise the counts of the second
        // would include those of the first.
        dessins.clear();
        Textes.clear();
        // Set again in each pass, because the callback empties it at its end.
        Ulistages::ProcDessinerSection = dessiner;
        qint32 contours = 0;
        std::vector<qint32> fibres;
        Lister(etude, [&] {
            Ulistages::ListerTypesBarres(true);
            // Counts the types that should have a picture while the model still exists. The fibre
            // counts are gathered in the sorted order of the types, and the later comparison
            // expects the drawings in that same order.
            for (TTypeBarre* t : UO_Type::TypesBarresTries)
                if (t->TraVecProOr && t->TraVecProOr->NbPtsTVP > 0) {
                    ++contours;
                    // A type without a PCMor is noted as -1, so the comparison below fails unless
                    // the listing passed the same number.
                    fibres.push_back(t->PCMor ? t->PCMor->CMnbfib : -1);
                }
            // A picture that cannot be written stops the listing, naming its file.
            echec = true;
            try {
                Ulistages::ListerTypesBarres(true);
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("cas_images"))) << e.Message().toStdString();
            }
            // The flag lives outside the loop and must be cleared, or the first listing of the
            // second pass would fail as well.
            echec = false;
            // Without a drawing, no picture.
            Ulistages::ProcDessinerSection = {};
            Ulistages::ListerTypesBarres(true);
        });
        ASSERT_GE(contours, 1); // the catalogue profile has an outline
        // The first text comes from the listing with pictures and the last from the one without a
        // drawing; the listing stopped by the exception ran between them.
        ASSERT_GE(Textes.size(), 3);
        QStringList liens;
        for (auto m = lien.globalMatch(Textes[0]); m.hasNext();)
            liens << m.next().captured(1);
        EXPECT_FALSE(lien.match(Textes.last()).hasMatch()) << Textes.last().toStdString();
        ASSERT_EQ(liens.size(), contours) << Textes[0].toStdString();
        ASSERT_EQ(qsizetype(dessins.size()), qsizetype(contours));
        for (size_t k = 0; k < dessins.size(); ++k) {
            // Link k must name the file of request k, so this checks the order as well as the
            // names and the folder.
            EXPECT_EQ(dessins[k].Fichier, QDir(images).filePath(liens[qsizetype(k)]));
            EXPECT_TRUE(QFile::exists(dessins[k].Fichier));
            EXPECT_EQ(dessins[k].Cote, UDivParEd::NBPIXHWIMAGESECTIONPROFILELISTAGETYPE);
            EXPECT_TRUE(dessins[k].Fibres);
            EXPECT_EQ(dessins[k].NbFibres, fibres[k]);
        }
        // Empty in the first pass, so nothing is checked then. In the second it holds the names of
        // the first pass, whose files must be gone while the new ones exist; the two runs must
        // therefore use different names.
        for (const QString& f : premiers)
            EXPECT_FALSE(QFile::exists(QDir(images).filePath(f))) << f.toStdString();
        premiers = liens;
    }
    // The page on disk is the one of the second pass, and the remembered names are by now those of
    // that pass.
    QFile page(Dossier.filePath(QStringLiteral("cas.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const QString& f : premiers)
        EXPECT_TRUE(html.contains(QStringLiteral("src=\"cas_images/") + f + u'"')) << f.toStdString();
    // These two are static, so they must be empty again once the run is over, or a later listing
    // would still point to this folder.
    EXPECT_TRUE(Ulistages::DossierImagesSections.isEmpty());
    EXPECT_TRUE(Ulistages::LienImagesSections.isEmpty());
}

// The displacement controls close the rules listing: node, general or relative to two nodes,
// displacement or rotation, components, then the two limits as given.
TEST_F(ListagesDonnees, DisplacementControlsListTheirNodesAndLimits)
{
    // Node 3 is the middle of a beam 6 long. The two control lines under MAXIDEP ask for a
    // displacement of that node in Z, and for its rotation about Y relative to nodes 1 and 2.
    const QStringList etude = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                               "TITRE poutre",
                               "NOEUDS",
                               "1 0 0",
                               "2 6 0",
                               "3 3 0",
                               "BARRES",
                               "MAT S235",
                               "CAT IPE300",
                               "1 1 3",
                               "2 3 2",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 2 *L-B-L-",
                               "CHARGES",
                               "CAS 1 G 1 = permanente",
                               "B 1,2 U G 0 -1000",
                               "CAS 2 QB 2 = exploitation",
                               "B 1,2 U G 0 -1500",
                               "MAXI 1,2",
                               "MAXIDEP 1,2",
                               "G 3 D Z 0.02 0.01",
                               "L 3 1 2 R Y 0.03 0.01"};
    Lister(etude, [] { Ulistages::ListerReglesCombi(); });
    ASSERT_FALSE(Textes.isEmpty());
    // Control rows are recognised by their "nd. " prefix across all the texts, so the test does
    // not depend on which text holds them.
    QStringList lignes;
    for (const QString& t : Textes)
        for (const QString& l : t.split(QStringLiteral("\r\n")))
            if (l.trimmed().startsWith(QStringLiteral("nd. ")))
                lignes << l.trimmed();
    ASSERT_EQ(lignes.size(), 2) << Textes.join("\n====\n").toStdString();
    // The groups are the kind, the nature, the component, the optional pair of nodes and the two
    // limits. Whatever stands between the first limit and the slash is skipped, so a unit there
    // does not matter.
    const QRegularExpression forme(QStringLiteral(
        "^nd\\. 3 (gén\\.|loc\\.) (dépl\\.|rot\\.) (\\S+)( \\(entre les noeuds 1 2\\))?  limites : "
        "(\\S+)\\s*[^/]*/ (\\S+)"));
    const struct
    {
        const char* genre;
        const char* nature;
        bool relatif;
        double rapport; // the two limits' ratio, whatever the unit
    } cas[] = {{"gén.", "dépl.", false, 2}, {"loc.", "rot.", true, 3}};
    for (qsizetype i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = forme.match(lignes[i]);
        ASSERT_TRUE(m.hasMatch()) << lignes[i].toStdString();
        EXPECT_EQ(m.captured(1), QString::fromUtf8(cas[i].genre));
        EXPECT_EQ(m.captured(2), QString::fromUtf8(cas[i].nature));
        EXPECT_EQ(!m.captured(4).isEmpty(), cas[i].relatif);
        // The limits may be listed in another unit than the one read, but their ratio stays: 0.02
        // / 0.01 = 2 and 0.03 / 0.01 = 3.
        EXPECT_NEAR(m.captured(5).toDouble() / m.captured(6).toDouble(), cas[i].rapport, 1e-9)
            << lignes[i].toStdString();
    }
}

TEST_F(ListagesDonnees, GoldenDataListingsOfAFrameWithEveryKindOfData)
{
    const QString source = QStringLiteral(TRAMVIK_ETUDES_DIR "/cadre-donnees.tvk");
    // The study is copied to the test's own folder, so files written beside it do not end up among
    // the sources.
    const QString etude = Dossier.filePath(QStringLiteral("cadre-donnees.tvk"));
    ASSERT_TRUE(QFile::copy(source, etude));
    // Normal output is dropped and error lines are kept, so that a failed run shows its reason in
    // the assertion message.
    ULigneCommande::TSorties s;
    QStringList erreurs;
    s.Sortie = [](const QString&) {};
    s.Erreur = [&erreurs](const QString& l) { erreurs << l; };
    ASSERT_EQ(ULigneCommande::Executer({"Tramvik61", "-b", etude}, s), ULigneCommande::SortieResolu)
        << erreurs.join('\n').toStdString();
    // The data listings come first, up to the validity check of the results.
    QStringList donnees;
    // Stops at the first text about validity. The searched word is cut before its accented letter,
    // so the match does not depend on how that letter is written.
    for (const QString& t : Textes) {
        if (t.contains(QStringLiteral("Validit")))
            break;
        donnees << t;
    }
    // Guards the comparison: if the stopping word turned up too early, only a few texts would be
    // left, and this says so first.
    ASSERT_GT(donnees.size(), 5);
    ComparerOr(QStringLiteral("cadre-donnees.txt"), donnees.join(QString()));
    // Holds only the data listings; the check on the maxima at the end goes back to all the texts,
    // since those come after the cut.
    const QString tout = donnees.join(QString());
    // The spring of support 4 (5000 daN.m/rad in daN.m/deg), the linked nodes, the release and
    // the rigid end, the load between abscissas and the combination.
    EXPECT_TRUE(tout.contains(QStringLiteral("RY="))) << tout.toStdString();
    EXPECT_TRUE(tout.contains(QStringLiteral("LRO=")));
    EXPECT_TRUE(tout.contains(QStringLiteral("x fin")));
    EXPECT_TRUE(tout.contains(QStringLiteral("[1] x 1.350 + [2] x 1.500")));
    // The maxima of the bars close the page's result listings.
    EXPECT_TRUE(Textes.join(QString()).contains(QStringLiteral("Maxi des efforts dans les barres")));
}

// Runs the built program as a separate process and judges it by its exit code and the files it
// leaves, so it needs neither the fixture nor the collected texts.
TEST(ProgrammeLot, TheBatchPageOfASteelBeamHoldsItsDataAndItsEnvelope)
{
    QTemporaryDir dossier;
    const QString etude = dossier.filePath(QStringLiteral("poutre.tvk"));
    QFile f(etude);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringList({"OPTIONS PP EC RGL DEFAUT_EC.RGC", "TITRE poutre", "NOEUDS", "1 0 0", "2 6 0",
                         "BARRES", "MAT S235", "CAT IPE300", "1 1 2", "LIAISONS", "A 1 *B-B-L-",
                         "A 2 *L-B-L-", "CHARGES", "CAS 1 G 1 = permanente", "B 1 U G 0 -1000",
                         "CAS 2 QB 2 = exploitation", "B 1 U G 0 -1500", "MAXI 1,2"})
                .join("\r\n")
                .toUtf8());
    // Closing writes the buffered lines to disk; the child process would otherwise risk reading an
    // incomplete study.
    f.close();
    const QString page = dossier.filePath(QStringLiteral("page.html"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the Qt program run and draw on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings and cache are sent to the temporary folder, so on systems that follow the XDG
    // variables the result does not depend on the user's own settings, nor does the run change
    // them.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dossier.filePath(QStringLiteral("cache")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRAMVIK_EXE), {QStringLiteral("--batch"), etude, QStringLiteral("-o"), page});
    // Waits up to 120000 ms, that is two minutes; a program that cannot be started also makes this
    // false.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile g(page);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(g.readAll());
    const qsizetype noeuds = html.indexOf(QStringLiteral("Liste des noeuds"));
    const qsizetype validite = html.indexOf(QStringLiteral("Validit"));
    const qsizetype maxi = html.indexOf(QStringLiteral("Maxi des efforts dans les barres"));
    // A missing heading gives -1, so the three comparisons prove that the headings are present as
    // well as their order: nodes, validity, maxima.
    EXPECT_GT(noeuds, 0);
    EXPECT_GT(validite, noeuds);
    EXPECT_GT(maxi, validite);
    // The IPE300's picture beside the page: a square bitmap (BMP header: "BM", then the width and
    // the height as 32-bit little-endian integers at bytes 18 and 22).
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<img src=\"page_images/([0-9A-F-]{36}\\.bmp)\"")).match(html);
    ASSERT_TRUE(m.hasMatch());
    QFile image(dossier.filePath(QStringLiteral("page_images/") + m.captured(1)));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray octets = image.readAll();
    // The height field starts at byte 22 and takes four bytes, so 26 bytes are needed before the
    // header is read.
    ASSERT_GE(octets.size(), 26);
    EXPECT_EQ(octets.left(2), QByteArray("BM"));
    // Reads four bytes at any offset and converts them from little-endian, whatever the byte order
    // of the machine running the test.
    const auto entier = [&octets](int i) { return qFromLittleEndian<qint32>(octets.constData() + i); };
    EXPECT_GT(entier(18), 0);
    // The height of a bitmap may be negative when its rows are stored from the top down, so only
    // its absolute value is compared with the width.
    EXPECT_EQ(std::abs(entier(22)), entier(18));
}
