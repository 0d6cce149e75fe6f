#pragma once

#include "foundation/UEvalExp.h"
#include "foundation/UPtrArray.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The data of the language's program features: the symbol table of variables and user functions,
// the stack of open control commands (SI, SINON, POUR, TANTQUE, FONCTION) and the labels with the
// trace that settles which jumps are allowed.
//
// Scope: every lookup walks the chain from its head, so the newest entry of a name masks the older
// ones; a call inserts its parameters (and its result variable) at the head and removes exactly
// those entries when it ends.
//
// Failures: the lookups return nil, -1 or an empty text and report nothing; the value reads, the
// assignments and the calls report through Uerr::SignalerErreur (72, 73, 74, 114, 118, and 0 for
// calls nested too deep), which never returns.

class TEtiquettes;
class TFonction;

// The open control commands when a label was met or a jump was made, bottom first, as the
// serials the entries received when pushed (never addresses: a freed entry's address may come
// back for another one).
using TTraceProgramme = std::vector<quint32>;

class TCustomVariable : public Tvaleur
{
public:
    TCustomVariable(const QString& nom, quint8 type, qint32 ndim = 0, const TIndTbl& ind = {1, 1, 1});
    TCustomVariable(const TCustomVariable&) = delete;
    TCustomVariable& operator=(const TCustomVariable&) = delete;
    ~TCustomVariable() override;

    TCustomVariable* chn = nullptr; // the next entry of the chain
    QString NomVar;
};

class TVariable : public TCustomVariable
{
public:
    using TCustomVariable::TCustomVariable;

    bool BclVar = false;       // loop variable of an open POUR: the text cannot assign it
    bool VarConstante = false; // constant (TESTAUTO): the text cannot assign it
    bool ConstStr = false;

    // Error 72 for a loop variable or a constant. The argument that fits the type (text for both
    // text types) goes to the selected element.
    void SetValScalaire(qint64 i, double r, bool b, const QString& s);
    // Error 72 likewise; then the evaluator's scalar assignment (a constant text takes the text,
    // an array its selected element). EErrAffectation when the value cannot be converted.
    void SetValScalaire(const Tvaleur& v);
};

class TFonction : public TCustomVariable
{
public:
    // The type of the result; 0 for a procedure (EXEC).
    TFonction(const QString& nom, quint8 typeResultat);
    ~TFonction() override;

    QString prms; // type code TAB name, for each parameter, TAB-separated
    std::unique_ptr<TEtiquettes> etiqsfonc;
    qint32 nbprms = 0;
    qint32 lignedeb = 0; // line at which the body's reading starts (GotoFonc)

    // Pushes the call's FONCTION entry and its parameters, each assigned its argument. Error 118
    // (nothing of the call left behind) on a type or count mismatch. Refuses a call nested more
    // than 100 deep, or with under 1 MiB of stack left, before pushing anything.
    void InitFONC(TValArray& arguments, bool libererArguments);
    // A call from an expression: runs the body through UO_Analfic::FonctionAppelFonction and gives
    // the result. Whatever leaves the body, the call's entries and reading state are undone.
    Tvaleur FONCTION(TValArray& arguments);
    // EXEC: InitFONC, then the reader moves to the body, which runs as ordinary lines up to its
    // FINFONCTION or QUITTER.
    void EXECFONC(TValArray& arguments);
    // The end of a call: error 114 unless the top entry is a FONCTION; its parameters removed, the
    // entry popped and freed, the reading state restored.
    void FINFONCTION();

    // The parameters of prms: type codes and names.
    std::vector<std::pair<quint8, QString>> Parametres() const;
};

// One open control command.
struct TCdePrg
{
    qint32 CodeCde = 0;           // 73 SI, 74 SINON, 71 POUR, 234 TANTQUE, 1004 FONCTION
    qint32 LigCde = 0;            // the reader's line when read (0 for a FONCTION declaration)
    TVariable* VarPOUR = nullptr; // loop variable of POUR
    qint32 LigDebBc0 = 0;         // line to which the loop goes back at its FIN
    bool SIactif = false;
    bool CdeActive = false;
    QString numeros;              // POUR over an integer: the values still to take, TAB-separated
    QString valeurs;              // POUR over a real: the values still to take, comma-separated
    TFonction* CdeFonc = nullptr; // FONCTION: the function whose body is open

    // A block whose lines are skipped from its first one: the reader's break count then
    // (TAnalFic::Ruptures), -1 otherwise; its FIN makes its end known when nothing broke.
    qint64 MarqueSaut = -1;
    quint32 Serie = 0;                       // given at push (traces)
    std::vector<TCustomVariable*> VarsAppel; // FONCTION of a call: the parameters it inserted
};

struct TEtiquette
{
    QString NomEtiq;
    qint32 NumLi0 = 0; // the line after the label line: the next line read after a jump
    TTraceProgramme Trace;
};

