/*
 * Reads a study's text command by command and builds the structural model from it. AnalyserFichier
 * owns the reader and loops: CommandeSuivante settles NUL regions, labels and skipped blocks and
 * delivers the next line to run, which ExecuterAvantBlocs or ExecuterDansBloc carries out.
 * EtatAnalyse holds the current block, the skipping and the pending jump; the stack of UO_Prog
 * holds the open control commands. Other modules plug in through slots and named steps, so
 * DemarrerModule comes first, then InitRappelsIHM and InitAnalyse, then AnalyserFichier, and
 * FinAnalyse last. Errors leave the loop as exceptions, and TerminerLecture still runs the
 * end-of-blocks steps.
 */
#include "language/mvoANA.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_Materiau.h"
#include "language/UA_NOEUDS.h"
#include "language/UA_Profile.h"
#include "language/UA_Repere.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/UO_Prog.h"
#include "language/mvoANA_Charges.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_AsSou.h"
#include "model/UO_BLOC.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Joint.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Parois.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "model/UReglesCombiFR.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

using namespace MVOANA_G;

namespace mvoANA {

std::function<void(const QString& titre, const QString& texte)> ProcAfficherTexte;
std::vector<TTexteAffiche> TextesAffiches;
// Step-by-step hook, reached through AppelerPasAPas with the line number counted from 0. It may
// stay empty; the reading then runs without pausing.
std::function<void(qint32 ligne0)> ProcPasAPas;

// The three sequences are filled by DemarrerModule and run in list order by InitAnalyse, FinBlocs
// and FinAnalyse. A step may have an empty routine, kept as a named place that FixerEtape can
// fill.
TSequence EtapesInitAnalyse;
TSequence EtapesFinBlocs;
TSequence EtapesFinAnalyse;

// Line readers of the blocks. LireLigneDuBloc calls the one that matches the current block, and an
// empty slot there raises error 103 with the block's name. AnalyserLigneNoeuds is also called once
// with true when a NOEUDS block opens, and that call is skipped if the slot is empty.
std::function<void(bool debut)> AnalyserLigneNoeuds;
std::function<void(TAnalFic& lecteur)> AnalyserLigneBarres;
std::function<void()> AnalyserLigneLiaisons;
std::function<void()> LireLigneCharges;
std::function<void()> AnalyserLigneMasses;
std::function<void()> AnalyserCdeMaillage;
std::function<void()> AnalyserLigneRequetes;

// Readers of single commands. They go through AppelerOuRefuser, so a text that uses such a command
// while its slot is empty stops with error 103 instead of being read as if the command were
// absent.
std::function<void(qint32 code)> AnalyserModeCoordonnees;
std::function<void()> AnalyserCdeRepere;
std::function<void(TAnalFic& lecteur)> AnalyserCdeGroupe;
std::function<void(TAnalFic& lecteur)> AnalyserCdeFinGroupe;
std::function<void(const QString& liste)> SelectionnerCasAResoudre;
std::function<void(qint32 code)> LireOptionsDynamiques;

// Hooks run at block boundaries, through AppelerOuSauter: an empty one is passed over and the
// reading goes on. Code that relies on the effect of one of them must therefore cope with its not
// having run.
std::function<void(TAnalFic& lecteur, TRelaxationsLues& relaxations)> LireRelaxations;
std::function<void(bool dejaOuvert, bool influenceTranchant, qint32 mode,
                   const TRelaxationsLues& relaxationsDefaut)>
    InitialiserBlocBarres;
std::function<void()> FinaliserBarres;
std::function<void()> FixerMasqueDdlDefaut;
std::function<void()> ControlerAppuisAB;
std::function<void(qint32 position, bool imposee, double valeur)> ImposerCoordonnee;
std::function<void()> FigerElementsFinis;
std::function<void()> AppliquerProportionsFlambement;
std::function<void()> InitialiserLectureCharges;

// Hooks of the end of a reading, run in this order by FinirLectureSansErreur when no error
// occurred. The first one also runs when REQUETES opens, which closes the load case being read.
std::function<void()> TerminerChargementCourant;
std::function<void()> OrganiserCasDeCharge;
std::function<void()> FinaliserMasses;

// The walls model. Both slots are required as soon as a PAROIS line needs them: CreerParoiLue and
// LireLigneParois raise error 103 when they are empty. The returned code 1 means refusal, and the
// object may come back null.
std::function<qint32(const TLigneParoi& ligne, TObjXQ*& objet)> CreerObjetParoi;
std::function<void(const KQZR::Utils::ArrayOfInteger& numeros)> DefinirBordsParoi;

// Callback targets supplied from outside. InitRappelsIHM copies the ones that are set, and
// ViderCreneaux resets them, so they must be filled after DemarrerModule and before
// InitRappelsIHM.
TCiblesRappels CiblesRappels;

namespace {

using namespace CodesMots;

// The codes of the other reserved words this module reads.
constexpr qint32 CodeOPTIONS = 1;
constexpr qint32 CodeNOEUDS = 2;
constexpr qint32 CodeLIAISONS = 4;
constexpr qint32 CodePAROIS = 5;
constexpr qint32 CodeCHARGES = 6;
constexpr qint32 CodeFIN = 7;
constexpr qint32 CodeMASSES = 8;
constexpr qint32 CodeSELCH = 10;
constexpr qint32 CodeUNITES = 11;
constexpr qint32 CodeLIST = 12;
constexpr qint32 CodeFLIST = 13;
constexpr qint32 CodeNUL = 14;
constexpr qint32 CodeFNUL = 15;
constexpr qint32 CodeSO = 16;
constexpr qint32 CodeFSO = 17;
constexpr qint32 CodePS = 24;
constexpr qint32 CodePC = 25;
constexpr qint32 CodeNTR = 30;
constexpr qint32 CodeNOP = 32;
constexpr qint32 CodeDEFIPROP = 41;
constexpr qint32 CodeGROUPE = 70;
constexpr qint32 CodeSUR = 72;
constexpr qint32 CodeSI = 73;
constexpr qint32 CodeSINON = 74;
constexpr qint32 CodeOBS = 75;
constexpr qint32 CodeFGROUPE = 76;
constexpr qint32 CodeIND = 77;
constexpr qint32 CodeREFDOC = 80;
constexpr qint32 CodeSSTITRE = 81;
constexpr qint32 CodeDOT = 82;
constexpr qint32 CodeCOMMENT = 83;
constexpr qint32 CodeLISTVAR = 117;
constexpr qint32 CodeTEST = 119;
constexpr qint32 CodeTITRE = 120;
constexpr qint32 CodeMESSAGE = 203;
constexpr qint32 CodeTANTQUE = 234;
constexpr qint32 CodeREP = 324;
constexpr qint32 CodeCALDYN = 901;
constexpr qint32 CodeCALSIS = 902;
constexpr qint32 CodeCALFLB = 903;
constexpr qint32 CodeENTIER = 1000;
constexpr qint32 CodeREEL = 1001;
constexpr qint32 CodeBOOLEEN = 1002;
constexpr qint32 CodeTEXTE = 1003;
constexpr qint32 CodeFINFONCTION = 1005;
constexpr qint32 CodeEXEC = 1006;
constexpr qint32 CodeQUITTER = 1007;
constexpr qint32 CodeALLERA = 1008;
constexpr qint32 CodeMAILLAGES = 1010;
constexpr qint32 CodeDEBUG = 1062;
constexpr qint32 CodePAP = 1063;
constexpr qint32 CodeETATSACTIFS = 1064;
constexpr qint32 CodeCALNONLIN = 1069;
constexpr qint32 CodeSIIM = 1071;
constexpr qint32 CodeLANGUE = 1077;
constexpr qint32 CodeBORDSPAROI = 1085;
constexpr qint32 CodeREQUETES = 1089;
constexpr qint32 CodeEC = 1094;
constexpr qint32 CodeBLOC = 1103;
constexpr qint32 CodeFBLOC = 1106;
constexpr qint32 CodeRGL = 1114;

// Kinds of the registry.
constexpr qint32 TypeBarre = 2;
constexpr qint32 TypeParoi = 8;

// The point tolerance of the walls, m.
constexpr double TolerancePointParoi = 0.001;

// Line separator of the study texts: the button list is split on it, and the accumulated texts
// (observations, indices, defined properties) get it after each entry.
const QString CRLF = QStringLiteral("\r\n");

// Where the command word of the line returned by CommandeSuivante begins.
qint32 PosDebutCommande = 1;
// The highest line number the reading has reached (progress).
qint32 LigneMaxAtteinte = 0;
// A BARRES or BIELLES block opened after LIAISONS, not finalised yet.
bool BarresTardives = false;
// The CHARGES block has been opened in this reading.
bool ChargesOuvertes = false;

void Progression(const QString& texte)
{
    UGlobAnalyse::ProcInfoCalcul(texte, 0, u'_', 0);
}

void Avancer()
{
    LigneMaxAtteinte = std::max(LigneMaxAtteinte, LecteurEnCours().LigneEnCours1());
    UGlobAnalyse::ProcAvct(LigneMaxAtteinte);
}

// A slot of a module that has not landed, asked to read the text.
[[noreturn]] void NonImplante(const QString& prefixe, const QString& suffixe = QString())
{
    Uerr::SignalerErreur(103, prefixe, suffixe);
    Uerr::Abandonner();
}

// For hooks whose absence is acceptable: an empty slot is simply passed over. Use AppelerOuRefuser
// instead where ignoring the call would lose something the text asked for.
template <typename F, typename... A> void AppelerOuSauter(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

// For commands the text asks for: an empty slot stops the reading with error 103, which carries
// the word. NonImplante does not return, so the call below it is reached with a filled slot.
template <typename F, typename... A> void AppelerOuRefuser(const F& f, const QString& mot, A&&... args)
{
    if (!f)
        NonImplante(mot);
    f(std::forward<A>(args)...);
}

void DesactiverGroupes()
{
    UO_Groupe::DesactiverGroupes();
}

void RevenirAuRepereGeneral()
{
    UA_Repere::RevenirAuRepereGeneral();
}

// An unknown name throws instead of returning null, so a misspelt step shows up when the routine
// is attached and not later as a step that silently did nothing.
TEtape* TrouverEtape(TSequence& sequence, const QString& nom)
{
    for (TEtape& e : sequence)
        if (e.Nom == nom)
            return &e;
    throw Exception(QStringLiteral("erreur conception : étape inconnue ") + nom);
}

// An exception from one routine ends the sequence there: the steps after it do not run.
void ExecuterSequence(const TSequence& sequence)
{
    for (const TEtape& e : sequence)
        if (e.Routine)
            e.Routine();
}

// The function whose declaration is open (before the first block), none otherwise.
TFonction* FonctionDeclaree()
{
    // The same FONCTION entry type serves a declaration and a running call. What tells them apart
    // is the block code: 0 means that no block has been opened yet, hence a declaration;
    // afterwards a FONCTION entry on the stack belongs to a call.
    return EtatAnalyse.CdeActive == 0 ? UO_Prog::FonctionCourante() : nullptr;
}

// Pops and frees the top entry, with the SI under a SINON; the closed entry's CdeActive.
bool DepilerFin()
{
    // The fields are copied out before LibererCdePrg, since the entry no longer exists afterwards.
    // The caller must have checked that the stack is not empty.
    TCdePrg* c = UO_Prog::DepilerCdePrg();
    const bool active = c->CdeActive;
    const bool sinon = c->CodeCde == CodeSINON;
    UO_Prog::LibererCdePrg(c);
    // SINON is pushed on top of its SI instead of replacing it, so a single FIN has to remove two
    // entries. With the stack POUR, SI, SINON, one FIN leaves POUR alone.
    if (sinon) {
        const TCdePrg* dessous = UO_Prog::CdePrgActive();
        if (dessous && dessous->CodeCde == CodeSI)
            UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
    }
    return active;
}

// The value of a loop variable, set without the loop-variable check.
void AffecterBoucle(TVariable* v, const QString& valeur, bool reel)
{
    // val_D and val_I write the value directly, whereas SetValScalaire would raise error 72 once
    // BclVar is set. A real value comes from raw text and is checked here (error 11); an integer
    // one comes from the list already expanded by DebuterPour.
    if (reel) {
        double x = 0;
        if (!KQZR::Utils::TryStrToFloat(valeur.trimmed(), x))
            Uerr::SignalerErreur(11, QString(), valeur.trimmed());
        v->val_D(x);
    } else {
        v->val_I(valeur.toLongLong());
    }
}

// Cuts the next value off a POUR list (TAB or comma separated); false when none remains.
bool ValeurSuivante(QString& liste, QChar separateur, QString& valeur)
{
    // With "1,2,3" and a comma, the calls give 1, 2, 3 and then false. The text left after the
    // last value is empty, so a trailing comma adds no further pass. An empty value in the middle,
    // as in "1,,3", is returned as a value, and AffecterBoucle then refuses it with error 11.
    if (liste.isEmpty())
        return false;
    const qsizetype k = liste.indexOf(separateur);
    valeur = k < 0 ? liste : liste.left(k);
    liste = k < 0 ? QString() : liste.mid(k + 1);
    return true;
}

// Reads one type word and gives the evaluator's type code. EXEC gives TypIndefini, which marks a
// function without a result: AnalyserCdeFinFonction tests that code to decide how a call ends.
// Another word raises error 9.
quint8 LireTypeFonction()
{
    switch (LecteurEnCours().LireMotReserve()) {
    case CodeENTIER:
        return UEvalExp::TypEntier;
    case CodeREEL:
        return UEvalExp::TypReel;
    case CodeBOOLEEN:
        return UEvalExp::TypBooleen;
    case CodeTEXTE:
        return UEvalExp::TypTexte;
    case CodeEXEC:
        return UEvalExp::TypIndefini;
    default:
        Uerr::SignalerErreur(9);
        return 0;
    }
}

// A declared variable may not take a reserved word's name; a function and its parameters may
// ("FONCTION REEL F(REEL A, ENTIER N)"): they are only met inside expressions.
QString LireNomNouveau(bool refuserMotsReserves)
{
    // An empty name is returned as such and left to the caller: it ends the list for
    // DeclarerVariables and is an error for DebuterFonction. A name already present in the table,
    // as a variable or as a function, raises error 117, so a parameter cannot carry the name of
    // its own function either.
    const QString nom = LecteurEnCours().LireNomVar();
    if (!nom.isEmpty() &&
        (UO_Prog::Variables->Existe(nom) || (refuserMotsReserves && UO_Commandes::CodeDuMot(nom) > 0)))
        Uerr::ErreurAvecDetail(nom, QString(), 117);
    return nom;
}

// A label line met in the text (the reader on its '>').
void LigneEtiquette()
{
    TAnalFic& l = LecteurEnCours();
    // A label line is never passed over in one step: skipped, it is still recorded.
    TAnalFic::NoterRupture();
    // The labels of a running function were recorded at its declaration.
    if (l.ProcFoncEnCours())
        return;
    if (EtatAnalyse.CdeActive == 0) {
        if (TFonction* f = FonctionDeclaree()) {
            // A function's labels are traced from its call's entry up: at the declaration nothing
            // of the body is open.
            const QString nom = EnregistrerEtiquetteLigne(*f->etiqsfonc);
            if (TEtiquette* e = nom.isEmpty() ? nullptr : f->etiqsfonc->TrouverEtiquette(nom))
                e->Trace.clear();
        } else if (l.Li.mid(l.PCar - 1, 2) == QStringLiteral(">>")) {
            Uerr::SignalerErreur(9);
        }
        return;
    }
    // The label is recorded first, with the trace of the stack at this point. If a forward jump
    // was waiting for this name, SauterA now finds the label and completes the jump by comparing
    // that trace with the one kept when the jump was made.
    const QString nom = EnregistrerEtiquetteLigne(*UO_Prog::EtiquettesTexte);
    if (!nom.isEmpty() && !EtatAnalyse.NomEtiq.isEmpty() && nom == EtatAnalyse.NomEtiq)
        SauterA(nom);
}

// Whether a block starting on the current line may be passed over in one step: a plain line
// of the text, no forward jump waiting for a label, no line echoed.
bool SautDirectPermis(const TAnalFic& l)
{
    // These conditions protect work that would be lost by passing over lines: a waiting jump must
    // still meet its label, and LIST or SO must still echo the lines in between.
    return l.LigneSimple() && EtatAnalyse.NomEtiq.isEmpty() && !ModeLIST && !ModeSO;
}

// The block opened on the current line is skipped from here: its end becomes known at its FIN.
void MarquerSaut(TCdePrg* c, const TAnalFic& l)
{
    // The break count acts as a timestamp. If it is the same when the block's FIN is met, nothing
    // happened in between that requires the lines to be read, and the end can be remembered. The
    // value -1 never equals a count because NoterFinBlocSaute first tests for a negative mark.
    c->MarqueSaut = SautDirectPermis(l) ? qint64(TAnalFic::Ruptures()) : -1;
}

// A skipped block whose end is known: the reader goes to the line after its FIN. False when
// unknown, or when a SI's else-part must be run (sinonArrete: the skip stops at the SINON).
bool SauterBlocConnu(TAnalFic& l, bool sinonArrete)
{
    qint32 fin = 0;
    bool avecSinon = false;
    // The end is looked up by the line number of the opening command, the same number that
    // EmpilerCdePrg stores in LigCde and that NoterFinBlocSaute uses as its key. These must stay
    // identical, or a block would be passed over to the wrong line.
    if (!SautDirectPermis(l) || !l.FinBlocConnue(l.LigAct0, fin, avecSinon) || (sinonArrete && avecSinon))
        return false;
    // Nothing is pushed for a block passed over this way, and its FIN is not read either, so the
    // stack stays balanced. A caller that had already pushed an entry would leave it open.
    l.AllerFinBloc(fin);
    return true;
}

// At a FIN met while skipping: the block it closes, when it was skipped whole with nothing
// broken, ends here from now on.
void NoterFinBlocSaute(TAnalFic& l)
{
    // When the top entry is a SINON, the block that was opened is the SI beneath it: that entry
    // carries the mark and the opening line. This must run before DepilerFin, which frees both
    // entries.
    const TCdePrg* c = UO_Prog::CdePrgActive();
    const bool avecSinon = c->CodeCde == CodeSINON;
    const TCdePrg* bloc = avecSinon ? UO_Prog::CdePrgPrecedente() : c;
    // An unchanged count shows that no line between the opening and this FIN was run, echoed or
    // recorded as a label. If the else-part had been run, CommandeSuivante would have noted a
    // break and the end would not be stored. The presence of a SINON is stored too, because
    // DebuterSi may not jump over an else-part that has to run.
    if (bloc && bloc->MarqueSaut >= 0 && quint64(bloc->MarqueSaut) == TAnalFic::Ruptures() &&
        l.LigneSimple() && (!avecSinon || bloc->CodeCde == CodeSI))
        l.NoterFinBloc(bloc->LigCde, l.LigAct0, avecSinon);
}

// A line read while lines are skipped: only the structure is followed. True when a FIN on an
// empty stack ends the reading.
bool LigneSautee(qint32 code)
{
    TAnalFic& l = LecteurEnCours();
    // Two reasons lead here: a false condition or finished part, which ends at the matching FIN,
    // and a forward ALLERA, which ends at its label. While a jump waits, the FIN and SINON lines
    // still keep the stack exact, but they do not restart execution.
    const bool sautEnAttente = !EtatAnalyse.NomEtiq.isEmpty();
    switch (code) {
    case CodePOUR:
    case CodeSI:
    case CodeTANTQUE:
        // A nested block is pushed as inactive, so that its own FIN cannot end the skip of the
        // block around it. If its end is already known, the whole block is passed over, else-part
        // included, since no part of it can run here.
        if (!SauterBlocConnu(l, false))
            MarquerSaut(UO_Prog::EmpilerCdePrg(code, l.LigAct0, false), l);
        return false;
    case CodeSINON: {
        const TCdePrg* si = UO_Prog::CdePrgActive();
        if (!si || si->CodeCde != CodeSI)
            Uerr::SignalerErreur(69);
        // A jump passing by runs no else-part.
        const bool active = si->CdeActive && !sautEnAttente;
        // The entry copies whether the else-part may run. For a SI whose condition was false,
        // CdeActive is true and the lines that follow are executed. For a SI nested in skipped
        // lines it is false and skipping goes on to the matching FIN.
        TCdePrg* sinon = UO_Prog::EmpilerCdePrg(CodeSINON, l.LigAct0, active);
        if (active) {
            sinon->SIactif = true;
            EtatAnalyse.SautBlocActif = false;
        }
        return false;
    }
    case CodeFIN: {
        // Returned as true, this makes CommandeSuivante deliver FIN as an ordinary command, and
        // ExecuterDansBloc then ends the reading. A jump still waiting at that moment is reported
        // by AnalyserFichier with error 124.
        if (!UO_Prog::CdePrgActive())
            return true;
        NoterFinBlocSaute(l);
        const bool active = DepilerFin();
        // Example: a false SI is pushed active, and a POUR inside it is pushed inactive. The
        // POUR's FIN pops an inactive entry while the SI is still open, so skipping continues; the
        // next FIN pops the active SI and execution resumes on the following line.
        if (sautEnAttente || (!active && UO_Prog::CdePrgActive()))
            return false;
        EtatAnalyse.SautBlocActif = false;
        AppelerPasAPas();
        return false;
    }
    case CodeDEBUG:
        TAnalFic::NoterRupture();
        // DEBUG texts are shown even in skipped lines, marked by the prefix. The break noted above
        // keeps a block that contains one from being passed over in one step, which would silence
        // it on later passes.
        AnalyserCdeDebug(QStringLiteral("SAUTE : "));
        return false;
    default:
        return false;
    }
}

// Ends a BARRES or BIELLES block opened after LIAISONS: its bars are finalised as those of the
// first blocks were, and the bar supports checked again once CHARGES has begun.
void TerminerBarresTardives()
{
    if (!BarresTardives)
        return;
    // The flag is cleared before the hooks run, so the same bars are not finalised a second time
    // when the next block starts. The start routines of the later blocks and AnalyserFichier all
    // call this; it does nothing when no late block is open.
    BarresTardives = false;
    AppelerOuSauter(FinaliserBarres);
    if (ChargesOuvertes)
        AppelerOuSauter(ControlerAppuisAB);
}

// A block's line reader; an empty one names its block.
template <typename F, typename... A> void LireLigneAvec(const F& lecteur, const char* mot, A&&... args)
{
    // Stops with error 103 and the block's name when no reader is attached. The arguments pass
    // through unchanged, which lets readers with different signatures share this check.
    if (!lecteur)
        NonImplante(QString(), QStringLiteral(" : ") + QLatin1String(mot));
    lecteur(std::forward<A>(args)...);
}

// The line reader of the current block.
void LireLigneDuBloc()
{
    // The choice depends on the block code alone. BIELLES has no case of its own because
    // DebuterBlocBarres sets the BARRES code for it, and the two share one line reader. After a
    // reader returns, the main loop requires the line to be used up to its end (error 12).
    switch (EtatAnalyse.CdeActive) {
    case CodeOPTIONS:
        LireLigneOptions();
        return;
    case CodeNOEUDS:
        LireLigneAvec(AnalyserLigneNoeuds, "NOEUDS", false);
        return;
    case CodeBARRES:
        LireLigneAvec(AnalyserLigneBarres, "BARRES", LecteurEnCours());
        return;
    case CodeLIAISONS:
        LireLigneAvec(AnalyserLigneLiaisons, "LIAISONS");
        return;
    case CodePAROIS:
        LireLigneParois();
        return;
    case CodeCHARGES:
        LireLigneAvec(LireLigneCharges, "CHARGES");
        return;
    case CodeMASSES:
        LireLigneAvec(AnalyserLigneMasses, "MASSES");
        return;
    case CodeMAILLAGES:
        LireLigneAvec(AnalyserCdeMaillage, "MAILLAGES");
        return;
    case CodeREQUETES:
        LireLigneAvec(AnalyserLigneRequetes, "REQUETES");
        return;
    default:
        Uerr::SignalerErreur(3);
    }
}

// A command before the first block.
void ExecuterAvantBlocs(qint32 code)
{
    // Before the first block, declarations and OPTIONS are carried out at once. The lines of a
    // function body are merely located: their commands are interpreted at call time by the loop
    // that runs the body.
    switch (code) {
    case CodeOPTIONS:
        AnalyserOptions();
        return;
    case CodeENTIER:
        DeclarerVariables(UEvalExp::TypEntier);
        return;
    case CodeREEL:
        DeclarerVariables(UEvalExp::TypReel);
        return;
    case CodeBOOLEEN:
        DeclarerVariables(UEvalExp::TypBooleen);
        return;
    case CodeTEXTE:
        DeclarerVariables(UEvalExp::TypTexte);
        return;
    case CodeFONCTION:
        DebuterFonction();
        return;
    case CodeFINFONCTION:
        TerminerFonctionDecl();
        return;
    default:
        break;
    }
    if (TFonction* f = FonctionDeclaree()) {
        TAnalFic& l = LecteurEnCours();
        // LigAct0 is already one past the current line, so subtracting 1 gives the body's first
        // line itself. If that line has index 20, LigAct0 is 21 and lignedeb becomes 20. Only the
        // first body line sets it; 0 means not found yet.
        if (f->lignedeb == 0)
            f->lignedeb = l.LigAct0 - 1;
        // Moving the position past the end makes FinLigne true, so the main loop does not refuse
        // the unread words with error 12.
        l.PCar = qint32(l.Li.size()) + 1; // the body is read when the function runs
    }
}

// A command inside a block; true when it ended the reading.
bool ExecuterDansBloc(qint32 code)
{
    TAnalFic& l = LecteurEnCours();
    switch (code) {
    case CodeOPTIONS:
        AnalyserOptions();
        break;
    case CodeNOEUDS:
        DebuterBlocNoeuds();
        break;
    case CodeBARRES:
        DebuterBlocBarres(2);
        break;
    case CodeBIELLES:
        DebuterBlocBarres(1);
        break;
    case CodeLIAISONS:
        DebuterBlocLiaisons();
        break;
    case CodePAROIS:
        DebuterBlocParois();
        break;
    case CodeCHARGES:
        DebuterBlocCharges();
        break;
    case CodeMASSES:
        DebuterBlocMasses();
        break;
    case CodeMAILLAGES:
        DebuterBlocMaillages();
        break;
    case CodeREQUETES:
        DebuterBlocRequetes();
        break;
    case CodeBLOC:
        AnalyserCdeBloc();
        break;
    case CodeFBLOC:
        UO_BLOC::DesactiverBloc();
        break;
    case CodeENTIER:
    case CodeREEL:
    case CodeBOOLEEN:
    case CodeTEXTE:
    case CodeFONCTION:
        // Declarations come before the first block.
        Uerr::SignalerErreur(59);
        break;
    case CodeFIN:
        // FIN has two meanings. With a control command open it closes that one, which may send the
        // reader back to the start of a loop; with an empty stack it ends the whole reading, and
        // the true result makes AnalyserFichier leave its loop.
        if (!FermerCdeControle()) {
            DesactiverGroupes();
            EtatAnalyse.CdeActive = CodeFIN;
            return true;
        }
        break;
    case CodeSELCH:
        AppelerOuRefuser(SelectionnerCasAResoudre, QStringLiteral("SELCH"), l.LireFinLigne(true));
        break;
    case CodeUNITES:
        UUnites::LireCommandeUnites(l.LireFinLigne(true));
        break;
    case CodeLIST:
        ModeLIST = true;
        break;
    case CodeFLIST:
        ModeLIST = false;
        break;
    case CodeSO:
        ModeSO = true;
        break;
    case CodeFSO:
        ModeSO = false;
        break;
    case CodeDEFIPROP:
    case CodeIND:
    case CodeREFDOC:
    case CodeSSTITRE:
    case CodeDOT:
    case CodeCOMMENT:
    case CodeTEST:
    case CodeTITRE:
        // The heading commands are accepted while OPTIONS is the current block, not later: error
        // 13 otherwise. AnalyserCdeEnTete relies on this check and makes none itself.
        if (EtatAnalyse.CdeActive != CodeOPTIONS)
            Uerr::SignalerErreur(13);
        AnalyserCdeEnTete(code);
        break;
    case CodeGROUPE:
        AppelerOuRefuser(AnalyserCdeGroupe, QStringLiteral("GROUPE"), l);
        break;
    case CodeFGROUPE:
        AppelerOuRefuser(AnalyserCdeFinGroupe, QStringLiteral("FGROUPE"), l);
        break;
    case CodePOUR:
        DebuterPour();
        break;
    case CodeSI:
        DebuterSi();
        break;
    case CodeSINON:
        AnalyserCdeSinon();
        break;
    case CodeTANTQUE:
        DebuterTantQue();
        break;
    case CodeSIIM:
        AnalyserCdeSiIm();
        break;
    // Reached for a procedure started by EXEC, whose body runs in the main loop. The result is
    // ignored here because it matters to ExecuterCorpsFonction alone, which has to know when to
    // stop.
    case CodeFINFONCTION:
    case CodeQUITTER:
        AnalyserCdeFinFonction(code);
        break;
    case CodeEXEC:
        AnalyserCdeExec();
        break;
    case CodeALLERA:
        AnalyserCdeAllerA();
        break;
    case CodeOBS:
        AnalyserCdeObs();
        break;
    case CodeLISTVAR:
        ListerVariables();
        break;
    case CodeMESSAGE:
        AnalyserCdeMessage();
        break;
    case CodeDEBUG:
        AnalyserCdeDebug(QString());
        break;
    case CodeLIRETABLE:
        AnalyserCdeLireTable();
        break;
    case CodeCOR:
    case CodeCOP:
    case CodeCOS:
        AppelerOuRefuser(AnalyserModeCoordonnees, UO_Commandes::MotDuCode(code), code);
        break;
    case CodeREP:
        AppelerOuRefuser(AnalyserCdeRepere, QStringLiteral("REP"));
        break;
    case CodeCOUCHE:
        AnalyserCdeCouche();
        break;
    case CodeCOULEUR:
        AnalyserCdeCouleur();
        break;
    case CodeETATSACTIFS:
        AnalyserCdeEtatsActifs();
        break;
    default:
        // MAT and CARMAT are read in every block, before the block's own reader.
        if (UA_Materiau::AnalyserCdeMateriau(code, l))
            break;
        // A line of the current block: back to its first word.
        l.PCar = PosDebutCommande;
        // The order decides the meaning of a line: first the material commands, then, if the line
        // does not start with a reserved word, an assignment, and last the data reader of the
        // block. The position is reset before this so that the assignment and the block's reader
        // see the line from its first word.
        if (code == 0 && AffecterVariable(true))
            break;
        LireLigneDuBloc();
        break;
    }
    return false;
}

// The reading ended without an error: the load cases closed and organised, the masses
// finalised, and (outside a preview) the control commands left open reported.
void FinirLectureSansErreur()
{
    // The current load case is closed before the cases are organised, and the zone loads of the
    // walls are distributed after that. Reordering these calls would let a step work on a load
    // case that is still open.
    AppelerOuSauter(TerminerChargementCourant);
    UOptionsEtude::AjouterRapportExecution(QStringLiteral("numérote les cas de charge"));
    AppelerOuSauter(OrganiserCasDeCharge);
    UO_Parois::DistribuerChargesZone();
    AppelerOuSauter(FinaliserMasses);
    // A preview stops here, so commands left open are neither listed nor reported as an error. The
    // stack keeps them until LibererProgramme empties it.
    if (EtatAnalyse.ModePreVisu)
        return;
    qint32 ouvertes = 0;
    // Pops from the innermost command outwards and names each one with its line, then raises a
    // single error 114 for the lot. With an open POUR that contains an open SI, two messages come
    // out, the SI first, followed by one error.
    while (TCdePrg* c = UO_Prog::DepilerCdePrg()) {
        const QString mot = UO_Commandes::MotDuCode(c->CodeCde);
        Progression(QStringLiteral("commande ") +
                    (mot.isEmpty() ? QStringLiteral("???") + QString::number(c->CodeCde) : mot) +
                    QStringLiteral(" non close l. ") + QString::number(c->LigCde));
        UO_Prog::LibererCdePrg(c);
        ++ouvertes;
    }
    if (ouvertes > 0)
        Uerr::SignalerErreur(114);
}

// The end of a reading. After an error (normal false) the first error goes on: the caller
// rethrows it, and a failure of the end steps is dropped.
void TerminerLecture(bool normal, std::unique_ptr<TAnalFic>& lecteur)
{
    std::exception_ptr erreur;
    // Keeps the first failure and drops later ones, so the error that is finally reported is the
    // original cause and not a consequence met during the cleanup.
    auto garder = [&erreur] {
        if (!erreur)
            erreur = std::current_exception();
    };
    try {
        UGlobAnalyse::ProcFinAvct();
    } catch (...) {
        garder();
    }
    if (normal && !erreur) {
        try {
            FinirLectureSansErreur();
        } catch (...) {
            garder();
        }
    }
    // Runs after failures as well: the lists built so far are still frozen and numbered by the
    // end-of-blocks steps. The reader is still current at this point, so code called from here can
    // ask for its position.
    try {
        FinBlocs();
    } catch (...) {
        garder();
    }
    // Cleared before the reader is freed, because AppelerPasAPas and other users test this pointer
    // to learn whether a reading is going on; the reverse order would leave it pointing at a
    // deleted object for a moment.
    UGlobAnalyse::LecteurCourant = nullptr;
    lecteur.reset();
    // With normal false the caller is already inside a catch block and rethrows its own exception,
    // so nothing is thrown from here.
    if (normal && erreur)
        std::rethrow_exception(erreur);
}

void InitialiserErreurs()
{
    UGlobAnalyse::DernierCodeErreur = 0;
    UGlobAnalyse::LigneErreur = -1;
    UGlobAnalyse::ColonneErreur = 0;
    UGlobAnalyse::DernierTexteErreur.clear();
    UGlobAnalyse::NbAvertissements = 0;
}

void InitialiserTextesEtude()
{
    ModeLIST = false;
    ModeSO = false;
    UGlobAnalyse::ProprietesDefinies.clear();
    UOptionsEtude::TitreEtude.clear();
    UOptionsEtude::SousTitreEtude.clear();
    UOptionsEtude::CommentaireEtude.clear();
    // The document reference defaults to the study's file name without its folder and last
    // extension, so "pont.v2.txt" gives "pont.v2". A REFDOC command in OPTIONS replaces it later.
    UOptionsEtude::RefDocEtude = QFileInfo(UGlobAnalyse::NomFichierEtude).completeBaseName();
    UGlobAnalyse::CheminModeleWord = UGlobAnalyse::CheminModeleWordDefaut;
}

// Resets this module's own reading variables together with EtatAnalyse. They belong together: a
// BarresTardives left over from an interrupted reading would trigger a finalisation in the next
// one.
void InitialiserEtatLecture()
{
    InitEtatAnalyse();
    PosDebutCommande = 1;
    LigneMaxAtteinte = 0;
    BarresTardives = false;
    ChargesOuvertes = false;
}

void ViderJointsEtAssemblages()
{
    UO_Joint::ViderJoints();
    UO_AsSou::ViderAssemblagesSoudes();
}

// The names are the keys used by FixerEtape and ExecuterEtape, so renaming one breaks its users at
// run time with an exception. An entry with {} has no routine yet and is skipped until one is
// attached. The order of the list is the order of execution, and the steps depend on it.
TSequence SequenceInitAnalyse()
{
    return {
        {QStringLiteral("RazMarqueurNumerotation"), {}},
        {QStringLiteral("InitialiserParamsCalcul"), UParams::InitialiserParamsCalcul},
        {QStringLiteral("InitialiserObjets"), UBaseDo::InitialiserObjets},
        {QStringLiteral("ViderTextesCommandes"), UGlobAnalyse::ViderTextesCommandes},
        {QStringLiteral("InitialiserErreurs"), InitialiserErreurs},
        {QStringLiteral("LangageEtendu"),
         [] { UGlobAnalyse::LangageEtendu = UGlobAnalyse::LiensDocument.VersionFichier() > 5; }},
        {QStringLiteral("InitialiserEtude"),
         [] {
             UGlobAnalyse::AxeVerticalZ = 0;
             UOptionsEtude::InitialiserEtude();
         }},
        {QStringLiteral("CouleurCourante"), [] { UBaseDo::CouleurCourante = -1; }},
        {QStringLiteral("EffacerReferenceFlambement"), mvoANA_Charges::EffacerReferenceFlambement},
        {QStringLiteral("InitialiserTextesEtude"), InitialiserTextesEtude},
        {QStringLiteral("ModeCoordonneesCOR"), UA_NOEUDS::InitialiserModeCoordonnees},
        {QStringLiteral("InitEtatAnalyse"), InitialiserEtatLecture},
        {QStringLiteral("OptionNOP"), [] { UOptionsEtude::NumerotationSansOptimisation = false; }},
        {QStringLiteral("InitUnitesDeBase"), UUnites::InitUnitesDeBase},
        {QStringLiteral("InitialiserProgramme"), UO_Prog::InitialiserProgramme},
        {QStringLiteral("InitialiserGroupes"), UO_Groupe::InitialiserGroupes},
        {QStringLiteral("InitialiserBlocs"), UO_BLOC::InitialiserBlocs},
        {QStringLiteral("InitialiserCouches"), UO_Couches::InitialiserCouches},
        {QStringLiteral("InitialiserElements"), UEltsGlb::InitialiserElements},
        // After the elements: the segment counts of new bars start from the bars' default.
        {QStringLiteral("InitialiserReglagesBarres"), {}},
        {QStringLiteral("InitialiserProfiles"), UA_Profile::InitProfiles},
        {QStringLiteral("InitialiserMaillages"), {}},
        {QStringLiteral("InitialiserReperes"), UO_Repere::InitialiserReperes},
        {QStringLiteral("InitialiserNoeuds"), UO_Noeud::InitialiserNoeuds},
        {QStringLiteral("ChargerMateriaux"), UA_Materiau::ChargerMateriaux},
        {QStringLiteral("ViderTypesBarres"), UO_Type::ViderTypesBarres},
        {QStringLiteral("ViderJoints"), ViderJointsEtAssemblages},
        {QStringLiteral("InitialiserParois"), {}},
        {QStringLiteral("InitialiserCombinaisons"), UReglesCombiFR::InitialiserCombinaisons},
        {QStringLiteral("InitialiserMasses"), {}},
        {QStringLiteral("InitialiserChargements"), UO_Chrgt::InitialiserChargements},
        {QStringLiteral("InitialiserMaxi"), UO_Maxi::InitialiserMaxi},
        {QStringLiteral("InitRequetes"), {}},
    };
}

// Run by FinBlocs at the end of each reading, failed ones included, so these routines have to
// accept a model that is only partly built.
TSequence SequenceFinBlocs()
{
    return {
        {QStringLiteral("CalculerEncombrementModele"), UA_NOEUDS::CalculerEncombrementModele},
        {QStringLiteral("FigerListesElements"), UEltsGlb::FigerListesElements},
        {QStringLiteral("FigerListeTypesBarres"), UO_Type::FigerListeTypesBarres},
        {QStringLiteral("NumeroterMateriauxIncorpores"), UA_Materiau::NumeroterMateriauxIncorpores},
        {QStringLiteral("FigerListePoutres"), UO_Poutre::FigerListePoutres},
        {QStringLiteral("FigerTypesGroupes"), UO_Groupe::FigerTypesGroupes},
    };
}

// Cleanup in dependency order: tables that refer to registered objects are emptied before
// LibererTousLesObjets frees those objects. A new step that touches model objects has to stand
// before that one.
TSequence SequenceFinAnalyse()
{
    return {
        // First: a reading stopped inside a block leaves the block's tables current.
        {QStringLiteral("ViderBlocs"), UO_BLOC::ViderBlocs},
        {QStringLiteral("LibererNoeuds"), UO_Noeud::LibererNoeuds},
        {QStringLiteral("LibererElements"), UEltsGlb::LibererElements},
        {QStringLiteral("LibererProfilesAnalyse"), UA_Profile::LibererProfilesAnalyse},
        {QStringLiteral("LibererMaillages"), {}},
        {QStringLiteral("ViderMateriaux"),
         [] {
             UA_Materiau::ViderFichierMateriaux();
             UA_Materiau::ViderMateriaux();
         }},
        {QStringLiteral("LibererParois"), {}},
        {QStringLiteral("LibererCombinaisons"), UReglesCombiFR::LibererCombinaisons},
        {QStringLiteral("ViderReperes"), UO_Repere::ViderReperes},
        {QStringLiteral("LibererProgramme"), UO_Prog::LibererProgramme},
        {QStringLiteral("ViderGroupes"), UO_Groupe::ViderGroupes},
        // The joints and welded connections leave their tables before the registry frees them.
        {QStringLiteral("ViderJoints"), ViderJointsEtAssemblages},
        {QStringLiteral("LibererTousLesObjets"), UBaseDo::LibererTousLesObjets},
        {QStringLiteral("ViderCouches"), UO_Couches::ViderCouches},
        {QStringLiteral("LibererMasses"), {}},
        {QStringLiteral("LibererChargements"), UO_Chrgt::LibererChargements},
        {QStringLiteral("LibererMaxi"), UO_Maxi::LibererMaxi},
        {QStringLiteral("LibererRequetes"), {}},
    };
}

// Returns the slots to their empty state, and with them the callback targets and the step-by-step
// hook. DemarrerModule calls it before attaching the readers, ArreterModule when closing; a slot
// added to this module belongs in this list, or an old target would survive a restart.
void ViderCreneaux()
{
    AnalyserLigneNoeuds = nullptr;
    AnalyserLigneBarres = nullptr;
    AnalyserLigneLiaisons = nullptr;
    LireLigneCharges = nullptr;
    AnalyserLigneMasses = nullptr;
    AnalyserCdeMaillage = nullptr;
    AnalyserLigneRequetes = nullptr;
    AnalyserModeCoordonnees = nullptr;
    AnalyserCdeRepere = nullptr;
    AnalyserCdeGroupe = nullptr;
    AnalyserCdeFinGroupe = nullptr;
    SelectionnerCasAResoudre = nullptr;
    LireOptionsDynamiques = nullptr;
    LireRelaxations = nullptr;
    InitialiserBlocBarres = nullptr;
    FinaliserBarres = nullptr;
    FixerMasqueDdlDefaut = nullptr;
    ControlerAppuisAB = nullptr;
    ImposerCoordonnee = nullptr;
    FigerElementsFinis = nullptr;
    AppliquerProportionsFlambement = nullptr;
    InitialiserLectureCharges = nullptr;
    TerminerChargementCourant = nullptr;
    OrganiserCasDeCharge = nullptr;
    FinaliserMasses = nullptr;
    CreerObjetParoi = nullptr;
    DefinirBordsParoi = nullptr;
    CiblesRappels = TCiblesRappels();
    ProcPasAPas = nullptr;
}

// --- OPTIONS helpers ---

bool ReglesChargees()
{
    // Tests the pointer before the flag, so it can be called when no rules object exists. ReglesEC
    // builds on it: without loaded rules the answer is false, the same as for French rules.
    return UFichierReglesCombi::FichierReglesCombi && UFichierReglesCombi::FichierReglesCombi->fichierOK;
}

bool ReglesEC()
{
    return ReglesChargees() && !UFichierReglesCombi::FichierReglesCombi->reglesFR;
}

// A layer or object colour: 1 .. 16 the palette, any other value a direct colour (bit 31 set).
qint32 CodeCouleur(qint32 valeur)
{
    // A palette number stays as it is: 5 gives 5. Another value gets bit 31, which keeps the two
    // kinds apart: 255 becomes 0x800000FF, a negative number once stored as qint32. The conversion
    // goes through quint32 so that setting the top bit is well defined.
    if (valeur >= 1 && valeur <= 16)
        return valeur;
    return qint32(quint32(valeur) | 0x80000000u);
}

void LireOptionCalNonLin()
{
    TAnalFic& l = LecteurEnCours();
    UOptionsEtude::EtatEtude = 4;
    UOptionsEtude::OptionNonLineaire = true;
    // The word that precedes the number is read and dropped, whatever it is. The number after it
    // is required: error 2 without it.
    l.LireNom();
    qint32 n = 0;
    if (!l.LireNbr(n, 3, 9))
        Uerr::SignalerErreur(2);
    UOptionsEtude::NbIterNonLineaire = n;
}

void LireOptionAmortissement()
{
    TAnalFic& l = LecteurEnCours();
    if (UOptionsEtude::ModeAmortissement != 2)
        Uerr::SignalerErreur(13);
    // Index 0 holds a filler, so the values read keep their rank as index: odd ranks are dampings,
    // even ranks the frequencies between them. The line "0.05 10 0.02 20 0.03" gives the table 0,
    // 0.05, 10, 0.02, 20, 0.03.
    UOptionsEtude::TableAmortissement.assign(1, 0.0);
    double x = 0;
    double frequencePrecedente = 0;
    qint32 rang = 0;
    while (l.LireNbr(x, false)) {
        ++rang;
        // A damping may be zero or more. A frequency must be greater than the previous one, and
        // the first greater than zero because frequencePrecedente starts at 0. In "0.05 10 0.02
        // 8", the value at rank 4 is refused because 8 does not exceed 10.
        const bool frequence = rang % 2 == 0;
        // Written so that NaN is refused too.
        const bool ok = frequence ? x > frequencePrecedente : x >= 0;
        if (!ok)
            Uerr::SignalerErreur(2, QString(), QStringLiteral(" : ") + KQZR::Utils::FloatToStr(x));
        if (frequence)
            frequencePrecedente = x;
        UOptionsEtude::TableAmortissement.push_back(x);
    }
    if (rang == 0)
        Uerr::SignalerErreur(2, QString(), QStringLiteral(" : aucun amortissement défini"));
}

void VerifierEtatUnique()
{
    if (UOptionsEtude::PlusieursEtatsStructure)
        Uerr::SignalerErreur(155);
}

// --- PAROIS helpers ---

KQZR::Utils::ArrayOfInteger LireListeNumerosObjets(qint32 type)
{
    KQZR::Utils::ArrayOfInteger numeros;
    const QString liste = LecteurEnCours().LireListe();
    // An empty list gives an empty result without an error; the callers decide whether that is
    // acceptable. The wall readers turn it into error 31.
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(true, liste, type, numeros, nullptr);
    return numeros;
}

// A list of existing bars (or finite elements): error 31 when empty, 32 for a missing one.
std::vector<TObjXQ*> LireListeBarresParoi()
{
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNumerosObjets(TypeBarre);
    if (numeros.empty())
        Uerr::SignalerErreur(31);
    std::vector<TObjXQ*> barres;
    for (qint32 n : numeros) {
        TElt* e = UEltsGlb::TrouverElement(n);
        if (!e)
            Uerr::ErreurBarre(QString::number(n), 32);
        barres.push_back(e);
    }
    return barres;
}

// Reads a required node number and resolves it through TrouverNoeud. The callers use the returned
// pointer without testing it, so a missing node has to be reported by that lookup, for which it
// receives an error code.
TNoeud* LireNoeudParoi()
{
    return UO_Noeud::TrouverNoeud(LireEntierOblig(true), true, 8);
}

// A point is given either as N followed by a node number or as two signed reals. Both forms end as
// a pair in model length units and in the working frame, so the two ends of a wall may be written
// in different ways.
TV2R LirePointParoi()
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    if (l.UpCarPC() == u'N') {
        l.SautCar();
        const TNoeud* n = LireNoeudParoi();
        TV3R p = n->Co;
        // Node coordinates are stored in the general frame, while typed values are already meant
        // in the working frame; the node is converted so that both forms agree. No length factor
        // is applied, since the node was scaled when it was read.
        if (UO_Repere::RepereTravailActif() && UO_Repere::RepereCourant)
            p = UO_Repere::RepereCourant->CooGenEnLoc(p);
        // The second coordinate of a wall point is the vertical one: z when the vertical axis is
        // Z, y otherwise. The remaining coordinate of the node is dropped.
        return TV2R(p.x, UGlobAnalyse::AxeVerticalZ != 0 ? p.z : p.y);
    }
    TTamponReels v;
    LireReelsSignes(l, v, 2, QString(), 2);
    const double f = UUnites::FacteurLongueur();
    return TV2R(v[0] * f, v[1] * f);
}

// The number is padded with zeros to four digits and is not cut when longer: par_ with 12 gives
// "par_0012", with 12345 "par_12345".
QString NomParoi(const char* prefixe, qint32 numero)
{
    return QLatin1String(prefixe) + QString::asprintf("%4.4d", numero);
}

// Hands the wall to the walls model, then the geometry's verdict and the active groups.
void CreerParoiLue(const TLigneParoi& ligne, const QString& mot)
{
    if (!CreerObjetParoi)
        NonImplante(mot);
    const QString prefixe = QStringLiteral("paroi ") + QString::number(ligne.Numero);
    TObjXQ* objet = nullptr;
    qint32 resultat = 0;
    // An exception of the walls model is turned into error 176, so that it is reported as an error
    // of the text, with the wall's number in front and the model's own message behind. Other
    // exception types pass through.
    try {
        resultat = CreerObjetParoi(ligne, objet);
    } catch (const Exception& e) {
        Uerr::SignalerErreur(176, prefixe, e.Message());
    }
    if (resultat == 1)
        Uerr::SignalerErreur(20182, prefixe);
    // A load plane (P) is left out of the active groups; the walls proper join them. The null test
    // covers a model that accepted the line without creating an object.
    if (objet && ligne.Genre != u'P')
        UO_Groupe::InscrireDansGroupesActifs(objet, false);
}

void CreerPlanCharge(TLigneParoi& ligne)
{
    ligne.Genre = u'P';
    ligne.Nom = NomParoi("pla_", ligne.Numero);
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNumerosObjets(TypeParoi);
    if (numeros.empty())
        Uerr::SignalerErreur(31);
    // The walls must already exist, so a plane has to be written after the walls it refers to. One
    // unknown number stops the command with error 104 before anything is handed to the walls
    // model.
    for (qint32 n : numeros) {
        TObjXQ* p = UO_Groupe::TrouverObjetDuType(TypeParoi, n);
        if (!p)
            Uerr::ErreurNumero(n, 104);
        ligne.Parois.push_back(p);
    }
    CreerParoiLue(ligne, QStringLiteral("PC"));
}

// Expects the two end points, the list of bars and, optionally, RIP with a list of abscissas. The
// abscissas are scaled here by the length factor, as LirePointParoi does for typed coordinates;
// all lengths in ligne are therefore in one unit.
void CreerParoiLineaire(TLigneParoi& ligne)
{
    TAnalFic& l = LecteurEnCours();
    ligne.Genre = u'L';
    ligne.Nom = NomParoi("parlin_", ligne.Numero);
    ligne.Origine = LirePointParoi();
    ligne.Extremite = LirePointParoi();
    ligne.Barres = LireListeBarresParoi();
    if (!l.FinLigne()) {
        if (l.LireNom() != QStringLiteral("RIP"))
            Uerr::SignalerErreur(9);
        LireListeReels(l, u'A', ligne.AbsPtsRepart);
        for (double& x : ligne.AbsPtsRepart)
            x *= UUnites::FacteurLongueur();
    }
    const double dx = ligne.Extremite.x - ligne.Origine.x;
    const double dy = ligne.Extremite.y - ligne.Origine.y;
    // The test is negated so that a NaN length is refused as well. Points at (0, 0) and (0.0006,
    // 0.0005) are about 0.0008 apart, below the tolerance of 0.001, and give error 176.
    if (!(std::sqrt(dx * dx + dy * dy) >= TolerancePointParoi))
        Uerr::SignalerErreur(176, QStringLiteral("paroi ") + QString::number(ligne.Numero));
    CreerParoiLue(ligne, QStringLiteral("L"));
}

// The order of the data differs by kind. A wall (S) starts with its guiding bar and has an origin
// node and an orientation node; a slab (D) has no guiding bar but takes an extra node for its X
// axis after the origin. A minus sign, a rotation and then the bars follow for both.
void CreerParoi(TLigneParoi& ligne, bool dalle)
{
    TAnalFic& l = LecteurEnCours();
    ligne.Genre = dalle ? u'D' : u'S';
    ligne.Nom = NomParoi("par_", ligne.Numero);
    if (!dalle) {
        const qint32 n = LireEntierOblig(true);
        TElt* e = UEltsGlb::TrouverElement(n);
        // A finite element of that number is no directrice.
        if (e && !e->EltElFi)
            ligne.Directrice = e;
        if (!ligne.Directrice)
            Uerr::ErreurBarre(QString::number(n), 32);
    }
    ligne.NdChOri = LireNoeudParoi();
    if (dalle)
        ligne.NdAxeX = LireNoeudParoi();
    l.SautBlancs();
    // The minus sign stands before the orientation node and is consumed here, so that it is not
    // read as the sign of the node number.
    if (l.CarPC() == u'-') {
        ligne.projy = u'-';
        l.SautCar();
    }
    ligne.NdOrientPar = LireNoeudParoi();
    if (l.LireMotAttendu(CodeROT))
        ligne.AngleRep = LireReelOblig(true) * UUnites::FacteurAngle();
    ligne.Barres = LireListeBarresParoi();
    CreerParoiLue(ligne, QString(ligne.Genre));
}

} // namespace

// =============================================================================================
// Sequences

void FixerEtape(TSequence& sequence, const QString& nom, std::function<void()> routine)
{
    // Replaces whatever routine the step had. It acts on the given sequence, so it must be called
    // after DemarrerModule, which rebuilds all three lists and would discard the change.
    TrouverEtape(sequence, nom)->Routine = std::move(routine);
}

// Runs one step by name outside its sequence. DebuterBlocMaillages uses it to redo an
// initialisation when its block opens. An unknown name throws; a step without a routine does
// nothing.
void ExecuterEtape(const TSequence& sequence, const QString& nom)
{
    const auto e =
        std::find_if(sequence.begin(), sequence.end(), [&](const TEtape& x) { return x.Nom == nom; });
    if (e == sequence.end())
        throw Exception(QStringLiteral("erreur conception : étape inconnue ") + nom);
    if (e->Routine)
        e->Routine();
}

// =============================================================================================
// The reading

bool AnalyserFichier(bool preVisu)
{
    // The symbol table must have been emptied before this point, which InitAnalyse does through
    // InitialiserProgramme. Declaring the button variables earlier would lose them, and declaring
    // them later would hide them from the first lines of the text.
    DeclarerVariablesBoutons();
    auto lecteur = std::make_unique<TAnalFic>(UGlobAnalyse::TexteEtude);
    UGlobAnalyse::LecteurCourant = lecteur.get();
    lecteur->PcDebutTexte();
    EtatAnalyse.NivBlocNul1 = 0;
    EtatAnalyse.SautBlocActif = false;
    EtatAnalyse.ModePreVisu = preVisu;
    LigneMaxAtteinte = 0;
    try {
        Progression(QStringLiteral("lecture du fichier . . ."));
        UGlobAnalyse::ProcDebutAvct(lecteur->Count());
        qint32 code = 0;
        // Ends in one of two ways: CommandeSuivante returns false at the end of the text, or a FIN
        // outside the control commands makes ExecuterDansBloc return true. A text without a final
        // FIN is thus accepted.
        while (CommandeSuivante(code)) {
            Avancer();
            if (EtatAnalyse.CdeActive == 0) {
                ExecuterAvantBlocs(code);
            } else if (ExecuterDansBloc(code)) {
                break;
            }
            // The rule all command routines follow: they must consume their line entirely. Words
            // left over raise error 12, which is how surplus data is noticed.
            if (!LecteurEnCours().FinLigne())
                Uerr::SignalerErreur(12);
        }
        // Covers late bars that no later block start has finalised, for example when BARRES is the
        // last block of the text. It stays inside the try so that a failure is handled like a
        // reading error.
        TerminerBarresTardives();
        // A forward jump whose label was never met leaves its name here. Without this test the
        // reading would end quietly after having skipped the rest of the text.
        if (!EtatAnalyse.NomEtiq.isEmpty())
            Uerr::SignalerErreur(124, EtatAnalyse.NomEtiq);
    } catch (...) {
        // The end steps run while the original exception is still active, and the plain throw then
        // passes on that same exception with its type intact.
        TerminerLecture(false, lecteur);
        throw;
    }
    TerminerLecture(true, lecteur);
    return true;
}

bool CommandeSuivante(qint32& code)
{
    TAnalFic& l = LecteurEnCours();
    bool nouvelleLigne = true;
    for (;;) {
        // Tested on each turn, not just for delivered commands, so a stop request also takes
        // effect in long skipped or disabled stretches.
        if (EtatAnalyse.StopAnalyse)
            Uerr::Abandonner();
        if (nouvelleLigne) {
            if (!l.LigneUtile())
                return false;
            if (l.FinLigne())
                continue;
            if (ModeLIST || ModeSO) {
                TAnalFic::NoterRupture();
                Progression(l.Li);
            }
        }
        nouvelleLigne = true;
        l.SautBlancs();
        // Remembered because LireMotReserve moves the position. Callers that receive code 0, or a
        // word meant for the block's reader, go back to this place to read the line from its
        // start.
        PosDebutCommande = l.PCar;
        const bool etiquette = l.CarPC() == u'>';
        code = etiquette ? 0 : l.LireMotReserve();
        // NUL regions nest: NUL, NUL, FNUL, FNUL takes the counter through 1, 2, 1, 0, and reading
        // resumes after the last one. They are handled before labels and skipping, so the counter
        // stays right inside a skipped block, and a label inside a NUL region is not recorded.
        if (code == CodeNUL) {
            ++EtatAnalyse.NivBlocNul1;
            continue;
        }
        if (code == CodeFNUL) {
            if (EtatAnalyse.NivBlocNul1 == 0)
                Uerr::SignalerErreur(1);
            --EtatAnalyse.NivBlocNul1;
            continue;
        }
        if (EtatAnalyse.NivBlocNul1 > 0)
            continue;
        if (etiquette) {
            LigneEtiquette();
            continue;
        }
        // Labels were handled just above, since a waiting jump can end on one. Other lines go to
        // LigneSautee, which follows the structure without running anything; its true result is
        // passed on as a FIN command.
        if (EtatAnalyse.SautBlocActif) {
            if (LigneSautee(code)) {
                code = CodeFIN;
                return true;
            }
            continue;
        }
        if (code == CodePAP && EtatAnalyse.CdeActive != 0) {
            if (l.LectureTable())
                Uerr::SignalerErreur(177);
            // Step-by-step mode is switched on here, except in a preview. Because a command may
            // follow on the same line, nouvelleLigne becomes false if words remain, and the next
            // turn continues from the current position without fetching a new line.
            l.ModeAnalysePAP = !EtatAnalyse.ModePreVisu;
            // What follows on the line is a further command.
            nouvelleLigne = l.FinLigne();
            continue;
        }
        // An executed line is no plain skip: no block around it is passed over in one step.
        TAnalFic::NoterRupture();
        AppelerPasAPas();
        return true;
    }
}

void ExecuterCorpsFonction()
{
    TAnalFic& l = LecteurEnCours();
    // A call can occur in the middle of an expression on a line of the main text, so the state of
    // that line is copied and put back whatever happens. NUL level and skipping start afresh,
    // because the body has its own structure.
    const TEtatAnalyse copie = EtatAnalyse;
    EtatAnalyse.NivBlocNul1 = 0;
    EtatAnalyse.SautBlocActif = false;
    // The stop flag of an error in the body survives the restoration.
    auto restaurer = [&copie] {
        const bool stop = EtatAnalyse.StopAnalyse;
        EtatAnalyse = copie;
        EtatAnalyse.StopAnalyse = EtatAnalyse.StopAnalyse || stop;
    };
    try {
        for (;;) {
            qint32 code = 0;
            // The text ended before the function did: a body has to finish with FINFONCTION or
            // QUITTER.
            if (!CommandeSuivante(code))
                Uerr::SignalerErreur(114);
            // The operator's stop reaches an endless loop of a body too.
            Avancer();
            bool fin = false;
            switch (code) {
            case 0:
                l.PCar = PosDebutCommande;
                // A body accepts assignments, control commands and EXEC, and nothing else: the
                // default case raises error 119. Data lines of a block therefore cannot be
                // produced by a function called from an expression.
                AffecterVariable(false);
                break;
            case CodePOUR:
                DebuterPour();
                break;
            case CodeSI:
                DebuterSi();
                break;
            case CodeSIIM:
                AnalyserCdeSiIm();
                break;
            case CodeSINON:
                AnalyserCdeSinon();
                break;
            case CodeTANTQUE:
                DebuterTantQue();
                break;
            case CodeEXEC:
                AnalyserCdeExec();
                break;
            case CodeALLERA:
                AnalyserCdeAllerA();
                break;
            case CodeFIN:
                if (!FermerCdeControle())
                    Uerr::SignalerErreur(114);
                break;
            case CodeQUITTER:
            case CodeFINFONCTION:
                // True stops the loop for the function this call runs. A procedure started by EXEC
                // inside the body runs in this same loop; its FINFONCTION gives false, and the
                // loop goes on after the EXEC line.
                fin = AnalyserCdeFinFonction(code);
                break;
            default:
                Uerr::SignalerErreur(119);
            }
            if (!l.FinLigne())
                Uerr::SignalerErreur(12);
            if (fin)
                break;
        }
    } catch (...) {
        restaurer();
        throw;
    }
    restaurer();
}

// Each line of the text is a name, optionally a TAB and a state; T alone means true. "B1 TAB T"
// declares B1 as true, while "B1" or "B1 TAB F" declares it as false. Lines without a name are
// ignored.
void DeclarerVariablesBoutons()
{
    const QStringList lignes = UGlobAnalyse::TexteBoutonsEtude.split(CRLF);
    for (const QString& ligne : lignes) {
        const qsizetype tab = ligne.indexOf(u'\t');
        const QString nom = (tab < 0 ? ligne : ligne.left(tab)).trimmed();
        if (nom.isEmpty())
            continue;
        const bool vrai = tab >= 0 && ligne.mid(tab + 1).trimmed() == QStringLiteral("T");
        UO_Prog::Variables->DeclarerVariable(nom, UEvalExp::TypBooleen)->val_B(vrai);
    }
}

void AppelerPasAPas()
{
    // The current line number is counted from 1 and the hook expects it from 0. Without a reader
    // there is no line to show, so the call is dropped.
    if (ProcPasAPas && UGlobAnalyse::LecteurCourant)
        ProcPasAPas(UGlobAnalyse::LecteurCourant->LigneEnCours1() - 1);
}

void InitAnalyse()
{
    ExecuterSequence(EtapesInitAnalyse);
}

void FinBlocs()
{
    ExecuterSequence(EtapesFinBlocs);
}

void FinAnalyse()
{
    ExecuterSequence(EtapesFinAnalyse);
}

// Only the targets that are set replace the existing callbacks; the others keep what they had. The
// function-call hook and the two error hooks are installed regardless: without the first, a user
// function could not be run from an expression.
void InitRappelsIHM()
{
    const TCiblesRappels& c = CiblesRappels;
    UO_Analfic::FonctionAppelFonction = ExecuterCorpsFonction;
    if (c.FonctionCoordNoeud)
        UO_Analfic::FonctionCoordNoeud = c.FonctionCoordNoeud;
    if (c.FonctionDistNoeuds)
        UO_Analfic::FonctionDistNoeuds = c.FonctionDistNoeuds;
    if (c.FonctionLgBarre)
        UO_Analfic::FonctionLgBarre = c.FonctionLgBarre;
    if (c.InfoCalcul)
        UGlobAnalyse::ProcInfoCalcul = c.InfoCalcul;
    if (c.InitAvancementCalcul)
        UGlobAnalyse::ProcDebutAvct = c.InitAvancementCalcul;
    if (c.FinAvancementCalcul)
        UGlobAnalyse::ProcFinAvct = c.FinAvancementCalcul;
    if (c.AvancementCalcul)
        UGlobAnalyse::ProcAvct = c.AvancementCalcul;
    if (c.PasAPasLigne)
        ProcPasAPas = c.PasAPasLigne;
    if (c.ReglesFR)
        UFichierReglesCombi::ProcReglesFR = c.ReglesFR;
    Uerr::FonctionPositionLecteur = UO_Analfic::PositionLecteurCourant;
    Uerr::ProcStopAnalyse = StopperAnalyse;
}

// The readers of the modules that have landed take their slots.
void BrancherAnalyseurs()
{
    AnalyserLigneNoeuds = UA_NOEUDS::AnalyserLigneNoeuds;
    AnalyserModeCoordonnees = UA_NOEUDS::AnalyserModeCoordonnees;
    ImposerCoordonnee = UA_NOEUDS::ImposerCoordonnee;
    AnalyserCdeRepere = UA_Repere::AnalyserCdeRepere;
    OrganiserCasDeCharge = UO_Chrgt::OrganiserCasDeCharge;
    SelectionnerCasAResoudre = UO_Chrgt::SelectionnerCasAResoudre;
    LireLigneCharges = mvoANA_Charges::LireLigneCharges;
    InitialiserLectureCharges = mvoANA_Charges::InitialiserLectureCharges;
    TerminerChargementCourant = mvoANA_Charges::TerminerChargementCourant;
}

// Puts the module in its starting state. The slots are cleared before the readers are attached,
// and the sequences are rebuilt, so anything installed earlier through FixerEtape or CiblesRappels
// has to be installed again.
void DemarrerModule()
{
    ViderCreneaux();
    BrancherAnalyseurs();
    EtapesInitAnalyse = SequenceInitAnalyse();
    EtapesFinBlocs = SequenceFinBlocs();
    EtapesFinAnalyse = SequenceFinAnalyse();
    TextesAffiches.clear();
    // The default display collects the texts in TextesAffiches instead of showing them; a user
    // interface can replace it afterwards.
    ProcAfficherTexte = [](const QString& titre, const QString& texte) {
        TextesAffiches.push_back(TTexteAffiche{titre, texte});
    };
    PosDebutCommande = 1;
    LigneMaxAtteinte = 0;
    BarresTardives = false;
    ChargesOuvertes = false;
}

void ArreterModule()
{
    ViderCreneaux();
    EtapesInitAnalyse = {};
    EtapesFinBlocs = {};
    EtapesFinAnalyse = {};
    TextesAffiches = {};
    ProcAfficherTexte = nullptr;
}

// =============================================================================================
// Program control commands

void DeclarerVariables(quint8 type)
{
    const TFonction* f = FonctionDeclaree();
    // Declarations are accepted before the first block, and inside a function declaration until
    // its body has begun. LireNomNouveau returns an empty name at the end of the list, which ends
    // the loop; a further word is then refused by the main loop.
    if (EtatAnalyse.CdeActive != 0 || (f && f->lignedeb > 0))
        Uerr::SignalerErreur(59);
    UGlobAnalyse::LangageEtendu = true;
    for (;;) {
        const QString nom = LireNomNouveau(true);
        if (nom.isEmpty())
            break;
        qint32 n = 0;
        TIndTbl indices;
        LireDimensions(n, indices);
        // An array beyond the values' bound is an index error of the text, not a failure of the
        // program.
        try {
            UO_Prog::Variables->DeclarerVariable(nom, type, n, indices);
        } catch (const EErrIndice& e) {
            Uerr::ErreurAvecDetail(nom, e.Message(), 61);
        }
    }
}

void DebuterFonction()
{
    TAnalFic& l = LecteurEnCours();
    const TFonction* ouverte = FonctionDeclaree();
    if (EtatAnalyse.CdeActive != 0 || (ouverte && ouverte->lignedeb > 0))
        Uerr::SignalerErreur(59);
    UGlobAnalyse::LangageEtendu = true;
    const quint8 type = LireTypeFonction();
    const QString nom = LireNomNouveau(false);
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    auto* f = new TFonction(nom, type);
    f->etiqsfonc = std::make_unique<TEtiquettes>();
    // The table owns the function from here on, so an error in the parameters below does not leak
    // it. Being in the table already, its name is also refused for its own parameters.
    UO_Prog::Variables->Inserer(f);
    l.SautBlancs();
    if (l.CarPC() == u'(') {
        l.SautCar();
        for (;;) {
            l.SautBlancs();
            // Empty parentheses are accepted, but a closing one after a comma is not: nbprms is
            // then above 0, and the type reader raises error 9.
            if (l.CarPC() == u')' && f->nbprms == 0) {
                l.SautCar();
                break;
            }
            const quint8 t = LireTypeFonction();
            const QString p = LireNomNouveau(false);
            if (p.isEmpty())
                Uerr::SignalerErreur(9);
            if (!f->prms.isEmpty())
                f->prms += u'\t';
            // For "F(REEL A, ENTIER N)" this builds the code for REEL, A, the code for ENTIER and
            // N, separated by TABs, and nbprms ends at 2. The parameters do not enter the symbol
            // table here; they are inserted for the duration of a call.
            f->prms += QString::number(t) + u'\t' + p;
            ++f->nbprms;
            l.SautBlancs();
            const QChar c = l.LireCar(true);
            if (c == u')')
                break;
            if (c != u',')
                Uerr::SignalerErreur(9, QString(), QStringLiteral("virgule attendue"));
        }
        l.SautBlancs();
    }
    // The entry marks the declaration as open. From now on FonctionDeclaree returns the function,
    // and the lines that follow count as its body until FINFONCTION.
    UO_Prog::EmpilerFonction(f);
}

void TerminerFonctionDecl()
{
    TFonction* f = FonctionDeclaree();
    if (!f)
        Uerr::SignalerErreur(114);
    // An empty body starts at its FINFONCTION, not at the head of the text.
    if (f->lignedeb == 0)
        f->lignedeb = LecteurEnCours().LigAct0 - 1;
    // Only the stack entry goes; the function stays in the symbol table, with its labels and the
    // line where its body starts.
    UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
}

bool AnalyserCdeFinFonction(qint32 code)
{
    if (code == CodeQUITTER) {
        // QUITTER may stand inside loops and conditions of the body, so the entries above the call
        // are closed first. With FONCTION, POUR, SI on the stack, SI and POUR are freed. Going
        // through LibererCdePrg matters: it makes the loop variable assignable again.
        for (;;) {
            const TCdePrg* c = UO_Prog::CdePrgActive();
            if (!c)
                Uerr::SignalerErreur(114);
            if (c->CodeCde == CodeFONCTION)
                break;
            UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
        }
    }
    const TCdePrg* c = UO_Prog::CdePrgActive();
    // No function, or a control command of its body still open.
    if (!c || !c->CdeFonc)
        Uerr::SignalerErreur(114);
    TFonction* f = c->CdeFonc;
    // A function with a result is being run by ExecuterCorpsFonction; its entry stays on the stack
    // for the caller to undo. A procedure has no such caller, so FINFONCTION removes its
    // parameters and restores the reading position here.
    if (f->TypeVal() != UEvalExp::TypIndefini)
        return true; // the call from the expression ends the function
    f->FINFONCTION();
    return false;
}

void AnalyserCdeExec()
{
    TAnalFic& l = LecteurEnCours();
    const QString nom = l.LireNom();
    TFonction* f = nom.isEmpty() ? nullptr : UO_Prog::Variables->TrouverFoncExec(nom);
    if (!f)
        Uerr::SignalerErreur(120, nom + QStringLiteral(" : "));
    TValArray arguments;
    l.SautBlancs();
    if (l.CarPC() == u'(') {
        l.SautCar();
        if (l.CarPC() == u')') {
            l.SautCar();
        } else {
            for (;;) {
                Tvaleur v;
                // LireExp signals success with the character 1; anything else is error 121 with
                // the argument's rank, counted from 1. The arguments are evaluated before EXECFONC
                // pushes the call, so they see the variables of the caller.
                if (l.LireExp(v, false) != QChar(1))
                    Uerr::SignalerErreur(121, QStringLiteral("arg") + QString::number(arguments.size() + 1) +
                                                  QStringLiteral(" : "));
                arguments.push_back(v);
                l.SautBlancs();
                const QChar c = l.LireCar(true);
                if (c == u')')
                    break;
                if (c != u',')
                    Uerr::SignalerErreur(9, QString(), QStringLiteral(" : manque )"));
            }
            l.SautBlancs();
        }
    }
    // This does not run the body: it moves the reader there and returns. The following lines come
    // through the same loop as before, until FINFONCTION or QUITTER brings the reader back.
    f->EXECFONC(arguments);
}

void AnalyserCdeAllerA()
{
    TAnalFic& l = LecteurEnCours();
    const QString nom = l.LireNomVar();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    if (!UO_Prog::FonctionCourante()) {
        SauterA(nom);
        return;
    }
    // Inside a running function: its own labels, traced from the entry of its call.
    const qint32 n = UO_Prog::PileProgramme->Count();
    qint32 haut = 0;
    while (haut < n && !UO_Prog::PileProgramme->Peek(haut)->CdeFonc)
        ++haut;
    // Counts the entries up to and including the call's FONCTION entry. With SI, FONCTION, POUR on
    // the stack, bottom first, n is 3 and haut is 1, so base is 2 and the relative trace holds
    // POUR alone. Labels of a body are traced without those lower entries, which differ from call
    // to call.
    const qint32 base = n - haut;
    const TFonction* f = UO_Prog::PileProgramme->Peek(haut)->CdeFonc;
    const TTraceProgramme trace = UO_Prog::TracePileProgramme();
    const TTraceProgramme relative(trace.begin() + base, trace.end());
    TEtiquettes* etiquettes = f->etiqsfonc.get();
    const qint32 ligne = etiquettes ? etiquettes->Ligne0Etiquette(nom) : -1;
    // A label outside the function is not found in its own table, so a jump out of a body is
    // refused with error 124. CheckSaut also closes the commands open above the label's level,
    // hence the need to pass base: the entries below it belong to the caller.
    if (!etiquettes || !etiquettes->CheckSaut(nom, relative, base))
        Uerr::SignalerErreur(124, nom);
    l.GotoLA(ligne);
}

QString EnregistrerEtiquetteLigne(TEtiquettes& table)
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    // A line with a single '>' is no label, and the empty result says so. PCar counts from 1 while
    // mid counts from 0, hence the subtraction.
    if (l.Li.mid(l.PCar - 1, 2) != QStringLiteral(">>"))
        return QString();
    l.PCar += 2;
    const QString nom = l.LireNomVar();
    if (nom.isEmpty() || nom.startsWith(u'%'))
        Uerr::SignalerErreur(123, nom);
    TEtiquette* e = table.TrouverEtiquette(nom);
    if (!e)
        table.EnregistrerEtiquette(nom, l.LigAct0);
    else if (e->NumLi0 != l.LigAct0)
        Uerr::SignalerErreur(123, nom);
    else
        e->Trace = UO_Prog::TracePileProgramme(); // met again: the loop around it is a new entry
    return nom;
}

