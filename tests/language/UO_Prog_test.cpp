/*
 * Checks a small programming language: variables typed by their name, user functions and
 * procedures, the stack of open commands, and jumps to labels. The tests share global state:
 * Variables is the symbol table, Lecteur the reading position, PileProgramme the open commands and
 * calls, EtiquettesTexte the labels. A test typically inserts functions by hand, loads a text with
 * Lire, places Lecteur on a line and has MVOANA_G::AffecterVariable evaluate it, function calls
 * included. The text must be loaded before the reader is placed, and after a call, completed or
 * failed, the stack must be empty again.
 */
#include "LangageTest.h"

#include <pthread.h>

#include <QStringList>

using namespace UGlobAnalyse;
using namespace UO_Prog;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class VariablesProgrammeTest : public LangageTest
{
protected:
    // A user function of the chain: its result type, parameters and first body line.
    static TFonction* Fonction(const QString& nom, quint8 type, const QString& prms, qint32 nbprms,
                               qint32 ligne)
    {
        // prms holds tab-separated pairs, type then name, and nbprms repeats the number of pairs.
        // ligne counts from 0, so a body at the top of the text gets 0.
        auto* f = new TFonction(nom, type);
        f->prms = prms;
        f->nbprms = nbprms;
        f->lignedeb = ligne;
        Variables->Inserer(f);
        return f;
    }

    // Runs the assignment on line index0 of the current text.
    void Executer(qint32 index0)
    {
        // GotoLA takes an index from 0, while error messages count from 1: index 2 is reported as
        // l.3. A failed ASSERT leaves this helper only, and the calling test goes on.
        Lecteur->GotoLA(index0);
        ASSERT_TRUE(Lecteur->LigneUtile());
        ASSERT_TRUE(MVOANA_G::AffecterVariable(false));
        EXPECT_TRUE(Lecteur->FinLigne()) << Lecteur->Li.toStdString();
    }

    // Nothing of a call is left behind.
    void AucunAppelEnCours()
    {
        EXPECT_EQ(PileProgramme->Count(), 0);
        EXPECT_EQ(Lecteur->ProfondeurEtats(), 0);
    }
};

} // namespace

// The character after % decides the type, and the value is converted to it: 3.7 given to the
// integer %n is cut to 3, and 1<2 is evaluated to TRUE. The name is stored in capitals, so %n is
// looked up as %N.
TEST_F(VariablesProgrammeTest, TypesDesVariablesParLeurNom)
{
    struct Cas
    {
        const char* ligne;
        const char* nom;
        quint8 type;
        const char* valeur;
    } cas[] = {
        {"%#T = BETON ARME ; c", "%#T", 16, "BETON ARME"},
        {"%%R = 2.5", "%%R", 2, "2.5"},
        {"%&B = 1<2", "%&B", 4, "TRUE"},
        {"%:S = 'a b'", "%:S", 8, "a b"},
        {"%n = 3", "%N", 1, "3"},
        {"%n = 3.7", "%N", 1, "3"},
        {"% = 4", "%", 1, "4"},
    };
    for (const Cas& c : cas) {
        Lire(QString::fromLatin1(c.ligne));
        ASSERT_TRUE(MVOANA_G::AffecterVariable(false)) << c.ligne;
        const TVariable* v = Var(QString::fromLatin1(c.nom));
        ASSERT_NE(v, nullptr) << c.ligne;
        EXPECT_EQ(v->TypeVal(), c.type) << c.ligne;
        EXPECT_EQ(v->formattxt(), QString::fromLatin1(c.valeur)) << c.ligne;
    }
    // Here the name alone is judged. A bare % gives 0, although the assignment above makes an
    // integer variable of it, so that case is settled outside TypeVariableDuNom.
    struct Nom
    {
        const char* nom;
        quint8 type;
    } noms[] = {{"%#A", 16}, {"%%A", 2}, {"%&", 4}, {"%:A", 8}, {"%A", 1}, {"%_", 1},
                {"%9", 1},   {"%", 0},   {"A", 0},  {"%-", 0},  {"", 0}};
    for (const Nom& n : noms)
        EXPECT_EQ(TypeVariableDuNom(QString::fromLatin1(n.nom)), n.type) << n.nom;
}

