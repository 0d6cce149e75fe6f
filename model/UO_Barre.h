#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UO_Elts.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Bars and the base of bars and beams: the local frame (plumb orientation, orientation node or
// point, rotations), the preparation of a bar for the calculation (calculation points, inner
// nodes, sub-bars, result sections), the buckling curves, and the records in which the engine
// stores the results of each bar and the section checks store theirs; the module routines and
// the procedure variables through which the engine and the windows reach the bars.
//
// Lengths m, forces N. Failures: the local frame reports errors 38, 62 and 125 through the
// analysis error routine (Uerr), which stops the reading; ChainerBarres returns 31; a beam number
// already used is error 20 (UO_Poutre).

class TBarre;
class TChrgt;
class TDessChrgtBar; // the drawing of a bar's loads (graphics)
class TMateriau;
class TMatSky;
class TNoeuds;
class TRepTrav;
class TSeg2D;
class TTypeBarre;
struct TCarMeca;
struct TCombiMaxi;

using ArrayOfBarres = std::vector<TBarre*>;

// Two bytes, numbered from 1 (one per bar end).
struct TV2B
{
    quint8 x = 0;
    quint8 y = 0;

    constexpr quint8& operator()(int i) { return i == 1 ? x : y; }
    constexpr quint8 operator()(int i) const { return i == 1 ? x : y; }
    bool operator==(const TV2B&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Result and check records. All of them start zeroed (value-initialised); the texts are QString
// cut to their maximum length by UO_Barre::TexteCourt where they are written.

// One link of a sub-bar's chain of fixed-end forces, one per load case (the engine puts each new
// one at the head; the bar frees the chain link by link).
struct TElEREF
{
    TElEREF* Chn = nullptr; // next link
    TChrgt* Cha = nullptr;  // the load case
    TV6R ER0;               // forces at the start (local axes)
    TV6R ER1;               // forces at the end
};

using TMatTransSsB = std::array<double, 30>;
using TRigElSsB = std::array<double, 90>; // ten 3 × 3 blocks in global axes

// One sub-bar between two consecutive calculation points of a bar.
struct TSousBarre
{
    TMatTransSsB MT = {}; // transfer data (the engine's layout)
    TV6R CM;
    std::array<TNoeud*, 2> NoeudsSB = {};   // start and end nodes
    double LgSsBar = 0;                     // length
    double CtrSsBar = 0;                    // abscissa of its middle along the bar
    TV3x3R mcbSB;                           // its axes (the bar's McbE)
    TElEREF* PEREFssbar = nullptr;          // head of its fixed-end forces, owned by the bar
    TRigElSsB RigElSsB = {};                // elementary stiffness data
    std::array<double, 12> ResulSsbNL = {}; // non-linear results
};

// One result slot of a section: six forces (FX, FY, FZ, MX, MY, MZ, local axes) then six
// displacements.
struct TEffDep
{
    TV6R Eff;
    TV6R Dep;
};
static_assert(sizeof(TEffDep) == 12 * sizeof(double));
// The slots of a section, one per result index of the load cases (slot IxResul1 - 1).
using TVecResul = std::vector<TEffDep>;
// Per stored time step of the dynamic case, six values.
using TVecDepEffDynTmp = std::vector<TV6R>;

// One criterion line of a Eurocode check.
struct TCritereVerif
{
    QString Critere;      // at most 64 characters: clause and subject
    QString Texte;        // at most 128 characters: the wording of the ratio or a remark
    double Taux = 0;      // action over resistance (1.0 = 100 %)
    quint8 Groupe = 0;    // 1 first list of the report, 2 second list
    quint8 Dimension = 0; // 0 normal stresses, 1 shear
};

// The French rules' part of a check record.
struct TCalculNTfr
{
    QString tauxSigDev; // remark, at most 64 characters
    double tauxN = 0;
    double tauxMy = 0;
    double tauxMz = 0;
    double tauxTau = 0;
    double tauxSecuVoil = 0;
    double K1 = 0;
    double KfY = 0;
    double KfZ = 0;
    double KD = 0;
    double ampliMy = 0;
    double ampliMz = 0;
};

// Steel (EN 1993-1-1).
struct TCalculNTec3
{
    qint32 classec14 = 0; // section class 1 to 4
    double Aeff4 = 0;
    TV3R Weff4;
    double epsilon = 0;
    double fy = 0;
    double fyG0 = 0;
    double fycis = 0;
    double fycisG0 = 0;
};

// Timber (EN 1995-1-1).
struct TCalculNTec5
{
    double gammaM = 0, sig_ct0d = 0, sig_myd = 0, sig_mzd = 0, tau_d = 0, tau_tord = 0, tx_t0d = 0,
           tx_c0d = 0, tx_myd = 0, tx_mzd = 0, tx_tau = 0, Lambda_rel_y = 0, Lambda_rel_z = 0,
           Lambda_rel_m = 0, sig_m_crit = 0, k_h_tr = 0, k_h_my = 0, k_h_mz = 0, k_m = 0, beta_c = 0, k_y = 0,
           k_z = 0, k_c_y = 0, k_c_z = 0, k_crit = 0, k_mod = 0, f_td = 0, f_cd = 0, f_myd = 0, f_mzd = 0,
           f_vd = 0;
};

// Masonry (EN 1996-1-1).
struct TCalculNTec6
{
    double f_cd = 0;
    double f_vd0 = 0;
    bool SecNonCalc = false;
    double B = 0, H = 0, excY = 0, excZ = 0, Bsc = 0, Hsc = 0, tauxTau = 0;
};

// Aluminium (EN 1999-1-1).
struct TCalculNTec9
{
    qint32 classecglb14 = 0;
    TV3I classecNMM14; // classes for N, My, Mz
    double Aeff4 = 0;
    TV3R Weff4;
    double fo = 0, foG1 = 0, focis = 0, focisG1 = 0, epsilon = 0, alfaY = 0, alfaZ = 0, My_Rd = 0, Mz_Rd = 0,
           eta0 = 0, gamma0 = 0, ksi0 = 0;
};

// The result of one section check under one combination. The five code parts are separate
// members: the checks of one code use only their own.
struct TCalculNT
{
    static constexpr qint32 NbVerifsMax = 15;

    double tauxSig = 0;   // largest ratio of the normal-stress criteria, percent
    double TxTrtMaxi = 0; // largest ratio of the shear criteria, percent
    qint32 ErrCal = 0;
    bool SecComp = false;
    QString CombiActions;          // at most 255 characters
    TCombiMaxi* PCmbMax = nullptr; // the combination verified
    qint32 DynTemps1 = 0;          // time step of a dynamic maximum
    TV6R ValMax;                   // the governing forces
    qint32 ixfib = 0;              // governing fibre
    QString ECgeneralites;
    std::array<TCritereVerif, NbVerifsMax> ECListeVerifs = {};
    qint32 ECNbVerifs = 0;
    TV2I ECixVerifDimNT; // per dimension, the 1-based governing line, 0 for none
    TV3R Acal;
    TV3R Wcal;
    QString ECdetailscal;
    TCalculNTfr FR;
    TCalculNTec3 EC3;
    TCalculNTec5 EC5;
    TCalculNTec6 EC6;
    TCalculNTec9 EC9;
};

// The two check records of a section (0 normal stresses, 1 shear), made on the first write: most
// sections of a large study are never checked and the pair holds about 4 KB. Read before any
// write, a record is the default one.
class TCalculsNT
{
public:
    TCalculsNT() = default;
    TCalculsNT(const TCalculsNT& autre)
        : FCalculs(autre.FCalculs ? std::make_unique<std::array<TCalculNT, 2>>(*autre.FCalculs) : nullptr)
    {
    }
    TCalculsNT(TCalculsNT&&) noexcept = default;
    TCalculsNT& operator=(const TCalculsNT& autre)
    {
        if (this != &autre)
            FCalculs = autre.FCalculs ? std::make_unique<std::array<TCalculNT, 2>>(*autre.FCalculs) : nullptr;
        return *this;
    }
    TCalculsNT& operator=(TCalculsNT&&) noexcept = default;

    TCalculNT& operator[](size_t i)
    {
        if (!FCalculs)
            FCalculs = std::make_unique<std::array<TCalculNT, 2>>();
        return (*FCalculs)[i];
    }
    const TCalculNT& operator[](size_t i) const { return FCalculs ? (*FCalculs)[i] : Defauts()[i]; }
    TCalculNT* begin() { return &(*this)[0]; }
    TCalculNT* end() { return begin() + 2; }
    const TCalculNT* begin() const { return &(*this)[0]; }
    const TCalculNT* end() const { return begin() + 2; }

private:
    static const std::array<TCalculNT, 2>& Defauts()
    {
        static const std::array<TCalculNT, 2> defauts{};
        return defauts;
    }
    std::unique_ptr<std::array<TCalculNT, 2>> FCalculs;
};

// The envelope and checks of one section.
struct TResulCtMax
{
    bool AImprimer = false;
    QString Titre;  // at most 128 characters
    QString RefSec; // at most 13 characters
    qint32 IxSec0 = 0;
    TBarre* BarSec = nullptr;
    bool AmeSurZ = false;
    TCarMeca* CarMeca = nullptr; // owned by the bar type
    double lfcalY = 0;
    double lfcalZ = 0;
    double LambdaY = 0;
    double LambdaZ = 0;
    bool MuImpose = false;
    bool SecNonCalc = false;
    bool MatLC = false;
    qint32 RScodereglt = 0;
    double tauxEnv = 0;
    qint32 NTenv = 0;
    TCalculsNT CalculNT;
    qint32 nberr = 0;
    qint32 nbchk = 0;
};

// The results of one result section of a bar.
struct TResulSection
{
    TVecResul ResulED;
    std::array<double, 3> TxCtr = {}; // 0 the larger of 1 and 2, 1 normal stresses, 2 shear
    TResulCtMax RCTM;
    TNoeud* NoeudRS = nullptr; // an end node or an inner node
    TVecDepEffDynTmp DepDynTmp;
    TVecDepEffDynTmp EffDynTmp;
};

// ---------------------------------------------------------------------------------------------
// The drawing object of a bar's loads belongs to the graphics, which install its factory; the bar
// owns the object. Headless there is none.
using TDessChrgtBarPtr = std::unique_ptr<TDessChrgtBar, void (*)(TDessChrgtBar*)>;

// The base of bars and beams: length, orientation and the local frame.
class TBarrePoutre : public TElt
{
protected:
    double LBarrePout = 0; // m

public:
    // Plumb code 0 to 5 (reference global axis = Aplomb mod 3; the local axis that follows it =
    // Aplomb div 3: 0 y, 1 z), -1 automatic.
    qint32 Aplomb = -1;
    // Orientation codes: 0 y·X, 1 y·Y, 2 y·Z, 3 z·X, 4 z·Y, 5 z·Z.
    qint32 FixRotX1 = 0;
    qint32 FixRotX2 = 0;
    // 0 plumb; 1 towards NdOrient; 2, 3, 4 towards the first node shifted 1 m along X, Y or Z.
    qint32 TypeOrient = 0;
    TRepTrav* RepTrv = nullptr; // frame of the plumb orientation, nil for global axes
    TNoeud* NdOrient = nullptr;
    double Angle = 0;    // rad, about the axis after the plumb orientation
    double AngleRot = 0; // rad, about the axis in every case
    bool BarRIN = false;
    qint32 ixParamsBarres0 = 0; // its set of bar parameters

    double LongueurBP() const { return LBarrePout; }

    // The bars of the member (abstract).
    virtual ArrayOfBarres ListeBarres();
    // The rigid length at end 1 or 2 (abstract).
    virtual double LgExRig(qint32 bout);

    // The frame from the end nodes and the orientation; error 38 below the minimum length (false
    // instead when raiseerr is false), 62 for an orientation point on the axis, 125 for a plumb
    // without solution (with raiseerr false both give false instead).
    bool GenMcb(bool raiseerr) override;
    using TElt::Assign;
    // The element's, then RepTrv, TypeOrient, NdOrient, Aplomb, FixRotX1, FixRotX2, Angle and
    // ixParamsBarres0.
    void Assign(const TObjStrucXQ* source) override;

    // The angle about the axis from the plumb frame of the same axis to McbE, in [0, 2π).
    double AngleX();
    // Completes axes (first row the unit axis) by the plumb rule; an automatic plumb stores the
    // codes it resolves. Error 125 (false when raiseerr is false) when no code applies.
    bool ConstruireRepereAplomb(TV3x3R& axes, bool raiseerr = true);

protected:
    // The plumb frame of a unit axis in global components (taken in RepTrv when set), turned by
    // Angle when asked.
    bool RepereAplombGlobal(const TV3R& axeGlobal, TV3x3R& repere, bool raiseerr, bool avecAngle);
};

// A bar (kind 2).
class TBarre : public TBarrePoutre
{
private:
    TTypeBarre* FTypeB = nullptr;
    TV3R FMilieu; // CoordonneesDeReperage

public:
    // Flags of ctrlB.
    static constexpr quint8 cbValLfdOk = 1;
    static constexpr quint8 cbLfdPropL = 2;
    static constexpr quint8 cbLfdPropLPoutre = 4;
    // Curve codes.
    static constexpr qint32 CourbeA0 = 1, CourbeA = 2, CourbeB = 3, CourbeC = 4, CourbeD = 5;

    TBarre();
    ~TBarre() override;

    // Kind 2, two nodes, CompoActivesE 63, automatic plumb, the default segment count.
    static TBarre* Create();
    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;

    TV2I TypeExtr; // kind of each end
    TV6R SplExSpl; // flexibilities of the elastic ends
    TV2R LgXRig;   // rigid lengths at end 1 and end 2
    TV2B Relax;    // released components per end: 1 TX, 2 TY, 4 TZ, 8 RX, 16 RY, 32 RZ
    quint8 ctrlB = 0;
    double Lfy_p = 0; // buckling lengths as given
    double Lfz_p = 0;
    double Ldev_p = 0;
    double LfY = 0; // in use
    double LfZ = 0;
    double Ldev = 0;
    double CoefC = 0;
    double CoefEC3Kc = 0;
    double CoefEC3C2xV = 0;
    bool AlphaLTSelonAN = false;
    TV2I CourbeFlbGiPiCalc;   // chosen curves, y and z
    TV2I CourbeFlbGiPiForcee; // forced curves, 0 for none
    bool NonCalc = false;
    std::unique_ptr<TSeg2D> segdess; // owned drawing segment
    std::vector<TSousBarre> SousBarres;
    std::vector<TResulSection> ResulSecs;
    qint32 NbTronFV = 0; // hundreds: count for a variable section; tens and units: constant
    qint32 NbPtsCal = 0;
    qint32 NbSecResul = 0;
    qint32 IxNoeudIntG = 0;
    qint32 ixxr1 = 0;
    qint32 ixxr2 = 0;
    qint32 ixex = 0;
    bool BordDeParoi = false;
    TBarrePoutre* MaPoutre = nullptr;
    TDessChrgtBarPtr DCB; // owned load-drawing object

    // Properties.
    TTypeBarre* TypeB() const { return FTypeB; }
    // Checks the type against the bar's material (error 194 for a steel too thick).
    void SetTypeB(TTypeBarre* type);
    bool ValLfdOk() const { return (ctrlB & cbValLfdOk) != 0; }
    void SetValLfdOk(bool v) { FixerCtrlB(cbValLfdOk, v); }
    bool LfdPropL() const { return (ctrlB & cbLfdPropL) != 0; }
    void SetLfdPropL(bool v) { FixerCtrlB(cbLfdPropL, v); }
    bool LfdPropLPoutre() const { return (ctrlB & cbLfdPropLPoutre) != 0; }
    void SetLfdPropLPoutre(bool v) { FixerCtrlB(cbLfdPropLPoutre, v); }
    // Flag 2 of ctrlE is clear.
    bool ExclueDesMaxi() const { return (ctrlE & 2) == 0; }
    // The segment count of the bar's section (variable: the hundreds of NbTronFV, else its last
    // two digits), kept within 1 to 99.
    qint32 NbTron() const;
    double LBarre() const { return LBarrePout; }
    void SetLBarre(double l) { LBarrePout = l; }

    using TBarrePoutre::Assign;
    // The parent's, then the nodes, the length, LgXRig, the type, Relax, ValLfdOk, LfdPropL, the
    // buckling lengths, the moment coefficients, AlphaLTSelonAN, CourbeFlbGiPiForcee.
    void Assign(const TObjStrucXQ* source) override;
    void Copier(const TBarre* source, bool individuel);
    void RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau) override;
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override;

    bool EstUneBielle() const;
    TNomElt NomDuType() const override;
    qint32 NbNdsDuType() const override;
    KQZR::Utils::ArrayOfInteger ListeNumNoeuds() override;
    // First node, the inner nodes, last node (at least the two end nodes).
    std::unique_ptr<TNoeuds> ListeNoeuds() override;
    TNoeud* ControlerNoeuds() override;
    ArrayOfBarres ListeBarres() override;
    double LgExRig(qint32 bout) override;
    bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff) override;
    void InitialiserPourNonLineaire() override;
    // Through ProcProduitRigiditeBarre (the engine's sub-bar blocks).
    void AjouterProduitRigidite(const double* u, double* ku) const override;

