// The calculation driver: the steps of each study kind in order, the stand-ins of the steps not
// landed, the phase ends, the warnings' summary, the relays and the purge of the results cache.
#include "app/UCalcul.h"
#include "common/Remplacement.h"
#include "model/UEltsGlb.h"

#include "common/ProgrammeTest.h"
#include "engine/MVOCAGL.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture plays the main window. Callbacks are put in the driver's links, and what they
// receive lands in the fields below, which the tests then compare. The callbacks hold this, so
// SetUp installs a fresh set for each test.
class PiloteCalcul : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        UO_Commandes::InitMotsReserves();
        UCalcul::DonnerCiblesAuLecteur();
        mvoANA::InitRappelsIHM();
        // The driver hands out its own set of links by reference. Taking a copy here would leave
        // the driver with its former callbacks and the lists below would stay empty.
        UCalcul::TLiensCalcul& l = UCalcul::Liens();
        l.DocumentOuvert = [] { return true; };
        l.CheminDocument = [this] { return Chemin; };
        l.DossierTemporaireDocument = [] { return QStringLiteral("/tmp/etude/"); };
        l.TexteEditeur = [this] { return Texte; };
        l.Donnee = [this](const QString& s) { return Sections.value(s); };
        l.EcrireDonnee = [this](const QString& s, const QString& t) { Sections[s] = t; };
        // The kind letter is put in front of the text, so that one list keeps both. An error 'E'
        // with the text "calcul non implanté" is stored as "Ecalcul non implanté", which is why
        // the tests look for errors with "^E".
        l.CalcInfoCalcul = [this](const QString& t, double, QChar k, qint32 n) {
            Messages << QString(k) + t;
            Numeros << n;
        };
        l.FinDuCalcul = [this](bool r) { Fins << r; };
        l.MarquerLigneErreur = [this](qint32 ligne, qint32 colonne) {
            LigneMarquee = ligne;
            ColonneMarquee = colonne;
        };
        l.InformationTemporisee = [this](const QString& t) { Boites << t; };
        l.MessageSouris = [this](const QString& t) { Boites << t; };
        l.CompterLignesMarquees = [this] { return Bips; };
    }

    // Every step of the static road and of the later studies recorded by name.
    void FauxMoteur()
    {
        using namespace UCalcul;
        // Builds a step that adds its own name to Etapes. The pointer nom is captured by value,
        // which holds because the names passed are string literals and live as long as the
        // program.
        auto etape = [this](const char* nom) { return [this, nom] { Etapes << QString::fromUtf8(nom); }; };
        // The mask is read when the step runs, not when the step is installed. The recorded name
        // therefore tells which structure state was active at each numbering.
        NumeroterSysteme = [this] {
            Etapes << QStringLiteral("NumeroterSysteme:%1").arg(UGlobAnalyse::MasqueEtatsActifs);
        };
        AssemblerSysteme = etape("AssemblerSysteme");
        // The path is recorded with the step, so that a test checks both when the matrix is saved
        // and under which file name.
        EnregistrerMatriceRigidite = [this](const QString& f) {
            Etapes << QStringLiteral("Enregistrer:") + f;
        };
        ResolutionStatique = etape("ResolutionStatique");
        CalculerEffortsBarres = etape("CalculerEffortsBarres");
        CalculerEffortsElementsFinis = etape("CalculerEffortsElementsFinis");
        CalculerEquilibresNoeuds = etape("CalculerEquilibresNoeuds");
        LibererMatriceRigidite = etape("LibererMatriceRigidite");
        CumulerEffortsBarres = etape("CumulerEffortsBarres");
        CumulerEffortsElementsFinis = etape("CumulerEffortsElementsFinis");
        CombinerResultatsNoeudsEtats = etape("CombinerResultatsNoeudsEtats");
        LancerVersec = [this](bool) { Etapes << QStringLiteral("LancerVersec"); };
        AfficherListagesResultats = etape("AfficherListagesResultats");
    }

    // Phase 2 as the main window runs it, from a started calculation.
    bool Phase2()
    {
        // These three assignments replace phase 1, which is not run here. The started flag is the
        // one LancerAnalyse leaves set on success, the active flag lets messages through to the
        // links, and the folder is the one where "matrig.tmp" is expected.
        UCalcul::CalculDemarre = true;
        UGlobAnalyse::IHMCalculActive = true;
        UCalcul::DossierTemporaireEtude = QStringLiteral("/tmp/etude/");
        return UCalcul::LancerResolution();
    }

    // Chosen so that the split can be checked: the driver gets "essai.tvk" as file name and
    // "/tmp/etudes/" as folder from it.
    QString Chemin = QStringLiteral("/tmp/etudes/essai.tvk");
    QString Texte;
    QHash<QString, QString> Sections;
    QStringList Messages;
    QList<qint32> Numeros;
    QList<bool> Fins;
    QStringList Boites;
    QStringList Etapes;
    // -2 means that no line was ever marked. The marked lines count from 0, so the value cannot be
    // mistaken for a real one, and a test can check that a successful run left it alone.
    qint32 LigneMarquee = -2;
    qint32 ColonneMarquee = -2;
    qint32 Bips = 0;
};

