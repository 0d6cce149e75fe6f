#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Calculation-wide values that belong to no solver: the distinct damping ratios that index the
// damped stiffness copies, the running total of the bars' weights, and the rounding of automatic
// numbers.
namespace UValeursCalcul {

// Distinct damping ratios, in the order they were first met.
extern std::vector<double> TauxAmortissement;
// The weight (kg) of the bars assembled so far in the calculation.
extern double PoidsPropreTotal;

// 0-based index of an equal ratio; a new ratio is appended.
qint32 IndexAmortissement(double taux);
// For a positive integer of n digits with first digit d: (d + 1) followed by n - 1 zeros (347
// gives 400, 95 gives 100); 1000000000 when the text does not convert.
qint32 NombreRondSuperieur(const QString& k);
qint32 NombreRondSuperieur(qint64 k);

// Start of an analysis's calculation: no ratio, no weight.
void Initialiser();
// Start and end of the module.
void DemarrerModule();
void ArreterModule();

} // namespace UValeursCalcul
