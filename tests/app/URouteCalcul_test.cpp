// The window-free calculation road of the main window: the information list, the continue rule,
// the checksum and the results prefix, the cache look-up, the stop request, progress, the clock
// and the step-by-step loop.
#include "app/URouteCalcul.h"

#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "common/ProgrammeTest.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"
#include "uikit/CColorEdit2.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A road whose hooks record what the window would show.
class TRouteEssai : public TRouteCalcul
{
public:
    // Each entry is the kind letter glued to the text, so a line "a" of kind 'I' is recorded as
    // "Ia".
    QStringList Lignes;
    QStringList Avancements;
    QStringList Boites;
    // Lets a test play the operator: it runs inside the road whenever messages are processed, so
    // it can press a button or raise the stop flag in mid-calculation.
    std::function<void()> SurMessages;

protected:
    void LigneInfoAjoutee(QChar type, const QString& ligne) override { Lignes << QString(type) + ligne; }
    void AfficherAvancement(const QString& p) override { Avancements << p; }
    void MessageBoite(const QString& t) override { Boites << t; }
    void TraiterMessages() override
    {
        // Calling an empty std::function would throw, and most tests leave this one unset.
        if (SurMessages)
            SurMessages();
    }
};

// Sets up one empty study, makes it the current document and installs the recording road. The
// global state points at the fixture's own objects, so TearDown must undo it before they go.
class RouteCalcul : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        UO_Commandes::InitMotsReserves();
        // An empty sleep procedure keeps waiting loops from slowing the tests.
        KQZR::Utils::FixerProcDormir([](int) {});
        Doc = std::make_unique<TFichPb>();
        // The base name "essai" comes back in the results prefix that PrefixAndChecksum expects.
        Doc->pathFic = Dossier.filePath("essai.tvk");
        UFichPb::FichPbCourant = Doc.get();
        Route.Installer();
    }
    void TearDown() override
    {
        Route.Desinstaller();
        // The current document is a plain pointer to what Doc owns, so it is cleared before Doc is
        // reset; the other order would leave it dangling for a moment.
        UFichPb::FichPbCourant = nullptr;
        Doc.reset();
        KQZR::Utils::FixerProcDormir({});
        ProgrammeTest::TearDown();
    }

    // The same "\r\n" join is used when a test recomputes the checksum, which covers the text
    // exactly as set here.
    void Texte(const QStringList& lignes) { Doc->Ed->SetJustText(lignes.join("\r\n")); }
    // Builds three heading lines, then n nodes written "i i 0 0". Counting lines from 0, node i
    // stands on line i + 2, which the error line tests rely on.
    static QStringList Noeuds(int n)
    {
        QStringList l{"OPTIONS", "TITRE essai", "NOEUDS"};
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("%1 %1 0 0").arg(i);
        return l;
    }

    QTemporaryDir Dossier;
    std::unique_ptr<TFichPb> Doc;
    TRouteEssai Route;
};

TEST_F(RouteCalcul, RepeatedLinesAreAddedOnce)
{
    // Both "  a" and "a" trim to the same line, "b " loses its blank, and the empty piece after
    // the last "\r\n" adds nothing: two lines remain.
    Route.CalcInfoCalcul("  a\r\na\r\nb \r\n", 0, 'I', 0);
    EXPECT_EQ(Route.Lignes, (QStringList{"Ia", "Ib"}));
    EXPECT_EQ(Route.CalcTxtInfo, "Ia\r\nIb\r\n");
    EXPECT_EQ(Route.NbLignesInfo, 2);
    // The same line again, even of another kind, is not added; another one is.
    Route.CalcInfoCalcul("b", 0, '_', 0);
    Route.CalcInfoCalcul("c", 0, '_', 0);
    EXPECT_EQ(Route.CalcTxtInfo, "Ia\r\nIb\r\n_c\r\n");
    EXPECT_EQ(Route.LastInfoCalc, "c");
}