// The table is a chain searched from its newest entry. After the five insertions it reads TAB,
// second VA, PROC, FN, first VA, so Index gives 1 for VA, 3 for FN and -1 for an unknown name.
TEST_F(VariablesProgrammeTest, LaTableDesSymboles)
{
    TVariables& t = *Variables;
    t.Clear();
    EXPECT_EQ(t.ListeVars(), "");
    TVariable* a = t.DeclarerVariable("VA", 1);
    a->val_I(1);
    TFonction* f = Fonction("FN", 2, "", 0, 0);
    TFonction* p = Fonction("PROC", 0, "", 0, 0);
    TVariable* a2 = t.CreerVarFonc("VA", 8);
    a2->val_S("deux");
    t.DeclarerVariable("TAB", 2, 2, {2, 2, 1})->SetVal_D(0.5, 2, 2);
    EXPECT_EQ(t.Trouver("VA"), a2);
    EXPECT_EQ(t.TrouverVar("VA"), a2);
    EXPECT_EQ(t.Index("VA"), 1);
    EXPECT_EQ(t.Index("FN"), 3);
    EXPECT_EQ(t.Index("ZZ"), -1);
    EXPECT_FALSE(t.Existe("va"));
    EXPECT_EQ(t.TrouverVar("FN"), nullptr);
    EXPECT_EQ(t.TrouverFoncRes("FN"), f);
    EXPECT_EQ(t.TrouverFoncExec("FN"), nullptr);
    EXPECT_EQ(t.TrouverFoncExec("PROC"), p);
    EXPECT_EQ(t.TrouverFonc_("PROC", -1), p);
    EXPECT_EQ(t.NewVar("VA"), nullptr);
    EXPECT_EQ(t.GetVar("VA"), a2);
    EXPECT_EQ(t.ValVarStr("VA"), "deux");
    EXPECT_EQ(t.ValVarConstStr("VA"), "");
    EXPECT_EQ(t.ListeVars(), "TAB = 0,0,0,0.5\r\nVA = deux\r\nVA = 1\r\n");
    t.SupprimerVarFonc();
    EXPECT_TRUE(t.SupprimerEntree(a2));
    TVariable horsTable("HORS", 1);
    EXPECT_FALSE(t.SupprimerEntree(&horsTable));
    // Once the newer entry is gone, the older one is visible again.
    EXPECT_EQ(t.TrouverVar("VA"), a);
    EXPECT_EQ(t.ValVarI("VA"), 1);
    EXPECT_EQ(t.ValVarR("VA"), 1.0);
    t.affectVal("%%Z", 0, 2.5, false, QString());
    EXPECT_EQ(t.ValVarR("%%Z"), 2.5);
    t.Clear();
    EXPECT_EQ(t.chncv, nullptr);
    EXPECT_EQ(t.Trouver("VA"), nullptr);
}

// An unknown name gives error 73. A real asked for as an integer, or a text asked for as a real,
// gives error 74. The text is read first because the message quotes the current line.
TEST_F(VariablesProgrammeTest, LectureParValeur)
{
    Variables->DeclarerVariable("RR", 2)->val_D(1.5);
    Variables->DeclarerVariable("SS", 8)->val_S("x");
    Lire("UNE LIGNE");
    EXPECT_EQ(Variables->ValVarR("RR"), 1.5);
    EXPECT_EQ(ErreurDe([] { Variables->ValVarI("XX"); }),
              "** arrêt analyse l.1 : XX : variable inconnue (erreur 73 )\r\n texte ligne : UNE LIGNE");
    EXPECT_TRUE(ErreurDe([] {
                    Variables->ValVarI("RR");
                }).contains("RR : type de variable <> type expression (erreur 74 )"));
    EXPECT_TRUE(ErreurDe([] { Variables->ValVarR("SS"); }).contains("(erreur 74 )"));
}

