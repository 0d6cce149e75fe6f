/*
 * Compares the verification sheets, marked-up numbers and message formatting with exact French
 * texts. RecordEC3 writes a complete result into the bar's first section; TexteVerification and
 * RemplirDataAff then turn that record into text without any design check being run. The French
 * sheet reuses the same record, with the rule codes changed and the FR fields filled in. Markup
 * varies with the output mode, so the same content is compared with both kinds of codes, with one,
 * and with none.
 */
#include "checks/UCalCtrTextes.h"
#include "checks/VerifTest.h"
#include "model/UCombinaisonsEC.h"
#include "study/USelLangue.h"

#include <gtest/gtest.h>

using namespace UCalCtrTextes;

namespace {

class TextesTest : public VerifTest
{
protected:
    void SetUp() override
    {
        VerifTest::SetUp();
        USelLangue::ChargerTextesNdC(false);
        // The expected texts below are French, so the output language must be set before any sheet
        // is built.
        USelLangue::DefinirLangueSorties(QStringLiteral("français"));
    }

    // Section 0's record filled by hand: 1.35 G, class 1, two criteria of list 1 and one of list 2.
    TResulCtMax& RecordEC3()
    {
        // r refers to the record stored in the bar, not to a copy. That is why
        // TexteVerifSectionBarre, which gets only B, later shows the same values.
        TResulCtMax& r = B->ResulSecs.at(0).RCTM;
        Uversec::InitResulCtMax(r);
        r.BarSec = B;
        r.IxSec0 = 0;
        r.CarMeca = Cm;
        r.SecNonCalc = false;
        r.RScodereglt = Mat->RegltMateriau->codeReglementCalcul;
        r.nbchk = 3;
        r.NTenv = 0;
        TCalculNT& c = r.CalculNT[0];
        // The record has to be initialised before the fields are set and the criteria added, as
        // the criteria are numbered from what it already holds.
        UO_Barre::InitCalculNT(c);
        c.CombiActions = QStringLiteral("1.35 G1 (B 1/N1)");
        c.ValMax = TV6R(-12345, 0, 2500, 0, 67500, 0);
        c.EC3.classec14 = 1;
        c.Acal = TV3R(53.81e-4, 31.3e-4, 25.7e-4);
        c.Wcal = TV3R(0, 628.4e-6, 125.2e-6);
        // The three ratios cover the display cases: 0.0098 shows as 1 %, 0.2089 as 21 %, and 12.5,
        // which is 1250 %, as > 999.
        UCalCtrECglb::AjouterCritere(c, 1, QStringLiteral("6.2.3 (traction)"), QStringLiteral("t1"), 0,
                                     0.0098);
        UCalCtrECglb::AjouterCritere(c, 1, QStringLiteral("6.2.9 - 6.2.10 (moment)"), QStringLiteral("t2"), 0,
                                     0.2089);
        UCalCtrECglb::AjouterCritere(c, 2, QStringLiteral("6.3.3-6.61 (instab My)"), QStringLiteral("t3"), 0,
                                     12.5);
        UCalCtrECglb::AjouterDetail(c, QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("r"), 0, 1);
        return r;
    }
};

} // namespace

TEST_F(TextesTest, FormatsGrasEtColores)
{
    QString t;
    // Arguments are width, decimals, target and value. The target is cleared between calls so that
    // each expectation sees one result only.
    FormatNombreGras(0, 2, t, 12.345);
    EXPECT_EQ(t, QStringLiteral("&&@G&12.35&&@g&"));
    t.clear();
    FormatNombreGras(8, 1, t, -2.25);
    // -2.25 lies halfway between two one-decimal values, so the rounding is taken from asprintf;
    // the width of 8 counts the sign and the padding.
    EXPECT_EQ(t, QStringLiteral("&&@G&    -2.2&&@g&").replace("-2.2", QString::asprintf("%.1f", -2.25)));
    t.clear();
    // A value as large as 2e7 switches to exponent form, keeping the two decimals.
    FormatNombreGras(0, 2, t, 2e7);
    EXPECT_EQ(t, QStringLiteral("&&@G&2.00e+07&&@g&"));
    t.clear();
    // 999 is the display cap and 100 the limit. 87.4 is under the limit and takes the first colour
    // with $1; 1200 exceeds both, so it takes the second with $2 and prints as > 999.
    FormatTauxColore(3, 0, false, t, QLatin1Char('V'), QLatin1Char('R'), 999, 100, 87.4);
    EXPECT_EQ(t, QStringLiteral("$1&&@GICV&&&P 87&&&@giCN&$0"));
    t.clear();
    FormatTauxColore(0, 0, false, t, QLatin1Char('V'), QLatin1Char('R'), 999, 100, 1200);
    EXPECT_EQ(t, QStringLiteral("$2&&@GICR&&&P> 999&&&@giCN&$0"));
    t.clear();
    // The flag set to true appends the limit itself, with the same decimals. With N for both
    // colours no $ code is written.
    FormatTauxColore(0, 1, true, t, QLatin1Char('N'), QLatin1Char('N'), 1000, 100, 45);
    EXPECT_EQ(t, QStringLiteral("&&@GICN&&&P45.0&&&P < 100.0&&&@giCN&"));
}

