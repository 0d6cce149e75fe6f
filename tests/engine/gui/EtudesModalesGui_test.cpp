// The modal-mass windows of the time-history and seismic studies, offscreen, on studies solved by
// the driver: what they show against the closed forms, OK going on and cancel stopping the study.
#include "engine/EtudeTexteTest.h"

#include "app/UCalcul.h"
#include "engine/UEtudeDynamique.h"
#include "engine/UEtudeSismique.h"
#include "engine/gui/UEtudeDynamiqueGui.h"
#include "engine/gui/UEtudeSismiqueGui.h"
#include "language/UA_MASSES.h"
#include "listing/UListeurXQ.h"
#include "model/UO_MASSES.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// E is in Pa and g in m/s²; g turns the floor weights into masses in OmegaPortique.
constexpr double E = 2.1e11, g = 9.81, Pi = std::numbers::pi;

// The two-storey shear frame of storey height 3, floor weights 1000 daN, the floors' rotations
// held, its columns in two bars: k = 12EI/h³, ω² = (3 ∓ √5)k/2m, modal mass ratios
// ½ ± 1/√5 in X.
QStringList Portique()
{
    // Nodes 2 and 3 are the floors and carry the loads. Nodes 4 and 5 lie at mid-height, so the
    // bars run 1-4-2 and 2-5-3.
    return {"OPTIONS PP Y",
            "TITRE portique",
            "CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 2.5 TAU 1 GEOL S1 AXEG Y COMBIREP SRSS TYPESPECTRE ELAS",
            "NOEUDS",
            "1 0 0",
            "2 0 3",
            "3 0 6",
            "4 0 1.5",
            "5 0 4.5",
            "BARRES",
            "CARMAT ACIER 210000 81000 7850",
            "NBTRON 1",
            "TYPE 5E-3 0 8E-6",
            "1 1 4",
            "2 4 2",
            "3 2 5",
            "4 5 3",
            "LIAISONS",
            "A 1 *BB---B",
            "A 2 *LL---B",
            "A 3 *LL---B",
            "MASSES",
            "MATMASSES 1 Y 1 1.0",
            "IGNORE Y",
            "CHARGES",
            "CAS 1 = masses",
            "N 2 0 -1000 0",
            "N 3 0 -1000 0",
            "CAS 2 SISMIQUE = séisme X",
            "MATMASSES 1 DIR X Q 1 MASSEMODMIN 0"};
}

// A cantilever of length 2 with the tip weight 1000 daN, a step of 100 daN from rest.
QStringList Console()
{
    // Node 3 splits the cantilever at mid-length and node 2 is the tip, where both the weight and
    // the step force act.
    return {"OPTIONS PP Y",
            "TITRE console",
            "CALDYN NBMODES 1 AMORT VAL 0.05",
            "NOEUDS",
            "1 0 0",
            "2 2 0",
            "3 1 0",
            "BARRES",
            "CARMAT ACIER 210000 81000 7850",
            "NBTRON 1",
            "TYPE 5E-3 0 8E-6",
            "1 1 3",
            "2 3 2",
            "LIAISONS",
            "A 1 *BB---B",
            "MASSES",
            "MATMASSES 1 Y 1 1.0",
            "CHARGES",
            "CAS 1 = masse",
            "N 2 0 -1000 0",
            "CAS 2 = force",
            "N 2 0 100 0",
            "CAS 3 DYNAMIQUE = échelon",
            "TEMPSCAL 0.001 0 0.5 0.126",
            "FORCE 2 COEF 1 PULSATION 0 PHASE 0 TEMPS 0 0.5"};
}

// The action once the dialog shows: the listings into the pages process the events before it does.
void QuandVisible(QDialog& f, const std::function<void()>& action)
{
    // Queues itself again on each pass of the event loop until the dialog is visible. The action
    // is captured by value because the timer fires after this call has returned; the dialog is the
    // timer's context object, so destroying it drops the pending call.
    QTimer::singleShot(0, &f, [&f, action] {
        if (f.isVisible())
            action();
        else
            QuandVisible(f, action);
    });
}

// The modal-mass step is switched on for these tests alone. TearDown makes it skipped again and
// empties both display hooks, whose lambdas refer to locals of the test body.
class FenetresModales : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        UCalcul::Liens().SauterMassesModales = [] { return false; };
    }
    void TearDown() override
    {
        UCalcul::Liens().SauterMassesModales = [] { return true; };
        UCalcul::AfficherEtudeDynamique = {};
        UCalcul::AfficherEtudeSismique = {};
        EtudeTexteTest::TearDown();
    }
};

double OmegaPortique(int j)
{
    // With I = 8e-6 and h³ = 27, k is about 746667 N/m; 1000 daN is 10000 N, so m is about 1019.4
    // kg. Mode 1 gives 16.73 rad/s, or 2.66 Hz, and mode 2 gives 43.79 rad/s, or 6.97 Hz.
    const double k = 12 * E * 8e-6 / 27, m = 10000 / g;
    return std::sqrt((3 + (j == 1 ? -1 : 1) * std::sqrt(5.0)) / 2 * k / m);
}

} // namespace

