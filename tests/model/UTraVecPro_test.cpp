#include "model/UTraVecPro.h"

#include "ContoursTest.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace UTraVecPro;

namespace {

std::vector<int> Stylos(const TTraVecPro& t)
{
    std::vector<int> r;
    for (qint32 i = 0; i < t.NbPtsTVP; ++i)
        r.push_back(t.PtsTVP[i].penup);
    return r;
}

std::vector<TAboutOGL> Elements(const TTraVecPro& t)
{
    return std::vector<TAboutOGL>(t.AboutOGL.begin(), t.AboutOGL.begin() + t.NbEltsAbout);
}

// A V3 text of the points (pen down, the last one up unless told) without fill elements.
QString TexteV3(const Points& pts, bool fermerStylo = true)
{
    QString d;
    for (std::size_t i = 0; i < pts.size(); ++i)
        d += QStringLiteral("%1  %2  %3\t")
                 .arg(pts[i].first)
                 .arg(pts[i].second)
                 .arg(fermerStylo && i + 1 == pts.size() ? "N" : "O");
    d.chop(1);
    return QStringLiteral("V3\t") + d + QStringLiteral("\tV3\t");
}

class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override { KQZR::Utils::EffacerMessagesEnregistres(); }
    void TearDown() override { KQZR::Utils::EffacerMessagesEnregistres(); }

    static QStringList Messages()
    {
        QStringList r;
        for (const auto& m : KQZR::Utils::MessagesEnregistres())
            r << m.Texte;
        return r;
    }
};

using TraVecProTest = MessagesTest;

TTraVecPro Rectangle()
{
    TTraVecPro t;
    t.CalculerTraVecProAjoutRec(100, 50, false, true, false);
    return t;
}

// Text written, read back and written again.
void AllerRetour(const TTraVecPro& t)
{
    const QString texte = t.SaveToStr();
    QString s = texte;
    TTraVecPro lu;
    ASSERT_TRUE(lu.ReadFromStr(s)) << texte.toStdString();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(lu.version, "V3");
    EXPECT_EQ(lu.SaveToStr(), texte);
    EXPECT_EQ(PointsDe(lu), PointsDe(t));
    EXPECT_EQ(Stylos(lu), Stylos(t));
}

} // namespace

TEST_F(TraVecProTest, RectangleSensTrigoAvecSonQuadrilatere)
{
    const TTraVecPro t = Rectangle();
    EXPECT_EQ(PointsDe(t), (Points{{50, 25}, {-50, 25}, {-50, -25}, {50, -25}, {50, 25}}));
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(t.Fermeture, 5);
    EXPECT_EQ(Elements(t), (std::vector<TAboutOGL>{{0, 1, 2, 3}}));
    EXPECT_TRUE(t.CheckTrigo());
    EXPECT_TRUE(Messages().isEmpty());

    // Y and Z exchanged, direction reversed as the builders pass them: still counter-clockwise.
    TTraVecPro e;
    e.CalculerTraVecProAjoutRec(100, 50, true, true, true);
    EXPECT_EQ(PointsDe(e), (Points{{25, -50}, {25, 50}, {-25, 50}, {-25, -50}, {25, -50}}));
    EXPECT_TRUE(e.CheckTrigo());
    // Halves cut toward zero.
    TTraVecPro impair;
    impair.CalculerTraVecProAjoutRec(-101, 51, false, false, false);
    EXPECT_EQ(PointsDe(impair)[0], std::make_pair(-50, 25));
    EXPECT_EQ(impair.NbEltsAbout, 0);
}

