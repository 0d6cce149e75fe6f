/*
 * Symmetric sparse matrix kept as its upper triangle in compressed columns, factorised and solved
 * by CHOLMOD. Lists of equation numbers are gathered first, Construire turns them into the final
 * pattern, the values are then written through pointers into it, and Factoriser must succeed
 * before Resoudre. Callers count rows and columns from 1, the stored arrays from 0. The analysis
 * and the factor live together in chol, which is tied to one leading block size n and is not told
 * when values change through a pointer: a factor describes the values present at the last
 * Factoriser.
 */
#include "numeric/UMatCreuse.h"
#include "numeric/UBlasUnFil.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <QFile>

#include <suitesparse/cholmod.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Set while CHOLMOD works on this thread: its OpenMP regions run on it alone (GOMP_parallel below).
thread_local bool regionsSurLeFil = false;

// CHOLMOD's OpenMP loops (zeroing a supernode, scattering the matrix into it, a few microseconds of
// work each) on the calling thread for the life of the guard. Each of its thousands of regions
// otherwise makes a team, asks the system for the processor set and the load (OpenMP's dynamic
// adjustment) and wakes the team's futex: half the factorisation's time at 100k equations. The
// loops write disjoint entries, so their results do not depend on their threads.
class TRegionsSurLeFil
{
public:
    // The previous state is kept rather than assumed false, so that a nested guard ending early
    // does not switch the outer one off.
    TRegionsSurLeFil() : avant(regionsSurLeFil) { regionsSurLeFil = true; }
    ~TRegionsSurLeFil() { regionsSurLeFil = avant; }
    TRegionsSurLeFil(const TRegionsSurLeFil&) = delete;
    TRegionsSurLeFil& operator=(const TRegionsSurLeFil&) = delete;

private:
    bool avant;
};

// A size of 0 means unknown and leaves the figure out of the message.
[[noreturn]] void ErreurMemoire(const QString& quoi, qint64 octets)
{
    QString t = QStringLiteral("mémoire insuffisante pour ") + quoi;
    if (octets > 0)
        t += QStringLiteral(" : ") + UMatCreuse::TexteTaille(octets) + QStringLiteral(" nécessaires");
    throw Exception(t);
}

} // namespace

// Owns the CHOLMOD workspace and the factor made with it; copying is barred because both would be
// freed twice. The initial n = -1 matches no valid block, so Analyser cannot take a new object for
// a finished analysis.
struct TMatCreuse::TCholmod
{
    cholmod_common c;
    cholmod_factor* L = nullptr;
    qint32 n = -1;          // the analysed block
    bool numerique = false; // L holds the factor of the values
    double operations = 0;

    TCholmod()
    {
        cholmod_start(&c);
        // CHOLMOD stays silent: failures are read from null results and from c.status by the
        // callers.
        c.print = 0;
        c.error_handler = nullptr;
        c.supernodal = CHOLMOD_SUPERNODAL;
    }
    ~TCholmod()
    {
        // The factor goes first, since freeing it needs the workspace that cholmod_finish closes.
        if (L)
            cholmod_free_factor(&L, &c);
        cholmod_finish(&c);
    }
    TCholmod(const TCholmod&) = delete;
    TCholmod& operator=(const TCholmod&) = delete;
};

TMatCreuse::TMatCreuse(qint32 dim_) : dim(std::max(dim_, 0))
{
    if (dim_ < 0)
        throw Exception(QStringLiteral("colonne hors limites"));
    // The leading 0 makes list l run from debutsListes[l] to debutsListes[l + 1], the first one
    // included.
    debutsListes.push_back(0);
}

// Copies the pattern but not the factor, so the copy has to be factorised itself. Without values
// it still gets an array of zeros of the same length, which the pattern's indices need.
TMatCreuse::TMatCreuse(const TMatCreuse& src, bool avecValeurs)
    : dim(src.dim), FConstruite(src.FConstruite), listes(src.listes), debutsListes(src.debutsListes),
      debuts(src.debuts), lignes(src.lignes)
{
    if (avecValeurs)
        valeurs = src.valeurs;
    else
        valeurs.assign(src.valeurs.size(), 0.0);
}

TMatCreuse::~TMatCreuse() = default;

