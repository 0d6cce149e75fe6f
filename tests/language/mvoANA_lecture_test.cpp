/*
 * Reads whole study texts through the analyser and checks what is left behind: globals, messages,
 * the error number with its line, and the order of the steps run. Starting an analysis, closing
 * the blocks and ending the analysis are sequences of named steps; tests swap their routines, or
 * the line readers, for lambdas that write into a journal. The reading tests pass a header plus
 * some lines to Lire and then look at global state, so the checks on one text must come before the
 * next call. Error lines count from zero.
 */
#include "AnalyseTest.h"

#include "model/UO_Couches.h"

using namespace UGlobAnalyse;

namespace {

class LectureTest : public AnalyseTest
{
};

// Every step of a sequence replaced by a note of its name: the names in running order.
QStringList OrdreDe(mvoANA::TSequence& sequence, const std::function<void()>& lancer, QStringList& journal)
{
    // The steps are taken by reference because the new routines must land in the sequence itself;
    // they stay there after the function returns.
    for (mvoANA::TEtape& e : sequence) {
        // The lambda gets its own copy of the name, while the journal is held by reference and so
        // has to outlive the routines.
        const QString nom = e.Nom;
        e.Routine = [&journal, nom] { journal.append(nom); };
    }
    // One journal serves several sequences in turn, so the entries of the previous run are dropped
    // first.
    journal.clear();
    lancer();
    return journal;
}

} // namespace

TEST_F(LectureTest, SequencesOfTheAnalysis)
{
    // The full list is compared in order: a step added, removed, renamed or moved makes the test
    // fail.
    const QStringList init = {
        "RazMarqueurNumerotation",
        "InitialiserParamsCalcul",
        "InitialiserObjets",
        "ViderTextesCommandes",
        "InitialiserErreurs",
        "LangageEtendu",
        "InitialiserEtude",
        "CouleurCourante",
        "EffacerReferenceFlambement",
        "InitialiserTextesEtude",
        "ModeCoordonneesCOR",
        "InitEtatAnalyse",
        "OptionNOP",
        "InitUnitesDeBase",
        "InitialiserProgramme",
        "InitialiserGroupes",
        "InitialiserBlocs",
        "InitialiserCouches",
        "InitialiserElements",
        "InitialiserReglagesBarres",
        "InitialiserProfiles",
        "InitialiserMaillages",
        "InitialiserReperes",
        "InitialiserNoeuds",
        "ChargerMateriaux",
        "ViderTypesBarres",
        "ViderJoints",
        "InitialiserParois",
        "InitialiserCombinaisons",
        "InitialiserMasses",
        "InitialiserChargements",
        "InitialiserMaxi",
        "InitRequetes",
    };
    const QStringList finBlocs = {
        "CalculerEncombrementModele",   "FigerListesElements", "FigerListeTypesBarres",
        "NumeroterMateriauxIncorpores", "FigerListePoutres",   "FigerTypesGroupes",
    };
    // ViderJoints stands both here and in the start sequence, so a step name identifies a step
    // only within its own sequence.
    const QStringList finAnalyse = {
        "ViderBlocs",           "LibererNoeuds",    "LibererElements", "LibererProfilesAnalyse",
        "LibererMaillages",     "ViderMateriaux",   "LibererParois",   "LibererCombinaisons",
        "ViderReperes",         "LibererProgramme", "ViderGroupes",    "ViderJoints",
        "LibererTousLesObjets", "ViderCouches",     "LibererMasses",   "LibererChargements",
        "LibererMaxi",          "LibererRequetes",
    };
    EXPECT_EQ(OrdreDe(mvoANA::EtapesInitAnalyse, mvoANA::InitAnalyse, Journal), init);
    EXPECT_EQ(OrdreDe(mvoANA::EtapesFinBlocs, mvoANA::FinBlocs, Journal), finBlocs);
    EXPECT_EQ(OrdreDe(mvoANA::EtapesFinAnalyse, mvoANA::FinAnalyse, Journal), finAnalyse);

    // A later module fills its step by name; a name the sequence does not hold is refused.
    RedemarrerProgramme();
    // The notes installed by OrdreDe must be gone at this point; with them still in place
    // InitAnalyse would write the whole list of names instead of the single word.
    Journal.clear();
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, "ViderTypesBarres", Note("types"));
    mvoANA::InitAnalyse();
    EXPECT_EQ(Journal, QStringList{"types"});
    EXPECT_THROW(mvoANA::FixerEtape(mvoANA::EtapesFinBlocs, "Inconnue", {}), Exception);
    EXPECT_THROW(mvoANA::ExecuterEtape(mvoANA::EtapesFinBlocs, "Inconnue"), Exception);
}