// No later phase reads "matrig" back: it is not saved.
const QStringList EtapesStatiques = {
    "NumeroterSysteme:1",
    "AssemblerSysteme",
    "ResolutionStatique",
    "CalculerEffortsBarres",
    "CalculerEffortsElementsFinis",
    "CalculerEquilibresNoeuds",
    "LancerVersec",
    "AfficherListagesResultats",
    "LibererMatriceRigidite",
};

// With one structure state the mask stays 1 and no combination step appears. The section and
// listing steps come before the matrix is freed, and the freeing closes the list.
TEST_F(PiloteCalcul, StaticStudyRunsItsStepsInOrder)
{
    FauxMoteur();
    EXPECT_TRUE(Phase2());
    EXPECT_EQ(Etapes, EtapesStatiques);
    EXPECT_TRUE(UGlobAnalyse::ResultatsDisponibles);
    // The leading "_" is the kind letter added by the fixture's callback, not a part of the text.
    EXPECT_TRUE(Messages.contains("_*** fin de la résolution ***"));
    EXPECT_TRUE(Fins.isEmpty()); // the main window ends a successful phase itself
}

// A buckling study asked after the static one reads "matrig" back: it is saved after the assembly,
// before the solution.
TEST_F(PiloteCalcul, MatrixSavedOnlyForALaterPhase)
{
    FauxMoteur();
    // The option is set back before the first assertion. ASSERT_GE leaves the test at once when it
    // fails, and would otherwise leave the option set behind it.
    UOptionsEtude::OptionFlambement = true;
    Phase2();
    UOptionsEtude::OptionFlambement = false;
    ASSERT_GE(Etapes.size(), 4);
    // The first four steps are enough to fix the place of the saving: after the assembly has
    // filled the matrix and before the solution starts.
    EXPECT_EQ(Etapes.mid(0, 4), (QStringList{"NumeroterSysteme:1", "AssemblerSysteme",
                                             "Enregistrer:/tmp/etude/matrig.tmp", "ResolutionStatique"}));
    EXPECT_EQ(Etapes.filter(QStringLiteral("Enregistrer")).size(), 1);
}

TEST_F(PiloteCalcul, ThreeStructureStatesSolveThreeSystemsThenCombine)
{
    FauxMoteur();
    // The field holds the index of the last state, counted from 0. The value 2 therefore gives
    // three states, whose masks are 1, 2 and 4, one bit for each.
    UGlobAnalyse::DernierEtatStructure = 2;
    EXPECT_TRUE(Phase2());
    QStringList attendu;
    // Each state goes through seven steps of its own, from the numbering to the freeing of its
    // matrix. The next state is numbered again under another mask, so it cannot reuse the system
    // before it.
    for (qint32 masque : {1, 2, 4})
        attendu << QStringLiteral("NumeroterSysteme:%1").arg(masque) << "AssemblerSysteme"
                << "ResolutionStatique"
                << "CalculerEffortsBarres"
                << "CalculerEffortsElementsFinis"
                << "CalculerEquilibresNoeuds"
                << "LibererMatriceRigidite";
    // The efforts and the nodes' results are combined once, after the last state, and the sections
    // and listings follow. The closing step frees the matrix once more, which makes four freeings
    // and 3 x 7 + 6 = 27 steps.
    attendu << "CumulerEffortsBarres"
            << "CumulerEffortsElementsFinis"
            << "CombinerResultatsNoeudsEtats"
            << "LancerVersec"
            << "AfficherListagesResultats"
            << "LibererMatriceRigidite";
    EXPECT_EQ(Etapes, attendu);
}

