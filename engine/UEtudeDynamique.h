#pragma once

#include "model/UO_Chrgt.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TMatMasses;

// The time-history study by modal superposition: the modal masses and their text, the modal
// forces of the exciters and the displacement history "MatDynVecD" (one column per step of the
// dynamic case, column t holding step DynOrigineTableauTemps + t - 1, column 1 at rest), by a
// recursive Duhamel integral with the trapezoid rule over each step.
//
// Failures: 'E' messages that stop the study (a damping ratio of 1 or more, a history above
// 2^28 values); an unhandled exception inside the time loop is shown in a message box and the
// columns computed so far are kept.
namespace UEtudeDynamique {

// The generalised mass of each mode of mass definition 1, from Calculer to the end of the window
// (or of the direct path).
extern std::vector<double> DtMD;

// TFEtudeDynamique.Calculer without the window.
void Calculer();
void CalculerMassesModales(TMatMasses& mm);
void CalculerExcitateurs(TMatMasses& mm, TChrgt& dyn);
// The exciter's value at step p (0 outside its steps).
double ValeurExcitateur(const TExcit& e, const TChrgt& dyn, qint32 p);
void CalculTemporel(TMatMasses& mm, TChrgt& dyn);
// What the window frees at its end.
void Liberer();

void DemarrerModule();
void ArreterModule();

} // namespace UEtudeDynamique
