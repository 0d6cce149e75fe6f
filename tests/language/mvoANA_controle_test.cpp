#include "AnalyseTest.h"

#include "study/UCalculsTest.h"

using namespace UGlobAnalyse;

namespace {

class ControleTest : public AnalyseTest
{
protected:
    // The text of a study whose OPTIONS block holds these lines, after the declarations.
    bool LireOptions(const QStringList& declarations, const QStringList& lignes)
    {
        return Lire(QStringList(declarations) << Entete() << lignes);
    }
};

} // namespace

TEST_F(ControleTest, PourOverIntegersAndReals)
{
    EXPECT_TRUE(LireOptions({"ENTIER IX", "ENTIER SOM"},
                            {"SOM = 0", "POUR IX SUR 1 A 3", "  SOM = SOM*10+IX", "FIN", "IX = 7"}));
    EXPECT_EQ(Var("SOM")->val_I(), 123);
    EXPECT_EQ(Var("IX")->val_I(), 7); // assignable again after its FIN

    EXPECT_TRUE(
        LireOptions({}, {"%%S = 0", "POUR %%X SUR 0.5, 1, 1.5", "  %%S = %%S+%%X", "  %N = %N+1", "FIN"}));
    EXPECT_EQ(Var("%%S")->val_D(), 3.0);
    EXPECT_EQ(Var("%N")->val_I(), 3);

    // The second value is no number: error 11 at the first FIN.
    EXPECT_FALSE(LireOptions({}, {"POUR %%X SUR 0.5, deux, 1.5", "  %N = %N+1", "FIN"}));
    EXPECT_EQ(Erreur(), 11);
    EXPECT_EQ(LigneErreur, 4);
    EXPECT_EQ(Var("%N")->val_I(), 1);

    struct Cas
    {
        QStringList declarations;
        QString ligne;
        qint32 erreur;
    } cas[] = {
        {{}, "POUR SUR 1 A 3", 78},
        {{"ENTIER IX"}, "POUR IX 1 A 3", 9},
        {{"ENTIER IX"}, "POUR IX SUR", 80},
        {{"TEXTE TXT"}, "POUR TXT SUR 1 A 3", 79},
        {{"BOOLEEN BO"}, "POUR BO SUR 1", 79},
        {{"ENTIER TB[2]"}, "POUR TB SUR 1", 79},
        {{}, "POUR K SUR 1", 73},
        {{"ENTIER IX"}, "POUR IX SUR 1 A 2\r\nIX = 5", 72},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(ErreurLue(LireOptions(c.declarations, {c.ligne, "FIN"}), c.erreur))
            << c.ligne.toStdString();
    }
}

TEST_F(ControleTest, TantQue)
{
    EXPECT_TRUE(LireOptions({}, {"%N = 0", "TANTQUE %N < 4", "  %N = %N+1", "FIN", "OBS fini"}));
    EXPECT_EQ(Var("%N")->val_I(), 4);
    EXPECT_EQ(ObservationsEtude, "fini\r\n");
    // False at once: the body is skipped.
    EXPECT_TRUE(LireOptions({}, {"%N = 9", "TANTQUE %N < 4", "  %N = 0", "FIN"}));
    EXPECT_EQ(Var("%N")->val_I(), 9);
    EXPECT_FALSE(LireOptions({}, {"TANTQUE 3", "FIN"}));
    EXPECT_EQ(Erreur(), 9);
}

TEST_F(ControleTest, EndlessLoopStopsOnTheOperatorsRequest)
{
    qint32 pas = 0;
    ProcAvct = [&pas](double) {
        if (++pas == 500)
            ArretDemande = true;
        CheckArretParDefaut();
    };
    EXPECT_FALSE(LireOptions({}, {"TANTQUE VRAI", "  %N = %N+1", "FIN"}));
    EXPECT_EQ(Erreur(), 181);
    EXPECT_GT(Var("%N")->val_I(), 100);

    // Inside a function body as well.
    pas = 0;
    EXPECT_FALSE(Lire({"FONCTION ENTIER FN(ENTIER A)", "TANTQUE VRAI", "%K = %K+1", "FIN", "FINFONCTION",
                       "OPTIONS", "TITRE t", "%N = FN(1)"}));
    EXPECT_EQ(Erreur(), 181);
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);
}

