#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "foundation/UPtrArray.h"
#include "model/UO_Elts.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The finite-element base: TElFi and its abstract family (plane, triangle, volume, tetrahedron,
// brick), the records of their results, the isoclines table, and the element utilities (the
// isotropic elasticity matrix with its one-entry cache, plane principal stresses and rotation).
// Failures: an abstract slot raises the abstract-call Exception ("erreur conception ...");
// nothing else raises here.

class TMaille;    // a mesh cell (UO_Maillages)
class TChrgt;     // load cases (UO_Chrgt)
class TCombiMaxi; // generated combinations (UCombinaisonsEC)
class TElCharBPM; // load elements (UO_ElChar)

class TElFi;

// The data given to InitElfi.
struct TDataElfi
{
    qint32 DE_num = 0;
    TNdsElt DE_nds = {};
    TMateriau* DE_mat = nullptr;
    double DE_ep = 0;
};

struct TCtPPplan
{
    double PP1 = 0;
    double PP2 = 0;
    double angle = 0;
};

struct TCtsZplan
{
    TCtPPplan CtPP;
    double CtXX = 0;
    double CtYY = 0;
    double CtXY = 0;
};

// Positions -1, 0, +1 through the thickness (index position + 1).
using TCtsPlan = std::array<TCtsZplan, 3>;
using TCasCtsPlan = std::vector<TCtsPlan>;

struct TCtrMaxElfi
{
    TCombiMaxi* PCmbMax = nullptr;
    qint32 DynTemps1 = 0;
    TV6R ValMaxCtPP;
};

struct TResulElFi
{
    std::vector<double> ResulEff;
    TCtrMaxElfi TmpCtrMaxElfi;
    std::vector<TCtrMaxElfi> ResulCtrMax;
};

// One maximum record of a plate: the value, its combination and dynamic index.
struct TMaxiElfi
{
    double val = 0;
    TCombiMaxi* cmb = nullptr;
    qint32 dyn = 0;
};

// Per level (-1, 0, +1), maxima then minima, each: principal, sigX, sigY, tau.
struct TMaxisElfiPlan
{
    std::array<std::array<std::array<TMaxiElfi, 4>, 2>, 3> MaxisPM{};
};

struct TCtPpaleExc
{
    bool calculok = false;
    std::array<TV3R, 2> TCt{};
    double valctp = 0;
    double angctp = 0;
    qint32 codecoulctp0 = 0;
};
using TCtPpales = std::array<TCtPpaleExc, 3>;

struct TSegIsocline
{
    TV3R siOr;
    TV3R siEx;
    TElFi* siElFi = nullptr;
};

struct TSegsIsocline
{
    qint32 nbSI = 0;
    std::vector<TSegIsocline> SIs;
    double siValeur = 0;
    QString siValAff;
};

using TTableauVarPtr = std::unique_ptr<TTableauVar>;

// Kind 512 ("élt.fini"), EltElFi set.
class TElFi : public TElt
{
public:
    TElFi();
    ~TElFi() override;

private:
    double coefreducrendufaces = 0;
    double prmrendufaces = 0;
    std::array<double, 3> eprendufaces{};

protected:
    qint32 indexface = 0;
    std::vector<TV3R> coondfaces;
    // The corner points of every face; the node positions themselves for volumes.
    std::vector<TV3R> coofaces;

public:
    TV3R EFcdg;
    TMaille* EFmaille = nullptr;
    void* EFp = nullptr;
    TResulElFi ResulElf;
    TTableauVarPtr EffortsElfi; // owned: [calculation point, result slot, component]
    qint32 EFcodeCtr1 = 0;
    TV6R EFCtrDess;
    QString TxtCtrDess;
    double EFValAff = 0;
    std::vector<double> CtrThermiques; // per calculated case (IxCal1 - 1)
    qint32 EFNbPtsCalEff = 1;
    qint32 EFNbValMaxParPtCal = 1;
    qint32 EFNbCompoEff = 6;
    // The point that locates the element, kept per element (CoordonneesDeReperage).
    TV3R EFreperage;

    void CreateObj(qint32 typobj) override;

    // Slots 1 to 28.
    virtual void InitElfi(TDataElfi& data);
    virtual std::vector<TNoeud*> ListeDesAretes();
    virtual void CalculerEfforts(TTableauVar& eff, const TTableauVar& depnds);
    virtual QString DonneesElFiListage();
    virtual QString DonneesElFi(bool nomail);
    virtual QString HintCtrElFi();
    virtual void InitListerFaces(double coef, double prm);
    virtual std::vector<TV3R> FaceSuivante(double prm);
    virtual std::vector<TV3R> FeuilletMoyen(double coef);
    virtual QString AfficherEfforts(TChrgt* ch);
    virtual double ExtraireContrainte(qint32 posCtrZ, qint32 codeCtr1, qint32 mode, TChrgt* ch);
    virtual double ExtraireContrainteMaxi(qint32 posCtrZ, qint32 codeCtr1, qint32 mode);
    virtual QString TxtCtr(QChar sep, bool avectexte);
    virtual TCtPpales TraceCtPpales(double coef);
    virtual QString ContraintesBrutes(TChrgt* ch);
    virtual qint32 GenMcbElfiMaill(const TV3R& axeX);
    virtual void CalculerIsocline(qint32 ixisocl0);
    virtual std::vector<double> ChargesDePoidsPropre();
    virtual std::vector<TV3R> ChargesDeDilatation(double& CtrTh);
    virtual TV6R ContraintesPourFlambement(qint32 ixchresul0);
    virtual void AjouterChargeGsurElfi(const TElCharBPM* ec);
    virtual void AjouterChargeTsurElfi(const TElCharBPM* ec);
    virtual void AjouterChargesSurElfi();
    virtual void CalculerLesContraintes();
    virtual void MaxiInitCombi();
    virtual void MaxiCumuler(qint32 ixch0, double coef);
    virtual void MaxiComparer(TCombiMaxi* pcm);
    virtual void MaxiAjouterDynEtComparer(qint32 ixdyn, double coef, TCombiMaxi* pcm);

