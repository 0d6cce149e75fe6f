#pragma once

#include <QString>
#include <QtGlobal>

#include <type_traits>
#include <vector>

// Small fixed-size vectors and matrices of reals (and two integer vectors): plain values,
// copied on assignment, stored by byte copy in record tables. Components are numbered from 1
// (operator() takes 1-based indices); matrices are stored row by row. Every record starts
// zero-filled.

struct TV2R
{
    double x = 0;
    double y = 0;

    constexpr TV2R() = default;
    constexpr TV2R(double ax, double ay) : x(ax), y(ay) {}
    constexpr double& operator()(int i) { return i == 1 ? x : y; }
    constexpr double operator()(int i) const { return i == 1 ? x : y; }
};

struct TV3R
{
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr TV3R() = default;
    constexpr TV3R(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    constexpr double& operator()(int i) { return i == 1 ? x : (i == 2 ? y : z); }
    constexpr double operator()(int i) const { return i == 1 ? x : (i == 2 ? y : z); }
};

// Components 1 to 3 and 4 to 6 form two 3-vectors (a force and a moment).
struct TV6R
{
    constexpr TV6R() = default;
    constexpr TV6R(double a1, double a2, double a3, double a4, double a5, double a6)
        : c{a1, a2, a3, a4, a5, a6}
    {
    }
    constexpr double& operator()(int i) { return c[i - 1]; }
    constexpr double operator()(int i) const { return c[i - 1]; }
    // The components as a contiguous block (component 1 first), for the text and byte routines.
    double* data() { return c; }
    const double* data() const { return c; }

private:
    double c[6] = {};
};

struct TV8R
{
    constexpr TV8R() = default;
    constexpr TV8R(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8)
        : c{a1, a2, a3, a4, a5, a6, a7, a8}
    {
    }
    constexpr double& operator()(int i) { return c[i - 1]; }
    constexpr double operator()(int i) const { return c[i - 1]; }
    double* data() { return c; }
    const double* data() const { return c; }

private:
    double c[8] = {};
};

struct TV2x2R
{
    constexpr TV2x2R() = default;
    constexpr TV2x2R(double m11, double m12, double m21, double m22) : m{{m11, m12}, {m21, m22}} {}
    constexpr double& operator()(int i, int j) { return m[i - 1][j - 1]; }
    constexpr double operator()(int i, int j) const { return m[i - 1][j - 1]; }

private:
    double m[2][2] = {};
};

struct TV2x3R
{
    constexpr TV2x3R() = default;
    constexpr double& operator()(int i, int j) { return m[i - 1][j - 1]; }
    constexpr double operator()(int i, int j) const { return m[i - 1][j - 1]; }

private:
    double m[2][3] = {};
};

// A frame or a rotation: row i is local axis i in global components, so M·V gives the local
// components of a global vector and Mᵀ·V brings local components back to global ones.
struct TV3x3R
{
    constexpr TV3x3R() = default;
    constexpr TV3x3R(const TV3R& l1, const TV3R& l2, const TV3R& l3) : l{l1, l2, l3} {}
    constexpr TV3x3R(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                     double m32, double m33)
        : l{{m11, m12, m13}, {m21, m22, m23}, {m31, m32, m33}}
    {
    }
    constexpr double& operator()(int i, int j) { return l[i - 1](j); }
    constexpr double operator()(int i, int j) const { return l[i - 1](j); }
    // Row i (1 to 3).
    constexpr TV3R& Ligne(int i) { return l[i - 1]; }
    constexpr const TV3R& Ligne(int i) const { return l[i - 1]; }

private:
    TV3R l[3];
};

struct TV8x2R
{
    constexpr TV8x2R() = default;
    constexpr double& operator()(int i, int j) { return m[i - 1][j - 1]; }
    constexpr double operator()(int i, int j) const { return m[i - 1][j - 1]; }

private:
    double m[8][2] = {};
};

struct TV2I
{
    qint32 x = 0;
    qint32 y = 0;

    constexpr TV2I() = default;
    constexpr TV2I(qint32 a, qint32 b) : x(a), y(b) {}
    constexpr qint32& operator()(int i) { return i == 1 ? x : y; }
    constexpr qint32 operator()(int i) const { return i == 1 ? x : y; }
};

struct TV3I
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 z = 0;

    constexpr TV3I() = default;
    constexpr TV3I(qint32 a, qint32 b, qint32 c) : x(a), y(b), z(c) {}
    constexpr qint32& operator()(int i) { return i == 1 ? x : (i == 2 ? y : z); }
    constexpr qint32 operator()(int i) const { return i == 1 ? x : (i == 2 ? y : z); }
};

