// Walls, slabs, linear walls and load planes in study texts read with the real readers: the loads
// their zones leave on the bars against hand statics (a strip of the wall is a simply supported
// span between the bars that cross it), and the beam results from them. Units of the texts: m,
// daN (a pressure of -100 is -1000 N/m²).
#include "EtudeTexteTest.h"

#include "language/UINTERPOLCE.h"
#include "model/UO_ElChar.h"
#include "model/UO_Parois.h"
#include "model/UO_Repere.h"

#include <QFile>

#include <cmath>

namespace {

using KQZR::UtilsVect::ProdTMatVecV3x3R;

const QString Acier = QStringLiteral("CARMAT ACIER 210000 81000 7850");

// One piece on a bar, in global axes: z components at its two ends, abscissas in metres.
struct TMorceauLu
{
    qint32 pru;
    double a, b;   // abscissas
    double qa, qb; // global Z
};

class EtudesParois : public EtudeTexteTest
{
protected:
    // Horizontal bars along X at the given y, 0..L, each simply supported; the wall 100 on them.
    static QStringList Poutres(const std::vector<double>& ys, double L, const QString& paroi,
                               const QStringList& charges, const QStringList& avant = {})
    {
        QStringList noeuds, barres{QStringLiteral("TYPE 1E-2 100 100 2E-5 1E-5 1E-5")}, liaisons;
        qint32 n = 1;
        for (size_t i = 0; i < ys.size(); ++i) {
            noeuds << QString::asprintf("%d 0 %.17g 0", n, ys[i])
                   << QString::asprintf("%d %.17g %.17g 0", n + 1, L, ys[i]);
            barres << QString::asprintf("%zu %d %d", i + 1, n, n + 1);
            liaisons << QString::asprintf("A %d *BBBBLL", n) << QString::asprintf("A %d *LBBLLL", n + 1);
            n += 2;
        }
        noeuds << avant;
        QStringList l = EtudeDeBlocs(QStringLiteral("OPTIONS PS Z"), noeuds, Acier, barres, liaisons, {});
        l.removeLast(); // CHARGES comes after the walls
        l << QStringLiteral("PAROIS") << paroi << QStringLiteral("CHARGES") << charges;
        return l;
    }
    // The pieces the walls left on bar n, in global axes.
    static std::vector<TMorceauLu> Morceaux(qint32 n)
    {
        std::vector<TMorceauLu> r;
        TBarre* b = Barre(n);
        for (qint32 i = 0; b && b->PCharges && i < b->PCharges->Count(); ++i) {
            auto* ce = static_cast<const TChargeElem*>(b->PCharges->Items(i));
            if (UO_Parois::BarreDuMorceau(ce) != b)
                continue;
            const auto z = [&](const TV6R& v) { return ProdTMatVecV3x3R(b->McbE, TV3R(v(1), v(2), v(3))).z; };
            r.push_back({ce->PRUe, ce->abDe, ce->abFe, z(ce->FDe), z(ce->PRUe == 0 ? ce->FDe : ce->FFe)});
        }
        return r;
    }
    // Total Z force the walls put on bar n.
    static double Total(qint32 n)
    {
        double s = 0;
        for (const TMorceauLu& m : Morceaux(n))
            s += m.pru == 0 ? m.qa : (m.qa + m.qb) / 2 * std::abs(m.b - m.a);
        return s;
    }
    // Every piece of bar n uniform at q over the whole bar.
    void Uniforme(qint32 n, double q, double L)
    {
        const std::vector<TMorceauLu> m = Morceaux(n);
        ASSERT_FALSE(m.empty()) << "barre " << n;
        double longueur = 0;
        for (const TMorceauLu& x : m) {
            EXPECT_TRUE(ProcheRel(x.qa, q, 1e-9)) << "barre " << n;
            EXPECT_TRUE(ProcheRel(x.qb, q, 1e-9)) << "barre " << n;
            longueur += std::abs(x.b - x.a);
        }
        EXPECT_TRUE(ProcheRel(longueur, L, 1e-12)) << "barre " << n;
    }
    bool Message(const QString& texte) const { return !Messages.filter(texte).isEmpty(); }
};

} // namespace