void SauterA(const QString& nom)
{
    const TEtiquette* e = UO_Prog::EtiquettesTexte->TrouverEtiquette(nom);
    // An unknown label is taken as lying further on. The name and the stack's trace are kept, and
    // lines are skipped until LigneEtiquette meets the name and calls this routine again, this
    // time with the label in the table.
    if (!e) {
        EtatAnalyse.NomEtiq = nom;
        EtatAnalyse.EtiqInfoBloc = UO_Prog::TracePileProgramme();
        EtatAnalyse.SautBlocActif = true;
        return;
    }
    const TTraceProgramme trace =
        EtatAnalyse.NomEtiq.isEmpty() ? UO_Prog::TracePileProgramme() : EtatAnalyse.EtiqInfoBloc;
    const qint32 ligne = e->NumLi0;
    if (!UO_Prog::EtiquettesTexte->CheckSaut(nom, trace))
        Uerr::SignalerErreur(124, nom);
    EtatAnalyse.NomEtiq.clear();
    EtatAnalyse.SautBlocActif = false;
    LecteurEnCours().GotoLA(ligne);
}

void DebuterSi()
{
    TAnalFic& l = LecteurEnCours();
    bool condition = false;
    if (!l.LireBool(condition, false))
        Uerr::SignalerErreur(9);
    // When a former pass has found the block's end and there is no else-part, the reader goes
    // straight past its FIN and nothing is pushed. With an else-part, the normal skip is needed
    // because it stops at the SINON.
    if (!condition && SauterBlocConnu(l, true)) {
        AppelerPasAPas();
        return;
    }
    // The entry is pushed as active even if the condition is false: active means that the block
    // was reached by execution, which is what lets a SINON or FIN end the skip.
    TCdePrg* c = UO_Prog::EmpilerCdePrg(CodeSI, l.LigAct0, true);
    c->SIactif = condition;
    if (!condition) {
        MarquerSaut(c, l);
        EtatAnalyse.SautBlocActif = true;
    }
}