// The records are copied as raw bytes by the record tables: no padding, no hidden state.
static_assert(sizeof(TV2R) == 16 && sizeof(TV3R) == 24 && sizeof(TV6R) == 48 && sizeof(TV8R) == 64);
static_assert(sizeof(TV2x2R) == 32 && sizeof(TV2x3R) == 48 && sizeof(TV3x3R) == 72 && sizeof(TV8x2R) == 128);
static_assert(sizeof(TV2I) == 8 && sizeof(TV3I) == 12);
static_assert(std::is_trivially_copyable_v<TV2R> && std::is_trivially_copyable_v<TV3R> &&
              std::is_trivially_copyable_v<TV6R> && std::is_trivially_copyable_v<TV8R> &&
              std::is_trivially_copyable_v<TV2x2R> && std::is_trivially_copyable_v<TV2x3R> &&
              std::is_trivially_copyable_v<TV3x3R> && std::is_trivially_copyable_v<TV8x2R> &&
              std::is_trivially_copyable_v<TV2I> && std::is_trivially_copyable_v<TV3I>);

using aryTV2R = std::vector<TV2R>;
using aryTV3R = std::vector<TV3R>;
using aryTV6R = std::vector<TV6R>;
using PV3R = TV3R*;
using PV8x2R = TV8x2R*;

