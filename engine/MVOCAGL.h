#pragma once

#include <QtGlobal>

// The program-wide state of one calculation. The command reader sets the structure kind while it
// reads OPTIONS; every solver reads it.
namespace MVOCAGL {

// Plane problem (OPTIONS); with UGlobAnalyse::AxeVerticalZ it gives the structure kind.
extern bool ProblemePlan;
// 1 plane with Y vertical, 2 plane with Z vertical, 3 space; -1 before the first OPTIONS.
extern qint32 TypeStructure;
// DOF positions of a calculation node: 3 plane, 6 space.
extern qint32 NbDdlNoeud;
// Coordinates of a point: 2 plane, 3 space.
extern qint32 NbTranslations;
// OPTIONS Y in the Eurocode mode: the model keeps Z vertical, the text is written with Y up
// (the node, release and support readers turn what they read).
extern bool AxeYVerticalEC;

// TypeStructure, NbDdlNoeud and NbTranslations from ProblemePlan and AxeVerticalZ.
void FixerDimensionProbleme();

} // namespace MVOCAGL