    // Overrides of the element base.
    TV3R* CoordonneesDeReperage() override;
    KQZR::Utils::ArrayOfInteger ListeNumNoeuds() override;
    std::unique_ptr<TNoeuds> ListeNoeuds() override;
    TNoeud* ControlerNoeuds() override;
    void InitialiserPourNonLineaire() override;

    void CalculerBarycentre();
    // The mean of the node positions.
    TV3R PointDeReperage() const;
    // The element's loads of a calculated case: active and with a calculation column.
    static bool CasApplicable(const TChrgt* ch);

protected:
    // Every load element attached to the element whose case is applicable, by its kind: self
    // weight, temperature, and (surfaces) the kind 2048. An element of a mesh adds nothing.
    void AppliquerCharges(bool surface);
};

class TElFiPlan : public TElFi
{
public:
    double epogl = 0;
    double EFep = 0;
    double EFsurf = 0;
    std::vector<TCtsPlan> EFresulCas;
    TMaxisElfiPlan EFresulMax;

    QString NomDuTypePourListage() const override;
    QString DonneesElFi(bool nomail) override;
    void InitListerFaces(double coef, double prm) override;
    QString TxtCtr(QChar sep, bool avectexte) override;
    TV3R ep3D(double coef) const;
};

class TElFiTri : public TElFiPlan
{
public:
    TElFiTri();

    std::array<TV2R, 3> EFcolocE{};
    bool EFcolocCal = false;

    bool GenMcb(bool raiseerr) override;
    qint32 NbNdsDuType() const override { return 3; }
    std::vector<TNoeud*> ListeDesAretes() override;
    std::vector<TV3R> FaceSuivante(double prm) override;
    std::vector<TV3R> FeuilletMoyen(double coef) override;
    qint32 GenMcbElfiMaill(const TV3R& axeX) override;
    void CalculerIsocline(qint32 ixisocl0) override;
    std::vector<double> ChargesDePoidsPropre() override;
    void AjouterChargesSurElfi() override;

    void CalculerSurface();
    void calcooloc();
    // The surface load of kind 2048 (a stand-alone triangle's EF load).
    void AjouterChargeElemTri(const TElCharBPM* ec);
};

class TElFiVol : public TElFi
{
public:
    double EFvol = 0;
    TV3x3R EFmatct;

    double ExtraireContrainte(qint32 posCtrZ, qint32 codeCtr1, qint32 mode, TChrgt* ch) override;
    QString TxtCtr(QChar sep, bool avectexte) override;
    TCtPpales TraceCtPpales(double coef) override;
    QString ContraintesBrutes(TChrgt* ch) override;
    void CalculerIsocline(qint32 ixisocl0) override;
    std::vector<double> ChargesDePoidsPropre() override;
    TV6R ContraintesPourFlambement(qint32 ixchresul0) override;

    // The identity frame: a solid works in global axes.
    bool GenMcb(bool raiseerr) override;
    // Self weight and temperature of a stand-alone solid.
    void AjouterChargesSurElfi() override;

    static TV3x3R ConstruireMatCtr(const TV6R& VecSig);
};

class TElFiTetra : public TElFiVol
{
public:
    TElFiTetra();
    qint32 NbNdsDuType() const override { return 4; }
    std::vector<TNoeud*> ListeDesAretes() override;
    std::vector<TV3R> FaceSuivante(double prm) override;
    void CalculerVolume() {}
};

class TElFiCube : public TElFiVol
{
public:
    TElFiCube();
    qint32 NbNdsDuType() const override { return 8; }
    std::vector<TNoeud*> ListeDesAretes() override;
    std::vector<TV3R> FaceSuivante(double prm) override;
    void CalculerVolume() {}
};

namespace UO_ElFi {

// The names of the positions -1, 0, +1 (index position + 1).
extern const std::array<QString, 3> NomsPositions;

// Every finite element of the model, after reading.
extern std::vector<TElFi*> ElFisDuModele;
extern std::vector<TSegsIsocline> SegmentsIsoclines;

// The engine's nodal load (case, six values in global axes, force flag, coefficient, 0-based
// calculation node); empty before the engine starts (the loads then stop with 103).
extern std::function<void(const TChrgt*, const TV6R&, bool, double, qint32)> ProcAjouterChargeNodale;
// The self weight added so far (the engine's total; empty: nowhere).
extern std::function<void(double)> ProcAjouterPoidsPropre;

void DemarrerModule();
void ArreterModule();

// The 6 x 6 isotropic matrix (row-major) of the material; the last one is cached. An empty
// material only empties the cache.
void MatriceElasticiteIsotrope(const TMateriau* materiau, std::array<double, 36>& D);
// How many times the matrix was computed (the cache's tests).
extern qint64 CalculsElasticite;
void ReinitialiserMatriceElasticite();
void ContraintesPrincipales2D(double& PP1, double& PP2, double& angle, double sxx, double syy, double txy);
void TournerContraintes2D(double& sx, double& sy, double& t, double s1, double s2, double angle);
void ViderTableauElFis();
void InitSegmentsIsoclines(qint32 n);
void AjouterSegmentIsocline(qint32 ix, const TSegIsocline& segment);

} // namespace UO_ElFi
