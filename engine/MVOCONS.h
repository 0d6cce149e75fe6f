#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TChrgt;
class TMatMasses;
class TMatSky;
struct TFMatrix;

// Construction of the global system: the numbering of the degrees of freedom (calculation nodes,
// equation numbers, the skyline profile of "matrig") and the assembly of the stiffness, the
// loads, the elastic supports, the dependencies and the masses into the globals of MVOCAGL.
// Failures of the study are analysis errors (Uerr); a column left empty raises the skyline's
// zero-height Exception ("matrig : hcol=0 en ...").
namespace MVOCONS {

// Calculation nodes, TableDdl, the counts, PositionsDdl and MatriceRigidite with its profile.
void NumeroterSysteme();

// The whole construction of one calculation: MatVecCh, the stiffness, the nodal loads, the
// elastic supports, the masses, the exciters, the dependencies and the test dumps.
void AssemblerSysteme();
// The element loop: stiffness and/or geometric terms into the matrix; with caleff the bars
// prepare their force calculation (fixed-end forces into MatVecCh).
void ConstruireMatrice(bool rigidite, bool geometrique, TMatSky& matrice, bool caleff);
// "matgeom": an empty copy of the shape of "matrig", then the geometric terms.
void ConstruireMatriceGeometrique();
// "matrig" cleared, stiffness and geometric terms, elastic supports, dependencies on MatVecChNL.
void ReassemblerNonLineaire();
void AjouterChargesNoeuds();
void AjouterAppuisElastiques(TMatSky& matrice);
// Every elastic support of a calculation node on a numbered DOF: appui(equation, stiffness).
void PourChaqueAppuiElastique(const std::function<void(qint32 r, double k)>& appui);
// The penalty coupling of linked nodes, and the link loads of the m columns of L.
// PenaliteDependances: the penalty of the last coupling (0 without linked nodes), for the
// solution's residual check.
extern double PenaliteDependances;
void AjouterDependances(TFMatrix& L, qint32 m);
// Each coupled pair of equations of the linked nodes: r of the linked component, s of its master's.
void PourChaqueCouplageLie(const std::function<void(qint32 r, qint32 s)>& couplage);
void CalculerMatricesMasses();
// mass(r) += facteur / 9.81 x MatVecCh(r, column of the case), r = 1..NbDdlTotal.
void AjouterChargeMasse(double* masses, const TChrgt* cas, double facteur);

// The lines of the diagonal test of the last stiffness construction (empty when sound), and the
// window that shows them, not modal (empty: a message box, headless recorded).
extern QString ErreursDiagonale;
extern std::function<void(const QString& texte)> ProcAfficherErreursDiagonale;
// The mass definitions of the study, in order (the masses reader wires it; while it is empty a
// calculation with masses stops with "spécification non implantée").
extern std::function<std::vector<TMatMasses*>()> FonctionMatricesMasses;
// The document's temporary folder (empty: the system's).
extern std::function<QString()> FonctionDossierTemporaire;
// "matrigdep.tmp" there: "matrig" before the coupling of linked nodes, for the link forces.
QString FichierMatriceDependances();

} // namespace MVOCONS
