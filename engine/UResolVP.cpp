/*
 * Extracts the eigenmodes of the assembled structure through ARPACK: vibration modes from the
 * stiffness and a diagonal mass, buckling modes from the stiffness and the geometric matrix. The
 * dynamic driver goes through the mass definitions and the buckling driver retries with a growing
 * divisor q; both either compute or reread a cached results matrix, according to ModeResultats. A
 * mode is one column of that matrix, with its value in a further row and, in dynamics, its damping
 * ratio in another. The stiffness is shared: the dynamic extraction factorises it in place, while
 * buckling multiplies by it and factorises a separate operator. The damping matrices must exist
 * before the dynamic driver runs, which releases them on exit.
 */
#include "engine/UResolVP.h"
#include "numeric/UBlasUnFil.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/MVORESOL.h"
#include "engine/UArpack.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "model/UO_MASSES.h"
#include "model/UO_Noeud.h"
#include "model/UParams.h"
#include "numeric/UMatSky.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"

#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace UResolVP {

// Rebuilt from its heading by each damping calculation and then printed by the trace, so after
// several mass definitions it holds the text of the last one treated.
QString TexteAmortissements;

using namespace MVOCAGL;
using UMatriceFortran2::PCellMatD;
using USelLangue::TexteNdC;

namespace {

// The last converged count reported by the progress of an extraction.
qint32 DernierCompte = -1;

// Indexed by the spectrum option of the calculation parameters, so the order of the codes is part
// of the meaning of that setting.
constexpr const char* CodesWhich[5] = {"LA", "SA", "LM", "SM", "BE"};
const QString CRLF = QStringLiteral("\r\n");

// Without an installed hook the message is dropped, which lets an extraction run with no
// interface. The type letter sets the kind of line: 'E' goes with the failures below.
void Info(const QString& texte, QChar type = u'_')
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, 0);
}

void DebutAvct(double maxi)
{
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(maxi);
}

void Avct(double valeur)
{
    if (UGlobAnalyse::ProcAvct)
        UGlobAnalyse::ProcAvct(valeur);
}

// The text is itself the printf format, so every language version of it must hold one
// floating-point conversion to receive a.
QString Formater(const QString& motif, double a)
{
    return QString::asprintf(motif.toUtf8().constData(), a);
}

// The settings of one extraction, sizes in 64 bits so that none wraps.
struct TReglage
{
    qint32 n = 0, nev = 0, ncv = 0, lworkl = 0;
    double tol = 0;
    char which[3] = {};
};

// ncv = min(max(VP_NVL x nev, nev + 1), rang): ARPACK needs ncv > nev, and the Krylov space of
// K⁻¹M has at most the rank of B (rang, n by default), past which DSAUPD stops with info -9999;
// nev >= rang reaches DSAUPD, whose info -3 tells the user. False, with its message, when the
// work arrays cannot be addressed.
bool Regler(TReglage& r, qint32 n, qint32 nev, qint32 spectre, bool messages = true, qint32 rang = -1)
{
    const TParamsCalcul& p = UParams::ParamsCalcul;
    // A factor below 1 counts as 1; the later nev + 1 still leaves one vector more than the modes
    // sought.
    const qint64 f = std::max<qint64>(p.VP_NVL, 1);
    const qint64 borne = rang >= 0 ? std::min(rang, n) : n;
    // With VP_NVL = 2, nev = 10 and a large rank, ncv = max(20, 11) = 20; with a rank of 15 it
    // drops to 15. The outer maximum keeps at least 1 when the bound is 0.
    const qint64 ncv =
        std::max<qint64>(std::min<qint64>(std::max<qint64>(f * nev, qint64(nev) + 1), borne), 1);
    // The smallest workl that DSAUPD accepts: ncv = 20 gives 20 x 28 = 560.
    const qint64 lworkl = ncv * (ncv + 8);
    const qint64 limite = std::numeric_limits<qint32>::max();
    // The products tested are the element counts of v, workl and workd, which are later held in 32
    // bits. For example n = 3,000,000 with ncv = 1000 needs 3·10⁹ elements, above 2,147,483,647,
    // and is refused.
    if (n <= 0 || nev <= 0 || qint64(n) * ncv > limite || lworkl > limite || 3 * qint64(n) > limite) {
        // The silent form serves the repeated buckling attempts, whose driver has already made the
        // same check with messages.
        if (!messages)
            return false;
        Info(QStringLiteral(">>> taille des tableaux de l'extraction hors limites : n = ") +
                 QString::number(n) + QStringLiteral(", NCV = ") + QString::number(ncv) +
                 QStringLiteral(", nev = ") + QString::number(nev),
             u'E');
        Info(QStringLiteral("*** diminuez le nombre de vecteurs recherchés ***"), u'E');
        return false;
    }
    r.n = n;
    r.nev = nev;
    r.ncv = qint32(ncv);
    r.lworkl = qint32(lworkl);
    r.tol = p.VP_TOL;
    // An option outside 0..4 is brought back to the nearest end of the table. Only two letters are
    // copied, and the zero initialisation of which supplies its terminator.
    const char* w = CodesWhich[std::clamp(spectre, 0, 4)];
    r.which[0] = w[0];
    r.which[1] = w[1];
    return true;
}

// The named work arrays of one extraction, freed on every exit.
struct TTravail
{
    // v receives the Lanczos basis, z the eigenvectors when they are kept apart from it, and d the
    // eigenvalues in its first column.
    TFMatrix v, z, d;
    TVector workl, workd, resid, Vtmp, select, iparam, ipntr;