TEST_F(VariablesProgrammeTest, ConstantesEtVariablesDeBoucle)
{
    // The flag matters just while InitialiserProgramme runs: TESTAUTO is made from it as a
    // constant and stays TRUE once the flag is put back.
    ModeTestsAuto = true;
    InitialiserProgramme();
    ModeTestsAuto = false;
    EXPECT_TRUE(Var("TESTAUTO")->val_B());
    EXPECT_EQ(Variables->ListeVars(), "TESTAUTO = TRUE\r\n");
    Lire("TESTAUTO = FAUX");
    EXPECT_EQ(ErreurDe([] { MVOANA_G::AffecterVariable(false); }),
              "** arrêt analyse l.1 : TESTAUTO : affectation interdite à une constante ou variable de boucle "
              "(erreur 72 )\r\n texte ligne : TESTAUTO = FAUX");
    EXPECT_TRUE(Var("TESTAUTO")->val_B());

    TVariable* i = Variables->CreerVar("%I");
    // A loop variable is refused through the text and through SetValScalaire alike, so the lock
    // sits in the variable itself; clearing BclVar lifts it.
    i->BclVar = true;
    Lire("%I = 3");
    EXPECT_TRUE(ErreurDe([] { MVOANA_G::AffecterVariable(false); }).contains("%I : affectation interdite"));
    EXPECT_TRUE(ErreurDe([i] { i->SetValScalaire(1, 0, false, QString()); }).contains("(erreur 72 )"));
    i->BclVar = false;
    Lire("%I = 3");
    EXPECT_TRUE(MVOANA_G::AffecterVariable(false));
    EXPECT_EQ(i->val_I(), 3);
}

TEST_F(VariablesProgrammeTest, UnParametreMasqueUneGlobaleLeTempsDeLAppel)
{
    Variables->CreerVar("%P")->val_I(1);
    Fonction("FN", 1, "1\t%P", 1, 0);
    Lire(QStringList{"%K = %P", "FN = %P*10", "FINFONCTION", "%R = ?FN(7)", "%S = %P", "%T = FN(%P+1)"}.join(
        CRLF));
    Executer(3);
    EXPECT_EQ(Var("%R")->val_I(), 70);
    // The variable first assigned in the body stands at the head of the chain; it stays, and the
    // call's own parameter is the one removed.
    EXPECT_EQ(Var("%K")->val_I(), 7);
    Executer(4);
    EXPECT_EQ(Var("%S")->val_I(), 1);
    Executer(5);
    EXPECT_EQ(Var("%T")->val_I(), 20);
    EXPECT_EQ(Var("%P")->val_I(), 1);
    EXPECT_EQ(Variables->TrouverVar("FN"), nullptr);
    AucunAppelEnCours();
}

// Arguments are converted to the declared types: in DEMI(7,2.9) the integer NB receives 2, and 7/2
// gives 3.5.
TEST_F(VariablesProgrammeTest, ParametresEtResultat)
{
    // FONCTION REEL DEMI(REEL LONG, ENTIER NB)
    TFonction* demi = Fonction("DEMI", 2, "2\tLONG\t1\tNB", 2, 0);
    EXPECT_EQ(demi->Parametres(), (std::vector<std::pair<quint8, QString>>{{2, "LONG"}, {1, "NB"}}));
    Lire(QStringList{"DEMI = LONG/NB", "FINFONCTION", "%%X = ?DEMI(5,2)", "%%Y = DEMI(7,2.9)"}.join(CRLF));
    Executer(2);
    EXPECT_EQ(Var("%%X")->val_D(), 2.5);
    Executer(3);
    EXPECT_EQ(Var("%%Y")->val_D(), 3.5);
    EXPECT_EQ(Var("LONG"), nullptr);
    EXPECT_EQ(Var("NB"), nullptr);
    AucunAppelEnCours();
}

