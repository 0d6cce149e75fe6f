// The forces of joints and welded assemblies. An L-shaped frame (column 1 fixed at its foot, beam
// 2 loaded at its free end) is statically determinate: at the knee the column's end section and
// the beam's origin section both carry (-F, -r x F) in global axes (r from the knee to the loaded
// node), so the joint, the sum of the two in the column's axes, is twice that; at the foot the
// column's origin carries the reaction (-F, -r' x F), r' from the foot.
#include "CadreJoints.h"
#include "CaptureMessages.h"
#include "app/ULigneCommande.h"
#include "common/EtudeResolueTest.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_AsSou.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Joint.h"
#include "model/UO_Materiau.h"
#include "results/UResultatsJoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace KQZR::UtilsVect;

namespace {

// Solves small studies through Resoudre and checks, inside its callback, the joint and
// welded-assembly results and the texts made from them. The expected side is built apart: Charge,
// Statique, Genou and Pied give torsors by hand statics, Section reads solved bar forces, and
// LignesMaxi turns a torsor function into MAXI lines. The lookup helpers search the global lists
// of the loaded model, so they are called from within the callback. Torsors are compared with a
// relative tolerance, the post-processor texts byte for byte.
constexpr double H = 4, L = 3; // m

const QStringList CadreL = CadreJoints({"JOINT b GOUSSET 1 2 2", "JOINT b PIED 1 1"});

// The load at node 3 of each case, N.
TV3R Charge(qint32 cas)
{
    // A number other than 1 gets the load of case 2, so a third case would need its own branch
    // here.
    return cas == 1 ? TV3R{2000, 0, -10000} : TV3R{0, 0, -15000};
}

TBarre* Barre(qint32 n)
{
    // The list holds general elements; the cast skips those that are not bars. Callers use the
    // result directly, so the number must exist in the loaded model.
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e); b && b->NumExOXQ == n)
            return b;
    return nullptr;
}

TJoint* Joint(const QString& modele)
{
    // Joints may be null, which ends the loop at once. The name is matched with its letter case,
    // so a renamed joint is found under its new spelling only.
    for (qint32 i = 0; UO_Joint::Joints && i < UO_Joint::Joints->Count(); ++i)
        if (auto* j = dynamic_cast<TJoint*>(UO_Joint::Joints->GetItem(i)); j && j->NomModJ == modele)
            return j;
    return nullptr;
}

// (-F, -r x F) times the factor, in the column's axes.
TV6R Statique(qint32 cas, const TV3R& r, double facteur)
{
    // At the knee, case 1 has r = (3, 0, 0) and F = (2000, 0, -10000), so r x F = (0, 30000, 0).
    // With the factor 2 the global result is the force (-4000, 0, 20000) and the moment (0,
    // -60000, 0), before the rotation.
    const TV3R f = Charge(cas);
    const TV3R m = ProdVectV3R(r, f);
    const TV3x3R& a = Barre(1)->McbE;
    // McbE takes a global vector into the column's axes; force and moment are rotated separately,
    // as two vectors of three.
    const TV3R fl = ProdMatVecV3x3R(a, TV3R{-facteur * f.x, -facteur * f.y, -facteur * f.z});
    const TV3R ml = ProdMatVecV3x3R(a, TV3R{-facteur * m.x, -facteur * m.y, -facteur * m.z});
    return TV6R{fl.x, fl.y, fl.z, ml.x, ml.y, ml.z};
}

TV6R Genou(qint32 cas)
{
    // The factor 2 stands for the two equal sections, column end and beam origin, that meet at the
    // knee.
    return Statique(cas, TV3R{L, 0, 0}, 2);
}

TV6R Pied(qint32 cas)
{
    // Only the column's origin section reaches the foot, hence the factor 1. The lever arm also
    // has the height: in case 1 the moment about Y is -(4 * 2000 + 3 * 10000) = -38000.
    return Statique(cas, TV3R{L, 0, H}, 1);
}

::testing::AssertionResult Proches(const TV6R& a, const TV6R& b)
{
    // The largest expected component sets one tolerance for all six, so components that should be
    // zero may carry rounding noise. A largest value of 60000 allows a difference of 6e-5.
    double echelle = 0;
    for (int i = 1; i <= 6; ++i)
        echelle = std::max(echelle, std::abs(b(i)));
    for (int i = 1; i <= 6; ++i)
        if (std::abs(a(i) - b(i)) > 1e-9 * echelle)
            return ::testing::AssertionFailure() << "component " << i << ": " << a(i) << " vs " << b(i);
    return ::testing::AssertionSuccess();
}

