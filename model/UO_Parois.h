#pragma once

#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QString>

#include <memory>
#include <vector>

// Walls and load planes: panels without stiffness that hand zone loads to the bars that support
// them. The oriented wall spans one way between its bars, the slab is cut into cells by its
// bars, the linear wall is a line of load along some bars, and the load plane splits a zone
// given on it into one zone per wall it covers.
//
// Coordinates (u, v) are metres in the wall's plane. Definition faults raise EParoiError with a
// French message; faults of a distribution are reported as critical warnings and leave the zone
// partly distributed.

class TBarre;
class TElCharPM;
class TNoeud;
class TRepTrav;
class ToglPolygon;

class EParoiError : public Exception
{
public:
    using Exception::Exception;
};

// One support bar of a surface wall.
struct TBarreSupport
{
    TBarre* Bar = nullptr;
    bool BSbordparoi = false; // a wall edge: no load between two of them
    double coefproj = 1.0;    // |cos| of the bar to the wall's x axis
    TV2R CoOE[2];             // (u, v) of the start and end nodes
    qint32 nbutil = 0;        // closed polygons of a slab it belongs to
    double angBS360 = 0;      // direction start → end in the plane, degrees 0..360
};

// Base of walls with a frame: (u, v) ↔ global.
class TParoiBase : public TCustomParoi
{
public:
    TObjXQ* NouvelObjetNu() const override;
    // Global point of (u, v).
    TV3R UVtoGen(const TV2R& uv) const;
    // (u, v) of a global point.
    TV2R GenToUV(const TV3R& p) const;
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override;
    void SupprimerObjet() override;
};

// Surface walls: supports, their (u, v), the outline.
class TParoiSurf : public TParoiBase
{
public:
    TParoiSurf();
    ~TParoiSurf() override;

    TV3R CoX;
    std::vector<TBarre*> barres_; // working table of the support bars
    TV2R reBG, reHD;              // box of the support bars' ends
    TNoeud* ndBG[2] = {};
    TNoeud* ndHD[2] = {};
    std::vector<TNoeud*> NdsPD; // the support nodes
    TV2R uvmin, uvmax;          // box of the outline widened by 2 TolPoints
    TNoeud* NdChOri = nullptr;
    TNoeud* NdOrientPar = nullptr;
    QChar projy = u' ';
    double AngleRep = 0;
    // Bars and groups given as supports, shared by duplicates.
    std::shared_ptr<TTblOXQ> Supports;
    std::vector<TBarreSupport> BarresSupport;
    std::vector<TV2R> uvperim; // closed outline, first point repeated last
    bool ParoiConcave = false;
    ToglPolygon* polyparoi = nullptr; // built and owned by the graphics

    TObjXQ* NouvelObjetNu() const override;
    using TParoiBase::Assign;
    void Assign(const TObjStrucXQ* source) override;
    std::vector<TV3R> PtsContour() override;

    // The wall frame from OriP, CoX and the orientation node.
    void CalculerRepereParoi();
    // Every support bar and every bar of every support group.
    void RecenserBarres();
    void PreparerBarresSupport();
    // Box, counter-clockwise order and concavity of uvperim.
    void AnalyserPerimetre();
    // Two support bars without a common node that cross: EParoiError.
    void ControlerCroisements();

    // First crossing of the segment o → e with an outline edge from edge debut on: its index
    // (-1 none), the point and the coefficient interpolated by distance.
    qint32 IntersectionPerimetre(qint32 debut, const TV2R& o, const TV2R& e, double ko, double ke, TV2R& pt,
                                 double& k) const;
    qint32 IntersectionPerimetre2(qint32 debut, const TV2R& o, const TV2R& e, TV2R& pt) const;
    // Every crossing from edge debut on, nearest to o first.
    std::vector<TV2R> IntersectionsPerimetre(qint32 debut, const TV2R& o, const TV2R& e) const;
    bool PointDansParoi(double u, double v) const;
};

// The oriented surface wall, spanning across its directrice.
class TParoi : public TParoiSurf
{
public:
    double DistMinRappS2 = 0;
    TV2R ptint; // a point inside, for the label
    TBarre* directrice = nullptr;