// Records one group of equations that are all coupled with each other. A 0 stands for no equation
// and is skipped: {3, 0, 1} stores 3 and 1. Order and repeats do not matter, Construire sorts them
// out.
void TMatCreuse::AjouterListe(const qint32* numeros, qint32 n)
{
    if (FConstruite)
        throw Exception(QStringLiteral("matrice creuse : motif déjà construit"));
    for (qint32 k = 0; k < n; ++k) {
        const qint32 r = numeros[k];
        if (r == 0)
            continue;
        if (r < 0 || r > dim)
            throw Exception(QStringLiteral("colonne hors limites"));
        listes.push_back(r);
    }
    debutsListes.push_back(qint64(listes.size()));
}

// Turns the lists into debuts and lignes in two passes over the same traversal, one to count and
// one to write. With dim = 3 and the lists {1, 3} and {2, 3}, columns 1 and 2 hold only their
// diagonal and column 3 holds three rows: debuts = 0, 1, 2, 5 and lignes = 0, 1, 0, 1, 2. Every
// column has its diagonal, even if no list names it.
void TMatCreuse::Construire()
{
    if (FConstruite)
        throw Exception(QStringLiteral("matrice creuse : motif déjà construit"));
    try {
        // Each list sorted once, its repeats dropped. Column j holds the diagonal and the rows
        // below j of every list that contains j: the lists of each column are indexed, then each
        // column gathers its rows once (a mark per row), sorted; counted first, then written.
        const size_t nl = debutsListes.size() - 1;
        // End of each list once its repeats are gone; the lists are not moved together, so the
        // entries from fins[l] to the next start are leftovers that must not be read.
        std::vector<qint64> fins(nl);
        std::vector<int> nbListes(size_t(dim) + 1, 0);
        for (size_t l = 0; l < nl; ++l) {
            qint32* a = listes.data() + debutsListes[l];
            qint32* b = listes.data() + debutsListes[l + 1];
            std::sort(a, b);
            b = std::unique(a, b);
            fins[l] = b - listes.data();
            for (qint32* p = a; p < b; ++p)
                ++nbListes[size_t(*p)];
        }
        // Running sum of the counts: the lists containing the 0-based column j take the places
        // debutListesCol[j] to debutListesCol[j + 1] - 1 of listesCol.
        std::vector<qint64> debutListesCol(size_t(dim) + 1, 0);
        for (qint32 j = 1; j <= dim; ++j)
            debutListesCol[size_t(j)] = debutListesCol[size_t(j - 1)] + nbListes[size_t(j)];
        nbListes = {};
        std::vector<qint32> listesCol(size_t(debutListesCol[size_t(dim)]));
        {
            // Next free place of each column, advanced in a copy because the starts are needed
            // again below.
            std::vector<qint64> place(debutListesCol.begin(), debutListesCol.end() - 1);
            for (size_t l = 0; l < nl; ++l)
                for (qint64 k = debutsListes[l]; k < fins[l]; ++k)
                    listesCol[size_t(place[size_t(listes[size_t(k)] - 1)]++)] = qint32(l);
        }
        // Holds the last column that took each row. Comparing with j makes clearing between
        // columns unnecessary.
        std::vector<qint32> marque(size_t(dim), -1);
        // The rows of column j (0-based), given one by one to f, each once, the diagonal last.
        const auto pourLignes = [&](qint32 j, auto&& f) {
            for (qint64 k = debutListesCol[size_t(j)]; k < debutListesCol[size_t(j) + 1]; ++k) {
                const size_t l = size_t(listesCol[size_t(k)]);
                for (qint64 q = debutsListes[l]; q < fins[l]; ++q) {
                    const qint32 r = listes[size_t(q)] - 1;
                    // The list is sorted, so nothing after this row lies above the diagonal.
                    if (r >= j)
                        break;
                    if (marque[size_t(r)] != j) {
                        marque[size_t(r)] = j;
                        f(r);
                    }
                }
            }
            f(j);
        };
        debuts.assign(size_t(dim) + 1, 0);
        qint64 total = 0;
        for (qint32 j = 0; j < dim; ++j) {
            pourLignes(j, [&](qint32) { ++total; });
            // The column starts are int, as CHOLMOD_INT requires, so the total must fit. The 12
            // bytes per entry are 4 for the row and 8 for the value.
            if (total > qint64(std::numeric_limits<int>::max()))
                ErreurMemoire(QStringLiteral("le motif de la matrice creuse"), total * 12);
            debuts[size_t(j) + 1] = int(total);
        }
        lignes.assign(size_t(total), 0);
        // The counting pass left its marks: in the example above row 0 is still marked 2 and would
        // be missing from column 2.
        std::fill(marque.begin(), marque.end(), -1);
        for (qint32 j = 0; j < dim; ++j) {
            int* d = lignes.data() + debuts[size_t(j)];
            int* e = d;
            pourLignes(j, [&](qint32 r) { *e++ = r; });
            // Rows arrive list by list, hence unordered. Sorting serves the binary search of
            // Entree and the sorted flag given to CHOLMOD, and puts the diagonal, the largest row,
            // last.
            std::sort(d, e);
        }
        // The pattern is final from here on, so the memory of the lists is given back.
        listes = {};
        debutsListes = {0};
        valeurs.assign(size_t(total), 0.0);
    } catch (const std::bad_alloc&) {
        ErreurMemoire(QStringLiteral("le motif de la matrice creuse"), 0);
    }
    FConstruite = true;
}