void AnalyserCdeSinon()
{
    const TCdePrg* si = UO_Prog::CdePrgActive();
    if (!si || si->CodeCde != CodeSI)
        Uerr::SignalerErreur(69);
    // Reached by execution, so the first part has just been run and the else-part must be skipped.
    // The entry takes over the SI's active flag, and LigneSautee resumes execution at the matching
    // FIN. The other path, a false SI, meets its SINON in LigneSautee instead.
    UO_Prog::EmpilerCdePrg(CodeSINON, LecteurEnCours().LigAct0, si->CdeActive);
    EtatAnalyse.SautBlocActif = true;
}

void DebuterPour()
{
    TAnalFic& l = LecteurEnCours();
    const qint32 p0 = l.PCar;
    QString nom = l.LireNomVar();
    // "POUR SUR ...": the word SUR is not the variable.
    if (UO_Commandes::CodeDuMot(nom) == CodeSUR && !UO_Prog::Variables->TrouverVar(nom)) {
        l.PCar = p0;
        nom.clear();
    }
    if (nom.isEmpty())
        Uerr::SignalerErreur(78);
    if (!l.LireMotAttendu(CodeSUR))
        Uerr::SignalerErreur(9);
    TVariable* v = UO_Prog::Variables->TrouverVar(nom);
    // A name that starts with % needs no declaration: its type follows from the name, and integer
    // is used when the name gives none. Other unknown names raise error 73.
    if (!v && nom.startsWith(u'%'))
        v = UO_Prog::Variables->CreerVarFonc(nom, UO_Prog::TypeVariableDuNom(nom) == UEvalExp::TypIndefini
                                                      ? UEvalExp::TypEntier
                                                      : UO_Prog::TypeVariableDuNom(nom));
    if (!v)
        Uerr::SignalerErreur(73, nom);
    if (v->valtableau() || (v->TypeVal() != UEvalExp::TypEntier && v->TypeVal() != UEvalExp::TypReel))
        Uerr::SignalerErreur(79, nom);
    const bool reel = v->TypeVal() == UEvalExp::TypReel;
    QString reste;
    QChar separateur;
    if (reel) {
        reste = l.LireFinLigne(true);
        separateur = u',';
    } else {
        KQZR::Utils::ArrayOfInteger numeros;
        const QString liste = l.LireListe();
        if (!liste.isEmpty()) {
            qint32 nombre = 0;
            UO_Groupe::LireListeNumeros(liste, -1, numeros, nombre);
        }
        if (numeros.empty())
            Uerr::SignalerErreur(80);
        reste = UO_Groupe::ListeEntiersEnTexte(numeros, u'\t');
        separateur = u'\t';
    }
    QString valeur;
    // The first value is taken here, and the rest waits in the stack entry for the FIN lines. For
    // 1, 2, 3 the body starts with 1 and "2 TAB 3" is stored; two FIN lines take 2 and 3, and the
    // third finds nothing and closes the loop.
    if (!ValeurSuivante(reste, separateur, valeur))
        Uerr::SignalerErreur(80);
    AffecterBoucle(v, valeur, reel);
    v->BclVar = true;
    TCdePrg* c = UO_Prog::EmpilerCdePrg(CodePOUR, l.LigAct0, true);
    // LigAct0 is the line after POUR, so a new pass starts with the body and the list is not read
    // again. The entry stays on the stack between passes, unlike that of a TANTQUE.
    c->LigDebBc0 = l.LigAct0;
    c->VarPOUR = v;
    (reel ? c->valeurs : c->numeros) = reste;
}

