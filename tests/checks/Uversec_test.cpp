/*
 * Runs the section verification of Uversec on a solved steel beam, with the check for rule code
 * 69651 replaced by one whose ratios follow directly from the forces. Poutre builds and solves the
 * beam, a pass calls the replacement, and the tests then read the results in the bar's sections
 * and the totals, messages and flags of Uversec. They cover direct passes through ExecuterPasse, a
 * single section through VerifSectionSelonReglement, and passes in a thread through LancerVersec.
 * Much of this state is static, so a test that alters a setting for one pass generally puts it
 * back straight after.
 */
#include "checks/VerifTest.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/UHandles.h"
#include "listing/MvoListG.h"
#include "model/UCombinaisonsEC.h"
#include "model/UDivParEd.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Maxi.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The engine with a check that only records what it is given: the ratio of its one criterion
// per dimension is |MY| / 100 kN·m (normal) and |FZ| / 100 kN (shear), or what Taux says.
class VersecTest : public VerifTest
{
protected:
    void SetUp() override
    {
        VerifTest::SetUp();
        // The check captures the fixture, so a test steers it by setting TauxForce or Retour
        // before a pass and reads Vus and Pas afterwards.
        Uversec::EnregistrerVerification(
            69651, {}, [this](TResulCtMax&, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1) {
                Vus.push_back(calc.ValMax);
                Pas.push_back(calc.DynTemps1);
                // NaN means that no ratio is forced. For MY = 67 500 N·m the ratio is 0.675, which
                // the section results give as 67.5 %.
                const double tn = std::isnan(TauxForce) ? std::abs(calc.ValMax(5)) / 1e5 : TauxForce;
                UCalCtrECglb::AjouterCritere(calc, 1, QStringLiteral("n"), QString(), 0, tn);
                UCalCtrECglb::AjouterCritere(calc, 1, QStringLiteral("v"), QString(), 1,
                                             std::abs(calc.ValMax(3)) / 1e5);
                // The envelopes are updated last, once both criteria are in calc: env0 keeps the
                // governing normal case, env1 the governing shear case.
                UCalCtrECglb::GarderEnveloppes(calc, env0, env1);
                return Retour;
            });
    }

    void Passe() { Uversec::ExecuterPasse(nullptr, nullptr); }

    TResulSection& Section(qint32 n) { return B->ResulSecs.at(size_t(n)); }

    qint32 NbCombis() const { return UCombinaisonsEC::ReglesCombi->NbCombisMaxi; }

    std::vector<TV6R> Vus;
    std::vector<qint32> Pas;
    double TauxForce = std::numeric_limits<double>::quiet_NaN();
    qint32 Retour = 0;
};

} // namespace