    double CalLgBarre();
    // The length less both rigid zones is below 1e-4.
    bool LongueurNulle() const;
    bool CalBarre();
    // Numbered NumeroElementSuivant, then CalBarre.
    bool AjouterBarreG();
    bool AccepteJoint(const QString& nomJoint) const;
    // kg: the mean of the areas at both ends × the flexible length × the density.
    double PoidsBarre();
    // A load in global axes into the bar's local axes; mode 2 first scales it by
    // sqrt(1 - x²), x the axis component along the global axis (0 X, 1 Y, 2 Z).
    void LocaliserCharge(qint32 mode, qint32 axe, TV6R& charge) const;
    // The six forces or displacements of the case's result slot at a result section (from 0);
    // zero when the section or the slot does not exist.
    TV6R ExtraireEfforts(qint32 ixSection0, const TChrgt* cas) const;
    TV6R ExtraireDeplacements(qint32 ixSection0, const TChrgt* cas) const;
    // The abscissa of a result section (divided by L when relative).
    double PosRS(qint32 ixSection0, bool relatif) const;
    double DistRelPtCal(qint32 ixSection0) const;
    qint32 IxRsProche(double pourcentage) const;
    void CalCooInt(TV3R& point, qint32 ixSection0) const;
    // -1 outside [0, L]; 0 in the first rigid zone; else the sub-bar whose end reaches the
    // abscissa, finAbs its end abscissa.
    qint32 IxTronconSupport(double abscisse, qint32& troncon, double& finAbs) const;
    QString NomSection(qint32 ixSection0) const;
    // Keeps the characteristics of the section in its check record; their warning text.
    QString CalCarSec(qint32 ixSection0);
    TNoeud* NoeudInterne(qint32 ixSousBarre0) const;
    void ClearResulSec();
    void InitResulSec(qint32 nbResultats);
    double AngleAvec(const TBarre* autre) const;