void DebuterTantQue()
{
    TAnalFic& l = LecteurEnCours();
    bool condition = false;
    if (!l.LireBool(condition, false))
        Uerr::SignalerErreur(9);
    // The loop's last test: its body, skipped once already, is passed over in one step.
    if (!condition && SauterBlocConnu(l, false)) {
        AppelerPasAPas();
        return;
    }
    TCdePrg* c = UO_Prog::EmpilerCdePrg(CodeTANTQUE, l.LigAct0, true);
    // The loop goes back to the TANTQUE line itself, one line before LigAct0, because the
    // condition has to be evaluated anew for each pass.
    c->LigDebBc0 = l.LigAct0 - 1;
    c->SIactif = condition;
    if (!condition) {
        MarquerSaut(c, l);
        EtatAnalyse.SautBlocActif = true;
    }
}

bool FermerCdeControle()
{
    TCdePrg* c = UO_Prog::CdePrgActive();
    // False tells the caller that no control command is open. ExecuterDansBloc takes it as the end
    // of the reading, ExecuterCorpsFonction as error 114.
    if (!c)
        return false;
    // The entry of a running call is closed by its FINFONCTION, never by a FIN.
    if (c->CdeFonc)
        Uerr::SignalerErreur(114);
    TAnalFic& l = LecteurEnCours();
    switch (c->CodeCde) {
    case CodePOUR: {
        const bool reel = c->VarPOUR && c->VarPOUR->TypeVal() == UEvalExp::TypReel;
        QString valeur;
        // While a value remains, it is assigned and the reader returns to the body, with the entry
        // left open. When none remains, LibererCdePrg ends the loop and the variable keeps its
        // last value.
        if (c->VarPOUR && ValeurSuivante(reel ? c->valeurs : c->numeros, reel ? u',' : u'\t', valeur)) {
            AffecterBoucle(c->VarPOUR, valeur, reel);
            l.GotoLA(c->LigDebBc0);
            return true;
        }
        UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
        return true;
    }
    case CodeSINON:
        DepilerFin();
        return true;
    case CodeTANTQUE:
        // The entry is dropped on each pass, and reading the TANTQUE line again pushes a new one
        // with a new serial. The target line is taken from the entry, so the reader must move
        // before the entry is freed.
        l.GotoLA(c->LigDebBc0);
        UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
        return true;
    default:
        UO_Prog::LibererCdePrg(UO_Prog::DepilerCdePrg());
        return true;
    }
}