    // avecZ is false for buckling, where DSEUPD writes the eigenvectors over v and a second n x
    // ncv array is spared.
    TTravail(const TReglage& r, bool avecZ)
    {
        using namespace UMatriceFortran2;
        // A constructor that throws never reaches its destructor, so the arrays already created
        // have to be released here before the exception goes on.
        try {
            CreerMatrice(v, QStringLiteral("v_arpack"), tmDouble, r.n, r.ncv);
            if (avecZ)
                CreerMatrice(z, QStringLiteral("z_arpack"), tmDouble, r.n, r.ncv);
            CreerMatrice(d, QStringLiteral("d_arpack"), tmDouble, r.ncv, 2);
            CreerVecteur(workl, QStringLiteral("workl"), tmDouble, r.lworkl);
            CreerVecteur(workd, QStringLiteral("workd"), tmDouble, 3 * r.n);
            CreerVecteur(resid, QStringLiteral("resid"), tmDouble, r.n);
            CreerVecteur(Vtmp, QStringLiteral("Vtmp"), tmDouble, r.n);
            CreerVecteur(select, QStringLiteral("select"), tmLogique, r.ncv);
            CreerVecteur(iparam, QStringLiteral("iparam"), tmEntier, 11);
            CreerVecteur(ipntr, QStringLiteral("ipntr"), tmEntier, 11);
        } catch (...) {
            Liberer();
            throw;
        }
    }
    ~TTravail() { Liberer(); }
    // The destructor releases the arrays, so they must keep a single owner.
    TTravail(const TTravail&) = delete;
    TTravail& operator=(const TTravail&) = delete;

    void Liberer() noexcept
    {
        using namespace UMatriceFortran2;
        for (TFMatrix* m : {&v, &z, &d})
            LibererMatrice(*m);
        // The try block is inside the loop so that one vector failing to release does not keep the
        // following ones from being released.
        for (TVector* x : {&workl, &workd, &resid, &Vtmp, &select, &iparam, &ipntr}) {
            try {
                LibererVecteur(*x);
            } catch (...) {
                // An overwritten guard must not hide the failure being reported.
            }
        }
    }
};

// Reports a DSAUPD return: a new converged count, then the progress position.
void SignalerAvancementExtraction(qint32 status, qint32 nev, qint32 ncv)
{
    // status packs two numbers: the converged count in its last three digits, the position in the
    // factorisation above them. With 12005 and ncv = 20, 5 values have converged and the bar
    // stands at 12 x 100 / 20 = 60.
    const qint32 c = status % 1000;
    // Extractions reset DernierCompte to -1 before they start, so a first count of 0 is reported
    // too.
    if (c != DernierCompte) {
        DernierCompte = c;
        if (c == nev)
            Info(QStringLiteral("fin de l'extraction"));
        else
            Info(QString::number(c) +
                 QStringLiteral(" VP extraites ; relance de la factorisation Arnoldi-Lanczos"));
    }
    Avct(ncv > 0 ? double(status / 1000) * 100.0 / ncv : 0.0);
}

// The lines that follow a normal end of the extraction.
void RapportExtraction(qint32 mode, const TReglage& r, const qint32* iparam, double tol)
{
    Info(QStringLiteral("*** fin normale du processus d'extraction mode ") + QString::number(mode) +
         QStringLiteral(" ***"));
    Info(QStringLiteral("- taille de la matrice : ") + QString::number(r.n));
    Info(QStringLiteral("- nombre de vecteurs demandés : ") + QString::number(r.nev));
    Info(QStringLiteral("- nombre de vecteurs d'Arnoldi générés (NCV) : ") + QString::number(r.ncv));
    Info(QStringLiteral("- portion du spectre recherchée : ") + QString::fromLatin1(r.which, 2));
    // iparam is the Fortran array seen from 0: index 4 is IPARAM(5), the converged count, and
    // index 2, the iteration limit on entry, now holds the iterations done.
    Info(QStringLiteral("- nombre de valeurs de Ritz convergées : ") + QString::number(iparam[4]));
    Info(QStringLiteral("- nombre d'itérations de la mise à jour implicite d'Arnoldi : ") +
         QString::number(iparam[2]));
    Info(QStringLiteral("- nombre d'opérations externes OP*x : ") + QString::number(iparam[8]));
    Info(QStringLiteral("- critère de convergence utilisé : ") + QString::number(tol));
    Info(QString());
    if (iparam[4] <= 0)
        Info(QStringLiteral(">>> aucun vecteur propre n'a été extrait"), u'E');
}

void Parametres(qint32* iparam, qint32 mode)
{
    // DSAUPD overwrites some of these entries, the iteration limit among them, so they must be set
    // again before each extraction.
    std::fill_n(iparam, 11, 0);
    iparam[0] = 1;   // exact shifts
    iparam[2] = 300; // maxiter
    iparam[3] = 1;   // block size
    iparam[6] = mode;
}

// The reverse communication of DSAUPD for OP = S⁻¹·B, S a factored skyline matrix: y = S⁻¹·B·x
// (ido −1), y = S⁻¹·(B·x) with B·x given at ipntr 3 (ido 1), y = B·x (ido 2), until another ido.
// The info of the last return; tol as DSAUPD leaves it.
qint32 Iterer(TTravail& t, const TReglage& r, qint32 nev, double& tol, TMatSky& S,
              const std::function<void(const double* x, double* y)>& B)
{
    const qint32 n = r.n;
    qint32* ipntr = t.ipntr.VcI;
    double* workd = t.workd.VcD;
    double* Vtmp = t.Vtmp.VcD;
    // ido = 0 announces the first call, and info = 0 lets DSAUPD generate its own starting vector.
    // Both carry state from one call to the next, so they must stay outside the loop.
    qint32 ido = 0, info = 0, status = 0, ldv = n, nn = n, nevv = nev, ncv = r.ncv, lworkl = r.lworkl;
    for (;;) {
        UArpack::DSAUPD(ido, "G", nn, r.which, nevv, tol, t.resid.VcD, ncv, t.v.MxD, ldv, t.iparam.VcI, ipntr,
                        workd, t.workl.VcD, lworkl, info, status);
        SignalerAvancementExtraction(status, nev, r.ncv);
        // ipntr holds 1-based Fortran positions in workd, hence the - 1: a position of 1 is
        // workd[0].
        const double* x = workd + (ipntr[0] - 1);
        double* y = workd + (ipntr[1] - 1);
        if (ido == -1 || ido == 1) {
            // With ido 1, DSAUPD already holds B·x, and reusing it saves one matrix product per
            // step.
            if (ido == -1)
                B(x, Vtmp);
            else
                std::copy_n(workd + (ipntr[2] - 1), n, Vtmp);
            // The solution replaces the right-hand side, so it is done in Vtmp: the B·x kept in
            // workd must stay intact for DSAUPD.
            S.Cholesky_solve(Vtmp, n, {}, 0);
            std::copy_n(Vtmp, n, y);
        } else if (ido == 2) {
            B(x, y);
        } else {
            // This exit covers both a normal end and an error; the sign and value of info tell the
            // caller which.
            return info;
        }
    }
}