// Labels sorted by name without regard to case; owns them.
class TEtiquettes
{
public:
    TEtiquettes();
    TEtiquettes(const TEtiquettes&) = delete;
    TEtiquettes& operator=(const TEtiquettes&) = delete;
    ~TEtiquettes();

    TTableauPtrsTrie tabletiq;

    // A new label with the current trace of the control stack; nil (nothing added) when the table
    // already holds that name.
    TEtiquette* EnregistrerEtiquette(const QString& nom, qint32 ligne);
    TEtiquette* TrouverEtiquette(const QString& nom) const;
    qint32 Ligne0Etiquette(const QString& nom) const;
    // The label exists and its trace begins the jump's trace; then the commands open above the
    // label's level are popped and freed (the variable of a POUR among them is a loop variable no
    // more), and true. Both traces may leave out the base lowest entries of the stack (the labels
    // of a function body are traced from its call's FONCTION entry up).
    bool CheckSaut(const QString& nom, const TTraceProgramme& traceSaut, qint32 base = 0);
};

// The symbol table: a chain of variables and functions, newest first, that owns its entries.
class TVariables
{
public:
    TVariables() = default;
    TVariables(const TVariables&) = delete;
    TVariables& operator=(const TVariables&) = delete;
    ~TVariables();

    TCustomVariable* chncv = nullptr;

    void Clear();
    TCustomVariable* Trouver(const QString& nom) const;
    bool Existe(const QString& nom) const { return Trouver(nom) != nullptr; }
    qint32 Index(const QString& nom) const;
    TVariable* TrouverVar(const QString& nom) const;
    // genre -1 any, 0 a procedure, 1 a function with a result.
    TFonction* TrouverFonc_(const QString& nom, qint32 genre) const;
    TFonction* TrouverFoncRes(const QString& nom) const { return TrouverFonc_(nom, 1); }
    TFonction* TrouverFoncExec(const QString& nom) const { return TrouverFonc_(nom, 0); }

    void Inserer(TCustomVariable* entree);
    TVariable* CreerVar(const QString& nom);
    TVariable* CreerVarFonc(const QString& nom, quint8 type);
    TVariable* DeclarerVariable(const QString& nom, quint8 type, qint32 ndim = 0,
                                const TIndTbl& ind = {1, 1, 1});
    TVariable* GetVar(const QString& nom);
    TVariable* NewVar(const QString& nom);
    // Frees the head entry.
    void SupprimerVarFonc();
    // Takes this entry out of the chain and frees it; false when it is not in the chain.
    bool SupprimerEntree(TCustomVariable* entree);

    void affectVal(const QString& nom, qint64 i, double r, bool b, const QString& s);
    qint64 ValVarI(const QString& nom) const;
    double ValVarR(const QString& nom) const;
    QString ValVarStr(const QString& nom) const;
    QString ValVarConstStr(const QString& nom) const;
    TVariable* ValVar(const QString& nom) const { return TrouverVar(nom); }
    // "NAME = value" and CR LF for each variable, newest first; functions left out.
    QString ListeVars() const;

private:
    // The entries of each name, oldest first: lookups cost no walk of the chain.
    QHash<QString, std::vector<TCustomVariable*>> FParNom;
    void Indexer(TCustomVariable* entree);
    void Desindexer(TCustomVariable* entree);
};

namespace UO_Prog {

constexpr qint32 ProfondeurMaxAppels = 100;

extern TVariables* Variables;
extern TLIFODe<TCdePrg*>* PileProgramme;
extern TEtiquettes* EtiquettesTexte;

// Module start and end: the symbol table and the control stack (the labels of the main text live
// for one analysis).
void Initialiser();
void Finaliser();

// From the name: "%#" 16, "%%" 2, "%&" 4, "%:" 8, any other "%" 1; 0 for a name shorter than two
// characters or without "%".
quint8 TypeVariableDuNom(const QString& nom);

TCdePrg* EmpilerCdePrg(qint32 code, qint32 ligne, bool active);
TCdePrg* EmpilerFonction(TFonction* fonction);
// The caller frees the entry popped.
TCdePrg* DepilerCdePrg();
// Frees a popped entry; a POUR closed this way leaves its variable assignable again.
void LibererCdePrg(TCdePrg* entree);
TCdePrg* CdePrgActive();
// The entry under the top one, null when there is none.
TCdePrg* CdePrgPrecedente();
TFonction* FonctionCourante();
TTraceProgramme TracePileProgramme();
void LibererPileProgramme();

// Start of an analysis: the table emptied, TESTAUTO declared (the automatic-test switch, as a
// constant), the stack emptied, the labels of the main text created. End: the same emptied and
// the labels freed.
void InitialiserProgramme();
void LibererProgramme();

} // namespace UO_Prog