void AnalyserCdeSiIm()
{
    TAnalFic& l = LecteurEnCours();
    bool condition = false;
    if (!l.LireBool(condition, true))
        Uerr::SignalerErreur(9);
    const QString reste = l.LireFinLigne(true);
    const qsizetype k = reste.indexOf(QStringLiteral("//"));
    QString partie;
    // Chooses between the parts before and after "//". With "A = 1 // A = 2", a true condition
    // gives "A = 1" and a false one "A = 2"; a false one without "//" gives an empty text. The
    // reader receives the chosen part as a line to insert.
    if (condition)
        partie = k < 0 ? reste : reste.left(k);
    else if (k >= 0)
        partie = reste.mid(k + 2);
    l.LigneAInserer = partie.trimmed();
}

void AnalyserCdeLireTable()
{
    TAnalFic& l = LecteurEnCours();
    const QString nom = l.LireNom();
    QString texte;
    if (nom.isEmpty() || !UGlobAnalyse::LiensDocument.TexteTable(nom, texte))
        Uerr::SignalerErreur(177, nom);
    // Checked before the table's text is handed to the reader, so that leftover words are still
    // reported against the LIRETABLE line.
    if (!l.FinLigne())
        Uerr::SignalerErreur(12);
    if (!l.AnalyserTable(texte))
        Uerr::SignalerErreur(177, nom);
}

