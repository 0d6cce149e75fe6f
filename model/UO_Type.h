#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"
#include "model/UCarMeca.h"
#include "model/UTraVecPro.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TMateriau;
class TProfile;

// Bar types: the cross-section that bars use (its shape and dimensions, the variation of its
// plates from the origin to the end of a bar, a quarter-turn rotation, a doubling by symmetry,
// the lateral restraint, its fibres and the options of the checks), frozen once defined, with
// its characteristics computed on demand per position (CarMecaSec, in UCarMeca.cpp), and the
// global table of the types of a model.
//
// Lengths m, areas m², moduli m³, second moments m⁴; plates are numbered from 1.
//
// Failures: an outline that cannot be traced is analysis error 189, a steel plate thicker than
// the material's thickness table allows is error 194 (Uerr::SignalerErreur, which stops the
// reading). Nothing else raises.

class TTypeBarre : public TObjXQ
{
public:
    TTypeBarre();
    ~TTypeBarre() override;

    // Kind 64, registered; SecNsSecB 0.95, InfluenceTranchant and EnDefinition true,
    // CoefBlocageLat 1, an empty origin outline, nbrecOE 1.
    static TTypeBarre* Create();
    TObjXQ* NouvelObjetNu() const override;

    double FSecDeb = 0; // areas at the origin and the end, kept after the first request
    double FSecFin = 0;
    PCarMeca tblcarmeca = nullptr; // the chain of characteristics, newest first, owned
    double epmaxtype = 0;          // largest plate thickness
    QString NomType_;              // written through SetNomType
    qint32 CdType = 0;             // code of the defining command (215: arc)
    quint8 typeGen = 0;            // profile family copied from a profile
    // Section class of a catalogue section: 1, 2 I or H; 3, 4 U; 5, 6 angles; 15, 16 angles in
    // their principal axes; 255 any other profile.
    quint8 CLtype = 0;
    QString NomProfilFichierTVK; // profile name as written in the model (at most 64 characters)
    // Analysis code: 0 generic, 1 rectangle, 2 circle, 4 catalogue section or profile, 8 welded I,
    // 16 stack of plates, 32 box, 64 not frozen into a section.
    qint32 CodeAnaP = 0;
    // Calculation code (written through SetCodeCalP): the analysis code, or 129 a hollow
    // rectangle, 130 a tube, 257 a single plate of variable size.
    qint32 FCodeCalP = 0;
    TMateriau* Materiau_tmp = nullptr; // material given while the type is defined
    std::vector<double> dataARC;       // data of the arc command
    TV3R Section;                      // stored A, Ay, Az
    TV3R Inertie;                      // Ix, Iy, Iz
    TV3R Welas;
    TV3R Wplas;
    double STy = 0; // stored shear areas of the stresses
    double STz = 0;
    TV8x2R Fibres;              // fibres given for the type
    bool deffibrestype = false; // they were given
    TV3R YZs;                   // stored positions (the third and second values of YZsc give the
    TV3R YZsc;                  // extreme-fibre distances)
    bool FAccepteGradientThSurY = false;
    bool FAccepteGradientThSurZ = false;
    quint8 RotQuart = 0; // quarter turns, 0 to 3
    double Bs = 0;       // flange width, flange thickness, height, web thickness, web height
    double es = 0;
    double Ht = 0;
    double ea = 0;
    double h1 = 0;
    double RGirMax = 0; // largest radius of gyration allowed (0: no limit)
    double Bre = 0;     // width and height of a rectangle
    double Hre = 0;
    double Diam = 0;
    double Ep = 0;                           // wall of a hollow rectangle or a tube
    std::unique_ptr<TTraVecPro> TraVecProOr; // outline at the origin, owned
    std::unique_ptr<TTraVecPro> TraVecProEx; // outline at the end, owned, made when needed
    PCarMeca PCMor = nullptr;                // the record at position 0
    double eaacaissO = 0;                    // distance between the webs of a box at both ends
    double eaacaissE = 0;
    qint32 NbAmes = 0;
    TV8R BPlatO; // plate widths and heights at the origin and the end (1 to 8)
    TV8R HPlatO;
    TV8R BPlatE;
    TV8R HPlatE;
    qint32 nbrecOE = 1;
    qint32 Jarret = 0;
    TV3R PEdata;
    std::vector<TTypeBarre*> TypesCombines;
    bool CalVoil = false;             // web buckling is verified
    bool SectionDeversante = false;   // lateral-torsional buckling is verified
    bool InfluenceTranchant = true;   // shear deformation is taken into account
    double SecNsSecB = 0.95;          // net over gross area
    double CATray = 0;                // root radius
    double PRSapoth = 0;              // root or weld radius of a welded I section
    qint32 SymAxeYZ = 0;              // doubling by symmetry: 1 about y, 2 about z
    qint32 SymAxe = 0;                // doubling on: 1 halves side by side, 2 one above the other
    bool SymComp = false;             // composed pair
    double SymClair = 0;              // clearance between the halves
    double SymDistG = 0;              // distance between their centroids
    double SymDistW = 0;              // width for the modulus of the pair
    bool ProfilVar = false;           // the plates vary from origin to end
    bool UtiliserW = false;           // the checks use the moduli
    bool EnDefinition = true;         // false once frozen
    double CoefBlocageLat = 1.0;      // lateral restraint coefficient
    double PoidsDesBarres = 0;        // kg
    qint32 IEpro = 0;                 // 1 listed " (int)", 2 " (ext)"
    TTypeBarre* TypeSource = nullptr; // the type this one was derived from
    bool VerifierContraintesSurFibres = false;
    qint32 ClasseForcee14 = 0; // forced section class 1 to 4 (0: none)

