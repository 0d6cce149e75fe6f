/*
 * Checks the choice of load cases and time steps that a results listing will show.
 * InitialiserChoix fills the global state returned by Etat from the solved cases and the dynamic
 * case, so the cases must exist before it is called. The tests then change ticks and step range in
 * that state, and ConstruireListe or an accepted ChoisirChargements turns it into the entries of
 * ListeChrgtsAListes. In those entries listixpdt1 is 0 for a whole case and the step number plus
 * one for a single time step.
 */
#include "ChoixListesTest.h"

#include <QRegularExpression>

#include <cmath>

using namespace USelCh;
using UO_Chrgt::ListeChrgtsAListes;

namespace {

using SelChTest = ChoixListesTest;

// The step and the time a time-step label names.
bool LireLibelle(const QString& libelle, qint32& pas, double& t)
{
    // The space with its plus sign accepts the padding of short step numbers: "pdt   7 - t=0.140s"
    // gives step 7 and time 0.14. Exactly three decimals are required. When the label does not
    // match, pas and t are left as they were.
    static const QRegularExpression re(QStringLiteral("^pdt +(-?\\d+) - t=(-?\\d+\\.\\d{3})s$"));
    const QRegularExpressionMatch m = re.match(libelle);
    if (!m.hasMatch())
        return false;
    pas = m.captured(1).toInt();
    t = m.captured(2).toDouble();
    return true;
}

} // namespace

TEST_F(SelChTest, WithoutDynamicCaseEveryEntryIsStatic)
{
    TChrgt* c1 = Cas(1, 10, QStringLiteral("permanentes"));
    TChrgt* c3 = Cas(3);
    // The short name goes into the label of the list entry, "Q", while the text offered for
    // ticking keeps "3 : cas3". Case 1 has no short name set, and its entry shows the full one.
    c3->SetNomAbrege(QStringLiteral("Q"));
    Cas(-2); // not listable and needed by nothing: not solved
    UO_Chrgt::OrganiserCasDeCharge();

    InitialiserChoix();
    const TEtatSelCh& e = Etat();
    EXPECT_EQ(e.Items, QStringList({QStringLiteral("1 : permanentes"), QStringLiteral("3 : cas3")}));
    EXPECT_EQ(e.Coches, std::vector<bool>({true, true}));
    EXPECT_FALSE(e.PageTempsActive);
    EXPECT_TRUE(e.InfoNbPas.isEmpty());
    ASSERT_EQ(UO_Chrgt::NbChrgtsAListes(), 2);
    EXPECT_EQ(ListeChrgtsAListes[0].listchbase, c1);
    EXPECT_EQ(ListeChrgtsAListes[1].listchbase, c3);
    EXPECT_EQ(Libelles(), QStringList({QStringLiteral("permanentes"), QStringLiteral("Q")}));
    // Zero marks an entry for the case as a whole.
    for (const TChrgtList& l : ListeChrgtsAListes)
        EXPECT_EQ(l.listixpdt1, 0);

    // Even a ticked time-step box adds nothing without a dynamic case.
    Etat().ListerPasDeTemps = true;
    Etat().Coches[0] = false;
    ConstruireListe(true);
    ASSERT_EQ(UO_Chrgt::NbChrgtsAListes(), 1);
    EXPECT_EQ(ListeChrgtsAListes[0].listchbase, c3);
    // The times are not touched.
    QuitterTemps(QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_TRUE(Etat().txdeb.isEmpty());
}

TEST_F(SelChTest, InitialisationShowsTheComputedRange)
{
    Cas(1);
    // Case 5 is computed from step 2 to step 40 with 0.025 s per step. The limits are therefore 2
    // * 0.025 = 0.050 s and 40 * 0.025 = 1.000 s, and the count is 40 - 2 + 1 = 39, both ends
    // included.
    TChrgt* d = Dynamique(5, 2, 40, 0.025);
    InitialiserChoix();
    // A reference to the global state, not a copy: the checks after the second InitialiserChoix
    // read the new values through it.
    const TEtatSelCh& e = Etat();
    EXPECT_TRUE(e.PageTempsActive);
    EXPECT_FALSE(e.ListerPasDeTemps);
    EXPECT_EQ(e.pdtdeb, 2);
    EXPECT_EQ(e.pdtfin, 40);
    EXPECT_DOUBLE_EQ(e.tpsdeb, 0.05);
    EXPECT_DOUBLE_EQ(e.tpsfin, 1.0);
    EXPECT_EQ(e.txdeb, QStringLiteral("0.050"));
    EXPECT_EQ(e.txfin, QStringLiteral("1.000"));
    EXPECT_EQ(e.InfoNbPas, QStringLiteral("Nombre de vecteurs pas de temps calculés : 39"));
    EXPECT_EQ(e.InfoLimites, QStringLiteral("Limites temporelles du calcul (sec) : de 0.050 à 1.000"));
    // Default mode: the solved cases only, the dynamic one among them as a whole.
    for (const TChrgtList& l : ListeChrgtsAListes)
        EXPECT_EQ(l.listixpdt1, 0);
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), qint32(UO_Chrgt::CasResolus.size()));
    EXPECT_NE(std::find(UO_Chrgt::CasResolus.begin(), UO_Chrgt::CasResolus.end(), d),
              UO_Chrgt::CasResolus.end());

    // Without the dynamic case nothing of its range is left.
    d->SupprimerObjet();
    InitialiserChoix();
    EXPECT_FALSE(e.PageTempsActive);
    EXPECT_EQ(e.pdtdeb, 0);
    EXPECT_EQ(e.pdtfin, 0);
    EXPECT_TRUE(e.txdeb.isEmpty() && e.txfin.isEmpty() && e.InfoLimites.isEmpty());
}