// Two bars 3 m apart, a zone covering the wall exactly, -100 daN/m², k 1: -150 daN/m on each,
// whole or as a zone; the beams of 4 m then carry 1500·4/2 N at each end and qL²/8 at mid-span.
TEST_F(EtudesParois, TwoBarsUnderAZoneTakeHalfTheSpanEach)
{
    const char* zones[] = {"P 100 G S 0 0 -100 : 0 0 C 1 4 0 4 3 0 3", "P 100 G S 0 0 -100",
                           "P 100 PZ S 0 0 -100", "P 100 P Z S 0 0 -100"};
    for (const char* z : zones) {
        SCOPED_TRACE(z);
        ResoudreSansErreur(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {QStringLiteral("CAS 1"), z}));
        if (HasFatalFailure())
            return;
        Uniforme(1, -1500, 4);
        Uniforme(2, -1500, 4);
        EXPECT_TRUE(ProcheRel(Reac(1, 3), 1500 * 4 / 2.0, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(4, 3), 1500 * 4 / 2.0, 1e-9));
    }
}

// Three bars at v = 0, 2, 5, the whole wall under p: p·1, p·2.5, p·1.5 per metre.
TEST_F(EtudesParois, ThreeBarsShareTheirTwoSpans)
{
    ResoudreSansErreur(
        Poutres({0, 2, 5}, 6, QStringLiteral("100 1 1 3 1A3"), {"CAS 1", "P 100 G S 0 0 -100"}));
    if (HasFatalFailure())
        return;
    Uniforme(1, -1000, 6);
    Uniforme(2, -2500, 6);
    Uniforme(3, -1500, 6);
}

// A band a..b of the span 0..L between two bars: p·c·(L - m)/L and p·c·m/L with c = b - a and m its
// middle; the same by the k of three points (a plane of k = 1).
TEST_F(EtudesParois, ABandOfTheSpanGoesByTheLeverRule)
{
    constexpr double L = 3, a = 0.5, b = 2, c = b - a, m = (a + b) / 2, p = -1000;
    ResoudreSansErreur(Poutres({0, L}, 4, QStringLiteral("100 1 1 3 1,2"),
                               {"CAS 1", "P 100 G S 0 0 -100 : 0 0.5 C 1 4 0.5 C 1 4 2 C 1 0 2"}));
    if (HasFatalFailure())
        return;
    Uniforme(1, p * c * (L - m) / L, 4);
    Uniforme(2, p * c * m / L, 4);
}

// Bars inclined to the directrice under a constant k, and parallel bars under k linear in u and
// v: the bars together take p·∫∫k dA of the loaded area.
TEST_F(EtudesParois, TheBarsTakeTheWholeLoadOfTheZone)
{
    // A trapezoid: bar 1 along X at y = 0 (4 m), bar 2 from (0, 3) to (4, 5).
    {
        QStringList l = Poutres({0}, 4, QStringLiteral("100 1 1 3 1,2"), {"CAS 1", "P 100 G S 0 0 -100"},
                                {"3 0 3 0", "4 4 5 0"});
        l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("2 3 4"));
        l.insert(l.indexOf(QStringLiteral("PAROIS")), QStringLiteral("A 3 *BBBBLL"));
        l.insert(l.indexOf(QStringLiteral("PAROIS")), QStringLiteral("A 4 *LBBLLL"));
        ResoudreSansErreur(l, true);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(Total(1) + Total(2), -1000 * 4 * (3 + 5) / 2.0, 1e-9));
    }
    // k = 1 + 0.5u + 0.25v on the rectangle 1..3 × 0.5..2.5 between bars at 0 and 3.
    {
        ResoudreSansErreur(
            Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"),
                    {"CAS 1", "P 100 G S 0 0 -100 : 1 0.5 C 1.625 3 0.5 C 2.625 3 2.5 C 3.125 1 2.5"}));
        if (HasFatalFailure())
            return;
        // ∫∫(1 + 0.5u + 0.25v) du dv over [1, 3] × [0.5, 2.5]: 4 + 0.5·4·2 + 0.25·2·3 = 9.5.
        EXPECT_TRUE(ProcheRel(Total(1) + Total(2), -1000 * 9.5, 1e-9));
    }
}