TEST_F(TraVecProTest, RectanglesEtCerclesPleinsEtCreux)
{
    for (bool avertY : {false, true}) {
        TTraVecPro t;
        t.CalculerTraVecProRecRond(1, 200, 100, 10, avertY);
        EXPECT_EQ(t.NbPtsTVP, 10);
        EXPECT_EQ(Elements(t),
                  (std::vector<TAboutOGL>{{0, 1, 5, 6}, {1, 2, 8, 5}, {2, 3, 7, 8}, {3, 0, 6, 7}}));
        EXPECT_TRUE(t.CheckTrigo()) << avertY;
        // the hole runs clockwise
        std::vector<TV2R> trou;
        for (int i = 5; i < 10; ++i)
            trou.emplace_back(t.PtsTVP[i].Yp, t.PtsTVP[i].Zp);
        EXPECT_FALSE(ContourSensTrigo(trou));
    }

    TTraVecPro rond;
    rond.CalculerTraVecProRecRond(2, 100, 200, 0, false);
    ASSERT_EQ(rond.NbPtsTVP, 17);
    EXPECT_EQ(PointsDe(rond)[0], std::make_pair(0, -100));
    EXPECT_EQ(PointsDe(rond)[1], std::make_pair(19, -92)); // round(100·0.191), round(200·-0.462)
    EXPECT_EQ(PointsDe(rond)[2], std::make_pair(35, -71)); // round(35.4), round(-70.8)
    EXPECT_EQ(PointsDe(rond)[4], std::make_pair(50, 0));
    EXPECT_EQ(PointsDe(rond)[16], std::make_pair(0, -100));
    ASSERT_EQ(rond.NbEltsAbout, 1);
    EXPECT_EQ(rond.AboutOGL[0].size(), 16u);
    EXPECT_TRUE(rond.CheckTrigo());

    TTraVecPro anneau;
    anneau.CalculerTraVecProRecRond(2, 100, 100, 10, false);
    ASSERT_EQ(anneau.NbPtsTVP, 34);
    EXPECT_EQ(PointsDe(anneau)[17], std::make_pair(0, -40));
    EXPECT_EQ(PointsDe(anneau)[18], std::make_pair(-15, -37)); // Y negated: clockwise
    ASSERT_EQ(anneau.NbEltsAbout, 16);
    EXPECT_EQ(anneau.AboutOGL[0], (TAboutOGL{0, 1, 32, 33}));
    EXPECT_EQ(anneau.AboutOGL[15], (TAboutOGL{15, 16, 17, 18}));
    EXPECT_TRUE(anneau.CheckTrigo());
}

TEST_F(TraVecProTest, FermerAvecEtSansMiroir)
{
    TTraVecPro t;
    t.AjoutSection({10, -5, 10, 5, 3, 5}, 2);
    EXPECT_EQ(PointsDe(t), (Points{{10, -5}, {10, 5}, {3, 5}, {-3, 5}, {-10, 5}, {-10, -5}, {10, -5}}));
    EXPECT_EQ(t.Fermeture, 7);
    t.AjoutSection({1, 2, 3, 4}, 1);
    EXPECT_EQ(PointsDe(t).back(), std::make_pair(1, 2));
    EXPECT_EQ(t.NbPtsTVP, 7 + 2 + 2 + 1);
    EXPECT_EQ(PointsDe(t)[9], std::make_pair(3, -4));
    EXPECT_EQ(t.Fermeture, 12);
    // Closing an empty run adds nothing.
    t.Fermer(0);
    EXPECT_EQ(t.NbPtsTVP, 12);

    // Another outline appended with its elements renumbered.
    TTraVecPro r = Rectangle();
    r.AjoutTVP(&r);
    EXPECT_EQ(r.NbPtsTVP, 10);
    EXPECT_EQ(Elements(r), (std::vector<TAboutOGL>{{0, 1, 2, 3}, {5, 6, 7, 8}}));
    EXPECT_EQ(r.Fermeture, 10);
}