// Column j of z scaled so that its first component of largest absolute value is exactly +1, into
// column j of the results; the value row gets valeur.
void RangerMode(TFMatrix& resultats, qint32 j, double* zj, qint32 n, qint32 ligneValeur, double valeur)
{
    // The index is 1-based, and without a positive one the column is stored unscaled. For (2, -4,
    // 1) the largest component is the second, alpha = -0.25, and the column becomes (-0.5, 1,
    // -0.25): the sign of the mode is fixed as well as its size.
    if (const qint32 imax = UMatriceFortran2::IndiceMaxAbs(n, zj); imax > 0) {
        double alpha = 1.0 / zj[imax - 1];
        qint32 nn = n, incx = 1;
        UArpack::DSCAL(nn, alpha, zj, incx);
        // x · (1/x) can differ from 1 in the last bit, so the reference component is set outright.
        zj[imax - 1] = 1.0;
    }
    std::copy_n(zj, n, PCellMatD(resultats, 1, j));
    *PCellMatD(resultats, ligneValeur, j) = valeur;
}

// An extraction called before assembly is a programming error, so it throws instead of returning a
// failure to the user.
TMatSky& Rigidite()
{
    if (!MatriceRigidite)
        throw Exception(
            QStringLiteral("erreur conception : extraction des valeurs propres sans système assemblé"));
    return *MatriceRigidite;
}

// The factorisation in place with the solution's progress; false after its 'E' message.
bool Factoriser(TMatSky& A, qint32 n, qint32& statut)
{
    // The bar counts in tens of equations, matching the step of 10 given to Cholesky_tri: 2500
    // equations make a maximum of 250.
    DebutAvct(n / 10.0);
    MVORESOL::CompteurCholesky = 0;
    // Cleared before each factorisation; otherwise an earlier interruption would make
    // TexteEchecFactorisation describe a later mechanism as an interruption.
    MVORESOL::ArretCholesky = false;
    // Nothing is printed on failure: statut goes back to the caller, which words it through
    // TexteEchecFactorisation.
    statut = A.Cholesky_tri(n, MVORESOL::ProgressionCholesky, 10);
    return statut == 0;
}

QString TexteEchecFactorisation(qint32 statut)
{
    // An interruption is known by the stop flag or a negative status; a positive status is passed
    // on to name the degree of freedom where the mechanism appears.
    return MVORESOL::ArretCholesky || statut < 0 ? QStringLiteral("calcul interrompu")
                                                 : MVORESOL::TexteMecanismeDdl(statut);
}

// Above this many massed equations every mode is not sought by the direct solution.
constexpr qint32 RangExtractionDirecte = 500;

// The 0-based equations that carry a mass: the rank of the diagonal M.
std::vector<qint32> EquationsMassiques(const double* masse, qint32 n)
{
    // Only strictly positive masses count. The equations come out in increasing order, and their
    // number decides between the direct and the Lanczos solution.
    std::vector<qint32> eqs;
    for (qint32 i = 0; i < n; ++i)
        if (masse[i] > 0)
            eqs.push_back(i);
    return eqs;
}

// Cyclic Jacobi rotations of the symmetric r x r matrix a (row-major): its eigenvalues end on its
// diagonal, the vectors in the columns of v.
void JacobiSymetrique(std::vector<double>& a, qint32 r, std::vector<double>& v)
{
    const auto at = [r](std::vector<double>& m, qint32 i, qint32 j) -> double& {
        return m[size_t(i) * size_t(r) + size_t(j)];
    };
    // v starts as the identity and collects the same column rotations as a, so that at the end
    // vᵀ·a·v, with the initial a, is diagonal.
    v.assign(size_t(r) * size_t(r), 0.0);
    for (qint32 i = 0; i < r; ++i)
        at(v, i, i) = 1.0;
    // A cap on the number of sweeps: past it, the matrix is left as the last sweep made it.
    for (int balayage = 0; balayage < 100; ++balayage) {
        double hors = 0, diag = 0;
        for (qint32 p = 0; p < r; ++p) {
            diag += at(a, p, p) * at(a, p, p);
            for (qint32 q = p + 1; q < r; ++q)
                hors += at(a, p, q) * at(a, p, q);
        }
        // Sums of squares are compared, so 1e-32 means a ratio of 1e-16 between the norms. A zero
        // matrix satisfies the test at once and returns with v = identity.
        if (hors <= 1e-32 * diag)
            return;
        for (qint32 p = 0; p < r; ++p)
            for (qint32 q = p + 1; q < r; ++q) {
                const double apq = at(a, p, q);
                // An off-diagonal term already zero needs no rotation, and would divide by zero
                // below.
                if (apq == 0)
                    continue;
                // t is the smaller root of t² + 2·theta·t - 1 = 0, which keeps the angle within 45
                // degrees. For the matrix (2 1; 1 2), theta = 0, t = 1 and c = s = 0.7071: the
                // diagonal becomes 1 and 3 and the off-diagonal term vanishes.
                const double theta = (at(a, q, q) - at(a, p, p)) / (2 * apq);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows on the result: the two loops form Rᵀ·a·R together, so
                // the second must read what the first wrote. Both old values are saved before
                // either is replaced.
                for (qint32 k = 0; k < r; ++k) {
                    const double akp = at(a, k, p), akq = at(a, k, q);
                    at(a, k, p) = c * akp - s * akq;
                    at(a, k, q) = s * akp + c * akq;
                }
                for (qint32 k = 0; k < r; ++k) {
                    const double apk = at(a, p, k), aqk = at(a, q, k);
                    at(a, p, k) = c * apk - s * aqk;
                    at(a, q, k) = s * apk + c * aqk;
                }
                for (qint32 k = 0; k < r; ++k) {
                    const double vkp = at(v, k, p), vkq = at(v, k, q);
                    at(v, k, p) = c * vkp - s * vkq;
                    at(v, k, q) = s * vkp + c * vkq;
                }
            }
    }
}