TEST_F(VariablesProgrammeTest, NonConcordanceDesParametres)
{
    Fonction("DEMI", 2, "2\tLONG\t1\tNB", 2, 0);
    // The value -1 marks %%X as untouched: a refused call must fail before the assignment and drop
    // its parameters, even when the first argument fitted.
    Variables->CreerVar("%%X")->val_D(-1);
    for (const char* appel : {"?DEMI(5)", "?DEMI(5,2,3)", "?DEMI('a',2)", "?DEMI(5,'b')", "?DEMI"}) {
        const QString ligne = QStringLiteral("%%X = ") + QString::fromLatin1(appel);
        Lire(QStringList{"DEMI = LONG/NB", "FINFONCTION", ligne}.join(CRLF));
        Lecteur->GotoLA(2);
        Lecteur->LigneUtile();
        EXPECT_EQ(
            ErreurDe([] { MVOANA_G::AffecterVariable(false); }),
            "** arrêt analyse l.3 : non concordance de type ou nombre de paramètres de fonction (erreur 118 )"
            "\r\n texte ligne : " +
                ligne)
            << appel;
        EXPECT_EQ(Var("LONG"), nullptr) << appel;
        EXPECT_EQ(Var("NB"), nullptr) << appel;
        EXPECT_EQ(Var("%%X")->val_D(), -1) << appel;
        AucunAppelEnCours();
    }
}

// FonctionAppelFonction is the hook that runs a function body. Without it the call stops with
// error 103 and is undone: no result variable, an empty stack, and the reader back on the calling
// line.
TEST_F(VariablesProgrammeTest, SansExecuteurDeCorpsUnAppelEchoueFranchement)
{
    UO_Analfic::FonctionAppelFonction = nullptr;
    Fonction("FN", 1, "", 0, 0);
    Lire(QStringList{"FN = 1", "FINFONCTION", "%X = ?FN"}.join(CRLF));
    Lecteur->GotoLA(2);
    Lecteur->LigneUtile();
    EXPECT_EQ(
        ErreurDe([] { MVOANA_G::AffecterVariable(false); }),
        "** arrêt analyse l.3 : FN : spécification non implantée (erreur 103 )\r\n texte ligne : %X = ?FN");
    EXPECT_EQ(Var("FN"), nullptr);
    AucunAppelEnCours();
    EXPECT_EQ(Lecteur->Li, "%X = ?FN");
}

// PROF(n) nests n calls and returns n, so PROF(101) needs one call too many. It is refused on the
// recursive line, hence l.3, and every level unwinds: %R keeps 100 and no %N remains.
TEST_F(VariablesProgrammeTest, CentAppelsImbriquesEtPasUnDePlus)
{
    Fonction("PROF", 1, "1\t%N", 1, 0);
    Lire(QStringList{"PROF = 1", "SI %N>1", "PROF = ?PROF(%N-1)+1", "FINFONCTION", "%R = ?PROF(100)",
                     "%R = ?PROF(101)"}
             .join(CRLF));
    Executer(4);
    EXPECT_EQ(Var("%R")->val_I(), 100);
    AucunAppelEnCours();

    Lecteur->GotoLA(5);
    Lecteur->LigneUtile();
    const QString e = ErreurDe([] { MVOANA_G::AffecterVariable(false); });
    EXPECT_TRUE(e.startsWith("** arrêt analyse l.3 : trop d'appels de fonctions imbriqués : PROF"))
        << e.toStdString();
    EXPECT_EQ(Var("%R")->val_I(), 100);
    EXPECT_EQ(Var("%N"), nullptr);
    EXPECT_EQ(Var("PROF"), nullptr);
    AucunAppelEnCours();
    EXPECT_EQ(Lecteur->Li, "%R = ?PROF(101)");
}

