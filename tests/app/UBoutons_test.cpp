// Reading the user buttons text and turning it into the variable definitions of a reading; the
// property placeholders of a study's text.
#include "app/UBoutons.h"
#include "app/UPropEdit.h"

#include "foundation/CFileHeader.h"

#include <gtest/gtest.h>

using namespace UBoutons;

// Checks the texts that user buttons and file properties are stored in or expanded into, without
// any window. One tab-separated text feeds the line reader, the counter and the conversion to
// variables; placeholders are replaced from a header filled in the test.
TEST(BoutonsTest, EachLineReadsAsNameColourDownGrouped)
{
    // The third line has an unreadable colour, which gives 0, and " t ", which still reads as
    // true. The last has a name only, so its other fields take 0 and false.
    const QString texte = QStringLiteral("Poteaux\t255\tT\tF\r\n#\t0\tF\tF\r\nvent\tx\t t \tT\r\nneige");
    EXPECT_EQ(NbBoutons(texte), 4);
    struct Cas
    {
        int i;
        const char* nom;
        qint32 couleur;
        bool enfonce;
        bool groupe;
    };
    const Cas cas[] = {
        {0, "Poteaux", 255, true, false}, {1, "#", 0, false, false}, {2, "vent", 0, true, true},
        {3, "neige", 0, false, false},    {4, "", 0, false, false},  {-1, "", 0, false, false},
    };
    for (const Cas& c : cas) {
        QString nom = QStringLiteral("?");
        qint32 couleur = -1;
        // Preset to the opposite of the expected values, so an output left untouched fails, even
        // for an index out of range.
        bool enfonce = !c.enfonce, groupe = !c.groupe;
        LireBouton(c.i, texte, nom, couleur, enfonce, groupe);
        EXPECT_EQ(nom, QString::fromUtf8(c.nom)) << c.i;
        EXPECT_EQ(couleur, c.couleur) << c.i;
        EXPECT_EQ(enfonce, c.enfonce) << c.i;
        EXPECT_EQ(groupe, c.groupe) << c.i;
    }
    EXPECT_TRUE(EstBouton(0, texte));
    // A "#" line is a separator: counted by NbBoutons, yet not a button.
    EXPECT_FALSE(EstBouton(1, texte));
    EXPECT_FALSE(EstBouton(9, texte));
    EXPECT_EQ(NbBoutons(QString()), 0);
}

TEST(BoutonsTest, ButtonsBecomeVariablesInCapitalsSeparatorsSkipped)
{
    // The last line has no name and gives no variable, though it is down.
    const QString texte = QStringLiteral("Poteaux\t255\tT\tF\r\n#\t0\tF\tF\r\nvent\t0\tF\tT\r\n\t0\tT\tF");
    EXPECT_EQ(VariablesDesBoutons(texte), QStringLiteral("POTEAUX\tT\r\nVENT\tF\r\n"));
    EXPECT_EQ(VariablesDesBoutons(QString()), QString());
}

TEST(ProprietesTest, PlaceholdersTakeTheValuesOfTheHeaderProperties)
{
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("portee"), QStringLiteral("12"));
    // A property that exists but is empty erases its placeholder, unlike an unknown one, which
    // stays unless removal is asked for.
    fh.SetValeur(QStringLiteral("vide"), QString());
    struct Cas
    {
        const char* texte;
        bool supprimer;
        const char* attendu;
    };
    const Cas cas[] = {
        {"L = {#$#portee} m", false, "L = 12 m"},
        {"{#$#PORTEE}{#$#portee}", false, "1212"},
        {"a {#$#inconnu} b", false, "a {#$#inconnu} b"},
        {"a {#$#inconnu} b", true, "a  b"},
        {"x{#$#vide}y", false, "xy"},
        {"sans fin {#$#portee", false, "sans fin {#$#portee"},
        {"{#$#portee} et {#$#", false, "12 et {#$#"},
        {"", false, ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(UPropEdit::DevelopperProprietes(QString::fromUtf8(c.texte), fh, c.supprimer),
                  QString::fromUtf8(c.attendu))
            << c.texte;
}