// The entries of a selection: the ticked cases, then one entry per step of the range.
TEST_F(SelChTest, SelectionListsTickedCasesThenTheSteps)
{
    struct Cas_
    {
        qint32 deb, fin; // the range chosen
        bool pdt;        // time-step box ticked
        QStringList pas; // expected labels of the time-step entries
    };
    // Step 0 is a valid choice, which is why the entries store the step plus one. Numbers are
    // padded to three places, so the rows around 99 and 100 check that the labels stay aligned.
    // For {5, 3} no step is listed, but the ticked case remains.
    const Cas_ cas[] = {
        {0, 0, true, {QStringLiteral("pdt   0 - t=0.000s")}},
        {7, 7, true, {QStringLiteral("pdt   7 - t=0.140s")}},
        {3,
         5,
         true,
         {QStringLiteral("pdt   3 - t=0.060s"), QStringLiteral("pdt   4 - t=0.080s"),
          QStringLiteral("pdt   5 - t=0.100s")}},
        {99,
         101,
         true,
         {QStringLiteral("pdt  99 - t=1.980s"), QStringLiteral("pdt 100 - t=2.000s"),
          QStringLiteral("pdt 101 - t=2.020s")}},
        {5, 3, true, {}}, // end before start
        {3, 5, false, {}},
    };
    TChrgt* c1 = Cas(1);
    Cas(2);
    // Steps 0 to 200 at 0.02 s each, hence step 7 is labelled 7 * 0.02 = 0.140 s.
    TChrgt* d = Dynamique(9, 0, 200, 0.02);
    // A time-history block of the case, one value per computed step (here the step's time).
    std::vector<double> historique;
    // The block starts at the first computed step, so the value of step p sits at index p -
    // DynPasTempsDebCal.
    for (qint32 p = d->DynPasTempsDebCal; p <= d->DynPasTempsFinCal; ++p)
        historique.push_back(d->PasDeTemps2Temps(p));

    for (const Cas_& c : cas) {
        // Each row starts from a fresh state because the previous one changed the ticks, the box
        // and the range. Clearing the ticks and setting the first leaves case 1 as the single
        // whole case.
        InitialiserChoix();
        CocherTout(false);
        Etat().Coches[0] = true;
        Etat().ListerPasDeTemps = c.pdt;
        Etat().pdtdeb = c.deb;
        Etat().pdtfin = c.fin;
        ConstruireListe(true);
        // One entry for the ticked case plus one per expected step. The ASSERT stops the test
        // before the indexing below if the list is shorter.
        ASSERT_EQ(UO_Chrgt::NbChrgtsAListes(), 1 + qint32(c.pas.size())) << c.deb << " " << c.fin;
        EXPECT_EQ(ListeChrgtsAListes[0].listchbase, c1);
        EXPECT_EQ(ListeChrgtsAListes[0].listixpdt1, 0);
        EXPECT_EQ(Libelles().mid(1), c.pas);
        for (size_t k = 1; k < ListeChrgtsAListes.size(); ++k) {
            const TChrgtList& l = ListeChrgtsAListes[k];
            EXPECT_EQ(l.listchbase, d);
            qint32 pas = 0;
            double t = 0;
            ASSERT_TRUE(LireLibelle(l.listnomch, pas, t)) << l.listnomch.toStdString();
            // The entry reads the step its label names.
            EXPECT_EQ(l.listixpdt1 - 1, pas);
            // For step 7 listixpdt1 is 8, so index 8 - 1 - 0 = 7 is read. The tolerance is half a
            // unit of the third decimal, the rounding error of a time printed in the label.
            EXPECT_NEAR(historique[size_t(l.listixpdt1 - 1 - d->DynPasTempsDebCal)], t, 0.0005);
        }
    }
}