TEST_F(TextesTest, FicheEurocode3EnTroisModes)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    const TResulCtMax& r = RecordEC3();
    // Weight per metre comes from the mean of the two end areas times 7850 kg/m³, the density of
    // steel.
    const double kg = (B->TypeB()->SecDeb() + B->TypeB()->SecFin()) * 7850 / 2;
    const QString entete =
        QStringLiteral(" Elément     : Barre 1 ") + B->NomSection(0) +
        QStringLiteral(" flambement calculé\r\n Section     : ") + B->TypeB()->NomDuProfil(0) +
        QString::asprintf(" (type T1) (=%.1f kg/ml) ( S235 )\r\n", kg) +
        QStringLiteral(" Combinaison : 1.35 G1 (B 1/N1) ( 3 cmb. )\r\n"
                       " Instabilité : Lf z = 5.00 m  Lf y = 5.00 m - Ldév = 6.00 m  C1 = 1.00  "
                       "C2 = 0.00  kc = 1.00\r\n\r\n");
    const QString corps =
        QStringLiteral("efforts de calcul :\r\n"
                       "&&P  &N= &&@G&-12.35&&@g& kN, Vy= &&@G&0.00&&@g& kN, Vz= &&@G&2.50&&@g& kN\r\n"
                       "&&P  &T= &&@G&0.00&&@g& kN.m, My= &&@G&67.50&&@g& kN.m, Mz= &&@G&0.00&&@g& kN.m\r\n"
                       "section (classe 1) :\r\n");
    // The last argument selects the markup: 0 writes $ and && codes, 1 drops the $ codes, 2 gives
    // plain text.
    const QString mode0 = TexteVerification(r, 0, 0);
    EXPECT_TRUE(mode0.startsWith(entete + corps)) << mode0.toStdString();
    // The headline takes the largest ratio of both lists, here the instability criterion, while
    // the lines below stay grouped by list number.
    const QString fin =
        QStringLiteral("taux : $2&&@GICR&&&P> 999&&&@giCN&$0 % - critère : 6.3.3-6.61 (instab My)\r\n"
                       "critères de résistance :\r\n"
                       "  $1&&@GICV&&&P  1&&&@giCN&$0 % - Critère : 6.2.3 (traction) : t1\r\n"
                       "  $1&&@GICV&&&P 21&&&@giCN&$0 % - Critère : 6.2.9 - 6.2.10 (moment) : t2\r\n"
                       "critères d'instabilité :\r\n"
                       "  $2&&@GICR&&&P> 999&&&@giCN&$0 % - Critère : 6.3.3-6.61 (instab My) : t3\r\n");
    EXPECT_TRUE(mode0.endsWith(fin)) << mode0.toStdString();
    const QString mode1 = TexteVerification(r, 0, 1);
    EXPECT_FALSE(mode1.contains(QLatin1Char('$')));
    EXPECT_TRUE(mode1.contains(QStringLiteral("&&@GICR&&&P> 999&&&@giCN& % - critère")));
    const QString mode2 = TexteVerification(r, 0, 2);
    EXPECT_TRUE(mode2.contains(QStringLiteral("N= -12.35 kN, Vy= 0.00 kN, Vz= 2.50 kN")))
        << mode2.toStdString();
    EXPECT_TRUE(mode2.contains(QStringLiteral("> 999 % - Critère : 6.3.3-6.61 (instab My) : t3")));
    EXPECT_FALSE(mode2.contains(QStringLiteral("&&")));
    // The governing line only for the shear choice: none, so no ratio line.
    EXPECT_FALSE(TexteVerification(r, 2, 0).contains(QStringLiteral("taux :")));
    // The section text of the bar window.
    EXPECT_EQ(TexteVerifSectionBarre(B, 0, 0), QStringLiteral("maxi en enveloppe\r\n") + mode0);
    TDataAff d;
    EXPECT_EQ(RemplirDataAff(d, r, 0, true), 0);
    EXPECT_EQ(d.DetailsCalc, QStringLiteral("d\ts\tr\t1.00\r\n"));
    // The same d is reused on purpose: without the details flag the earlier text must be emptied,
    // not left behind.
    EXPECT_EQ(RemplirDataAff(d, r, 0, false), 0);
    EXPECT_EQ(d.DetailsCalc, QString());
}