namespace {

struct AppelSurPile
{
    TFonction* f = nullptr;
    QString erreur;
    qint64 resultat = 0;
};

void* AppelerDansLeFil(void* p)
{
    auto* a = static_cast<AppelSurPile*>(p);
    // An exception leaving a thread's start function would end the process, so it is caught here
    // and its text taken from the global DernierTexteErreur.
    try {
        TValArray args{Tvaleur::CreateVal(qint32(3))};
        a->resultat = a->f->FONCTION(args).val_I();
    } catch (const EAbandonSilencieux&) {
        a->erreur = DernierTexteErreur;
    }
    return nullptr;
}

// Calls f(3) in a thread with a stack of that size.
AppelSurPile AppelerAvecPile(TFonction* f, size_t taille)
{
    AppelSurPile a;
    a.f = f;
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    pthread_attr_setstacksize(&attributs, taille);
    pthread_t fil;
    EXPECT_EQ(pthread_create(&fil, &attributs, AppelerDansLeFil, &a), 0);
    // The thread writes into the local a, so it must have ended before this function returns.
    pthread_join(fil, nullptr);
    pthread_attr_destroy(&attributs);
    return a;
}

} // namespace

// The guard also looks at the stack left. A thread with 1 MiB in all has less than that at its
// first call and is refused; with 16 MiB the three nested calls of PROF(3) pass and give 3.
TEST_F(VariablesProgrammeTest, UnAppelExigeUnMegaOctetDePile)
{
    TFonction* prof = Fonction("PROF", 1, "1\t%N", 1, 0);
    Lire(QStringList{"PROF = 1", "SI %N>1", "PROF = ?PROF(%N-1)+1", "FINFONCTION"}.join(CRLF));
    const AppelSurPile petite = AppelerAvecPile(prof, 1024 * 1024);
    EXPECT_EQ(petite.erreur, "** arrêt analyse l.1 : trop d'appels de fonctions imbriqués : PROF");
    AucunAppelEnCours();
    const AppelSurPile grande = AppelerAvecPile(prof, 16 * 1024 * 1024);
    EXPECT_EQ(grande.erreur, "");
    EXPECT_EQ(grande.resultat, 3);
    AucunAppelEnCours();
}

// EXECFONC does not run the body: it puts the reader on it and returns. The caller then reads
// lines until the reserved word 1005 and calls FINFONCTION, which restores the reader. %B = 4*2 =
// 8 outlives the call, unlike the parameter %A.
TEST_F(VariablesProgrammeTest, ProcedureExecuteeCommeDesLignes)
{
    TFonction* p = Fonction("PROC", 0, "1\t%A", 1, 0);
    Lire(QStringList{"%B = %A*2", "FINFONCTION", "EXEC PROC(4) ; appel"}.join(CRLF));
    Lecteur->GotoLA(2);
    Lecteur->LigneUtile();
    Lecteur->PCar = 8;
    TValArray args{Tvaleur::CreateVal(qint32(4))};
    p->EXECFONC(args);
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(FonctionCourante(), p);
    EXPECT_TRUE(Lecteur->ProcFoncEnCours());
    EXPECT_FALSE(Lecteur->FonctionEnCours());
    ASSERT_TRUE(Lecteur->LigneUtile());
    ASSERT_TRUE(MVOANA_G::AffecterVariable(false));
    ASSERT_TRUE(Lecteur->LigneUtile());
    EXPECT_EQ(Lecteur->LireMotReserve(), 1005);
    p->FINFONCTION();
    EXPECT_EQ(Var("%B")->val_I(), 8);
    EXPECT_EQ(Var("%A"), nullptr);
    EXPECT_EQ(FonctionCourante(), nullptr);
    AucunAppelEnCours();
    // Reading goes on after the call.
    EXPECT_EQ(Lecteur->Li, "EXEC PROC(4)");
    EXPECT_EQ(Lecteur->PCar, 8);
    EXPECT_EQ(Lecteur->LigAct0, 3);
    EXPECT_TRUE(ErreurDe([p] { p->FINFONCTION(); }).contains("(erreur 114 )"));
}