TEST_F(LectureTest, InitAnalyseResetsTheStudy)
{
    // The values set here differ from those expected after the call, so a reset that was left out
    // would show.
    MVOCAGL::TitreEtude = "ancien";
    MVOCAGL::EtatEtude = 3;
    MVOCAGL::CoefGlobalCharges = 2;
    UGlobAnalyse::AxeVerticalZ = 1;
    UGlobAnalyse::DernierCodeErreur = 9;
    UGlobAnalyse::LigneErreur = 4;
    // The document reference is derived from this path: the folder and the last extension go, the
    // inner dot stays, so pont.b.tvk gives pont.b.
    UGlobAnalyse::NomFichierEtude = "/tmp/etudes/pont.b.tvk";
    UGlobAnalyse::CheminModeleWordDefaut = "/modeles/tramvik.dot";
    MVOANA_G::ModeLIST = true;
    UBaseDo::CouleurCourante = 7;
    mvoANA::InitAnalyse();
    EXPECT_EQ(MVOCAGL::TitreEtude, "");
    EXPECT_EQ(MVOCAGL::EtatEtude, 0);
    EXPECT_EQ(MVOCAGL::CoefGlobalCharges, 1.0);
    EXPECT_EQ(MVOCAGL::TypeStructure, -1);
    EXPECT_EQ(UGlobAnalyse::AxeVerticalZ, 0);
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
    // Minus one cannot be mistaken for a position, since 0 is the first line of a text.
    EXPECT_EQ(UGlobAnalyse::LigneErreur, -1);
    EXPECT_EQ(MVOCAGL::RefDocEtude, "pont.b");
    EXPECT_EQ(UGlobAnalyse::CheminModeleWord, "/modeles/tramvik.dot");
    EXPECT_FALSE(MVOANA_G::ModeLIST);
    EXPECT_EQ(UBaseDo::CouleurCourante, -1);
    // The headless document is of version 6: the extended language is on.
    EXPECT_TRUE(UGlobAnalyse::LangageEtendu);
    // The first InitAnalyse already took its decision from version 6, so the analysis is ended and
    // started again for the answer 5 to count.
    TRemplacement version(UGlobAnalyse::LiensDocument.VersionFichier, [] { return 5; });
    mvoANA::FinAnalyse();
    mvoANA::InitAnalyse();
    EXPECT_FALSE(UGlobAnalyse::LangageEtendu);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(UO_Couches::CoucheCourante);
    EXPECT_EQ(UO_Couches::CoucheCourante->NomObj(), "_");
}

TEST_F(LectureTest, EndOfTheText)
{
    // FIN outside every control command ends the reading: what follows is not read.
    EXPECT_TRUE(Lire(Entete() << "FIN"
                              << "n'importe quoi 1 2 3"
                              << "OPTIONS PP"));
    // The OPTIONS PP placed after FIN would have set this flag, as the second reading shows; false
    // proves that the line was not reached.
    EXPECT_FALSE(MVOCAGL::ProblemePlan);
    EXPECT_EQ(MVOANA_G::EtatAnalyse.CdeActive, 7);
    // Without FIN the text ends at its last line.
    EXPECT_TRUE(Lire(Entete("OPTIONS PP")));
    EXPECT_TRUE(MVOCAGL::ProblemePlan);
    EXPECT_EQ(Messages(u'_').first(), "lecture du fichier . . .");
    // The current reader exists only while a text is being read, so code outside a reading must
    // not count on this pointer.
    EXPECT_EQ(UGlobAnalyse::LecteurCourant, nullptr);
}

