#pragma once

#include <QString>
#include <QtGlobal>

// Units of measure. Values are computed in the internal units m, N, Pa, rad, kg, s, Hz; a value
// is shown or read in the unit chosen for its quantity: shown value = internal value / factor.
//
// One units table for the whole run (a unit and a number of decimals per quantity for each of
// the fourteen listing sections) and one record of the units in force (UnitesCourantes), which
// the command reader changes through the units command and every listing through
// ActiverUnitesRubrique.
namespace UUnites {

constexpr int NbGrandeurs = 7;  // quantities
constexpr int NbRubriques = 14; // listing sections
constexpr int NbSystemes = 2;
constexpr int NbUnitesMax = 6; // units per quantity and system

// Quantities, in this order.
enum TGrandeur { guLongueur = 0, guForce, guContrainte, guAngle, guMasse, guTemps, guCycle };

// Listing sections, in this order.
enum TRubrique {
    ruDefaut = 0,
    ruNoeuds,
    ruBarres,
    ruTypes,
    ruMateriaux,
    ruLiaisons,
    ruCharges,
    ruEquilibre,
    ruReactions,
    ruDeplacements,
    ruEfforts,
    ruContraintes,
    ruDescCharges,
    ruDynamique
};

// Column titles (quantities), row titles (sections) and system names.
extern const char* const NomsGrandeurs[NbGrandeurs];
extern const char* const NomsRubriques[NbRubriques];
extern const char* const NomsSystemes[NbSystemes];

// One unit of the constant tables: a name of at most 8 characters and the number of internal
// units in one unit.
struct TUnite
{
    const char* Nom; // UTF-8; empty ends a list
    double Facteur;
};

// The unit tables, by system, quantity and position (0-based here; the unit index stored
// everywhere is the 1-based position).
extern const TUnite TablesUnites[NbSystemes][NbGrandeurs][NbUnitesMax];

// Number of units in the list of a quantity in a system (up to its first empty name); 0 for a
// system or quantity outside the tables.
int NbUnites(int systeme, int grandeur);
// The unit of 1-based index in the list; false (and nothing written) when the index names no
// unit of that list.
bool UniteDe(int systeme, int grandeur, int index, QString& nom, double& facteur);

// The default choice of a section: unit indices (m, daN, MPa, deg, kg, s, Hz) and decimals.
extern const qint8 UnitesDefaut[NbGrandeurs];
extern const qint8 DecimalesDefaut[NbGrandeurs];

// Which cells of the table carry a unit, and which of those also carry a number of decimals.
bool CaseAUnite(int rubrique, int grandeur);
bool CaseADecimales(int rubrique, int grandeur);

// Old unit codes of the version-3 units block (first four quantities): index -> code and
// code -> index, 0 meaning none.
qint32 CodeV3DeIndex(int grandeur, int index);
qint32 IndexDeCodeV3(int grandeur, qint32 code);

// ---------------------------------------------------------------------------
// The units table.

// One row: 7 unit indices, then 7 numbers of decimals.
struct TRubriqueUnites
{
    qint8 Unites[NbGrandeurs];
    qint8 Decimales[NbGrandeurs];

    bool operator==(const TRubriqueUnites&) const = default;
};

// A row at the defaults.
TRubriqueUnites RubriqueParDefaut();

extern TRubriqueUnites TableUnites[NbRubriques];
// 0 metric, 1 imperial; one value for the table and the units in force.
extern quint8 SystemeUnites;

// ---------------------------------------------------------------------------
// The units in force.

struct TUniteCourante
{
    QString Nom;    // at most 8 characters
    double Facteur; // internal units in one unit
    qint8 Decimales;
};

struct TUnitesCourantes
{
    TRubriqueUnites Choix;                 // the row last applied, as changed by the units command
    TUniteCourante Grandeurs[NbGrandeurs]; // per quantity
    // Derived factors (L, F, M: current length, force and mass factors).
    double CoefSurface;        // L²
    double CoefVolume;         // L³
    double CoefInertie;        // L⁴
    double CoefParLongueur;    // 1 / L
    double CoefMoment;         // F × L
    double CoefForceLineique;  // F / L
    double CoefPression;       // F / L²
    double CoefMasseVolumique; // M / L³
};

extern TUnitesCourantes UnitesCourantes;

// Factors of the units in force by which the command readers multiply the values of the text to
// get internal units (the same record that the listings divide by).
double FacteurLongueur();       // L
double FacteurForce();          // F
double FacteurContrainte();     // S
double FacteurAngle();          // A
double FacteurMasse();          // M
double FacteurTemps();          // T
double FacteurPulsation();      // C, the cycles unit (internal Hz)
double FacteurMoment();         // F × L
double FacteurMasseVolumique(); // M / L³
double FacteurDeplacement();    // L
double FacteurRotation();       // A
double FacteurTemperature();    // 1: no unit of temperature is chosen, differences are read as given
double FacteurSurface();        // L²
double FacteurModule();         // L³, section modulus
double FacteurInertie();        // L⁴, second moment of area
double FacteurRessort();        // F / L, translation spring

// Start of the module (uikit folder's start): every row of the table at the defaults, the
// metric system, the units in force at the default metric units and decimals.
void DemarrerModule();

// Base units in force: the default metric unit of each quantity; decimals untouched. The table's
// system (SystemeUnites) is left as it is: the document's choice must survive a reading.
void InitUnitesDeBase();
// Applies a choice of units and decimals (indices read in the lists of SystemeUnites).
void AppliquerUnites(const qint8 unites[NbGrandeurs], const qint8 decimales[NbGrandeurs]);
// The same with the indices read in the lists of the given system.
void AppliquerUnites(const qint8 unites[NbGrandeurs], const qint8 decimales[NbGrandeurs], int systeme);
// Applies row k of the table (k 0 to 13; any other k changes nothing).
void ActiverUnitesRubrique(int k);
// Sets the unit of the current choice named by a unit word of the units command.
bool ChercherUnite(const QString& nom);
// The units command: the blank-separated unit words of its arguments, all of them metric units;
// an unknown word is analysis error 14 (which stops the reading).
void LireCommandeUnites(const QString& texte);
// A length (internal units) in the current length unit with the current length decimals.
QString FormaterLongueur(double x);

// ---------------------------------------------------------------------------
// The units text ("VU02" record) and the old units block.

// The table as a units text.
QString Unites2Str();
// Reads a units text ("VU02") or an old units block into the table. An empty text or an unknown
// version changes nothing; a version field or an old code that is not a number raises
// EConvertError (rows already read stay changed).
void Str2Unites(const QString& su);
// The old units block (312 characters) made from a units text.
QString UnitesEnFormatV3(const QString& texte);

// The user's default units, "unitesdef.dat": read from the user's configuration folder, else
// beside the executable (the program folder); a missing or empty file changes nothing.
void ChargerUnitesParDefaut();
// Writes Unites2Str into "unitesdef.dat" of the user's configuration folder.
void RangerUnitesParDefaut();

} // namespace UUnites