    // Properties.
    qint32 NumType() const { return NumExOXQ; }
    const QString& NomType() const { return NomType_; }
    const QString& GetNomType() const { return NomType_; }
    // Keeps what follows the last ":"; a name another type already has gets "_1", "_2" ...
    // An empty name stays empty (no name).
    void SetNomType(const QString& nom);
    qint32 CodeCalP() const { return FCodeCalP; }
    // Also sets SectionDeversante: true for 1, 4, 8, 129 and 257.
    void SetCodeCalP(qint32 code);
    // The area at position 0 and 100, computed the first time.
    double SecDeb();
    double SecFin();
    bool AccepteGradientThSurY() const { return FAccepteGradientThSurY; }
    bool AccepteGradientThSurZ() const { return FAccepteGradientThSurZ; }

    // The name.
    QString GetNomObj() const override;
    void SetNomObj(const QString& nom) override;
    // The listing without markup, then the units of lengths, forces and stresses.
    QString HintInfo(qint32 tagdessin) override;
    // The bar-type information window (UO_Type::ProcAfficherInfoType).
    void VoirFenetreInfo() override;
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override;

    using TObjXQ::Assign;
    // The number, the name (made unique), the section and its options, copies of both outlines.
    void Assign(const TTypeBarre* TB);

    // "T" followed by the number.
    QString RepType() const;
    // The profile name: mode 0 long, 1 short, 2 RepType.
    QString NomDuProfil(qint32 mode) const;

    // The characteristics at a position in percent (0 for a type of constant section), computed
    // the first time and kept; the record of position 0 is PCMor.
    PCarMeca CarMecaSec(qint32 PosSec100);

    // Freezes the type: the calculation code, the profile name, the characteristics at 0 (and
    // at 100 for a variable type).
    void FigerType();
    // One type per segment between the relative positions (increasing, inside (0, 1)).
    std::vector<TTypeBarre*> DeriverType2(const std::vector<double>& positions);

    // The largest plate thickness by calculation code, into epmaxtype.
    double CalculerEpMaxType();
    // For an EC3 material: error 194 when its thickness table ends below epmaxtype.
    void VerifierCompatibiliteMateriau(TMateriau* mat);

    // Tab-separated values that recognise identical types.
    QString TexteDescriptionType() const;
    // The listing text (markup of the listing writer, current units).
    QString ListerLeType();

    // Shape predicates.
    bool ProfilLamIH() const;
    bool ProfilCaisson() const;
    bool ProfilCorniere() const;
    bool SectionBisymASemelles() const;
    bool SectionPleineRectangulaire() const;
    bool SectionCreuseRectangulaire() const;
    bool SectionPleine() const;
    bool SectionCreuse() const;
    bool SectionOuverte() const;
    bool SectionCirculaire() const;
    qint32 FormeProfilIUT1() const;
    bool ExisteAme() const;
    bool TypeSimple() const;
    bool TypeDerive() const;
    bool TypeCombine() const;

private:
    // Steps 4 to 8 of CarMecaSec; false for a code without characteristics.
    bool CalculerCarMeca(TCarMeca& cm, double x);
    QString ListerCarMeca(const TCarMeca& cm) const;
};

namespace UO_Type {

// Every bar type of the model; duplicates accepted, unsorted while a text is read, sorted by
// number from NumeroterTypesBarres on.
extern TTblOXQ* TypesBarres;
// The types sorted by number after the reading (FigerListeTypesBarres).
extern std::vector<TTypeBarre*> TypesBarresTries;
// Shows the information window of a type; empty headless (nothing is shown).
extern std::function<void(TTypeBarre* type)> ProcAfficherInfoType;

// Program start and end: the table is created (duplicates accepted, not sorted) and freed.
void InitialiserTypesBarres();
void LibererTypesBarres();

TTypeBarre* TrouverTypeBarre(qint32 numero);
// Another type than `sauf` whose name equals `nom` without regard to case; nil when none.
TTypeBarre* TypeBarreDeNom(const QString& nom, const TTypeBarre* sauf);
// Start (and end) of a reading: the table emptied, its sorting off, the sorted array emptied,
// the search of kind 64 installed for the groups.
void ViderTypesBarres();
void AjouterTypeBarre(TTypeBarre* type);
// Freezes the last type of the table; an unnumbered one identical to an earlier type leaves the
// table (it stays registered) and the earlier type is returned. Nil for an empty table.
TTypeBarre* FinaliserTypeBarre();
// A profile's section into a type.
void CopierProfilDansType(TTypeBarre* type, const TProfile* profil);
// End of the bar definitions: free numbers for the unnumbered types, names of the derived and
// of the unnamed types, sorting by number on.
void NumeroterTypesBarres();
// After the reading: TypesBarresTries by number, each type's CouleurOXQ its 0-based rank.
void FigerListeTypesBarres();
// Before listing: PoidsDesBarres of each type, the mass of the bars of the model's element table
// of that type (kg).
void CalculerPoidsTypesBarres();
// One line per type in table order: RepType, ":", the name; the type as the line's object.
void ListerTypesBarres(std::vector<std::pair<QString, TTypeBarre*>>& liste);

} // namespace UO_Type