TEST_F(LectureTest, NullSectionsNest)
{
    // The two NUL open two levels. The first FNUL closes the inner one, so "deux" is still
    // skipped; the second closes the outer one and "trois" is read.
    EXPECT_TRUE(Lire(Entete() << "NUL"
                              << "NUL"
                              << "OBS un"
                              << "FNUL"
                              << "OBS deux"
                              << "FNUL junk ignored"
                              << "OBS trois"));
    EXPECT_EQ(ObservationsEtude, "trois\r\n");

    EXPECT_FALSE(Lire({"FNUL"}));
    EXPECT_EQ(Erreur(), 1);
    EXPECT_EQ(LigneErreur, 0);
}

TEST_F(LectureTest, SkippedBranchesFollowTheStructure)
{
    // The inner SI is counted although its branch is skipped: its FIN closes that SI and not the
    // outer one, so "c" stays skipped and SINON still belongs to SI FAUX.
    EXPECT_TRUE(Lire(Entete() << "SI FAUX"
                              << "  OBS a"
                              << "  SI VRAI"
                              << "    OBS b"
                              << "  FIN"
                              << "  OBS c"
                              << "  DEBUG sauté"
                              << "SINON"
                              << "  OBS d"
                              << "FIN"
                              << "OBS e"));
    EXPECT_EQ(ObservationsEtude, "d\r\ne\r\n");
    // A skipped DEBUG still leaves a trace, with its text behind the SAUTE mark.
    EXPECT_TRUE(Messages(u'_').contains("SAUTE : sauté"));

    // An executed SI skips its SINON part.
    EXPECT_TRUE(Lire(Entete() << "SI VRAI"
                              << "  OBS a"
                              << "SINON"
                              << "  OBS b"
                              << "FIN"
                              << "OBS c"));
    EXPECT_EQ(ObservationsEtude, "a\r\nc\r\n");

    // Skipped lines must still nest correctly. The POUR is the innermost open command when SINON
    // arrives, and a SINON can only answer a SI, hence error 69.
    EXPECT_FALSE(Lire(Entete() << "SI FAUX"
                               << "POUR I SUR 1"
                               << "SINON"
                               << "FIN"
                               << "FIN"));
    EXPECT_EQ(Erreur(), 69);
    EXPECT_FALSE(Lire(Entete() << "SINON"));
    EXPECT_EQ(Erreur(), 69);
}

