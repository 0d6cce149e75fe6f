// The command line: arguments, the batch calculation and its page, the automatic tests; and the
// automatic tests' loop itself with an engine made of recording steps.
#include "app/ULigneCommande.h"

#include "app/UCalcul.h"
#include "app/URouteCalcul.h"
#include "app/UTestsAuto.h"
#include "common/ProgrammeTest.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "listing/UListeurXQ.h"
#include "results/UExportWord.h"
#include "results/Ulistages.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the command line in-process against studies written to a temporary folder, then checks the
// exit code, the lines received by the two outputs and the files left on disk. Studies go through
// Ecrire, a run goes through Lancer, and the sinks in S append to Sortie and Erreur, so a test
// that launches twice clears them in between. Engine steps and listing hooks are static members
// that some tests replace with stubs. The derived fixture TestsAuto calls the test loop directly,
// with steps that record what was solved. Signals are tried in forked children, and the last group
// of process checks runs the built program.
class LigneCommande : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // A fatal failure here makes the framework skip the test body, so no test writes its
        // studies into a folder that was not created.
        ASSERT_TRUE(Dossier.isValid());
        // The default template is looked up in the program folder, which would otherwise depend on
        // where the test binary lives.
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        // The sinks capture this and append one entry per line, so the order within each output is
        // kept but not the order between the two. The progress test uses a single journal for that
        // reason. S.Avancement stays unset here, which is the "not a terminal" case.
        S.Sortie = [this](const QString& l) { Sortie << l; };
        S.Erreur = [this](const QString& l) { Erreur << l; };
    }
    void TearDown() override
    {
        // The program folder is process-wide state, so it is emptied before the base class
        // finishes, or the next test would inherit it.
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    // Puts a program name in front because Executer takes the full argument list. For example
    // {"--help"} becomes {"Tramvik61", "--help"}, and an empty list still carries the name.
    int Lancer(const QStringList& args)
    {
        return ULigneCommande::Executer(QStringList{"Tramvik61"} + args, S);
    }

    // Creates the file in the temporary folder and returns its full path. The local QFile closes
    // when the function returns, so the content is on disk before a run reads it. The check is an
    // EXPECT because an ASSERT needs a function that returns void.
    QString Ecrire(const QString& nom, const QByteArray& contenu)
    {
        const QString f = Dossier.filePath(nom);
        QFile fichier(f);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
        return f;
    }

    // Lines are joined by CR LF with none after the last, so list entry n, counted from 1, is line
    // n of the study. The tests on reported line numbers rely on this.
    static QByteArray Texte(const QStringList& lignes) { return lignes.join("\r\n").toUtf8(); }

    // Each test gets a new fixture object and so a new folder, deleted with its content when the
    // fixture goes. Pages, reports and control files therefore never pass from one test to
    // another.
    QTemporaryDir Dossier;
    ULigneCommande::TSorties S;
    QStringList Sortie;
    QStringList Erreur;
};

TEST_F(LigneCommande, TheDefaultTemplateIsTheProgramFoldersOne)
{
    // No setting: the program folder's TRAMVIK.DOT, which names the shipped tramvik.ott.
    UGlobAnalyse::CheminModeleWordDefaut.clear();
    ULigneCommande::DemarrerSession();
    EXPECT_EQ(UGlobAnalyse::CheminModeleWordDefaut, QStringLiteral(TRAMVIK_DATA_DIR "/TRAMVIK.DOT"));
    // The setting keeps the .DOT path. FichierModele is what turns it into the .ott file, so the
    // two are checked separately.
    EXPECT_EQ(UExportWord::FichierModele(UGlobAnalyse::CheminModeleWordDefaut),
              QFileInfo(QStringLiteral(TRAMVIK_DATA_DIR "/tramvik.ott")).absoluteFilePath());
    // A setting is kept.
    UGlobAnalyse::CheminModeleWordDefaut = QStringLiteral("/modeles/autre.ott");
    ULigneCommande::DemarrerSession();
    EXPECT_EQ(UGlobAnalyse::CheminModeleWordDefaut, QStringLiteral("/modeles/autre.ott"));
}

TEST_F(LigneCommande, BadArgumentsExitTwoWithAFrenchMessage)
{
    // In order: no argument, an unknown option, --batch without its file, a file without an
    // option, both modes at once, --sortie together with --tests, and an empty study path.
    const QList<QStringList> cas = {{},
                                    {"--frob"},
                                    {"--batch"},
                                    {"etude.tvk"},
                                    {"--batch", "a.tvk", "--tests", "d"},
                                    {"--tests", "d", "--sortie", "x.html"},
                                    {"--batch", ""}};
    for (const QStringList& a : cas) {
        // The sink only appends, so without this a message from the case before would satisfy the
        // checks of a silent one.
        Erreur.clear();
        EXPECT_EQ(Lancer(a), ULigneCommande::SortieArguments) << a.join(' ').toStdString();
        ASSERT_FALSE(Erreur.isEmpty());
        EXPECT_TRUE(Erreur.first().startsWith("** erreur")) << Erreur.first().toStdString();
    }
}

