#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UFichierReglesCombi.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <vector>

// The combinations that the program generates itself for the envelope of results (MAXI) and the
// displacement checks (MAXIDEP): each load case with a load type and a class has a record; the
// classes group the records; for every list of classes, every choice of one case per class and
// every active rule of the combination data set, the Eurocode expansion builds the combinations,
// drops duplicates and chains them in a TReglesCombi. In the French method the French rule sets
// (UReglesCombiFR), a subclass, play the same role.
//
// Errors of the class lists and of the generation raise EErreurCalculCombi; the command analysers
// turn them into analysis errors.

class TChrgt;

// Three reals, 0-based: psi0, psi1, psi2.
using TV3R0 = std::array<double, 3>;

// The combination record of one load case, created with the case.
class TChrgtCmb
{
public:
    TV6R FTorseur;                // a torsor of the case, zero unless a caller sets it
    qint32 IxCh0 = 0;             // position in ChrgtsCmb at creation
    qint32 ChrgtNum = 0;          // the number as written (negative for a non-listable case)
    QString ChrgtNom;             // at most 32 characters: the case's name or short name
    TTypeCh* ChrgtType = nullptr; // its load type, nil when none
    qint32 ChrgtClasse = 0;       // class number, 0 when none
    TV3R0 ChrgtCoefsPsi = {};     // the case's own psi factors, all 0 when the type's apply
    TChrgt* XQptrCh = nullptr;    // the case

    const TV6R& Torseur() const { return FTorseur; }
    void SetTorseur(const TV6R& t) { FTorseur = t; }
    // The type's mark, "_" without a type.
    TRepereType ChrgtRepType() const;
    // The type of that mark in FichierReglesCombi; EErreurCalculCombi when there is none.
    void SetChrgtRepType(const TRepereType& repere);
};

// A class of load cases.
struct TClasseCh
{
    qint32 NumCl = 0;
    quint8 TypeBaseClasse = 0;                // base type of its cases
    std::vector<TChrgtCmb*> ChrgtsDeLaClasse; // in order of entry
};

// One list of classes of a MAXI or MAXIDEP command.
struct TListeClasses
{
    qint32 NbClasses = 0;                // 1 .. 32
    std::array<TClasseCh*, 32> LCL = {}; // in the order given
    quint8 TypeLCLacc = 0;               // base type of its accidental class, 0 when none
};
using TListeMaxi = std::vector<TListeClasses>;

using TCombiMaxiCoefs = std::array<double, 32>;
// One slot per class position of the list; nil where the class is absent, so that a hole may
// come before later terms: readers walk all 32 slots and skip the empty ones.
using TCombiMaxiCh = std::array<TChrgtCmb*, 32>;

struct TCombiMaxiCombi
{
    QString CombiMaxiTxt;                // at most 255 characters
    TCombiMaxiCoefs CombiMaxiCoefs = {}; // the coefficient of each slot
    TRegle* CombiMaxiRegle = nullptr;    // the rule that produced it
};

// One generated combination, allocated on its own and chained; it owns its companion.
struct TCombiMaxi
{
    TCombiMaxi* chn = nullptr;   // next combination
    TCombiMaxi* CM_QP = nullptr; // its quasi-permanent companion (displacement set), owned
    TCombiMaxiCh CombiMaxiCh = {};
    TCombiMaxiCombi CMC;
    qint32 CombiMaxiClasseDuree1 = 0; // largest duration class of its terms
    TV6R CombiTorseur;                // filled by the results
    bool CombiMaxiUlt = false;        // set by the French generation
    bool CombiMaxiAccid = false;
    TCombiMaxiCombi CMCFR; // French generation: the text without coefficients
};

// The keys of one generation: CRC-32 of the key texts in a sorted table; on a CRC match the full
// texts are compared, so that a collision never drops a distinct combination.
class TTableClesCombis
{
public:
    // False when the text is already there; otherwise it is entered.
    bool Ajouter(const QString& cle);
    void Vider() { FCles.clear(); }

private:
    std::multimap<quint32, QString> FCles;
};

// A chain of generated combinations.
class TReglesCombi
{
public:
    TReglesCombi() = default;
    TReglesCombi(const TReglesCombi&) = delete;
    TReglesCombi& operator=(const TReglesCombi&) = delete;
    // ClearCombis.
    virtual ~TReglesCombi();

    TCombiMaxi* FListeCombisMaxi = nullptr; // first combination
    TCombiMaxi* LCMlast = nullptr;          // last
    qint32 NbCombisMaxi = 0;
    bool pourDepl = false; // the displacement set