// Two rafters rising 3 m over 4 m (5 m long, cos α = 0.8), 3 m apart, the directrice down the
// slope. A pressure on the wall gives p·3/2 per metre of rafter; the same pressure on the plan
// (PZ) gives p·cos α·3/2 per metre, so that the rafters carry p times the plan's 4 × 3 m².
TEST_F(EtudesParois, ARoofLoadedOnItsPlanCarriesThePlansArea)
{
    const struct
    {
        const char* zone;
        double parMetre;
    } cas[] = {{"P 100 G S 0 0 -100", -1000 * 1.5}, {"P 100 PZ S 0 0 -100", -1000 * 1.5 * 0.8}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.zone);
        QStringList l =
            EtudeDeBlocs(QStringLiteral("OPTIONS PS Z"), {"1 0 0 0", "2 4 0 3", "3 0 3 0", "4 4 3 3"}, Acier,
                         {"TYPE 1E-2 100 100 2E-5 1E-5 1E-5", "1 1 2", "2 3 4"},
                         {"A 1 *BBBBLL", "A 2 *LBBLLL", "A 3 *BBBBLL", "A 4 *LBBLLL"}, {});
        l.removeLast();
        l << QStringLiteral("PAROIS") << QStringLiteral("100 1 1 3 1,2") << QStringLiteral("CHARGES")
          << QStringLiteral("CAS 1") << QString::fromLatin1(c.zone);
        ResoudreSansErreur(l);
        if (HasFatalFailure())
            return;
        Uniforme(1, c.parMetre, 5);
        Uniforme(2, c.parMetre, 5);
        EXPECT_TRUE(ProcheRel(Total(1) + Total(2), c.parMetre * 2 * 5, 1e-9));
    }
}

// A point zone between three bars goes to the two around it by 1 - t and t; a linear zone gives
// the same loads whichever of its points comes first; a point between two bars only is refused.
TEST_F(EtudesParois, PointAndLinearZones)
{
    ResoudreSansErreur(
        Poutres({0, 2, 5}, 6, QStringLiteral("100 1 1 3 1A3"), {"CAS 1", "P 100 G P 0 0 -100 : 3 3 C 1"}));
    if (HasFatalFailure())
        return;
    const double t = (3 - 2) / 3.0;
    EXPECT_TRUE(Morceaux(1).empty());
    EXPECT_TRUE(ProcheRel(Total(2), -1000 * (1 - t), 1e-12));
    EXPECT_TRUE(ProcheRel(Total(3), -1000 * t, 1e-12));
    ASSERT_EQ(Morceaux(2).size(), 1u);
    EXPECT_TRUE(ProcheRel(Morceaux(2)[0].a, 3, 1e-12));

    // 0.005 m above the highest bar: wholly on it.
    ResoudreSansErreur(Poutres({0, 2, 5}, 6, QStringLiteral("100 1 1 3 1A3"),
                               {"CAS 1", "P 100 G P 0 0 -100 : 3 5.005 C 1"}));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Morceaux(2).empty());
    EXPECT_TRUE(ProcheRel(Total(3), -1000, 1e-12));

    std::vector<std::vector<TMorceauLu>> charges;
    for (const char* z : {"P 100 G L 0 0 -100 : 1 3 C 1 5 4 C 3", "P 100 G L 0 0 -100 : 5 4 C 3 1 3 C 1"}) {
        SCOPED_TRACE(z);
        ResoudreSansErreur(Poutres({0, 2, 5}, 6, QStringLiteral("100 1 1 3 1A3"), {"CAS 1", z}));
        if (HasFatalFailure())
            return;
        charges.push_back(Morceaux(2));
        const std::vector<TMorceauLu> m3 = Morceaux(3);
        charges.back().insert(charges.back().end(), m3.begin(), m3.end());
        // The line's resultant: ∫k ds over its length √17, k from 1 to 3.
        EXPECT_TRUE(ProcheRel(Total(2) + Total(3), -1000 * 2 * std::sqrt(17.0), 1e-12));
    }
    ASSERT_EQ(charges[0].size(), charges[1].size());
    double s0 = 0, s1 = 0;
    for (size_t i = 0; i < charges[0].size(); ++i) {
        s0 += charges[0][i].qa * charges[0][i].a + charges[0][i].qb * charges[0][i].b;
        s1 += charges[1][i].qa * charges[1][i].a + charges[1][i].qb * charges[1][i].b;
    }
    EXPECT_TRUE(ProcheRel(s0, s1, 1e-12));

    // Refused as a critical warning: the study is read, not solved.
    DefautsAttendus = true;
    ASSERT_TRUE(
        Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {"CAS 1", "P 100 G P 0 0 -100 : 2 1 C 1"})));
    EXPECT_TRUE(Message(QStringLiteral("charge ponctuelle : pas assez de barres dans la zone chargée")));
    EXPECT_FALSE(MessagesDe(u'C').filter(QStringLiteral("avertissement 176")).isEmpty());
    EXPECT_TRUE(Morceaux(1).empty() && Morceaux(2).empty());
}

