/*
 * Keeps the run-time state of a program in the command language: its variables and functions, the
 * stack of open control commands and the labels that jumps aim at. Initialiser must create the
 * table and the stack before other routines touch them, and InitialiserProgramme resets them for a
 * new program. A call pushes a control entry, declares its parameters as new variables that hide
 * older ones of the same name, and moves the reader to the body. FINFONCTION undoes this at a
 * normal end, AnnulerAppel after an error. Serial numbers on the control entries tell which blocks
 * a call or a jump must close.
 */
#include "language/UO_Prog.h"

#include "language/CodesMots.h"
#include "language/UO_Analfic.h"
#include "model/UBaseDo.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QStringList>

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace UO_Prog {

// Null until Initialiser has run, and routines such as EmpilerCdePrg and CdePrgActive use them
// without a test. EtiquettesTexte comes later, from InitialiserProgramme.
TVariables* Variables = nullptr;
TLIFODe<TCdePrg*>* PileProgramme = nullptr;
TEtiquettes* EtiquettesTexte = nullptr;

} // namespace UO_Prog

using namespace UO_Prog;

namespace {

using namespace CodesMots;

// Room that a call must leave on the thread's stack: the body of a call runs the reader, the
// evaluator and further calls on it.
constexpr std::uintptr_t PileMinimale = 1024 * 1024;

// Raised before use, so the first entry gets 1. It is not reset between programs, which keeps the
// number of a closed block from being given to a new one until the 32 bits wrap round.
quint32 FSerieSuivante = 0;

// The lowest address of this thread's stack, read once per thread; 0 when unknown.
thread_local std::uintptr_t FBasPile = 0;
// Separate from the address so that a failed read is remembered too, and not tried again at each
// call.
thread_local bool FBasPileLu = false;

// Measures from the current frame down to the lowest address of the stack, which grows downwards:
// a frame 3 MiB above that address gives 3 MiB, over the 1 MiB that InitFONC wants.
std::uintptr_t PileRestante()
{
    if (!FBasPileLu) {
        FBasPileLu = true;
        pthread_attr_t attributs;
        if (pthread_getattr_np(pthread_self(), &attributs) == 0) {
            void* adresse = nullptr;
            size_t taille = 0;
            if (pthread_attr_getstack(&attributs, &adresse, &taille) == 0)
                FBasPile = reinterpret_cast<std::uintptr_t>(adresse);
            // Needed whether or not the stack could be read, because pthread_getattr_np may have
            // allocated memory in the attributes.
            pthread_attr_destroy(&attributs);
        }
    }
    // With an unknown stack the answer is the largest value, so the size test passes and the depth
    // limit of the reader is the remaining brake on recursion.
    if (FBasPile == 0)
        return UINTPTR_MAX;
    const auto ici = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The comparison avoids an unsigned subtraction that would wrap to a huge value.
    return ici > FBasPile ? ici - FBasPile : 0;
}

// Guards both forms of SetValScalaire: error 72 for the variable of an open POUR loop or for a
// constant. Direct calls to val_I, val_B and the like do not pass through here.
void Verifier72(const TVariable& v)
{
    if (v.BclVar || v.VarConstante)
        Uerr::SignalerErreur(72, v.NomVar);
}

// Frees a popped entry; a POUR closed this way leaves its variable assignable again.
void LibererCdePrg(TCdePrg* c, bool libererBoucle)
{
    if (libererBoucle && c->CodeCde == CodePOUR && c->VarPOUR)
        c->VarPOUR->BclVar = false;
    delete c;
}

// Gives the depth from the top, 0 being the top entry, or -1 when the entry has already been
// popped.
qint32 IndexSerie(quint32 serie)
{
    const qint32 n = PileProgramme->Count();
    for (qint32 i = 0; i < n; ++i)
        if (PileProgramme->Peek(i)->Serie == serie)
            return i;
    return -1;
}

// Undoes what a call did: its result variable, the control entries down to its own FONCTION
// entry, its parameters and the reading states pushed since profondeur.
void AnnulerAppel(quint32 serie, const std::vector<TCustomVariable*>& parametres, TVariable* resultat,
                  TAnalFic* lecteur, qint32 profondeur)
{
    // Control entries go before the variables, because freeing a POUR entry writes to its loop
    // variable, which may be one of those deleted below. If SI and POUR are still open above the
    // call, k is 2 and three entries are popped, the call's own included.
    if (const qint32 k = IndexSerie(serie); k >= 0)
        for (qint32 i = 0; i <= k; ++i)
            LibererCdePrg(DepilerCdePrg(), true);
    if (resultat)
        Variables->SupprimerEntree(resultat);
    // SupprimerEntree looks for the address in the chain before touching the entry, so one that
    // has already left the chain just gives false.
    for (TCustomVariable* v : parametres)
        Variables->SupprimerEntree(v);
    if (lecteur)
        while (lecteur->ProfondeurEtats() > profondeur)
            lecteur->PopEtat();
}

qint32 ComparerEtiquettes(const void* p1, const void* p2)
{
    return UBaseDo::ComparerTexteAscii(UPtrArray::PtrDe<TEtiquette>(p1)->NomEtiq,
                                       UPtrArray::PtrDe<TEtiquette>(p2)->NomEtiq);
}

} // namespace