TChrgt* Cas(qint32 n)
{
    return UO_Chrgt::TrouverChrgt(n, 0);
}

// The MAXI lines of torsors given per case number, as the post-processors receive them.
QString LignesMaxi(const QString& etiquette, const std::function<TV6R(qint32)>& torseur)
{
    QString r;
    // Without rules or without a MAXI list the loop does not run and the text stays empty.
    TReglesCombi* regles = Barre(1)->matE->ReglementCombi();
    for (TCombiMaxi* c = regles ? regles->ListeCombisMaxi() : nullptr; c; c = c->chn) {
        TV6R w;
        // Sums the case torsors, each times its coefficient in the combination. A slot without a
        // load case gives null and is skipped.
        for (qint32 j = 0; j < 32; ++j)
            if (const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j))
                w = CombiLinV6R(w, torseur(ch->NuCCM()), 1, c->CMC.CombiMaxiCoefs[size_t(j)]);
        QString nom = c->CMC.CombiMaxiTxt;
        // The label goes after a two-character prefix and its colon, else in front: with "(E1.2)
        // ", "ab:cd" becomes "ab:(E1.2) cd". An empty label leaves the text as it is.
        if (nom.size() >= 3 && nom[2] == u':')
            nom.insert(3, etiquette);
        else
            nom.prepend(etiquette);
        r += nom;
        // From N and N.m to kN and kN.m: -4000 is written as a tab and -4.000. asprintf writes a
        // point whatever the locale.
        for (int i = 1; i <= 6; ++i)
            r += QString::asprintf("\t%.3f", w(i) / 1000);
        r += QStringLiteral("\r\n");
    }
    return r;
}

class ResultatsJoints : public EtudeListeeTest
{
};

} // namespace

TEST_F(ResultatsJoints, KneeJointIsTheSumOfTheEndForcesByStatics)
{
    Resoudre(CadreL, [] {
        for (const auto& [modele, attendu] :
             {std::pair<QString, TV6R (*)(qint32)>{QStringLiteral("GOUSSET"), Genou},
              {QStringLiteral("PIED"), Pied}}) {
            SCOPED_TRACE(modele.toStdString());
            const TJoint* j = Joint(modele);
            ASSERT_TRUE(j);
            std::vector<TV6R> s, d;
            // The first vector is indexed by the result number of a case; the second must stay
            // empty for this study.
            UResultatsJoints::EffortsJoint(s, d, j);
            EXPECT_TRUE(d.empty());
            for (qint32 n : {1, 2}) {
                const TChrgt* ch = Cas(n);
                // IxResul1 counts from 1, so it is checked against both bounds before it serves as
                // an index less one.
                ASSERT_TRUE(ch && ch->IxResul1 >= 1 && size_t(ch->IxResul1) <= s.size());
                EXPECT_TRUE(Proches(s[size_t(ch->IxResul1 - 1)], attendu(n))) << "case " << n;
            }
        }
    });
}

TEST_F(ResultatsJoints, ListingNamesTheJointsAndListsEachCase)
{
    Resoudre(CadreL, [this] {
        // Drops what was captured before, so that the count of one below concerns this listing
        // alone.
        Textes.clear();
        UResultatsJoints::ListerEffortsJoints();
        ASSERT_EQ(Textes.size(), 1);
        const QString& t = Textes[0];
        EXPECT_TRUE(
            t.contains(QStringLiteral("modèle GOUSSET  type brides  barre 1  noeud 2  autres barres : 2")));
        EXPECT_TRUE(t.contains(QStringLiteral("modèle PIED  type brides  barre 1  noeud 1  autres barres :  "
                                              "(aucune autre barre)")));
        EXPECT_TRUE(t.contains(QStringLiteral("1 / 2 (E)")));
        EXPECT_TRUE(t.contains(QStringLiteral("permanente")));
        EXPECT_TRUE(t.contains(QStringLiteral("exploitation")));
        Textes.clear();
        UResultatsJoints::ListerMaxiJoints();
        ASSERT_EQ(Textes.size(), 1);
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("GOUSSET")));
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("PIED")));
        // The dynamic case never gives a row.
        TChrgt* const dynamique = UO_Chrgt::ChrgtDynamique;
        // Case 2 is made the dynamic case for one listing only: its title must vanish while that
        // of case 1 stays.
        UO_Chrgt::ChrgtDynamique = Cas(2);
        Textes.clear();
        UResultatsJoints::ListerEffortsJoints();
        // Restored before the assertions, because a failing ASSERT leaves the lambda and would
        // keep the changed global for later code.
        UO_Chrgt::ChrgtDynamique = dynamique;
        ASSERT_EQ(Textes.size(), 1);
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("permanente")));
        EXPECT_FALSE(Textes[0].contains(QStringLiteral("exploitation")));
    });
}