TEST_F(VariablesProgrammeTest, PileDesCommandes)
{
    EXPECT_EQ(CdePrgActive(), nullptr);
    EXPECT_EQ(DepilerCdePrg(), nullptr);
    EXPECT_EQ(FonctionCourante(), nullptr);
    TFonction* f = Fonction("FN", 1, "", 0, 3);
    TCdePrg* fonction = EmpilerFonction(f);
    TCdePrg* si = EmpilerCdePrg(73, 12, true);
    EXPECT_EQ(CdePrgActive(), si);
    EXPECT_EQ(si->LigCde, 12);
    EXPECT_EQ(fonction->CodeCde, 1004);
    EXPECT_EQ(FonctionCourante(), f);
    EXPECT_EQ(TracePileProgramme(), (TTraceProgramme{fonction->Serie, si->Serie}));
    EXPECT_NE(fonction->Serie, si->Serie);
    delete DepilerCdePrg();
    EXPECT_EQ(CdePrgActive(), fonction);
    LibererPileProgramme();
    PileProgramme->Clear();
}

// A label remembers the trace of the commands open where it stands. A jump is allowed when that
// trace is the beginning of the jump's own trace, and the commands above it are then closed. Names
// ignore case, and a second registration returns null and keeps the first line.
TEST_F(VariablesProgrammeTest, EtiquettesEtSauts)
{
    TEtiquettes& e = *EtiquettesTexte;
    TVariable* i = Variables->CreerVar("%I");
    ASSERT_NE(e.EnregistrerEtiquette("AVANT", 4), nullptr);
    EXPECT_EQ(e.EnregistrerEtiquette("avant", 9), nullptr);
    EXPECT_EQ(e.Ligne0Etiquette("Avant"), 4);
    EXPECT_EQ(e.Ligne0Etiquette("AILLEURS"), -1);
    EXPECT_FALSE(e.CheckSaut("AILLEURS", {}));

    // A jump out of a POUR back before it is allowed and closes the POUR.
    TCdePrg* pour = EmpilerCdePrg(71, 5, true);
    pour->VarPOUR = i;
    i->BclVar = true;
    ASSERT_NE(e.EnregistrerEtiquette("DEDANS", 6), nullptr);
    EXPECT_TRUE(e.CheckSaut("AVANT", TracePileProgramme()));
    EXPECT_EQ(PileProgramme->Count(), 0);
    EXPECT_FALSE(i->BclVar);
    // Into the body of a POUR is refused, and so is a label of a POUR that is closed, whatever
    // entry takes its place.
    EXPECT_FALSE(e.CheckSaut("DEDANS", TracePileProgramme()));
    // The new POUR has the code and line of the closed one but another serial number, so the trace
    // stored with DEDANS no longer matches.
    EmpilerCdePrg(71, 5, true);
    EXPECT_FALSE(e.CheckSaut("DEDANS", TracePileProgramme()));
    EXPECT_EQ(PileProgramme->Count(), 1);
    // From deeper inside, to a label at the same level, the entries above it are closed.
    TCdePrg* pour2 = CdePrgActive();
    ASSERT_NE(e.EnregistrerEtiquette("NIVEAU1", 7), nullptr);
    EmpilerCdePrg(73, 8, true);
    EmpilerCdePrg(234, 9, true);
    EXPECT_TRUE(e.CheckSaut("niveau1", TracePileProgramme()));
    EXPECT_EQ(PileProgramme->Count(), 1);
    EXPECT_EQ(CdePrgActive(), pour2);
    // A jump whose trace is shorter than the label's goes into a command: refused.
    EXPECT_FALSE(e.CheckSaut("NIVEAU1", {}));
    LibererPileProgramme();
    PileProgramme->Clear();
}