TEST_F(ControleTest, SiIm)
{
    EXPECT_TRUE(LireOptions({}, {"SIIM VRAI OBS tout le reste", "SIIM FAUX OBS jamais",
                                 "SIIM 1>2 OBS a // OBS b", "SIIM 2>1 OBS c // OBS d"}));
    EXPECT_EQ(ObservationsEtude, "tout le reste\r\nb\r\nc\r\n");
    EXPECT_FALSE(LireOptions({}, {"SIIM 3 OBS x"}));
    EXPECT_EQ(Erreur(), 9);
}

TEST_F(ControleTest, Jumps)
{
    // Back to a label before a POUR: allowed, and the POUR is closed.
    EXPECT_TRUE(LireOptions({"ENTIER IX"}, {"%N = 0", ">>DEBUT", "%N = %N+1", "POUR IX SUR 1 A 5",
                                            "  SI %N < 3", "    ALLERA DEBUT", "  FIN", "FIN", "IX = 1"}));
    EXPECT_EQ(Var("%N")->val_I(), 3);
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);

    // Forward over an executed FIN: skipping goes on to the label.
    EXPECT_TRUE(LireOptions({}, {"SI VRAI", "  ALLERA LA", "FIN", "OBS saute", ">>LA", "OBS arrive"}));
    EXPECT_EQ(ObservationsEtude, "arrive\r\n");
    // Forward over the SINON of an executed SI: its else-part is not run.
    EXPECT_TRUE(LireOptions(
        {}, {"SI VRAI", "  ALLERA LA", "SINON", "  OBS sinon", "FIN", "OBS saute", ">>LA", "OBS arrive"}));
    EXPECT_EQ(ObservationsEtude, "arrive\r\n");
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);

    // A backward jump inside a loop body, on each turn.
    EXPECT_TRUE(LireOptions({}, {"%N = 0", "TANTQUE %N < 6", "  %N = %N+1", "  >>ICI", "  %N = %N+1",
                                 "  SI %N = 4", "    ALLERA ICI", "  FIN", "FIN"}));
    EXPECT_EQ(Var("%N")->val_I(), 7);

    const TCasErreur cas[] = {
        // Into a SI skipped over.
        {{"ALLERA DEDANS", "SI FAUX", ">>DEDANS", "FIN"}, 124, "DEDANS : destination"},
        // Into a POUR from outside.
        {{"ALLERA B", "POUR %I SUR 1 A 2", ">>B", "FIN"}, 124, "B : destination"},
        {{">>E", "OBS a", ">>E"}, 123, "E : étiquette"},
        {{">>%E"}, 123, "%E : étiquette"},
        {{">>"}, 123, "étiquette manquante"},
        {{"ALLERA"}, 9, "erreur de syntaxe"},
        // Still waiting at the end of the text.
        {{"ALLERA NULLEPART", "OBS a"}, 124, "NULLEPART : destination"},
        // A FIN on an empty stack ends the reading; the jump is still waiting.
        {{"ALLERA X", "FIN", "FIN", ">>X"}, 124, "X : destination"},
        {{"ALLERA X", "SINON", ">>X"}, 69, "SI/SINON"},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(LireOptions({}, c.lignes), c.erreur, c.texte))
            << c.lignes.join('/').toStdString();
    }
}