TEST_F(LigneCommande, HelpVersionAndTheConfigurationSwitch)
{
    EXPECT_EQ(Lancer({"--help"}), 0);
    const QString aide = Sortie.join('\n');
    for (const char* o : {"--batch", "--sortie", "--ancien-format", "--tests", "--version", "/CFG:ii"})
        EXPECT_TRUE(aide.contains(o)) << o;
    Sortie.clear();
    // The configuration switch is accepted in front of another option and leaves no trace in
    // either output: the version is the only line.
    EXPECT_EQ(Lancer({"/CFG:02", "--version"}), 0);
    EXPECT_EQ(Sortie, QStringList{"Tramvik61 " + ULigneCommande::VersionProgramme()});
    EXPECT_TRUE(Erreur.isEmpty());
}

TEST_F(LigneCommande, MissingOrEmptyStudyExitsTwo)
{
    EXPECT_EQ(Lancer({"--batch", Dossier.filePath("absente.tvk")}), ULigneCommande::SortieArguments);
    ASSERT_EQ(Erreur.size(), 1);
    EXPECT_TRUE(Erreur[0].contains("absente.tvk"));
    Erreur.clear();
    // An empty file exists and opens, yet it ends like a missing one: exit code 2, a single
    // message and no page.
    EXPECT_EQ(Lancer({"-b", Ecrire("vide.tvk", "")}), ULigneCommande::SortieArguments);
    ASSERT_EQ(Erreur.size(), 1);
    EXPECT_TRUE(Erreur[0].startsWith("** erreur"));
    EXPECT_FALSE(QFile::exists(Dossier.filePath("vide.html")));
    // A problem file whose version digits are no number is unreadable too.
    Erreur.clear();
    EXPECT_EQ(Lancer({"-b", Ecrire("version.tvk", "Tramvik version x\r\n")}),
              ULigneCommande::SortieArguments);
    EXPECT_EQ(Erreur.size(), 1);
}