TEST_F(RouteCalcul, ErrorsAndWarningsGoToTheErrorListNewestFirst)
{
    Route.CalcInfoCalcul("erreur un", 0, 'E', 12);
    Route.CalcInfoCalcul("avert", 0, 'V', 20);
    Route.CalcInfoCalcul("critique", 0, 'C', 95);
    Route.CalcInfoCalcul("info", 0, 'I', 7);
    // The 'I' line stays out of the error list, which leaves three entries: 95 at index 0, 20 at
    // index 1 and 12 at index 2.
    ASSERT_EQ(Route.ErreursListe.size(), 3u);
    EXPECT_EQ(Route.ErreursListe[0].Texte, "critique");
    EXPECT_EQ(Route.ErreursListe[0].Code, 95);
    EXPECT_EQ(Route.ErreursListe[2].Code, 12);
    EXPECT_EQ(UGlobAnalyse::DernierTexteErreur, "critique");
    // Just the 'C' line is gathered here. This is the kind of text that RegleContinuer takes as
    // its first argument and that blocks the calculation.
    EXPECT_EQ(UGlobAnalyse::AvertissementsCritiques, "critique\r\n");
}

TEST_F(RouteCalcul, TestModeOnlyPolls)
{
    UGlobAnalyse::ModeTestsAuto = true;
    Route.CalcInfoCalcul("rien", 0, 'E', 1);
    EXPECT_TRUE(Route.CalcTxtInfo.isEmpty());
    EXPECT_TRUE(Route.ErreursListe.empty());
    Route.CalcArretDemande = true;
    // Even though nothing is listed in this mode, the call must still notice the stop flag,
    // otherwise a test run could not be interrupted.
    EXPECT_THROW(Route.CalcInfoCalcul("rien", 0, 'I', 0), EAbandonSilencieux);
}

TEST_F(RouteCalcul, ContinueRule)
{
    struct TCas
    {
        const char* critiques;
        qint32 avertissements;
        const char* visu;
        qint32 noeuds;
        bool lot;
        TSuiteCalcul suite;
    };
    // Critical text wins over everything, batch included. Next, batch goes on whatever the other
    // values are. Otherwise one warning, "oui" or 100 nodes is enough to wait; 99 nodes with none
    // of these go on.
    const TCas cas[] = {
        {"", 0, "non", 99, false, TSuiteCalcul::Continuer},
        {"", 0, "non", 100, false, TSuiteCalcul::Attendre},
        {"", 0, "oui", 1, false, TSuiteCalcul::Attendre},
        {"", 1, "non", 1, false, TSuiteCalcul::Attendre},
        {"x\r\n", 0, "non", 1, false, TSuiteCalcul::Bloque},
        {"", 5, "oui", 5000, true, TSuiteCalcul::Continuer},
        {"x\r\n", 0, "non", 1, true, TSuiteCalcul::Bloque},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(URouteCalcul::RegleContinuer(c.critiques, c.avertissements, c.visu, c.noeuds, c.lot),
                  c.suite)
            << c.critiques << c.avertissements << c.visu << c.noeuds << c.lot;
}

TEST_F(RouteCalcul, NinetyNineNodesGoOnByThemselvesAHundredWait)
{
    Texte(Noeuds(99));
    // Going on by itself reaches the engine, which finds no load case.
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::EchecResolution);
    EXPECT_TRUE(Route.Boites.join('|').contains("Aucun chargement")) << Route.Boites.join('|').toStdString();
    Texte(Noeuds(100));
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::Attente);
    EXPECT_TRUE(Route.BtContActif);
    EXPECT_FALSE(Route.BtResulActif);
    EXPECT_EQ(Route.LegendeContinuer, "Continuer <F9>");
    // The calculation counts as started while it waits between the two phases; the stop button is
    // what ends it here.
    EXPECT_TRUE(UCalcul::CalculDemarre);
    // "Arrêter" between the phases goes back to the editor.
    Route.BBtCalStopClick();
    EXPECT_FALSE(UCalcul::CalculDemarre);
    EXPECT_TRUE(Route.CalcTxtInfo.endsWith("Ccalcul interrompu par l'opérateur\r\n"));
}