TEST_F(PiloteCalcul, AnEngineFailureEndsPhase2WithOneErrorAndNoResults)
{
    // The engine as wired at start-up, over an empty model: the numbering finds no load case,
    // an analysis error shown once in a message box.
    EXPECT_FALSE(Phase2());
    // The list is compared whole, so a second box would fail the test as surely as a missing one.
    // The next check makes sure that the same error was not sent to the message list as well.
    EXPECT_EQ(Boites, QStringList{"Aucun chargement n'est défini"}) << Boites.join('|').toStdString();
    EXPECT_TRUE(Messages.filter(QRegularExpression("^E")).isEmpty()) << Messages.join('|').toStdString();
    // On failure the driver ends the phase itself and passes false, whereas a success leaves that
    // call to the main window.
    EXPECT_EQ(Fins, QList<bool>{false});
    EXPECT_FALSE(UCalcul::CalculDemarre);
    EXPECT_FALSE(UGlobAnalyse::ResultatsDisponibles);
}

// The finite elements' passes are the engine's: on a model without elements they have nothing
// to compute and raise nothing.
TEST_F(PiloteCalcul, FiniteElementPassesAreTheEngines)
{
    // The code is set to 0 first, so that the last check speaks of these two calls and not of an
    // error left by something earlier.
    UGlobAnalyse::DernierCodeErreur = 0;
    EXPECT_NO_THROW(UCalcul::CalculerEffortsElementsFinis());
    EXPECT_NO_THROW(UCalcul::CumulerEffortsElementsFinis());
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
}

TEST_F(PiloteCalcul, StudyKindsNotBuiltEndPhase2WithAMessageNamingThem)
{
    struct TCas
    {
        qint32 etat;
        const char* nom;
    };
    // States 1 and 2 share one name because both are served by the search of the eigen modes. The
    // name is what the message has to carry after its fixed beginning.
    const TCas cas[] = {{1, "recherche des modes propres"},
                        {2, "recherche des modes propres"},
                        {3, "étude de flambement"},
                        {4, "calcul non linéaire"}};
    for (const TCas& c : cas) {
        // Adds the state's number to the failure messages of this round. Without it, a failure in
        // the loop would not tell which row it comes from.
        SCOPED_TRACE(c.etat);
        FauxMoteur();
        // The eigen studies have landed: their slots emptied, they stand for a missing module.
        UCalcul::CalculValeursPropresDynamiques = {};
        // An empty slot has nothing to call. The driver has to notice it and end the phase with an
        // error message, as a call through the slot would not name the study.
        UCalcul::EtudeFlambement = {};
        UCalcul::CalculNonLineaire = {};
        // The rounds share one fixture, so both lists are emptied. Otherwise Fins would hold two
        // values at the second round and the comparison with a single false would fail.
        Messages.clear();
        Fins.clear();
        UGlobAnalyse::EtatEtude = c.etat;
        EXPECT_FALSE(Phase2());
        EXPECT_TRUE(Messages.contains(QStringLiteral("Ecalcul non implanté : ") + QString::fromUtf8(c.nom)))
            << Messages.join('|').toStdString();
        EXPECT_EQ(Fins, QList<bool>{false});
        // The closing message belongs to a finished solution, and must not appear after a study
        // that could not run.
        EXPECT_FALSE(Messages.contains("_*** fin de la résolution ***"));
    }
}