// Every mode when no fewer are asked than equations carry a mass (the Lanczos method cannot give
// them all): A = M^½ (K⁻¹)ₘₘ M^½, of order the rank, has the eigenvalues 1/ω²; the mode of the
// vector y is K⁻¹ M^½ y. K is factorised. The modes by increasing frequency.
bool ExtraireVPDirecte(TFMatrix& resultats, TMatSky& K, const double* masse, const std::vector<qint32>& eqs)
{
    using UMatriceFortran2::PCellMatD;
    const qint32 n = NbInconnues, r = qint32(eqs.size());
    Info(QStringLiteral("*** extraction directe sur les ") + QString::number(r) +
         QStringLiteral(" degrés de liberté portant une masse ***"));
    // The results matrix also serves as the work array: its columns are in turn the right-hand
    // sides, the solutions C and the modes. Only one term per column is set below, the others
    // being counted on as zero from the creation.
    UMatriceFortran2::LibererMatrice(resultats);
    UMatriceFortran2::CreerMatrice(resultats, QStringLiteral("MatResul"), UMatriceFortran2::tmDouble,
                                   LigneAmortissement(), r);
    // Column b: K⁻¹ √m_b e_b.
    for (qint32 b = 0; b < r; ++b)
        *PCellMatD(resultats, eqs[size_t(b)] + 1, b + 1) = std::sqrt(masse[eqs[size_t(b)]]);
    // The step from one column to the next is the full row count, which includes the rows of the
    // value and of the damping beyond the n equations.
    const qint64 ld = resultats.nli;
    // The columns are solved in groups of at most 32: r = 70 gives groups of 32, 32 and 6.
    for (qint32 b = 0; b < r; b += 32)
        if (K.Cholesky_solve_plusieurs(PCellMatD(resultats, 1, b + 1), ld, std::min(32, r - b), n, {}, 0) !=
            0) {
            // The columns hold partly solved right-hand sides at this point, so nothing is left
            // that could pass for modes.
            UMatriceFortran2::LibererMatrice(resultats);
            Info(QStringLiteral("calcul interrompu"), u'E');
            return false;
        }
    std::vector<double> A(size_t(r) * size_t(r)), Y;
    // A_ab = √m_a · column b at equation a, made exactly symmetric.
    const auto terme = [&](qint32 a, qint32 b) {
        return std::sqrt(masse[eqs[size_t(a)]]) * *PCellMatD(resultats, eqs[size_t(a)] + 1, b + 1);
    };
    // Each pair of opposite terms is averaged because rounding in the solutions makes them differ
    // slightly, and the Jacobi rotations assume a symmetric matrix.
    for (qint32 a = 0; a < r; ++a)
        for (qint32 b = 0; b < r; ++b)
            A[size_t(a) * size_t(r) + size_t(b)] = 0.5 * (terme(a, b) + terme(b, a));
    JacobiSymetrique(A, r, Y);
    // Largest 1/ω² first.
    std::vector<qint32> ordre(static_cast<size_t>(r));
    for (qint32 k = 0; k < r; ++k)
        ordre[size_t(k)] = k;
    // Only the indices are sorted; A and Y stay in place and are read through ordre. Diagonal
    // values 0.01 and 0.04 give the order (1, 0), so frequencies 5 then 10 rad/s. Equal values
    // keep their equation order.
    std::stable_sort(ordre.begin(), ordre.end(), [&](qint32 x, qint32 y) {
        return A[size_t(x) * size_t(r) + size_t(x)] > A[size_t(y) * size_t(r) + size_t(y)];
    });
    // Φ = C·Y row by row, in place.
    std::vector<double> ligne(static_cast<size_t>(r));
    // The new row i depends only on the old row i, so a buffer of r values is enough. It must be
    // complete before the row is overwritten, since each new term reads all the old ones.
    for (qint32 i = 1; i <= n; ++i) {
        for (qint32 k = 0; k < r; ++k) {
            double s = 0;
            for (qint32 b = 0; b < r; ++b)
                s += *PCellMatD(resultats, i, b + 1) * Y[size_t(b) * size_t(r) + size_t(ordre[size_t(k)])];
            ligne[size_t(k)] = s;
        }
        for (qint32 k = 0; k < r; ++k)
            *PCellMatD(resultats, i, k + 1) = ligne[size_t(k)];
    }
    for (qint32 k = 0; k < r; ++k) {
        const double mu = A[size_t(ordre[size_t(k)]) * size_t(r) + size_t(ordre[size_t(k)])];
        // A is positive definite: a value that rounding leaves non-positive has no finite ω.
        const double omega = mu > 0 ? std::sqrt(1 / mu) : 0.0;
        RangerMode(resultats, k + 1, PCellMatD(resultats, 1, k + 1), n, LigneValeurPropre(), omega);
    }
    Info(QString());
    return true;
}

} // namespace

