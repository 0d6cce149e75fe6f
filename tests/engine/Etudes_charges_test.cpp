// Study texts with loads on macro-bars and beams, temperatures varying along a bar, supports given
// by bars and grouped supports, and convoys, read with the real readers and solved in the driver's
// order; their results against closed forms. Units of the texts: m, daN, MPa (the defaults): a
// force of 100 is 1000 N, a modulus of 210000 is 2.1e11 Pa.
#include "EtudeTexteTest.h"

#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "model/UO_ElChar.h"
#include "model/UO_Poutre.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double E = 2.1e11, I = 8e-6, A = 5e-3;
const QString Acier = QStringLiteral("CARMAT ACIER 210000 81000 7850 1.2E-5");
constexpr double Alpha = 1.2e-5;

class EtudesCharges : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        // Beams come with the bar editing commands; until then a LIAISONS line "0 beam bars..."
        // makes one over bars already read, and any other line goes to the real reader.
        Liaisons = mvoANA::AnalyserLigneLiaisons;
        mvoANA::AnalyserLigneLiaisons = [this] {
            TAnalFic& l = MVOANA_G::LecteurEnCours();
            const qint32 p0 = l.PCar;
            qint32 n = -1;
            if (l.LireNbr(n, false) && n == 0) {
                TPoutre* po = TPoutre::Create();
                po->NumExOXQ = MVOANA_G::LireEntierOblig(true);
                qint32 b = 0;
                while (l.LireNbr(b, true))
                    po->BarresPout.push_back(Barre(b));
                UO_Poutre::Poutres->Add(po);
                return;
            }
            l.PCar = p0;
            Liaisons();
        };
    }
    void TearDown() override
    {
        EtudeTexteTest::TearDown();
        mvoANA::AnalyserLigneLiaisons = Liaisons;
    }

    static QStringList Etude(const QString& options, const QStringList& noeuds, const QStringList& barres,
                             const QStringList& liaisons, const QStringList& charges)
    {
        return EtudeDeBlocs(options, noeuds, Acier, barres, liaisons, charges);
    }
    // A reaction of a descriptive node (a grouped support).
    static double ReacDes(qint32 noeud, qint32 composante, qint32 cas)
    {
        const TNoeud* n = UO_Noeud::TrouverNoeud(noeud, true, 0);
        EXPECT_NE(n, nullptr);
        return n && n->DRN ? n->DRN->ResulReac.at(Slot(cas))(composante) : 0.0;
    }
    static double DepSection(qint32 barre, qint32 section, qint32 composante, qint32 cas = 1)
    {
        return Barre(barre)->ResulSecs.at(size_t(section)).ResulED.at(Slot(cas)).Dep(composante);
    }

    std::function<void()> Liaisons;
};

} // namespace

// A span of 6 m pinned at node 1 and on a roller at node 4, made of three bars of 2 m (beam 20),
// under q = 1000 N/m given in every form that reaches the bars: on the beam (PO, and B bar by
// bar), on the macro-bar (M, L, in any order of its bars, in local axes): 5qL⁴/384EI at mid-span
// (the middle of bar 2), qL/2 at each support, qL²/8 at mid-span.
TEST_F(EtudesCharges, UniformLoadOnABeamOfThreeBars)
{
    constexpr double L = 6, q = 1000;
    const char* lignes[] = {"PO 20 U G 0 -100",
                            "B 20 U G 0 -100",
                            "M 1A3 U G 0 -100",
                            "M 3,1,2 U G 0 -100",
                            "L 1A3 G D 0 0 -100 F 6 0 -100",
                            "M 1A3 U L 0 -100",
                            "PO 20 R G F D 0 0 -100 F 1"};
    for (const char* ligne : lignes) {
        SCOPED_TRACE(ligne);
        ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 2 0", "3 4 0", "4 6 0"},
                                 {"NBTRON 2", "TYPE 5E-3 0 8E-6", "1 1 2", "2 2 3", "3 3 4"},
                                 {"A 1 *BB---L", "A 4 *LB---L", "0 20 1 2 3"}, {"CAS 1", ligne}));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(DepSection(2, 1, 2), -5 * q * std::pow(L, 4) / (384 * E * I), 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(1, 2), q * L / 2, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(4, 2), q * L / 2, 1e-9));
        EXPECT_TRUE(ProcheRel(Eff(2, 1, 6), -q * L * L / 8, 1e-9));
    }
}