TEST_F(PiloteCalcul, TestModeSolvesWithoutSavingShowingOrListing)
{
    FauxMoteur();
    UGlobAnalyse::ModeTestsAuto = true;
    EXPECT_TRUE(Phase2());
    // Six of the nine steps of a normal static run remain. The section step, the listings and the
    // freeing of the matrix are absent in this mode.
    EXPECT_EQ(Etapes, (QStringList{"NumeroterSysteme:1", "AssemblerSysteme", "ResolutionStatique",
                                   "CalculerEffortsBarres", "CalculerEffortsElementsFinis",
                                   "CalculerEquilibresNoeuds"}));
    EXPECT_TRUE(Boites.isEmpty());
    // A failure in test mode answers false and leaves the phase to the tests.
    UCalcul::ResolutionStatique = [] { throw Exception("panne"); };
    // The phase answers false as it does outside the test mode, but Fins stays empty: the end of
    // the calculation is not signalled, and the caller has to act on the returned value.
    EXPECT_FALSE(Phase2());
    EXPECT_TRUE(Fins.isEmpty());
}

TEST_F(PiloteCalcul, AnOtherExceptionInPhase2IsShownAndEndsThePhase)
{
    FauxMoteur();
    bool rapport = false;
    // The link writes into a local variable by reference. That variable is alive during the phase
    // run below, which is where the link is expected to be called.
    UCalcul::Liens().VoirRapportExecution = [&rapport] { rapport = true; };
    UCalcul::ResolutionStatique = [] { throw Exception("matrice perdue"); };
    EXPECT_FALSE(Phase2());
    // The box shows the exception's own text with nothing added, and the execution report is
    // opened as well.
    EXPECT_EQ(Boites, QStringList{"matrice perdue"});
    EXPECT_TRUE(rapport);
    EXPECT_EQ(Fins, QList<bool>{false});
    // The stiffness matrix is freed whatever happens.
    EXPECT_EQ(Etapes.last(), "LibererMatriceRigidite");
}

TEST_F(PiloteCalcul, WarningsSummaryShowsOnlyWhenThereIsSomethingToSay)
{
    struct TCas
    {
        qint32 avertissements;
        qint32 bips;
        const char* texte;
    };
    // A null text stands for no box at all. The two parts are independent and are joined by " , "
    // when both counts are above zero, so 2 warnings and 3 beeps give "2 avertissement(s) , 3
    // bips".
    const TCas cas[] = {{0, 0, nullptr},
                        {2, 0, "2 avertissement(s)"},
                        {0, 3, "3 bips"},
                        {2, 3, "2 avertissement(s) , 3 bips"}};
    for (const TCas& c : cas) {
        // Emptied on each round, so that the comparison sees just the box of the current row.
        Boites.clear();
        UGlobAnalyse::NbAvertissements = c.avertissements;
        UCalcul::NbLignesMarquees = c.bips;
        UCalcul::BilanAvertissements();
        EXPECT_EQ(Boites, c.texte ? QStringList{QString::fromUtf8(c.texte)} : QStringList{});
    }
    // The counts of the last row, 2 and 3, are still in place. The silence checked below therefore
    // comes from the test mode and not from having nothing to say.
    UGlobAnalyse::ModeTestsAuto = true;
    Boites.clear();
    UCalcul::BilanAvertissements();
    EXPECT_TRUE(Boites.isEmpty());
}