    static TParoi* Create();
    TObjXQ* NouvelObjetNu() const override;
    using TParoiSurf::Assign;
    void Assign(const TObjStrucXQ* source) override;
    // -1 lacking directrice, origin or orientation node; 1 orientation doubtful; 0 otherwise.
    qint32 CalculerParoi();
    void ChargerZone(TCustomElChar* ECz) override;
    QString DessEditInfo(qint32 tagdessin) override;
};

// A slab: outline and cells of its bar network; it distributes nothing.
struct TCellule
{
    std::vector<TBarreSupport*> cellBS;
};

class TParoiDalle : public TParoiSurf
{
public:
    TNoeud* NdAxeX = nullptr;
    TCellule Perimetre;
    std::vector<TCellule> Cellules;

    static TParoiDalle* Create();
    TObjXQ* NouvelObjetNu() const override;
    void CalculerParoi();
    // Error: a slab takes no zone load.
    void ChargerZone(TCustomElChar* ECz) override;
};

// The linear wall: a line of load in the plane of a working frame.
class TParoiLin : public TParoiBase
{
public:
    TParoiLin();
    ~TParoiLin() override;

    double lgparoi = 0;
    TRepTrav* RepTrv = nullptr;
    TV2R ParOr, ParEx;
    std::shared_ptr<TTblOXQ> BarresChargees; // shared by duplicates
    std::vector<double> AbsPtsRepart;

    static TParoiLin* Create();
    TObjXQ* NouvelObjetNu() const override;
    using TParoiBase::Assign;
    void Assign(const TObjStrucXQ* source) override;
    void CalculerParoi();
    TV3R CooU2XYZ(double u) const;
    // The (u, k) pairs of a zone.
    std::vector<TV2R> CalculerUK(const TElCharPM* ECz) const;
    std::vector<TV3R> PtsContour() override;
    QString DessEditInfo(qint32 tagdessin) override;
    void ChargerZone(TCustomElChar* ECz) override;
    void RepartirSurPoints(TElCharPM* ECz);
};

// One wall of a load plane.
struct TParoiDePlCh
{
    TV2R CoriLocP;
    TV2x2R MCBlocP2;
    TV3x3R MCBlocP3;
    TParoi* ParPlCh = nullptr;
};

class TPlanChar : public TCustomParoi
{
public:
    TRepTrav* RepPlCh = nullptr;
    std::vector<TParoiDePlCh> ParoisPlCh;

    static TPlanChar* Create();
    TObjXQ* NouvelObjetNu() const override;
    void SupprimerObjet() override;
    // Its zones are split when they are defined.
    void ChargerZone(TCustomElChar* ECz) override;
    void AjouterParoi(TParoi* paroi);
    // One zone load per wall, each distributed at once; the new elements.
    std::vector<TElCharPM*> DecomposerSurParois(TElCharPM* ECz);
    QString ListeDesParois() const;
    QString DessEditInfo(qint32 tagdessin) override;
};

namespace UO_Parois {

extern TTblOGXQ* Parois;
extern double TolPoints;

void DemarrerModule();
void ArreterModule();
void InitialiserParois();
void LibererParois();

// The wall or plane of that number; missing and errcode > 0: errcode "Paroi/Plan " + number.
TCustomParoi* TrouverParoiOuPlan(qint32 numero, qint32 errcode);
TParoi* TrouverParoi(qint32 numero, qint32 errcode);
// The numbers of the surface walls supported by the bar, joined by ",".
QString ParoisDeLaBarre(const TBarre* barre);
void AfficherParoiSeule(qint32 index);
QString ListerNomsParois();

// Every zone load of wall kind of the cases distributes itself once (earlier pieces freed);
// each fault of a distribution is a critical warning.
void DistribuerChargesZone();
// Frees the pieces a zone left on bars.
void LibererMorceaux(TElCharPM* ECz);
// The fault of a distribution: the uncounted 'C' message and the counted critical warning.
void SignalerDefautDistribution(const QString& texte);
// The bar a wall put a piece on (nil for any other piece), and its record.
TBarre* BarreDuMorceau(const TChargeElem* morceau);
void EnregistrerMorceau(const TChargeElem* morceau, TBarre* barre);

} // namespace UO_Parois