    TV3R* CoordonneesDeReperage() override;
    QString HintInfo(qint32 tagdessin) override;
    void VoirFenetreInfo() override;
    void MajVisu(qint32 modesel);
    void DessinerObjetSel(QPainter* canvas) override;

    // Calculation points, inner nodes, sub-bars and result sections.
    void PreparerBarreAuCalcul();
    // Only for a steel of EN 1993-1-1.
    void CalculerCourbesFlb();

private:
    void FixerCtrlB(quint8 bit, bool v) { ctrlB = v ? quint8(ctrlB | bit) : quint8(ctrlB & ~bit); }
    TNoeud* CreerNoeudInterneBarre(double x, qint32 rang);
    // The case's result slot at a section, nil when there is none.
    const TEffDep* SlotResultat(qint32 ixSection0, const TChrgt* cas) const;
    void LibererSousBarres();
};

namespace UO_Barre {

// Maximum lengths of the texts of the records.
constexpr qint32 LgMaxTitre = 128;
constexpr qint32 LgMaxRefSec = 13;
constexpr qint32 LgMaxCombiActions = 255;
constexpr qint32 LgMaxCritere = 64;
constexpr qint32 LgMaxTexteCritere = 128;
constexpr qint32 LgMaxRemarqueFR = 64;
// The text cut to max characters.
QString TexteCourt(const QString& texte, qint32 max);

// The segment count given to new bars (the form of NbTronFV): from the miscellaneous parameters
// at each analysis start, then the NBTRONDEF command.
extern qint32 NbTronDefaut;
// The global buckling coefficient of the MU command, 0 when none.
extern double CoefMuGlobal;

// The bar stiffness routine of the engine (bar, Rig0_Geom1, matK, caleff, matKamo); the headless
// default assembles nothing and returns false.
using TProcAssemblerBarre =
    std::function<bool(TBarre* barre, qint32 Rig0_Geom1, TMatSky* matK, bool caleff, TMatSky* matKamo)>;
extern TProcAssemblerBarre ProcAssemblerBarre;
// ku += K·u of the bar from its sub-bars' stored blocks (the engine's); empty, the product stops
// with "spécification non implantée".
using TProcProduitRigiditeBarre = std::function<void(const TBarre* barre, const double* u, double* ku)>;
extern TProcProduitRigiditeBarre ProcProduitRigiditeBarre;
// The bar information window (nothing headless) and the information text of a bar for a kind,
// an index and a sub-kind (empty headless).
extern std::function<void(TBarre* barre)> ProcAfficherInfoBarre;
extern std::function<QString(TBarre* barre, qint32 genre, qint32 index, qint32 sousGenre)> ProcTexteInfoBarre;
// The load-drawing object of a new bar (none headless).
extern std::function<TDessChrgtBarPtr(TBarre* barre)> ProcCreerDessChrgtBar;

// Start of the module: the factory of "biba", the bar routines of the element tables, the bar
// definition of the blocks, the bars' part of the display maxima, the headless procedures. End:
// the same taken back and the frozen bars emptied.
void DemarrerModule();
void ArreterModule();

// The factory of "biba".
TElt* CreerBarre();
// The bar definition of the command language: number (error 34), end nodes, frame and length
// (errors 38, 62, 125), registration among the elements (error 20); a new bar (flag set) takes
// the current set of bar parameters, a copied one keeps its own.
void DefinirBarre(TElt* barre, qint32 numero, TNoeud* n1, TNoeud* n2, bool nouvelle);

// Start of an analysis: the default segment count from the miscellaneous parameters, no MU.
void InitialiserBarres();
// End of an analysis: the frozen bars emptied, the results of the bars freed.
void LibererBarres();
void PreparerBarresAuCalcul();
ArrayOfBarres BarresDuMateriau(const TMateriau* materiau);
ArrayOfBarres BarresDuType(const TTypeBarre* type);
std::unique_ptr<TTblOGXQ> TableDesBarres();
void LibererResultatsBarres();
// Orders the bars into one open chain (each starting at the end node of the previous); 31 when
// a bar cannot be attached, the chain closes on itself, or there is no bar; else 0 and the
// total length. With horsChaine, the first bar (in the given order) left over when no further
// bar can be attached; none for the other failures.
qint32 ChainerBarres(ArrayOfBarres& barres, double& longueur, TBarre** horsChaine = nullptr);
// The vector from the bar's first node to the node in the bar's local axes (normalised when
// asked; false when it cannot be).
bool CoordonneesLocalesNoeud(TV3R& v, const TBarre* barre, const TNoeud* noeud, bool normer);
// The bars' part of the display maxima of a case: the squared largest force and moment norms
// over the result sections of the current bars in the case's slot.
void MaxAffBarres(TChrgt* cas, TV2R& carresMax);

// The records.
void LibererResulSection(TResulSection& section);
void InitResulSection(TResulSection& section, qint32 nbResultats);
void RazResulSection(TResulSection& section, qint32 nbResultats);
void InitCalculNT(TCalculNT& calcul);
// Frees a chain of fixed-end forces link by link; the head becomes nil.
void LibererChaineEREF(TElEREF*& tete);

} // namespace UO_Barre
