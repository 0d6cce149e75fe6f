#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// Load elements: the load statements of a load case (forces and imposed displacements on nodes,
// loads on bars, beams and macro-bars, self-weight, temperature, prestress, zone loads on walls,
// load planes and meshes), their texts, maxima and identity tests, and the zone loads'
// geometry and distribution onto bars (elementary pieces TChargeElem).
//
// Values are in N, N·m, m (displacements) and rad. Failures: a zone point index beyond the
// storage raises an Exception with a French message; nothing else raises here (the walls'
// ChargerZone may raise EParoiError).

class TBarre;
class TPoutre;
class TRepTrav;
class ToglPolygon; // the drawing polygon of a zone (graphics)

namespace UO_ElChar {

// Load kinds (TyCh), one bit each.
constexpr qint32 chNoeud = 1;            // "N" forces and moments on nodes
constexpr qint32 chDeplacement = 2;      // "D" imposed displacements on nodes
constexpr qint32 chBarre = 4;            // "B" load on bars
constexpr qint32 chPoidsPropre = 8;      // "G" self-weight
constexpr qint32 chTemperature = 16;     // "T"
constexpr qint32 chPrecontrainte = 32;   // "Pr"
constexpr qint32 chZoneParoi = 64;       // "Pa" zone load on walls or load planes
constexpr qint32 chZoneMaillage = 128;   // "Ms" zone load on mesh surfaces
constexpr qint32 chMaillage = 256;       // "Ml" load on meshes
constexpr qint32 chMacroBarre = 512;     // "Mb" load on a macro-bar
constexpr qint32 chPoutre = 1024;        // "Po" load on a beam
constexpr qint32 chElementsFinis = 2048; // "EF" surface load on stand-alone finite elements
// The letters by bit position + 1; positions from 11 up use the last entry.
constexpr qint32 NbLettresTyCh = 13;
extern const char* const LettresTyCh[NbLettresTyCh];
// The letter of bit position p (0 for value 1).
QString LettreTyCh(qint32 position);

// Axes of the values (GLP).
constexpr qint32 glpGlobal = 0;
constexpr qint32 glpLocal = 1;
constexpr qint32 glpProjete = 2;
// A level-dependent pressure (H): FD(1) the level, FD(2) the unit weight.
constexpr qint32 glpHydrostatique = 3;
// Shapes (PRU).
constexpr qint32 pruPonctuel = 0;
constexpr qint32 pruLineaire = 1;
constexpr qint32 pruUniforme = 2;
// Zone modes (modechrgt): the codes of the reserved words P, L and S.
constexpr qint32 mcPonctuel = 336;
constexpr qint32 mcLineaire = 435;
constexpr qint32 mcSurfacique = 307;

} // namespace UO_ElChar

// The base of the load elements of this module (kind 32768, qualif 2).
class TElChar : public TCustomElChar
{
public:
    double FMaxValEc = 0; // largest load value, 0 = not yet computed
    qint32 TyCh = 0;      // load kind, one bit

    static TElChar* Create();
    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;
    // Out of its load case, then deleted.
    void SupprimerObjet() override;
    using TCustomElChar::Assign;
    // The common part, then TyCh and FMaxValEc.
    void Assign(const TObjXQ* source) override;

    // FMaxValEc, after MajMax when it is 0.
    double MaxVal() override;
    double MaxValStockee() const override { return FMaxValEc; }
    // False for imposed displacements, temperature and prestress.
    bool Massable() const override;

    // Sets FMaxValEc (each class its own way), then updates the case's largest load value.
    virtual void MajMax();
    virtual void ChargerParoi(TCustomParoi* paroi);
    // The same kind.
    virtual bool IdentiqueA(const TElChar* EC) const;
    virtual void Finaliser();
    // "%4d" of the serial, " : charge", the kind letters, then the number of loaded objects.
    virtual QString TexteElChar();
    // A new table (the caller's) holding this element when it loads OS, else empty.
    virtual std::unique_ptr<TTblOXQ> ECaffichables(TObjXQ* OS);

protected:
    // TexteElChar's common part up to and including its first "(", and what follows it.
    void DecouperTexte(QString& debut, QString& suite);
};

// Forces and moments (kind 1), or imposed translations and rotations (kind 2), on nodes.
class TElCharN : public TElChar
{
public:
    TV6R F;

    static TElCharN* Create();
    TObjXQ* NouvelObjetNu() const override;
    void Assign(const TObjXQ* source) override;
    void MajMax() override;
    // Same kind and the same six values to the bit (0.0 and -0.0 differ).
    bool IdentiqueA(const TElChar* EC) const override;
    QString TexteElChar() override;
};

// The loads on bars, beams, macro-bars and zones.
class TElCharBPM : public TElChar
{
public:
    TElCharBPM();

    qint32 GLP = UO_ElChar::glpGlobal;
    qint32 Axe = 1; // 0 X, 1 Y, 2 Z
    qint32 PRU = UO_ElChar::pruUniforme;
    TV6R FD;      // values at the start, of the point or of the uniform load
    qint32 SensG; // direction of self-weight: 0 X, 1 Y, 2 Z (the vertical at creation)
    double CoMulG = -1.0;
    TRepTrav* RepTravG = nullptr;
    double DifTemp = 30.0;
    double DifTempY = 0;
    double DifTempZ = 0;
    bool Cef = false;
    double AbsD = 0;
    double AbsF = 1.0;
    TV6R FF; // values at the end
    double LrgBChD = 0;
    double LrgBChF = 0;
    double Prec = 0;
    bool FinDef = true;
    bool Frac = true;
    bool RIN = false;
    // Values kept for the start and end; for a temperature, the uniform rises at the start and
    // end of each bar when either is not 0 (else DifTemp all along).
    double RDeb = 0;
    double RFin = 0;

