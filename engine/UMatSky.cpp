#include "engine/UMatSky.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int LongueurNomMax = 16;

// A pivot is negligible, and the column fails, when the updated diagonal is at most this fraction
// of the column's own diagonal: the rounding of the update alone is of the order of the column
// height times 1e-16, so a mechanism leaves a pivot far below it. Loses 13 digits at the limit.
constexpr double SeuilPivotRelatif = 1e-13;
// Smallest pivot that may divide (the factor's own limit).
constexpr double PivotMini = 1e-100;

[[noreturn]] void ErreurColonne()
{
    throw Exception(QStringLiteral("colonne hors limites"));
}

[[noreturn]] void ErreurLigne()
{
    throw Exception(QStringLiteral("ligne hors limites"));
}

QString Natif(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

// Long transfers let the windows breathe, at most every 50 ms.
void LaisserVivreIHM(QElapsedTimer& minuteur)
{
    if (minuteur.elapsed() < 50)
        return;
    minuteur.restart();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// Kernels of the factorisation. Column j (0-based) is an array c[j] of h[j] values, c[j][p] the
// entry of row j - p: along a column the rows go down as the index goes up, so the inner products
// of two columns over the same rows are contiguous, in the same direction, in both arrays.
// Two-lane vectors of the generic vector extension: plain SSE2 on x86-64, NEON elsewhere.

using v2d = double __attribute__((vector_size(16)));

inline v2d Charger(const double* p)
{
    v2d x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

inline double Somme(v2d v)
{
    return v[0] + v[1];
}

// Sum of a[t] * b[t], t = 0..m-1.
inline double Produit(const double* a, const double* b, qint32 m)
{
    v2d s0 = {0, 0};
    v2d s1 = {0, 0};
    qint32 t = 0;
    for (; t + 4 <= m; t += 4) {
        s0 += Charger(a + t) * Charger(b + t);
        s1 += Charger(a + t + 2) * Charger(b + t + 2);
    }
    double s = 0;
    for (; t < m; ++t)
        s += a[t] * b[t];
    return Somme(s0 + s1) + s;
}

// y[t] -= a[t] * x, t = 0..m-1.
inline void SoustraireMultiple(double* y, const double* a, double x, qint32 m)
{
    const v2d xx = {x, x};
    qint32 t = 0;
    for (; t + 4 <= m; t += 4) {
        const v2d y0 = Charger(y + t) - Charger(a + t) * xx;
        const v2d y1 = Charger(y + t + 2) - Charger(a + t + 2) * xx;
        std::memcpy(y + t, &y0, sizeof y0);
        std::memcpy(y + t + 2, &y1, sizeof y1);
    }
    for (; t < m; ++t)
        y[t] -= a[t] * x;
}

struct TProfil
{
    double* const* c;
    const qint32* h;
    double* inv; // 1 / U(j, j) of the columns done: a multiply in place of a divide per entry
    qint32 f(qint32 j) const { return j - h[j] + 1; } // first stored row
};

// Register tile: R source columns by W target columns, accumulated over a common range of rows.
constexpr int R = 3;
constexpr int W = 3;
// Target columns factorised together, so that each source column is read once for all of them.
constexpr qint32 TaillePanneau = 8 * W;

// out[r][c] = sum over t < L of S[r][t] * T[c][t].
inline void Tuile(const double* const* S, const double* const* T, qint32 L, double (*out)[W])
{
    v2d acc[R][W];
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 8
        for (int c = 0; c < W; ++c)
            acc[r][c] = v2d{0, 0};
    qint32 t = 0;
    for (; t + 2 <= L; t += 2) {
        v2d s[R];
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r)
            s[r] = Charger(S[r] + t);
#pragma GCC unroll 8
        for (int c = 0; c < W; ++c) {
            const v2d x = Charger(T[c] + t);
#pragma GCC unroll 8
            for (int r = 0; r < R; ++r)
                acc[r][c] += s[r] * x;
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 8
        for (int c = 0; c < W; ++c) {
            double v = Somme(acc[r][c]);
            if (t < L)
                v += S[r][t] * T[c][t];
            out[r][c] = v;
        }
}

// U(i, j) for one source row i and the targets [ja, jb) whose profile holds row i.
inline void LigneSimple(const TProfil& P, qint32 i, qint32 ja, qint32 jb)
{
    const double* ci = P.c[i];
    const qint32 fi = P.f(i);
    for (qint32 j = ja; j < jb; ++j) {
        const qint32 fj = P.f(j);
        if (i < fj)
            continue;
        double* cj = P.c[j];
        const qint32 k0 = std::max(fi, fj);
        cj[j - i] = (cj[j - i] - Produit(ci + 1, cj + (j - i) + 1, i - k0)) * P.inv[i];
    }
}

// U(i, j) for the R rows i0.. and the W targets ja..: every pair lies in the profile (i0 >= fmax,
// the highest first row of the targets) and every row is below the targets (i0 + R <= ja).
inline void LignesTuile(const TProfil& P, qint32 i0, qint32 ja, qint32 fmax)
{
    // Common rows [K0, i0) of all pairs: the register tile; the rest pair by pair.
    qint32 K0 = fmax;
    for (int r = 0; r < R; ++r)
        K0 = std::max(K0, P.f(i0 + r));
    K0 = std::min(K0, i0);
    const double* S[R];
    const double* T[W];
    for (int r = 0; r < R; ++r)
        S[r] = P.c[i0 + r] + r + 1;
    for (int c = 0; c < W; ++c)
        T[c] = P.c[ja + c] + (ja + c - i0 + 1);
    double acc[R][W];
    Tuile(S, T, i0 - K0, acc);
    for (int r = 0; r < R; ++r) {
        const qint32 i = i0 + r;
        const double* ci = P.c[i];
        const qint32 fi = P.f(i);
        for (int c = 0; c < W; ++c) {
            const qint32 j = ja + c;
            double* cj = P.c[j];
            const qint32 fj = P.f(j);
            double s = acc[r][c];
            const qint32 k0 = std::max(fi, fj);
            if (k0 < K0)
                s += Produit(ci + (i - K0 + 1), cj + (j - K0 + 1), K0 - k0);
            // Rows of the tile above i, just computed.
            for (qint32 k = std::max(i0, fi); k < i; ++k)
                s += ci[i - k] * cj[j - k];
            cj[j - i] = (cj[j - i] - s) * P.inv[i];
        }
    }
}

// Rows [ra, rb) of the targets [ja, jb), every row already factorised and below ja.
void Lignes(const TProfil& P, qint32 ra, qint32 rb, qint32 ja, qint32 jb)
{
    constexpr int GroupesMax = (TaillePanneau + W - 1) / W;
    const int ng = int((jb - ja + W - 1) / W);
    qint32 fmax[GroupesMax];
    for (int g = 0; g < ng; ++g) {
        qint32 m = 0;
        const qint32 fin = std::min(jb, ja + (g + 1) * W);
        for (qint32 j = ja + g * W; j < fin; ++j)
            m = std::max(m, P.f(j));
        fmax[g] = m;
    }
    qint32 i0 = ra;
    for (; i0 + R <= rb; i0 += R) {
        for (int g = 0; g < ng; ++g) {
            const qint32 a = ja + g * W;
            const qint32 fin = std::min(jb, a + W);
            if (fin - a == W && i0 >= fmax[g]) {
                LignesTuile(P, i0, a, fmax[g]);
            } else {
                for (int r = 0; r < R; ++r)
                    LigneSimple(P, i0 + r, a, fin);
            }
        }
    }
    for (; i0 < rb; ++i0)
        LigneSimple(P, i0, ja, jb);
}

// Rows of [ja, jb) inside the group, then the pivots. Returns the failing column (1-based) or 0.
qint32 Diagonale(const TProfil& P, qint32 ja, qint32 jb)
{
    for (qint32 j = ja; j < jb; ++j) {
        double* cj = P.c[j];
        const qint32 fj = P.f(j);
        for (qint32 i = std::max(ja, fj); i < j; ++i) {
            const double* ci = P.c[i];
            const qint32 k0 = std::max(P.f(i), fj);
            cj[j - i] = (cj[j - i] - Produit(ci + 1, cj + (j - i) + 1, i - k0)) * P.inv[i];
        }
        const double a = cj[0];
        const double d = a - Produit(cj + 1, cj + 1, P.h[j] - 1);
        // Zero, negative, negligible or not a number: the column fails.
        if (!(d > SeuilPivotRelatif * a))
            return j + 1;
        const double u = std::sqrt(d);
        if (!(u >= PivotMini))
            return j + 1;
        cj[0] = u;
        P.inv[j] = 1 / u;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------

TMatSky::TMatSky(const QString& nom, qint32 ncol) : nomM(nom.left(LongueurNomMax)), dim(std::max(ncol, 0))
{
    if (ncol < 0)
        ErreurColonne();
    hcols.assign(size_t(dim), 0);
}

TMatSky::TMatSky(const QString& nom, const TMatSky& SRC, bool struconly)
    : nomM(nom.left(LongueurNomMax)), dim(SRC.dim), hcols(SRC.hcols)
{
    if (SRC.FCiel) {
        InitCiel();
        if (!struconly)
            for (qint32 j = 0; j < dim; ++j)
                std::memcpy(cols[j].get(), SRC.cols[j].get(), size_t(hcols[j]) * sizeof(double));
    }
}

TMatSky* TMatSky::CreateCopy(const QString& nom, const TMatSky& SRC, bool struconly)
{
    return new TMatSky(nom, SRC, struconly);
}

TMatSky::~TMatSky() = default;

void TMatSky::VerifierCol(qint32 col) const
{
    if (col < 1 || col > dim)
        ErreurColonne();
}

void TMatSky::VerifierCiel() const
{
    if (!FCiel)
        throw Exception(nomM + QStringLiteral(" : matrice non allouée (InitCiel)"));
}

qint32 TMatSky::HtCol(qint32 col) const
{
    VerifierCol(col);
    return hcols[col - 1];
}

void TMatSky::MinHtCol(qint32 col, qint32 hmin)
{
    if (FCiel)
        throw Exception(QStringLiteral("MinHtCol interdit après InitCiel"));
    VerifierCol(col);
    // A column cannot reach above row 1.
    if (hmin > col)
        ErreurLigne();
    qint32& h = hcols[col - 1];
    h = std::max(h, hmin);
}

void TMatSky::InitCiel()
{
    for (qint32 j = 0; j < dim; ++j)
        if (hcols[j] <= 0)
            throw Exception(nomM + QStringLiteral(" : hcol=0 en ") + QString::number(j + 1));
    std::vector<std::unique_ptr<double[]>> c;
    try {
        c.resize(size_t(dim));
        for (qint32 j = 0; j < dim; ++j)
            c[j] = std::make_unique<double[]>(size_t(hcols[j]));
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("mémoire insuffisante pour la matrice ") + nomM);
    }
    cols = std::move(c);
    FCiel = true;
    Ftri = false;
}

qint64 TMatSky::NbElts() const
{
    qint64 n = 0;
    for (qint32 h : hcols)
        n += h;
    return n;
}

void TMatSky::ClearData()
{
    if (FCiel)
        for (qint32 j = 0; j < dim; ++j)
            std::fill_n(cols[j].get(), hcols[j], 0.0);
    Ftri = false;
}

double* TMatSky::PCellSky(qint32 col, qint32 pos)
{
    VerifierCol(col);
    if (pos < 1 || pos > hcols[col - 1])
        throw Exception(QStringLiteral("position hors de la colonne"));
    VerifierCiel();
    return cols[col - 1].get() + (pos - 1);
}

double TMatSky::GetCellSky(qint32 col, qint32 pos) const
{
    return *const_cast<TMatSky*>(this)->PCellSky(col, pos);
}

void TMatSky::SetCellSky(qint32 col, qint32 pos, double Value)
{
    *PCellSky(col, pos) = Value;
}

double* TMatSky::Emplacement(qint32 lig, qint32 col) const
{
    qint32 i;
    qint32 j;
    if (col >= lig) {
        VerifierCol(col);
        if (lig < col - hcols[col - 1] + 1)
            ErreurLigne();
        i = lig;
        j = col;
    } else {
        if (lig < 1 || lig > dim)
            ErreurLigne();
        if (col < lig - hcols[lig - 1] + 1)
            ErreurColonne();
        i = col;
        j = lig;
    }
    VerifierCiel();
    return cols[j - 1].get() + (j - i);
}

double* TMatSky::PCellStd(qint32 lig, qint32 col)
{
    return Emplacement(lig, col);
}

double TMatSky::GetCellStd(qint32 lig, qint32 col) const
{
    return *Emplacement(lig, col);
}

void TMatSky::SetCellStd(qint32 lig, qint32 col, double Value)
{
    *Emplacement(lig, col) = Value;
}

bool TMatSky::InMat(qint32 lig, qint32 col) const
{
    const qint32 i = std::min(lig, col);
    const qint32 j = std::max(lig, col);
    return i >= 1 && j <= dim && hcols[j - 1] >= j - i + 1;
}

double TMatSky::GetCellStd0(qint32 lig, qint32 col) const
{
    if (!FCiel || !InMat(lig, col))
        return 0;
    const qint32 i = std::min(lig, col);
    const qint32 j = std::max(lig, col);
    return cols[j - 1][j - i];
}

qint32 TMatSky::DebutColStd(qint32 col) const
{
    VerifierCol(col);
    return col - hcols[col - 1] + 1;
}

bool TMatSky::CheckCompat(const TMatSky& mat, bool raiseerr) const
{
    const bool ok = Ftri == mat.Ftri && dim == mat.dim && hcols == mat.hcols;
    if (!ok && raiseerr)
        throw Exception(nomM + QStringLiteral(" , ") + mat.nomM +
                        QStringLiteral(" : structures incompatibles"));
    return ok;
}

void TMatSky::CopyData(const TMatSky& SRC)
{
    CheckCompat(SRC, true);
    if (&SRC == this || dim == 0)
        return;
    VerifierCiel();
    SRC.VerifierCiel();
    for (qint32 j = 0; j < dim; ++j)
        std::memcpy(cols[j].get(), SRC.cols[j].get(), size_t(hcols[j]) * sizeof(double));
}

void TMatSky::Add(double coef, const TMatSky& mat)
{
    CheckCompat(mat, true);
    if (dim == 0)
        return;
    VerifierCiel();
    mat.VerifierCiel();
    for (qint32 j = 0; j < dim; ++j) {
        double* a = cols[j].get();
        const double* b = mat.cols[j].get();
        for (qint32 p = 0; p < hcols[j]; ++p)
            a[p] += coef * b[p];
    }
}

void TMatSky::MxV(double* Vres, const double* V, qint32 n) const
{
    if (n < 0 || n > dim)
        ErreurColonne();
    if (n == 0)
        return;
    VerifierCiel();
    std::vector<double> copie;
    if (Vres == V) {
        copie.assign(V, V + n);
        V = copie.data();
    }
    std::fill_n(Vres, n, 0.0);
    // Each stored value (r, c), r < c, acts on both triangles.
    for (qint32 c = 0; c < n; ++c) {
        const double* a = cols[c].get();
        const double xc = V[c];
        double s = a[0] * xc;
        for (qint32 p = 1; p < hcols[c]; ++p) {
            const qint32 r = c - p;
            Vres[r] += a[p] * xc;
            s += a[p] * V[r];
        }
        Vres[c] += s;
    }
}

qint32 TMatSky::FactoriserPanneau(double* const* c, double* inv, qint32 j0, qint32 j1)
{
    const TProfil P{c, hcols.data(), inv};

    // Left-looking by panels: every earlier column that reaches the panel updates all of its
    // columns at once, then the panel is finished group by group.
    qint32 F = j1;
    for (qint32 j = j0; j < j1; ++j)
        F = std::min(F, P.f(j));
    Lignes(P, F, j0, j0, j1);
    for (qint32 ja = j0; ja < j1; ja += W) {
        const qint32 jb = std::min(j1, ja + W);
        qint32 Fg = jb;
        for (qint32 j = ja; j < jb; ++j)
            Fg = std::min(Fg, P.f(j));
        Lignes(P, std::max(j0, Fg), ja, ja, jb);
        const qint32 statut = Diagonale(P, ja, jb);
        if (statut != 0)
            return statut;
    }
    return 0;
}

qint32 TMatSky::Cholesky_tri(qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    if (Ftri)
        throw Exception(nomM + QStringLiteral(" : la matrice est déjà triangulée"));
    if (n < 0 || n > dim)
        ErreurColonne();
    if (n > 0)
        VerifierCiel();
    for (qint32 i = 0; i < n; ++i)
        if (!(cols[i][0] > 0))
            return i + 1;

    std::vector<double*> c(static_cast<size_t>(n));
    for (qint32 j = 0; j < n; ++j)
        c[j] = cols[j].get();
    std::vector<double> inv(static_cast<size_t>(n));
    const bool avecProgres = progress && TestTousLes > 0;
    qint32 j0 = 0;
    while (j0 < n) {
        qint32 j1 = std::min<qint32>(n, j0 + TaillePanneau);
        bool arret = false;
        if (avecProgres) {
            // The progress calls of the panel's columns (1-based multiples of TestTousLes), in
            // order; a stop at column m leaves columns m.. untouched.
            for (qint64 m = (qint64(j0) + TestTousLes) / TestTousLes * TestTousLes; m <= j1;
                 m += TestTousLes) {
                bool stop = false;
                progress(stop);
                if (stop) {
                    arret = true;
                    j1 = qint32(m - 1);
                    break;
                }
            }
        }
        if (j1 > j0) {
            const qint32 statut = FactoriserPanneau(c.data(), inv.data(), j0, j1);
            if (statut != 0)
                return statut;
        }
        if (arret)
            return -1;
        j0 = j1;
    }
    Ftri = true;
    return 0;
}

qint32 TMatSky::Cholesky_solve(double* BX, qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    if (!Ftri)
        throw Exception(nomM + QStringLiteral(" : la matrice n'est pas triangulée"));
    if (n < 0 || n > dim)
        ErreurColonne();
    if (n == 0)
        return 0;
    VerifierCiel();
    const qint64 periode = 2 * qint64(TestTousLes);
    const bool avecProgres = progress && periode > 0;
    auto arreter = [&](qint32 i) {
        if (!avecProgres || (i + 1) % periode != 0)
            return false;
        bool stop = false;
        progress(stop);
        return stop;
    };

    // The vector is worked on in reverse order (z[n - 1 - k] holds row k), so that the rows of a
    // column and of the vector run in the same direction. BX is left as it was on a stop.
    std::vector<double> z(static_cast<size_t>(n));
    for (qint32 k = 0; k < n; ++k)
        z[n - 1 - k] = BX[k];

    // Forward sweep, Ut.y = b.
    for (qint32 i = 0; i < n; ++i) {
        if (arreter(i))
            return -1;
        const double* ci = cols[i].get();
        double* zi = z.data() + (n - 1 - i);
        *zi = (*zi - Produit(ci + 1, zi + 1, hcols[i] - 1)) / ci[0];
    }
    // Backward sweep, U.x = y, column by column.
    for (qint32 i = n - 1; i >= 0; --i) {
        if (arreter(i))
            return -1;
        const double* ci = cols[i].get();
        double* zi = z.data() + (n - 1 - i);
        const double x = *zi / ci[0];
        *zi = x;
        SoustraireMultiple(zi + 1, ci + 1, x, hcols[i] - 1);
    }
    for (qint32 k = 0; k < n; ++k)
        BX[k] = z[n - 1 - k];
    return 0;
}

QString TMatSky::SaveData(const QString& PF) const
{
    try {
        if (dim > 0)
            VerifierCiel();
        QSaveFile f(PF);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("impossible de créer le fichier ") + Natif(PF);
        const char etat = Ftri ? 1 : 0;
        if (f.write(&etat, 1) != 1)
            return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
        QElapsedTimer minuteur;
        minuteur.start();
        QByteArray tampon;
        for (qint32 j = 0; j < dim; ++j) {
            const qint32 h = hcols[j];
            tampon.resize(qsizetype(h) * 8);
            const double* a = cols[j].get();
            for (qint32 p = 0; p < h; ++p)
                qToLittleEndian<double>(a[p], tampon.data() + qsizetype(p) * 8);
            if (f.write(tampon) != tampon.size())
                return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
            LaisserVivreIHM(minuteur);
        }
        if (!f.commit())
            return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception&) {
        return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
    }
}

QString TMatSky::LoadData(const QString& PF)
{
    try {
        if (dim > 0)
            VerifierCiel();
        QFile f(PF);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("impossible d'ouvrir le fichier ") + Natif(PF);
        // The file holds no shape of its own: its length must be exactly that of this matrix.
        if (f.size() != 1 + NbElts() * 8)
            return QStringLiteral("la taille du fichier ") + Natif(PF) +
                   QStringLiteral(" ne correspond pas à la matrice ") + nomM;
        char etat = 0;
        if (f.read(&etat, 1) != 1)
            return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
        if (etat != 0 && etat != 1)
            return QStringLiteral("fichier de matrice incorrect ou tronqué : ") + Natif(PF);
        Ftri = false;
        QElapsedTimer minuteur;
        minuteur.start();
        QByteArray tampon;
        for (qint32 j = 0; j < dim; ++j) {
            const qint32 h = hcols[j];
            tampon.resize(qsizetype(h) * 8);
            if (f.read(tampon.data(), tampon.size()) != tampon.size())
                return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
            double* a = cols[j].get();
            for (qint32 p = 0; p < h; ++p)
                a[p] = qFromLittleEndian<double>(tampon.constData() + qsizetype(p) * 8);
            LaisserVivreIHM(minuteur);
        }
        Ftri = etat == 1;
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception&) {
        return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
    }
}

QString TMatSky::TexteMat(bool unecol) const
{
    const QString sep = unecol ? QStringLiteral("\r\n") : QStringLiteral("\t");
    QString s;
    for (qint32 l = 1; l <= dim; ++l) {
        for (qint32 c = 1; c <= dim; ++c) {
            if (c > 1)
                s += sep;
            if (c >= l)
                s += KQZR::Utils::FormatExposant(3, GetCellStd0(l, c));
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

QString TMatSky::TexteMat2(bool unecol) const
{
    const QString sep = unecol ? QStringLiteral("\r\n") : QStringLiteral("\t");
    QString s;
    for (qint32 l = 1; l <= dim; ++l) {
        for (qint32 c = 1; c <= dim; ++c) {
            if (c > 1)
                s += sep;
            if (c >= l && InMat(l, c))
                s += KQZR::Utils::FormatExposant(3, GetCellStd0(l, c));
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}
