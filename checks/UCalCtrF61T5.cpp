/*
 * Supplies the multipliers and the lateral-torsional buckling coefficient of rule code 4114 and
 * leaves the bar check itself to the steel routine of UCalCtrCM66, called with its last argument
 * true. The module registers that check with the engine at start and withdraws it at stop.
 */
#include "checks/UCalCtrF61T5.h"

#include "checks/UCalCtrCM66.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"

#include <cmath>
#include <numbers>

namespace UCalCtrF61T5 {

namespace {

constexpr double Pi = std::numbers::pi;

// π √(E G) of steel in Pa (4.09E11): 25.66 = π² E / G beside it holds for the same steel.
constexpr double FacteurKD = 4.09e11;

} // namespace

void CalculerMuF61T5(double sigmaE, double sigma, double E, double i, double lf, TResulCtMax& rctm,
                     double& mu, double& r, double& lambda)
{
    UCalCtrCM66::CalculerMuCM66(sigma, E, i, lf, rctm, mu, lambda);
    // When μ is imposed, r follows from it instead of from the slenderness: (σk/σ) · σ/σe = σk/σe.
    const bool impose = lf < 0 || UO_Barre::CoefMuGlobal > 0;
    if (impose)
        r = mu * sigma / sigmaE;
    else if (lambda == 0 || sigma < 0.01)
        r = 100;
    else
        r = Pi * Pi * E / (lambda * lambda * sigmaE);
}

double CoefKdF61T5(double x)
{
    // The branches meet at x = 0.75: 1/(1 - 0.5) = 2 and 3/1.5 = 2.
    return x > 0.75 ? 1 / (1 - 0.375 / x) : 3 / (2 * x);
}

double CalculerKdF61T5(const TResulCtMax& rctm, double sigmaE)
{
    const TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    // A null bar gives a null type, so barre->Ldev is read only on a real bar; a zero Ldev leaves
    // here before the divisions by l.
    if (!type || !type->SectionDeversante || barre->Ldev == 0 || !rctm.CarMeca)
        return 1;
    const TCarMeca& cm = *rctm.CarMeca;
    // W and the weak inertia follow the web, as the fibre loop that applies KD does.
    const double W = rctm.AmeSurZ ? cm.ISec.y / cm.MaxFibYZ.y : cm.ISec.z / cm.MaxFibYZ.x;
    const double Ifaible = rctm.AmeSurZ ? cm.ISec.z : cm.ISec.y;
    const double l = barre->Ldev, J = cm.ISec.x;
    const double e = std::sqrt((25.66 * cm.InerSector / (l * l * J) + 1) * J * Ifaible);
    return CoefKdF61T5(e * barre->CoefC * FacteurKD / l / (sigmaE * W));
}

qint32 VerifBarreF61T5(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    return UCalCtrCM66::VerifBarreAcierFR(rctm, calc, env0, env1, true);
}

void DemarrerModule()
{
    Uversec::EnregistrerVerification(4114, {}, VerifBarreF61T5);
}

void ArreterModule()
{
    Uversec::RetirerVerification(4114);
}

} // namespace UCalCtrF61T5