// Returns false when no mode can be sought or a step fails, after a message. It returns true with
// an empty results matrix when the extraction ended normally but no value converged.
bool ExtraireVPMode3(TFMatrix& resultats, qint32 nev, const TMatMasses& masses)
{
    TMatSky& K = Rigidite();
    const qint32 n = NbInconnues;
    const TVector& mv = masses.MMVmasses;
    if (!mv.VcD || mv.sizvec < n)
        throw Exception(QStringLiteral("erreur conception : extraction sans vecteur des masses"));
    const double* masse = mv.VcD;
    // K⁻¹M has as many modes as equations carry a mass.
    const std::vector<qint32> massiques = EquationsMassiques(masse, n);
    const qint32 rang = qint32(massiques.size());
    if (rang == 0) {
        Info(QStringLiteral(">>> aucune masse sur les degrés de liberté libres : aucun mode propre"), u'E');
        return false;
    }
    // With 6 massed equations and 10 modes asked, the direct solution gives 6 modes. With 800 and
    // 900 asked, the Lanczos method is kept and limited to 799, since nev must stay below ncv,
    // itself bounded by the rank. A single massed equation always takes the direct route.
    const bool direct = nev >= rang && rang <= RangExtractionDirecte;
    const qint32 disponibles = direct ? rang : std::min(nev, rang - 1);
    if (disponibles < nev)
        Info(QStringLiteral("seulement ") + QString::number(disponibles) +
                 QStringLiteral(" modes propres pour ") + QString::number(nev) +
                 QStringLiteral(" demandés : ") + QString::number(rang) +
                 QStringLiteral(" degrés de liberté libres portent une masse"),
             u'V');
    nev = std::min(nev, disponibles);
    TReglage r;
    // The direct solution uses none of the ARPACK arrays, so their size limits must not stop it.
    if (!direct && !Regler(r, n, nev, UParams::ParamsCalcul.VP_SPCTR_DYN, true, rang))
        return false;

    // 1-3.
    if (!K.Triangulee()) {
        // Done once for the run: K stays factorised in place, and the following mass definitions
        // skip this block.
        Info(QStringLiteral("triangulation de l'opérateur"));
        qint32 statut = 0;
        if (!Factoriser(K, n, statut)) {
            Info(TexteEchecFactorisation(statut), u'E');
            return false;
        }
    }
    if (direct)
        return ExtraireVPDirecte(resultats, K, masse, massiques);

    // 4.
    Info(QStringLiteral("lancement de l'extraction des valeurs propres"));
    DernierCompte = -1;
    DebutAvct(100);
    const TBlasUnFil unFil;
    TTravail t(r, true);
    qint32* iparam = t.iparam.VcI;
    Parametres(iparam, 3);
    // A working copy: DSAUPD may replace the tolerance, and DSEUPD must then receive the value it
    // left.
    double tol = r.tol;

    // 5.
    qint32 info = Iterer(t, r, nev, tol, K, [masse, n](const double* x, double* y) {
        // B is the diagonal mass matrix, so the product is made term by term, and OP is K⁻¹·M.
        for (qint32 i = 0; i < n; ++i)
            y[i] = x[i] * masse[i];
    });

    // 6.
    if (info < 0) {
        Info(QStringLiteral(">>> erreur dans dsaupd, info = ") + QString::number(info) +
                 QStringLiteral("; nb vecteurs convergés = ") + QString::number(iparam[4]),
             u'E');
        Info(QStringLiteral("*** diminuez le nombre de vecteurs recherchés ***"), u'E');
        return false;
    }

    // 7.
    const qint32 infoSaupd = info;
    UArpack::TLogique rvec = UArpack::Vrai;
    // The factorised operator is K itself, which is a shift of zero; DSEUPD needs it to turn the
    // values of OP back into ω².
    double sigma = 0.0;
    qint32 ldz = n, infoSeupd = 0, ldv = n, nn = n, nevv = nev, ncv = r.ncv, lworkl = r.lworkl;
    // DSEUPD continues from the state DSAUPD left, so the arrays and sizes must be those of the
    // last DSAUPD call, unchanged.
    UArpack::DSEUPD(rvec, "A", t.select.VcL, t.d.MxD, t.z.MxD, ldz, sigma, "G", nn, r.which, nevv, tol,
                    t.resid.VcD, ncv, t.v.MxD, ldv, iparam, t.ipntr.VcI, t.workd.VcD, t.workl.VcD, lworkl,
                    infoSeupd);
    if (infoSeupd != 0) {
        Info(QStringLiteral(">>> erreur dans dseupd, info = ") + QString::number(infoSeupd), u'E');
        if (infoSaupd == 1)
            Info(QStringLiteral(">>> pas de convergence, le nb max d'itérations a été atteint"), u'E');
        if (infoSaupd == 3)
            Info(
                QStringLiteral(">>> impossible d'appliquer les shifts dans la mise à jour Arnoldi implicite, "
                               "essayez d'augmenter NCV"),
                u'E');
        return false;
    }

    // 8.
    RapportExtraction(3, r, iparam, tol);

    // 9.
    const qint32 nconv = std::clamp(iparam[4], 0, r.ncv);
    UMatriceFortran2::LibererMatrice(resultats);
    if (nconv == 0)
        return true;
    UMatriceFortran2::CreerMatrice(resultats, QStringLiteral("MatResul"), UMatriceFortran2::tmDouble,
                                   LigneAmortissement(), nconv);
    for (qint32 j = 1; j <= nconv; ++j) {
        // d holds ω²: 400 gives ω = 20 rad/s, that is 3.18 Hz, and -4 is stored as -2.
        const double dj = *PCellMatD(t.d, j, 1);
        if (dj < 0)
            Info(QStringLiteral("VP <0 : mode ") + QString::number(j), u'I');
        // A negative value keeps its sign in the row, never a NaN.
        const double omega = dj < 0 ? -std::sqrt(-dj) : std::sqrt(dj);
        RangerMode(resultats, j, PCellMatD(t.z, 1, j), n, LigneValeurPropre(), omega);
    }
    return true;
}

