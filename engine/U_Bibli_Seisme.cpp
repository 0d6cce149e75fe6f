/*
 * Turns a period into a spectral value, for two independent families of formulas fed by the
 * constant tables at the top. In the normalised family, the direction function calls the site
 * function, which calls the class formula once or takes the largest of four. In the Eurocode
 * family, ValeurSpectreEC8 fills a TParametresEC8 from the tables and hands it to the elastic or
 * the design formula. Nothing is stored between calls.
 */
#include "engine/U_Bibli_Seisme.h"

#include <algorithm>
#include <cmath>

namespace U_Bibli_Seisme {

namespace {

struct TClasse
{
    double TB, TC, TD, R0, Plateau;
};
constexpr TClasse Classes[4] = {
    {0.15, 0.3, 2.67, 1.0, 2.5},
    {0.2, 0.4, 3.2, 1.0, 2.5},
    {0.3, 0.6, 3.85, 0.9, 2.25},
    {0.45, 0.9, 4.44, 0.8, 2.0},
};

struct TSol
{
    double S, TB, TC, TD;
};
// Rows follow the ground index 0 to 4; ValeurSpectreEC8 clamps the index before reading.
constexpr TSol SolsAutres[5] = {
    {1.0, 0.03, 0.2, 2.5}, {1.35, 0.05, 0.25, 2.5}, {1.5, 0.06, 0.4, 2.0},
    {1.6, 0.1, 0.6, 1.5},  {1.8, 0.08, 0.45, 1.25},
};
constexpr TSol SolsZone5[5] = {
    {1.0, 0.15, 0.4, 2.0}, {1.2, 0.15, 0.5, 2.0}, {1.15, 0.2, 0.6, 2.0},
    {1.35, 0.2, 0.8, 2.0}, {1.4, 0.15, 0.5, 2.0},
};
// Ratio of ag, TB, TC, TD.
constexpr TSol VerticalAutres = {0.9, 0.03, 0.2, 2.5};
constexpr TSol VerticalZone5 = {0.8, 0.15, 0.4, 2.0};

} // namespace

double SpectreNormalise(qint32 genre, qint32 classe, double T, bool plateauSeul)
{
    const TClasse& c = Classes[std::clamp(classe, 0, 3)];
    if (plateauSeul)
        return c.Plateau;
    const bool elastique = genre == 1;
    // With these exponents one set of formulas serves both kinds. For design, p1 = 0 makes the
    // ramp factor 1, so the plateau holds for any T above 0 up to TC. For elastic, class 0 at T =
    // 0.075 gives 1 + 0.5 × 1.5 = 1.75.
    const double p1 = elastique ? 1 : 0, p2 = elastique ? 1 : 2.0 / 3, p3 = elastique ? 1 : 5.0 / 3;
    const double a = elastique ? 0 : 1, b = elastique ? 1 : 0;
    if (!(T > 0))
        return c.R0;
    if (T <= c.TB)
        return c.R0 + std::pow(T / c.TB, p1) * (c.Plateau - c.R0);
    if (T <= c.TC)
        return c.Plateau;
    if (T <= c.TD)
        return c.Plateau * std::pow(c.TC / T, p2);
    // Design uses (TC/TD)^(2/3) × (TD/T)^(5/3), elastic TC × TD / T². Both equal the previous
    // branch at T = TD, so the curve has no step there.
    return c.Plateau * std::pow(c.TC / (a * c.TD + b * T), p2) * std::pow(c.TD / T, p3);
}

double SpectreNormaliseSite(qint32 genre, qint32 classe, bool plateauSeul, double T)
{
    if (classe >= 0 && classe <= 3)
        return SpectreNormalise(genre, classe, T, plateauSeul);
    // A class below 0 also lands here. Elastic at T = 0.5, the classes give 1.5, 2.0, 2.25 and
    // 2.0, so the answer is 2.25.
    double v = 0;
    for (qint32 k = 0; k <= 3; ++k)
        v = std::max(v, SpectreNormalise(genre, k, T, plateauSeul));
    return v;
}

double SpectreNormaliseDirection(qint32 genre, bool vertical, qint32 classe, bool plateauSeul, double T)
{
    if (vertical)
        return 0.7 * SpectreNormaliseSite(genre, classe == 0 ? 0 : 1, plateauSeul, T);
    return SpectreNormaliseSite(genre, classe, plateauSeul, T);
}

double CorrectionAmortissement(double xiPourcent)
{
    // Neutral at 5 %; 2 % gives about 1.44. The percentage must be above zero.
    return std::pow(5 / xiPourcent, 0.4);
}

double SpectreElastique(const TParametresEC8& p, double T, double xiPourcent)
{
    // Equals 1 at 5 % damping; the 0.55 floor takes over from about 28 %.
    const double eta = std::max(std::sqrt(10 / (5 + xiPourcent)), 0.55);
    const double c = (p.Vertical ? 3.0 : 2.5) * eta;
    if (T < p.TB)
        return p.d * (1 + (T / p.TB) * (c - 1));
    if (T < p.TC)
        return c * p.d;
    if (T < p.TD)
        return c * p.d * p.TC / T;
    return c * p.d * p.TC * p.TD / (T * T);
}

double SpectreCalcul(const TParametresEC8& p, double T, double q)
{
    const double f = 2.5 / q;
    if (T < p.TB)
        return p.d * (2.0 / 3 + (T / p.TB) * (f - 2.0 / 3));
    if (T < p.TC)
        return p.d * f;
    // The floor uses ag without the soil factor. With ag = 1, S = 1, q = 5, TC = 0.2 and T = 1,
    // the formula gives 0.1 and the floor 0.2 wins.
    if (T < p.TD)
        return std::max(p.d * f * p.TC / T, 0.2 * p.ag);
    return std::max(p.d * f * p.TC * p.TD / (T * T), 0.2 * p.ag);
}

double ValeurSpectreEC8(qint32 zone, bool elastique, bool vertical, double ag, double T, qint32 sol,
                        double xiPourcent, double q)
{
    const bool z5 = zone == 5;
    const TSol* table = z5 ? SolsZone5 : SolsAutres;
    const TSol s = table[std::clamp(sol, 0, 4)];
    TParametresEC8 p;
    p.Vertical = vertical;
    if (vertical) {
        const TSol v = z5 ? VerticalZone5 : VerticalAutres;
        // In the vertical tables S holds the ratio applied to ag, and the ground type plays no
        // part.
        p.ag = ag * v.S;
        p.d = p.ag;
        p.TB = v.TB;
        p.TC = v.TC;
        p.TD = v.TD;
    } else {
        p.ag = ag;
        p.d = ag * s.S;
        p.TB = s.TB;
        p.TC = s.TC;
        p.TD = s.TD;
    }
    if (!(T > 0))
        return p.d;
    return elastique ? SpectreElastique(p, T, xiPourcent) : SpectreCalcul(p, T, q);
}

} // namespace U_Bibli_Seisme