TEST_F(TextesTest, FicheFrancaiseRemplieALaMain)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    TResulCtMax& r = RecordEC3();
    // Material and record have to carry the same code: 4096 + 16 + 1 = 4113. It is set after
    // RecordEC3, which copies the material's own code into the record.
    Mat->CodeReglement = 4113; // read as a French record
    r.RScodereglt = 4096 | 16 | 1;
    TCalculNT& c = r.CalculNT[0];
    c.SecComp = true;
    c.FR.K1 = 1.25;
    c.FR.KfY = 1.5;
    c.FR.KfZ = 2;
    c.FR.KD = 1.1;
    c.FR.tauxN = 45;
    c.FR.tauxMy = 30;
    c.FR.tauxMz = 10;
    c.FR.tauxTau = 5;
    c.FR.ampliMy = 1.2;
    c.tauxSig = 85;
    c.FR.tauxSigDev = QStringLiteral("dév.");
    c.ValMax = TV6R(100e3, 0, 0, 0, 0, 0);
    r.lfcalY = 5;
    r.LambdaY = 150;
    B->TypeB()->CalVoil = false;
    const QString t = TexteVerification(r, 0, 1); // steel: the stresses of an EC material are 0 MPa
    // The material gets its code back once the text is built, before any expectation can fail.
    Mat->CodeReglement = 69651;
    EXPECT_TRUE(t.contains(
        QStringLiteral("Instabilité : déversement : Ldév = 6.00 m  C = 1.00  KD = &&@G&1.10&&@g&")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(
        QStringLiteral("&&@G& Effort normal :&&@g&\r\n  A = 54 cm²   N = &&@G&100.00&&@g& kN  k1 = "
                       "1.25   taux = &&@GICN&&&P45&&&@giCN& % (0.0 MPa)\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("&&@G& Plan xOz (inertie principale) :&&@g&"))); // Z vertical
    // The length and slenderness stored for Y appear on the Iz line, again a crosswise pairing. An
    // ampliMy of 1.2 is printed as an amplification of 20.0 %, and the inertia goes from m4 to cm4
    // by 1e8.
    EXPECT_TRUE(
        t.contains(QStringLiteral("  Iz = ") + QString::asprintf("%.0f", Cm->ISec.z * 1e8) +
                   QStringLiteral(" cm4   Lf = 5.00 m   &&\\l& = &&@GICV&&&P150&&&@giCN&   kf = 1.50   "
                                  "(amplification 20.0 %)\r\n")))
        << t.toStdString();
    // tauxSigDev is printed ahead of the total, so the reader sees the sum that leads to 85 %.
    EXPECT_TRUE(t.contains(QStringLiteral("  taux &&\\s& = dév. = &&@GICV&&&P85&&&@giCN& %\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("  &&@CR&voilement non vérifié&&@CN&\r\n"))) << t.toStdString();
}

TEST_F(TextesTest, FormateurVerifie)
{
    using USelLangue::FormaterTexte;
    EXPECT_EQ(FormaterTexte(QStringLiteral("Lf = %.2f m %d"), {1.5, 3}), QStringLiteral("Lf = 1.50 m 3"));
    // A placeholder that does not suit its argument leaves the template untouched, and the values
    // are appended after it.
    EXPECT_EQ(FormaterTexte(QStringLiteral("%s piège"), {1.5}), QStringLiteral("%s piège 1.50"));
    // Too few placeholders count as a mismatch too: neither value is inserted and both are
    // appended.
    EXPECT_EQ(FormaterTexte(QStringLiteral("%.2f seul"), {1.5, 2.0}), QStringLiteral("%.2f seul 1.50 2.00"));
    // %n makes printf write to memory and a width of 1000 would flood the text, so both take the
    // same way out.
    EXPECT_EQ(FormaterTexte(QStringLiteral("%n"), {1}), QStringLiteral("%n 1"));
    EXPECT_EQ(FormaterTexte(QStringLiteral("%1000d"), {1}), QStringLiteral("%1000d 1"));
    // A real given to %d is truncated, not rounded: 7.9 gives 7.
    EXPECT_EQ(FormaterTexte(QStringLiteral("100%% %d"), {7.9}), QStringLiteral("100% 7"));
    EXPECT_EQ(FormaterTexte(QStringLiteral("noeuds %d et %d"), {qint64(4), qint64(5)}),
              QStringLiteral("noeuds 4 et 5"));
}
