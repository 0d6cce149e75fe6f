#pragma once

#include <QtGlobal>

// Spectral values of a mode from its period T (s): the normalised spectra by site class with
// their damping correction (French rules) and the Eurocode elastic and design spectra with their
// tables by zone and ground type. Pure functions.
namespace U_Bibli_Seisme {

// kind 1 elastic, 0 design; class 0..3; T <= 0 gives R0.
double SpectreNormalise(qint32 genre, qint32 classe, double T, bool plateauSeul);
// Class 0..3 its own value; above 3 the largest over the four classes.
double SpectreNormaliseSite(qint32 genre, qint32 classe, bool plateauSeul, double T);
// Vertical: 0.7 x the site value of class 0 for class 0, of class 1 otherwise.
double SpectreNormaliseDirection(qint32 genre, bool vertical, qint32 classe, bool plateauSeul, double T);
// (5/xi)^0.4, xi in percent.
double CorrectionAmortissement(double xiPourcent);

// The Eurocode parameters of one spectrum: d = ag S (horizontal) or the vertical ag, and the
// corner periods; ag after the vertical ratio.
struct TParametresEC8
{
    double d = 0;
    double ag = 0;
    double TB = 0, TC = 0, TD = 0;
    bool Vertical = false;
};
double SpectreElastique(const TParametresEC8& p, double T, double xiPourcent);
double SpectreCalcul(const TParametresEC8& p, double T, double q);
// zone 5 or any other; ground 0..4 for A..E; T <= 0 gives d.
double ValeurSpectreEC8(qint32 zone, bool elastique, bool vertical, double ag, double T, qint32 sol,
                        double xiPourcent, double q);

} // namespace U_Bibli_Seisme
