#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"
#include "model/UCombinaisonsEC.h"
#include "numeric/UMatriceFortran2.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// Load cases: static cases, combinations of cases, moving loads, the single dynamic case and the
// seismic base cases; their table, the per-analysis registry of cases and the organisation that,
// after the reading, chooses the cases to solve and gives each its indices (registration,
// calculation, result slot, seismic) and builds the arrays the engine and the listings walk.
//
// Errors go through the analysis error routine (Uerr): 34 (number invalid or used), 105 (circular
// combination), 112 (second dynamic case), and the free texts of the seismic and superposition
// checks; they stop the reading.

class TBarre;
class TCombi;
class TMatMasses;

// Display maxima of a load case.
struct TMaxAff
{
    qint32 MaxAffCtrl = 0; // bit 2 displacements known, bit 4 forces known, bit 8 reactions known
    double MaxAffChar = 0; // largest load value of the case
    TV2R MaxAffEff;        // largest force norm, largest moment norm
    TV2R MaxAffReac;       // the same for the reactions
    TV2R MaxAffDepRot;     // largest translation norm, largest rotation norm
};

// One excitation of the dynamic case (filled by the command analysers; the organisation reads
// only ChrgtExcit, PasTempsDeb and PasTempsFin).
struct TExcit
{
    TChrgt* ChrgtExcit = nullptr; // the excited load case
    qint32 TypeExcit = 0;
    double PulsationFreqDeb = 0;
    double PulsationFreqFin = 0;
    double PulsationPhase = 0;
    double CoefForceDeb = 0;
    double CoefForceFin = 0;
    double PulsAlpha = 0;
    double PulsBeta = 0;
    double PulsGamma = 0;
    double PulsTz = 0;
    double PulsDenT1Tz = 0;
    bool PulsVar = false;
    qint32 PulsationModeVariationEff = 0;
    qint32 PasTempsDeb = 0; // first time step of the excitation
    qint32 PasTempsFin = 0; // last time step
    std::vector<double> AccelSeisme;
    std::vector<double> DtP;
};

// An entry of the list of the load cases and time steps that the result listings show (filled
// by the listings, results/USelCh).
struct TChrgtList
{
    TChrgt* listchbase = nullptr;
    QString listnomch;     // at most 64 characters
    qint32 listixpdt1 = 0; // 0 for a static entry, else the time step + 1
};

// A load case (kind 4, "chargement").
class TChrgt : public TCustomChrgt
{
public:
    TChrgt();
    ~TChrgt() override;

    // Kind 4: kind -1, solved, massable and listable, its combination record.
    static TChrgt* Create();
    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;

    bool FChResolu = true;   // solved
    bool FChMassable = true; // may be turned into masses
    qint32 FChKC = -1;       // -1 unset, 1 combination, 5 moving load, 10 static, 12 dynamic, 13 seismic
    TMaxAff MaxAffChrgt;
    QString NomAbregeBrut; // at most 32 characters
    qint32 IxCh1 = 0;      // 1-based registration index in the analysis
    qint32 IxCal1 = 0;     // 1-based calculation index of a static case (0: none)
    qint32 IxSis0 = 0;     // 0-based index among the seismic base cases
    qint32 IxResul1 = 0;   // 1-based result slot (0: not solved)
    qint32 IxVecModal1 = 0;
    TChrgtCmb* ChrgtCmb = nullptr;        // its record for the combination rules (owned by ChrgtsCmb)
    bool ChListable = true;               // false when the case was given a negative number
    std::unique_ptr<TTblOXQ> ChEltsChar;  // all its load elements (not owned)
    std::unique_ptr<TTblOXQ> EClistables; // the listed ones (all but those of a moving load)
    TCombi* Combi = nullptr;              // owned: the definition of a combination case
    TMatMasses* SisMatMasses = nullptr;   // mass matrix of a seismic base case (not owned)
    double SisQ = 0;                      // behaviour coefficient; 0: not initialised
    double SisMassModMin = 0;
    qint32 SisDir0 = 0; // 0 X, 1 Y, 2 Z
    qint32 SisNbVecModaux = 0;
    QString SisInfo;
    TFMatrix SisMatCoefCorel; // owned: modal correlation coefficients
    std::vector<double> DynForcesExcit;
    qint32 Dyn_etat = 0;
    qint32 DynPasTempsDebCal = 0;
    qint32 DynPasTempsFinCal = 0;
    qint32 DynPasTempsDebCombi = 0;
    qint32 DynPasTempsFinCombi = 0;
    qint32 DynNbVecCombi = 0;
    qint32 DynPasTempsReference = 0; // negative: none
    double DynPasDeTemps = 0;        // s
    std::vector<TExcit> DynExcitateurs;
    qint32 DynOrigineTableauTemps = 0;
    qint32 DynFinTableauTemps = 0;
    qint32 DynNbPasCalcul = 0;
    bool FlbCh = false; // buckling case
    double PasConvoi = 0;
    qint32 NbPasConvoi = 0;
    std::vector<TBarre*> MacBarConvoi;
    double LgMacBarConvoi = 0;
    qint32 NonLinOrdre = 1; // 0 .. 4
    double NonLinCoef = 0;