TEST_F(ResultatsJoints, MaxiLinesAreTheCombinedTorsorsInKilonewtons)
{
    Resoudre(CadreL, [] {
        // The label names the section, the bar and the node: the knee is the end (E) of bar 1 at
        // node 2, the foot its origin (O) at node 1.
        EXPECT_EQ(UResultatsJoints::TexteMaxiJoint(Joint(QStringLiteral("GOUSSET"))).toStdString(),
                  LignesMaxi(QStringLiteral("(E1.2) "), Genou).toStdString());
        EXPECT_EQ(UResultatsJoints::TexteMaxiJoint(Joint(QStringLiteral("PIED"))).toStdString(),
                  LignesMaxi(QStringLiteral("(O1.1) "), Pied).toStdString());
    });
}

TEST_F(ResultatsJoints, JointTextOfAPostProcessorByteForByte)
{
    Resoudre(CadreL, [] {
        // Trimmed because the blocks add their own line ends and blank lines after the
        // combinations.
        const QString genou = LignesMaxi(QStringLiteral("(E1.2) "), Genou).trimmed();
        const QString pied = LignesMaxi(QStringLiteral("(O1.1) "), Pied).trimmed();
        // The names come first, in lower case on one line, then one block per model: name,
        // profile, blank line, MAXI lines, blank line.
        const QString attendu = QStringLiteral("gousset pied\r\nZ\t\r\n") + "gousset\r\nIPE300\r\n\r\n" +
                                genou + "\r\n\r\n" + "pied\r\nIPE300\r\n\r\n" + pied + "\r\n\r\n";
        EXPECT_EQ(UResultatsJoints::DonneesJointsPostProcesseur(QStringLiteral("brides")).toStdString(),
                  attendu.toStdString());
        // A type without joints: the header lines alone.
        EXPECT_EQ(UResultatsJoints::DonneesJointsPostProcesseur(QStringLiteral("platines")).toStdString(),
                  "\r\nZ\t\r\n");
        // Model names that differ only in letter case form one block, its profile once.
        Joint(QStringLiteral("PIED"))->NomModJ = QStringLiteral("Gousset");
        // The merged block keeps the joints' order and puts their lines one after the other, with
        // no blank line between them.
        const QString un = QStringLiteral("gousset\r\nZ\t\r\n") + "gousset\r\nIPE300\r\n\r\n" +
                           (genou + "\r\n" + pied).trimmed() + "\r\n\r\n";
        EXPECT_EQ(UResultatsJoints::DonneesJointsPostProcesseur(QStringLiteral("brides")).toStdString(),
                  un.toStdString());
    });
}

TEST_F(ResultatsJoints, NoJointOrNoMaxiGivesAnEmptyText)
{
    QStringList sansMaxi = CadreL;
    // removeAll compares whole strings, so this must match the MAXI line of the frame exactly.
    sansMaxi.removeAll(QStringLiteral("MAXI 1,2"));
    Resoudre(sansMaxi, [] {
        // Declared before the call so that it catches the message; comparing the whole list also
        // proves that there is just one.
        TCaptureMessages m;
        EXPECT_TRUE(UResultatsJoints::DonneesJointsPostProcesseur(QStringLiteral("brides")).isEmpty());
        EXPECT_EQ(m.Textes, QStringList{QStringLiteral("pas de commande maxi dans le modèle")});
    });
    Resoudre(CadreJoints({}), [] {
        TCaptureMessages m;
        EXPECT_TRUE(UResultatsJoints::DonneesJointsPostProcesseur(QStringLiteral("brides")).isEmpty());
        EXPECT_EQ(m.Textes, QStringList{QStringLiteral("aucun joint dans le modèle")});
    });
}

namespace {

// A round-tube chord 1 (node 1 fixed, node 2 free) with two braces welded at node 2, a round tube 2
// and a square tube 3, their far ends pinned.
const QStringList Treillis = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                              "TITRE essai",
                              "NOEUDS",
                              "1 0 0",
                              "2 4 0",
                              "3 3 1",
                              "4 5 1",
                              "BARRES",
                              "MAT S235",
                              "ROND 0.1683 0.008",
                              "1 1 2",
                              "ROND 0.0603 0.004",
                              "2 2 3",
                              "REC 0.08 0.08 0.004",
                              "3 2 4",
                              "LIAISONS",
                              "A 1 *B-B-B-",
                              "A 3,4 *B-B-L-",
                              "ASSOU K1 1 2 3",
                              "CHARGES",
                              "CAS 1 G 1 = permanente",
                              "N 2 0 -1000 0",
                              "CAS 2 QB 2 = exploitation",
                              "N 2 500 -1500 0",
                              "MAXI 1,2"};