TEST_F(VersecTest, PasseCompleteRatiosEtEnveloppes)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    ASSERT_GT(NbCombis(), 0);
    Passe();
    EXPECT_TRUE(Uversec::VersecFaite);
    EXPECT_EQ(Uversec::MessagesVersec, QString());
    const QString cle = KQZR::StringUtils::PtrVersHex(UHandles::HandleDe(B->TypeB()));
    double maxi = 0;
    for (qint32 n = 0; n < B->NbSecResul; ++n) {
        SCOPED_TRACE(n);
        const TResulSection& s = Section(n);
        const TResulCtMax& r = s.RCTM;
        EXPECT_EQ(r.nbchk, NbCombis());
        EXPECT_EQ(r.nberr, 0);
        EXPECT_EQ(r.RefSec, cle);
        EXPECT_EQ(r.RefSec.size(), 8);
        EXPECT_FALSE(r.SecNonCalc);
        // The moment is uniform: every section governs at 1.35 × 50 kN·m.
        EXPECT_NEAR(s.TxCtr[1], 100 * 1.35 * 50e3 / 1e5, 1e-6);
        EXPECT_DOUBLE_EQ(s.TxCtr[0], std::max(s.TxCtr[1], s.TxCtr[2]));
        // NTenv is the index of the governing envelope. On a tie shear wins, since the normal
        // ratio must be strictly larger to give 0.
        EXPECT_EQ(r.NTenv, s.TxCtr[1] > s.TxCtr[2] ? 0 : 1);
        // The label kept for the governing combination ends with the bar number and the section
        // name, which ties it to this very section.
        EXPECT_TRUE(r.CalculNT[0].CombiActions.endsWith(QStringLiteral(" (B 1/") + B->NomSection(n) + ")"))
            << r.CalculNT[0].CombiActions.toStdString();
        maxi = std::max(maxi, s.TxCtr[1]);
    }
    EXPECT_DOUBLE_EQ(Uversec::TauxMaxiCalcules[1], maxi);
    EXPECT_DOUBLE_EQ(Uversec::TauxMaxiCalcules[0], std::max(maxi, Uversec::TauxMaxiCalcules[2]));
    // A second pass over the same results counts afresh.
    const qint32 nbchk = Section(0).RCTM.nbchk;
    Passe();
    EXPECT_EQ(Section(0).RCTM.nbchk, nbchk);
    EXPECT_EQ(Section(0).RCTM.nberr, 0);
    // Errors counted.
    Retour = 1;
    // The check now returns 1 each time, so the error count must equal the number of checks. It
    // would exceed it if the counts of earlier passes were carried over.
    Passe();
    EXPECT_EQ(Section(0).RCTM.nberr, nbchk);
}

TEST_F(VersecTest, EffortsSousLeSeuilNuls)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    TResulCtMax r = Rctm();
    TCalculNT c;
    UO_Barre::InitCalculNT(c);
    // Components smaller than 1 in absolute value must reach the check as zero: 0.4, -0.99 and
    // -0.2 are cleared, while exactly 1.0 is kept.
    c.ValMax = TV6R(0.4, -0.99, 1000, 1.0, -0.2, 3);
    // Emptied so that the size tested below counts the direct call alone.
    Vus.clear();
    EXPECT_TRUE(Uversec::VerifSectionSelonReglement(r, c, 0));
    ASSERT_EQ(Vus.size(), 1u);
    const TV6R attendu(0, 0, 1000, 1.0, 0, 3);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Vus[0](k), attendu(k)) << k;
    EXPECT_EQ(r.nbchk, 1);
    // The rounding of the miscellaneous parameters.
    UDivParEd::VERSECARRONDIVALMAX = 5000;
    // The forces are set again because c goes by reference through the previous call. With the
    // threshold at 5000, the shear of 1000 is now cleared too.
    c.ValMax = TV6R(0.4, -0.99, 1000, 1.0, -0.2, 3);
    Uversec::VerifSectionSelonReglement(r, c, 0);
    EXPECT_EQ(Vus[1](3), 0);
    UDivParEd::VERSECARRONDIVALMAX = 1;
}

TEST_F(VersecTest, BarreExclueEtSansMaxi)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    // Clearing this bit of ctrlE takes the bar out of the maxima. The pass then never calls the
    // check and leaves the section without a bar and with a zero ratio.
    B->ctrlE = quint8(B->ctrlE & ~2);
    ASSERT_TRUE(B->ExclueDesMaxi());
    Passe();
    EXPECT_TRUE(Vus.empty());
    EXPECT_EQ(Section(0).RCTM.BarSec, nullptr);
    EXPECT_EQ(Section(0).TxCtr[0], 0);
    ASSERT_TRUE(Poutre("S235", "IPE300", "LFD 5 5 6", 5000, {}));
    // With no maxima available, LancerVersec must return without a thread or a completed pass, and
    // the ratio query gives an empty line.
    UO_Maxi::EtatMaxi = false;
    Uversec::LancerVersec(false);
    EXPECT_EQ(Uversec::ThreadVersec, nullptr);
    EXPECT_FALSE(Uversec::VersecFaite);
    EXPECT_EQ(Uversec::LigneRequeteTauxSection(B, 0), QString());
}