void TMatCreuse::VerifierConstruite() const
{
    if (!FConstruite)
        throw Exception(QStringLiteral("matrice creuse : motif non construit"));
}

// Finds an entry by binary search in its column. Swapping the indices sends both halves to the
// stored triangle: (3, 1) looks for row 1 in column 3. The result is null outside the pattern,
// where the matrix is zero, and before Construire.
const double* TMatCreuse::Entree(qint32 lig, qint32 col) const
{
    const qint32 i = std::min(lig, col), j = std::max(lig, col);
    if (!FConstruite || i < 1 || j > dim)
        return nullptr;
    const int* a = lignes.data() + debuts[size_t(j - 1)];
    const int* b = lignes.data() + debuts[size_t(j)];
    const int* p = std::lower_bound(a, b, i - 1);
    if (p == b || *p != i - 1)
        return nullptr;
    return valeurs.data() + (p - lignes.data());
}

double* TMatCreuse::Entree(qint32 lig, qint32 col)
{
    return const_cast<double*>(static_cast<const TMatCreuse*>(this)->Entree(lig, col));
}

// Does for a whole set of rows what Entree does for one, with a single forward walk through the
// column. It needs ligs in ascending order, as the cursor never goes back; repeated rows get the
// same pointer. Indices are not swapped here, so a row below the diagonal gives null.
void TMatCreuse::EntreesColonne(qint32 col, const qint32* ligs, qint32 n, double** p)
{
    if (!FConstruite || col < 1 || col > dim || n <= 0) {
        std::fill_n(p, std::max(n, 0), nullptr);
        return;
    }
    const int* a = lignes.data() + debuts[size_t(col - 1)];
    const int* b = lignes.data() + debuts[size_t(col)];
    const int* q = std::lower_bound(a, b, ligs[0] - 1);
    for (qint32 k = 0; k < n; ++k) {
        while (q != b && *q < ligs[k] - 1)
            ++q;
        p[k] = q != b && *q == ligs[k] - 1 ? valeurs.data() + (q - lignes.data()) : nullptr;
    }
}

qint32 TMatCreuse::PremiereLigne(qint32 col) const
{
    VerifierConstruite();
    // Rows are sorted and the diagonal is present, so the first stored row exists and is the
    // topmost one.
    return lignes[size_t(debuts[size_t(col - 1)])] + 1;
}

qint32 TMatCreuse::NbEntreesColonne(qint32 col) const
{
    VerifierConstruite();
    return debuts[size_t(col)] - debuts[size_t(col - 1)];
}

// The rows given here count from 0, unlike the numbers the other methods take; NbEntreesColonne
// gives their count, and ValeursColonne the values in the same order.
const qint32* TMatCreuse::LignesColonne(qint32 col) const
{
    VerifierConstruite();
    return lignes.data() + debuts[size_t(col - 1)];
}