TEST_F(LectureTest, StepByStepAndEcho)
{
    QList<qint32> lignes;
    QList<bool> modes;
    // The procedure records the line about to be handled and the step mode at that moment, which
    // lets the two lists be compared entry by entry.
    mvoANA::ProcPasAPas = [&](qint32 ligne0) {
        lignes.append(ligne0);
        modes.append(UGlobAnalyse::LecteurCourant->ModeAnalysePAP);
    };
    // PAP followed by a command on the same line executes that command.
    EXPECT_TRUE(Lire(Entete() << "PAP OBS vu"
                              << "LIST"
                              << "SO"
                              << "; commentaire"
                              << "OBS deux"
                              << "FLIST"
                              << "FSO"
                              << "OBS trois"));
    EXPECT_EQ(ObservationsEtude, "vu\r\ndeux\r\ntrois\r\n");
    EXPECT_EQ(lignes, (QList<qint32>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
    // The third entry is already true: for the PAP line the call comes once the mode is on, with
    // the command that follows PAP on that line.
    EXPECT_EQ(modes, (QList<bool>{false, false, true, true, true, true, true, true, true}));
    // The lines read while LIST or SO is on are echoed, once when both are on.
    QStringList echos;
    // The filter keeps the echoes of the commands under test and drops other messages, such as the
    // one that announces the reading.
    for (const QString& t : Messages(u'_'))
        if (t.startsWith("OBS") || t.startsWith("FLIST") || t.startsWith("SO") || t.startsWith("FSO"))
            echos.append(t);
    // LIST itself is not echoed, but SO is, as LIST is on by then. After FLIST the echo goes on
    // through SO up to FSO, and "OBS trois" comes after both have ended.
    EXPECT_EQ(echos, (QStringList{"SO", "OBS deux", "FLIST", "FSO"}));

    // No step mode in a preview.
    modes.clear();
    // The procedure is still called in a preview, otherwise the emptied list would have no last
    // entry; PAP just leaves the mode off.
    EXPECT_TRUE(Lire(Entete() << "PAP"
                              << "OBS x",
                     true));
    EXPECT_FALSE(modes.last());
}

TEST_F(LectureTest, UnclosedCommands)
{
    EXPECT_FALSE(Lire(Entete() << "POUR %I SUR 1 A 2"
                               << "OBS x"));
    // The message counts lines from one: two header lines, then POUR on the third.
    EXPECT_TRUE(Messages(u'_').contains("commande POUR non close l. 3"));
    EXPECT_EQ(Erreur(), 114);
    // The failed reading must also unwind the stack of open commands, so nothing of it is left for
    // the next text.
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);

    // An open SI is accepted in a preview, where the text may be incomplete; the same kind of
    // omission is an error in a full reading.
    EXPECT_TRUE(Lire(Entete() << "SI VRAI"
                              << "OBS x",
                     true));
    for (const QString& t : Messages(u'_'))
        EXPECT_FALSE(t.contains("non close")) << t.toStdString();
}

TEST_F(LectureTest, BlockLinesAndAssignments)
{
    QStringList lues;
    // The reader is called with true when the block opens and with false for a line of it; only
    // the latter has text to collect.
    mvoANA::AnalyserLigneNoeuds = [&](bool debut) {
        if (debut)
            return;
        lues.append(UGlobAnalyse::LecteurCourant->LireFinLigne(true));
    };
    // LG is declared above the header, so "LG = 3" is an assignment even inside the block. INCONNU
    // is no variable, and its line goes to the block's reader like "1 0 0". %N needs no
    // declaration.
    EXPECT_TRUE(Lire(QStringList{"REEL LG"} << Entete() << "NOEUDS"
                                            << "LG = 3"
                                            << "INCONNU 4"
                                            << "1 0 0"
                                            << "%N = 2"));
    ASSERT_TRUE(Var("LG")) << TexteErreur().toStdString();
    EXPECT_EQ(Var("LG")->val_D(), 3.0);
    EXPECT_EQ(Var("%N")->val_I(), 2);
    EXPECT_EQ(lues, (QStringList{"INCONNU 4", "1 0 0"}));

    struct Cas
    {
        QStringList texte;
        qint32 erreur;
        qint32 ligne0;
    } cas[] = {
        {QStringList{"OPTIONS PP"} << "TITRE t"
                                   << "OBS a"
                                   << "FLIST 3",
         12, 3},
        {{">>E", "OPTIONS"}, 9, 0},
        {{"FONCTION ENTIER F", "FINFONCTION", "OPTIONS", "ENTIER M"}, 59, 3},
        {{"OPTIONS", "FONCTION ENTIER F"}, 59, 1},
        {{"FONCTION ENTIER F", "F = 1", "ENTIER K", "FINFONCTION"}, 59, 2},
        {{"OPTIONS", "TITRE t", "NOEUDS", "SSTITRE x"}, 13, 3},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(c.texte), c.erreur)) << c.texte.join('/').toStdString();
        EXPECT_EQ(LigneErreur, c.ligne0) << c.texte.join('/').toStdString();
    }
    // Before the first block a lone word passes; anything after it is error 12.
    EXPECT_TRUE(Lire({"NOEUDS", "OPTIONS"}));
    EXPECT_FALSE(Lire({"NOEUDS 2", "OPTIONS"}));
    EXPECT_EQ(Erreur(), 12);
}

TEST_F(LectureTest, EmptySlotsNameWhatIsMissing)
{
    // The dynamic options have their reader; its slot emptied stands for one not built.
    mvoANA::LireOptionsDynamiques = nullptr;
    struct Cas
    {
        QStringList lignes;
        QString fin;
    } cas[] = {
        {{"CALSIS"}, "CALSIS : spécification non implantée (erreur 103 )"},
        {{"CALDYN"}, "CALDYN : spécification non implantée (erreur 103 )"},
    };
    // The command is accepted as a word but ends in error 103, and the text starts with the
    // command's name so that the user sees what is lacking.
    for (const Cas& c : cas) {
        EXPECT_FALSE(Lire(Entete() << c.lignes));
        EXPECT_EQ(Erreur(), 103);
        EXPECT_TRUE(TexteErreur().contains(c.fin)) << TexteErreur().toStdString();
    }
}