TEST_F(ControleTest, FunctionsAndProcedures)
{
    EXPECT_TRUE(Lire({"REEL SOM",
                      "FONCTION ENTIER FACT(ENTIER N)",
                      "SI N < 2",
                      "  FACT = 1",
                      "SINON",
                      "  FACT = N*FACT(N-1)",
                      "FIN",
                      "FINFONCTION",
                      "FONCTION EXEC AJOUTER(REEL V, ENTIER K)",
                      "SI K = 0",
                      "  QUITTER",
                      "FIN",
                      "SOM = SOM+V*K",
                      "FINFONCTION",
                      "FONCTION EXEC VIDE",
                      "FINFONCTION",
                      "OPTIONS",
                      "TITRE t",
                      "%F = FACT(5)",
                      "EXEC AJOUTER(1.5, 2)",
                      "EXEC AJOUTER(100, 0)",
                      "EXEC VIDE",
                      "EXEC VIDE()",
                      "OBS suite"}));
    EXPECT_EQ(Var("%F")->val_I(), 120);
    EXPECT_EQ(Var("SOM")->val_D(), 3.0);
    EXPECT_EQ(ObservationsEtude, "suite\r\n");
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);
    const TFonction* f = UO_Prog::Variables->TrouverFoncExec("AJOUTER");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->prms, "2\tV\t1\tK");
    EXPECT_EQ(f->nbprms, 2);

    // A function's own labels.
    EXPECT_TRUE(Lire({"FONCTION ENTIER COMPTE(ENTIER N)", "%I = 0", ">>ENCORE", "%I = %I+1", "SI %I < N",
                      "  ALLERA ENCORE", "FIN", "COMPTE = %I", "FINFONCTION", "OPTIONS", "TITRE t",
                      "%C = COMPTE(4)"}));
    EXPECT_EQ(Var("%C")->val_I(), 4);
    // Called before the first block too (its labels are not met again).
    EXPECT_TRUE(Lire({"FONCTION ENTIER COMPTE(ENTIER N)", "%I = 0", ">>ENCORE", "%I = %I+1", "SI %I < N",
                      "  ALLERA ENCORE", "FIN", "COMPTE = %I", "FINFONCTION", "ENTIER TB[COMPTE(3)]",
                      "OPTIONS", "TITRE t", "%C = COMPTE(4)"}));
    EXPECT_EQ(Var("%C")->val_I(), 4);
    EXPECT_EQ(Var("TB")->NbElts(1), 3);

    const TCasErreur cas[] = {
        {{"ENTIER I"}, 117, "I : nom de variable illégal ou déjà défini :   (erreur 117 )"},
        {{"ENTIER AA", "REEL AA"}, 117, "AA : nom de variable"},
        {{"ENTIER AA", "FONCTION REEL AA"}, 117, "AA : nom de variable"},
        {{"FONCTION ENTIER"}, 9, ""},
        {{"FONCTION CHOSE F"}, 9, ""},
        {{"FONCTION ENTIER F(ENTIER A; ENTIER B)"}, 9, "virgule attendue"},
        {{"FONCTION ENTIER F", "OPTIONS"}, 114, ""},
        {{"FINFONCTION"}, 114, ""},
        {{"OPTIONS", "TITRE t", "EXEC P"}, 120, "P :  : la fonction"},
        {{"FONCTION EXEC P(ENTIER A)", "FINFONCTION", "OPTIONS", "TITRE t", "EXEC P(,)"}, 121, "arg1 :  : "},
        {{"FONCTION EXEC P(ENTIER A)", "FINFONCTION", "OPTIONS", "TITRE t", "EXEC P(1"}, 9, " : manque )"},
        {{"FONCTION EXEC P(ENTIER A)", "FINFONCTION", "OPTIONS", "TITRE t", "EXEC P(1, 2)"}, 118, ""},
        // FINFONCTION with a command of the body still open.
        {{"FONCTION EXEC P", "SI VRAI", "FINFONCTION", "OPTIONS", "TITRE t", "EXEC P"}, 114, ""},
        {{"FONCTION ENTIER FN(ENTIER A)", "OBS x", "FINFONCTION", "OPTIONS", "TITRE t", "%N = FN(1)"},
         119,
         ""},
        {{"FONCTION ENTIER F", "F = 1", "OPTIONS", "FINFONCTION"}, 114, ""},
        {{"FONCTION ENTIER FN(ENTIER A)", "FIN", "FINFONCTION", "OPTIONS", "TITRE t", "%N = FN(1)"}, 114, ""},
        {{"OPTIONS", "TITRE t", "QUITTER"}, 114, ""},
        // Endless recursion is refused at its depth limit.
        {{"FONCTION ENTIER FN(ENTIER A)", "FN = FN(A)", "FINFONCTION", "OPTIONS", "TITRE t", "%N = FN(1)"},
         0,
         "trop d'appels de fonctions imbriqués"},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(c.lignes), c.erreur, c.texte)) << c.lignes.join('/').toStdString();
    }
}

TEST_F(ControleTest, MessagesAndTexts)
{
    EXPECT_TRUE(LireOptions({}, {"MESSAGE bonjour", "DEBUG trace", "DEBUG", "OBS vue", "OBS", "LISTVAR"}));
    const auto& boites = KQZR::Utils::MessagesEnregistres();
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0].Texte, "bonjour");
    EXPECT_TRUE(Messages(u'_').contains("trace"));
    EXPECT_TRUE(Messages(u'_').contains("impossible de lire le texte du message"));
    EXPECT_EQ(ObservationsEtude, "vue\r\n");
    ASSERT_EQ(mvoANA::TextesAffiches.size(), 1u);
    EXPECT_EQ(mvoANA::TextesAffiches[0].Titre, "Tramvik : listage des variables");
    EXPECT_TRUE(mvoANA::TextesAffiches[0].Texte.contains("TESTAUTO = "));

    // Cancel stops the analysis.
    const auto ancien = KQZR::Utils::FixerProcMessage(
        [](const KQZR::Utils::TDemandeMessage&) { return KQZR::Utils::mrAnnuler; });
    EXPECT_FALSE(LireOptions({}, {"MESSAGE stop?"}));
    EXPECT_TRUE(TexteErreur().endsWith("Abandon")) << TexteErreur().toStdString();
    EXPECT_EQ(Erreur(), 0);
    // No box in a preview.
    EXPECT_TRUE(Lire(Entete() << "MESSAGE rien", true));
    KQZR::Utils::FixerProcMessage(ancien);

    // Automatic tests with the TRACE option: the text joins the test's result.
    ModeTestsAuto = true;
    KQZR::Utils::EffacerMessagesEnregistres();
    EXPECT_TRUE(LireOptions({}, {"TEST TRACE", "MESSAGE valeur 3"}));
    EXPECT_TRUE(UCalculsTest::ResultatTest().contains("valeur 3\r\n"));
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
    ModeTestsAuto = false;
}