// Two wall edges carry nothing between them; a bar at 89.99° to the directrice is dropped with a
// warning; a zone 0.005 m below the lowest bar is taken, 0.02 m below refused.
TEST_F(EtudesParois, EdgesDroppedBarsAndZonesOutOfTheWall)
{
    DefautsAttendus = true;
    {
        QStringList l = Poutres({0, 3}, 4, QStringLiteral("BORDSPAROI 1,2"), {"CAS 1", "P 100 G S 0 0 -100"});
        l.insert(l.indexOf(QStringLiteral("CHARGES")), QStringLiteral("100 1 1 3 1,2"));
        ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
        EXPECT_TRUE(Morceaux(1).empty());
        EXPECT_TRUE(Morceaux(2).empty());
    }
    {
        // Bar 3 from (2, 0) to (2 + 3·tan(0.01°)... ), almost across the directrice.
        const double dx = 3 * std::tan(0.01 * M_PI / 180);
        QStringList l = Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1A3"), {"CAS 1", "P 100 G S 0 0 -100"},
                                {"5 2 0 0", QString::asprintf("6 %.17g 3 0", 2 + dx)});
        l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("3 5 6"));
        l.insert(l.indexOf(QStringLiteral("PAROIS")), QStringLiteral("A 5,6 *BBBBBB"));
        ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
        EXPECT_TRUE(
            Message(QStringLiteral("1 barre(s) éliminée(s) car trop perpendiculaire(s) à la directrice")));
        EXPECT_TRUE(Messages.filter(QStringLiteral("éliminée")).front().startsWith(u'V'));
        EXPECT_TRUE(Morceaux(3).empty());
        Uniforme(1, -1500, 4);
    }
    for (const auto& [dv, accepte] : {std::pair{0.005, true}, std::pair{0.02, false}}) {
        const QString z = QString::asprintf("P 100 G S 0 0 -100 : 0 %g C 1 4 %g 4 1 0 1", -dv, -dv);
        SCOPED_TRACE(z.toStdString());
        ASSERT_TRUE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {QStringLiteral("CAS 1"), z})));
        EXPECT_EQ(MessagesDe(u'C').isEmpty(), accepte) << Messages.join('\n').toStdString();
        EXPECT_EQ(Message(QStringLiteral("charge surfacique : zone hors paroi")), !accepte);
        if (accepte)
            EXPECT_TRUE(ProcheRel(Total(1) + Total(2), -1000 * 4 * 1.0, 1e-9));
    }
}