void AnalyserCdeMessage()
{
    QString texte = LecteurEnCours().LireTexte(false);
    if (texte.isEmpty())
        texte = QStringLiteral("impossible de lire le texte du message");
    // The text is read before this test, so the line is consumed and the main loop finds its end
    // even when nothing is displayed.
    if (EtatAnalyse.ModePreVisu)
        return;
    if (UGlobAnalyse::ModeTestsAuto && UCalculsTest::OptionTraceActive(UCalculsTest::OptionTRACE)) {
        UCalculsTest::AjouterResultatTest(texte);
        return;
    }
    const int reponse = KQZR::Utils::DialogueSouris(texte, KQZR::Utils::TGenreMessage::Information,
                                                    KQZR::Utils::bmOK | KQZR::Utils::bmAnnuler);
    // Cancelling the dialogue stops the whole reading through the usual error path, with code 0
    // and the word Abandon. In automatic tests with the trace option the text is recorded instead
    // and no answer is awaited.
    if (reponse == KQZR::Utils::mrAnnuler)
        Uerr::SignalerErreur(0, QStringLiteral("Abandon"));
}

void AnalyserCdeDebug(const QString& prefixe)
{
    QString texte = LecteurEnCours().LireTexte(false);
    if (texte.isEmpty())
        texte = QStringLiteral("impossible de lire le texte du message");
    Progression(prefixe + texte);
}

