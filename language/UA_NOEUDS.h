#pragma once

#include "foundation/KQZR.UtilsTableaux.h"
#include "foundation/KQZR.UtilsVect.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

class TNoeud;
class TObjGraphXQ;

// The lines of the NOEUDS block, the coordinate modes (COR, COP, COS), the imposed coordinates
// (DEFCOO), the reading of points, the node transformations shared with the bar duplication and
// the mesh copies, the node functions of expressions (X, Y, Z, DIST) and the extent of the model.
//
// Every reader takes its arguments off the current line of the reader in use
// (UGlobAnalyse::LecteurCourant; an Exception when there is none) and reports its faults through
// Uerr: it gives what it read or does not return.
//
// Mode values: the three values of a point in the current mode, in metres and radians. They are
// those of the text: with the Y-vertical input of the Eurocode mode (SaisieAxeYVertical) the
// text's point (a, b, c) is the working frame's (a, -c, b), and a working-frame point is turned
// back, (x, y, z) -> (x, z, -y), before it is given in mode values. PointDeCooMode and
// CooModeDePoint hold that step; CartesienDeCooMode and CooModeDeCartesien are the bare
// conversions.
namespace UA_NOEUDS {

// Modes: 0 COR; 1, 2, 3 COP about X, Y, Z; 4, 5, 6 COS about X, Y, Z.
extern quint8 ModeCoordonnees;

// Imposed mode values (DEFCOO and the plane coordinate), positions 1 to 3 at indices 0 to 2;
// values in input units. Deplacer: the node line being read moves nodes.
struct TCoordonneesImposees
{
    bool Imposee[3] = {false, false, false};
    double Valeur[3] = {0, 0, 0};
    bool Deplacer = false;
};
extern TCoordonneesImposees CoordonneesImposees;

// The extent of the model's nodes (metres).
struct TEncombrementModele
{
    TV3R Mini;
    TV3R Maxi;
    TV3R Diagonale; // Maxi - Mini
    double LgDiagonale = 0;
    TV3R Centre;
    double DemiEtendueMax = 0; // the largest half extent over the three axes
};
extern TEncombrementModele EncombrementModele;

// Start of the module: mode COR, nothing imposed, no extent; the node functions of expressions
// installed in the reader (UO_Analfic::FonctionCoordNoeud, FonctionDistNoeuds). End: those two
// emptied.
void DemarrerModule();
void ArreterModule();
// Start of an analysis: mode COR, nothing imposed, no extent.
void InitialiserModeCoordonnees();

// The Y-vertical input of the Eurocode mode (OPTIONS Y with EC).
bool SaisieAxeYVertical();

// COR (311), COP (312), COS (313), the command word read: the mode, then ImposerCoordonnee(0).
// Error 9 for another character after COP or COS.
void AnalyserModeCoordonnees(qint32 code);

// With debut, only frees the imposed coordinates (start of the NOEUDS block). Otherwise reads one
// node line (errors 4, 5, 6, 7, 8, 9, 13, 17, 23, 198; 34 and 7 of the node table).
void AnalyserLigneNoeuds(bool debut);

// Position 1 to 3: imposed or freed with its value (input units); position 0 frees the three.
// Then, in a plane problem, the plane's position is imposed to 0.
void ImposerCoordonnee(qint32 position, bool imposee, double valeur);
// The position the plane problem imposes in the current mode (0: none).
qint32 PositionPlan();

// The bare conversions for the current mode. θ lies in [-π/2, 3π/2); θ = 0 for r = 0 and
// φ = 0 for R = 0.
TV3R CooModeDeCartesien(const TV3R& point);
TV3R CartesienDeCooMode(const TV3R& valeurs);
// Mode values of the text from and to working-frame coordinates (the Y-vertical input applied).
TV3R CooModeDePoint(const TV3R& pointRepTrav);
TV3R PointDeCooMode(const TV3R& valeurs);
// Input units to metres and radians for the current mode, and back.
void AppliquerUnitesCoo(TV3R& valeurs);
void RetirerUnitesCoo(TV3R& valeurs);

// The free values of a point (error 23 when one is missing), the imposed ones added; mode values.
TV3R LireCoordonneesMode();
// COOND n (the node's position) or LireCoordonneesMode; mode values of the working frame.
TV3R LirePointNoeud();
// A node number: error 9 without one, 8 (node prefix) for a number that matches no node;
// descriptive nodes are accepted.
TNoeud* LireNoeudOblig();

// Transformation kinds.
constexpr qint32 TrTranslation = 1;   // T point
constexpr qint32 TrSymetrie = 2;      // S n k
constexpr qint32 TrAxe = 3;           // SA axis n k
constexpr qint32 TrPlan = 4;          // SP axis n k
constexpr qint32 TrVecteurNoeuds = 5; // TV [F] n1 n2 d

// T, S, SA, SP or TV with their data (error 6 on a bad one, 8 for a centre or vector node that
// does not exist); false, the position unchanged, when no transformation word stands here.
// donnees: the translation in mode values (T), the centre in working-frame coordinates (S, SA,
// SP), the vector in global axes (TV); axe 'X', 'Y' or 'Z' (SA, SP); noeudOrigine: the centre
// or n1; facteur: k (S, SA, SP), 1 otherwise.
bool LireTransformation(TV3R& donnees, qint32& genre, QChar& axe, TNoeud*& noeudOrigine, double& facteur);
// The image of a global point, in working-frame coordinates. The TV kind is not applied here
// (an Exception).
TV3R AppliquerTransformation(qint32 genre, const TV3R& point, const TV3R& donnees, double facteur, QChar axe);

// Every number is an existing node (descriptive ones included).
bool NoeudsTousDefinis(const KQZR::Utils::ArrayOfInteger& numeros);

// Creates the node (or moves it under DEPLACER) at the point: working-frame coordinates unless
// the point is already global. With LIST on, echoes the number and the point as passed in.
TNoeud* CreerNoeudDefini(qint32 numero, const TV3R& point, bool descriptif, bool pointGlobal,
                         const QString& nom, bool nonFusionnable);

// X, Y, Z (index 1 to 3): the mode value of the node in the working frame, in input units;
// false when the node does not exist.
bool FonctionCoordonneeNoeud(double& resultat, qint32 index, qint32 numero);
// DIST: the distance of two nodes in the length unit, 0 when either does not exist.
double FonctionDistanceNoeuds(qint32 n1, qint32 n2);

// Mesh copies. Modes: "TR " adds the vector; "SO " symmetry through the origin; "SA" + axis a
// half-turn about the axis; "SP" + axis the mirror normal to the axis; all in the working frame.
TV3R TransformerPoint(const TV3R& point, const QString& mode, const TV3R& vecteur);
// An automatic node (a coincident one reused) at the transform of the node's position, with the
// node's IxNoeud0, InterneA and tempdata.
TNoeud* DupliquerNoeudTransforme(TNoeud* noeud, const QString& mode, const TV3R& vecteur,
                                 TObjGraphXQ* maillage);

// The extent of the model's node table (nothing for an empty table).
void CalculerEncombrementModele();

} // namespace UA_NOEUDS