TEST_F(LectureTest, EndStepsRunWhenTheLoopEndsNormally)
{
    mvoANA::TerminerChargementCourant = Note("TerminerChargementCourant");
    mvoANA::OrganiserCasDeCharge = Note("OrganiserCasDeCharge");
    mvoANA::FinaliserMasses = Note("FinaliserMasses");
    // The steps of FinBlocs keep working: each routine is copied, then wrapped. Consecutive steps
    // add one "FinBlocs" between them, so the journal shows when the sequence ran without listing
    // its steps.
    for (mvoANA::TEtape& e : mvoANA::EtapesFinBlocs) {
        const auto routine = e.Routine;
        e.Routine = [this, routine] {
            if (Journal.isEmpty() || Journal.last() != "FinBlocs")
                Journal.append("FinBlocs");
            // A step may have no routine, and an empty one must not be called.
            if (routine)
                routine();
        };
    }
    MVOCAGL::RapportActif = true;
    // The line reader ends on a critical warning: the cases are still numbered.
    mvoANA::AnalyserLigneNoeuds = [](bool debut) {
        if (!debut) {
            // The line is consumed before the warning is raised.
            UGlobAnalyse::LecteurCourant->LireFinLigne(true);
            Uerr::SignalerErreur(30086);
        }
    };
    EXPECT_TRUE(Lire(Entete() << "NOEUDS"
                              << "1"));
    // Lire returned true, yet the warning's number remains readable after the end steps.
    EXPECT_EQ(DernierCodeErreur, 30086);
    EXPECT_EQ(Journal, (QStringList{"TerminerChargementCourant", "OrganiserCasDeCharge", "FinaliserMasses",
                                    "FinBlocs"}));
    EXPECT_EQ(MVOCAGL::RapportExecution, "numérote les cas de charge\r\n");

    // An error, or a free-text stop, skips them: FinBlocs alone runs, the reader is freed.
    Journal.clear();
    // The warning on line "1" does not stop the reading, which goes on to FLIST 2 and fails there
    // with error 12.
    EXPECT_FALSE(Lire(Entete() << "NOEUDS"
                               << "1"
                               << "FLIST 2"));
    EXPECT_EQ(Erreur(), 12);
    EXPECT_EQ(Journal, QStringList{"FinBlocs"});
    EXPECT_EQ(UGlobAnalyse::LecteurCourant, nullptr);
    Journal.clear();
    EXPECT_FALSE(Lire(Entete() << "DOT /pas/de/fichier.dot"));
    // This stop carries a text and no error number, but it takes the same way out as a numbered
    // error.
    EXPECT_EQ(TexteErreur(), "** erreur fichier inconnu : /pas/de/fichier.dot");
    EXPECT_EQ(Journal, QStringList{"FinBlocs"});
}

TEST_F(LectureTest, ButtonsBecomeVariables)
{
    // One button per line: name, tab, T or F. They become boolean variables before the text is
    // read, so the condition is true AND NOT false.
    TexteBoutonsEtude = "CHARGE\tT\r\nVENT\tF\r\n";
    EXPECT_TRUE(Lire(Entete() << "SI CHARGE ET NON VENT"
                              << "OBS oui"
                              << "FIN"));
    EXPECT_EQ(ObservationsEtude, "oui\r\n");
    ASSERT_TRUE(Var("VENT"));
    EXPECT_FALSE(Var("VENT")->val_B());
}

TEST_F(LectureTest, ProceduresOfTheLowerSubsystems)
{
    // The main window's targets, when set, replace the headless procedures.
    QStringList infos;
    mvoANA::CiblesRappels.InfoCalcul = [&](const QString& t, double, QChar, qint32) { infos.append(t); };
    // The target gives twice the bar number, so LB(4) must yield 8; any other value would mean
    // that the headless procedure was still in use.
    mvoANA::CiblesRappels.FonctionLgBarre = [](double& r, qint32 n) {
        r = n * 2.0;
        return true;
    };
    // The targets are taken over by this call, so they have to be set before it.
    mvoANA::InitRappelsIHM();
    EXPECT_TRUE(Lire(Entete() << "%%L = LB(4)"
                              << "DEBUG fait"));
    EXPECT_EQ(Var("%%L")->val_D(), 8.0);
    EXPECT_TRUE(infos.contains("fait"));
    // The message went to the target alone; the headless list of recorded messages stays empty.
    EXPECT_TRUE(UGlobAnalyse::InfosCalculEnregistrees.empty());
}