void AnalyserCdeObs()
{
    const QString texte = LecteurEnCours().LireTexte(false);
    if (!texte.isEmpty())
        UGlobAnalyse::ObservationsEtude += texte + CRLF;
}

void ListerVariables()
{
    if (ProcAfficherTexte)
        ProcAfficherTexte(QStringLiteral("Tramvik : listage des variables"), UO_Prog::Variables->ListeVars());
}

// =============================================================================================
// OPTIONS and the study options

QString ChargerFichierDonnees(const QString& nom, qint32 codeErreur)
{
    const QString n = nom.trimmed();
    // Only a bare file name is looked up, in the data folder. A name with a slash, a backslash, a
    // colon or two dots is not opened and ends in the same error as a missing file. A file holding
    // nothing but blanks is refused too.
    const bool simple = !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':') &&
                        !n.contains(QStringLiteral(".."));
    QString texte;
    if (simple) {
        const QString chemin = KQZR::Utils::CheminFichierDonnees(n);
        try {
            if (QFileInfo(chemin).isFile())
                KQZR::StringUtils::ChargerFichier(chemin, KQZR::StringUtils::ModeLecturePartagee, texte);
        } catch (const Exception&) {
            texte.clear(); // unreadable: refused like a missing file
        }
    }
    if (texte.trimmed().isEmpty())
        Uerr::SignalerErreur(codeErreur, QString(), n);
    return texte;
}

void AnalyserOptions()
{
    TAnalFic& l = LecteurEnCours();
    if (FonctionDeclaree())
        Uerr::SignalerErreur(114);
    // OPTIONS can be met again later in the text, so late bars are finalised before the settings
    // change. The structure states are reset below to a single one, whose bit is already marked as
    // used.
    TerminerBarresTardives();
    UOptionsEtude::DernierEtatStructure = 0;
    UOptionsEtude::PlusieursEtatsStructure = false;
    UOptionsEtude::EtatsUtilises = 1;
    UOptionsEtude::SaisieAxeYVertical = false;
    UOptionsEtude::ModeEC = ReglesEC();
    EtatAnalyse.CdeActive = CodeOPTIONS;
    EtatAnalyse.TypeGrpDef = -1;
    UUnites::InitUnitesDeBase();
    bool ecDemande = false;
    while (!l.FinLigne()) {
        const qint32 code = l.LireMotReserve();
        // A word that is not reserved ends the loop without an error here; the main loop then
        // finds the line unfinished and raises error 12.
        if (code == 0)
            break;
        switch (code) {
        case CodePP:
            UOptionsEtude::ProblemePlan = true;
            break;
        case CodePS:
            UOptionsEtude::ProblemePlan = false;
            break;
        case CodeNOP:
            UOptionsEtude::NumerotationSansOptimisation = true;
            break;
        case CodeY:
            // The meaning of this word depends on the rules known at this point of the line:
            // ModeEC was set from the rules already loaded, and an RGL standing earlier on the
            // line may have changed it.
            if (UOptionsEtude::ModeEC) {
                UOptionsEtude::SaisieAxeYVertical = true;
                UGlobAnalyse::LiensDocument.AfficherAvert(8);
            } else {
                UGlobAnalyse::AxeVerticalZ = 0;
            }
            break;
        case CodeZ:
            UGlobAnalyse::AxeVerticalZ = 1;
            break;
        case CodeEC:
            ecDemande = true;
            UGlobAnalyse::AxeVerticalZ = 1;
            break;
        case CodeLANGUE:
            USelLangue::DefinirLangueSorties(l.LireNom());
            break;
        case CodeRGL: {
            const QString texte = ChargerFichierDonnees(l.LireTexte(false), 91);
            UGlobAnalyse::LiensDocument.SetData(QStringLiteral("REGLESCOMBI"), texte);
            UFichierReglesCombi::FichierReglesCombi->LoadFromString(texte);
            if (!ReglesChargees())
                Uerr::SignalerErreur(91);
            UOptionsEtude::ModeEC = !UFichierReglesCombi::FichierReglesCombi->reglesFR;
            UReglesCombiFR::ModeReglementCombi = UOptionsEtude::ModeEC ? 1 : 0;
            UGlobAnalyse::LiensDocument.MajAffRGL();
            break;
        }
        default:
            Uerr::SignalerErreur(2);
        }
    }
    // Checked after the whole line, since EC and RGL may come in either order. The two must agree
    // both ways: EC with French rules is refused, and so are Eurocode-type rules without EC.
    if (ReglesChargees() && ecDemande != ReglesEC())
        Uerr::ErreurTexte(
            QStringLiteral("OPTIONS : le mode EC est incompatible avec la règle de combinaison choisie"));
    UOptionsEtude::FixerDimensionProbleme();
}

void LireLigneOptions()
{
    TAnalFic& l = LecteurEnCours();
    const qint32 code = l.LireMotReserve();
    switch (code) {
    case CodeCALDYN:
    case CodeCALSIS:
        // These calculations are refused when several structure states have been declared (error
        // 155), so an ETATSACTIFS with more than one state must not precede them.
        VerifierEtatUnique();
        AppelerOuRefuser(LireOptionsDynamiques, UO_Commandes::MotDuCode(code), code);
        break;
    case CodeCALFLB:
        VerifierEtatUnique();
        UOptionsEtude::EtatEtude = 3;
        UOptionsEtude::OptionFlambement = true;
        break;
    case CodeCALNONLIN:
        VerifierEtatUnique();
        LireOptionCalNonLin();
        break;
    case CodePARAMS: {
        TLecteurParamsAnalFic lecteur(l);
        UParams::AnalyserParamsCalcul(1, lecteur, 2);
        break;
    }
    case CodeAMORT:
        LireOptionAmortissement();
        break;
    default:
        break;
    }
}

// TITRE, SSTITRE, REFDOC and COMMENT replace the former text, so the last one counts. DEFIPROP and
// IND add a line to what is already there.
void AnalyserCdeEnTete(qint32 code)
{
    TAnalFic& l = LecteurEnCours();
    switch (code) {
    case CodeTITRE:
        UOptionsEtude::TitreEtude = l.LireNomMemo();
        break;
    case CodeSSTITRE:
        UOptionsEtude::SousTitreEtude = l.LireNomMemo();
        break;
    case CodeREFDOC:
        UOptionsEtude::RefDocEtude = l.LireNomMemo();
        break;
    case CodeCOMMENT:
        UOptionsEtude::CommentaireEtude = l.LireNomMemo();
        break;
    case CodeDEFIPROP:
        UGlobAnalyse::ProprietesDefinies += l.LireFinLigne(true) + CRLF;
        break;
    case CodeIND: {
        const QString texte = l.LireTexte(false);
        if (!texte.isEmpty())
            UGlobAnalyse::IndicesEtude += texte + CRLF;
        break;
    }
    case CodeDOT:
        VerifierFichierInclus();
        break;
    case CodeTEST:
        UCalculsTest::LireOptionsTrace([&l] { return l.LireNom(); });
        break;
    default:
        break;
    }
}

void VerifierFichierInclus()
{
    QString nom = LecteurEnCours().LireFinLigne(true);
    // A name without a folder is looked up in the application's folder, or in the program's own
    // folder when the former is not set. The separators are converted for the existence test
    // alone; the stored path keeps its original form.
    if (!nom.contains(u'/') && !nom.contains(u'\\')) {
        const QString dossier = UGlobAnalyse::RepertoireAppli.isEmpty() ? KQZR::Utils::RepertoireProgramme()
                                                                        : UGlobAnalyse::RepertoireAppli;
        nom = KQZR::Utils::AvecBarreFinale(dossier) + nom;
    }
    if (!QFileInfo(QString(nom).replace(u'\\', u'/')).isFile())
        Uerr::ErreurTexte(QStringLiteral("fichier inconnu : ") + nom);
    UGlobAnalyse::CheminModeleWord = nom;
}

void AnalyserCdeCouche()
{
    TAnalFic& l = LecteurEnCours();
    const QString nom = l.LireNom();
    // A known layer becomes the current one and the routine ends there, so a colour written after
    // its name stays unread and the main loop reports it. The colour can thus be given only on the
    // line that creates the layer.
    if (TCouche* c = UO_Couches::TrouverCouche(nom); c && !nom.isEmpty()) {
        UO_Couches::CoucheCourante = c;
        return;
    }
    TCouche* c = UO_Couches::CreerCouche(nom);
    if (l.FinLigne())
        return;
    qint32 couleur = 0;
    if (!l.LireNbr(couleur, false))
        Uerr::SignalerErreur(2);
    c->CouleurOXQ = CodeCouleur(couleur);
}

void AnalyserCdeCouleur()
{
    TAnalFic& l = LecteurEnCours();
    if (l.FinLigne()) {
        UBaseDo::CouleurCourante = -1;
        return;
    }
    qint32 couleur = 0;
    if (!l.LireNbr(couleur, false))
        Uerr::SignalerErreur(153);
    UBaseDo::CouleurCourante = CodeCouleur(couleur);
}

void AnalyserCdeEtatsActifs()
{
    const qint32 bloc = EtatAnalyse.CdeActive;
    if (bloc != CodeOPTIONS && bloc != CodeBARRES && bloc != CodeCHARGES && bloc != CodeMAILLAGES)
        Uerr::SignalerErreur(13);
    UGlobAnalyse::EtatsStrucCourants = 0;
    KQZR::Utils::ArrayOfInteger numeros;
    const QString liste = LecteurEnCours().LireListe();
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(true, liste, -1, numeros, nullptr);
    // OPTIONS expects one number, the count of states, and CHARGES one state. BARRES and MAILLAGES
    // take a list, in which an empty one falls back to state 1 below.
    if ((bloc == CodeOPTIONS || bloc == CodeCHARGES) && numeros.size() != 1)
        Uerr::SignalerErreur(2);
    quint32 masque = 0;
    if (bloc == CodeOPTIONS) {
        // The states are bits of 32-bit masks.
        if (numeros[0] < 1 || numeros[0] > 32)
            Uerr::SignalerErreur(2);
        // In OPTIONS, 3 declares three states: the last index is 2 and the used mask is cleared,
        // to be set to 1 at the end. A later "2 3" under BARRES gives the mask 2 + 4 = 6, and the
        // used mask becomes 7: all three states are then covered.
        UOptionsEtude::DernierEtatStructure = numeros[0] - 1;
        UOptionsEtude::PlusieursEtatsStructure = numeros[0] > 1;
        UOptionsEtude::EtatsUtilises = 0;
    } else {
        for (qint32 n : numeros) {
            if (n < 1 || n > UOptionsEtude::DernierEtatStructure + 1)
                Uerr::SignalerErreur(2);
            masque |= quint32(1) << (n - 1);
        }
    }
    if (masque == 0)
        masque = 1;
    UGlobAnalyse::EtatsStrucCourants = qint32(masque);
    UOptionsEtude::EtatsUtilises |= qint32(masque);
}