TEST_F(RouteCalcul, PrefixAndChecksum)
{
    const QString c = URouteCalcul::ChecksumEtude("texte", "B", "T", "D");
    // The four parts are joined in this order with no separator before the CRC is taken.
    EXPECT_EQ(c, QString::number(U_CRC::CRCChaine("texteBTD")));
    EXPECT_NE(c, URouteCalcul::ChecksumEtude("texte", "B", "T2", "D"));
    // The folder goes and so does the last extension alone: "mon.etude.tvk" gives "mon.etude",
    // then "_", the checksum and ".res".
    EXPECT_EQ(URouteCalcul::PrefixeResultatsDe("/a/b/mon.etude.tvk", "123"), "mon.etude_123.res");

    // A hundred nodes make the road stop at the wait, after the prefix has been set and before the
    // engine runs.
    Texte(Noeuds(100));
    Doc->Boutons = "BOUTON";
    Doc->SetData("TABLES", "tables");
    Doc->SetData("DIVDATA", "div");
    UGlobAnalyse::RepertoireResultats = Dossier.path() + "/";
    ASSERT_EQ(Route.DemarrerCalcul(), TFinPhase1::Attente);
    const QString attendu =
        "essai_" + URouteCalcul::ChecksumEtude(Noeuds(100).join("\r\n"), "BOUTON", "tables", "div") + ".res";
    EXPECT_EQ(UGlobAnalyse::PrefixeResultats, attendu);
}