TEST_F(VersecTest, MessagesDeLaPasse)
{
    // Each row spoils one condition with avant, runs a pass, then mends it with apres where
    // needed. The message is read after the repair, as MessagesVersec keeps the text of the pass.
    const struct
    {
        const char* cas;
        std::function<void(VersecTest&)> avant;
        std::function<void(VersecTest&)> apres;
        const char* message;
    } cas[] = {
        {"fibres", [](VersecTest& t) { t.Cm->CMdeffib = false; },
         [](VersecTest& t) { t.Cm->CMdeffib = true; }, "barre 1 : fibres indéfinies\r\n"},
        {"règlement", [](VersecTest& t) { t.Mat->RegltMateriau->codeReglementCalcul &= ~4096; },
         [](VersecTest& t) { t.Mat->RegltMateriau->codeReglementCalcul |= 4096; },
         "barre 1 : règlement non supporté\r\n"},
        {"flambement", [](VersecTest& t) { t.B->SetValLfdOk(false); },
         [](VersecTest& t) { t.B->SetValLfdOk(true); },
         "barre 1 : aucun paramètre flb/dévt dans le fichier\r\n"},
        {"aire", [](VersecTest& t) { t.Cm->SecTy = 0; }, [](VersecTest&) {}, " : A ou At est = 0\r\n"},
        {"code", [](VersecTest& t) { t.Mat->CodeReglement = 12345; },
         [](VersecTest& t) { t.Mat->CodeReglement = 69651; }, "barre 1 : dbgversec_maxctbar2\r\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The beam is built anew for each row, so B, Cm and Mat point to the current study when
        // the lambdas use them.
        ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
        c.avant(*this);
        Passe();
        c.apres(*this);
        const QString m = Uversec::MessagesVersec;
        EXPECT_TRUE(m.startsWith(QStringLiteral("barre 1 : "))) << m.toStdString();
        // A fragment is searched for, not the whole text, because the area message has more
        // between the bar prefix and the expected words.
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << m.toStdString();
    }
}

TEST_F(VersecTest, SansReglesDeCombinaison)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    const qint32 type = Mat->RegltMateriau->TypeReglt;
    Mat->RegltMateriau->TypeReglt = 0;
    Passe();
    // Put back before the expectations. With no combination to run, the pass reports nothing and
    // leaves -1 in NTenv and in both ratios, unlike the 0 of an excluded bar.
    Mat->RegltMateriau->TypeReglt = type;
    const TResulSection& s = Section(0);
    EXPECT_EQ(Uversec::MessagesVersec, QString());
    EXPECT_EQ(s.RCTM.NTenv, -1);
    EXPECT_EQ(s.TxCtr[1], -1);
    EXPECT_EQ(s.TxCtr[2], -1);
    EXPECT_EQ(s.RCTM.nbchk, 0);
}

TEST_F(VersecTest, ArretsEtTauxNonCalculables)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    Cm->CMdeffib = false; // one message for the bar
    // The first argument is polled as a stop request. Answering true at once leaves the pass
    // unfinished.
    Uversec::ExecuterPasse([] { return true; }, nullptr);
    EXPECT_FALSE(Uversec::VersecFaite);
    EXPECT_EQ(Uversec::MessagesVersec, QString()); // the terminate request drops them
    MvoListG::ArretListage = true;
    Uversec::ExecuterPasse(nullptr, nullptr);
    MvoListG::ArretListage = false;
    EXPECT_FALSE(Uversec::VersecFaite);
    Cm->CMdeffib = true;
    // Not computable ratios stay out of the maxima and are counted.
    TauxForce = std::numeric_limits<double>::quiet_NaN();
    TauxForce = 2e7; // 2E9 %
    Passe();
    EXPECT_TRUE(Uversec::VersecFaite);
    EXPECT_EQ(Uversec::TauxMaxiCalcules[1], 0);
    // The count is per section, not per combination, although the check gives the huge ratio for
    // every combination.
    EXPECT_EQ(Uversec::NbNonCalculables[1], B->NbSecResul);
    EXPECT_EQ(Uversec::NbNonCalculables[0], B->NbSecResul);
}