    // Frees every load element of the case, last first, takes the case out of the case table and
    // then deletes it.
    void SupprimerObjet() override;
    using TCustomChrgt::Assign;
    // The common part, then kind, number (NuCCM), the same combination record (shared), the
    // name, a copy of the combination definition, FChResolu and FChMassable.
    void Assign(const TObjXQ* source) override;
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override;

    // Adds to ChEltsChar, and to EClistables unless it belongs to a moving load; the element's
    // case becomes this one.
    void AjouterElChar(TCustomElChar* ec, bool convoi);
    void OterElChar(TCustomElChar* ec);

    // A combination answers its TCombi; otherwise every element must be Massable, else a message
    // names the case and the answer is false.
    bool CheckMassable();
    double PasDeTemps2Temps(qint32 pdt0) const;
    qint32 Temps2PasDeTemps(double t) const;
    qint32 DynNormerTemps(double tsec) const;
    // The time table of the dynamic case from its own range and its excitations'.
    void CalculerBasesDyn();
    // Index of the lowest set bit of EtatsStruc, 0 when none.
    qint32 IndexEtatStruc() const;

    // MaxAffChar, computed when it is 0.
    double MaxValCh();
    // The largest MaxVal of the elements (from 0).
    void CalMaxValCh();
    // The same from the elements' stored maxima (called when an element updates its own).
    void MajMaxValCh();
    // The display maxima not yet known, from the results of the case's slot.
    void CalMaxAff();
    double MaxDepl(qint32 i) const; // 1 translations, 2 rotations
    double MaxEff(qint32 i) const;  // 1 forces, 2 moments
    double MaxReac(qint32 i) const;

    bool Convoi() const { return FChKC == 5; }
    // It carries a load type: it can enter generated combinations.
    bool ChMaxiable() const { return ChrgtCmb && ChrgtCmb->ChrgtType; }

    // Properties.
    QString NomChrgt() const { return NomObj(); }
    // Also into the record's name, cut to 32 characters.
    void SetNomChrgt(const QString& nom);
    // Filled from the object name on the first read when empty.
    QString NomAbrege();
    // At most 32 characters; also the record's name when it has none.
    void SetNomAbrege(const QString& nom);
    qint32 NuCCM() const { return NumExOXQ; }
    // The user number |v|; not listable when v < 0; the record keeps v.
    void SetNuCCM(qint32 v);
    qint32 ChKC() const { return FChKC; }
    // A second dynamic case is error 112; a dynamic case becomes ChrgtDynamique.
    void SetChKC(qint32 v);
    bool ChResolu() const { return FChResolu; }
    void SetChResolu(bool v) { FChResolu = v; }
    bool ChMassable() const { return FChMassable; }
    void SetChMassable(bool v) { FChMassable = v; }
    qint32 ClasseChrgt() const;
    // Enters the record into its class; a refusal stops the analysis with its message.
    void SetClasseChrgt(qint32 classe);
    // The load type by its mark; a refusal stops the analysis with its message.
    void SetChrgtRepType(const QString& repere);
    TV3R0 PSI() const;
    void SetPSI(const TV3R0& psi);
};