TEST_F(ControleTest, UserTables)
{
    LiensDocument.TexteTable = [](const QString& nom, QString& texte) {
        if (nom != "T1")
            return false;
        texte = "OBS dans la table\r\nPAP";
        return true;
    };
    EXPECT_FALSE(LireOptions({}, {"LIRETABLE T1", "OBS apres"}));
    EXPECT_EQ(Erreur(), 177);
    EXPECT_EQ(ObservationsEtude, "dans la table\r\n");

    LiensDocument.TexteTable = [](const QString&, QString& texte) {
        texte = "OBS table";
        return true;
    };
    EXPECT_TRUE(LireOptions({}, {"LIRETABLE T1", "OBS apres"}));
    EXPECT_EQ(ObservationsEtude, "table\r\napres\r\n");
    LiensDocument = LiensDocumentParDefaut();
    EXPECT_FALSE(LireOptions({}, {"LIRETABLE T1"}));
    EXPECT_EQ(Erreur(), 177);
    EXPECT_FALSE(LireOptions({}, {"LIRETABLE"}));
    EXPECT_EQ(Erreur(), 177);
}

// A whole OPTIONS block driven by variables, functions, loops and jumps.
TEST_F(ControleTest, ProgramOfAnOptionsBlock)
{
    EXPECT_TRUE(Lire({
        "; déclarations",
        "ENTIER NB",
        "REEL SOM",
        "TEXTE TXT",
        "FONCTION REEL CARRE(REEL X)",
        "  CARRE = X*X",
        "FINFONCTION",
        "FONCTION EXEC AJOUTER(REEL V)",
        "  SOM = SOM+V",
        "FINFONCTION",
        "OPTIONS PS",
        "TITRE étude///",
        " de contrôle",
        "SOM = 0",
        "POUR NB SUR 1 A 4",
        "  EXEC AJOUTER(CARRE(NB))",
        "FIN",
        "DEBUG :('somme='&FORMAT(SOM))",
        "SI SOM > 20",
        "  OBS grande somme",
        "SINON",
        "  OBS petite somme",
        "FIN",
        "NB = 0",
        ">>BOUCLE",
        "NB = NB+1",
        "SI NB < 3",
        "  ALLERA BOUCLE",
        "FIN",
        "TXT = 'fin'",
        "NUL",
        "  OBS jamais",
        "FNUL",
        "TANTQUE NB < 10",
        "  NB = NB*2",
        "FIN",
        "IND :(TXT)",
    }));
    EXPECT_EQ(Var("SOM")->val_D(), 30.0);
    EXPECT_EQ(Var("NB")->val_I(), 12);
    EXPECT_TRUE(Messages(u'_').contains("somme=30")) << Messages(u'_').join('|').toStdString();
    EXPECT_EQ(ObservationsEtude, "grande somme\r\n");
    EXPECT_EQ(IndicesEtude, "fin\r\n");
    EXPECT_EQ(MVOCAGL::TitreEtude, "étude de contrôle");
    EXPECT_EQ(MVOCAGL::TypeStructure, 3);
    EXPECT_EQ(MVOANA_G::EtatAnalyse.CdeActive, 1);
}

namespace {

// n control blocks one inside the other, each run once: every level's last test skips the whole
// body, inner blocks included.
QStringList BlocsImbriques(qint32 n)
{
    QStringList l{"%N = 0"};
    for (qint32 i = 0; i < n; ++i)
        l << QStringLiteral("TANTQUE %N < 1");
    l << QStringLiteral("%N = 1");
    for (qint32 i = 0; i < n; ++i)
        l << QStringLiteral("FIN");
    l << QStringLiteral("OBS fin");
    return l;
}

} // namespace