// P = 1000 N on a span of 9 m made of bars of 4 m and 5 m, at a = 3 m (on the first bar) and at
// a = 6 m (on the second): reactions Pb/L and Pa/L, moment Pab/L and deflection Pa²b²/(3EIL)
// under the load.
TEST_F(EtudesCharges, PointLoadOnAMacroBar)
{
    constexpr double L = 9, P = 1000;
    struct TCas
    {
        const char* ligne;
        double a;
        qint32 barre, section;
    };
    const TCas cas[] = {{"M 1,2 P G 3 0 -100", 3, 1, 3}, {"M 2,1 P G 6 0 -100", 6, 2, 2}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.ligne);
        ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 4 0", "3 9 0"},
                                 {"TYPE 5E-3 0 8E-6", "NBTRON 4", "1 1 2", "NBTRON 5", "2 2 3"},
                                 {"A 1 *BB---L", "A 3 *LB---L"}, {"CAS 1", c.ligne}));
        if (HasFatalFailure())
            return;
        const double a = c.a, b = L - a;
        EXPECT_TRUE(ProcheRel(Reac(1, 2), P * b / L, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(3, 2), P * a / L, 1e-9));
        EXPECT_TRUE(ProcheRel(Eff(c.barre, c.section, 6), -P * a * b / L, 1e-9));
        EXPECT_TRUE(ProcheRel(DepSection(c.barre, c.section, 2), -P * a * a * b * b / (3 * E * I * L), 1e-9));
    }
}

// A tie pinned at node 1 and on a roller at node 2 (L = 4) whose uniform rise goes from T0 at its
// start to T1 at its end: it lengthens by α(T0·r1 + T1·r2) over its rigid zones and by
// α·∫T over its flexible part, T interpolated harmonically (1/T linear) between T0 and T1, or
// linearly when the two are not of one sign; no force. Fixed at both ends, with no rigid zones, it
// is compressed by EA·α·∫T/L.
TEST_F(EtudesCharges, EndTemperaturesAlongATie)
{
    constexpr double L = 4;
    struct TCas
    {
        double T0, T1, r1, r2;
        bool fixe;
    };
    const TCas cas[] = {{10, 40, 0, 0, false},
                        {40, 10, 0.5, 0.25, false},
                        {-10, 20, 0, 0, false},
                        {30, 30, 0.5, 0, false},
                        {10, 40, 0, 0, true}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(testing::Message()
                     << c.T0 << " " << c.T1 << " " << c.r1 << " " << c.r2 << " " << c.fixe);
        const QString xri = QStringLiteral("XRI %1 %2").arg(c.r1).arg(c.r2);
        ASSERT_TRUE(
            Lire(Etude("OPTIONS PP Y", {"1 0 0", "2 4 0"}, {"NBTRON 4", xri, "TYPE 5E-3 0 8E-6", "1 1 2"},
                       c.fixe ? QStringList{"A 1,2 *BB---B"} : QStringList{"A 1 *BB---B", "A 2 *LB---B"},
                       {"CAS 1", "T 1 1"})));
        // No command gives the two end values apart: they are set on the element read.
        TChrgt* ch = Cas(1);
        ASSERT_EQ(ch->ChEltsChar->Count(), 1);
        auto* ec =
            dynamic_cast<TElCharBPM*>(static_cast<TObjXQ*>(ch->ChEltsChar->TTableauPtrsTrie2::GetItem(0)));
        ASSERT_NE(ec, nullptr);
        ec->RDeb = c.T0;
        ec->RFin = c.T1;
        ASSERT_TRUE(UCalcul::LancerResolution()) << Messages.join('\n').toStdString();
        const double Lf = L - c.r1 - c.r2;
        const double integrale = c.T0 * c.T1 > 0 && c.T0 != c.T1
                                     ? Lf * c.T0 * c.T1 / (c.T0 - c.T1) * std::log(c.T0 / c.T1)
                                     : Lf * (c.T0 + c.T1) / 2;
        if (c.fixe) {
            EXPECT_TRUE(ProcheRel(Eff(1, 0, 1), E * A * Alpha * integrale / L, 1e-6));
            EXPECT_TRUE(ProcheRel(Eff(1, -1, 1), E * A * Alpha * integrale / L, 1e-6));
            continue;
        }
        EXPECT_TRUE(ProcheRel(Dep(2, 1), Alpha * (c.T0 * c.r1 + c.T1 * c.r2 + integrale), 1e-6));
        EXPECT_NEAR(Eff(1, 0, 1), 0.0, 1e-6);
        EXPECT_NEAR(Reac(1, 1), 0.0, 1e-6);
    }
}