TEST_F(TraVecProTest, TransformationsDesPoints)
{
    TTraVecPro t = Rectangle();
    t.rotation(90);
    EXPECT_EQ(PointsDe(t)[0], std::make_pair(25, -50));
    t.rotation(TV2x2R(0, 1, -1, 0)); // the transpose sends (Y, Z) to (-Z, Y)
    EXPECT_EQ(PointsDe(t)[0], std::make_pair(50, 25));
    t.deplacement(5, -5);
    EXPECT_EQ(PointsDe(t)[1], std::make_pair(-45, 20));
    t.SwapYZ();
    EXPECT_EQ(PointsDe(t)[1], std::make_pair(20, -45));

    double g, b, d, h;
    Rectangle().RectangleEnglobant(g, b, d, h);
    EXPECT_DOUBLE_EQ(g, -0.05);
    EXPECT_DOUBLE_EQ(b, -0.025);
    EXPECT_DOUBLE_EQ(d, 0.05);
    EXPECT_DOUBLE_EQ(h, 0.025);
    TTraVecPro vide;
    g = b = d = h = 1;
    vide.RectangleEnglobant(g, b, d, h);
    EXPECT_EQ(g + b + d + h, 0);

    TTraVecPro p = Rectangle();
    EXPECT_EQ(p.CalProjTVP(TV2x2R(1, 2, 3, 4)), &p);
    EXPECT_FLOAT_EQ(p.PtsTVP[0].Xr, 0.1f);  // (50 + 2·25) / 1000
    EXPECT_FLOAT_EQ(p.PtsTVP[0].Yr, 0.25f); // (3·50 + 4·25) / 1000
}

TEST_F(TraVecProTest, FibresDuRectangle)
{
    const TV8x2R f = Rectangle().CalculerFibres();
    const double attendu[8][2] = {{-0.05, -0.025}, {-0.05, 0.025}, {0.05, -0.025}, {0.05, 0.025}};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_DOUBLE_EQ(f(k, 1), attendu[k - 1][0]) << k;
        EXPECT_DOUBLE_EQ(f(k, 2), attendu[k - 1][1]) << k;
    }
    // A profile with more extreme points than eight keeps the first eight found.
    TTraVecPro croix;
    croix.AjoutSection(
        {10, -1, 10, 1, 1, 1, 1, 10, -1, 10, -1, 1, -10, 1, -10, -1, -1, -1, -1, -10, 1, -10, 1, -1}, 0);
    const TV8x2R c = croix.CalculerFibres();
    EXPECT_DOUBLE_EQ(c(1, 1), -0.010);
    EXPECT_DOUBLE_EQ(c(1, 2), -0.001);
    EXPECT_DOUBLE_EQ(c(8, 1), 0.001);
    EXPECT_DOUBLE_EQ(c(8, 2), 0.010);
}