// =============================================================================================
// Variables and functions

TCustomVariable::TCustomVariable(const QString& nom, quint8 type, qint32 ndim, const TIndTbl& ind)
    : Tvaleur(type, ndim, ind), NomVar(nom)
{
}

TCustomVariable::~TCustomVariable() = default;

// The caller supplies one value for each kind and the variable's current type picks one: a TypReel
// variable given i = 3 and r = 2.5 takes 2.5. With another type nothing is stored, and no error is
// raised.
void TVariable::SetValScalaire(qint64 i, double r, bool b, const QString& s)
{
    Verifier72(*this);
    switch (Ftypval) {
    case UEvalExp::TypEntier:
        val_I(i);
        break;
    case UEvalExp::TypReel:
        val_D(r);
        break;
    case UEvalExp::TypBooleen:
        val_B(b);
        break;
    case UEvalExp::TypTexte:
    case UEvalExp::TypTexteConst:
        val_S(s);
        break;
    default:
        break;
    }
}

void TVariable::SetValScalaire(const Tvaleur& v)
{
    Verifier72(*this);
    // A plain scalar takes the value through AffecterScalaire. Tables and constant texts go to the
    // switch below, which reads the value with the accessor of the variable's own type.
    if (!valtableau() && Ftypval != UEvalExp::TypTexteConst) {
        AffecterScalaire(v);
        return;
    }
    switch (Ftypval) {
    case UEvalExp::TypEntier:
        val_I(v.val_I());
        break;
    case UEvalExp::TypReel:
        val_D(v.val_D());
        break;
    case UEvalExp::TypBooleen:
        val_B(v.val_B());
        break;
    case UEvalExp::TypTexte:
    case UEvalExp::TypTexteConst:
        val_S(v.val_S());
        break;
    default:
        break;
    }
}

TFonction::TFonction(const QString& nom, quint8 typeResultat) : TCustomVariable(nom, typeResultat) {}

TFonction::~TFonction() = default;

// prms is a tab-separated list of type and name pairs: "1", "A", "2", "B" gives (1, A) and (2, B).
// The bound i + 1 drops a lone last item, and an empty prms, which splits into one empty item,
// gives no parameter.
std::vector<std::pair<quint8, QString>> TFonction::Parametres() const
{
    std::vector<std::pair<quint8, QString>> r;
    const QStringList items = prms.split(u'\t');
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        r.emplace_back(quint8(items[i].toInt()), items[i + 1]);
    return r;
}