// The load cases by user number, numbers unique.
class TChrgts : public TTblOGXQ
{
public:
    // Error 34 for a number outside 1..999999999 or already used; then inserted.
    qint32 Add(TChrgt* ch);

    TChrgt* GetItem(qint32 Index0) override;
    using TTblOGXQ::SetItem;
    void SetItem(qint32 Index0, TChrgt* ch) { TTblOGXQ::SetItem(Index0, ch); }
    TChrgt* Items(qint32 Index0) { return GetItem(Index0); }
};

namespace UO_Chrgt {

// All the load cases, by user number; created by Initialiser, freed by Finaliser.
extern TChrgts* Chargements;
// The cases by IxCh1 (record pointers), created per analysis with room for 10, grown by 10.
extern TVector VecChrgts;
extern qint32 NbChrgts;
extern TChrgt* ChrgtEnCours;   // the case being read (nil between cases)
extern TChrgt* ChrgtDynamique; // the dynamic case or nil
extern qint32 NbCasCalcules;   // solved static cases
extern qint32 NbCasStatResolus;
extern qint32 NbCasStatNonResolus;
extern qint32 NbCasStatiques;
extern qint32 NbCasSismiques;
extern qint32 NbResulSismiques;
extern qint32 NbCombis;
extern qint32 NbCombisResolues;
extern qint32 NbResultats;                // result slots: seismic, static, combinations, dynamic
extern std::vector<TChrgt*> CasSismiques; // by IxSis0
extern std::vector<TChrgt*> CasResolus;   // the solved cases in table order
extern std::vector<TChrgtCmb*> CasMaxi;   // records of the typed cases, in table order
extern std::vector<TChrgt*> CasCalcules;  // the static cases by IxCal1
// The load cases and time steps to list: emptied when an analysis starts and ends and when one
// of its cases is deleted.
extern std::vector<TChrgtList> ListeChrgtsAListes;
inline qint32 NbChrgtsAListes()
{
    return qint32(ListeChrgtsAListes.size());
}

// The bars' part of the display maxima (bit 4 of MaxAffCtrl): the squared largest force and
// moment norms over the bars' result sections in the case's slot. The bars' module installs it;
// while it is empty a model with bars raises "spécification non implantée".
using TMaxAffBarres = std::function<void(TChrgt* ch, TV2R& carresMax)>;
extern TMaxAffBarres FonctionMaxAffBarres;

// Program start and end: the case table.
void Initialiser();
void Finaliser();
// Start and end of an analysis: no current or dynamic case, counters 0, the table and the arrays
// emptied; the start creates VecChrgts and installs the search of groups of kind 4, the end frees
// VecChrgts.
void InitialiserChargements();
void LibererChargements();

// Registers a new case: into the table (error 34 stops the reading), then at index NbChrgts.
void EnregistrerChrgt(TChrgt* ch);
void InscrireChrgt(TChrgt* ch);
// The case of registration index i, nil outside 1 .. NbChrgts.
TChrgt* IxCh2Chrgt(qint32 i);
// The case of that user number; when missing and errcode > 0, that error with the prefix
// "Chargement " + number + "  ".
TChrgt* TrouverChrgt(qint32 numex, qint32 errcode);

// After a successful reading: the cases to solve, every index, the arrays and the global
// multipliers of the combinations.
void OrganiserCasDeCharge();
void MarquerCasAResoudre();
void CalculerVecteursCombis();
// For the assembly: CasCalcules by IxCal1.
void IndexerCasCalcules();
// The SELCH command: only the cases of the list text are solved.
void SelectionnerCasAResoudre(const QString& texte);

// The column of MatDynVecD of a listed time-step entry (listixpdt1, the step + 1): step p lies
// in column p - DynOrigineTableauTemps + 1 (the origin 0 without a dynamic case).
qint32 ColonnePasDeTemps(qint32 listixpdt1);
// " (à t= %.2f s)" of a step of the dynamic case; empty for step 0 or without a dynamic case.
QString TexteInstantDyn(qint32 pas);
// The two support reactions (R1, R2) of a simply supported span of length L under a load varying
// linearly from q1 at x1 to q2 at x2; both 0 for L < 1e-10.
TV2R ReactionsTrapeze(double L, double x1, double q1, double x2, double q2);

} // namespace UO_Chrgt