TEST_F(RouteCalcul, CachedResultsAreFoundByNameNeverByPattern)
{
    QTemporaryDir d;
    for (const char* n : {"etude_12.resmvc", "ab_1.resmvc"}) {
        QFile f(d.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The file looked for is the prefix followed by "mvc", so "etude_12.res" finds
    // "etude_12.resmvc".
    EXPECT_TRUE(URouteCalcul::ResultatsEnCache(d.path(), "etude_12.res"));
    EXPECT_FALSE(URouteCalcul::ResultatsEnCache(d.path(), "etude_1.res"));
    // Read as a pattern, "a?_1.res" would match "ab_1.resmvc" and "*" would match both files; the
    // names are compared literally, so neither is found.
    EXPECT_FALSE(URouteCalcul::ResultatsEnCache(d.path(), "a?_1.res"));
    EXPECT_FALSE(URouteCalcul::ResultatsEnCache(d.path(), "*"));
    EXPECT_FALSE(URouteCalcul::ResultatsEnCache(QString(), "etude_12.res"));

    // Found, the caption loses its " <F9>" and "Résultats <F9>" is enabled.
    Texte(Noeuds(100));
    UGlobAnalyse::RepertoireResultats = Dossier.path() + "/";
    // The first run serves to compute the prefix, from which the cached file is then named. The
    // second run, on the unchanged text, gets the same checksum and finds it.
    ASSERT_EQ(Route.DemarrerCalcul(), TFinPhase1::Attente);
    QFile f(Dossier.filePath(UGlobAnalyse::PrefixeResultats + "mvc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The first run is still waiting at this point, so it is closed before another one starts.
    UCalcul::TerminerCalcul(true);
    ASSERT_EQ(Route.DemarrerCalcul(), TFinPhase1::Attente);
    EXPECT_TRUE(Route.BtResulActif);
    EXPECT_EQ(Route.LegendeContinuer, "Continuer");
}

TEST_F(RouteCalcul, CriticalWarningsBlockContinuing)
{
    Texte(Noeuds(2));
    // This hook runs during the first phase and raises a critical warning. Without it, two nodes
    // would go on by themselves and not stop here.
    UCalcul::PreparerListagesModele = [] { Uerr::SignalerErreur(30095); };
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::Bloque);
    EXPECT_FALSE(Route.BtContActif);
    ASSERT_EQ(Route.Boites.size(), 1);
    EXPECT_TRUE(Route.Boites[0].startsWith("Avertissement(s) critique(s) :\r\n"));
    EXPECT_TRUE(Route.Boites[0].endsWith("\r\nLe calcul ne pourra pas continuer"));
    EXPECT_FALSE(Route.BBtCalContClick(1));
}

TEST_F(RouteCalcul, ACriticalWarningLeavesTheStoredResultsUsable)
{
    Texte(Noeuds(2));
    UGlobAnalyse::RepertoireResultats = Dossier.path() + "/";
    // This run goes on to the engine and fails there for want of a load case, but by then the
    // prefix is known and can name the stored file.
    ASSERT_EQ(Route.DemarrerCalcul(), TFinPhase1::EchecResolution);
    QFile f(Dossier.filePath(UGlobAnalyse::PrefixeResultats + "mvc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    UCalcul::PreparerListagesModele = [] { Uerr::SignalerErreur(30095); };
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::Bloque);
    EXPECT_FALSE(Route.BtContActif);
    EXPECT_TRUE(Route.BtResulActif);
    EXPECT_FALSE(Route.BBtCalContClick(1));
    qint32 mode = 0;
    // The hook notes the results mode at the moment the system is numbered. A mode still at 0
    // would mean that the click never got that far.
    UCalcul::NumeroterSysteme = [&mode] { mode = UGlobAnalyse::ModeResultats; };
    Route.BBtCalContClick(2);
    EXPECT_EQ(mode, 2);
}

TEST_F(RouteCalcul, TheStopMarksNoLine)
{
    Texte(Noeuds(3));
    // The operator presses "Stopper" once, during the first message.
    bool appuye = false;
    Route.SurMessages = [this, &appuye] {
        // The flag is raised once only, since a later message would set it again and hide whether
        // the road had cleared it.
        if (!appuye)
            Route.CalcArretDemande = true;
        appuye = true;
    };
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::EchecLecture);
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 181);
    // A stop is no fault of the text, so the line is -1 and the editor has nothing to mark.
    EXPECT_EQ(UGlobAnalyse::LigneErreur, -1);
    EXPECT_EQ(Doc->LigErr0, -1);
    EXPECT_FALSE(Route.CalcArretDemande);
    EXPECT_FALSE(UCalcul::CalculDemarre);
}

TEST_F(RouteCalcul, AReadingErrorMarksItsLine)
{
    QStringList l = Noeuds(36);
    l << "40 1 2 3 4 5";
    Texte(l);
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::EchecLecture);
    EXPECT_EQ(Doc->LigErr0, 39);
    EXPECT_EQ(Doc->Ed->ObjetLigne(39)->IxCouleurForcee1, 11);
    EXPECT_EQ(Doc->Ed->FCaret.y(), 39);
    // The error column counts from 1 and the caret from 0, hence the difference of one.
    EXPECT_EQ(Doc->Ed->FCaret.x(), UGlobAnalyse::ColonneErreur - 1);
    EXPECT_GT(UGlobAnalyse::ColonneErreur, 1);
    // The elapsed time closes the list.
    EXPECT_TRUE(Route.CalcTxtInfo.endsWith("_00:00:00\r\n")) << Route.CalcTxtInfo.toStdString();
}

TEST_F(RouteCalcul, ProgressAndClock)
{
    qint64 t = 1000;
    Route.Horloge = [&t] { return t; };
    // With a total of 0 the value is taken as a percentage already. With 200, 25 gives 12.5.
    // Halves go to the even neighbour: 37.5 shows "38%" and 12.5 shows "12%".
    Route.CalcInitAvct(0);
    Route.CalcAvctCalcul(37.5);
    Route.CalcInitAvct(200);
    Route.CalcAvctCalcul(25);
    Route.CalcAvctCalcul(200);
    EXPECT_EQ(Route.Avancements, (QStringList{"38%", "12%", "100%"}));
    Route.TopTimCalcul(true);
    // The clock is in milliseconds: 3723999 is 1 h, 2 min, 3 s and 999 ms, and the unfinished
    // second is dropped.
    t += 3723999;
    EXPECT_EQ(Route.TexteDureeCalcul(), "01:02:03");
    Route.CalcArretDemande = true;
    EXPECT_THROW(Route.CalcAvctCalcul(1), EAbandonSilencieux);
}

TEST_F(RouteCalcul, StepByStepLoop)
{
    TAnalFic lecteur;
    UGlobAnalyse::LecteurCourant = &lecteur;
    // Clears the global reader pointer however the test ends, even by an exception. Declared after
    // the reader, it is destroyed first, so the pointer never outlives its target.
    struct TRemise
    {
        ~TRemise() { UGlobAnalyse::LecteurCourant = nullptr; }
    } remise;

    // Not in step-by-step mode: nothing waits.
    int tranches = 0;
    Route.SurMessages = [&] { ++tranches; };
    Route.PasAPasLigne(4);
    EXPECT_EQ(tranches, 0);

    // "pas à pas" after three slices: the mode stays; "continuer" switches it off.
    lecteur.ModeAnalysePAP = true;
    // The wait keeps processing messages until a button answers; here the answer comes on the
    // third slice.
    Route.SurMessages = [&] {
        if (++tranches == 3)
            Route.BtPAPClick(1);
    };
    Route.PasAPasLigne(4);
    EXPECT_EQ(Doc->LigPAP0, 4);
    EXPECT_TRUE(lecteur.ModeAnalysePAP);
    tranches = 0;
    Route.SurMessages = [&] { Route.BtPAPClick(2); };
    Route.PasAPasLigne(5);
    EXPECT_FALSE(lecteur.ModeAnalysePAP);

    // "Stopper" during the wait is error 181.
    lecteur.ModeAnalysePAP = true;
    bool appuye = false;
    Route.SurMessages = [&] {
        if (!appuye)
            Route.CalcArretDemande = true;
        appuye = true;
    };
    EXPECT_THROW(Route.PasAPasLigne(6), EAbandonSilencieux);
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 181);

    // Batch answers "continuer" at once.
    lecteur.ModeAnalysePAP = true;
    Route.ModeLot = true;
    Route.SurMessages = [] { FAIL() << "no wait in batch"; };
    Route.PasAPasLigne(7);
    EXPECT_FALSE(lecteur.ModeAnalysePAP);
}