// Opens a call: tests the room left, pushes the FONCTION entry, then creates one variable per
// parameter. On error 118 the entry and the variables are gone again, so callers have nothing to
// undo in that case.
void TFonction::InitFONC(TValArray& arguments, bool libererArguments)
{
    const TAnalFic* lecteur = UGlobAnalyse::LecteurCourant;
    // Tested before anything is pushed, so a refusal leaves the stack and the variables as they
    // were.
    if ((lecteur && lecteur->ProfondeurEtats() >= ProfondeurMaxAppels) || PileRestante() < PileMinimale)
        Uerr::SignalerErreur(0, QStringLiteral("trop d'appels de fonctions imbriqués : ") + NomVar);

    TCdePrg* appel = EmpilerFonction(this);
    appel->LigCde = lignedeb;
    const auto parametres = Parametres();
    const size_t nbArguments = arguments.size();
    bool echec = false;
    for (size_t i = 0; i < parametres.size() && i < nbArguments && !echec; ++i) {
        try {
            TVariable* v = Variables->CreerVarFonc(parametres[i].second, parametres[i].first);
            // Recorded before the assignment, so that a parameter whose value is refused is still
            // removed with the others.
            appel->VarsAppel.push_back(v);
            v->AffecterScalaire(arguments[i]);
        } catch (const EAbandonSilencieux&) {
            // A silent abandon must reach the caller as it is; the handler below would turn it
            // into error 118.
            throw;
        } catch (...) {
            echec = true;
        }
        // Releases each value as soon as its parameter has it, rather than holding two copies of
        // all of them until the loop ends.
        if (libererArguments)
            arguments[i] = Tvaleur();
    }
    if (libererArguments)
        arguments.clear();
    // The count is compared after the loop so that both failures share one clean-up. With two
    // parameters and three arguments, two variables are created, then removed, and error 118 is
    // raised.
    if (echec || parametres.size() != nbArguments) {
        // A copy is needed because AnnulerAppel deletes the call entry, and its VarsAppel with it,
        // before it walks this list.
        const std::vector<TCustomVariable*> inseres = appel->VarsAppel;
        AnnulerAppel(appel->Serie, inseres, nullptr, nullptr, 0);
        Uerr::SignalerErreur(118);
    }
}

// Runs the body to its end inside this call and returns its value, where EXECFONC merely moves the
// reader. The caller's arguments are left untouched.
Tvaleur TFonction::FONCTION(TValArray& arguments)
{
    InitFONC(arguments, false);
    const TCdePrg* appel = CdePrgActive();
    const quint32 serie = appel->Serie;
    // Serial, list and reading depth are noted now because the body may fail at any point, even
    // after the call entry has been popped and deleted.
    const std::vector<TCustomVariable*> parametres = appel->VarsAppel;
    TAnalFic* lecteur = UGlobAnalyse::LecteurCourant;
    const qint32 profondeur = lecteur ? lecteur->ProfondeurEtats() : 0;
    TVariable* resultat = nullptr;
    try {
        // The result is an ordinary variable bearing the function's name. TrouverFonc_ skips
        // variables, so the body can still find the function under that name and call itself.
        resultat = Variables->CreerVarFonc(NomVar, TypeVal());
        if (!lecteur)
            throw Exception(QStringLiteral("erreur conception : appel de la fonction ") + NomVar +
                            QStringLiteral(" hors lecture"));
        // The routine that executes the body is reached through this hook; error 103 is raised
        // while it is not set.
        if (!UO_Analfic::FonctionAppelFonction)
            Uerr::SignalerErreur(103, NomVar);
        lecteur->PushEtat();
        lecteur->GotoFonc(lignedeb, true);
        UO_Analfic::FonctionAppelFonction();
    } catch (...) {
        // The depth was noted before PushEtat, so the state pushed here is popped along with those
        // the body left. The error then continues to the caller.
        AnnulerAppel(serie, parametres, resultat, lecteur, profondeur);
        throw;
    }
    // The value is copied out first, since the next line destroys the variable that holds it. That
    // variable is not in VarsAppel, so FINFONCTION would not remove it.
    Tvaleur r(static_cast<const Tvaleur&>(*resultat));
    Variables->SupprimerEntree(resultat);
    FINFONCTION();
    return r;
}

