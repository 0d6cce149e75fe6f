#include "app/UDemarrage.h"
#include "listing/UColonnesListages.h"

#include "listing/ListagesTest.h"

#include "common/FichierInouvrable.h"

using namespace UColonnesListages;

namespace {

class ColonnesTest : public ListagesTest
{
};

struct TPlace
{
    int debut;
    int fin;
};

void VerifierPlaces(const TColonnage& c, std::initializer_list<TPlace> places)
{
    ASSERT_EQ(c.NbColonnes, int(places.size()));
    int i = 0;
    for (const TPlace& p : places) {
        EXPECT_EQ(c.Colonnes[i].Debut, p.debut) << "colonne " << i + 1;
        EXPECT_EQ(c.Colonnes[i].Fin, p.fin) << "colonne " << i + 1;
        ++i;
    }
}

TEST_F(ColonnesTest, BuiltInLayoutsPlaceTheirColumnsOnTheTextLine)
{
    ChargerColonnage(); // no file: the built-in layouts
    EXPECT_TRUE(TextesMessages().isEmpty());
    // Layout 1 "75 G15 G85": room 131, 15 % gives 20 characters, the last column the rest.
    VerifierPlaces(Colonnage(1), {{1, 20}, {22, 132}});
    // Layout 3: 12.5 characters go to the even 12; widths 12 13 12 13 6 6 13 50.
    VerifierPlaces(Colonnage(3),
                   {{1, 12}, {14, 26}, {28, 39}, {41, 53}, {55, 60}, {62, 67}, {69, 81}, {83, 132}});
    VerifierPlaces(Colonnage(0), {{1, 132}});
    VerifierPlaces(Colonnage(4), {{1, 132}});
    EXPECT_EQ(Colonnage(3).SpecColonnes, QStringLiteral("D10 D10 D10 D10 C5 C5 D10 G40"));
    EXPECT_EQ(Colonnage(3).Colonnes[4].Cadrage, u'C');
    EXPECT_EQ(Colonnage(3).Colonnes[4].Largeur, 5);
    EXPECT_EQ(Colonnage(36).NbColonnes, 14);
}

TEST_F(ColonnesTest, ImposedTableStyles)
{
    ChargerColonnage();
    const struct
    {
        int layout;
        int style;
    } cas[] = {{0, 0}, {1, 75}, {3, 75}, {4, 0}, {26, 25}, {34, 50}, {35, 0}, {37, 0}};
    for (const auto& c : cas)
        EXPECT_EQ(Colonnage(c.layout).StyleTableau, c.style) << "colonnage " << c.layout;
}

TEST_F(ColonnesTest, AlignmentOfARowOnItsColumns)
{
    ChargerColonnage();
    // Layout 35 "00 G15 G85": "1" and 19 blanks, the separator, "2" and 110 blanks.
    const QString r = AlignerColonnes(QStringLiteral("1\t2"), false, 35);
    EXPECT_EQ(r, QStringLiteral("1") + QString(19, u' ') + QStringLiteral("|2") + QString(110, u' '));
    EXPECT_EQ(r.size(), 132);
    // Layout 0 gives the text unchanged, TABs kept.
    EXPECT_EQ(AlignerColonnes(QStringLiteral("a\tb"), false, 0), QStringLiteral("a\tb"));
    // Centred titles; fields beyond the columns dropped; a field too long pushes the next one.
    const QString c = AlignerColonnes(QStringLiteral("ab\tcd\tde trop"), true, 35);
    EXPECT_EQ(c, QString(9, u' ') + QStringLiteral("ab") + QString(9, u' ') + QStringLiteral("|") +
                     QString(54, u' ') + QStringLiteral("cd") + QString(55, u' '));
    // Layout 3: right-aligned numbers, a centred column, a left column.
    const QString d = AlignerColonnes(QStringLiteral("7\t1.5\t\t\toui"), false, 3);
    EXPECT_EQ(d.left(27),
              QString(11, u' ') + QStringLiteral("7|") + QString(10, u' ') + QStringLiteral("1.5|"));
    EXPECT_EQ(d.mid(53, 8), QStringLiteral("| oui  |"));
    const QString longue(30, u'x');
    const QString e = AlignerColonnes(longue + QStringLiteral("\tz"), false, 35);
    EXPECT_TRUE(e.startsWith(longue + QStringLiteral("|z")));
}

TEST_F(ColonnesTest, ServiceFileReplacesTheLayouts)
{
    EcrireFichierProgramme(QStringLiteral("colonnage.txt"),
                           QStringLiteral("; commentaire\r\n"
                                          "50 G30 D70\r\n"
                                          "\r\n"
                                          "   ; autre commentaire\r\n"
                                          "xx Dabc G\r\n"
                                          "95\r\n"
                                          "00 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1 D1\r\n"));
    ChargerColonnage();
    EXPECT_TRUE(TextesMessages().isEmpty());
    EXPECT_EQ(Colonnage(0).SpecColonnes, QStringLiteral("G100"));
    EXPECT_EQ(Colonnage(1).StyleTableau, 50);
    VerifierPlaces(Colonnage(1), {{1, 39}, {41, 132}});
    // Comment and empty lines are dropped before numbering; a word that is no number counts 0 for
    // the style and 10 for a width.
    EXPECT_EQ(Colonnage(2).StyleTableau, 0);
    EXPECT_EQ(Colonnage(2).Colonnes[0].Largeur, 10);
    EXPECT_EQ(Colonnage(2).Colonnes[0].Cadrage, u'D');
    EXPECT_EQ(Colonnage(2).Colonnes[1].Largeur, 10);
    // A style without any column item gets one whole-width column.
    EXPECT_EQ(Colonnage(3).StyleTableau, 95);
    EXPECT_EQ(Colonnage(3).NbColonnes, 1);
    EXPECT_EQ(Colonnage(3).SpecColonnes, QStringLiteral("G100"));
    VerifierPlaces(Colonnage(3), {{1, 132}});
    // Items beyond 15 are dropped, from the HTML columns too.
    EXPECT_EQ(Colonnage(4).NbColonnes, NbColonnesMaxListage);
    EXPECT_EQ(Colonnage(4).SpecColonnes.split(u' ').size(), NbColonnesMaxListage);
    EXPECT_EQ(Colonnage(4).Colonnes[14].Fin, 132);
    // Missing lines give the one-column layout.
    EXPECT_EQ(Colonnage(5).SpecColonnes, QStringLiteral("G100"));
    EXPECT_EQ(Colonnage(37).NbColonnes, 1);
    // The stress layouts, added after the first form of the file, keep their built-in lines.
    for (int n : {ColonnageContraintesExtremites, ColonnageContraintesTravee})
        EXPECT_EQ(Colonnage(n).NbColonnes, 11) << "colonnage " << n;
}

TEST_F(ColonnesTest, AFileOfThirtyNineLinesGivesTheStressLayoutsToo)
{
    QString texte;
    for (int n = 1; n <= 37; ++n)
        texte += QStringLiteral("00 G100\r\n");
    texte += QStringLiteral("00 G50 D50\r\n\r\n");
    EcrireFichierProgramme(QStringLiteral("colonnage.txt"), texte);
    ChargerColonnage();
    EXPECT_EQ(Colonnage(ColonnageContraintesExtremites).SpecColonnes, QStringLiteral("G50 D50"));
    // No line 39: its built-in line, not one whole-width column.
    EXPECT_EQ(Colonnage(ColonnageContraintesTravee).NbColonnes, 11);
    EXPECT_EQ(Colonnage(22).NbColonnes, 1);
}

TEST_F(ColonnesTest, CommentOnlyFileOrBadNumberGiveBuiltIns)
{
    EcrireFichierProgramme(QStringLiteral("colonnage.txt"), QStringLiteral(";1\r\n; 2\r\n\r\n"));
    ChargerColonnage();
    EXPECT_EQ(Colonnage(26).StyleTableau, 25);
    EXPECT_TRUE(TextesMessages().isEmpty());
    // Outside 0 .. 39: layout 0.
    EXPECT_EQ(Colonnage(40).SpecColonnes, QStringLiteral("G100"));
    EXPECT_EQ(Colonnage(-1).SpecColonnes, QStringLiteral("G100"));
    EXPECT_EQ(AlignerColonnes(QStringLiteral("a\tb"), false, 99), QStringLiteral("a\tb"));
}

TEST_F(ColonnesTest, UnreadableFileGivesBuiltInsWithTheMessage)
{
    EcrireFichierProgramme(QStringLiteral("colonnage.txt"), QStringLiteral("50 G30 D70\r\n"));
    ChargerColonnage();
    ASSERT_EQ(Colonnage(1).StyleTableau, 50);
    // The user's copy comes first; it cannot be opened.
    FichierInouvrable f(Config.filePath(QStringLiteral("colonnage.txt")));
    ASSERT_TRUE(f.Ok());
    ChargerColonnage();
    EXPECT_EQ(Colonnage(1).StyleTableau, 75);
    ASSERT_EQ(TextesMessages().size(), 1);
    EXPECT_TRUE(TextesMessages().first().contains(QStringLiteral("colonnage.txt")));
}

TEST(ColonnesSansDemarrage, UseBeforeStartIsADesignError)
{
    UDemarrage::ArreterProgramme();
    EXPECT_THROW(Colonnage(1), Exception);
    UDemarrage::DemarrerProgramme();
}

} // namespace
