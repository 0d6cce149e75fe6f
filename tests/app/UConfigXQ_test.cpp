// The syntax colouring of the editors: the built-in text and its reading.
#include "app/UConfigXQ.h"

#include <gtest/gtest.h>

#include <QStringList>

using UConfigXQ::TableCouleursSyntaxe;

TEST(UConfigXQ, TheBuiltInTextAndItsTable)
{
    // The items are the background, the font, then the table's entries from 0, so item 12 is entry
    // 10. An entry is ten digits of text colour, ten of background and its style letters: item 12
    // gives text 0, background 255 and bold.
    const QStringList items = UConfigXQ::SyntaxeParDefaut().split(u'\\');
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[0], QStringLiteral("0016777215"));
    EXPECT_EQ(items[2], QStringLiteral("00167444480016777215I"));
    EXPECT_EQ(items[12], QStringLiteral("00000000000000000255B"));
    UConfigXQ::LireSyntaxe(QString());
    EXPECT_EQ(UConfigXQ::CouleurFondEditeur, 16777215);
    EXPECT_EQ(TableCouleursSyntaxe[1].Clr, 4210816);
    EXPECT_EQ(TableCouleursSyntaxe[1].style, CColorEdit2::fsGras);
    EXPECT_EQ(TableCouleursSyntaxe[12].style,
              CColorEdit2::fsGras | CColorEdit2::fsItalique | CColorEdit2::fsSouligne);
    EXPECT_EQ(TableCouleursSyntaxe[10].BkClr, 255);
}

TEST(UConfigXQ, ShortTextsTakeTheDefaultItems)
{
    // 13 entries, the second one of 19 characters.
    QString t = QStringLiteral("0000000255\\police");
    // The entry at index 1 is one character short of the twenty digits needed, so it is refused
    // and the default one takes its place. The 13 entries fill the indexes 0 to 12.
    for (int k = 0; k < 13; ++k)
        t += k == 1 ? QStringLiteral("\\0000000001000000002") : QStringLiteral("\\00000000070000000008S");
    UConfigXQ::LireSyntaxe(t);
    EXPECT_EQ(UConfigXQ::CouleurFondEditeur, 255);
    EXPECT_EQ(UConfigXQ::PoliceEditeurSyntaxe, QStringLiteral("police"));
    EXPECT_EQ(TableCouleursSyntaxe[0].Clr, 7);
    EXPECT_EQ(TableCouleursSyntaxe[0].style, CColorEdit2::fsBarre);
    EXPECT_EQ(TableCouleursSyntaxe[1].Clr, 4210816); // the default's
    EXPECT_EQ(TableCouleursSyntaxe[13].Clr, 65280);  // the default's 14th item
    // The default text has 14 entries. Past them the table is filled with black on white and no
    // style.
    for (int k = 14; k < 32; ++k) {
        EXPECT_EQ(TableCouleursSyntaxe[std::size_t(k)].Clr, 0) << k;
        EXPECT_EQ(TableCouleursSyntaxe[std::size_t(k)].BkClr, 16777215) << k;
        EXPECT_EQ(TableCouleursSyntaxe[std::size_t(k)].style, 0) << k;
    }
    // Separators of code 1 in older texts; a background that does not read is white.
    UConfigXQ::LireSyntaxe(QStringLiteral("xxxxxxxxxx") + QChar(1) + QStringLiteral("f") + QChar(1) +
                           QStringLiteral("00000000050000000006"));
    EXPECT_EQ(UConfigXQ::CouleurFondEditeur, 16777215);
    // The table is shared by the whole program, so the built-in colours are put back for whatever
    // runs next.
    UConfigXQ::LireSyntaxe(QString());
}