// Returns 0 on success, otherwise a code whose meaning depends on etape: 1 for the sizes or the
// factorisation, 2 for DSAUPD, 3 for DSEUPD. The caller needs both to choose its message.
qint32 ExtraireVPMode4(TFMatrix& resultats, qint32 nev, double q, qint32& etape)
{
    TMatSky& K = Rigidite();
    if (!MatriceGeometrique)
        throw Exception(QStringLiteral("erreur conception : flambement sans matrice géométrique"));
    const qint32 n = NbInconnues;
    // 1.
    etape = 1;
    TReglage r;
    if (!Regler(r, n, nev, UParams::ParamsCalcul.VP_SPCTR_FLB, false))
        return -1;

    // 2-4.
    TMatSky opinv(QStringLiteral("opinv"), K, false);
    // The operator becomes K - Kg/q, with Kg the geometric matrix: the problem solved is K·x =
    // λ'·(Kg/q)·x around λ' = 1, hence λ = λ'/q around 1/q. The sum is made apart from K, which
    // must remain usable for the products K·x.
    opinv.Add(-1.0 / q, *MatriceGeometrique);
    Info(QStringLiteral("triangulation de l'opérateur"));
    qint32 statut = 0;
    if (!Factoriser(opinv, n, statut))
        return statut;

    // 5.
    Info(QStringLiteral("lancement de l'extraction des valeurs propres"));
    etape = 2;
    DernierCompte = -1;
    DebutAvct(100);
    const TBlasUnFil unFil;
    TTravail t(r, false);
    qint32* iparam = t.iparam.VcI;
    Parametres(iparam, 4);
    double tol = r.tol;

    // 6.
    const qint32 info =
        Iterer(t, r, nev, tol, opinv, [&K, n](const double* x, double* y) { K.MxV(y, x, n); });

    // 7.
    if (info < 0)
        return info;

    // 8.
    etape = 3;
    UArpack::TLogique rvec = UArpack::Vrai;
    // The shift matches the operator above, where Kg/q enters with a factor of exactly 1; q is
    // taken out afterwards, when the values are stored.
    double sigma = 1.0;
    qint32 ldz = n, infoSeupd = 0, ldv = n, nn = n, nevv = nev, ncv = r.ncv, lworkl = r.lworkl;
    // v is given both as the basis and as the destination of the vectors, which ARPACK allows; the
    // basis is lost, but it is not needed again.
    UArpack::DSEUPD(rvec, "A", t.select.VcL, t.d.MxD, t.v.MxD, ldz, sigma, "G", nn, r.which, nevv, tol,
                    t.resid.VcD, ncv, t.v.MxD, ldv, iparam, t.ipntr.VcI, t.workd.VcD, t.workl.VcD, lworkl,
                    infoSeupd);
    if (infoSeupd != 0)
        return infoSeupd;

    // 9.
    etape = 4;
    RapportExtraction(4, r, iparam, tol);

    // 10.
    const qint32 nconv = std::clamp(iparam[4], 0, r.ncv);
    // Released even when nothing converged: the function then returns 0 with an empty matrix,
    // which the driver reports as false.
    UMatriceFortran2::LibererMatrice(resultats);
    if (nconv > 0) {
        // The rows stop at the value, as buckling has no damping; the cache is checked against
        // this same row count.
        UMatriceFortran2::CreerMatrice(resultats, QStringLiteral("MatResul"), UMatriceFortran2::tmDouble,
                                       LigneValeurPropre(), nconv);
        // Dividing by q returns to the factor on the real geometric matrix: with q = 10, a
        // computed value of 25 is stored as 2.5.
        for (qint32 j = 1; j <= nconv; ++j)
            RangerMode(resultats, j, PCellMatD(t.v, 1, j), n, LigneValeurPropre(), *PCellMatD(t.d, j, 1) / q);
    }
    // 11.
    return 0;
}

namespace {

// With no provider installed the list is empty, and the dynamic search ends successfully without
// extracting anything.
std::vector<TMatMasses*> DefinitionsMasses()
{
    if (!MVOCONS::FonctionMatricesMasses)
        return {};
    return MVOCONS::FonctionMatricesMasses();
}

// A cached results matrix of the expected row count; false after the message box.
bool LireCache(TFMatrix& M, const QString& fichier, qint32 lignes)
{
    try {
        TFMatrix lu;
        UMatriceFortran2::ChargerMatrice(lu, fichier, true);
        // A file that loads but has the wrong row count or element type throws the same exception
        // type as a failed read, so both end in the one message below.
        if (lu.nli != lignes || lu.typelt != UMatriceFortran2::tmDouble || !lu.MxD) {
            UMatriceFortran2::LibererMatrice(lu);
            throw Exception(fichier);
        }
        // The previous results are released only once the file has been accepted, so a failed read
        // leaves M as it was.
        UMatriceFortran2::LibererMatrice(M);
        M = lu;
        return true;
    } catch (const Exception&) {
        KQZR::Utils::MessageSouris(QStringLiteral("erreur à la lecture des résultats dans ") + fichier);
        return false;
    }
}

bool EcrireCache(const TFMatrix& M, const QString& fichier)
{
    // An empty matrix, the result of an extraction without converged values, counts as a success
    // and writes no file.
    if (!M.mat)
        return true;
    try {
        UMatriceFortran2::EnregistrerMatrice(M, fichier);
        return true;
    } catch (const Exception&) {
        KQZR::Utils::MessageSouris(QStringLiteral("erreur à l'écriture des résultats dans ") + fichier);
        return false;
    }
}

double JoursEcoules(const QElapsedTimer& chrono)
{
    return double(chrono.elapsed()) / 86400000.0;
}

} // namespace