TEST_F(PiloteCalcul, MessagesReachTheMainWindowOnlyWhileItsCalculationIsActive)
{
    // The relay is tried closed, then open, with the same kind of call. The text "perdu" is
    // dropped for good: it does not turn up once the calculation becomes active.
    UGlobAnalyse::IHMCalculActive = false;
    UGlobAnalyse::ProcInfoCalcul("perdu", 0, 'I', 0);
    EXPECT_TRUE(Messages.isEmpty());
    UGlobAnalyse::IHMCalculActive = true;
    UGlobAnalyse::ProcInfoCalcul("reçu", 0, 'I', 0);
    EXPECT_EQ(Messages, QStringList{"Ireçu"});
    double maxi = 0, valeur = 0;
    // The two links are replaced after SetUp. The relays must therefore look them up at the time
    // of the call, or the values 40 and 10 would not get here.
    UCalcul::Liens().CalcInitAvct = [&maxi](double m) { maxi = m; };
    UCalcul::Liens().CalcAvctCalcul = [&valeur](double v) { valeur = v; };
    UGlobAnalyse::ProcDebutAvct(40);
    UGlobAnalyse::ProcAvct(10);
    EXPECT_EQ(maxi, 40);
    EXPECT_EQ(valeur, 10);
    // The driver keeps the maximum for itself besides passing it on to the window.
    EXPECT_EQ(UCalcul::MaxiAvancement, 40);
}

TEST_F(PiloteCalcul, AReadingErrorAtLine40EndsPhase1OnThatLine)
{
    // Three lines of text, then the nodes 4 to 39, make 39 lines. The faulty line added after the
    // loop is therefore the 40th, and its node number equals its line number.
    QStringList lignes{"OPTIONS", "TITRE essai", "NOEUDS"};
    for (int i = 4; i <= 39; ++i)
        lignes << QStringLiteral("%1 %1 0 0").arg(i);
    lignes << "40 1 2 3 4 5";
    Texte = lignes.join("\r\n");
    EXPECT_FALSE(UCalcul::LancerAnalyse());
    // The marked line counts from 0 while the message counts from 1: the same line is 39 here and
    // "l.40" in the error text.
    EXPECT_EQ(LigneMarquee, 39);
    EXPECT_GE(ColonneMarquee, 0);
    EXPECT_EQ(Fins, QList<bool>{false});
    const QString erreur = Messages.filter(QRegularExpression("^E")).value(0);
    EXPECT_TRUE(erreur.contains("l.40")) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains("texte ligne : 40 1 2 3 4 5")) << erreur.toStdString();
    EXPECT_TRUE(Messages.first().startsWith("_étude sur le fichier essai.tvk"));
    // A failed reading leaves nothing for phase 2: the study's text is emptied and the started
    // flag is taken back.
    EXPECT_TRUE(UCalcul::TexteEtude.isEmpty());
    EXPECT_FALSE(UCalcul::CalculDemarre);
}

TEST_F(PiloteCalcul, ASuccessfulReadingKeepsTheModelForPhase2)
{
    // The last line has no line end, and its node still has to be read.
    Texte = "OPTIONS\r\nTITRE essai\r\nNOEUDS\r\n1 0 0 0\r\n2 1 0 0";
    Sections["BOUTONS"] = "X";
    EXPECT_TRUE(UCalcul::LancerAnalyse());
    EXPECT_TRUE(UCalcul::CalculDemarre);
    EXPECT_EQ(UCalcul::PhaseCalcul, 1);
    EXPECT_EQ(UCalcul::NomFichierEtude, "essai.tvk");
    EXPECT_EQ(UCalcul::DossierEtude, "/tmp/etudes/");
    // A successful phase 1 signals no end. The calculation stays open for phase 2 until
    // TerminerCalcul is called.
    EXPECT_TRUE(Fins.isEmpty());
    // The end stores the current units into the study when they changed.
    UCalcul::TerminerCalcul(true);
    // The units arrive through the EcrireDonnee link, which stores into Sections. The test had put
    // nothing under that name, so any text there was written by the end of the calculation.
    EXPECT_FALSE(Sections.value("UNITES").isEmpty());
    EXPECT_EQ(Fins, QList<bool>{true});
    EXPECT_EQ(LigneMarquee, -2);
}

TEST_F(PiloteCalcul, TheTextComesFromTheSectionsWhenAsked)
{
    // The two sources hold different texts, so the result shows which one was read: true takes the
    // EDITEURTEXTE section, false takes the editor's text.
    Texte = "du live";
    Sections["EDITEURTEXTE"] = "OPTIONS\r\nTITRE sections\r\n";
    UCalcul::PreparerCalcul(true);
    EXPECT_TRUE(UCalcul::TexteEtude.startsWith("OPTIONS\r\nTITRE sections"));
    UCalcul::PreparerCalcul(false);
    EXPECT_EQ(UCalcul::TexteEtude, "du live");
}