// Leaving a time box: a number becomes the nearest step inside the computed range; anything
// else keeps the box's time.
TEST_F(SelChTest, TimeBoxesKeepThePreviousTimeAndStayInRange)
{
    struct Cas_
    {
        const char* texte;
        qint32 pas; // expected step when the box held step 20 (0.2 s)
    };
    // With 0.01 s per step and a computed range of 5 to 50, "0.1249" is 12.49 steps and gives 12,
    // while "0.1351" is 13.51 and gives 14. "0.0049" and "-1" fall below the range and give 5; "9"
    // lies above it and gives 50. Surrounding spaces are accepted, but a decimal comma, a unit,
    // NAN and INF do not count as numbers and keep step 20.
    const Cas_ cas[] = {
        {"0.3", 30}, {" 0.31 ", 31}, {"0.1249", 12}, {"0.1351", 14}, {"1e-1", 10}, {"0.0049", 5},
        {"-1", 5},   {"9", 50},      {"0.5", 50},    {"abc", 20},    {"", 20},     {"0,3", 20},
        {"NAN", 20}, {"INF", 20},    {"-INF", 20},   {"0.3s", 20},
    };
    Dynamique(4, 5, 50, 0.01);
    InitialiserChoix();
    for (const Cas_& c : cas) {
        // Both boxes go back to step 20 for each text, and AfficherTemps renews their displayed
        // times from the steps. Otherwise a refused text would keep the step of the previous row.
        Etat().pdtdeb = 20;
        Etat().pdtfin = 20;
        AfficherTemps();
        // Both texts are passed at once. "0.2" is step 20, so the other box must not move. The two
        // are handled independently: "9" sets the start to 50 although the end stays at 20.
        QuitterTemps(QString::fromUtf8(c.texte), QStringLiteral("0.2"));
        EXPECT_EQ(Etat().pdtdeb, c.pas) << c.texte;
        EXPECT_EQ(Etat().pdtfin, 20) << c.texte;
        // The box text is rewritten from the step kept, so after "abc" it reads "0.200" again.
        EXPECT_EQ(Etat().txdeb, QString::asprintf("%.3f", c.pas * 0.01)) << c.texte;
        QuitterTemps(QStringLiteral("0.2"), QString::fromUtf8(c.texte));
        EXPECT_EQ(Etat().pdtfin, c.pas) << c.texte;
        EXPECT_EQ(Etat().pdtdeb, 20) << c.texte;
    }
}