TEST_F(LigneCommande, AnErrorAtLine40ExitsOneWithItsMessageAndItsLine)
{
    QStringList l{"OPTIONS", "TITRE essai", "NOEUDS"};
    for (int i = 4; i <= 39; ++i)
        l << QStringLiteral("%1 %1 0 0").arg(i);
    // Has more values than a node takes, which stops the analysis here. The trailing <b> also
    // provides text that must be escaped when the page quotes the line.
    l << "40 1 2 3 4 5 <b>";
    const QString etude = Ecrire("ligne40.tvk", Texte(l));
    EXPECT_EQ(Lancer({"--batch", etude}), ULigneCommande::SortieEchec);
    const QString erreurs = Erreur.join('\n');
    EXPECT_TRUE(erreurs.contains("** arrêt analyse l.40 : ")) << erreurs.toStdString();
    EXPECT_TRUE(erreurs.contains(" texte ligne : 40 1 2 3 4 5 <b>")) << erreurs.toStdString();
    // Errors go to the error output only; the page's path is the last line of the standard one.
    EXPECT_FALSE(Sortie.join('\n').contains("arrêt analyse"));
    ASSERT_FALSE(Sortie.isEmpty());
    const QString page = Dossier.filePath("ligne40.html");
    EXPECT_EQ(Sortie.last(), page);
    EXPECT_TRUE(Sortie.first().startsWith("étude sur le fichier ligne40.tvk"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The page is decoded as Latin-1, unlike the studies, which Texte writes in UTF-8.
    const QString html = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(html.contains("l.40"));
    // The study's text is escaped in the page.
    EXPECT_TRUE(html.contains("&lt;b&gt;"));
    EXPECT_FALSE(html.contains("<b>"));
    // Written through a temporary file renamed over: nothing else is left in the folder.
    EXPECT_EQ(QDir(Dossier.path()).entryList(QDir::Files), (QStringList{"ligne40.html", "ligne40.tvk"}));
}

TEST_F(LigneCommande, AnEngineFailureFailsTheCalculationAndThePageGoesWhereAsked)
{
    const QString etude =
        Ecrire("noeuds.tvk", Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0", "2 1 0 0"}));
    // The study is read without a fault but has no loads, so the failure comes from the
    // calculation rather than the analysis. It gives exit code 1, not 2, and a page is still
    // written, only at the path given with -o.
    EXPECT_EQ(Lancer({"-b", etude, "-o", Dossier.filePath("page.html")}), ULigneCommande::SortieEchec);
    EXPECT_TRUE(Erreur.join('\n').contains("Aucun chargement")) << Erreur.join('\n').toStdString();
    EXPECT_EQ(Sortie.last(), Dossier.filePath("page.html"));
    EXPECT_TRUE(QFile::exists(Dossier.filePath("page.html")));
    EXPECT_FALSE(QFile::exists(Dossier.filePath("noeuds.html")));
}

TEST_F(LigneCommande, ASolvedStudyExitsZeroAndListsItsResults)
{
    // This study has one node and no loads, which the real steps could not solve. Empty steps let
    // the run reach its end, so that only the sequence of messages and results is tested.
    UCalcul::NumeroterSysteme = UCalcul::AssemblerSysteme = UCalcul::ResolutionStatique = [] {};
    UCalcul::EnregistrerMatriceRigidite = [](const QString&) {};
    UCalcul::CalculerEffortsBarres = UCalcul::CalculerEffortsElementsFinis = [] {};
    UCalcul::CalculerEquilibresNoeuds = UCalcul::LibererMatriceRigidite = [] {};
    // Stands in for the result listings with one recognisable line, sent through the current
    // lister as a listing would be.
    ULigneCommande::ListerResultatsPage = [](TNavigateurHtml&) {
        UListeurXQ::Courant().Init(0, 95);
        UListeurXQ::LstLig("déplacements des noeuds");
        UListeurXQ::Courant().Afficher();
    };
    const QString etude = Ecrire("ok.tvk", Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0"}));
    EXPECT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieResolu);
    // The hook is static, so it is emptied right after the run and does not list into the pages of
    // later tests.
    ULigneCommande::ListerResultatsPage = {};
    EXPECT_TRUE(Sortie.contains("*** fin de la résolution ***"));
    QFile f(Dossier.filePath("ok.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    // The search text stops before the accented letter, so it does not depend on the encoding. The
    // next search does: \xe9 is the single Latin-1 byte for é.
    const qsizetype messages = html.indexOf("fin de la r");
    const qsizetype resultats = html.indexOf("d\xe9placements des noeuds");
    EXPECT_GE(messages, 0);
    // A missing text gives -1. With the messages known to be at 0 or more, this one comparison
    // proves both that the results are present and that they come after the messages.
    EXPECT_GT(resultats, messages);
    // The listings went through a temporary file beside the page, gone with the run.
    EXPECT_TRUE(QDir(Dossier.path())
                    .entryList({QStringLiteral(".resultats-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(LigneCommande, TestsOfAnEmptyFolder)
{
    EXPECT_EQ(Lancer({"--tests", Dossier.path()}), 0);
    // value(0) gives an empty string when nothing was written, so the check fails instead of
    // reading outside the list.
    EXPECT_EQ(Sortie.value(0), "0 fichiers à tester");
    EXPECT_TRUE(Sortie.join('\n').contains("fin des tests :"));
    const QStringList rapports = QDir(Dossier.path()).entryList({"rapport_*.txt"});
    ASSERT_EQ(rapports.size(), 1);
    QFile f(Dossier.filePath(rapports[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With no study to test, the report holds nothing but its heading line. trimmed() drops the
    // line end that follows it.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).trimmed(), "NB : ce fichier est colonné par des tabulations");
    EXPECT_EQ(Lancer({"--tests", Dossier.filePath("absent")}), ULigneCommande::SortieArguments);
}

TEST_F(LigneCommande, ATestFileWithoutTestCommand)
{
    // A study without a TEST command is tested on its listings: the first run makes its control
    // file from them, the second finds them again.
    Ecrire("sans.tvk", Texte({"OPTIONS PP Z", "TITRE essai", "NOEUDS", "1 0 0", "2 2 0", "BARRES",
                              "CARMAT ACIER 210000 81000 7850", "TYPE 100 100 8356E-8", "1 1 2", "LIAISONS",
                              "A 1 *B-B-B-", "CHARGES", "CAS 1 = c", "N 2 1000 0 0"}));
    EXPECT_EQ(Lancer({"--tests", Dossier.path()}), ULigneCommande::SortieResolu)
        << Sortie.join('\n').toStdString();
    ASSERT_GE(Sortie.size(), 2);
    EXPECT_EQ(Sortie[0], "1 fichiers à tester");
    EXPECT_TRUE(Sortie[1].contains("sans.tvk")) << Sortie[1].toStdString();
    EXPECT_TRUE(Sortie[1].contains("fichier de contrôle absent, créé")) << Sortie[1].toStdString();
    EXPECT_EQ(UCalculsTest::NbNouveauxTests(), 1);
    QFile controle(Dossier.filePath("sans.tvktst"));
    ASSERT_TRUE(controle.open(QIODevice::ReadOnly));
    const QString listages = QString::fromUtf8(controle.readAll());
    // Both fragments leave out the accented letters around them, and together they show that more
    // than one listing reached the control file.
    EXPECT_TRUE(listages.contains("Validit")) << listages.toStdString();
    EXPECT_TRUE(listages.contains("placements")) << listages.toStdString();
    Sortie.clear();
    // Same folder and same study, so this run finds the control file made by the first and
    // compares with it instead of creating one.
    EXPECT_EQ(Lancer({"--tests", Dossier.path()}), ULigneCommande::SortieResolu);
    ASSERT_GE(Sortie.size(), 2);
    EXPECT_TRUE(Sortie[1].contains("* validé *")) << Sortie.join('\n').toStdString();

    // A TEST command without words is still an error of the run, and makes no control file.
    QFile::remove(Dossier.filePath("sans.tvk"));
    Ecrire("mots.tvk", Texte({"OPTIONS PS", "TITRE essai", "TEST", "NOEUDS", "1 0 0 0"}));
    Sortie.clear();
    EXPECT_EQ(Lancer({"--tests", Dossier.path()}), ULigneCommande::SortieEchec);
    ASSERT_GE(Sortie.size(), 2);
    EXPECT_TRUE(Sortie[1].contains("commande TEST sans paramètre")) << Sortie.join('\n').toStdString();
    EXPECT_EQ(UCalculsTest::NbErreursResolution(), 1);
    EXPECT_FALSE(QFile::exists(Dossier.filePath("mots.tvktst")));
}

TEST_F(LigneCommande, CtrlCIsStopper)
{
    const QString etude = Ecrire("arret.tvk", Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0"}));
    // Setting the flag before the launch has the effect of a signal that has already arrived. The
    // run must not clear it on entry: it takes it as a stop, reports error 181, resets it to false
    // and still writes the page.
    ULigneCommande::ArretSignal = true;
    EXPECT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieEchec);
    EXPECT_FALSE(ULigneCommande::ArretSignal);
    EXPECT_TRUE(Erreur.join('\n').contains("(erreur 181 )")) << Erreur.join('\n').toStdString();
    EXPECT_EQ(Sortie.last(), Dossier.filePath("arret.html"));
}

TEST_F(LigneCommande, CriticalWarningsGoToTheErrorOutputAndFail)
{
    // Raises a warning from inside the calculation through a replaceable step. Code 30095 appears
    // in the messages as warning 95, and being critical it makes the run fail although the study
    // itself was read.
    UCalcul::PreparerListagesModele = [] { Uerr::SignalerErreur(30095); };
    const QString etude = Ecrire("critique.tvk", Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0"}));
    EXPECT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieEchec);
    const QString erreurs = Erreur.join('\n');
    EXPECT_TRUE(erreurs.contains("> avertissement 95")) << erreurs.toStdString();
    EXPECT_TRUE(erreurs.contains("Avertissement(s) critique(s) :"));
    EXPECT_TRUE(erreurs.contains("Le calcul ne pourra pas continuer"));
    EXPECT_FALSE(Sortie.join('\n').contains("avertissement 95"));
}

TEST_F(LigneCommande, CtrlCInTheTestsIsAbandonBeforeTheNextFile)
{
    for (const char* n : {"a.tvk", "b.tvk"})
        Ecrire(n, Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0"}));
    ULigneCommande::ArretSignal = true;
    // Tests that did not all run did not pass.
    EXPECT_EQ(Lancer({"--tests", Dossier.path()}), ULigneCommande::SortieEchec);
    // Entry 0 is the count of files, so finding the interruption at entry 1 shows that no study
    // was started before the stop was taken.
    EXPECT_EQ(Sortie.value(1), "TESTS INTERROMPUS");
    EXPECT_FALSE(ULigneCommande::ArretSignal);
}

// A signal asks for the stop; a second one before the first was taken ends the process at once,
// by that signal. Each case runs in a child process.
TEST(SignalArret, TheFirstSignalAsksForTheStopASecondOneEndsAtOnce)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool dejaDemande : {false, true}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (dejaDemande ? ", second" : ", first"));
            // A child is needed because the second signal kills the process that receives it,
            // which here would be the whole test run.
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ULigneCommande::InstallerSignalArret();
                // Set after the handlers are installed and before the signal is raised: true plays
                // the part of a first signal that nobody has taken yet.
                ULigneCommande::ArretSignal = dejaDemande;
                // The child should get past this call for a first signal only. It then leaves with
                // 0 if the handler set the flag and 3 if not. _exit keeps it from running the exit
                // handlers and flushing the buffers copied from the parent.
                std::raise(signal);
                ::_exit(ULigneCommande::ArretSignal ? 0 : 3);
            }
            int statut = 0;
            ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
            if (dejaDemande) {
                // If the second signal merely set the flag again, the child would exit normally
                // with 0 and this check would fail.
                EXPECT_TRUE(WIFSIGNALED(statut));
                // WTERMSIG means something only for a process ended by a signal, hence the test
                // before it. 0 matches none of the three signals.
                EXPECT_EQ(WIFSIGNALED(statut) ? WTERMSIG(statut) : 0, signal);
            } else {
                EXPECT_TRUE(WIFEXITED(statut));
                EXPECT_EQ(WIFEXITED(statut) ? WEXITSTATUS(statut) : -1, 0);
            }
        }
    }
}

// 200 short cantilevers side by side: the assembly and the bar forces report their progress
// often, and the system is well conditioned.
QByteArray Consoles()
{
    QStringList l{"OPTIONS PP Z", "TITRE consoles", "NOEUDS"};
    // Cantilever k stands at x = k, with its foot at node 2k-1 and its head at node 2k, two units
    // apart. For k = 200 these are nodes 399 at (200, 0) and 400 at (200, 2).
    for (int k = 1; k <= 200; ++k)
        l << QStringLiteral("%1 %2 0").arg(2 * k - 1).arg(k) << QStringLiteral("%1 %2 2").arg(2 * k).arg(k);
    l << "BARRES"
      << "CARMAT ACIER 210000 81000 7850"
      << "TYPE 100 100 8356E-8";
    for (int k = 1; k <= 200; ++k)
        l << QStringLiteral("%1 %2 %3").arg(k).arg(2 * k - 1).arg(2 * k);
    // Supports go on the odd nodes, the feet. The load set below acts on node 400, the head of the
    // last cantilever, so the other 199 are solved without load.
    l << "LIAISONS";
    for (int k = 1; k <= 200; ++k)
        l << QStringLiteral("A %1 *B-B-B-").arg(2 * k - 1);
    l << "CHARGES"
      << "CAS 1 = c"
      << "N 400 1000 0 0";
    return l.join("\r\n").toUtf8();
}

TEST_F(LigneCommande, ProgressIsOneLineInPlaceOnATerminalAndOneLinePerPhaseAndTenthOtherwise)
{
    const QString etude = Ecrire("consoles.tvk", Consoles());
    const QRegularExpression forme(QStringLiteral("^(.+) : (\\d+)%$"));

    // Not a terminal: progress lines among the errors, one per phase and per tenth.
    ASSERT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieResolu) << Erreur.join('\n').toStdString();
    // Kept for the comparison at the end, where the run with a terminal must give the same
    // messages.
    const QStringList messagesFichier = Sortie;
    QStringList erreursFichier;
    QSet<QString> vus;
    QMap<QString, int> dixiemesParPhase;
    for (const QString& e : std::as_const(Erreur)) {
        if (!e.startsWith("avancement : ")) {
            erreursFichier << e;
            continue;
        }
        // The prefix "avancement : " is 13 characters long. What remains is the phase and its
        // percentage, the same form a terminal receives without a prefix.
        const QRegularExpressionMatch m = forme.match(e.mid(13));
        ASSERT_TRUE(m.hasMatch()) << e.toStdString();
        const int p = m.captured(2).toInt();
        EXPECT_EQ(p % 10, 0) << e.toStdString();
        EXPECT_LE(p, 100) << e.toStdString();
        // The whole line is compared, so a phase may show many tenths but each of them once.
        EXPECT_FALSE(vus.contains(e)) << "twice: " << e.toStdString();
        vus.insert(e);
        ++dixiemesParPhase[m.captured(1)];
    }
    // The long phases go through their tenths, 0 % to 100 %.
    for (const char* phase :
         {">>>construction de la matrice de rigidité", "calcul des efforts dans les barres"})
        EXPECT_EQ(dixiemesParPhase.value(QString::fromUtf8(phase)), 11) << phase << '\n'
                                                                        << Erreur.join('\n').toStdString();

    // A terminal: one line rewritten in place, cleared before any other line is written, each
    // text naming the phase that the last message began.
    struct TEvenement
    {
        // Marks which sink the text came from, so that one list can hold all three.
        char sorte; // 'S' output, 'E' error, 'A' progress
        QString texte;
    };
    // One list for the three sinks keeps the order in which they were called. The checks below
    // depend on it: a progress line has to be cleared before the next output or error line.
    std::vector<TEvenement> journal;
    S.Sortie = [&journal](const QString& l) { journal.push_back({'S', l}); };
    S.Erreur = [&journal](const QString& l) { journal.push_back({'E', l}); };
    // Setting this sink is what selects the terminal behaviour for the second run.
    S.Avancement = [&journal](const QString& t) { journal.push_back({'A', t}); };
    ASSERT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieResolu);
    QStringList messages, erreurs;
    QString derniereLigne, dernierAvancement;
    // True while a progress text is showing. A text sets it, an empty text clears it, and an
    // ordinary line may come only while it is false.
    bool ouvert = false;
    int textes = 0;
    for (const TEvenement& e : journal) {
        if (e.sorte == 'A') {
            // An empty text asks for the line to be erased. The last text is forgotten with it,
            // because the same text may rightly be drawn again on an erased line.
            if (e.texte.isEmpty()) {
                EXPECT_TRUE(ouvert) << "cleared when nothing showed";
                ouvert = false;
                dernierAvancement.clear();
                continue;
            }
            const QRegularExpressionMatch m = forme.match(e.texte);
            ASSERT_TRUE(m.hasMatch()) << e.texte.toStdString();
            // The phase name is not sent apart: it must equal the last non-blank line written to
            // either output, trimmed.
            EXPECT_EQ(m.captured(1), derniereLigne) << e.texte.toStdString();
            EXPECT_NE(e.texte, dernierAvancement) << "rewritten unchanged";
            dernierAvancement = e.texte;
            ouvert = true;
            ++textes;
            continue;
        }
        EXPECT_FALSE(ouvert) << "a line written over the progress line: " << e.texte.toStdString();
        EXPECT_FALSE(e.texte.startsWith("avancement : ")) << e.texte.toStdString();
        (e.sorte == 'S' ? messages : erreurs) << e.texte;
        // Blank lines are layout and begin no phase, so they leave the expected name as it was.
        if (!e.texte.trimmed().isEmpty())
            derniereLigne = e.texte.trimmed();
    }
    // The checks in the loop would pass on a journal without progress. This makes sure that enough
    // texts were seen for them to count.
    EXPECT_GE(textes, 20);
    // The calculation messages are the same either way, but for their durations.
    const auto sansDurees = [](QStringList l) {
        l.replaceInStrings(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?")), "hh:mm:ss");
        l.replaceInStrings(QRegularExpression(QStringLiteral("\\d+([.,]\\d+)? ?m?s\\b")), "t");
        return l;
    };
    EXPECT_EQ(sansDurees(messages), sansDurees(messagesFichier));
    EXPECT_EQ(sansDurees(erreurs), sansDurees(erreursFichier));
}

// The examples are read and solved without any error or critical warning.
TEST_F(LigneCommande, ExamplesAreSolved)
{
    for (const char* nom : {"portique", "poutre-continue", "cadre-3d", "dalle-dkt", "plancher-paroi",
                            "plan-de-chargement", "paroi-lineaire"}) {
        SCOPED_TRACE(nom);
        Sortie.clear();
        Erreur.clear();
        const QString source = QStringLiteral(TRAMVIK_EXAMPLES_DIR "/") + nom + ".tvk";
        const QString etude = Dossier.filePath(QString::fromUtf8(nom) + ".tvk");
        // The study is copied first because the page is written beside it, and the examples folder
        // must stay as it is.
        ASSERT_TRUE(QFile::copy(source, etude));
        EXPECT_EQ(Lancer({"-b", etude}), ULigneCommande::SortieResolu) << Erreur.join('\n').toStdString();
        // The error output also carries progress lines here, so it cannot simply be required to be
        // empty. The lines are filtered for a numbered error or a warning instead.
        EXPECT_TRUE(Erreur.filter(QRegularExpression("\\(erreur \\d+ \\)|avertissement")).isEmpty())
            << Erreur.join('\n').toStdString();
        EXPECT_EQ(Sortie.last(), Dossier.filePath(QString::fromUtf8(nom) + ".html"));
    }
}

// The program as a process: exit codes, the two outputs and the page's path last.
TEST_F(LigneCommande, TheProgramAsAProcess)
{
    // Both outputs are replaced on every call, so nothing from one run reaches the checks of the
    // next. A program that hangs fails after 60 seconds instead of blocking the tests.
    auto lancer = [](const QStringList& args, QByteArray& sortie, QByteArray& erreur) {
        QProcess p;
        p.start(QStringLiteral(TRAMVIK_EXE), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        sortie = p.readAllStandardOutput();
        erreur = p.readAllStandardError();
        return p.exitCode();
    };
    QByteArray sortie, erreur;
    // The codes are written as plain numbers because they are what a calling script sees: 2 for
    // bad arguments or an unreadable study, 1 for a failed calculation, 0 for success.
    EXPECT_EQ(lancer({"--frob"}, sortie, erreur), 2);
    EXPECT_TRUE(erreur.startsWith("** erreur"));
    EXPECT_EQ(lancer({"--batch", Dossier.filePath("absente.tvk")}, sortie, erreur), 2);
    EXPECT_TRUE(QString::fromUtf8(erreur).contains("absente.tvk"));
    EXPECT_EQ(lancer({"--version"}, sortie, erreur), 0);
    EXPECT_TRUE(sortie.startsWith("Tramvik61 "));

    const QString etude = Ecrire("p.tvk", Texte({"OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0 0 0"}));
    EXPECT_EQ(lancer({"-b", etude}, sortie, erreur), 1);
    EXPECT_TRUE(QString::fromUtf8(erreur).contains("** arrêt analyse l.4 : "));
    // The output ends with a line end, which would give an empty last piece. Skipping empty parts
    // makes last() the path of the page.
    const QStringList lignes = QString::fromUtf8(sortie).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(lignes.last(), Dossier.filePath("p.html"));
    EXPECT_TRUE(QFile::exists(Dossier.filePath("p.html")));
}

// ---------------------------------------------------------------------------
// The loop of the automatic tests with recording engine steps.

class TestsAuto : public LigneCommande
{
protected:
    // Extends the base set-up, which must come first because the folder and its checks belong to
    // it. The tests folder is then set by hand, since no --tests argument is read on this path.
    void SetUp() override
    {
        LigneCommande::SetUp();
        Route.Installer();
        UGlobAnalyse::RepertoireTests = Dossier.path();
        UTestsAuto::ProcResume = [this](const QString& t) { Resume = t; };
        UCalcul::NumeroterSysteme = UCalcul::AssemblerSysteme = [] {};
        UCalcul::CalculerEffortsBarres = UCalcul::CalculerEffortsElementsFinis = [] {};
        UCalcul::CalculerEquilibresNoeuds = [] {};
        // The recording step notes which study is being solved and adds one test value, which is
        // what the control file keeps and later runs compare. It can also ask for the abandon from
        // inside a calculation, as a user would while a file is being solved.
        UCalcul::ResolutionStatique = [this] {
            Resolus << UGlobAnalyse::NomFichierEtude;
            UCalculsTest::AjouterValeurTest("%.6e", Valeur);
            if (AbandonApres > 0 && Resolus.size() == AbandonApres)
                UTestsAuto::AbandonDemande = true;
        };
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the state set by the base class is still in
        // place.
        Route.Desinstaller();
        LigneCommande::TearDown();
    }

    // Hides the base class's Lancer and goes round Executer, so the two initialisations have to be
    // made here before the loop reads a study.
    QString Lancer()
    {
        UO_Commandes::InitMotsReserves();
        mvoANA::InitRappelsIHM();
        return UTestsAuto::TestsAutomatiques();
    }

    // Writes t1.tvk to tn.tvk, alike but for their names. Their TEST command has words after it,
    // so they are compared on the value added by the solving step rather than on listings.
    void Etudes(int n)
    {
        for (int i = 1; i <= n; ++i)
            Ecrire(QStringLiteral("t%1.tvk").arg(i),
                   Texte({"OPTIONS", "TITRE essai", "TEST DEPLGEN", "NOEUDS", "1 0 0 0"}));
    }

    TRouteCalcul Route; // the main window's links to the active document
    QString Resume;
    QStringList Resolus;
    // The value stored or compared by the next run. Changing it between two runs is how a test
    // imitates a changed result.
    double Valeur = 1.5;
    // The number of solved studies after which the abandon is asked for. 0 means never.
    int AbandonApres = 0;
};

TEST_F(TestsAuto, ControlFilesAreCreatedThenValidatedAndAChangeFails)
{
    Etudes(2);
    Lancer();
    EXPECT_EQ(Resolus.size(), 2) << UTestsAuto::Memo.join('\n').toStdString();
    EXPECT_EQ(UCalculsTest::NbNouveauxTests(), 2);
    EXPECT_TRUE(QFile::exists(Dossier.filePath("t1.tvktst")));
    EXPECT_TRUE(QFile::exists(Dossier.filePath("t2.tvktst")));
    EXPECT_TRUE(Resume.startsWith("fin des tests :"));

    // The control files now hold 1.5 and the value has not changed, so both studies are validated.
    // The counters start again with each run, which is why the new tests go from 2 to 0.
    Lancer();
    EXPECT_EQ(UCalculsTest::NbNouveauxTests(), 0);
    EXPECT_EQ(UCalculsTest::NbTestsEchec(), 0);
    EXPECT_TRUE(UTestsAuto::Memo.join('\n').contains("* validé *"));

    // 2.5 against the stored 1.5 makes both studies fail, and each failure leaves its own result
    // file beside the control file.
    Valeur = 2.5;
    Lancer();
    EXPECT_EQ(UCalculsTest::NbTestsEchec(), 2);
    EXPECT_TRUE(QFile::exists(Dossier.filePath("t1.tvktsterr")));
}

// The listings of the tests are compared with control files: no section pictures (new GUID names
// each run) while they run; the drawing is back afterwards.
TEST_F(TestsAuto, NoSectionPicturesWhileTheTestsRun)
{
    Etudes(1);
    Ulistages::ProcDessinerSection = [](const TTraVecPro&, const TV8x2R*, qint32, qint32, const QString&) {
        return true;
    };
    std::vector<bool> dessin;
    // Replaces the fixture's recording step, so Resolus stays empty in this test. It notes whether
    // the drawing hook is set at the moment of solving, and still adds a value because the study
    // has a TEST command.
    UCalcul::ResolutionStatique = [&dessin] {
        dessin.push_back(bool(Ulistages::ProcDessinerSection));
        UCalculsTest::AjouterValeurTest("%.6e", 1.0);
    };
    Lancer();
    // One study gives one entry, and false means that the hook was empty while it was solved.
    // Braces are needed: they build a list with the single element false.
    EXPECT_EQ(dessin, std::vector<bool>{false});
    EXPECT_TRUE(bool(Ulistages::ProcDessinerSection));
    Ulistages::ProcDessinerSection = {};
}

TEST_F(TestsAuto, TheOrderFollowsItsSource)
{
    Etudes(3);
    qint64 tick = 0;
    // Captures tick by reference, so the assignment further down changes the order of the second
    // run without replacing the source. With 0 the remainder is 0 each time and the files come in
    // name order.
    UTestsAuto::SourceOrdre = [&tick] { return tick; };
    Lancer();
    EXPECT_EQ(Resolus, (QStringList{"t1.tvk", "t2.tvk", "t3.tvk"}));
    Resolus.clear();
    tick = 5; // 5 mod 3, then 5 mod 2, then 5 mod 1
    // 5 mod 3 = 2 takes t3 out of three, 5 mod 2 = 1 takes t2 out of the two left, and 5 mod 1 = 0
    // takes t1. The index applies to the files still waiting, not to the full list.
    Lancer();
    EXPECT_EQ(Resolus, (QStringList{"t3.tvk", "t2.tvk", "t1.tvk"}));
}

TEST_F(TestsAuto, AbandonTakesEffectBeforeTheNextFile)
{
    Etudes(3);
    AbandonApres = 1;
    Lancer();
    // Only the number is checked, not the name, because this test does not set the order.
    EXPECT_EQ(Resolus.size(), 1);
    EXPECT_EQ(UTestsAuto::Memo.last(), "TESTS INTERROMPUS");
    // The file under calculation was still ended and counted.
    EXPECT_EQ(UCalculsTest::NbNouveauxTests(), 1);
    // An interrupted run still leaves its report.
    EXPECT_FALSE(QDir(Dossier.path()).entryList({"rapport_*.txt"}).isEmpty());
}

TEST_F(TestsAuto, AnUnreadableFileIsSkipped)
{
    Etudes(1);
    Ecrire("vide.tvk", "");
    // With two files waiting, 1 mod 2 = 1 picks vide.tvk first, then 1 mod 1 = 0 picks t1.tvk. The
    // unreadable file thus comes before the good one, which proves that the loop goes on after it.
    UTestsAuto::SourceOrdre = [] { return 1; };
    Lancer();
    // The count is announced before any file is read, so it includes the one that will be skipped.
    EXPECT_EQ(UTestsAuto::Memo.value(0), "2 fichiers à tester");
    EXPECT_EQ(Resolus, QStringList{"t1.tvk"});
    EXPECT_EQ(UCalculsTest::NbNouveauxTests(), 1);
}

} // namespace