const double* TMatCreuse::ValeursColonne(qint32 col) const
{
    VerifierConstruite();
    return valeurs.data() + debuts[size_t(col - 1)];
}

double* TMatCreuse::ValeursColonne(qint32 col)
{
    VerifierConstruite();
    return valeurs.data() + debuts[size_t(col - 1)];
}

bool TMatCreuse::MemeMotif(const TMatCreuse& m) const
{
    return dim == m.dim && FConstruite == m.FConstruite && debuts == m.debuts && lignes == m.lignes;
}

// Keeps the pattern, so pointers from Entree stay valid, but drops the factor, and the analysis
// with it.
void TMatCreuse::Zero()
{
    std::fill(valeurs.begin(), valeurs.end(), 0.0);
    OublierFacteur();
}

// Product with the leading n x n block. Each stored entry off the diagonal is used twice, for
// itself and for its mirror: the entry (1, 3) adds a·x3 to row 1 and a·x1 to row 3. Rows never
// exceed their column, so the first n columns stay within the first n entries of V.
void TMatCreuse::MxV(double* Vres, const double* V, qint32 n) const
{
    if (n < 0 || n > dim)
        throw Exception(QStringLiteral("colonne hors limites"));
    std::vector<double> copie;
    // Vres is cleared before V is read, so a product in place needs its own copy of V.
    if (Vres == V) {
        copie.assign(V, V + n);
        V = copie.data();
    }
    std::fill_n(Vres, n, 0.0);
    if (!FConstruite)
        return;
    for (qint32 c = 0; c < n; ++c) {
        double s = 0;
        const double xc = V[c];
        for (int k = debuts[size_t(c)]; k < debuts[size_t(c) + 1]; ++k) {
            const int r = lignes[size_t(k)];
            const double a = valeurs[size_t(k)];
            if (r == c) {
                s += a * xc;
            } else {
                Vres[r] += a * xc;
                s += a * V[r];
            }
        }
        Vres[c] += s;
    }
}

void TMatCreuse::OublierFacteur()
{
    chol.reset();
}

bool TMatCreuse::Factorisee() const
{
    return chol && chol->numerique;
}

namespace {

// The leading n x n block as CHOLMOD sees it, on the matrix's own arrays (nothing copied).
cholmod_sparse Bloc(const std::vector<int>& debuts, const TMatCreuse::TIndices& lignes,
                    const TMatCreuse::TValeurs& valeurs, qint32 n)
{
    cholmod_sparse A;
    std::memset(&A, 0, sizeof A);
    A.nrow = size_t(n);
    A.ncol = size_t(n);
    // With only the upper triangle stored, the first n columns hold just the leading block, so
    // cutting the arrays at debuts[n] is enough.
    A.nzmax = size_t(debuts[size_t(n)]);
    A.p = const_cast<int*>(debuts.data());
    A.i = const_cast<int*>(lignes.data());
    A.x = const_cast<double*>(valeurs.data());
    A.stype = 1; // the upper triangle
    A.itype = CHOLMOD_INT;
    A.xtype = CHOLMOD_REAL;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    return A;
}

} // namespace

// Prepares the ordering and the shape of the factor, which depend on the pattern alone. The result
// is reused as long as n stays the same, so new values cost only the numerical part; another n
// discards the previous factor.
void TMatCreuse::Analyser(qint32 n)
{
    VerifierConstruite();
    if (n < 0 || n > dim)
        throw Exception(QStringLiteral("colonne hors limites"));
    if (chol && chol->n == n && chol->L)
        return;
    chol = std::make_unique<TCholmod>();
    cholmod_sparse A = Bloc(debuts, lignes, valeurs, n);
    {
        TRegionsSurLeFil surLeFil;
        chol->L = cholmod_analyze(&A, &chol->c);
    }
    if (!chol->L) {
        chol.reset();
        ErreurMemoire(QStringLiteral("l'analyse de la matrice creuse"), 0);
    }
    chol->n = n;
    // Copied now because later calls work with the same c.
    chol->operations = chol->c.fl;
}