// Returns as soon as the reader stands at the body. The call entry and the saved reading state
// stay open until FINFONCTION closes them.
void TFonction::EXECFONC(TValArray& arguments)
{
    InitFONC(arguments, true);
    TAnalFic* lecteur = UGlobAnalyse::LecteurCourant;
    if (!lecteur) {
        const TCdePrg* appel = CdePrgActive();
        AnnulerAppel(appel->Serie, appel->VarsAppel, nullptr, nullptr, 0);
        throw Exception(QStringLiteral("erreur conception : appel de la procédure ") + NomVar +
                        QStringLiteral(" hors lecture"));
    }
    lecteur->PushEtat();
    lecteur->GotoFonc(lignedeb, false);
}

void TFonction::FINFONCTION()
{
    // The call must be the innermost open command: a block still open above it, such as a POUR,
    // gives error 114.
    TCdePrg* appel = CdePrgActive();
    if (!appel || appel->CodeCde != CodeFONCTION)
        Uerr::SignalerErreur(114);
    // The parameters go first because their list lives in the entry deleted just after.
    for (TCustomVariable* v : appel->VarsAppel)
        Variables->SupprimerEntree(v);
    delete DepilerCdePrg();
    // Balances the PushEtat made by FONCTION or EXECFONC, which puts the reader back where the
    // call was made.
    if (UGlobAnalyse::LecteurCourant)
        UGlobAnalyse::LecteurCourant->PopEtat();
}

// =============================================================================================
// Labels

TEtiquettes::TEtiquettes() : tabletiq(16, ComparerEtiquettes) {}

TEtiquettes::~TEtiquettes()
{
    for (qint32 i = 0; i < tabletiq.Count(); ++i)
        delete static_cast<TEtiquette*>(tabletiq.GetItem(i));
}

// Stores with the label the control blocks open at this point, which CheckSaut later compares with
// those of a jump. The table owns the label once Add accepts it; otherwise it is deleted here and
// the caller gets null.
TEtiquette* TEtiquettes::EnregistrerEtiquette(const QString& nom, qint32 ligne)
{
    auto* e = new TEtiquette{nom, ligne, TracePileProgramme()};
    if (tabletiq.Add(e) < 0) {
        delete e;
        return nullptr;
    }
    return e;
}

TEtiquette* TEtiquettes::TrouverEtiquette(const QString& nom) const
{
    TEtiquette cle;
    cle.NomEtiq = nom;
    // The comparison reads its arguments through PtrDe, so the search is given the address of a
    // pointer to the key, not the key itself.
    const void* pcle = &cle;
    const qint32 ix = tabletiq.FindIndex2(&pcle);
    return ix < 0 ? nullptr : static_cast<TEtiquette*>(tabletiq.GetItem(ix));
}

qint32 TEtiquettes::Ligne0Etiquette(const QString& nom) const
{
    const TEtiquette* e = TrouverEtiquette(nom);
    return e ? e->NumLi0 : -1;
}

// Allows a jump out of blocks but not into one: the label's trace must be the start of the jump's.
// For a label at {4, 7}, a jump from {4, 7, 9} is accepted and one from {4, 8} refused. A refused
// jump pops nothing.
bool TEtiquettes::CheckSaut(const QString& nom, const TTraceProgramme& traceSaut, qint32 base)
{
    const TEtiquette* e = TrouverEtiquette(nom);
    if (!e)
        return false;
    const size_t a = e->Trace.size();
    if (traceSaut.size() < a || !std::equal(e->Trace.begin(), e->Trace.end(), traceSaut.begin()))
        return false;
    // Closes the blocks being left until base entries plus those of the label remain. With base 0
    // and the label at {4, 7}, entry 9 is popped, and a loop variable it held can be assigned
    // again.
    while (PileProgramme->Count() > base + qint32(a))
        LibererCdePrg(DepilerCdePrg(), true);
    return true;
}