// The directrice's normal axis 30° off the wall's gives warning 20182, 20° does not; a missing
// orientation (collinear points) and two crossing slab bars are error 176 naming the wall.
TEST_F(EtudesParois, DefinitionFaults)
{
    DefautsAttendus = true;
    // Collinear origin, directrice and orientation node.
    EXPECT_FALSE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 2 1,2"), {"CAS 1"})));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 176);
    EXPECT_TRUE(Message(QStringLiteral("paroi 100")));
    // Unknown wall in a load.
    EXPECT_FALSE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {"CAS 1", "P 7 G S 0 0 -100"})));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 104);
    // Bad zones: 33 points, no C, 4 C, three C in a line, C without value.
    QString trop = QStringLiteral("P 100 G S 0 0 -100 : 0 0 C 1");
    for (int i = 1; i < 33; ++i)
        trop += QString::asprintf(" %g 0.5", 0.1 * i);
    const std::pair<QString, qint32> zones[] = {
        {trop, 171},
        {QStringLiteral("P 100 G S 0 0 -100 : 0 0 4 0 4 3"), 172},
        {QStringLiteral("P 100 G S 0 0 -100 : 0 0 C 1 4 0 C 1 4 3 C 1 0 3 C 1"), 172},
        {QStringLiteral("P 100 G S 0 0 -100 : 0 0 C 1 2 0 C 1 4 0 C 1 4 3"), 173},
        {QStringLiteral("P 100 G S 0 0 -100 : 0 0 C 1 4 0 C"), 174}};
    for (const auto& [z, code] : zones) {
        SCOPED_TRACE(z.toStdString());
        EXPECT_FALSE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {QStringLiteral("CAS 1"), z})));
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, code);
    }
}

// Slabs: a square of four bars is its own outline and one cell; its diagonal makes two cells and
// belongs to both; two crossing bars are refused naming both; a slab takes no zone load.
TEST_F(EtudesParois, SlabOutlinesAndCells)
{
    const QStringList noeuds{"1 0 0 0", "2 4 0 0", "3 4 4 0", "4 0 4 0"};
    const auto etude = [&](const QStringList& barres, const QString& dalle, const QStringList& charges) {
        QStringList l =
            EtudeDeBlocs(QStringLiteral("OPTIONS PS Z"), noeuds, Acier,
                         QStringList{"TYPE 1E-2 100 100 2E-5 1E-5 1E-5"} + barres, {"A 1A4 *BBBBBB"}, {});
        l.removeLast();
        l << "PAROIS" << dalle << "CHARGES" << charges;
        return l;
    };
    const auto dalle = [] { return dynamic_cast<TParoiDalle*>(UO_Parois::TrouverParoiOuPlan(100, 0)); };
    ASSERT_TRUE(Lire(etude({"1 1 2", "2 2 3", "3 3 4", "4 4 1"}, "100 D 1 2 4 1A4", {"CAS 1"})))
        << Messages.join('\n').toStdString();
    ASSERT_NE(dalle(), nullptr);
    EXPECT_EQ(dalle()->Perimetre.cellBS.size(), 4u);
    ASSERT_EQ(dalle()->Cellules.size(), 1u);
    EXPECT_EQ(dalle()->Cellules[0].cellBS.size(), 4u);

    ASSERT_TRUE(Lire(etude({"1 1 2", "2 2 3", "3 3 4", "4 4 1", "5 1 3"}, "100 D 1 2 4 1A5", {"CAS 1"})))
        << Messages.join('\n').toStdString();
    ASSERT_EQ(dalle()->Cellules.size(), 2u);
    for (const TCellule& c : dalle()->Cellules)
        EXPECT_EQ(c.cellBS.size(), 3u);
    for (const TBarreSupport& b : dalle()->BarresSupport)
        if (b.Bar->NumExOXQ == 5)
            EXPECT_EQ(b.nbutil, 2);

    DefautsAttendus = true;
    EXPECT_FALSE(
        Lire(etude({"1 1 2", "2 2 3", "3 3 4", "4 4 1", "5 1 3", "6 2 4"}, "100 D 1 2 4 1A6", {"CAS 1"})));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 176);
    EXPECT_TRUE(Message(QStringLiteral("croisement des barres 5 et 6")));

    EXPECT_FALSE(Lire(
        etude({"1 1 2", "2 2 3", "3 3 4", "4 4 1"}, "100 D 1 2 4 1A4", {"CAS 1", "P 100 G S 0 0 -100"})));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 176);
    EXPECT_TRUE(Message(QStringLiteral("pas de charge de zone sur une dalle")));
}

