#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <array>

class TTypeBarre;
class TProfile;

// Mechanical characteristics of a cross-section (areas, second moments, moduli, radii, fibres,
// torsion and warping constants, the dimensions the design checks need), held in one record per
// position along a bar type, and the calculators that the bar types (TTypeBarre::CarMecaSec,
// defined in UCarMeca.cpp) and the composite profiles share.
//
// Units: m, m², m³ (moduli), m⁴ (second moments), m⁶ (warping), Pa. The calculators describe a
// section by its height along the vertical of the drawing and its width across it; the
// characteristics come out with y horizontal and z vertical, and the bar types exchange y and z
// where the model's vertical axis is y.
//
// Failures: the calculators never raise (a zero size gives infinities or NaN, as the
// arithmetic does); CarMecaSec reports an outline that cannot be traced as analysis error 189
// (Uerr::SignalerErreur, which stops the reading).

struct TCarMeca;
using PCarMeca = TCarMeca*;

struct TCarMeca
{
    PCarMeca chn = nullptr;    // next record of the bar type's chain
    qint32 posisec100 = 0;     // position along the bar, percent of its length
    QString TexteAv;           // warning attached to the section (at most 64 characters)
    QString DescriptifSection; // filled by the users of the record (at most 64 characters)
    TTypeBarre* typebarre = nullptr;
    TV3R ASec;    // A, Ay, Az (shear areas of the stiffness)
    TV3R ISec;    // Ix (torsion constant J), Iy, Iz
    TV3R Wel;     // Welx (torsion modulus), Wely, Welz
    TV3R Vsup;    // 0, distances from the centroid to the extreme fibres for bending about y, z
    TV3R Wpl;     // Wplx, Wply, Wplz
    TV3R Rgir;    // 0, ry, rz
    TV8x2R CMfib; // fibres (y, z) where the stresses are verified
    qint32 CMnbfib = 0;
    bool CMdeffib = false;    // the fibres are set
    bool CMUtiliserW = false; // the checks use the moduli rather than the fibres
    TV2R RectEngl;            // bounding rectangle: width, height
    double ModTorsAile = 0;   // torsion moduli of a flange and of a web (boxes)
    double ModTorsAme = 0;
    double ModFlexVertAme = 0; // bending moduli at the web (welded I and box sections)
    double ModFlexHorAme = 0;
    double CtrRefVoil = 0; // reference stress of web buckling, Pa
    double SecTy = 0;      // shear areas of the stress checks
    double SecTz = 0;
    double HtSec = 0;
    double eaA = 0; // distance between the webs of a box
    double InerSector = 0;
    TV2R SecTrPlas; // plastic shear areas in y and z
    double SecTySimp = 0;
    double SecTzSimp = 0;
    TV2R MaxFibYZ; // largest absolute y and z of the fibres
    double epmax = 0;
    double Bho = 0; // horizontal and vertical dimensions of a rectangle
    double Bve = 0;
    double RatioDevRect1 = 0; // smaller side squared over the larger
    double RatioDevRect2 = 0; // smaller side over the larger
    qint32 AxeMomDevRect = 0; // 2 or 3
    double Wcistorsplt = 0;   // plastic shear-torsion moduli of the plates and of the warping
    double Wcistorsw = 0;
    double htot = 0;
    double bsem = 0;
    double tsem = 0;
    double hweb = 0;
    double tweb = 0;
    double rayapo = 0;
};

namespace UCarMeca {

// The first set of fibres offered to a record is kept: CMnbfib counts its leading fibres that are
// not both zero (at least 1) and CMdeffib is set. Any later set is ignored.
void FixerFibresCarMeca(TCarMeca& cm, const TV8x2R& fibres);

// Swaps the y and z values: Iy/Iz, Ay/Az, Wely/Welz, Vsup, Wply/Wplz, ry/rz, SecTy/SecTz,
// SecTySimp/SecTzSimp.
void EchangerYZ(TCarMeca& cm);

// a³·b/12.
double InertieRect(double a, double b);
// h²·tw2/4 + (b - tw2)·tf·(h - tf): plastic modulus of a doubly symmetric flanged section whose
// web or webs have the total thickness tw2.
double ModulePlastiqueI(double tw2, double h, double tf, double b);
// Saint-Venant torsion of a rectangle of long side l and short side t: J = β·l·t³, Wt = α·l·t²,
// α and β of the first tabulated ratio strictly above l / t (0.333 from 10 up).
void TorsionRectangle(double l, double t, double& J, double& Wt);

// Up to eight rectangles stacked from the top, centred on the vertical axis, ended by the first
// zero width.
using TPlaques = std::array<double, 8>;
// Plastic moduli about the vertical axis (Σ H·B²/4) and about the horizontal axis (the plastic
// neutral axis halves the area).
void ModulesPlastiquesEmpiles(const TPlaques& B, const TPlaques& H, double& Wply, double& Wplz);
// The shear area I² / ∫ S(z)² / b(z) dz of n layers from the top (widths B, heights H), the
// neutral axis at distance zn below the top, exact for layers of constant width, down to the
// first zero width.
double AireCisaillementEmpile(const double* B, const double* H, qint32 n, double zn, double I);

// Rectangle of width w and height d, hollow with the wall e > 0.
void CarMecaRectangle(TCarMeca& cm, double w, double d, double e);
// Circle of diameter D, a tube with the wall e > 0.
void CarMecaRond(TCarMeca& cm, double D, double e);
// Ellipse of width g and height d, a ring with the wall e > 0.
void CarMecaEllipse(TCarMeca& cm, double g, double d, double e);
// The stored values of a catalogue or profile bar type; also sets the type's buckling and
// thermal-gradient options.
void CarMecaDepuisType(TCarMeca& cm, TTypeBarre& type);
// The stored values of a profile (the catalogue element of a composite profile).
void CarMecaDepuisProfil(TCarMeca& cm, const TProfile& profil);

} // namespace UCarMeca