// =============================================================================================
// The symbol table

TVariables::~TVariables()
{
    Clear();
}

void TVariables::Clear()
{
    TCustomVariable* e = chncv;
    // The head is detached first, so the table no longer points at the entries while they are
    // being deleted.
    chncv = nullptr;
    while (e) {
        TCustomVariable* suivant = e->chn;
        delete e;
        e = suivant;
    }
    FParNom.clear();
}

// Entries of one name are kept oldest first, so the last of the list is the one that currently
// hides the others.
void TVariables::Indexer(TCustomVariable* entree)
{
    FParNom[entree->NomVar].push_back(entree);
}

void TVariables::Desindexer(TCustomVariable* entree)
{
    // The name is the key, so this must run before the entry is deleted, and NomVar must not
    // change while the entry is in the table.
    const auto it = FParNom.find(entree->NomVar);
    if (it == FParNom.end())
        return;
    std::vector<TCustomVariable*>& v = it.value();
    v.erase(std::remove(v.begin(), v.end(), entree), v.end());
    // No empty list may stay in the index: Trouver takes the last element without testing for one.
    if (v.empty())
        FParNom.erase(it);
}

TCustomVariable* TVariables::Trouver(const QString& nom) const
{
    const auto it = FParNom.constFind(nom);
    return it == FParNom.cend() ? nullptr : it.value().back();
}

// Counts from 0 at the newest entry, functions included, so the index of a name shifts as soon as
// something is declared or removed.
qint32 TVariables::Index(const QString& nom) const
{
    qint32 i = 0;
    for (const TCustomVariable* e = chncv; e; e = e->chn, ++i)
        if (e->NomVar == nom)
            return i;
    return -1;
}

TVariable* TVariables::TrouverVar(const QString& nom) const
{
    const auto it = FParNom.constFind(nom);
    if (it == FParNom.cend())
        return nullptr;
    // Goes from newest to oldest and skips functions, so a function declared later under the same
    // name does not hide the variable.
    for (auto e = it.value().rbegin(); e != it.value().rend(); ++e)
        if (auto* v = dynamic_cast<TVariable*>(*e))
            return v;
    return nullptr;
}

TFonction* TVariables::TrouverFonc_(const QString& nom, qint32 genre) const
{
    const auto it = FParNom.constFind(nom);
    if (it == FParNom.cend())
        return nullptr;
    for (auto e = it.value().rbegin(); e != it.value().rend(); ++e) {
        auto* f = dynamic_cast<TFonction*>(*e);
        if (!f)
            continue;
        // A negative genre accepts any function, 0 asks for one with an undefined result type, and
        // a positive one for a function with a result type.
        if (genre < 0 || (genre == 0) == (f->TypeVal() == UEvalExp::TypIndefini))
            return f;
    }
    return nullptr;
}

// Takes ownership of the entry. Head of the chain and end of the name's list both mean newest, and
// the two must stay in step.
void TVariables::Inserer(TCustomVariable* entree)
{
    entree->chn = chncv;
    chncv = entree;
    Indexer(entree);
}

TVariable* TVariables::CreerVar(const QString& nom)
{
    return CreerVarFonc(nom, TypeVariableDuNom(nom));
}

TVariable* TVariables::CreerVarFonc(const QString& nom, quint8 type)
{
    return DeclarerVariable(nom, type);
}

// Does not look for an existing name: a second declaration hides the first, which shows again once
// the newer one is removed. Parameters and results of calls rely on this.
TVariable* TVariables::DeclarerVariable(const QString& nom, quint8 type, qint32 ndim, const TIndTbl& ind)
{
    auto* v = new TVariable(nom, type, ndim, ind);
    Inserer(v);
    return v;
}

