#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The seismic response-spectrum study between the eigen search and the static solution: the
// effective modal masses of each mass definition in each excited direction, the kept modes, one
// equivalent static load column per kept mode (added to MatVecCh), the CQC correlation matrices
// and the three listings.
//
// Failures: the correlation loop's message box; anything else goes to the driver.
namespace UEtudeSismique {

// One kept vector.
struct TVecModal
{
    qint32 Matrice = 0;
    qint32 Mode = 0;
    qint32 Direction = 0; // 1..3
    double Frequence = 0; // Hz
    double Ratio = 0;
    double Amortissement = 0;
};
extern std::vector<TVecModal> VecteursModaux;
extern qint32 NbVecModaux;
extern QString TexteVecteursModaux;

// TFEtudeSismique.Calculer without the window: the modal masses and their texts.
void Calculer();
void CalculerMassesModalesSismiques();
void TexteMassesModales();
// The modal load columns, the cases' texts and the correlation matrices.
void CalculerVecteursCharges();
// The CQC coefficient of two modes (1 for equal pulsations and ratios, 0/0 included).
double CoefficientCorrelation(double wi, double xi, double wj, double xj);
// Empties the per-mode ratios of every mass definition and the vector list.
void Liberer();

void ListerMassesModales();
void ListerVecteursModaux();
void ListerCasSismiques();
void ListerEtudeSismique();

void DemarrerModule();
void ArreterModule();

} // namespace UEtudeSismique
