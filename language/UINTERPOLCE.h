#pragma once

#include <QString>

// Coefficient tables by wall angle (-90 to +90 degrees) read from "tablescoefsce.txt", and the
// expression function INTERPOLCE: linear in the angle within a table and, with a second table,
// linear between the two by where a value lies between their reference coefficients.

namespace UINTERPOLCE {

// Installs INTERPOLCE in the evaluator; no table until a file is read.
void DemarrerModule();
void ArreterModule();

// The file of the program folder (a missing file: no tables).
void ChargerTablesCoefsCe();
// The given file, or its text (for the tests).
void ChargerTablesCoefsCeFichier(const QString& chemin);
void ChargerTablesCoefsCeTexte(const QString& texte);
void LibererTablesCe();

double PasAngleCe();
int NbValeursCe();
// The analysis stops with "table inconnue : " + name, or "angle de paroi hors limites".
double InterpolerCe(const QString& table1, const QString& table2, double angle, double valeur);

} // namespace UINTERPOLCE
