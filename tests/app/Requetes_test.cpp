// The result requests of the REQUETES block on a cantilever with a tip load P (plane frame, Z
// vertical): the values they copy against the closed forms, and their edge cases.
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/KQZR.Utils.h"
#include "results/UC_Maxi.h"
#include "results/URequetes.h"
#include "results/USortiesBarres.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double P = 10000, L = 2, E = 210000e6, I = 1e-6; // N, m, Pa, m⁴

QStringList Console(const QStringList& requetes, const QString& fin = QStringLiteral("2 0"))
{
    QStringList e = {"OPTIONS PP Z",
                     "TITRE console",
                     "NOEUDS",
                     "1 0 0",
                     "2 " + fin,
                     "BARRES",
                     "CARMAT ACIER 210000 81000 7850",
                     "TYPE 100 100 1E-6 = 1 essai",
                     "1 1 2",
                     "LIAISONS",
                     "A 1 *B-B-B-",
                     "CHARGES",
                     "CAS 1 = pointe",
                     "N 2 0 -1000"};
    if (!requetes.isEmpty())
        e << "REQUETES" << requetes;
    return e;
}

class Requetes : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        KQZR::Utils::EffacerMessagesEnregistres();
    }
    void TearDown() override
    {
        USortiesBarres::FixerProgression(nullptr);
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    // The study solved; each request executed in turn while the results exist, its copied text
    // (empty when nothing was copied).
    QStringList Executer(const QStringList& etude, const QStringList& noms,
                         int attendu = ULigneCommande::SortieResolu)
    {
        QStringList r, erreurs;
        EXPECT_EQ(ResoudreEtude(
                      Dossier, etude,
                      [&] {
                          for (const QString& n : noms) {
                              TRequete* q = URequetes::TrouverRequete(n);
                              EXPECT_TRUE(q) << n.toStdString();
                              r << (q && q->executer() ? q->Sres : QString());
                          }
                      },
                      &erreurs),
                  attendu)
            << erreurs.join('\n').toStdString();
        Erreurs = erreurs;
        return r;
    }

    QStringList Erreurs;
    QTemporaryDir Dossier;
};

QList<QStringList> Lignes(const QString& texte)
{
    QList<QStringList> r;
    for (const QString& l : texte.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << l.split(u'\t');
    return r;
}

// A progress whose user abandons at once.
class ProgressionAbandon : public USortiesBarres::TProgressionListage
{
public:
    void Ouvrir(const QString&, qint32) override {}
    bool Avancer(qint32) override { return false; }
    void Fermer() override {}
};

} // namespace

TEST(MotsRequete, CodesAndWordsOfTheLists)
{
    EXPECT_EQ(URequetes::CodeMotRequete("EFF", 1), 2);
    EXPECT_EQ(URequetes::CodeMotRequete("DEPTRV", 1), 8);
    EXPECT_EQ(URequetes::CodeMotRequete("EF", 1), -1);
    EXPECT_EQ(URequetes::CodeMotRequete("eff", 1), -1);
    EXPECT_EQ(URequetes::CodeMotRequete("POSICT", 2), 2);
    EXPECT_EQ(URequetes::CodeMotRequete("ELEMENTS", 3), 1);
    EXPECT_EQ(URequetes::CodeMotRequete("IXPTELT", 4), 2);
    EXPECT_EQ(URequetes::MotRequete(1, 7), QStringLiteral("CTMAX"));
    EXPECT_EQ(URequetes::MotRequete(3, 0), QStringLiteral("NOEUDS"));
    EXPECT_EQ(URequetes::MotRequete(2, -1), QString());
}

TEST_F(Requetes, DisplacementsAndForcesOfTheCantileverAreTheClosedForms)
{
    const QStringList r =
        Executer(Console({"FLECHE DEPL COMPO=3 SUR NOEUDS NUM=2", "BOUTS EFF SUR ELEMENTS IXPTELT<0",
                          "COORD COOR SUR NOEUDS", "INV EFF COMPO=61 SUR ELEMENTS IXPTELT=1",
                          "RIEN COOR COMPO=456 SUR NOEUDS"}),
                 {"FLECHE", "BOUTS", "COORD", "INV", "RIEN"});
    ASSERT_EQ(r.size(), 5);
    // DEPL COMPO=3 on node 12's like: one line per solved case, node, case and dZ = -PL³/3EI.
    const QList<QStringList> d = Lignes(r[0]);
    ASSERT_EQ(d.size(), 1) << r[0].toStdString();
    ASSERT_EQ(d[0].size(), 3);
    EXPECT_EQ(d[0][0], QStringLiteral("2"));
    EXPECT_EQ(d[0][1], QStringLiteral("1"));
    EXPECT_NEAR(d[0][2].toDouble(), -P * L * L * L / (3 * E * I), 0.0005);
    // EFF IXPTELT<0: the header, then the end (section n) before the origin (section 1).
    const QList<QStringList> b = Lignes(r[1]);
    ASSERT_EQ(b.size(), 3) << r[1].toStdString();
    EXPECT_EQ(b[0].join('|'), QStringLiteral("numbar|numchrgt|position|compos(1..6) 123456"));
    EXPECT_GT(b[1][2].toInt(), 1);
    EXPECT_EQ(b[2][2], QStringLiteral("1"));
    ASSERT_EQ(b[2].size(), 9);
    // At the root, MY = -PL for a tip load toward -z; at the free end the forces vanish.
    EXPECT_NEAR(b[2][7].toDouble(), -P * L, 0.002);
    EXPECT_NEAR(std::abs(b[2][5].toDouble()), P, 0.002);
    EXPECT_NEAR(b[1][7].toDouble(), 0, 0.002);
    // COOR: no header, three decimals (the bar's inner nodes follow the two user nodes).
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("1\t0.000\t0.000\t0.000\r\n2\t2.000\t0.000\t0.000\r\n")))
        << r[2].toStdString();
    // COMPO=61: MZ then FX, the header ends with the digits.
    const QList<QStringList> inv = Lignes(r[3]);
    ASSERT_EQ(inv.size(), 2) << r[3].toStdString();
    EXPECT_TRUE(inv[0].last().endsWith(QStringLiteral("61")));
    ASSERT_EQ(inv[1].size(), 5);
    EXPECT_NEAR(inv[1][3].toDouble(), 0, 0.002);
    // Digits above 3 write nothing for coordinates.
    EXPECT_TRUE(r[4].startsWith(QStringLiteral("1\r\n2\r\n"))) << r[4].toStdString();
    EXPECT_FALSE(r[4].contains(u'\t'));
}