// The first definition that fails ends the search with false; the ones before it keep their
// results, and those after it are not treated.
bool RechercheVPDynamique()
{
    const qint32 n = NbInconnues;
    const std::vector<TMatMasses*> definitions = DefinitionsMasses();
    // 1.
    Info(QStringLiteral(">>>> Recherche des valeurs propres (dynamique)"));
    Info(QStringLiteral("nombre d'inconnues (rang de la matrice) : ") + QString::number(n));
    Info(QStringLiteral("- nb de matrices masses à traiter : ") + QString::number(definitions.size()));
    QElapsedTimer chrono;
    chrono.start();
    TexteAmortissements.clear();
    // 3.
    struct TLiberation
    {
        // A local guard, so that the damping matrices are released on the early returns and on
        // exceptions as well. They must be created again before another search that needs them.
        ~TLiberation() { LibererMatricesAmortissement(); }
    } liberation;
    // 2.
    for (size_t k = 0; k < definitions.size(); ++k) {
        TMatMasses* mm = definitions[k];
        if (!mm)
            continue;
        // The number follows the position in the list, null entries included, so a cache name
        // stays attached to its definition: the third one uses the key "23".
        const qint32 i = qint32(k) + 1;
        DebutAvct(100);
        Info(QStringLiteral(">>>> Traitement matrice masses n° ") + QString::number(i));
        Info(QString::asprintf("Masse totale mobilisée : %.2f kg", mm->MasseTotale));
        const QString fichier = MVORESOL::FichierCache(QStringLiteral("2") + QString::number(i));
        if (UGlobAnalyse::ModeResultats == 2) {
            if (!LireCache(mm->MMMatResulVP, fichier, LigneAmortissement()))
                return false;
            // The damping text of the listings, as a calculation would give it.
            CalculerAmortissementsModaux(mm->MMMatResulVP);
            continue;
        }
        if (!ExtraireVPMode3(mm->MMMatResulVP, mm->MMNbrVPextraits, *mm))
            return false;
        // This comes before the trace, which prints the text built here, and before the cache is
        // written, so that the saved matrix has its damping row filled.
        CalculerAmortissementsModaux(mm->MMMatResulVP);
        TraceValeursPropres(mm->MMMatResulVP);
        if (UGlobAnalyse::ModeResultats == 1 && !EcrireCache(mm->MMMatResulVP, fichier))
            return false;
    }
    // 4.
    AfficherDureeCalcul(JoursEcoules(chrono));
    return true;
}

bool RechercheVPFlambement(TFMatrix& resultats, qint32 nev)
{
    // 1.
    Info(QStringLiteral(">>>> Recherche des valeurs propres (flambement)"));
    Info(QStringLiteral("nombre d'inconnues (rang de la matrice) : ") + QString::number(NbInconnues));
    DebutAvct(100);
    QElapsedTimer chrono;
    chrono.start();
    // 2.
    const QString fichier = MVORESOL::FichierCache(QStringLiteral("3"));
    // 3.
    if (UGlobAnalyse::ModeResultats == 2) {
        if (!LireCache(resultats, fichier, LigneValeurPropre()))
            return false;
    } else {
        TReglage r;
        // The sizes do not depend on q, so they are checked once, with messages, before the
        // attempts; r is not used further.
        if (!Regler(r, NbInconnues, nev, UParams::ParamsCalcul.VP_SPCTR_FLB))
            return false;
        // 4.
        qint32 code = 0, etape = 0;
        // Up to six attempts, with q = 1, 10, ... 100000. Each one reduces the share of the
        // geometric matrix in K - Kg/q, bringing it nearer to K when the preceding one could not
        // be factorised. Any other failure code also moves on to the next q, and the message
        // describes the last attempt.
        for (double q = 1; q <= 100000; q *= 10) {
            code = ExtraireVPMode4(resultats, nev, q, etape);
            if (code == 0)
                break;
        }
        if (code != 0) {
            if (etape == 1) {
                Info(TexteEchecFactorisation(code), u'E');
            } else if (etape == 2) {
                Info(QStringLiteral(">>> erreur extraction, info = ") + QString::number(code), u'E');
                Info(QStringLiteral("*** diminuez le nombre de vecteurs recherchés ***"), u'E');
            } else {
                Info(QStringLiteral(">>> erreur dans le calcul des résultats, info = ") +
                         QString::number(code),
                     u'E');
            }
            return false;
        }
        // 5.
        TraceValeursPropres(resultats);
        if (UGlobAnalyse::ModeResultats == 1 && !EcrireCache(resultats, fichier))
            return false;
    }
    // 6.
    AfficherDureeCalcul(JoursEcoules(chrono));
    // A normal end without a converged value leaves no matrix and so counts as no result.
    return resultats.mat != nullptr;
}

// Fills the damping row by one of three rules: a mean of the ratios weighted by strain energy
// (mode 1), a table by frequency (mode 2), or else one constant ratio.
void CalculerAmortissementsModaux(TFMatrix& resultats)
{
    const qint32 mode = UOptionsEtude::ModeAmortissement;
    // 1-2.
    TexteAmortissements = TexteNdC(303, 0, 1, false);
    if (mode == 1)
        TexteAmortissements += TexteNdC(304, 0, 0, false);
    else if (mode == 2)
        TexteAmortissements += TexteNdC(305, 0, 0, false);
    else
        TexteAmortissements += Formater(TexteNdC(230, 0, 0, false), UOptionsEtude::ValeurAmortissement * 100);
    TexteAmortissements += CRLF;
    // The heading is already written, so the listings keep it even when there are no modes or the
    // matrix has no damping row.
    if (!resultats.MxD || resultats.nli < LigneAmortissement())
        return;
    const qint32 n = std::min(NbInconnues, resultats.nli);
    const std::vector<double>& taux = UValeursCalcul::TauxAmortissement;
    const std::vector<double>& table = UOptionsEtude::TableAmortissement;
    // 3.
    for (qint32 j = 1; j <= resultats.nco; ++j) {
        const double omega = *PCellMatD(resultats, LigneValeurPropre(), j);
        const double f = omega / (2 * std::numbers::pi);
        QString tete = QString::asprintf("%4d%13.2f", j, f);
        double xi = 0;
        if (mode == 1) {
            double somme = 0, sommeXi = 0;
            for (size_t i = 0; i < taux.size(); ++i) {
                // Matrix i goes with ratio i. A ratio without a matrix contributes no energy and
                // still gets its line in the text.
                const TMatSky* A = i < MatricesRigidite.size() ? MatricesRigidite[i].get() : nullptr;
                const double e = A ? EnergieModale(PCellMatD(resultats, 1, j), *A) : 0.0;
                somme += e;
                // Energies 3 and 1 with ratios 0.02 and 0.06 give (0.06 + 0.06) / 4 = 0.03.
                sommeXi += e * taux[i];
                TexteAmortissements += tete +
                                       QString::asprintf(TexteNdC(306, 0, 0, false).toUtf8().constData(),
                                                         taux[i], e, e * taux[i]) +
                                       CRLF;
                // Seventeen blanks are the width of the mode number and frequency (4 + 13), which
                // keeps the columns aligned under the first line of the mode.
                tete = QString(17, u' ');
            }
            // No strain energy at all leaves the mode undamped rather than NaN.
            xi = somme != 0 ? sommeXi / somme : 0.0;
            TexteAmortissements += tete + Formater(TexteNdC(307, 0, 0, false), xi) + CRLF;
        } else if (mode == 2) {
            // Pairs (frequency, ratio) from (0, first ratio); an unpaired last frequency is ignored.
            const size_t paires = table.size() / 2;
            // Searched from the end for the last frequency not above f, with no interpolation, so
            // the table must be in increasing order. With pairs (0, 0.05) and (10, 0.03), f = 8
            // takes 0.05 and f = 12 takes 0.03. The first pair also serves any f below it, and an
            // empty table leaves 0.
            for (size_t k = paires; k-- > 0;)
                if (table[2 * k] <= f || k == 0) {
                    xi = table[2 * k + 1];
                    break;
                }
            TexteAmortissements += tete + QString::asprintf("%8.2f", xi) + CRLF;
        } else {
            xi = UOptionsEtude::ValeurAmortissement;
        }
        *PCellMatD(resultats, LigneAmortissement(), j) = xi;
    }
    Q_UNUSED(n);
}