// A bar fixed at both ends under a gradient t between the faces of a 0.1 × 0.2 m rectangle (REC b
// d: b across, d along the vertical), in each bending plane of plane and space structures: a
// constant moment EIαt/h, h the depth across the plane's faces, and no deflection.
TEST_F(EtudesCharges, GradientOnAFixedBar)
{
    constexpr double b = 0.1, d = 0.2, t = 40;
    const double Ifort = b * d * d * d / 12, Ifaible = d * b * b * b / 12;
    struct TCas
    {
        const char *options, *appui, *charge;
        qint32 moment, fleche;
        double I, h;
    };
    const TCas cas[] = {
        {"OPTIONS PP Y", "A 1,2 *BB---B", "T Y 20 -20 1", 6, 2, Ifort, d},
        {"OPTIONS PP Z", "A 1,2 *B-B-B-", "T Z 20 -20 1", 5, 3, Ifort, d},
        {"OPTIONS PS Z", "A 1,2 *BBBBBB", "T Z 20 -20 1", 5, 3, Ifort, d},
        {"OPTIONS PS Z", "A 1,2 *BBBBBB", "T Y 20 -20 1", 6, 2, Ifaible, b},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(std::string(c.options) + " " + c.charge);
        const bool espace = QString::fromLatin1(c.options).contains("PS");
        ResoudreSansErreur(Etude(c.options,
                                 espace ? QStringList{"1 0 0 0", "2 4 0 0"} : QStringList{"1 0 0", "2 4 0"},
                                 {"NBTRON 2", "REC 0.1 0.2", "1 1 2"}, {c.appui}, {"CAS 1", c.charge}));
        if (HasFatalFailure())
            return;
        const double M = E * c.I * Alpha * t / c.h;
        for (qint32 s : {0, 1, 2}) {
            SCOPED_TRACE(s);
            EXPECT_TRUE(ProcheRel(std::abs(Eff(1, s, c.moment)), M, 1e-9));
        }
        EXPECT_NEAR(DepSection(1, 1, c.fleche), 0.0, 1e-15);
    }
}