// A preparation over a model still in memory (kept for the preview or never ended) frees it
// before the new analysis drops it from the registry.
TEST_F(PiloteCalcul, ASecondPreparationFreesTheModelStillInMemory)
{
    Texte = "OPTIONS\r\nTITRE essai\r\n";
    // The step is replaced by a counter, so that the size of Etapes is the number of times a model
    // was freed.
    UCalcul::LibererMatricesCalcul = [this] { Etapes << QStringLiteral("LibererMatricesCalcul"); };
    UCalcul::PreparerCalcul(false);
    // Nothing was in memory, so nothing was freed. The next preparation finds this one's model and
    // brings the count to 1, and the explicit freeing brings it to 2.
    EXPECT_EQ(Etapes.size(), 0);
    UCalcul::PreparerCalcul(false);
    EXPECT_EQ(Etapes.size(), 1);
    UCalcul::LibererDonneesCalcul();
    EXPECT_EQ(Etapes.size(), 2);
    UCalcul::PreparerCalcul(false);
    // The count does not move: after an explicit freeing the driver knows that there is no model
    // left, and does not free it twice.
    EXPECT_EQ(Etapes.size(), 2);
}

// ---------------------------------------------------------------------------
// The purge of the results cache

void Dater(const QString& fichier, const QDateTime& date)
{
    // Opening for reading and writing creates the file when it is absent, and Qt sets a file's
    // time through an open file. A failed ASSERT leaves this function but not the test that called
    // it.
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
}

TEST(PurgeResultats, KeepsEightyNineDaysAndDeletesNinetyOne)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // The current time is a parameter of the purge, so fixed dates do the work and no waiting is
    // needed. From 1 June 2026, 91 days back is 2 March and 89 days back is 4 March.
    const QDateTime maintenant(QDate(2026, 6, 1), QTime(12, 0));
    struct TCas
    {
        const char* nom;
        qint32 jours;
        bool garde;
    };
    // Both the age and the extension decide. At 91 days "res3", "resmvc" and "resmvcdl" go, while
    // a plain "res" and a text file stay; a file young enough stays whatever its extension.
    const TCas cas[] = {
        {"etude_1.resmvc", 89, true},    {"etude_2.resmvc", 91, false}, {"etude_3.res3", 91, false},
        {"etude_4.resmvcdl", 91, false}, {"etude_5.res", 91, true},     {"notes.txt", 91, true},
        {"etude_6.res21", 10, true},
    };
    for (const TCas& c : cas) {
        const QString f = d.filePath(QString::fromUtf8(c.nom));
        Dater(f, maintenant.addDays(-c.jours));
    }
    // The function returns the number of files deleted: etude_2, etude_3 and etude_4.
    EXPECT_EQ(UCalcul::PurgerDossierResultats(d.path(), maintenant), 3);
    for (const TCas& c : cas)
        EXPECT_EQ(QFile::exists(d.filePath(QString::fromUtf8(c.nom))), c.garde) << c.nom;
}

TEST(PurgeResultats, TheCacheFolderIsTheProgramsOwnAndIsCreated)
{
    const QString dossier = UCalcul::DossierResultatsParDefaut();
    EXPECT_TRUE(dossier.endsWith("/resultats/"));
    // The test's own cache folder (tests/common/TestMain.cpp), never the user's.
    EXPECT_TRUE(dossier.startsWith(qEnvironmentVariable("XDG_CACHE_HOME"))) << dossier.toStdString();
    // The purge also settles the folder: it creates the folder if needed and stores its path in
    // RepertoireResultats, which the two checks below read.
    UCalcul::PurgerResultats(QDateTime(QDate(2026, 1, 15), QTime(12, 0)));
    EXPECT_EQ(UGlobAnalyse::RepertoireResultats, dossier);
    EXPECT_TRUE(QDir(dossier).exists());
}

} // namespace
