/*
 * Checks the helpers that fill a TCalculNT record: ratio text, criterion lines, calculation
 * details, envelopes and French remarks. The tests on records start from Nouveau(), because
 * AjouterCritere adds to the lines and governing ratios already stored. Dimension 0 feeds tauxSig
 * and ECixVerifDimNT.x, dimension 1 feeds TxTrtMaxi and ECixVerifDimNT.y, with the ratios kept in
 * percent. GarderEnveloppes compares finished records by those two ratios, so criteria must be
 * added before it is called.
 */
#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "common/ProgrammeTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace UCalCtrECglb;

namespace {

class ECglbTest : public ProgrammeTest
{
};

TCalculNT Nouveau()
{
    TCalculNT c;
    UO_Barre::InitCalculNT(c);
    return c;
}

} // namespace

TEST_F(ECglbTest, TexteTauxSelonLeRatio)
{
    // Verdict and printed number are decided apart: 0.999 prints as 1.00 yet stays < 1, while
    // 1.031 prints as 1.03 like its neighbour but is already over.
    const struct
    {
        double taux;
        const char* texte;
    } cas[] = {
        {0.999, "= 1.00 (< 1)"},       {1.0, "= 1.00 ( = 1)"}, {1.03, "= 1.03 ( = 1)"},
        {1.031, "= 1.03 (** > 1 **)"}, {0, "= 0.00 (< 1)"},    {12.5, "= 12.50 (** > 1 **)"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteTaux(c.taux), QString::fromUtf8(c.texte)) << c.taux;
}

TEST_F(ECglbTest, CritereGouvernantEtTauxMaxi)
{
    TCalculNT c = Nouveau();
    AjouterCritere(c, 1, QStringLiteral("a"), QStringLiteral("t"), 0, 0.8);
    AjouterCritere(c, 1, QStringLiteral("b"), QStringLiteral("t"), 0, 0.8);
    EXPECT_EQ(c.ECixVerifDimNT.x, 1); // equal ratios: the first stays governing
    EXPECT_EQ(c.ECixVerifDimNT.y, 0);
    EXPECT_DOUBLE_EQ(c.tauxSig, 80);
    // Line numbers run across both dimensions and start at 1, so the first line of dimension 1 is
    // number 3, which is read back as ECListeVerifs[2].
    AjouterCritere(c, 2, QStringLiteral("c"), QStringLiteral("t"), 1, 0.5);
    EXPECT_DOUBLE_EQ(c.TxTrtMaxi, 50);
    EXPECT_DOUBLE_EQ(c.tauxSig, 80);
    EXPECT_EQ(c.ECixVerifDimNT.y, 3);
    AjouterCritere(c, 1, QStringLiteral("d"), QStringLiteral("t"), 0, 0.9);
    EXPECT_EQ(c.ECixVerifDimNT.x, 4);
    EXPECT_EQ(c.ECNbVerifs, 4);
    EXPECT_EQ(c.ECListeVerifs[2].Groupe, 2);
    EXPECT_EQ(c.ECListeVerifs[2].Dimension, 1);
    EXPECT_EQ(c.ECListeVerifs[2].Critere, QStringLiteral("c"));
}

TEST_F(ECglbTest, CritereTextesCoupesNaNPlafondEtSeiziemeLigne)
{
    TCalculNT c = Nouveau();
    // A NaN ratio must become the ceiling: comparisons with NaN are false, so it could otherwise
    // fail to govern.
    AjouterCritere(c, 1, QString(70, QLatin1Char('x')), QString(140, QLatin1Char('y')), 0,
                   std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(c.ECListeVerifs[0].Critere.size(), 64);
    EXPECT_EQ(c.ECListeVerifs[0].Texte.size(), 128);
    EXPECT_DOUBLE_EQ(c.ECListeVerifs[0].Taux, Uversec::TauxPlafond());
    EXPECT_DOUBLE_EQ(c.tauxSig, 100 * Uversec::TauxPlafond());
    TCalculNT d = Nouveau();
    for (int i = 1; i <= 15; ++i)
        AjouterCritere(d, 1, QString::number(i), QString(), 1, 0.01 * i);
    AjouterCritere(d, 1, QStringLiteral("16"), QString(), 1, 0.9);
    EXPECT_EQ(d.ECNbVerifs, 15);
    EXPECT_EQ(d.ECixVerifDimNT.y, 15);
    EXPECT_DOUBLE_EQ(d.TxTrtMaxi, 90); // no line, the governing ratio still rises
}

TEST_F(ECglbTest, DetailsParGenre)
{
    TCalculNT c = Nouveau();
    // Genre 1 divides by 1000 and keeps two decimals, genre 2 divides by 1e6 and keeps one, genre
    // 0 prints the value unscaled.
    AjouterDetail(c, QStringLiteral("effort"), QStringLiteral("N"), QStringLiteral("6.2"), 1, 12345);
    AjouterDetail(c, QStringLiteral("contrainte"), QStringLiteral("fy"), QString(), 2, 235e6);
    AjouterDetail(c, QString(), QStringLiteral("x"), QString(), 0, 1.005);
    AjouterDetailTexte(c, QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("r"), QStringLiteral("v"));
    // 1.005 has no exact binary form, so its expected rounding is taken from asprintf.
    EXPECT_EQ(c.ECdetailscal,
              QStringLiteral("effort\tN\t6.2\t12.35\r\ncontrainte\tfy\t\t235.0\r\n\tx\t\t1.00\r\n"
                             "d\ts\tr\tv\r\n")
                  .replace(QStringLiteral("1.00\r"), QString::asprintf("%.2f\r", 1.005)));
}

TEST_F(ECglbTest, EnveloppesPremiereCombinaisonPuisStrictementPlusGrand)
{
    TCalculNT env0 = Nouveau(), env1 = Nouveau();
    TCalculNT a = Nouveau();
    AjouterCritere(a, 1, QStringLiteral("n"), QString(), 0, 0.5);
    // DynTemps1 serves as a tag here, telling which record an envelope holds.
    a.DynTemps1 = 1;
    GarderEnveloppes(a, env0, env1);
    EXPECT_EQ(env0.DynTemps1, 1);
    EXPECT_EQ(env1.DynTemps1, 1); // an empty envelope takes the first record
    TCalculNT b = Nouveau();
    AjouterCritere(b, 1, QStringLiteral("n"), QString(), 0, 0.5);
    AjouterCritere(b, 1, QStringLiteral("v"), QString(), 1, 0.3);
    b.DynTemps1 = 2;
    GarderEnveloppes(b, env0, env1);
    EXPECT_EQ(env0.DynTemps1, 1); // equal: the earlier stays
    EXPECT_EQ(env1.DynTemps1, 2); // env1 had no shear line: replaced
    TCalculNT c = Nouveau();
    AjouterCritere(c, 1, QStringLiteral("v"), QString(), 1, 0.3);
    c.DynTemps1 = 3;
    GarderEnveloppes(c, env0, env1);
    EXPECT_EQ(env1.DynTemps1, 2);
    TCalculNT d = Nouveau();
    AjouterCritere(d, 1, QStringLiteral("n"), QString(), 0, 0.6);
    AjouterCritere(d, 1, QStringLiteral("v"), QString(), 1, 0.31);
    d.DynTemps1 = 4;
    GarderEnveloppes(d, env0, env1);
    EXPECT_EQ(env0.DynTemps1, 4);
    EXPECT_EQ(env1.DynTemps1, 4);
}

TEST_F(ECglbTest, RemarqueFrancaise)
{
    TCalculNT c = Nouveau();
    // A blank remark adds nothing, not even its sign. The first real one is trimmed and stored
    // without sign; later ones are joined by " + ".
    AjouterRemarqueFR(QLatin1Char('-'), QStringLiteral("  "), c);
    EXPECT_EQ(c.FR.tauxSigDev, QString());
    AjouterRemarqueFR(QLatin1Char('-'), QStringLiteral(" déversement "), c);
    EXPECT_EQ(c.FR.tauxSigDev, QStringLiteral("déversement"));
    AjouterRemarqueFR(QLatin1Char('+'), QStringLiteral("flambement"), c);
    EXPECT_EQ(c.FR.tauxSigDev, QStringLiteral("déversement + flambement"));
    // 24 characters plus the joint and 60 more would make 87; the text is cut at 64.
    AjouterRemarqueFR(QLatin1Char('+'), QString(60, QLatin1Char('z')), c);
    EXPECT_EQ(c.FR.tauxSigDev.size(), 64);
}