TEST_F(Requetes, ForcesInTheGeneralFrameOfAnInclinedBar)
{
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const QStringList r = Executer(
        Console({"LOC EFF COMPO=13 SUR ELEMENTS IXPTELT=1", "GLB EFF REP=G COMPO=13 SUR ELEMENTS IXPTELT=1"},
                QString::asprintf("%.12f %.12f", L * c, L * s)),
        {"LOC", "GLB"});
    ASSERT_EQ(r.size(), 2);
    const QList<QStringList> loc = Lignes(r[0]), glb = Lignes(r[1]);
    ASSERT_EQ(loc.size(), 2);
    ASSERT_EQ(glb.size(), 2);
    // Local: the load P splits into P sin 30° along the bar and P cos 30° across it.
    EXPECT_NEAR(std::abs(loc[1][3].toDouble()), P * s, 0.002);
    EXPECT_NEAR(std::abs(loc[1][4].toDouble()), P * c, 0.002);
    // Global: the root carries the vertical load P alone.
    EXPECT_NEAR(glb[1][3].toDouble(), 0, 0.002);
    EXPECT_NEAR(std::abs(glb[1][4].toDouble()), P, 0.002);
}

TEST_F(Requetes, ConditionsWithAGroupAndConditionsThatFail)
{
    QStringList etude = Console({"DANS COOR SUR NOEUDS PARMI(NUM, G1)", "FAUX COOR SUR NOEUDS NUM = = 1",
                                 "NUMCH COOR SUR NOEUDS NUMCH=1"});
    // The group holds node 2.
    etude.insert(etude.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("GROUPE = G1 0 2"));
    const QStringList r = Executer(etude, {"DANS", "FAUX", "NUMCH"});
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], QStringLiteral("2\t2.000\t0.000\t0.000\r\n"));
    // A syntax error is a false condition; a variable the listing does not define has no value.
    EXPECT_TRUE(r[1].isEmpty());
    EXPECT_TRUE(r[2].isEmpty());
}

TEST_F(Requetes, BadWordsCopyNothing)
{
    const QStringList r =
        Executer(Console({"SANS EFF COMPO 3 SUR ELEMENTS", "INCONNU EFF TAILLE=3 SUR ELEMENTS",
                          "TABLE DEPL SUR BARRES", "MELANGE COOR SUR ELEMENTS", "ENTITE TRUC SUR NOEUDS",
                          "NONENTIER EFF COMPO=A SUR ELEMENTS"}),
                 {"SANS", "INCONNU", "TABLE", "MELANGE", "ENTITE", "NONENTIER"});
    for (const QString& t : r)
        EXPECT_TRUE(t.isEmpty()) << t.toStdString();
    // The batch road shows the boxes on the error output.
    QString messages = Erreurs.join(u'\n');
    for (const auto& m : KQZR::Utils::MessagesEnregistres())
        messages += m.Texte + u'\n';
    EXPECT_TRUE(messages.contains(QStringLiteral("manque \"=\" après COMPO"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("complément inconnu : TAILLE")));
    EXPECT_TRUE(messages.contains(QStringLiteral("valeur entière attendue après COMPO")));
}

TEST_F(Requetes, AnAbandonCopiesNothing)
{
    USortiesBarres::FixerProgression(std::make_shared<ProgressionAbandon>());
    const QStringList r = Executer(Console({"TOUT EFF SUR ELEMENTS"}), {"TOUT"});
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].isEmpty());
}

TEST_F(Requetes, BadNamesStopTheReadingWith129)
{
    for (const QStringList& lignes :
         {QStringList{"A COOR SUR NOEUDS", "A DEPL SUR NOEUDS"}, QStringList{"SUR COOR SUR NOEUDS"}}) {
        Executer(Console(lignes), {}, ULigneCommande::SortieEchec);
        EXPECT_TRUE(Erreurs.join('\n').contains(QStringLiteral("129"))) << Erreurs.join('\n').toStdString();
    }
}