TEST_F(RouteCalcul, ErrorHelpLooksUpTheCodeModuloAThousand)
{
    // Each entry starts with "$$$" and its number and runs to the next "$$$". Codes 1012 and 2012
    // both lead to entry 12, 20003 to entry 3, and 7 has none.
    Uerr::TexteAideErreurs = "$$$12\r\ndonnées en trop\r\n$$$3\r\nfonction\r\n$$$";
    EXPECT_EQ(URouteCalcul::TexteAideErreurListe(1012),
              "Erreur 1012 : données en trop\r\n\r\n\r\n(modifiez le fichier AIDE_ERREURS.TXT si cette aide "
              "vous semble incomplète)");
    EXPECT_TRUE(URouteCalcul::TexteAideErreurListe(20003).startsWith("Erreur 20003 : fonction\r\n"));
    EXPECT_TRUE(URouteCalcul::TexteAideErreurListe(7).contains("aucune autre aide n'est disponible"));
    UGlobAnalyse::DernierTexteErreur = "** arrêt";
    UGlobAnalyse::DernierCodeErreur = 2012;
    EXPECT_EQ(URouteCalcul::TexteRevoirErreur(), "** arrêt\r\n\r\ndonnées en trop\r\n");
}

TEST_F(RouteCalcul, EvaluateListsTheVariablesBeforeTheLine)
{
    // No calculation has been started: the button must be able to list the variables on its own.
    Route.BtPAPevalClick();
    ASSERT_FALSE(Route.Lignes.isEmpty());
    EXPECT_TRUE(Route.Lignes.contains("_Evaluation des variables :"));
    EXPECT_TRUE(Route.CalcTxtInfo.contains("_(avant exécution de la ligne "));
}

TEST_F(RouteCalcul, AFailedPreparationStillLeavesTheCalculationPage)
{
    Texte(Noeuds(2));
    Doc->SetData("UNITES", "VUx\t1");
    EXPECT_EQ(Route.DemarrerCalcul(), TFinPhase1::EchecLecture);
    EXPECT_FALSE(UCalcul::CalculDemarre);
    // A single box shows that the failure is reported once, not again when the calculation is
    // closed.
    EXPECT_EQ(Route.Boites.size(), 1);
    // The end ran: the elapsed time closes the list.
    EXPECT_TRUE(Route.CalcTxtInfo.endsWith("_00:00:00\r\n")) << Route.CalcTxtInfo.toStdString();
}

} // namespace