    // Virtual operations, in order.
    // The first combination, generating from FichierReglesCombi first when the chain is empty.
    virtual TCombiMaxi* GetListeCombisMaxi();
    // The same without the result.
    virtual void GenererCombis();
    // Frees every combination and its companion (without recursion).
    virtual void ClearCombis();
    // One line (CR LF ended) per combination of a service rule (ELS) or of an ultimate rule;
    // compte grows by one per line.
    virtual void ListeTexteDesCombis(qint32& compte, bool ELS, QString& texte);

    TCombiMaxi* ListeCombisMaxi() { return GetListeCombisMaxi(); }
    // Clears the chain, then generates from the class lists (fichier given) or from the stored
    // list text (fichier nil); true. A generation error leaves the chain empty.
    bool CreerListesCombinaisonsEC(TFichierReglesCombi* fichier, const QString& listeStockee);
    // The combinations in chain order.
    std::vector<TCombiMaxi*> TableDesTorseurs() const;
    // The stored-list text of the current generation.
    QString ListeCombisPourEdition() const;

    // Appends a combination to the chain; past NbMaxCombinaisons the combination is freed and
    // EErreurCalculCombi "trop de combinaisons générées" raised.
    void Chainer(TCombiMaxi* c);

private:
    void GenererDepuisListes(TFichierReglesCombi* fichier);
    void GenererDepuisListeStockee(const QString& texte);
};

namespace UCombinaisonsEC {

// Generation stops past this many chained combinations of one set.
constexpr qint32 NbMaxCombinaisons = 200000;

extern TListeMaxi ListesMaxi;             // the class lists of MAXI
extern TListeMaxi ListesMaxiDep;          // the class lists of MAXIDEP
extern std::vector<TChrgtCmb*> ChrgtsCmb; // every record, in creation order (owned)
extern std::vector<TClasseCh*> ClassesCh; // owned
// The MAXI generation and the MAXIDEP one (pourDepl); created by Initialiser, freed by Finaliser.
extern TReglesCombi* ReglesCombi;
extern TReglesCombi* ReglesCombi2;
// The characteristic rule chosen by MAXIDEP and the quasi-permanent rule it names; nil stands for
// the defaults (see RegleDeplEnVigueur, RegleDeplQPEnVigueur).
extern TRegle* RegleDepl;
extern TRegle* RegleDeplQP;

// Program start and end: both generations; the end also frees the records and classes.
void Initialiser();
void Finaliser();

// RegleDepl, by default the first rule of verification type 6 of FichierReglesCombi.
TRegle* RegleDeplEnVigueur();
// RegleDeplQP, by default RegleQPDefaut.
TRegle* RegleDeplQPEnVigueur();
// The rules of the data set are freed: RegleDepl and RegleDeplQP back to their defaults, and no
// record keeps a load type of the freed set.
void ReglesLiberees();

// A new record of the case, appended to ChrgtsCmb.
TChrgtCmb* AjouterChrgtCmb(TChrgt* ch);
// Out of ChrgtsCmb and of its class, then freed.
void SupprimerChrgtCmb(TChrgtCmb* rec);
// Position of the class in ClassesCh, -1 when absent.
qint32 TrouverClasse(qint32 numero);
// Enters the record into the class of its number (created when absent); EErreurCalculCombi when
// the class's base type differs from its type's.
void InscrireChrgtCmbDansClasse(TChrgtCmb* rec);
void RetirerDeClasse(TChrgtCmb* rec);
// The lists of classes of a MAXI (depl false) or MAXIDEP (depl true) command, into ListesMaxi or
// ListesMaxiDep; EErreurCalculCombi "mauvaise liste de classes".
void AnalyserListesClasses(const QString& texte, bool depl);
// Start of an analysis: both lists of classes emptied, the records and classes freed, every
// generation cleared (the French sets' too), the rules' activity back to default, RegleDepl and
// RegleDeplQP back to their defaults.
void ViderCombinaisonsMaxi();
// The case of slot i (0 .. 31), nil for an empty slot.
TChrgt* ChrgtDuTermeCombi(const TCombiMaxi* c, qint32 i);
// Largest duration class of the load types of the slots with a non-zero coefficient.
qint32 ClasseDureeMax(const TCombiMaxiCh& places, const TCombiMaxiCoefs& coefs);
// Frees a chain that starts at c, companions included, without recursion.
void LibererChaine(TCombiMaxi* c);

} // namespace UCombinaisonsEC
