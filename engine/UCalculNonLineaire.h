#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

class TChrgt;

// The geometrically non-linear calculation, without windows: for each combination of a chain
// the load cases are applied in phases by their non-linear order (1..4), each phase in n equal
// increments (CALNONLIN n); after each increment the nodes follow the displacements, the bars'
// forces grow and the next increment is solved on the stiffness rebuilt on the present geometry
// with its geometric terms. The window (gui/UCalNonLinGui) and the batch page reach it through
// the procedure variables below.
namespace UCalculNonLineaire {

// One combination to calculate: its text and its entries (a load case or a combination, with
// its coefficient).
struct TCombiNL
{
    QString Texte;
    std::vector<std::pair<TChrgt*, double>> Entrees;
};

// The MAXI combinations when the model has MAXI (the Eurocode list, or the French sets of the
// bars' materials); otherwise one record per solved load case
// (alone, coefficient 1) and per solved combination (its cases as entries), in table order, the
// text being the number and the name.
std::vector<TCombiNL> ChaineCombinaisons();

// The whole calculation over the chain. True after "Fin du calcul"; false after "Calcul
// interrompu" or an error, whose line is in the list. The coordinates stay deformed after the
// last combination; each combination's results are in result slot 1 of the nodes and bars when
// ProcApresCombinaisonNL is called.
bool CalculerNonLineaire(const std::vector<TCombiNL>& chaine);

// Runs f on the initial geometry (the nodes' saved coordinates, the sub-bars' first lengths and
// axes), then gives the present one back: the data listings of a calculation under way.
void SurGeometrieInitiale(const std::function<void()>& f);

// The file of the stiffness saved before the combinations: "matrig.tmp" of the temporary folder.
QString FichierMatrigNL();

// Procedure variables; empty ones take the headless road.
// A line of the list (always also sent as an 'I' calculation message).
extern std::function<void(const QString& ligne)> ProcAjouterInfoNL;
// Processes the window messages and tells whether the operator asked to stop (headless:
// UGlobAnalyse::ArretDemande).
extern std::function<bool()> ProcArretNL;
// The stop request withdrawn (a stop answered No).
extern std::function<void()> ProcEffacerArretNL;
// The number of combinations, before the first.
extern std::function<void(qint32 nombre)> ProcNbCombinaisonsNL;
// The combination k (from 1) starts, with its text.
extern std::function<void(qint32 k, const QString& texte)> ProcCombiEnCoursNL;
// The progress within one combination: its maximum (n x q), then each increment's count
// (headless: UGlobAnalyse's progress procedures).
extern std::function<void(qint32 maxi)> ProcDebutAvctNL;
extern std::function<void(qint32 valeur)> ProcAvctNL;
// After each calculated combination, while its results are in slot 1 (the batch page lists it).
extern std::function<void(qint32 k, const QString& texte)> ProcApresCombinaisonNL;

// The procedure variables of the window (all but ProcApresCombinaisonNL) emptied: the headless road.
void ViderProceduresFenetreNL();

// Start and end of the module: the procedure variables emptied.
void DemarrerModule();
void ArreterModule();

} // namespace UCalculNonLineaire