TEST_F(VersecTest, PasseEnArrierePlanAttendue)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    QStringList vus;
    // Title and text are added as a pair, so a single display gives two entries.
    Uversec::ProcAfficherTexte = [&vus](const QString& titre, const QString& texte) {
        vus << titre << texte;
    };
    Cm->CMdeffib = false;
    Uversec::LancerVersec(true);
    EXPECT_NE(Uversec::ThreadVersec, nullptr);
    Uversec::LancerVersec(false); // waits, then shows the messages
    // The fibre flag is restored only after the waiting call has returned, since the thread reads
    // it during its pass.
    Cm->CMdeffib = true;
    EXPECT_EQ(Uversec::ThreadVersec, nullptr);
    EXPECT_TRUE(Uversec::VersecFaite);
    ASSERT_EQ(vus.size(), 2);
    EXPECT_EQ(vus[0], QStringLiteral("Vérif.Sections"));
    EXPECT_EQ(vus[1], QStringLiteral("barre 1 : fibres indéfinies\r\n"));
    EXPECT_EQ(Uversec::MessagesVersec, QString());
    // A complete pass stands: waiting again starts nothing.
    Uversec::LancerVersec(false);
    EXPECT_EQ(Uversec::ThreadVersec, nullptr);
    EXPECT_EQ(Uversec::LigneRequeteTauxSection(B, 0),
              QStringLiteral("1-") + B->NomSection(0) +
                  QString::asprintf("\t%.0f\t%.0f\r\n", Section(0).TxCtr[1], Section(0).TxCtr[2]));
    // A stop request on a running pass.
    Uversec::LancerVersec(true);
    // Only the absence of the thread is tested afterwards, because how far the pass got depends on
    // timing.
    Uversec::ArreterVersec();
    EXPECT_EQ(Uversec::ThreadVersec, nullptr);
}

TEST_F(VersecTest, PasDeTempsDuCasDynamique)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    // Case 1 taken as the dynamic case, its combination steps 3 to 7 of 10 stored steps.
    TChrgt* dyn = Cas(1);
    // Stored index = step minus this origin: 5 - 2 = 3 and 9 - 2 = 7, hence five steps. DynTemps1
    // counts from 1, so the check sees 4 to 8.
    dyn->DynOrigineTableauTemps = 2;
    dyn->DynPasTempsDebCombi = 5;
    dyn->DynPasTempsFinCombi = 9;
    for (TResulSection& s : B->ResulSecs) {
        s.EffDynTmp.assign(10, TV6R());
        for (size_t k = 0; k < 10; ++k)
            s.EffDynTmp[k](3) = 1000.0 * double(k);
    }
    UO_Chrgt::ChrgtDynamique = dyn;
    Passe();
    UO_Chrgt::ChrgtDynamique = nullptr;
    EXPECT_EQ(Section(0).RCTM.nbchk, 5 * NbCombis());
    ASSERT_EQ(Pas.size(), size_t(5 * NbCombis() * B->NbSecResul));
    // The first five calls run through the steps in order, so the steps form the innermost loop,
    // inside the combinations.
    EXPECT_EQ(std::vector<qint32>(Pas.begin(), Pas.begin() + 5), (std::vector<qint32>{4, 5, 6, 7, 8}));
    // The shear of the envelope: the largest coefficient at the last step (FZ = coefficient × 7000).
    EXPECT_EQ(Section(0).RCTM.CalculNT[1].DynTemps1, 8);
    // Steps beyond the stored ones are not read.
    dyn->DynPasTempsFinCombi = 40;
    UO_Chrgt::ChrgtDynamique = dyn;
    Passe();
    UO_Chrgt::ChrgtDynamique = nullptr;
    EXPECT_EQ(Section(0).RCTM.nbchk, 7 * NbCombis());
}
