/*
 * Checks a bounded value cell, which holds a fraction from 0 to 1 and a value derived from it, and
 * the number formatter used beside it. A cell with an owner gets its value from the panel's change
 * event, and one without an owner multiplies the fraction by its coefficient. The tests follow a
 * cell through direct assignment, initialisation and a round trip through tab-separated text. The
 * formatter is tried with usable patterns and with patterns it must refuse.
 */
#include "uikit/UDataVal.h"
#include "uikit/UFormatNombre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace UDataVal;

namespace {

// A panel whose change event turns the fraction into a value between the cell's bounds.
class TPanneauEssai : public TRglDataVal
{
public:
    bool ChangerDataVal(qint32 index0, PDataVal PV) override
    {
        ++appels;
        dernier = index0;
        // The coefficient scales the span and not the lower bound: fraction 0.3 between -2.5 and 7
        // with coefficient 1.5 gives -2.5 + 0.3 * 9.5 * 1.5 = 1.775.
        PV->valcal = PV->valmincal + PV->valaff * (PV->valmaxcal - PV->valmincal) * PV->coefglobcal;
        return avecEvenement;
    }
    int appels = 0;
    int dernier = -1;
    bool avecEvenement = true;
};

} // namespace

TEST(UDataVal, AffecterValAffBornesEtSansProprietaire)
{
    struct Cas
    {
        double x, fraction;
    };
    // Finite values are clamped to 0..1, but infinity gives 0 like NaN instead of the upper limit
    // 1.
    for (const Cas& c :
         {Cas{1.7, 1}, Cas{-0.2, 0}, Cas{0.4, 0.4}, Cas{std::numeric_limits<double>::quiet_NaN(), 0},
          Cas{std::numeric_limits<double>::infinity(), 0}}) {
        TDataVal d;
        d.coefglobcal = 3;
        // Bounds other than 0 and 1 are set first, so that their reset in a cell without an owner
        // can be seen.
        d.valmincal = 5;
        d.valmaxcal = 9;
        AffecterValAff(d, c.x);
        EXPECT_DOUBLE_EQ(d.valaff, c.fraction) << c.x;
        EXPECT_DOUBLE_EQ(d.valcal, c.fraction * 3) << c.x;
        EXPECT_DOUBLE_EQ(d.valmincal, 0);
        EXPECT_DOUBLE_EQ(d.valmaxcal, 1);
    }
}

TEST(UDataVal, InitDataValCoefficientAvantPosition)
{
    TPanneauEssai p;
    TDataVal d;
    InitDataVal(d, &p, QStringLiteral("E"), QStringLiteral("échelle"), 2, 0.05, 10, 20, 0.5, 4);
    EXPECT_EQ(p.appels, 1);
    EXPECT_EQ(p.dernier, 2);
    EXPECT_EQ(d.txtaff, QStringLiteral("E"));
    EXPECT_EQ(d.txthint, QStringLiteral("échelle"));
    EXPECT_DOUBLE_EQ(d.pas, 0.05);
    // The value computed from the fraction already sees the coefficient 4.
    EXPECT_DOUBLE_EQ(d.valcal, 10 + 0.5 * 10 * 4);
    TDataVal z;
    // A coefficient of 0 is replaced by 1; kept as it is, it would turn the value into 0 instead
    // of 0.25.
    InitDataVal(z, nullptr, QString(), QString(), 0, 0.1, 0, 1, 0.25, 0);
    EXPECT_DOUBLE_EQ(z.coefglobcal, 1);
    EXPECT_DOUBLE_EQ(z.valcal, 0.25);
}

TEST(UDataVal, TexteAllerRetour)
{
    TPanneauEssai p;
    TDataVal d;
    InitDataVal(d, &p, QStringLiteral("E"), QString(), 0, 0.05, -2.5, 7, 0.3, 1.5);
    QString t = DataValEnTexte(d);
    EXPECT_EQ(t, QStringLiteral("-2.5\t7\t0.3\t1.5\t"));
    TDataVal r;
    // The owner is not part of the text, so it must be set before reading for the value to be
    // recomputed by the panel.
    r.rgl = &p;
    QString lu = t + QStringLiteral("suite");
    TexteEnDataVal(r, lu);
    EXPECT_EQ(lu, QStringLiteral("suite")); // the four fields were cut off the front
    EXPECT_DOUBLE_EQ(r.valmincal, d.valmincal);
    EXPECT_DOUBLE_EQ(r.valmaxcal, d.valmaxcal);
    EXPECT_DOUBLE_EQ(r.valaff, d.valaff);
    EXPECT_DOUBLE_EQ(r.coefglobcal, d.coefglobcal);
    EXPECT_DOUBLE_EQ(r.valcal, d.valcal);
}

TEST(UDataVal, TexteBornesInverseesEtVide)
{
    TPanneauEssai p;
    TDataVal r;
    r.rgl = &p;
    // Equal bounds leave no span, so 0 and 1 replace them and the value becomes 0 + 0.5 * 1 * 2 =
    // 1.
    QString t = QStringLiteral("5\t5\t0.5\t2\t");
    TexteEnDataVal(r, t);
    EXPECT_DOUBLE_EQ(r.valmincal, 0);
    EXPECT_DOUBLE_EQ(r.valmaxcal, 1);
    EXPECT_DOUBLE_EQ(r.valcal, 0.5 * 2);
    const TDataVal avant = r;
    QString vide = QStringLiteral("   ");
    TexteEnDataVal(r, vide);
    EXPECT_DOUBLE_EQ(r.valaff, avant.valaff);
    EXPECT_DOUBLE_EQ(r.coefglobcal, avant.coefglobcal);
    // Unreadable numbers read 0.
    QString illisible = QStringLiteral("a\tb\tc\td\t");
    TexteEnDataVal(r, illisible);
    EXPECT_DOUBLE_EQ(r.valaff, 0);
}

TEST(UFormatNombre, FormatsSursOuTexteSimple)
{
    using namespace UFormatNombre;
    EXPECT_EQ(FormatEntier(QStringLiteral("%d"), 12), QStringLiteral("12"));
    EXPECT_EQ(FormatEntier(QStringLiteral("n°%4d d"), 7), QStringLiteral("n°   7 d"));
    EXPECT_EQ(FormatEntier(QStringLiteral("%s"), 7), QStringLiteral("7"));
    // One integer cannot feed two conversions, so the pattern is dropped and the plain number is
    // returned.
    EXPECT_EQ(FormatEntier(QStringLiteral("%d %d"), 7), QStringLiteral("7"));
    EXPECT_EQ(FormatReel(QStringLiteral("%.2f"), 5), QStringLiteral("5.00"));
    EXPECT_EQ(FormatReel(QStringLiteral("%.2f %%"), 5), QStringLiteral("5.00 %"));
    EXPECT_EQ(FormatReel(QStringLiteral("%n"), 0.5), QStringLiteral("0.5"));
    EXPECT_EQ(FormatReel(QStringLiteral("%99999.2f"), 0.5), QStringLiteral("0.5"));
    const double v[3] = {0, 0.5, 1};
    EXPECT_EQ(FormatReels(QStringLiteral("%.3f < %.3f < %.3f"), v, 3),
              QStringLiteral("0.000 < 0.500 < 1.000"));
    // With several values there is no plain form to fall back on, so a refused pattern gives an
    // empty string.
    EXPECT_EQ(FormatReels(QStringLiteral("%.3f < %s"), v, 2), QString());
}