TEST_F(ControleTest, ClosingNestedLoopsReadsEachLineAFewTimesOnly)
{
    constexpr qint32 n = 3000;
    const quint64 avant = TAnalFic::LignesLues();
    EXPECT_TRUE(LireOptions({}, BlocsImbriques(n)));
    const quint64 lues = TAnalFic::LignesLues() - avant;
    EXPECT_EQ(ObservationsEtude, "fin\r\n");
    EXPECT_EQ(Var("%N")->val_I(), 1);
    EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);
    // Each TANTQUE and FIN line is read a few times (about 5 n lines in all); re-skipping the
    // bodies would read about n * n / 2 lines.
    EXPECT_LT(lues, quint64(8 * n)) << lues;
}

// The blocks passed over in one step behave as when they were skipped line by line.
TEST_F(ControleTest, BlocksSkippedAgainBehaveAsTheFirstTime)
{
    struct Cas
    {
        QStringList lignes;
        const char* obs;
    } cas[] = {
        // A SI skipped inside a skipped block, then met false in executed lines: its else-part
        // still runs.
        {{"POUR %I SUR 1 A 2", "  SI %I = 2", "    SI FAUX", "      OBS non", "    SINON", "      OBS oui",
          "    FIN", "  FIN", "FIN"},
         "oui\r\n"},
        // A SI without else-part, false on every turn.
        {{"POUR %I SUR 1 A 3", "  SI FAUX", "    OBS non", "  FIN", "  OBS tour", "FIN"},
         "tour\r\ntour\r\ntour\r\n"},
        // Loops inside a skipped loop and a skipped SI, on several turns.
        {{"POUR %I SUR 1 A 3", "  %K = 0", "  TANTQUE %K < %I", "    %K = %K+1", "    SI %K = 9",
          "      TANTQUE VRAI", "      FIN", "    SINON", "      OBS k", "    FIN", "  FIN", "FIN"},
         "k\r\nk\r\nk\r\nk\r\nk\r\nk\r\n"},
        // A constant text defined after the first skip closes the block early the second time (the
        // line that defines it is read once: SIIM inserts it on the first turn only).
        {{"%N = 0", ">>ENCORE", "SI FAUX", "  %#C", "  OBS dedans", "FIN", "OBS tour", "%N = %N+1",
          "SIIM %N=1 %#C = FIN", "SI %N < 3", "  ALLERA ENCORE", "FIN"},
         "tour\r\ndedans\r\n"},
        // An inserted line opens a SI false on one turn, true on the other.
        {{"POUR %I SUR 1 A 2", "  SIIM %I=1 SI FAUX // SI VRAI", "    OBS x", "  FIN", "FIN"}, "x\r\n"},
        {{"POUR %I SUR 1 A 2", "  SIIM %I=2 SI FAUX // SI VRAI", "    OBS x", "  FIN", "FIN"}, "x\r\n"},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(LireOptions({}, c.lignes)) << c.lignes.join('/').toStdString();
        EXPECT_EQ(ObservationsEtude, QString::fromUtf8(c.obs)) << c.lignes.join('/').toStdString();
    }

    // A DEBUG line in a body skipped twice speaks each time.
    EXPECT_TRUE(LireOptions({}, {"POUR %I SUR 1 A 2", "  SI FAUX", "    DEBUG passe", "  FIN", "FIN"}));
    EXPECT_EQ(Messages(u'_').filter(QStringLiteral("SAUTE : passe")).size(), 2)
        << Messages(u'_').join('|').toStdString();
    // A label in a body skipped twice is met twice (the same line: no error 123) and a jump back
    // to it after its loop is refused as from outside.
    EXPECT_TRUE(LireOptions({}, {"POUR %I SUR 1 A 2", "  SI FAUX", "    >>DEDANS", "  FIN", "FIN"}));
    EXPECT_TRUE(ErreurLue(
        LireOptions({}, {"POUR %I SUR 1 A 2", "  SI FAUX", "    >>DEDANS", "  FIN", "FIN", "ALLERA DEDANS"}),
        124, "DEDANS"));
    // Echoed lines are echoed on every skip.
    EXPECT_TRUE(LireOptions({}, {"LIST", "POUR %I SUR 1 A 2", "  SI FAUX", "    OBS echo", "  FIN", "FIN"}));
    EXPECT_EQ(Messages(u'_').filter(QStringLiteral("OBS echo")).size(), 2)
        << Messages(u'_').join('|').toStdString();
}
