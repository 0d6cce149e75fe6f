// The load descent on the fixed-base portal (reactions by statics) and the value extraction on a
// beam of three bars with point loads at its junctions.
#include "common/EtudeResolueTest.h"
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/KQZR.Utils.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Noeud.h"
#include "model/UO_Poutre.h"
#include "results/MvoListR.h"
#include "results/UExtractionVal.h"
#include "results/UdescCharges.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double daN = 10;

class DescenteExtraction : public EtudeResolueTest
{
};

QStringList Portique()
{
    QFile f(QStringLiteral(TRAMVIK_EXAMPLES_DIR "/portique.tvk"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList l = QString::fromUtf8(f.readAll()).split('\n');
    for (QString& s : l)
        if (s.endsWith('\r'))
            s.chop(1);
    return l;
}

// The TAB rows of a support: case number -> the six values.
QMap<int, QList<double>> Rangees(const QStringList& lignes, const QString& appui)
{
    QMap<int, QList<double>> r;
    bool dans = false;
    for (const QString& l : lignes) {
        const QStringList c = l.split(u'\t');
        if (!c[0].trimmed().isEmpty())
            dans = c[0].trimmed() == appui;
        if (!dans || c.size() < 10)
            continue;
        QList<double> v;
        for (qsizetype k = c.size() - 6; k < c.size(); ++k)
            v << c[k].toDouble();
        r[c[1].toInt()] = v;
    }
    return r;
}

} // namespace

TEST_F(DescenteExtraction, PortalReactionsByStaticsVerticalSignKept)
{
    Resoudre(Portique(), [] {
        UdescCharges::TChoixDescente c = UdescCharges::ChoixParDefaut();
        ASSERT_EQ(c.Appuis.size(), 2u);
        // The vertical force (Z) is the one that keeps its sign.
        EXPECT_TRUE(c.SigneGarde[2]);
        EXPECT_FALSE(c.SigneGarde[0]);
        UdescCharges::CalculerDescente(c, 1);
        const QStringList& l = UdescCharges::ListeDescenteCharges;
        ASSERT_GE(l.size(), 3);
        const auto a1 = Rangees(l, "1"), a4 = Rangees(l, "4");
        ASSERT_TRUE(a1.contains(1) && a4.contains(1)) << l.join('\n').toStdString();
        // Case 1: 1000 daN/m over 6 m, shared equally by symmetry, the support pushing up.
        EXPECT_NEAR(a1[1][2], 3000, 0.5);
        EXPECT_NEAR(a4[1][2], 3000, 0.5);
        // Case 2: 50000 daN at the top, taken by the two feet; reversed, the sum is the load.
        EXPECT_NEAR(a1[2][0] + a4[2][0], 50000, 0.5);
        // The horizontal reactions of case 1 balance each other: reversed, they still do.
        EXPECT_NEAR(a1[1][0] + a4[1][0], 0, 0.5);
        // With every support removed only the three heading lines remain.
        UdescCharges::TChoixDescente vide = c;
        vide.Appuis.clear();
        UdescCharges::CalculerDescente(vide, 0);
        EXPECT_EQ(UdescCharges::ListeDescenteCharges.size(), 3);
        // Aligned rows carry no TAB.
        UdescCharges::CalculerDescente(c, 0);
        for (qsizetype k = 3; k < UdescCharges::ListeDescenteCharges.size(); ++k)
            EXPECT_FALSE(UdescCharges::ListeDescenteCharges[k].contains(u'\t'));
    });
}

// Eurocode rules: each case's row carries its type, the ψ factors of that type in the rules file
// (EN 1990 table A1.1: category B 0.7, 0.5, 0.3; wind 0.6, 0.2, 0) and its class.
TEST_F(DescenteExtraction, PsiColumnsOfTheTypeFromTheRulesFile)
{
    const QStringList etude = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                               "TITRE poutre",
                               "NOEUDS",
                               "1 0 0",
                               "2 6 0",
                               "BARRES",
                               "MAT S235",
                               "CAT IPE300",
                               "1 1 2",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 2 *L-B-L-",
                               "CHARGES",
                               "CAS 1 G 1 = permanente",
                               "B 1 U G 0 -1000",
                               "CAS 2 QB 2 = exploitation",
                               "B 1 U G 0 -1500",
                               "CAS 3 W 3 = vent",
                               "B 1 U G 0 -500",
                               "MAXI 1,2,3"};
    Resoudre(etude, [] {
        UdescCharges::CalculerDescente(UdescCharges::ChoixParDefaut(), 1);
        const struct
        {
            int cas;
            const char* type;
            double psi0, psi1, psi2;
        } attendu[] = {{2, "QB", 0.7, 0.5, 0.3}, {3, "W", 0.6, 0.2, 0}};
        for (const auto& a : attendu) {
            SCOPED_TRACE(a.cas);
            qint32 vues = 0;
            for (const QString& l : UdescCharges::ListeDescenteCharges) {
                const QStringList c = l.split(u'\t');
                if (c.size() < 14 || c[1].toInt() != a.cas)
                    continue;
                ++vues;
                EXPECT_EQ(c[3], QString::fromLatin1(a.type));
                EXPECT_DOUBLE_EQ(c[4].toDouble(), a.psi0);
                EXPECT_DOUBLE_EQ(c[5].toDouble(), a.psi1);
                EXPECT_DOUBLE_EQ(c[6].toDouble(), a.psi2);
                EXPECT_EQ(c[7].toInt(), a.cas);
            }
            EXPECT_EQ(vues, 2) << UdescCharges::ListeDescenteCharges.join('\n').toStdString(); // two supports
        }
    });
}