    TObjXQ* NouvelObjetNu() const override;
    // The common part, then every field above.
    void Assign(const TObjXQ* source) override;

protected:
    // The largest component of FD, or of FF for a linear load that reaches past 0 when it is
    // not smaller.
    double MaxValChargeBarre() const;
};

// Loads on bars (kind 4), self-weight (8), temperature (16) and prestress (32).
class TElCharBar : public TElCharBPM
{
public:
    static TElCharBar* Create();
    TObjXQ* NouvelObjetNu() const override;
    void MajMax() override;
    bool IdentiqueA(const TElChar* EC) const override;
    // TousObjets, kept only for self-weight and temperature.
    bool ChargeTout();
    QString TexteElChar() override;
};

// A load on a macro-bar (kind 512).
class TElCharMacBar : public TElCharBPM
{
public:
    std::vector<TBarre*> MbLB; // the bars of the macro-bar
    double MbLgTot = 0;        // their total length

    static TElCharMacBar* Create();
    TObjXQ* NouvelObjetNu() const override;
    void Assign(const TObjXQ* source) override;
    // As a load on bars.
    void MajMax() override;
};

// A load on a beam (kind 1024).
class TElCharPoutre : public TElCharBPM
{
public:
    TPoutre* PO = nullptr;

    static TElCharPoutre* Create();
    TObjXQ* NouvelObjetNu() const override;
    void Assign(const TObjXQ* source) override;
    // As a load on bars.
    void MajMax() override;
};

// The drawing data of one mesh object loaded by a zone load: a plain object, not registered.
class TDescripteurDessin : public TObjXQ
{
public:
    TObjXQ* MS = nullptr; // the loaded object
    std::vector<double> ChargesDessin;

    TObjXQ* NouvelObjetNu() const override;
};

// The points of a zone: 33 points (u, v) followed by their 33 coefficients, or, on a linear wall,
// 129 reals over the same storage.
struct TCoefsParois
{
    static constexpr qint32 NbPtsZoneMax = 33;
    static constexpr qint32 NbCoefsLinMax = 129;

    std::array<double, NbCoefsLinMax> Valeurs = {};

    // Point i (0 to 32); beyond, an Exception.
    TV2R uvzone(qint32 i) const;
    void Fixeruvzone(qint32 i, const TV2R& uv);
    double& coefs(qint32 i);
    double coefs(qint32 i) const;
    // Real i (0 to 128) of a linear wall.
    double& coefsParoiLin(qint32 i);
    double coefsParoiLin(qint32 i) const;
};

// A zone load (kinds 64, 128, 256).
class TElCharPM : public TElCharBPM
{
public:
    using TPolygonePtr = std::unique_ptr<ToglPolygon, void (*)(ToglPolygon*)>;

    TElCharPM();
    ~TElCharPM() override;

    std::vector<TDescripteurDessin*> DesDes; // owned: one per loaded mesh object
    TCoefsParois COPAR;
    TV3I ixptscharge;
    qint32 nbptszone = 0; // at most 33 (on a linear wall: the reals used)
    double kori = 1.0;    // k = kori + dku·u + dkv·v on a surface zone
    double dku = 0;
    double dkv = 0;
    bool EcpmConstant = false;
    TV6R Fparoi;     // the load per unit of the zone
    TV6R Resultante; // the total load
    double LinSurfZone = 0;
    qint32 modechrgt = 0;
    TCustomParoi* PlanChar = nullptr; // the load plane it was given on
    bool ECplan = false;
    bool ParoiLin = false;
    bool Suiveuse = false;
    TPolygonePtr polyzoncharparoi; // owned by the element, built by the graphics

    // The given kind, global axes, Y axis.
    static TElCharPM* Create(qint32 typEC);
    TObjXQ* NouvelObjetNu() const override;
    void Assign(const TObjXQ* source) override;
    void MajMax() override;
    // Every loaded wall or load plane distributes the zone.
    void Actualiser() override;
    std::unique_ptr<TTblOXQ> ECaffichables(TObjXQ* OS) override;
    void Finaliser() override;
    QString TexteElChar() override;
    QString DessEditInfo(qint32 tagdessin) override;

    // A piece of this element on bar B: Fparoi × kdeb (and × kfin at the end of a linear piece)
    // in the bar's local axes (per projected length for a projected zone), abscissas × the
    // bar's length.
    TChargeElem* ChargerBarre(TBarre* B, qint32 PRU_, double kfin, double absfrfin, double kdeb,
                              double absfrdeb);
    // LinSurfZone and Resultante of a linear or surface zone.
    void CaracteristiquesChargeZone();
    // The zone points in global coordinates on wall Pa, and their coefficients.
    void GeometrieChargeZone(std::vector<TV3R>& points, std::vector<double>& coefficients,
                             const TCustomParoi* Pa) const;
    // The local point of (u, v) in a wall's frame.
    static TV3R PointZoneEnRepereParoi(double u, double v);
    // The coefficient of zone point i.
    double CoefPoint(qint32 i) const;
    TDescripteurDessin* AjouterSupportMaill(TObjStrucXQ* OS);
    TDescripteurDessin* TrouverDD(const TObjXQ* OS) const;

private:
    QString TextePoint(qint32 i) const;
};