TV6R Section(qint32 barre, qint32 section, qint32 cas)
{
    // A negative section means the last one of the bar, its end. Sections count from 0, while the
    // case's result number counts from 1.
    const TBarre* b = Barre(barre);
    const qint32 s = section < 0 ? b->NbSecResul - 1 : section;
    return b->ResulSecs[size_t(s)].ResulED[size_t(Cas(cas)->IxResul1 - 1)].Eff;
}

} // namespace

TEST_F(ResultatsJoints, WeldedAssemblyTextByteForByte)
{
    Resoudre(Treillis, [] {
        auto* a = dynamic_cast<TAsSou*>(UO_AsSou::AssemblagesSoudes->Objet(0));
        ASSERT_TRUE(a);
        // An error text left on the assembly would make the comparison below meaningless, so it is
        // printed and stops the test.
        ASSERT_TRUE(a->AssEr.isEmpty()) << a->AssEr.toStdString();
        ASSERT_EQ(a->NdOE, 2);
        // The study has a single MAT line, so the yield strength read from bar 1 serves for the
        // chord and both braces.
        const double fy = dynamic_cast<const TMateriauEC3*>(Barre(1)->matE)->Fresist[2].fy;
        const QString resistance = QString::asprintf("%.0f", fy);
        // Chord: FX and MZ at its end; braces: FX at their origin (on the chord's node); slot 3 empty.
        const auto torseur = [](qint32 cas) {
            // Components are picked per case and combined afterwards; as the combination is
            // linear, the order does not change the result.
            const TV6R m = Section(1, -1, cas);
            return TV6R{m(1), m(6), Section(2, 0, cas)(1), Section(3, 0, cas)(1), 0, 0};
        };
        // Sizes go from metres to millimetres: 0.1683 gives 168.3. The round brace has 0 as its
        // second size, the square one 80.0 twice. From node 2 both braces rise 1 m over 1 m, hence
        // 45.0 degrees.
        const QString attendu = QStringLiteral("K1 \r\n") + "K1\tCHS\r\n" + "168.3\t8.0\t" +
                                QString::asprintf("%.1f", 1000 * a->exc) + '\t' + resistance + "\r\n" +
                                "60.3\t0\t4.0\t45.0\t" + resistance + "\r\n" + "80.0\t80.0\t4.0\t45.0\t" +
                                resistance + "\r\n" + "\r\n" + LignesMaxi(QString(), torseur) + "\r\n";
        EXPECT_EQ(UResultatsJoints::DonneesAssemblagesSoudes().toStdString(), attendu.toStdString());
        // A zero strength would appear alike in both texts and pass the comparison.
        EXPECT_GT(fy, 0);
    });
}

TEST_F(ResultatsJoints, BatchPageListsTheJointsAfterTheBars)
{
    struct TPlaces
    {
        qsizetype efforts, maxiBarres, maxiJoints; // -1 when absent
    };
    const auto lister = [this] {
        Textes.clear();
        TNavigateurHtml page;
        ULigneCommande::ListerResultatsLot(page);
        // Joining the captured texts lets positions be compared even when the tables come in
        // separate pieces.
        const QString t = Textes.join(QString());
        return TPlaces{t.indexOf(QStringLiteral("Efforts dans les joints")),
                       t.indexOf(QStringLiteral("Maxi des efforts dans les barres")),
                       t.indexOf(QStringLiteral("Maxi des efforts dans les joints"))};
    };
    Resoudre(CadreL, [&] {
        const TPlaces p = lister();
        // With the first position at 0 or more, the two strict comparisons also prove that the
        // other tables are present.
        EXPECT_GE(p.efforts, 0);
        EXPECT_GT(p.maxiBarres, p.efforts);
        EXPECT_GT(p.maxiJoints, p.maxiBarres);
    });
    QStringList sansMaxi = CadreL;
    sansMaxi.removeAll(QStringLiteral("MAXI 1,2"));
    Resoudre(sansMaxi, [&] {
        const TPlaces p = lister();
        // Without combinations the forces per case are still listed; only the MAXI table of the
        // joints disappears.
        EXPECT_GE(p.efforts, 0);
        EXPECT_LT(p.maxiJoints, 0);
    });
    Resoudre(CadreJoints({}), [&] {
        const TPlaces p = lister();
        // Without joints neither table appears, not even as an empty heading.
        EXPECT_LT(p.efforts, 0);
        EXPECT_LT(p.maxiJoints, 0);
    });
}
