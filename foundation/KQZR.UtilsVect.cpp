/*
 * Computes on small fixed-size vectors and matrices, and converts vectors of reals to and from
 * text in which a tab ends each component. Indexed elements count from 1, with the row before the
 * column in a matrix. Most functions return a new value; those that fill a result parameter
 * generally go through the returning form, which lets the result be one of the operands. The text
 * readers take their fields off the front of the string they are given, so successive vectors can
 * be read from one text.
 */
#include "foundation/KQZR.UtilsVect.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <cmath>
#include <cstring>

namespace KQZR::UtilsVect {

namespace {

// Ends every component of a vector text.
const QChar SeparateurVect = QLatin1Char('\t');

// Compares bits, with no tolerance: 0.0 and -0.0 differ, and a NaN equals another with the same
// bits. T must have no padding, whose bytes would count too.
template <typename T> bool MemesOctets(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Constructors

TV2R V2R(double x, double y)
{
    return TV2R(x, y);
}

TV3R V3R(double x, double y, double z)
{
    return TV3R(x, y, z);
}

TV3R VecteurV3R(double x, double y, double z)
{
    return TV3R(x, y, z);
}

TV2I V2I(qint32 a, qint32 b)
{
    return TV2I(a, b);
}

TV3I V3I(qint32 a, qint32 b, qint32 c)
{
    return TV3I(a, b, c);
}

TV2R V2RdeV3R(const TV3R& v)
{
    return TV2R(v.x, v.y);
}

TV3R V3RdeV2R(const TV2R& v)
{
    return TV3R(v.x, v.y, 0);
}

// ---------------------------------------------------------------------------
// Comparisons

bool EgalV2R(const TV2R& a, const TV2R& b)
{
    return MemesOctets(a, b);
}

bool EgalV3R(const TV3R& a, const TV3R& b)
{
    return MemesOctets(a, b);
}

bool EgalV6R(const TV6R& a, const TV6R& b)
{
    return MemesOctets(a, b);
}

bool EgalV8R(const TV8R& a, const TV8R& b)
{
    return MemesOctets(a, b);
}

// Goes by the bytes of a default-built vector, so a component of -0.0, which OpposeV3R makes from
// 0.0, does not count as null.
bool NulV3R(const TV3R& v)
{
    return MemesOctets(v, TV3R());
}

// ---------------------------------------------------------------------------
// Component-wise arithmetic

TV3R OpposeV3R(const TV3R& v)
{
    return TV3R(-v.x, -v.y, -v.z);
}

TV2R SommeV2R(const TV2R& a, const TV2R& b)
{
    return TV2R(a.x + b.x, a.y + b.y);
}

TV3R SommeV3R(const TV3R& a, const TV3R& b)
{
    return TV3R(a.x + b.x, a.y + b.y, a.z + b.z);
}

// part works as two bits: 1 adds components 1 to 3, 2 adds components 4 to 6, 3 adds all six.
// Components left out do not receive the value of a or b.
TV6R SommePartielleV6R(const TV6R& a, const TV6R& b, int part)
{
    TV6R r;
    // These starting bounds make the loop empty, which is what an unknown part relies on.
    int premier = 1, dernier = 0;
    switch (part) {
    case 1:
        dernier = 3;
        break;
    case 2:
        premier = 4;
        dernier = 6;
        break;
    case 3:
        dernier = 6;
        break;
    default:
        break; // no part: all zero
    }
    for (int i = premier; i <= dernier; ++i)
        r(i) = a(i) + b(i);
    return r;
}

TV3R SommeMultV3R(const TV3R& a, const TV3R& b, double x)
{
    return TV3R(a.x + x * b.x, a.y + x * b.y, a.z + x * b.z);
}

// r may be a or b, because component i is computed from components i alone. Passing r as a
// accumulates x times b in place.
void SommeMultV6R(TV6R& r, const TV6R& a, const TV6R& b, double x)
{
    for (int i = 1; i <= 6; ++i)
        r(i) = a(i) + x * b(i);
}

TV2R DiffV2R(const TV2R& a, const TV2R& b)
{
    return TV2R(a.x - b.x, a.y - b.y);
}

// Same order as DiffV2R: first operand minus second.
TV2R EcartV2R(const TV2R& a, const TV2R& b)
{
    return TV2R(a.x - b.x, a.y - b.y);
}

TV3R DiffV3R(const TV3R& a, const TV3R& b)
{
    return TV3R(a.x - b.x, a.y - b.y, a.z - b.z);
}

TV6R DiffV6R(const TV6R& a, const TV6R& b)
{
    TV6R r;
    for (int i = 1; i <= 6; ++i)
        r(i) = a(i) - b(i);
    return r;
}

TV8R DiffV8R(const TV8R& a, const TV8R& b)
{
    TV8R r;
    for (int i = 1; i <= 8; ++i)
        r(i) = a(i) - b(i);
    return r;
}

TV2I DiffV2I(const TV2I& a, const TV2I& b)
{
    // Wraps around on overflow, as 32-bit screen arithmetic does, instead of being undefined.
    return TV2I(qint32(quint32(a.x) - quint32(b.x)), qint32(quint32(a.y) - quint32(b.y)));
}

TV2R MultV2R(const TV2R& v, double x)
{
    return TV2R(x * v.x, x * v.y);
}

TV3R MultV3R(const TV3R& v, double x)
{
    return TV3R(x * v.x, x * v.y, x * v.z);
}

TV6R MultV6R(const TV6R& v, double x)
{
    TV6R r;
    for (int i = 1; i <= 6; ++i)
        r(i) = x * v(i);
    return r;
}

// Scaling in place is allowed, with r and v the same vector.
void CalcMultV6R(TV6R& r, const TV6R& v, double x)
{
    for (int i = 1; i <= 6; ++i)
        r(i) = x * v(i);
}

// Component by component, giving a vector; the scalar product is ProdScalV2R.
TV2R ProdCompV2R(const TV2R& a, const TV2R& b)
{
    return TV2R(a.x * b.x, a.y * b.y);
}

// t = 0 gives a and t = 1 gives b; between 10 and 20, t = 0.25 gives 7.5 + 5 = 12.5. t is not
// clamped, so values outside 0 to 1 extrapolate.
TV3R InterpolerV3R(const TV3R& a, const TV3R& b, double t)
{
    const double u = 1 - t;
    return TV3R(u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z);
}

TV2R CombiLinV2R(const TV2R& a, const TV2R& b, double ca, double cb)
{
    return TV2R(ca * a.x + cb * b.x, ca * a.y + cb * b.y);
}

TV3R CombiLinV3R(const TV3R& a, const TV3R& b, double ca, double cb)
{
    return TV3R(ca * a.x + cb * b.x, ca * a.y + cb * b.y, ca * a.z + cb * b.z);
}

TV6R CombiLinV6R(const TV6R& a, const TV6R& b, double ca, double cb)
{
    TV6R r;
    for (int i = 1; i <= 6; ++i)
        r(i) = ca * a(i) + cb * b(i);
    return r;
}

TV6R CombiLin3V6R(const TV6R& a, const TV6R& b, const TV6R& c, double ca, double cb, double cc)
{
    TV6R r;
    for (int i = 1; i <= 6; ++i)
        r(i) = ca * a(i) + cb * b(i) + cc * c(i);
    return r;
}

// Each axis is chosen separately, so the result may be neither operand: it is the low corner of
// the box around both points. If either component is a NaN, the comparison fails and b's is taken.
TV3R MinV3R(const TV3R& a, const TV3R& b)
{
    return TV3R(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

// High corner of the same box, with the same preference for b when the comparison fails.
TV3R MaxV3R(const TV3R& a, const TV3R& b)
{
    return TV3R(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Circular shift: (1, 2, 3) gives (3, 1, 2). PermuterV3RYZX undoes it.
TV3R PermuterV3RZXY(const TV3R& v)
{
    return TV3R(v.z, v.x, v.y);
}

// Circular shift the other way: (1, 2, 3) gives (2, 3, 1).
TV3R PermuterV3RYZX(const TV3R& v)
{
    return TV3R(v.y, v.z, v.x);
}

// ---------------------------------------------------------------------------
// Norms and products

double Norme2V2R(const TV2R& v)
{
    // Squared length: enough to compare distances without the cost of a square root, provided the
    // threshold is squared as well.
    return v.x * v.x + v.y * v.y;
}

double Norme2V3R(const TV3R& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

double SommeCarresV3R(const TV3R& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

double NormeV2R(const TV2R& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double NormeV3R(const TV3R& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double DistV2R(const TV2R& a, const TV2R& b)
{
    return NormeV2R(DiffV2R(b, a));
}

double DistV3R(const TV3R& a, const TV3R& b)
{
    return NormeV3R(DiffV3R(b, a));
}

// Divides v by its length in place. Below 1e-30 the direction is meaningless: v is left untouched
// and the result is false, so callers must test it before relying on a unit length.
bool NormerV3R(TV3R& v)
{
    const double n = NormeV3R(v);
    if (n < 1e-30)
        return false;
    v.x /= n;
    v.y /= n;
    v.z /= n;
    return true;
}

bool NormerV2R(TV2R& v, double& norme)
{
    // The length is handed back even when the function fails, so the caller can see how small it
    // was.
    norme = NormeV2R(v);
    if (norme < 1e-30)
        return false;
    v.x /= norme;
    v.y /= norme;
    return true;
}

double MaxAbsV6R(const TV6R& v)
{
    double m = 0;
    for (int i = 1; i <= 6; ++i) {
        const double a = std::fabs(v(i));
        // A NaN never passes this test, so it is ignored and not returned.
        if (a > m)
            m = a;
    }
    return m;
}

double ProdScalV2R(const TV2R& a, const TV2R& b)
{
    return a.x * b.x + a.y * b.y;
}

double ProdScalV3R(const TV3R& a, const TV3R& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The z component of the 3D product: (1, 0) by (0, 1) gives 1, and swapping the operands changes
// the sign. Zero means parallel vectors or a null one.
double ProdVectV2R(const TV2R& a, const TV2R& b)
{
    return a.x * b.y - a.y * b.x;
}

TV3R ProdVectV3R(const TV3R& a, const TV3R& b)
{
    return TV3R(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void CalcProdVectV3R(TV3R& r, const TV3R& a, const TV3R& b)
{
    // r may be a or b: the product is complete before it is assigned.
    r = ProdVectV3R(a, b);
}

void ProdVectXYZ(const TV3R& a, const TV3R& b, TV3R& r)
{
    r = ProdVectV3R(a, b);
}

// Works on the angle at p2, between the directions to p1 and p3. The raw result is signed and its
// size is twice the triangle's area. With p2 at the origin, p1 = (2, 0) and p3 = (0, 3) it is 6;
// normalised, 6 / (2 * 3) = 1.
double ProdVect3PtsV2R(const TV2R& p1, const TV2R& p2, const TV2R& p3, bool normaliser)
{
    const TV2R u = DiffV2R(p1, p2);
    const TV2R v = DiffV2R(p3, p2);
    const double c = ProdVectV2R(u, v);
    if (!normaliser)
        return c;
    // The absolute value of the sine of the angle, so the turning direction is lost. Both lengths
    // divide, so p1 and p3 must differ from p2.
    return std::fabs(c) / (NormeV2R(u) * NormeV2R(v));
}

// ---------------------------------------------------------------------------
// Matrices

TV3x3R ProdMatV3x3R(const TV3x3R& a, const TV3x3R& b)
{
    TV3x3R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            r(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    return r;
}

void CalcProdMatV3x3R(TV3x3R& r, const TV3x3R& a, const TV3x3R& b)
{
    // The temporary lets r be a or b; filling r directly would overwrite elements still to be
    // read.
    r = ProdMatV3x3R(a, b);
}

// Transpose of a times b, obtained by swapping the indices of a instead of building the transpose.
TV3x3R ProdTMatV3x3R(const TV3x3R& a, const TV3x3R& b)
{
    TV3x3R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            r(i, j) = a(1, i) * b(1, j) + a(2, i) * b(2, j) + a(3, i) * b(3, j);
    return r;
}

void CalcProdTMatV3x3R(TV3x3R& r, const TV3x3R& a, const TV3x3R& b)
{
    r = ProdTMatV3x3R(a, b);
}

// a times the transpose of b: each element is the scalar product of a row of a and a row of b.
TV3x3R ProdMatTV3x3R(const TV3x3R& a, const TV3x3R& b)
{
    TV3x3R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            r(i, j) = a(i, 1) * b(j, 1) + a(i, 2) * b(j, 2) + a(i, 3) * b(j, 3);
    return r;
}

TV3x3R TransposeeV3x3R(const TV3x3R& m)
{
    TV3x3R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            r(i, j) = m(j, i);
    return r;
}

// Inverse by cofactors: each signed 2x2 minor goes to its transposed place, then everything is
// divided by the determinant.
void InverseTV3x3R(const TV3x3R& m, double& det, TV3x3R& r)
{
    // The two rows (columns) other than index i, in increasing order.
    static constexpr int Autre1[4] = {0, 2, 1, 1};
    // Slot 0 is a filler, as the indices start at 1. For i = 2 the two tables give 1 and 3.
    static constexpr int Autre2[4] = {0, 3, 3, 2};
    const TV3x3R a = m; // r may be m
    TV3x3R adj;
    for (int i = 1; i <= 3; ++i) {
        const int r1 = Autre1[i], r2 = Autre2[i];
        for (int j = 1; j <= 3; ++j) {
            const int c1 = Autre1[j], c2 = Autre2[j];
            const double mineur = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
            // Writing to (j, i) transposes the cofactors in the same pass. The sign is positive
            // when i + j is even.
            adj(j, i) = ((i + j) % 2 == 0) ? mineur : -mineur;
        }
    }
    // Expansion along the first row: adj(j, 1) already holds the cofactor of a(1, j).
    det = a(1, 1) * adj(1, 1) + a(1, 2) * adj(2, 1) + a(1, 3) * adj(3, 1);
    // The determinant is not tested before dividing. A zero leaves infinities or NaNs in r, so
    // callers must look at det before using r.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            adj(i, j) /= det;
    r = adj;
}

// Swaps the diagonal, negates the other two and divides by the determinant, which must not be zero
// and is not handed back. A diagonal of 2 and 4 gives d = 8, then 0.5 and 0.25.
TV2x2R InverseV2x2R(const TV2x2R& m)
{
    const double d = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    return TV2x2R(m(2, 2) / d, -m(1, 2) / d, -m(2, 1) / d, m(1, 1) / d);
}

TV3R LigneV3x3R(const TV3x3R& m, int i)
{
    return m.Ligne(i);
}

TV3R ProdMatVecV3x3R(const TV3x3R& m, const TV3R& v)
{
    return TV3R(m(1, 1) * v.x + m(1, 2) * v.y + m(1, 3) * v.z, m(2, 1) * v.x + m(2, 2) * v.y + m(2, 3) * v.z,
                m(3, 1) * v.x + m(3, 2) * v.y + m(3, 3) * v.z);
}

TV3R AppliquerMatV3x3R(const TV3x3R& m, const TV3R& v)
{
    return ProdMatVecV3x3R(m, v);
}

void CalcProdMatVecV3x3R(TV3R& r, const TV3x3R& m, const TV3R& v)
{
    // r may be v, since the product is finished before the assignment.
    r = ProdMatVecV3x3R(m, v);
}

// Uses the columns of m where ProdMatVecV3x3R uses the rows. For a rotation matrix it undoes that
// function, the transpose being the inverse.
TV3R ProdTMatVecV3x3R(const TV3x3R& m, const TV3R& v)
{
    return TV3R(m(1, 1) * v.x + m(2, 1) * v.y + m(3, 1) * v.z, m(1, 2) * v.x + m(2, 2) * v.y + m(3, 2) * v.z,
                m(1, 3) * v.x + m(2, 3) * v.y + m(3, 3) * v.z);
}

TV3R MultTMatVecV3x3R(const TV3x3R& m, const TV3R& v)
{
    return ProdTMatVecV3x3R(m, v);
}

TV3R AppliquerTMatV3x3R(const TV3x3R& m, const TV3R& v)
{
    return ProdTMatVecV3x3R(m, v);
}

void CalcProdTMatVecV3x3R(TV3R& r, const TV3x3R& m, const TV3R& v)
{
    r = ProdTMatVecV3x3R(m, v);
}

TV2R ProdMatVecV2x2R(const TV2x2R& m, const TV2R& v)
{
    return TV2R(m(1, 1) * v.x + m(1, 2) * v.y, m(2, 1) * v.x + m(2, 2) * v.y);
}

TV2R AppliquerMatV2x2R(const TV2x2R& m, const TV2R& v)
{
    return ProdMatVecV2x2R(m, v);
}

TV2R ProdTMatVecV2x2R(const TV2x2R& m, const TV2R& v)
{
    return TV2R(m(1, 1) * v.x + m(2, 1) * v.y, m(1, 2) * v.x + m(2, 2) * v.y);
}

TV2R AppliquerTMatV2x2R(const TV2x2R& m, const TV2R& v)
{
    return ProdTMatVecV2x2R(m, v);
}

namespace {

// Applies m, or its transpose, to the halves of v chosen by the bits of moities: 1 for components
// 1 to 3, 2 for components 4 to 6, 3 for both.
TV6R TransformerMoities(const TV3x3R& m, const TV6R& v, int moities, bool transposee)
{
    // Starting from a copy keeps the halves that are not selected unchanged.
    TV6R r = v;
    for (int moitie = 0; moitie < 2; ++moitie) {
        if ((moities & (1 << moitie)) == 0)
            continue;
        // Offset of the half: 0 or 3, to which the indices 1 to 3 are added.
        const int d = 3 * moitie;
        const TV3R a(v(d + 1), v(d + 2), v(d + 3));
        const TV3R b = transposee ? ProdTMatVecV3x3R(m, a) : ProdMatVecV3x3R(m, a);
        r(d + 1) = b.x;
        r(d + 2) = b.y;
        r(d + 3) = b.z;
    }
    return r;
}

} // namespace

TV6R TransformerV6R(const TV3x3R& m, const TV6R& v, int moities)
{
    return TransformerMoities(m, v, moities, false);
}

TV6R TransformerTV6R(const TV3x3R& m, const TV6R& v, int moities)
{
    return TransformerMoities(m, v, moities, true);
}

// ---------------------------------------------------------------------------
// Text

QString ReelsEnTexte(const double* valeurs, int n)
{
    QString s;
    // Twelve characters per value is only a first reservation; the string grows if the numbers are
    // longer.
    s.reserve(n * 12);
    for (int i = 0; i < n; ++i) {
        s += KQZR::Utils::FloatToStr(valeurs[i]);
        // The tab also follows the last value, so texts can be joined end to end and still be read
        // back field by field.
        s += SeparateurVect;
    }
    return s;
}

QString V2RenTexte(const TV2R& v)
{
    // Gathered in an array because ReelsEnTexte reads its values from consecutive memory.
    const double c[2] = {v.x, v.y};
    return ReelsEnTexte(c, 2);
}

QString V3RenTexte(const TV3R& v)
{
    const double c[3] = {v.x, v.y, v.z};
    return ReelsEnTexte(c, 3);
}

QString V6RenTexte(const TV6R& v)
{
    return ReelsEnTexte(v.data(), 6);
}

QString V8RenTexte(const TV8R& v)
{
    return ReelsEnTexte(v.data(), 8);
}

QString TexteDeV8R(const TV8R& v)
{
    return ReelsEnTexte(v.data(), 8);
}

// Each turn takes one field off texte and stores its value. valeurs must have room for n doubles.
void TexteEnReels(QString& texte, int n, double* valeurs)
{
    for (int i = 0; i < n; ++i) {
        const QString champ = KQZR::StringUtils::StrExtraireC(texte, SeparateurVect);
        // The values before the faulty field are already stored and their fields already taken
        // when this throws, so texte cannot simply be read again from its start.
        if (!KQZR::Utils::TryStrToFloat(champ, valeurs[i]))
            throw EConvertError(QStringLiteral("« %1 » n'est pas une valeur réelle correcte").arg(champ));
    }
}

// Takes two fields off texte, which is why the parameter is not const: the next read goes on with
// what follows.
TV2R TexteEnV2R(QString& texte)
{
    double c[2];
    TexteEnReels(texte, 2, c);
    return TV2R(c[0], c[1]);
}

TV3R TexteEnV3R(QString& texte)
{
    double c[3];
    TexteEnReels(texte, 3, c);
    return TV3R(c[0], c[1], c[2]);
}

TV6R TexteEnV6R(QString& texte)
{
    TV6R v;
    // An error leaves through the exception, so a partly filled vector is never returned.
    TexteEnReels(texte, 6, v.data());
    return v;
}

} // namespace KQZR::UtilsVect
