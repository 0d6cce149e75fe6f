// The listing of the stresses in finite elements, on a small plate solved by the batch road:
// a square of 2 x 2 cells of DKT18 triangles, in-plane motions blocked, simply supported edges,
// uniform pressure, and one bar along an edge. The in-plane motions being blocked, the plate is
// in pure bending: no stress in its mid-plane, the upper faces compressed (positive).
#include "app/ULigneCommande.h"

#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "results/USortiesElFis.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QStringList Plaque = {"OPTIONS PS Z",
                            "TITRE plaque",
                            "NOEUDS",
                            "1 0 0 0",
                            "2 0.5 0 0",
                            "3 1 0 0",
                            "4 0 0.5 0",
                            "5 0.5 0.5 0",
                            "6 1 0.5 0",
                            "7 0 1 0",
                            "8 0.5 1 0",
                            "9 1 1 0",
                            "BARRES",
                            "CARMAT ACIER 210000 80769.2307692 7850",
                            "TYPE 1E-2 100 100 2E-5 1E-5 1E-5 = 1 TUBE",
                            "100 1 2",
                            "MAILLAGES",
                            "ELFI DKT18 ACIER 0.01",
                            "1 1 2 5",
                            "2 1 5 4",
                            "3 2 3 6",
                            "4 2 6 5",
                            "5 4 5 8",
                            "6 4 8 7",
                            "7 5 6 9",
                            "8 5 9 8",
                            "LIAISONS",
                            "A 1A9 *BBLLLB",
                            "A 1,2,3,4,6,7,8,9 *--B---",
                            "CHARGES",
                            "CAS 1 = pression",
                            "EF 1A8 U G 0 0 -1000"};

class ListageElFis : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        UListeurXQ::ProcTexteAffiche = [this](const QString& t) { Textes << t; };
    }
    void TearDown() override
    {
        UListeurXQ::ProcTexteAffiche = {};
        USortiesElFis::ProcChoisirSortiesElFis = {};
        MvoListG::ArretListage = false;
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    // Solves the plate, then lists with each set of choices (nothing chosen: the window cancelled).
    void Lister(const std::vector<std::optional<USortiesElFis::TChoixSortiesElFis>>& choix)
    {
        const qint32 code = ResoudreEtude(
            Dossier, Plaque,
            [&] {
                Textes.clear();
                for (const auto& c : choix) {
                    USortiesElFis::ProcChoisirSortiesElFis = [&c](USortiesElFis::TChoixSortiesElFis& ch) {
                        if (!c)
                            return false;
                        ch = *c;
                        return true;
                    };
                    const qsizetype avant = Textes.size();
                    USortiesElFis::ListerElFis();
                    Listages << (Textes.size() > avant ? Textes.back() : QString());
                }
            },
            &Erreurs);
        EXPECT_EQ(code, ULigneCommande::SortieResolu) << Erreurs.join('\n').toStdString();
    }

    static USortiesElFis::TChoixSortiesElFis Choix(const QString& nums, qint32 type, qint32 position,
                                                   qint32 repere = 1)
    {
        USortiesElFis::TChoixSortiesElFis c;
        c.ListeNums = nums;
        c.CtrXYPP0 = type;
        c.CtrPosiZ = position;
        c.CtrRep = repere;
        return c;
    }

    QStringList Textes;
    QStringList Listages;
    QStringList Erreurs;
    QTemporaryDir Dossier;
};

// The fields of a listing's rows ("ef n", case, then the six values), in their order.
QList<QStringList> Rangees(const QString& listage)
{
    QList<QStringList> r;
    for (const QString& l : listage.split(QStringLiteral("\r\n"))) {
        QStringList c;
        for (const QString& x : l.split(QLatin1Char('|')))
            if (!x.trimmed().isEmpty() || !c.isEmpty())
                c << x.trimmed();
        if (!c.isEmpty() && c.first().startsWith(QLatin1String("ef ")))
            r << c;
    }
    return r;
}

double Valeur(const QStringList& rangee, qsizetype i)
{
    return rangee.value(i).toDouble();
}

} // namespace

TEST_F(ListageElFis, BarsInTheListGiveNoRowAndTheListOrderIsKept)
{
    Lister({Choix(QStringLiteral("100,3,1"), 0, 1)});
    ASSERT_EQ(Listages.size(), 1);
    const QList<QStringList> r = Rangees(Listages[0]);
    ASSERT_EQ(r.size(), 2) << Listages[0].toStdString();
    EXPECT_EQ(r[0][0], QStringLiteral("ef 3"));
    EXPECT_EQ(r[1][0], QStringLiteral("ef 1"));
    EXPECT_EQ(r[0][1], QStringLiteral("1 : pression"));
    EXPECT_FALSE(Listages[0].contains(QLatin1String("ef 100")));
}