// Estimates the factor's size from the analysis, before any value is computed. In the
// non-supernodal case, n = 1000 and lnz = 5000 give 60000 + 16000 = 76000 bytes. Asking for an n
// other than the current one runs a new analysis and so loses an existing factor.
qint64 TMatCreuse::OctetsFacteur(qint32 n)
{
    if (n == 0)
        return 0;
    Analyser(n);
    const cholmod_factor* L = chol->L;
    if (L->is_super)
        return qint64(L->xsize) * 8 + qint64(L->ssize) * 4 + qint64(L->n) * 8;
    return qint64(chol->c.lnz) * 12 + qint64(L->n) * 16;
}

double TMatCreuse::OperationsFacteur(qint32 n)
{
    if (n == 0)
        return 0;
    Analyser(n);
    return chol->operations;
}

// Returns 0 on success, or the number of the equation at which the matrix is not positive
// definite; only bad arguments and failures of CHOLMOD itself throw. The diagonal test is written
// as a negation so that a NaN is refused as well, and it can dereference Entree because each
// diagonal is in the pattern.
qint32 TMatCreuse::Factoriser(qint32 n)
{
    VerifierConstruite();
    if (n < 0 || n > dim)
        throw Exception(QStringLiteral("colonne hors limites"));
    // A diagonal that is not positive fails first, as in the skyline.
    for (qint32 i = 1; i <= n; ++i)
        if (!(*Entree(i, i) > 0))
            return i;
    // The empty block never reaches CHOLMOD, but is marked as factorised so that Resoudre with n =
    // 0 accepts it.
    if (n == 0) {
        chol = std::make_unique<TCholmod>();
        chol->n = 0;
        chol->numerique = true;
        return 0;
    }
    Analyser(n);
    TCholmod& C = *chol;
    // Stays false until the pivots have been checked, so no way out before that leaves a factor
    // that Resoudre would accept.
    C.numerique = false;
    cholmod_sparse A = Bloc(debuts, lignes, valeurs, n);
    {
        TBlasUnFil unFil;
        TRegionsSurLeFil surLeFil;
        cholmod_factorize(&A, C.L, &C.c);
    }
    // Negative statuses are errors; a matrix that is not positive definite gives a positive one
    // and is handled through L->minor below. The size is read before the reset, while the analysis
    // still exists.
    if (C.c.status < 0) {
        const qint64 octets = OctetsFacteur(n);
        chol.reset();
        ErreurMemoire(QStringLiteral("la factorisation de la matrice creuse"), octets);
    }
    const cholmod_factor* L = C.L;
    const int* perm = static_cast<const int*>(L->Perm);
    // L->minor is n after a complete factorisation, otherwise the first column that failed;
    // columns from there on hold no usable pivot.
    const size_t mineur = std::min<size_t>(L->minor, size_t(n));
    // The first pivot, in the factor's order, that is not finite or at most 1e-13 times its
    // diagonal: a mechanism that rounding kept positive.
    size_t echec = mineur;
    const double* x = static_cast<const double*>(L->x);
    // Here l is the diagonal of the factor, so l * l is the pivot, compared with the matrix's own
    // diagonal found through perm. For d = 1e6 the limit is 1e-7: l = 1e-4 gives 1e-8 and is
    // refused.
    const auto pivotSain = [&](size_t k, double l) {
        const double d = *Entree(perm[k] + 1, perm[k] + 1);
        return std::isfinite(l) && l * l > 1e-13 * d;
    };
    if (L->is_super) {
        const int* super = static_cast<const int*>(L->super);
        const int* pi = static_cast<const int*>(L->pi);
        const int* px = static_cast<const int*>(L->px);
        // A supernode is a dense block of columns with nsrow rows each, so the diagonal of its
        // column jj lies jj * nsrow + jj after its start: 12 for nsrow = 5 and jj = 2.
        for (size_t s = 0; s < L->nsuper && echec == mineur; ++s) {
            const size_t nsrow = size_t(pi[s + 1] - pi[s]);
            for (int k = super[s]; k < super[s + 1]; ++k) {
                if (size_t(k) >= mineur)
                    break;
                const size_t jj = size_t(k - super[s]);
                if (!pivotSain(size_t(k), x[size_t(px[s]) + jj * nsrow + jj])) {
                    echec = size_t(k);
                    break;
                }
            }
        }
    } else {
        const int* p = static_cast<const int*>(L->p);
        // Each column of this form opens with its diagonal, at p[k].
        for (size_t k = 0; k < mineur; ++k)
            if (!pivotSain(k, x[size_t(p[k])])) {
                echec = k;
                break;
            }
    }
    if (echec < size_t(n)) {
        // A failed factor is not refactorised in place: the next one starts from the analysis.
        const qint32 equation = perm[echec] + 1;
        // perm belongs to the factor, which is why the equation number is taken before this.
        chol.reset();
        return equation;
    }
    C.numerique = true;
    return 0;
}