// Reading an unknown name through this creates it, with the type that its first characters give.
TVariable* TVariables::GetVar(const QString& nom)
{
    TVariable* v = TrouverVar(nom);
    return v ? v : CreerVar(nom);
}

TVariable* TVariables::NewVar(const QString& nom)
{
    return Existe(nom) ? nullptr : CreerVar(nom);
}

// Removes the newest entry of the chain, be it a variable or a function.
void TVariables::SupprimerVarFonc()
{
    if (chncv)
        SupprimerEntree(chncv);
}

bool TVariables::SupprimerEntree(TCustomVariable* entree)
{
    // Walks on the address of the link rather than on the entry, so that removing the head and
    // removing an inner entry are the same assignment.
    TCustomVariable** lien = &chncv;
    while (*lien && *lien != entree)
        lien = &(*lien)->chn;
    if (!*lien)
        return false;
    *lien = entree->chn;
    // Comes between unlinking and deletion because it still reads the entry's name.
    Desindexer(entree);
    delete entree;
    return true;
}

void TVariables::affectVal(const QString& nom, qint64 i, double r, bool b, const QString& s)
{
    GetVar(nom)->SetValScalaire(i, r, b, s);
}

// Unlike the text readers below, this raises an error: 73 for an unknown name, 74 for a value that
// is not an integer. The lines after each test rely on the error not returning.
qint64 TVariables::ValVarI(const QString& nom) const
{
    TVariable* v = TrouverVar(nom);
    if (!v)
        Uerr::SignalerErreur(73, nom);
    if (!v->valint())
        Uerr::SignalerErreur(74, nom);
    return v->val_I();
}

double TVariables::ValVarR(const QString& nom) const
{
    TVariable* v = TrouverVar(nom);
    if (!v)
        Uerr::SignalerErreur(73, nom);
    if (!v->valnum())
        Uerr::SignalerErreur(74, nom);
    return v->val_D();
}

// An unknown name, a value that is not text and an empty text all give the same empty result.
QString TVariables::ValVarStr(const QString& nom) const
{
    const TVariable* v = TrouverVar(nom);
    return v && v->valstr() ? v->val_S() : QString();
}

QString TVariables::ValVarConstStr(const QString& nom) const
{
    const TVariable* v = TrouverVar(nom);
    return v && v->valconststr() ? v->val_S() : QString();
}

// Lists from newest to oldest, leaving functions out. Variables hidden by a newer one of the same
// name appear as well.
QString TVariables::ListeVars() const
{
    QString r;
    for (const TCustomVariable* e = chncv; e; e = e->chn)
        if (dynamic_cast<const TVariable*>(e))
            r += e->NomVar + QStringLiteral(" = ") + e->formattxt() + QStringLiteral("\r\n");
    return r;
}

// =============================================================================================
// Module routines