// A load plane over two adjacent walls: each zone in its wall's (u, v), together the plane's
// load; a wall 2° off the plane is taken, 3° off refused as "trop inclinée".
TEST_F(EtudesParois, LoadPlaneOverTwoWalls)
{
    // Bars at y = 0, 3, 6; wall 100 on 1,2 and wall 101 on 2,3 (origin node 3: its v starts there).
    QStringList l = Poutres({0, 3, 6}, 4, QStringLiteral("100 1 1 3 1,2"),
                            {"CAS 1", "P 200 G S 0 0 -100 : 0 1 C 1 4 1 4 5 0 5"});
    l.insert(l.indexOf(QStringLiteral("CHARGES")), QStringLiteral("101 2 3 5 2,3"));
    l.insert(l.indexOf(QStringLiteral("CHARGES")), QStringLiteral("PC 200 100,101"));
    ResoudreSansErreur(l);
    if (HasFatalFailure())
        return;
    // Band 1..3 of span 0..3 and band 0..2 of the second span.
    EXPECT_TRUE(ProcheRel(Total(1), -1000 * 4 * 2 * (3 - 2) / 3.0, 1e-9));
    EXPECT_TRUE(ProcheRel(Total(2), -1000 * 4 * (2 * 2 / 3.0 + 2 * (3 - 1) / 3.0), 1e-9));
    EXPECT_TRUE(ProcheRel(Total(3), -1000 * 4 * 2 * 1 / 3.0, 1e-9));
    EXPECT_TRUE(ProcheRel(Total(1) + Total(2) + Total(3), -1000 * 4 * 4, 1e-9));

    for (const auto& [deg, accepte] : {std::pair{2.0, true}, std::pair{3.0, false}}) {
        // The orientation node of wall 100 lifted so that its plane turns by deg about X.
        const double z = 3 * std::tan(deg * M_PI / 180);
        QStringList m = Poutres({0, 3}, 4, QStringLiteral("100 1 1 9 1,2"), {"CAS 1"},
                                {QString::asprintf("9 0 3 %.17g", z)});
        m.insert(m.indexOf(QStringLiteral("CHARGES")), QStringLiteral("PC 200 100"));
        DefautsAttendus = true;
        EXPECT_EQ(Lire(m), accepte) << deg;
        EXPECT_EQ(Message(QStringLiteral("est trop inclinée")), !accepte)
            << Messages.join('\n').toStdString();
    }
}