// Solves for nbvec right-hand sides stored ld apart in BX and overwrites them with the solutions.
// n must be the size last factorised. Though const, it works in chol->c, so two threads must not
// solve with the same matrix at once.
void TMatCreuse::Resoudre(double* BX, qint64 ld, qint32 nbvec, qint32 n) const
{
    if (!Factorisee() || chol->n != n)
        throw Exception(QStringLiteral("matrice creuse : la matrice n'est pas factorisée"));
    if (n == 0 || nbvec <= 0)
        return;
    // A single vector needs no spacing, and a spacing below n is taken as vectors packed one after
    // the other.
    if (nbvec == 1 || ld < n)
        ld = n;
    cholmod_dense B;
    std::memset(&B, 0, sizeof B);
    B.nrow = size_t(n);
    B.ncol = size_t(nbvec);
    B.d = size_t(ld);
    // The last vector needs only its n values, not a full spacing: ld = 10, n = 8 and nbvec = 3
    // give 28.
    B.nzmax = size_t(ld) * size_t(nbvec - 1) + size_t(n);
    B.x = BX;
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    cholmod_dense* X;
    {
        TBlasUnFil unFil;
        TRegionsSurLeFil surLeFil;
        X = cholmod_solve(CHOLMOD_A, chol->L, &B, &chol->c);
    }
    if (!X)
        ErreurMemoire(QStringLiteral("la résolution de la matrice creuse"), qint64(n) * qint64(nbvec) * 8);
    // CHOLMOD returns the solutions in its own array with its own spacing X->d; copying n values
    // per vector leaves the gaps of BX untouched.
    const double* xs = static_cast<const double*>(X->x);
    for (qint32 v = 0; v < nbvec; ++v)
        std::memcpy(BX + qint64(v) * ld, xs + size_t(v) * X->d, size_t(n) * sizeof(double));
    cholmod_free_dense(&X, &chol->c);
}

namespace UMatCreuse {

// Reads the kernel's estimate of the memory that can still be used, given in kB: 2048 becomes
// 2097152 bytes. 0 means that it could not be found, not that memory is exhausted.
qint64 MemoireDisponible()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lignes = f.readAll().split('\n');
    for (const QByteArray& l : lignes)
        if (l.startsWith("MemAvailable:")) {
            // The label and the number are separated by a varying run of spaces, which
            // simplified() reduces to one.
            const QList<QByteArray> champs = l.simplified().split(' ');
            if (champs.size() >= 2)
                return champs.at(1).toLongLong() * 1024;
        }
    return 0;
}

QString TexteTaille(qint64 octets)
{
    return KQZR::Utils::EntierSepMilliers(octets) + QStringLiteral(" octets");
}

} // namespace UMatCreuse

// libgomp's entry of a parallel region (GCC's ABI), taken before libgomp's own by the dynamic
// linker for every caller: inside TRegionsSurLeFil the outlined body runs here as a team of one
// (OpenMP's thread number 0 of 1: a static loop covers its whole range), anywhere else the region
// goes to libgomp.
extern "C" void GOMP_parallel(void (*corps)(void*), void* donnees, unsigned nbFils, unsigned drapeaux)
{
    using TParallele = void (*)(void (*)(void*), void*, unsigned, unsigned);
    // RTLD_NEXT skips this definition and finds the one behind it; a plain lookup could return
    // this function and recurse. The static keeps the search to the first call.
    static const TParallele libgomp = reinterpret_cast<TParallele>(dlsym(RTLD_NEXT, "GOMP_parallel"));
    if (regionsSurLeFil || !libgomp) {
        corps(donnees);
        return;
    }
    libgomp(corps, donnees, nbFils, drapeaux);
}