TEST_F(TraVecProTest, SensTrigoDesContoursEtDesElements)
{
    // A square traced clockwise.
    TTraVecPro carre;
    carre.AjoutSection({0, 0, 0, 10, 10, 10, 10, 0}, 0);
    EXPECT_FALSE(carre.CheckTrigo());
    EXPECT_EQ(Messages(), QStringList{"le contour n'est pas décrit dans le sens trigo"});

    KQZR::Utils::EffacerMessagesEnregistres();
    TTraVecPro t = Rectangle();
    t.AjoutEltAbout({0, 1, 2});
    t.AjoutEltAbout({0, 2, 1});
    EXPECT_FALSE(t.CheckTrigo());
    EXPECT_EQ(Messages(), QStringList{"le T/Q de fermeture n° 3 n'est pas décrit dans le sens trigo"});

    const std::vector<TV2R> pts{{0, 0}, {1, 0}, {1, 1}};
    EXPECT_TRUE(PolygoneSensTrigo(pts, {0, 1, 2}));
    EXPECT_TRUE(PolygoneSensTrigo(pts, {0, 1, 2, 0}));
    EXPECT_FALSE(PolygoneSensTrigo(pts, {0, 2, 1}));
    EXPECT_FALSE(PolygoneSensTrigo(pts, {0, 1, 3}));
    EXPECT_TRUE(ContourSensTrigo({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    double s1 = 0, s2 = 0;
    CumulerAireArete({1, 0}, {1, 1}, s1, s2);
    EXPECT_DOUBLE_EQ(s1, 0);
    EXPECT_DOUBLE_EQ(s2, 1);
}

TEST_F(TraVecProTest, SymetriesGardentLeSensTrigo)
{
    // An L-shaped outline with two fill elements, as the angle builders make.
    TTraVecPro angle;
    angle.AjoutSection({6, 6, -14, 6, -14, 3, 3, 3, 3, -14, 6, -14}, 0);
    angle.AjoutEltAbout(EltAbout4(0, 1, 2, 3));
    angle.AjoutEltAbout(EltAbout4(3, 4, 5, 0));
    ASSERT_TRUE(angle.CheckTrigo());

    for (auto [symy, symz] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        TTraVecPro t;
        t.Assign(&angle);
        t.ModifierParSymetrie(symy, symz);
        EXPECT_TRUE(t.CheckTrigo()) << symy << symz;
        EXPECT_EQ(t.NbPtsTVP, angle.NbPtsTVP);
        EXPECT_EQ(t.PtsTVP[t.NbPtsTVP - 1].penup, 1);
    }
    TTraVecPro m;
    m.Assign(&angle);
    m.ModifierParSymetrie(true, false);
    EXPECT_EQ(PointsDe(m), (Points{{6, -6}, {6, 14}, {3, 14}, {3, -3}, {-14, -3}, {-14, -6}, {6, -6}}));
    // The same corners, counter-clockwise.
    EXPECT_EQ(Elements(m), (std::vector<TAboutOGL>{{3, 4, 5, 0}, {0, 1, 2, 3}}));

    for (QChar lettre : {u'D', u'M', u'X'})
        for (bool symy : {false, true})
            for (bool dos : {false, true}) {
                TTraVecPro t;
                t.Assign(&angle);
                t.Symetriser(symy, lettre, 0.01, dos);
                const int copies = lettre == u'X' ? 4 : 2;
                EXPECT_EQ(t.NbPtsTVP, angle.NbPtsTVP * copies);
                EXPECT_EQ(t.NbEltsAbout, angle.NbEltsAbout * copies);
                if (lettre != u'X') {
                    EXPECT_TRUE(t.CheckTrigo()) << char(lettre.unicode()) << symy << dos;
                    continue;
                }
                // Four runs: the jumps between them count in the test of the whole contour, so
                // each run and each element is tested alone.
                std::vector<TV2R> pts;
                for (qint32 i = 0; i < t.NbPtsTVP; ++i)
                    pts.emplace_back(t.PtsTVP[i].Yp, t.PtsTVP[i].Zp);
                for (int r = 0; r < copies; ++r) {
                    const auto debut = pts.begin() + r * angle.NbPtsTVP;
                    EXPECT_TRUE(ContourSensTrigo(std::vector<TV2R>(debut, debut + angle.NbPtsTVP)))
                        << symy << dos;
                    EXPECT_EQ(t.PtsTVP[(r + 1) * angle.NbPtsTVP - 1].penup, 1);
                }
                for (qint32 k = 0; k < t.NbEltsAbout; ++k)
                    EXPECT_TRUE(PolygoneSensTrigo(pts, t.AboutOGL[k])) << k;
            }
}

TEST_F(TraVecProTest, DoublementAutourDUnAxe)
{
    // Two runs: the rectangle and a triangle.
    TTraVecPro t = Rectangle();
    t.AjoutSection({0, 0, 10, 0, 0, 10}, 0);
    const qint32 n = t.NbPtsTVP;           // 9
    t.Symetriser(false, u'D', 0.02, true); // 10 mm apart, back to back
    ASSERT_EQ(t.NbPtsTVP, 2 * n);
    // moved by -10 along Y, then mirrored in reverse order
    EXPECT_EQ(PointsDe(t)[0], std::make_pair(40, 25));
    EXPECT_EQ(PointsDe(t)[n], std::make_pair(10, 0)); // mirror of the last point
    EXPECT_EQ(PointsDe(t)[2 * n - 1], std::make_pair(-40, 25));
    // each mirrored run ends on its repeated first point
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Elements(t), (std::vector<TAboutOGL>{{0, 1, 2, 3}, {14, 15, 16, 17}}));

    TTraVecPro p = Rectangle();
    p.Symetriser(true, u'M', 0.02, false); // c = -10: moved by (10, 10), then (-Y, -Z)
    EXPECT_EQ(PointsDe(p)[0], std::make_pair(60, 35));
    EXPECT_EQ(PointsDe(p)[5], std::make_pair(-60, -35));
    EXPECT_EQ(Stylos(p), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Elements(p), (std::vector<TAboutOGL>{{0, 1, 2, 3}, {5, 6, 7, 8}}));
}

TEST_F(TraVecProTest, LectureV3EtRegleDeFermeture)
{
    // The last point shares Y with the first: no closing point.
    QString s = TexteV3({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, false);
    TTraVecPro t;
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(t.NbPtsTVP, 4);
    // Both coordinates differ: the first point closes the run, pen up.
    s = TexteV3({{0, 0}, {100, 0}, {100, 50}, {10, 50}}, false);
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(PointsDe(t).back(), std::make_pair(0, 0));
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(t.Fermeture, 5);

    // Fill elements after the empty line, 1-based; what follows the form stays in S.
    s = QStringLiteral(" v3\t0  0  o\t10  0  O\t10  10  O\t0  0  N\t\tt  1  2  3\tQ  1  2  3  4\tV3\tsuite ");
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(s, "SUITE");
    EXPECT_EQ(Elements(t), (std::vector<TAboutOGL>{{0, 1, 2}, {0, 1, 2, 3}}));

    // V4: the pen is a number.
    s = QStringLiteral("V4\t0  0  0\t5  0  0\t5  5  1\tV4");
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(t.version, "V4");
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(t.NbPtsTVP, 3); // no closing rule for V4

    // An empty text is an empty outline.
    s.clear();
    EXPECT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(t.NbPtsTVP, 0);

    EXPECT_EQ(TTraVecPro::EncadrerDescription(QStringLiteral("  1  2  O\r\n3  4  N\r\n")),
              "V3\t1  2  O\t3  4  N\tV3");
    QString f = QStringLiteral("V3\t1  2  O\t\tT  1  1  1\tV3\treste");
    TTraVecPro x;
    EXPECT_EQ(x.ExtraireDescription(f), "1  2  O\r\n\r\nT  1  1  1");
    EXPECT_EQ(f, "reste");
}

TEST_F(TraVecProTest, FormesAnciennes)
{
    // "N", a count, then Y, Z, flag per point: one fill element of the indices 0 to n - 2.
    QString s = QStringLiteral("N\t3\t0\t0\tT\t10\t0\tT\t0\t10\tF");
    TTraVecPro t;
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(PointsDe(t), (Points{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Elements(t), (std::vector<TAboutOGL>{{0, 1}}));

    // 24 triples, those at (0, 0) skipped.
    QString nu;
    const Points pts{{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
    for (int i = 0; i < 24; ++i) {
        const auto p = i < 4 ? pts[std::size_t(i)] : std::make_pair(0, 0);
        nu += QStringLiteral("%1\t%2\t%3\t").arg(p.first).arg(p.second).arg(i == 3 ? "F" : "T");
    }
    ASSERT_TRUE(t.ReadFromStr(nu));
    EXPECT_EQ(PointsDe(t), pts);
    EXPECT_EQ(Stylos(t), (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(TraVecProTest, LecturesRefusees)
{
    const QString mauvais[] = {
        QStringLiteral("V3\t40000  0  O\tV3"),           // beyond 16 bits
        QStringLiteral("V3\t0  x  O\tV3"),               // not a number
        QStringLiteral("V3\t0  0  O\t\tT  1  2  9\tV3"), // index beyond the points
        QStringLiteral("V3\t0  0  O\t\tT  0  1  1\tV3"), // indices are 1-based
        QStringLiteral("V3\t0  0  O\t\tQ  1  1  1\tV3"), // a quadrilateral short of an index
        QStringLiteral("V3\t0  0  O"),                   // no closing tag
        QStringLiteral("V5\t0  0  O\tV5"),               // unknown version
        QStringLiteral("V4\t0  0  O\tV4"),               // V4 pens are numbers
        QStringLiteral("N\t1000000000\t0\t0\tT"),        // a count that the text does not hold
        QStringLiteral("N\t2\t0\t0\tT"),
        QStringLiteral("N\tdeux\t0\t0\tT"),
        QStringLiteral("1\t2\tT"), // fewer than 24 triples
    };
    for (const QString& texte : mauvais) {
        QString s = texte;
        TTraVecPro t = Rectangle();
        EXPECT_FALSE(t.ReadFromStr(s)) << texte.toStdString();
        EXPECT_EQ(t.NbPtsTVP, 0) << texte.toStdString();
        EXPECT_EQ(t.NbEltsAbout, 0) << texte.toStdString();
    }
    // An index of 256 points and more does not fit a fill element.
    QString grand = QStringLiteral("V3");
    for (int i = 0; i < 300; ++i)
        grand += QStringLiteral("\t%1  0  O").arg(i);
    QString s = grand + QStringLiteral("\tV3");
    TTraVecPro t;
    ASSERT_TRUE(t.ReadFromStr(s));
    EXPECT_EQ(t.NbPtsTVP, 300);
    s = grand + QStringLiteral("\t\tT  1  2  257\tV3");
    EXPECT_FALSE(t.ReadFromStr(s));
}

TEST_F(TraVecProTest, EcritureRelecture)
{
    const TTraVecPro r = Rectangle();
    const QString texte = r.SaveToStr();
    EXPECT_EQ(texte, "V3\t50  25  O\t-50  25  O\t-50  -25  O\t50  -25  O\t50  25  N\t\tQ  1  2  3  4\tV3\t");
    AllerRetour(r);

    TTraVecPro vide;
    EXPECT_EQ(vide.SaveToStr(), "V3\t\tV3\t");
    AllerRetour(vide);

    // A fan is written as its triangles (0, k, k + 1).
    TTraVecPro rond;
    rond.CalculerTraVecProRecRond(2, 100, 100, 0, false);
    AllerRetour(rond);
    QString s = rond.SaveToStr();
    TTraVecPro lu;
    ASSERT_TRUE(lu.ReadFromStr(s));
    ASSERT_EQ(lu.NbEltsAbout, 14);
    EXPECT_EQ(lu.AboutOGL[0], (TAboutOGL{0, 1, 2}));
    EXPECT_EQ(lu.AboutOGL[13], (TAboutOGL{0, 14, 15}));
    EXPECT_TRUE(lu.CheckTrigo());

    TTraVecPro anneau;
    anneau.CalculerTraVecProRecRond(2, 100, 60, 5, false);
    AllerRetour(anneau);

    TTraVecPro n;
    QString ancien = QStringLiteral("N\t4\t0\t0\tT\t10\t0\tT\t10\t10\tT\t0\t10\tF");
    ASSERT_TRUE(n.ReadFromStr(ancien));
    s = n.SaveToStr();
    ASSERT_TRUE(lu.ReadFromStr(s));
    EXPECT_EQ(Elements(lu), (std::vector<TAboutOGL>{{0, 1, 2}}));
}

TEST_F(TraVecProTest, CopiesEtRemplacement)
{
    const TTraVecPro r = Rectangle();
    std::unique_ptr<TTraVecPro> c(TTraVecPro::CreateCopy(&r));
    EXPECT_EQ(PointsDe(*c), PointsDe(r));
    EXPECT_EQ(Elements(*c), Elements(r));
    EXPECT_EQ(c->Fermeture, r.Fermeture);

    TTraVecPro* tenu = TTraVecPro::Create(4);
    RemplacerParCopie(tenu, &r);
    ASSERT_NE(tenu, nullptr);
    EXPECT_EQ(PointsDe(*tenu), PointsDe(r));
    RemplacerParCopie(tenu, nullptr);
    EXPECT_EQ(tenu, nullptr);

    QString s = r.SaveToStr() + QStringLiteral("apres");
    std::unique_ptr<TTraVecPro> lu(TTraVecPro::CreateFromStr(s));
    EXPECT_EQ(PointsDe(*lu), PointsDe(r));
    EXPECT_EQ(s, "APRES");

    TTraVecPro t = Rectangle();
    t.Clear();
    EXPECT_EQ(t.NbPtsTVP + t.NbEltsAbout + t.Fermeture, 0);
    EXPECT_EQ(EltAbout4(1, 2, 3, 4), (TAboutOGL{1, 2, 3, 4}));
}

// Coordinates that leave the 16-bit range of the points saturate at its ends instead of wrapping
// (converting such a real was undefined); found by fuzzing the profiles reader.
TEST(UTraVecProSaturation, RotationSaturatesAtThe16BitRange)
{
    TTraVecPro t;
    t.AjoutPt(32767, 32767, 0);
    t.AjoutPt(-32768, -32768, 1);
    t.AjoutPt(100, 0, 1);
    // Y' = round(c·Y + s·Z), Z' = round(-s·Y + c·Z): the first two land on the Y axis at ±46340.
    t.rotation(45.0);
    EXPECT_EQ(t.PtsTVP[0].Yp, 32767);
    EXPECT_EQ(t.PtsTVP[0].Zp, 0);
    EXPECT_EQ(t.PtsTVP[1].Yp, -32768);
    EXPECT_EQ(t.PtsTVP[1].Zp, 0);
    EXPECT_EQ(t.PtsTVP[2].Yp, 71);
    EXPECT_EQ(t.PtsTVP[2].Zp, -71);
}

// A shift whatever its size: the points saturate, the sum never overflows.
TEST(UTraVecProSaturation, ShiftSaturatesAtThe16BitRange)
{
    TTraVecPro t;
    t.AjoutPt(-50, 50, 0);
    t.AjoutPt(32000, -32000, 1);
    t.deplacement(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(t.PtsTVP[0].Yp, -32768);
    EXPECT_EQ(t.PtsTVP[0].Zp, 32767);
    t.deplacement(1000, -1000);
    EXPECT_EQ(t.PtsTVP[0].Yp, -31768);
    EXPECT_EQ(t.PtsTVP[0].Zp, 31767);
    EXPECT_EQ(t.PtsTVP[1].Yp, -31768);
    EXPECT_EQ(t.PtsTVP[1].Zp, 31767);
}

// Dimensions at the ends of the 32-bit range (a profile file may give any): the hollow rectangle's
// inner outline and the mirrored corners saturate, never wrap to the other side.
TEST(UTraVecProSaturation, HollowRectangleOfExtremeDimensionsSaturates)
{
    TTraVecPro t;
    t.CalculerTraVecProRecRond(1, std::numeric_limits<qint32>::min(), 100, 600, false);
    ASSERT_EQ(t.NbPtsTVP, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(std::abs(t.PtsTVP[i].Yp) >= 32767) << i;
    // The corners keep the rectangle's order: +Y then -Y on each outline.
    EXPECT_EQ(t.PtsTVP[0].Yp, -32768);
    EXPECT_EQ(t.PtsTVP[1].Yp, 32767);
    EXPECT_EQ(t.PtsTVP[0].Zp, 50);
    EXPECT_EQ(t.PtsTVP[2].Zp, -50);
    TTraVecPro rond;
    rond.CalculerTraVecProRecRond(2, std::numeric_limits<qint32>::max(), 100, 2000000000, false);
    EXPECT_EQ(rond.NbPtsTVP, 34);
}

// A gap at the bottom of the range (a huge negative or NaN distance from a text): the half gap is
// kept within ±(2^31 - 1), so its negation never overflows and the outline moves the gap's way.
TEST(UTraVecProSaturation, DoublingByAGapAtTheBottomOfTheRangeMovesTheGapsWay)
{
    struct Cas
    {
        bool symy;
        char16_t lettre;
        qint16 z; // where the point's Z goes: kept by a doubling about Z, shifted by a mirror
    };
    for (const double gap : {-1e300, std::numeric_limits<double>::quiet_NaN()})
        for (const Cas& c : {Cas{false, u'D', 20}, Cas{true, u'M', 32767}}) {
            SCOPED_TRACE(testing::Message() << gap << " " << char(c.lettre));
            TTraVecPro t;
            t.AjoutPt(10, 20, 0);
            t.Symetriser(c.symy, QChar(c.lettre), gap, true);
            ASSERT_EQ(t.NbPtsTVP, 2);
            EXPECT_EQ(t.PtsTVP[0].Yp, 32767);
            EXPECT_EQ(t.PtsTVP[0].Zp, c.z);
        }
}