// A linear wall of 4 m over a bar of 4 m along it: a linear zone without points loads the whole
// bar with Fparoi × 1; with distribution points at 1 and 3 a point k 10 at 2 gives 5 at each.
TEST_F(EtudesParois, LinearWalls)
{
    ResoudreSansErreur(Poutres({0}, 4, QStringLiteral("100 L 0 0 4 0 1"), {"CAS 1", "P 100 G L 0 0 -100"}));
    if (HasFatalFailure())
        return;
    Uniforme(1, -1000, 4);

    ResoudreSansErreur(
        Poutres({0}, 4, QStringLiteral("100 L 0 0 4 0 1 RIP 1 3"), {"CAS 1", "P 100 G P 0 0 -100 : 2 10"}));
    if (HasFatalFailure())
        return;
    const std::vector<TMorceauLu> m = Morceaux(1);
    ASSERT_EQ(m.size(), 2u);
    for (const TMorceauLu& x : m)
        EXPECT_TRUE(ProcheRel(x.qa, -1000 * 5.0, 1e-12));
    EXPECT_TRUE(ProcheRel(std::min(m[0].a, m[1].a), 1, 1e-12));
    EXPECT_TRUE(ProcheRel(std::max(m[0].a, m[1].a), 3, 1e-12));
    // The same zone given N (no distribution points): all at 2 m.
    ResoudreSansErreur(
        Poutres({0}, 4, QStringLiteral("100 L 0 0 4 0 1 RIP 1 3"), {"CAS 1", "P 100 G N P 0 0 -100 : 2 10"}));
    ASSERT_EQ(Morceaux(1).size(), 1u);
    EXPECT_TRUE(ProcheRel(Morceaux(1)[0].a, 2, 1e-12));
    EXPECT_TRUE(ProcheRel(Morceaux(1)[0].qa, -10000, 1e-12));
}

// INTERPOLCE on a table file of its own: step 5°, 37 values; -90 the last of the line, +90 the
// first, -87.5 the mean of the last two, 90.01 taken, 90.02 refused; between two tables of
// reference 1 and 2 the value 1.5 gives their mean and 3 extrapolates.
TEST_F(EtudesParois, InterpolCeOnATestFile)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    QString t1 = QStringLiteral("T1 1"), t2 = QStringLiteral("t2 2");
    for (int i = 0; i < 37; ++i) {
        t1 += QString::asprintf(" %d", 90 - 5 * i); // +90 … -90: the angle itself
        t2 += QString::asprintf(" %d", 2 * (90 - 5 * i));
    }
    QFile f(d.path() + QStringLiteral("/tablescoefsce.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        (QStringLiteral("; essai\n5\n") + t1 + QStringLiteral("\n") + t2 + QStringLiteral("\n\nT3 0 1 2\n"))
            .toUtf8());
    f.close();
    UINTERPOLCE::ChargerTablesCoefsCeFichier(f.fileName());
    EXPECT_EQ(UINTERPOLCE::NbValeursCe(), 37);
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("t1", "", -90, 0), -90, 1e-12));
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("T1", "", 90, 0), 90, 1e-12));
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("T1", "", -87.5, 0), -87.5, 1e-12));
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("T1", "", 90.01, 0), 90, 1e-12));
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("T1", "T2", 30, 1.5), 45, 1e-12));
    EXPECT_TRUE(ProcheRel(UINTERPOLCE::InterpolerCe("T1", "T2", 30, 3), 90, 1e-12));
    EXPECT_ANY_THROW(UINTERPOLCE::InterpolerCe("T1", "", 90.02, 0));
    // After the blank line nothing is read.
    EXPECT_ANY_THROW(UINTERPOLCE::InterpolerCe("T3", "", 0, 0));
    // Without a file, no table: stops before any division.
    UINTERPOLCE::ChargerTablesCoefsCeFichier(d.path() + QStringLiteral("/absent.txt"));
    EXPECT_EQ(UINTERPOLCE::PasAngleCe(), 0);
    EXPECT_ANY_THROW(UINTERPOLCE::InterpolerCe("T1", "", 0, 0));
    UINTERPOLCE::LibererTablesCe();
}

// A directrice whose normal axis is 30° off the wall's gives warning 20182, 20° none.
TEST_F(EtudesParois, DirectriceOffTheWallsNormal)
{
    for (const auto& [deg, avertie] : {std::pair{30.0, true}, std::pair{20.0, false}}) {
        // The orientation node lifted: the wall turns by deg about the directrice.
        const double z = 3 * std::tan(deg * M_PI / 180);
        ASSERT_TRUE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 9 1,2"), {"CAS 1"},
                                 {QString::asprintf("9 0 3 %.17g", z)})))
            << Messages.join('\n').toStdString();
        EXPECT_EQ(!Messages.filter(QStringLiteral("orientation paroi à vérifier")).isEmpty(), avertie) << deg;
    }
}