TEST_F(SelChTest, CancelPutsBackTicksAndTimes)
{
    Cas(1);
    Cas(2);
    Cas(3);
    Dynamique(7, 0, 100, 0.1);
    InitialiserChoix();
    // Three ordinary cases and the dynamic one make four ticks.
    Etat().Coches = {true, false, true, true};
    Etat().pdtdeb = 10;
    Etat().pdtfin = 30;
    AfficherTemps();
    // One T or F per case, then the first and last step, separated by tabs.
    EXPECT_EQ(SauverEtat(), QStringLiteral("T\tF\tT\tT\t10\t30"));
    // A copy of the list as it stands. Changing ticks in the state does not rebuild it, and a
    // cancelled choice must not do so either.
    const std::vector<TChrgtList> avant = ListeChrgtsAListes;

    // Stands in for the dialog: it edits the global state directly, and returning false means the
    // user cancelled. ChoisirChargements then has to restore what was there before the call.
    FixerProcChoisirChargements([] {
        CocherTout(false);
        Etat().Coches[3] = true;
        Etat().ListerPasDeTemps = true;
        QuitterTemps(QStringLiteral("5"), QStringLiteral("6"));
        return false;
    });
    EXPECT_FALSE(ChoisirChargements());
    EXPECT_EQ(Etat().Coches, std::vector<bool>({true, false, true, true}));
    EXPECT_EQ(Etat().pdtdeb, 10);
    EXPECT_EQ(Etat().pdtfin, 30);
    // The texts come back along with the steps: 10 * 0.1 = 1.000 and 30 * 0.1 = 3.000.
    EXPECT_EQ(Etat().txdeb, QStringLiteral("1.000"));
    EXPECT_EQ(Etat().txfin, QStringLiteral("3.000"));
    ASSERT_EQ(ListeChrgtsAListes.size(), avant.size());
    for (size_t k = 0; k < avant.size(); ++k) {
        EXPECT_EQ(ListeChrgtsAListes[k].listchbase, avant[k].listchbase);
        EXPECT_EQ(ListeChrgtsAListes[k].listixpdt1, avant[k].listixpdt1);
    }

    // OK builds the selection.
    FixerProcChoisirChargements([] {
        CocherTout(false);
        Etat().Coches[1] = true;
        Etat().ListerPasDeTemps = true;
        // At 0.1 s per step, 5 and 5.2 become steps 50 and 52, which gives three step entries
        // after the entry for case 2.
        QuitterTemps(QStringLiteral("5"), QStringLiteral("5.2"));
        return true;
    });
    EXPECT_TRUE(ChoisirChargements());
    EXPECT_EQ(Libelles(),
              QStringList({QStringLiteral("cas2"), QStringLiteral("pdt  50 - t=5.000s"),
                           QStringLiteral("pdt  51 - t=5.100s"), QStringLiteral("pdt  52 - t=5.200s")}));
    // The chooser is global; removing it keeps it from answering in later tests.
    FixerProcChoisirChargements({});
}

TEST_F(SelChTest, HeadlessChoiceKeepsTheDefaultList)
{
    Cas(1);
    Cas(2);
    Dynamique(3, 0, 10, 1);
    InitialiserChoix();
    CocherTout(false);
    // With no chooser installed the call behaves like a cancel: the ticks stay cleared and the
    // list keeps its solved cases, without a message.
    EXPECT_FALSE(ChoisirChargements());
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), qint32(UO_Chrgt::CasResolus.size()));
    EXPECT_EQ(Etat().Coches, std::vector<bool>(UO_Chrgt::CasResolus.size(), false));
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(SelChTest, TheListFollowsTheAnalysis)
{
    TChrgt* c1 = Cas(1);
    Cas(2);
    UO_Chrgt::OrganiserCasDeCharge();
    InitialiserChoix();
    ASSERT_EQ(UO_Chrgt::NbChrgtsAListes(), 2);
    // A case deleted leaves no entry behind; a selection built afterwards never reads past the
    // solved cases.
    c1->SupprimerObjet();
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), 1);
    // InitialiserChoix has not run since the deletion, so the ticks were set up for two cases
    // while one is left.
    ConstruireListe(true);
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), 1);
    // Resetting the load cases empties the list as well, so no entry keeps pointing at a removed
    // case.
    UO_Chrgt::InitialiserChargements();
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), 0);
}