// A portal (columns 4 m, beam 6 m) whose feet 1 and 4 are supports given by their bars (bars 1 and
// 4 start there), gathered by the descriptive node 100 at mid-width (AG); with and without a rigid
// foot zone of 0.5 m. Each foot's reaction is its bar's origin torsor moved to the node: symmetric
// vertical loads V give V at each foot, antisymmetric horizontal ones H/2 each give -H/2 at each
// foot; the grouped support takes minus the loads, their moment taken about node 100.
TEST_F(EtudesCharges, PortalFeetGivenByTheirBars)
{
    constexpr double V = 1000, H = 1000, q = 1000;
    for (const char* xri : {"XRI 0 0", "XRI 0.5 0"}) {
        SCOPED_TRACE(xri);
        ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 0 4", "3 6 4", "4 6 0", "100 3 0"},
                                 {"TYPE 5E-3 0 8E-6", xri, "1 1 2", "4 4 3", "XRI 0 0", "2 2 3"},
                                 {"AB 1,4", "AG 100 1,4"},
                                 {"CAS 1", "N 2,3 0 -100 0", "CAS 2", "N 2,3 50 0 0", "CAS 3",
                                  "B 2 U G 0 -100", "N 2 100 0 0"}),
                           true);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(Reac(1, 2, 1), V, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(4, 2, 1), V, 1e-9));
        EXPECT_NEAR(Reac(1, 1, 1), -Reac(4, 1, 1), 1e-9 * V);
        EXPECT_NEAR(Reac(1, 6, 1), -Reac(4, 6, 1), 1e-9 * V * 4);
        EXPECT_TRUE(ProcheRel(Reac(1, 1, 2), -H / 2, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(4, 1, 2), -H / 2, 1e-9));
        // Minus the loads about node 100 (3, 0): FX, FY, MZ.
        struct TAttendu
        {
            qint32 cas;
            double fx, fy, mz;
        };
        const TAttendu attendus[] = {{1, 0, 2 * V, 0}, {2, -H, 0, 2 * (H / 2) * 4}, {3, -H, 6 * q, H * 4}};
        for (const TAttendu& a : attendus) {
            SCOPED_TRACE(a.cas);
            const double echelle = 6 * q * 4;
            EXPECT_NEAR(ReacDes(100, 1, a.cas), a.fx, 1e-9 * echelle);
            EXPECT_NEAR(ReacDes(100, 2, a.cas), a.fy, 1e-9 * echelle);
            EXPECT_NEAR(ReacDes(100, 6, a.cas), a.mz, 1e-9 * echelle);
            // The two feet moved to node 100 make the grouped support.
            for (qint32 c : {1, 2})
                EXPECT_NEAR(Reac(1, c, a.cas) + Reac(4, c, a.cas), ReacDes(100, c, a.cas), 1e-9 * echelle);
            EXPECT_NEAR(Reac(1, 6, a.cas) + Reac(4, 6, a.cas) - 3 * Reac(1, 2, a.cas) + 3 * Reac(4, 2, a.cas),
                        ReacDes(100, 6, a.cas), 1e-9 * echelle);
        }
    }
}

// Two axles of 1000 N and 2000 N, 2 m apart, cross a simple span of 10 m (bars 1 and 2 of 5 m)
// in steps of 1 m: each of the 12 positions is its own case, whose mid-span moment and reaction at
// node 1 follow the influence lines; their largest values are 6500 N·m (the heavy axle at
// mid-span) and 2300 N.
TEST_F(EtudesCharges, ConvoyOfTwoAxlesAcrossASimpleSpan)
{
    constexpr double L = 10, P1 = 1000, P2 = 2000, d = 2, pas = 1;
    ResoudreSansErreur(Etude("OPTIONS PP Y", {"1 0 0", "2 5 0", "3 10 0"},
                             {"TYPE 5E-3 0 8E-6", "1 1 2", "2 2 3"}, {"A 1 *BB---L", "A 3 *LB---L"},
                             {"CONVOI 100 1 1,2 = camion", "P G 0 0 -100", "P G 2 0 -200"}));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Cas(100)->NbPasConvoi, 12);
    const auto momentMilieu = [L](double x) { return x <= L / 2 ? x / 2 : (L - x) / 2; };
    double maxM = 0, maxR = 0;
    for (qint32 k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        // The first axle at k·pas - d, the second at k·pas; a load is kept strictly inside the span.
        double M = 0, R = 0;
        for (const auto& [x, P] : {std::pair{k * pas - d, P1}, std::pair{k * pas, P2}})
            if (x > 0 && x < L) {
                M += P * momentMilieu(x);
                R += P * (L - x) / L;
            }
        EXPECT_NEAR(Eff(1, -1, 6, 100 + k), -M, 1e-6 * 6500);
        EXPECT_NEAR(Reac(1, 2, 100 + k), R, 1e-6 * 2300);
        maxM = std::max(maxM, -Eff(1, -1, 6, 100 + k));
        maxR = std::max(maxR, Reac(1, 2, 100 + k));
    }
    EXPECT_TRUE(ProcheRel(maxM, 6500, 1e-6));
    EXPECT_TRUE(ProcheRel(maxR, 2300, 1e-6));
}