namespace UO_Prog {

void Initialiser()
{
    if (!Variables)
        Variables = new TVariables;
    if (!PileProgramme)
        PileProgramme = new TLIFODe<TCdePrg*>;
}

void Finaliser()
{
    if (PileProgramme) {
        // The stack holds bare pointers, so its entries have to be freed before the stack itself
        // is deleted.
        LibererPileProgramme();
        delete PileProgramme;
        PileProgramme = nullptr;
    }
    delete Variables;
    Variables = nullptr;
    delete EtiquettesTexte;
    EtiquettesTexte = nullptr;
}

// The second character decides the type: "%%L" is TypReel, "%:L" TypTexte and "%L" or "%1"
// TypEntier. A name without the leading %, a lone "%" and "%-" give TypIndefini; characters from
// the third on are not looked at.
quint8 TypeVariableDuNom(const QString& nom)
{
    if (nom.size() < 2 || nom[0] != u'%')
        return UEvalExp::TypIndefini;
    const char16_t c = nom[1].unicode();
    switch (c) {
    case u'#':
        return UEvalExp::TypTexteConst;
    case u'%':
        return UEvalExp::TypReel;
    case u'&':
        return UEvalExp::TypBooleen;
    case u':':
        return UEvalExp::TypTexte;
    default:
        break;
    }
    const bool nomOk =
        (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    return nomOk ? UEvalExp::TypEntier : UEvalExp::TypIndefini;
}

// The stack owns the new entry, so the pointer returned holds until that entry is popped and
// freed.
TCdePrg* EmpilerCdePrg(qint32 code, qint32 ligne, bool active)
{
    auto* c = new TCdePrg;
    c->CodeCde = code;
    c->LigCde = ligne;
    c->CdeActive = active;
    c->Serie = ++FSerieSuivante;
    PileProgramme->Push(c);
    return c;
}

TCdePrg* EmpilerFonction(TFonction* fonction)
{
    TCdePrg* c = EmpilerCdePrg(CodeFONCTION, 0, true);
    c->CdeFonc = fonction;
    return c;
}

// Ownership passes to the caller, who must delete the entry; an empty stack gives null.
TCdePrg* DepilerCdePrg()
{
    return PileProgramme->Count() > 0 ? PileProgramme->Pop() : nullptr;
}

void LibererCdePrg(TCdePrg* entree)
{
    // The leading :: is needed to reach the two-argument routine at the top of the file, which
    // this function's own name hides inside the namespace.
    if (entree)
        ::LibererCdePrg(entree, true);
}

TCdePrg* CdePrgActive()
{
    return PileProgramme->Count() > 0 ? PileProgramme->Top() : nullptr;
}

TCdePrg* CdePrgPrecedente()
{
    return PileProgramme->Count() > 1 ? PileProgramme->Peek(1) : nullptr;
}

TFonction* FonctionCourante()
{
    // Starts at the top, so within nested calls the innermost function is found, even under open
    // loops and tests. Outside a call the result is null.
    for (qint32 i = 0; i < PileProgramme->Count(); ++i)
        if (TFonction* f = PileProgramme->Peek(i)->CdeFonc)
            return f;
    return nullptr;
}

TTraceProgramme TracePileProgramme()
{
    TTraceProgramme t;
    const qint32 n = PileProgramme->Count();
    t.reserve(size_t(n));
    // Peek counts from the top, so going backwards puts the outermost block first. CheckSaut needs
    // that order to compare the beginnings of two traces.
    for (qint32 i = n - 1; i >= 0; --i)
        t.push_back(PileProgramme->Peek(i)->Serie);
    return t;
}

// Leaves the freed pointers in the stack, so the caller must clear or delete it right after. Loop
// variables are not released here, because InitialiserProgramme and LibererProgramme have already
// deleted them by then.
void LibererPileProgramme()
{
    for (qint32 i = 0; i < PileProgramme->Count(); ++i)
        delete PileProgramme->Peek(i);
}

void InitialiserProgramme()
{
    Initialiser();
    Variables->Clear();
    // The name has no leading %, which would give it no type, so the type is stated here.
    TVariable* t = Variables->DeclarerVariable(QStringLiteral("TESTAUTO"), UEvalExp::TypBooleen);
    t->val_B(UGlobAnalyse::ModeTestsAuto);
    // Set after the value; from then on SetValScalaire refuses the variable with error 72.
    t->VarConstante = true;
    LibererPileProgramme();
    PileProgramme->Clear();
    delete EtiquettesTexte;
    EtiquettesTexte = new TEtiquettes;
}

// Empties the table and the stack but keeps both objects, which Finaliser deletes. The tests allow
// a call before Initialiser has run.
void LibererProgramme()
{
    if (Variables)
        Variables->Clear();
    if (PileProgramme) {
        LibererPileProgramme();
        PileProgramme->Clear();
    }
    delete EtiquettesTexte;
    EtiquettesTexte = nullptr;
}

} // namespace UO_Prog