TEST_F(FenetresModales, SeismicWindowShowsBothListingsAndOkAddsTheModalLoads)
{
    // The same study is solved twice, first closing the window with OK and then with cancel, so
    // the second pass also shows that the first left nothing behind that disturbs it.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        qint32 vues = 0;
        QString masses, vecteurs;
        // The driver calls this hook when the modal results are ready, and the returned value
        // tells it whether to go on.
        UCalcul::AfficherEtudeSismique = [&] {
            TFEtudeSismique f;
            QuandVisible(f, [&] {
                ++vues;
                EXPECT_EQ(f.windowTitle(), "Calcul des chargements modaux");
                // The page texts are copied out while the window lives, because f is destroyed
                // when the hook returns.
                masses = f.WBMM->toPlainText();
                vecteurs = f.WBVM->toPlainText();
                // The vectors are kept until the window ends.
                EXPECT_EQ(UEtudeSismique::VecteursModaux.size(), 2u);
                (ok ? f.BBOK : f.BBAnnuler)->click();
            });
            // The result is held back so that the state left by the closed window can be checked
            // before the driver continues.
            const bool r = f.executer();
            // Emptied in every case; the listing writer back on its default page.
            const TMatMasses* mm = UA_MASSES::MatMassesNum(1);
            EXPECT_TRUE(mm && mm->MMMassesModVP.empty());
            EXPECT_TRUE(UEtudeSismique::VecteursModaux.empty());
            EXPECT_EQ(UListeurXQ::Courant().DestWB(), UListeurXQ::Courant().DestWBdefaut());
            return r;
        };
        // Cancelling makes the whole solve answer false, hence the comparison with ok.
        EXPECT_EQ(Resoudre(Portique()), ok) << Messages.join('\n').toStdString();
        EXPECT_EQ(vues, 1);
        EXPECT_TRUE(masses.contains(QStringLiteral("Masses modales"))) << masses.toStdString();
        EXPECT_TRUE(masses.contains(QString::asprintf("%.3f", OmegaPortique(1) / (2 * Pi))));
        // ½ + 1/√5 = 0.947, so the page must contain 94.7 for the first mode; the second has ½ −
        // 1/√5 = 0.053, shown as 5.3.
        EXPECT_TRUE(masses.contains(QString::asprintf("%.1f", (0.5 + 1 / std::sqrt(5.0)) * 100)));
        EXPECT_TRUE(vecteurs.contains(QStringLiteral("Vecteurs modaux retenus"))) << vecteurs.toStdString();
        EXPECT_TRUE(vecteurs.contains(QString::asprintf("%.3f", OmegaPortique(2) / (2 * Pi))));
        EXPECT_TRUE(vecteurs.contains(QString::asprintf("%.1f", (0.5 - 1 / std::sqrt(5.0)) * 100)));
        EXPECT_EQ(UGlobAnalyse::ResultatsDisponibles, ok);
        if (ok) {
            const TChrgt* s = Cas(2);
            ASSERT_NE(s, nullptr);
            // Both computed modes are retained as modal vectors of the seismic case, matching the
            // two entries held while the window was open.
            EXPECT_EQ(s->SisNbVecModaux, 2);
        }
    }
}

TEST_F(FenetresModales, TimeHistoryWindowShowsTheModalMassesAndCancelStops)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QString texte, attendu;
        UCalcul::AfficherEtudeDynamique = [&] {
            // Copied before the window opens, so the comparison below rests on the text the study
            // produced and not on what the widget shows.
            if (const TMatMasses* mm = UA_MASSES::MatMassesNum(1))
                attendu = mm->MMTxtMassesMod;
            TFEtudeDynamique f;
            QuandVisible(f, [&] {
                EXPECT_EQ(f.windowTitle(), "étude dynamique : validation des masses modales");
                texte = f.REd->toPlainText();
                // The data must be present while the window is open; after the solve it has to be
                // empty, whichever button was used.
                EXPECT_FALSE(UEtudeDynamique::DtMD.empty());
                (ok ? f.BBOK : f.BBAnnuler)->click();
            });
            return f.executer();
        };
        EXPECT_EQ(Resoudre(Console()), ok) << Messages.join('\n').toStdString();
        EXPECT_FALSE(attendu.isEmpty());
        // QTextEdit gives its plain text back with single line feeds, so the CRLF pairs of the
        // source text are converted before comparing.
        EXPECT_EQ(texte, QString(attendu).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_TRUE(texte.startsWith(
            QStringLiteral("Masse modale des vecteurs propres extraits (en % de la masse totale) :\n")));
        EXPECT_TRUE(UEtudeDynamique::DtMD.empty());
        EXPECT_EQ(UGlobAnalyse::ResultatsDisponibles, ok);
    }
}