namespace KQZR::UtilsVect {

// ---------------------------------------------------------------------------
// Constructors
TV2R V2R(double x, double y);
TV3R V3R(double x, double y, double z);
TV3R VecteurV3R(double x, double y, double z);
TV2I V2I(qint32 a, qint32 b);
TV3I V3I(qint32 a, qint32 b, qint32 c);
TV2R V2RdeV3R(const TV3R& v);
TV3R V3RdeV2R(const TV2R& v);

// ---------------------------------------------------------------------------
// Comparisons: byte for byte (0 and -0 differ; a NaN equals itself when its bits do).
bool EgalV2R(const TV2R& a, const TV2R& b);
bool EgalV3R(const TV3R& a, const TV3R& b);
bool EgalV6R(const TV6R& a, const TV6R& b);
bool EgalV8R(const TV8R& a, const TV8R& b);
bool NulV3R(const TV3R& v);

// ---------------------------------------------------------------------------
// Component-wise arithmetic
TV3R OpposeV3R(const TV3R& v);
TV2R SommeV2R(const TV2R& a, const TV2R& b);
TV3R SommeV3R(const TV3R& a, const TV3R& b);
// A + B over part 1 (components 1 to 3), 2 (4 to 6) or 3 (all); the other components 0.
TV6R SommePartielleV6R(const TV6R& a, const TV6R& b, int part);
TV3R SommeMultV3R(const TV3R& a, const TV3R& b, double x);
// r := a + x·b (r may be a or b).
void SommeMultV6R(TV6R& r, const TV6R& a, const TV6R& b, double x);
TV2R DiffV2R(const TV2R& a, const TV2R& b);
TV2R EcartV2R(const TV2R& a, const TV2R& b);
TV3R DiffV3R(const TV3R& a, const TV3R& b);
TV6R DiffV6R(const TV6R& a, const TV6R& b);
TV8R DiffV8R(const TV8R& a, const TV8R& b);
TV2I DiffV2I(const TV2I& a, const TV2I& b);
TV2R MultV2R(const TV2R& v, double x);
TV3R MultV3R(const TV3R& v, double x);
TV6R MultV6R(const TV6R& v, double x);
void CalcMultV6R(TV6R& r, const TV6R& v, double x);
TV2R ProdCompV2R(const TV2R& a, const TV2R& b);
// (1 - t)·A + t·B
TV3R InterpolerV3R(const TV3R& a, const TV3R& b, double t);
TV2R CombiLinV2R(const TV2R& a, const TV2R& b, double ca, double cb);
TV3R CombiLinV3R(const TV3R& a, const TV3R& b, double ca, double cb);
TV6R CombiLinV6R(const TV6R& a, const TV6R& b, double ca, double cb);
TV6R CombiLin3V6R(const TV6R& a, const TV6R& b, const TV6R& c, double ca, double cb, double cc);
// For each component the first when it is strictly smaller (larger), else the second.
TV3R MinV3R(const TV3R& a, const TV3R& b);
TV3R MaxV3R(const TV3R& a, const TV3R& b);
TV3R PermuterV3RZXY(const TV3R& v); // (z, x, y)
TV3R PermuterV3RYZX(const TV3R& v); // (y, z, x)

// ---------------------------------------------------------------------------
// Norms and products
double Norme2V2R(const TV2R& v);
double Norme2V3R(const TV3R& v);
double SommeCarresV3R(const TV3R& v);
double NormeV2R(const TV2R& v);
double NormeV3R(const TV3R& v);
double DistV2R(const TV2R& a, const TV2R& b);
double DistV3R(const TV3R& a, const TV3R& b);
// Unit length; false and v unchanged when the norm is below 1e-30.
bool NormerV3R(TV3R& v);
// The same, also giving the norm that v had.
bool NormerV2R(TV2R& v, double& norme);
double MaxAbsV6R(const TV6R& v);
double ProdScalV2R(const TV2R& a, const TV2R& b);
double ProdScalV3R(const TV3R& a, const TV3R& b);
double ProdVectV2R(const TV2R& a, const TV2R& b); // a.x·b.y - a.y·b.x
TV3R ProdVectV3R(const TV3R& a, const TV3R& b);
void CalcProdVectV3R(TV3R& r, const TV3R& a, const TV3R& b);
void ProdVectXYZ(const TV3R& a, const TV3R& b, TV3R& r);
// (P1 - P2) × (P3 - P2); normalised: its absolute value over |P1 - P2|·|P3 - P2|.
double ProdVect3PtsV2R(const TV2R& p1, const TV2R& p2, const TV2R& p3, bool normaliser);

// ---------------------------------------------------------------------------
// Matrices (the results may be written over an operand)
TV3x3R ProdMatV3x3R(const TV3x3R& a, const TV3x3R& b); // A·B
void CalcProdMatV3x3R(TV3x3R& r, const TV3x3R& a, const TV3x3R& b);
TV3x3R ProdTMatV3x3R(const TV3x3R& a, const TV3x3R& b); // Aᵀ·B
void CalcProdTMatV3x3R(TV3x3R& r, const TV3x3R& a, const TV3x3R& b);
TV3x3R ProdMatTV3x3R(const TV3x3R& a, const TV3x3R& b); // A·Bᵀ
TV3x3R TransposeeV3x3R(const TV3x3R& m);
// r := the inverse of m (adjugate over the determinant), det := the determinant. A zero
// determinant is not tested: the entries then become infinite or NaN.
void InverseTV3x3R(const TV3x3R& m, double& det, TV3x3R& r);
// [a b; c d] -> [d -b; -c a] / (a·d - b·c), no test of the determinant.
TV2x2R InverseV2x2R(const TV2x2R& m);
TV3R LigneV3x3R(const TV3x3R& m, int i);
TV3R ProdMatVecV3x3R(const TV3x3R& m, const TV3R& v); // M·V
TV3R AppliquerMatV3x3R(const TV3x3R& m, const TV3R& v);
void CalcProdMatVecV3x3R(TV3R& r, const TV3x3R& m, const TV3R& v);
TV3R ProdTMatVecV3x3R(const TV3x3R& m, const TV3R& v); // Mᵀ·V
TV3R MultTMatVecV3x3R(const TV3x3R& m, const TV3R& v);
TV3R AppliquerTMatV3x3R(const TV3x3R& m, const TV3R& v);
void CalcProdTMatVecV3x3R(TV3R& r, const TV3x3R& m, const TV3R& v);
TV2R ProdMatVecV2x2R(const TV2x2R& m, const TV2R& v); // M·V
TV2R AppliquerMatV2x2R(const TV2x2R& m, const TV2R& v);
TV2R ProdTMatVecV2x2R(const TV2x2R& m, const TV2R& v); // Mᵀ·V
TV2R AppliquerTMatV2x2R(const TV2x2R& m, const TV2R& v);
// V with M (Mᵀ) applied to components 1 to 3 when bit 1 of moities is set and to 4 to 6 when
// bit 2 is set.
TV6R TransformerV6R(const TV3x3R& m, const TV6R& v, int moities);
TV6R TransformerTV6R(const TV3x3R& m, const TV6R& v, int moities);

// ---------------------------------------------------------------------------
// Text: each component in the shortest general form followed by one TAB, the last included.
QString ReelsEnTexte(const double* valeurs, int n);
QString V2RenTexte(const TV2R& v);
QString V3RenTexte(const TV3R& v);
QString V6RenTexte(const TV6R& v);
QString V8RenTexte(const TV8R& v);
QString TexteDeV8R(const TV8R& v);
// Cuts n TAB-ended fields off the front of the text and reads each as a real; raises
// EConvertError on an empty or invalid field (the fields already read stay consumed).
void TexteEnReels(QString& texte, int n, double* valeurs);
TV2R TexteEnV2R(QString& texte);
TV3R TexteEnV3R(QString& texte);
TV6R TexteEnV6R(QString& texte);

} // namespace KQZR::UtilsVect