void TraceValeursPropres(const TFMatrix& resultats)
{
    using namespace UCalculsTest;
    if (!OptionTraceActive(OptionVP))
        return;
    // 1.
    QString t = QStringLiteral("VALEURS PROPRES") + CRLF;
    // An empty matrix still gives the headings and the damping text, but no values.
    const bool valeurs = resultats.MxD && resultats.nli >= LigneValeurPropre();
    for (qint32 j = 1; valeurs && j <= resultats.nco; ++j)
        t += QString::asprintf("%.4g",
                               *PCellMatD(resultats, LigneValeurPropre(), j) / (2 * std::numbers::pi)) +
             CRLF;
    // 2.
    t += TexteAmortissements + CRLF + QStringLiteral("VECTEURS PROPRES") + CRLF;
    // 3.
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    const UUnites::TUniteCourante* g = UUnites::UnitesCourantes.Grandeurs;
    TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
    for (qint32 j = 1; valeurs && j <= resultats.nco; ++j)
        for (qint32 k = 0; noeuds && k < noeuds->Count(); ++k) {
            const TNoeud* nd = noeuds->Items(k);
            if (!nd || nd->IxNdCal0 < 0)
                continue;
            for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                const qint32 c = ComposanteDdl(d);
                // A negative support type prints a fixed word in place of the displacement, so the
                // output keeps one line for each degree of freedom.
                if (nd->typeNdCal == 0 && nd->Appui && nd->Appui->TypeApp(c) < 0) {
                    t += QStringLiteral("appui") + CRLF;
                    continue;
                }
                const qint32 r = NumeroDdl(nd->IxNdCal0, d);
                // A degree of freedom whose equation number falls outside the matrix rows is
                // printed as zero instead of being read.
                const double x = r >= 1 && r <= resultats.nli ? *PCellMatD(resultats, r, j) : 0.0;
                const bool rotation = c > 3;
                t += MvoListG::FormatValeurUnite(
                         rotation, 0, g[rotation ? UUnites::guAngle : UUnites::guLongueur].Decimales, x) +
                     CRLF;
            }
        }
    // 4.
    AjouterResultatTest(t);
}

// Returns xᵀ·A·x without the factor ½, which would cancel in the weighted mean of the ratios. Only
// the equations common to the model and to A are used.
double EnergieModale(const double* x, const TMatSky& A)
{
    const qint32 n = std::min(NbInconnues, A.NbCols());
    if (n <= 0)
        return 0;
    std::vector<double> ax(size_t(n), 0.0);
    A.MxV(ax.data(), x, n);
    double e = 0;
    for (qint32 i = 0; i < n; ++i)
        e += x[i] * ax[size_t(i)];
    return e;
}

QString TexteDuree(double jours)
{
    jours = std::max(jours, 0.0);
    const qint64 entiers = qint64(std::floor(jours));
    // Rounded to the millisecond: 1.5 days leaves 0.5 x 86,400,000 = 43,200,000 ms, shown as "1 j,
    // 12:00:00".
    const qint64 ms = qint64(std::nearbyint((jours - double(entiers)) * 86400000.0));
    QString t = QStringLiteral("calcul terminé en ");
    if (entiers >= 1)
        t += QString::number(entiers) + QStringLiteral(" j, ");
    // Rounding can reach a full 86,400,000 ms, which QTime would wrap to 00:00:00; the cap keeps
    // 23:59:59.
    return t +
           QTime(0, 0).addMSecs(qint32(std::min<qint64>(ms, 86399999))).toString(QStringLiteral("HH:mm:ss"));
}

void AfficherDureeCalcul(double jours)
{
    Info(TexteDuree(jours));
}

void CreerMatricesAmortissement()
{
    // Cleared before the test, so that a study without energy-weighted damping does not keep the
    // matrices of an earlier one.
    MatricesRigidite.clear();
    if (!UOptionsEtude::OptionDynamique || UOptionsEtude::AmortissementAbsent ||
        UOptionsEtude::ModeAmortissement != 1 || !MatriceRigidite)
        return;
    // One matrix per ratio, in the same order, since the damping calculation pairs them by index.
    // The assembled stiffness matrix must already exist, because each is constructed from it.
    const std::vector<double>& taux = UValeursCalcul::TauxAmortissement;
    for (size_t i = 0; i < taux.size(); ++i)
        MatricesRigidite.push_back(std::make_unique<TMatSky>(
            QStringLiteral("matrigamort") + QString::number(i), *MatriceRigidite, true));
}

void DemarrerModule()
{
    TexteAmortissements.clear();
    DernierCompte = -1;
}

void ArreterModule()
{
    TexteAmortissements = QString();
}

} // namespace UResolVP