// Points on a linear wall along two bars meeting at u = 2: 1.9995 m loads the first bar at
// 1.999 m, 2.0005 m ends the first bar's walk and loads the second at 2.001 m; a follower load
// along the wall is refused.
TEST_F(EtudesParois, PointsAtTheEndOfABarOfALinearWall)
{
    const auto etude = [](const QString& charge) {
        QStringList l = Poutres({0}, 2, QStringLiteral("100 L 0 0 4 0 1,2"), {"CAS 1", charge}, {"3 4 0 0"});
        l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("2 2 3"));
        l.insert(l.indexOf(QStringLiteral("PAROIS")), QStringLiteral("A 3 *LBBLLL"));
        return l;
    };
    const std::pair<double, double> cas[] = {{1.9995, 1.999}, {2.0005, 2.001}};
    for (const auto& [u, place] : cas) {
        SCOPED_TRACE(u);
        ResoudreSansErreur(etude(QString::asprintf("P 100 G P 0 0 -100 : %.17g 1", u)));
        if (HasFatalFailure())
            return;
        const qint32 barre = place < 2 ? 1 : 2;
        const std::vector<TMorceauLu> m = Morceaux(barre);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_TRUE(Morceaux(3 - barre).empty());
        EXPECT_NEAR(m[0].a, place - (barre == 2 ? 2 : 0), 1e-12);
        EXPECT_TRUE(ProcheRel(m[0].qa, -1000, 1e-12));
    }
    DefautsAttendus = true;
    ASSERT_TRUE(Lire(etude(QStringLiteral("P 100 G S L 100 0 0"))));
    EXPECT_FALSE(
        MessagesDe(u'C').filter(QStringLiteral("charge trop parallèle à la paroi linéaire")).isEmpty());
}

// A wall whose upper bar steps down between u = 2 and 4: its outline follows the notch, the wall
// is concave, and a point in the notch is outside it.
TEST_F(EtudesParois, ANotchedWall)
{
    QStringList l = Poutres({0}, 6, QStringLiteral("100 1 1 3 1A4"), {"CAS 1"},
                            {"3 0 3 0", "4 2 3 0", "5 2 1 0", "6 4 1 0", "7 4 3 0", "8 6 3 0"});
    l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("2 3 4"));
    l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("3 5 6"));
    l.insert(l.indexOf(QStringLiteral("LIAISONS")), QStringLiteral("4 7 8"));
    l.insert(l.indexOf(QStringLiteral("PAROIS")), QStringLiteral("A 3A8 *BBBBBB"));
    ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
    TParoi* p = UO_Parois::TrouverParoi(100, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ParoiConcave);
    EXPECT_TRUE(p->PointDansParoi(1, 2));
    EXPECT_TRUE(p->PointDansParoi(3, 0.5));
    EXPECT_FALSE(p->PointDansParoi(3, 2));
    EXPECT_FALSE(p->PointDansParoi(7, 1));
}

// REP name P n takes the frame of wall n; an unknown wall is error 104.
TEST_F(EtudesParois, FrameOfAWall)
{
    const double z = 3 * std::tan(10 * M_PI / 180);
    ASSERT_TRUE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 9 1,2"), {"REP FP P 100", "CAS 1"},
                             {QString::asprintf("9 0 3 %.17g", z)})))
        << Messages.join('\n').toStdString();
    const TParoi* p = UO_Parois::TrouverParoi(100, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(UO_Repere::RepereCourant, nullptr);
    EXPECT_EQ(UO_Repere::RepereCourant->OWsrc, p);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(UO_Repere::RepereCourant->Mcb(i, j), p->McbP(i, j), 1e-12);
    EXPECT_NEAR(p->McbP(3, 2), -std::sin(10 * M_PI / 180), 1e-12);
    DefautsAttendus = true;
    EXPECT_FALSE(Lire(Poutres({0, 3}, 4, QStringLiteral("100 1 1 3 1,2"), {"REP FQ P 7"})));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 104);
}