// =============================================================================================
// Block starts

void DebuterBlocNoeuds()
{
    TAnalFic& l = LecteurEnCours();
    if (EtatAnalyse.CdeActive != CodeOPTIONS && EtatAnalyse.CdeActive != CodeNOEUDS)
        Uerr::SignalerErreur(13);
    EtatAnalyse.cdeNdsOK = true;
    // A study needs a title before its nodes: error 154. OPTIONS is where TITRE is accepted, so
    // the check falls at the point where that block is left.
    if (UOptionsEtude::TitreEtude.isEmpty())
        Uerr::SignalerErreur(154);
    RevenirAuRepereGeneral();
    for (;;) {
        const qint32 code = l.LireMotReserve();
        if (code == 0)
            break;
        const double valeur = LireReelOblig(false) * UUnites::FacteurLongueur();
        if (code == CodeF)
            UO_Noeud::ToleranceFusion = valeur;
        else if (code == CodeC)
            UO_Noeud::ToleranceConfusion = valeur;
    }
    Progression(QStringLiteral("lecture des NOEUDS"));
    EtatAnalyse.CdeActive = CodeNOEUDS;
    EtatAnalyse.TypeGrpDef = 1;
    UGlobAnalyse::EtatsStrucCourants = 1;
    // The value true announces the start of the block, so the reader can reset itself;
    // LireLigneDuBloc later passes false for the data lines.
    AppelerOuSauter(AnalyserLigneNoeuds, true);
}

void FinNoeudsEtMaillages()
{
    RevenirAuRepereGeneral();
    AppelerOuSauter(ImposerCoordonnee, 0, false, 0.0);
    // This looks at the block being left, so the callers must run it before they set the new block
    // code. Leaving NOEUDS requires at least one node (error 19) and no open BLOC (error 193).
    if (EtatAnalyse.CdeActive == CodeNOEUDS) {
        if (!UO_Noeud::NoeudsModele || UO_Noeud::NoeudsModele->Count() == 0)
            Uerr::SignalerErreur(19);
        if (UO_BLOC::BlocCourant)
            Uerr::SignalerErreur(193);
    }
    // Done once, when the first bars or meshes begin. It also sets cdeEltsOK, without which
    // DebuterBlocLiaisons refuses to start.
    if (!EtatAnalyse.EltsEnCours) {
        AppelerOuSauter(FixerMasqueDdlDefaut);
        if (UGlobAnalyse::EtatsStrucCourants == 0)
            UGlobAnalyse::EtatsStrucCourants = 1;
        EtatAnalyse.EltsEnCours = true;
        EtatAnalyse.cdeEltsOK = true;
    }
    if (EtatAnalyse.CdeActive == CodeMAILLAGES)
        AppelerOuSauter(FigerElementsFinis);
}

void DebuterBlocBarres(qint32 mode)
{
    TAnalFic& l = LecteurEnCours();
    DesactiverGroupes();
    FinNoeudsEtMaillages();
    // Read after FinNoeudsEtMaillages and before the code is changed. It tells the bars module
    // whether this command merely continues the block, as when BIELLES follows BARRES.
    const bool dejaOuvert = EtatAnalyse.CdeActive == CodeBARRES;
    if (!dejaOuvert) {
        Progression(QStringLiteral("lecture des BARRES"));
        EtatAnalyse.CdeActive = CodeBARRES;
        EtatAnalyse.TypeGrpDef = 2;
    }
    // LIAISONS has already finalised the earlier bars, so those of this block need their own
    // finalisation. The flag asks for it at the next block start or at the end of the reading.
    if (EtatAnalyse.cdeLiaisOK)
        BarresTardives = true;
    TRelaxationsLues relaxations;
    if (mode == 1) {
        // The struts' default releases: RY, RZ at the origin, RX, RY, RZ at the far end.
        relaxations.Valeurs[0] = 48;
        // The values are sums of bits: 48 is 16 + 32, for RY and RZ, and 56 is 8 + 16 + 32, which
        // adds RX. The mask 63 covers all six degrees of freedom, so these settings are complete
        // for both ends.
        relaxations.Valeurs[1] = 56;
        relaxations.Masques[0] = 63;
        relaxations.Masques[1] = 63;
        AppelerOuSauter(InitialiserBlocBarres, dejaOuvert, false, 1, relaxations);
        return;
    }
    const bool ntr = l.LireMotAttendu(CodeNTR);
    AppelerOuSauter(LireRelaxations, l, relaxations);
    // The word NTR switches off the shear influence, hence the negation. It is read before the
    // releases because it must stand first on the line.
    AppelerOuSauter(InitialiserBlocBarres, dejaOuvert, !ntr, 2, relaxations);
}

void DebuterBlocMaillages()
{
    TerminerBarresTardives();
    DesactiverGroupes();
    FinNoeudsEtMaillages();
    if (UOptionsEtude::ProblemePlan)
        Uerr::SignalerErreur(167);
    Progression(QStringLiteral("lecture des MAILLAGES"));
    EtatAnalyse.CdeActive = CodeMAILLAGES;
    EtatAnalyse.TypeGrpDef = 16;
    UGlobAnalyse::EtatsStrucCourants = 1;
    // Runs the step again by name, so the meshes start clean each time the block opens, even if
    // the step had no routine when the sequence was built.
    ExecuterEtape(EtapesInitAnalyse, QStringLiteral("InitialiserMaillages"));
}

void DebuterBlocLiaisons()
{
    if (!EtatAnalyse.cdeEltsOK)
        Uerr::SignalerErreur(13);
    BarresTardives = false; // the finalisation below covers them
    // The finite elements are frozen before the bars are finalised, and both come before the
    // element count, which raises error 35 when the model is empty.
    AppelerOuSauter(FigerElementsFinis);
    AppelerOuSauter(FinaliserBarres);
    TElements* elements = UO_Elts::ElementsModele;
    const qint32 nbElements = elements ? elements->Count() : 0;
    if (nbElements == 0)
        Uerr::SignalerErreur(35);
    RevenirAuRepereGeneral();
    EtatAnalyse.cdeLiaisOK = true;
    for (qint32 i = 0; i < nbElements; ++i) {
        TElt* e = elements->GetItem(i);
        if (!e)
            continue;
        if (const TNoeud* n = e->ControlerNoeuds())
            Uerr::ErreurBarreNoeud(e->NumObj(0), n->NomObj(), 8);
    }
    AppelerOuSauter(AppliquerProportionsFlambement);
    // Unused nodes go before the extent is measured, so a stray node cannot enlarge it. The
    // elements have been checked against their nodes just above.
    UO_Noeud::EliminerNoeudsInutiles();
    if (TNoeuds* noeuds = UO_Noeud::NoeudsCourants; noeuds && noeuds->Count() > 0) {
        TV3R mini = noeuds->GetItem(0)->Co;
        TV3R maxi = mini;
        for (qint32 i = 1; i < noeuds->Count(); ++i) {
            const TV3R& p = noeuds->GetItem(i)->Co;
            mini = TV3R(std::min(mini.x, p.x), std::min(mini.y, p.y), std::min(mini.z, p.z));
            maxi = TV3R(std::max(maxi.x, p.x), std::max(maxi.y, p.y), std::max(maxi.z, p.z));
        }
        // The extent is the largest side of the box around the nodes: for spans of 12, 8 and 3
        // along the axes it is 12. The box starts from node 0, which is why the loop starts at 1.
        UOptionsEtude::EncombrementMaxiModele = std::max({maxi.x - mini.x, maxi.y - mini.y, maxi.z - mini.z});
    }
    QString indefinis;
    // A declared state that no element block has used has its bit missing in the mask. With three
    // states and a mask of 3, state 3 is missing, and error 157 lists it by its number counted
    // from 1.
    for (qint32 j = 0; j <= UOptionsEtude::DernierEtatStructure; ++j)
        if ((quint32(UOptionsEtude::EtatsUtilises) & (quint32(1) << j)) == 0)
            indefinis += u' ' + QString::number(j + 1);
    if (!indefinis.isEmpty())
        Uerr::SignalerErreur(157, QString(), indefinis);
    DesactiverGroupes();
    Progression(QStringLiteral("lecture des LIAISONS"));
    EtatAnalyse.CdeActive = CodeLIAISONS;
    EtatAnalyse.TypeGrpDef = 1;
    AppelerOuSauter(FixerMasqueDdlDefaut);
}

void DebuterBlocParois()
{
    TerminerBarresTardives();
    // LIAISONS must have been read first: cdeLiaisOK is set there, once the elements have been
    // finalised and the nodes settled.
    if (!EtatAnalyse.cdeLiaisOK)
        Uerr::SignalerErreur(13);
    DesactiverGroupes();
    RevenirAuRepereGeneral();
    Progression(QStringLiteral("lecture des PAROIS"));
    EtatAnalyse.CdeActive = CodePAROIS;
    EtatAnalyse.TypeGrpDef = 8;
}

void DebuterBlocMasses()
{
    TerminerBarresTardives();
    if (!UOptionsEtude::OptionDynamique)
        Uerr::SignalerErreur(116);
    if (!EtatAnalyse.cdeLiaisOK)
        Uerr::SignalerErreur(13);
    RevenirAuRepereGeneral();
    EtatAnalyse.cdeMassOK = true;
    Progression(QStringLiteral("lecture des MASSES"));
    EtatAnalyse.CdeActive = CodeMASSES;
    EtatAnalyse.TypeGrpDef = 0;
}

void DebuterBlocCharges()
{
    TerminerBarresTardives();
    if (!EtatAnalyse.cdeLiaisOK)
        Uerr::SignalerErreur(13);
    // A dynamic study has to give its masses before its loads: error 111. MASSES in turn is
    // refused without the dynamic option, so the two checks fix the order of the blocks.
    if (UOptionsEtude::OptionDynamique && !EtatAnalyse.cdeMassOK)
        Uerr::SignalerErreur(111);
    RevenirAuRepereGeneral();
    ChargesOuvertes = true;
    // ChargesOuvertes is set just before, so that bars added after this point make
    // TerminerBarresTardives repeat the support check.
    AppelerOuSauter(ControlerAppuisAB);
    DesactiverGroupes();
    // With a single state it is selected at once. With several, none is current at the start of
    // the block until an ETATSACTIFS names one.
    UGlobAnalyse::EtatsStrucCourants = UOptionsEtude::DernierEtatStructure == 0 ? 1 : 0;
    Progression(QStringLiteral("lecture des CHARGES"));
    UBaseDo::CopierRegistre();
    EtatAnalyse.CdeActive = CodeCHARGES;
    EtatAnalyse.TypeGrpDef = 4;
    AppelerOuSauter(InitialiserLectureCharges);
}

void DebuterBlocRequetes()
{
    if (EtatAnalyse.CdeActive != CodeCHARGES)
        Uerr::SignalerErreur(13);
    // The load case being read is closed here because no further CHARGES line will do so; the
    // block code changes only afterwards.
    AppelerOuSauter(TerminerChargementCourant);
    EtatAnalyse.CdeActive = CodeREQUETES;
    EtatAnalyse.TypeGrpDef = 0;
}

void AnalyserCdeBloc()
{
    DesactiverGroupes();
    const QString nom = LecteurEnCours().LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    switch (EtatAnalyse.CdeActive) {
    case CodeNOEUDS: {
        // In NOEUDS a BLOC creates a new group of nodes, so a known name is error 7. In BARRES it
        // returns to one that NOEUDS has created, so an unknown name is error 160. Other blocks
        // refuse the command.
        if (UO_BLOC::TrouverBloc(nom))
            Uerr::SignalerErreur(7, QStringLiteral("bloc ") + nom);
        UO_BLOC::ActiverBloc(UO_BLOC::CreerBloc(nom, false));
        break;
    }
    case CodeBARRES: {
        TBloc* b = UO_BLOC::TrouverBloc(nom);
        if (!b)
            Uerr::SignalerErreur(160, QString(), QStringLiteral("bloc ") + nom);
        UO_BLOC::ActiverBloc(b);
        break;
    }
    default:
        Uerr::SignalerErreur(193);
    }
}

void LireLigneParois()
{
    TAnalFic& l = LecteurEnCours();
    if (l.LireMotAttendu(CodeBORDSPAROI)) {
        const KQZR::Utils::ArrayOfInteger numeros = LireListeNumerosObjets(-1);
        // The copy of the registry by number is made when CHARGES begins, after this block.
        UBaseDo::CopierRegistre();
        // The numbers are checked before the slot is called, so the walls model does not receive a
        // list with an unknown number.
        for (qint32 n : numeros)
            if (!ObjetPorteurDeNumero(n))
                Uerr::SignalerErreur(31, QString::number(n));
        AppelerOuRefuser(DefinirBordsParoi, QStringLiteral("BORDSPAROI"), numeros);
        return;
    }
    const bool planCharge = l.LireMotAttendu(CodePC);
    TLigneParoi ligne;
    ligne.Numero = LireEntierOblig(true);
    // The number must be free among the bars' numbers as well, or error 20 is raised. This is
    // tested before the rest of the line is read, for planes and walls alike.
    if (!NumeroBarreLibre(ligne.Numero))
        Uerr::ErreurNumero(ligne.Numero, 20);
    ligne.Repere = UO_Repere::RepereCourant;
    if (planCharge) {
        CreerPlanCharge(ligne);
        return;
    }
    l.SautBlancs();
    const QChar lettre = l.UpCarPC();
    // The letter is consumed only when it is one of the three. Without a letter the line goes on
    // with the guiding bar's number and is read as an S wall.
    if (lettre == u'D' || lettre == u'L' || lettre == u'S')
        l.SautCar();
    if (lettre == u'L')
        CreerParoiLineaire(ligne);
    else
        CreerParoi(ligne, lettre == u'D');
}

} // namespace mvoANA