TEST_F(ListageElFis, MidPlaneIsStressFreeAndFacesAreOpposite)
{
    Lister({Choix(QString(), 0, 0), Choix(QString(), 0, 1), Choix(QString(), 0, -1)});
    ASSERT_EQ(Listages.size(), 3);
    const QList<QStringList> axe = Rangees(Listages[0]), haut = Rangees(Listages[1]),
                             bas = Rangees(Listages[2]);
    // Every element, not the bar.
    ASSERT_EQ(axe.size(), 8) << Listages[0].toStdString();
    ASSERT_EQ(haut.size(), 8);
    ASSERT_EQ(bas.size(), 8);
    EXPECT_TRUE(Listages[0].contains(QStringLiteral("dans le plan moyen"))) << Listages[0].toStdString();
    EXPECT_TRUE(Listages[1].contains(QStringLiteral("sur la face supérieure (z>0)")));
    EXPECT_TRUE(Listages[2].contains(QStringLiteral("sur la face inférieure (z<0)")));
    EXPECT_TRUE(Listages[0].contains(QStringLiteral("sigXX")));
    // A value that rounds to zero is written without a sign.
    const QRegularExpression zeroNegatif(QStringLiteral("^-0(\\.0*)?$"));
    for (const QList<QStringList>* l : {&axe, &haut, &bas})
        for (const QStringList& rangee : *l)
            for (const QString& champ : rangee)
                EXPECT_FALSE(zeroNegatif.match(champ).hasMatch()) << rangee.join(' ').toStdString();
    for (qsizetype i = 0; i < 8; ++i) {
        EXPECT_EQ(haut[i][0], axe[i][0]);
        for (qsizetype k = 2; k < 4; ++k) {
            EXPECT_EQ(Valeur(axe[i], k), 0.0) << axe[i].join(' ').toStdString();
            EXPECT_EQ(Valeur(bas[i], k), -Valeur(haut[i], k)) << haut[i].join(' ').toStdString();
        }
        // Sagging: the upper face compressed, positive on the whole (the sum of the bending
        // moments is positive inside a simply supported plate; its parts need not be).
        EXPECT_GT(Valeur(haut[i], 2) + Valeur(haut[i], 3), 0) << haut[i].join(' ').toStdString();
    }
}

TEST_F(ListageElFis, PrincipalStressesChangeTitlesAndValuesFrameTheHeadingOnly)
{
    Lister({Choix(QStringLiteral("1"), 0, 1, 1), Choix(QStringLiteral("1"), 1, 1, 1),
            Choix(QStringLiteral("1"), 0, 1, 0)});
    ASSERT_EQ(Listages.size(), 3);
    EXPECT_TRUE(Listages[1].contains(QStringLiteral("sigI")));
    EXPECT_TRUE(Listages[1].contains(QStringLiteral("tetaX")));
    EXPECT_FALSE(Listages[1].contains(QStringLiteral("sigXX")));
    const QList<QStringList> xy = Rangees(Listages[0]), pp = Rangees(Listages[1]), el = Rangees(Listages[2]);
    ASSERT_EQ(xy.size(), 1);
    ASSERT_EQ(pp.size(), 1);
    ASSERT_EQ(el.size(), 1);
    // The principal pair keeps the trace of the stresses in axes (each value rounded to the
    // listed 0.1 MPa), the larger first.
    const double sx = Valeur(xy[0], 2), sy = Valeur(xy[0], 3), s1 = Valeur(pp[0], 2), s2 = Valeur(pp[0], 3);
    EXPECT_NEAR(s1 + s2, sx + sy, 0.2)
        << xy[0].join(' ').toStdString() << " / " << pp[0].join(' ').toStdString();
    EXPECT_GE(std::abs(s1), std::abs(s2));
    EXPECT_GE(s1, std::max(sx, sy) - 0.1);
    // The element's frame: another heading, the same row.
    EXPECT_TRUE(Listages[0].contains(QStringLiteral("du maillage")));
    EXPECT_TRUE(Listages[2].contains(QStringLiteral("de l'élément")));
    EXPECT_EQ(el[0], xy[0]);
}

TEST_F(ListageElFis, CancelWritesNothing)
{
    Lister({std::nullopt});
    ASSERT_EQ(Listages.size(), 1);
    EXPECT_TRUE(Listages[0].isEmpty());
}