// A beam fixed at both ends, L = 8 m, P = 1000 daN at mid-span, node 3 held by a support given by
// bar 3: the reactions P/2 and PL/8 at both ends; the plain support's components reversed but the
// vertical one, the bar-given support's forces as they are.
TEST_F(DescenteExtraction, ABarGivenSupportKeepsItsForcesUnchanged)
{
    const QStringList etude = {"OPTIONS PP Z",
                               "TITRE appui AB",
                               "NOEUDS",
                               "1 0 0",
                               "2 4 0",
                               "3 8 0",
                               "BARRES",
                               "CARMAT ACIER 210000 81000 7850",
                               "TYPE 53.8E-4 100 8356E-8",
                               "1 1 2",
                               "3 3 2",
                               "LIAISONS",
                               "A 1 *B-B-B-",
                               "AB 3",
                               "CHARGES",
                               "CAS 1 = milieu",
                               "N 2 0 -1000 0"};
    Resoudre(etude, [] {
        const UdescCharges::TChoixDescente c = UdescCharges::ChoixParDefaut();
        UdescCharges::CalculerDescente(c, 1);
        const QStringList& l = UdescCharges::ListeDescenteCharges;
        const auto a1 = Rangees(l, "1"), a3 = Rangees(l, "3");
        ASSERT_TRUE(a1.contains(1) && a3.contains(1)) << l.join('\n').toStdString();
        ASSERT_FALSE(c.Cas.empty());
        const double P = 1000, L = 8;
        for (const QList<double>& v : {a1.value(1), a3.value(1)}) {
            EXPECT_NEAR(std::abs(v[2]), P / 2, 0.01);
            EXPECT_NEAR(std::abs(v[4]), P * L / 8, 0.01);
        }
        const TV6R r1 = MvoListR::ReactionsAppui(UO_Noeud::TrouverNoeud(1, false, 0), c.Cas.front());
        const TV6R r3 = MvoListR::ReactionsAppui(UO_Noeud::TrouverNoeud(3, false, 0), c.Cas.front());
        for (int i : {1, 3, 5}) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(a1.value(1)[i - 1], (i == 3 ? 1 : -1) * r1(i) / daN, 0.01);
            EXPECT_NEAR(a3.value(1)[i - 1], r3(i) / daN, 0.01);
        }
    });
}

TEST_F(DescenteExtraction, JumpsAtTheJunctionsOfABeamAreThePointLoads)
{
    const QStringList etude = {"OPTIONS PP Z",
                               "TITRE poutre",
                               "NOEUDS",
                               "1 0 0",
                               "2 2 0",
                               "3 5 0",
                               "4 9 0",
                               "BARRES",
                               "CARMAT ACIER 210000 81000 7850",
                               "TYPE 100 100 8356E-8 = 1 IPE300",
                               "POUTRE 100 1A3 1A4",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 4 *L-B-L-",
                               "CHARGES",
                               "CAS 1 = points",
                               "N 2 0 -1000",
                               "N 3 0 -2000"};
    Resoudre(etude, [] {
        ASSERT_EQ(UO_Poutre::PoutresDuModele.size(), 1u);
        const QString t = UExtractionVal::ExtraireChargesPoutres(UO_Poutre::PoutresDuModele);
        const QStringList l = t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(l.size(), 4) << t.toStdString();
        EXPECT_EQ(l[0], QStringLiteral(";POUTRE 100"));
        EXPECT_TRUE(l[1].startsWith(QStringLiteral("cas 1 : ")));
        struct
        {
            const char* fin;
            double position, charge;
        } attendu[] = {{" ; 0-1 (2.00 m)", 2, 1000 * daN}, {" ; 1-2 (5.00 m)", 5, 2000 * daN}};
        for (int k = 0; k < 2; ++k) {
            const QString& s = l[2 + k];
            EXPECT_TRUE(s.endsWith(QString::fromLatin1(attendu[k].fin))) << s.toStdString();
            EXPECT_TRUE(s.startsWith(QString::asprintf("PO 100 PG %.2f ", attendu[k].position)))
                << s.toStdString();
            const QStringList v = s.section(u';', 0, 0).split(u' ', Qt::SkipEmptyParts).mid(4);
            ASSERT_EQ(v.size(), 6) << s.toStdString();
            EXPECT_NEAR(std::abs(v[2].toDouble()), attendu[k].charge, 1) << s.toStdString();
            EXPECT_NEAR(v[0].toDouble(), 0, 1);
            EXPECT_NEAR(v[4].toDouble(), 0, 1);
        }
    });
}
