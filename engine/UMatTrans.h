#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

#include <array>

class TBarre;
class TMatSky;
struct TSousBarre;

// Bars by transfer (flexibility) relations: each sub-bar between two calculation points gets its
// section stiffnesses, its free-end flexibilities in the three blocks (axial and torsion, bending
// in the planes xy and xz, elastic end connections included), its 12 x 12 stiffness with the bar's
// end releases condensed, its 10 global blocks (kept in RigElSsB) and, per load case, its fixed-end
// forces (a TElEREF record) whose opposites enter the load matrix MatVecCh as nodal loads.
//
// The 12 DOF of a sub-bar: FX FY FZ MX MY MZ of its start, then of its end (index 0..11); the 10
// blocks: see engine/README.md. A bad section stops with error 189 (187 for the material's E),
// prefix "Barre n  ", through Uerr.
namespace UMatTrans {

using TMatrice12 = std::array<double, 144>; // row by row

// Index in RigElSsB of block (p, q), 1 <= p <= q <= 4 (groups: start translations, start
// rotations, end translations, end rotations).
qint32 IndexBloc(qint32 p, qint32 q);

// The element operation of a bar: geometric terms (unless IgnorerFlb) or stiffness, with caleff
// the fixed-end forces. Returns true. This is UO_Barre::ProcAssemblerBarre from the module start.
bool CalculerEtAssemblerBarre(TBarre* barre, qint32 Rig0_Geom1, TMatSky* matK, bool caleff, TMatSky* matKamo);
void AssemblerBarre(TBarre* barre, TMatSky& matK, TMatSky* matKamo, bool caleff);
void AssemblerGeometriqueBarre(TBarre* barre, TMatSky& matK);
// Section stiffnesses and flexibilities of every sub-bar; unless GeometrieSuivie, each sub-bar
// takes the bar's axes.
void CaracteristiquesSousBarres(TBarre* barre);
// Set while a calculation moves the sub-bars' axes with their nodes (the non-linear one).
extern bool GeometrieSuivie;
// The sub-bars' global blocks on their present length and axes, nothing assembled.
void RecalculerBlocsBarre(TBarre* barre);
// The fixed-end forces of every loaded, calculated and active case of the bar.
void CalculerEREFBarre(TBarre* barre);
// The local 12 x 12 stiffness of sub-bar i0 (from 0) with the release masks of its two ends.
void MatriceLocaleSousBarre(const TBarre* barre, qint32 i0, quint8 masqueDebut, quint8 masqueFin,
                            TMatrice12& K);
// Bᵀ·K·B block by block into RigElSsB, then into the matrices.
void ChangementDeBaseEtEclatement(TSousBarre& sb, const TMatrice12& Klocal, TMatSky& matK, TMatSky* matKamo);
// A 12 x 12 global matrix of two calculation nodes (0-based) into matK (and matKamo).
void EclaterDansMatrice(TMatSky& matK, TMatSky* matKamo, const TMatrice12& Kglobal, qint32 noeudA0,
                        qint32 noeudB0);
// The global 12 x 12 matrix of a sub-bar rebuilt from its 10 blocks.
void MatriceGlobaleSousBarre(const TSousBarre& sb, TMatrice12& K);

// r += K·u over the bar's sub-bars, from their kept global blocks (u and r by equation number,
// equation e at [e - 1], NbDdlTotal values): the bars' part of a residual, without the matrix.
void AjouterKuBarre(const TBarre* barre, const double* u, double* r);
// The same for m columns at once (u[j], r[j]): each sub-bar's block built once.
void AjouterKuBarre(const TBarre* barre, const double* const* u, double* const* r, qint32 m);

// Before an element loop that computes fixed-end forces: the load elements of every calculated
// case are sorted by bar once (each bar then reads its own list).
void DebuterAssemblage();
void TerminerAssemblage();

// Start of the module: installs CalculerEtAssemblerBarre as UO_Barre::ProcAssemblerBarre. End:
// the headless default back.
void DemarrerModule();
void ArreterModule();

} // namespace UMatTrans
