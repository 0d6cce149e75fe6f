// The 30 lowest modes of regular 3D frames (about 10^4, 5·10^4 and 10^5 free DOF, masses from the
// frame's self weight lumped at the nodes): the program's extraction (UResolVP::ExtraireVPMode3)
// against a plain ARPACK shift-invert loop over the same skyline factor, and against the same
// loop over a CHOLMOD factor of the same stiffness, in one run. The factorisations are timed apart
// from the Lanczos loops; the eigenvalues of the three sides are compared.
#include "AnalyseBanc.h"
#include "PortiqueBanc.h"

#include "app/UDemarrage.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UResolVP.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_MASSES.h"
#include "model/UParams.h"
#include "numeric/UBlasUnFil.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

extern "C" {
void dsaupd_(int* ido, const char* bmat, int* n, const char* which, int* nev, double* tol, double* resid,
             int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
             int* lworkl, int* info, size_t lbmat, size_t lwhich);
void dseupd_(int* rvec, const char* howmny, int* select, double* d, double* z, int* ldz, double* sigma,
             const char* bmat, int* n, const char* which, int* nev, double* tol, double* resid, int* ncv,
             double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl, int* lworkl,
             int* info, size_t lhowmny, size_t lbmat, size_t lwhich);
}

namespace {

constexpr int Nev = 30;

double Secondes(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The lumped masses of the self-weight case at every translation of each calculation node, as
// the engine's mass definitions give them.
std::vector<double> MassesPoidsPropre(const TChrgt* pp)
{
    using namespace MVOCAGL;
    std::vector<double> masses(size_t(std::max(NbDdlTotal, 1)), 0.0);
    MVOCONS::AjouterChargeMasse(masses.data(), pp, -1);
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        const qint32 b = NumeroDdl(i0, 2);
        if (b <= 0)
            continue;
        const double m = masses[size_t(b - 1)];
        for (qint32 d = 1; d <= NbDdlNoeud; ++d)
            if (const qint32 c = NumeroDdl(i0, d); c >= 1)
                masses[size_t(c - 1)] = d <= NbTranslations ? m : 0.0;
    }
    return masses;
}

struct TBoucle
{
    std::vector<double> valeurs; // ω², ascending
    int iterations = 0;
    int produits = 0; // OP x
};

// ARPACK's shift-invert loop with the settings of the program's extraction (ncv from VP_NVL,
// tolerance VP_TOL, 300 restarts at most, OpenBLAS on one thread): OP = S⁻¹B with S factorised,
// mode 3 (S = K, B = M, sigma 0) or mode 4 (S = K − G/q, B = K, sigma 1), the vectors computed.
TBoucle BouclePlaine(TMatSky& S, const std::function<void(const double* x, double* y)>& B, int mode,
                     qint32 spectre)
{
    const TBlasUnFil unFil;
    int n = MVOCAGL::NbInconnues, nev = Nev;
    int ncv = std::min(std::max(std::max(UParams::ParamsCalcul.VP_NVL, 1) * nev, nev + 1), n);
    int ldv = n, lworkl = ncv * (ncv + 8), info = 0, ido = 0;
    double tol = UParams::ParamsCalcul.VP_TOL;
    const char* which[5] = {"LA", "SA", "LM", "SM", "BE"};
    const char* w = which[std::clamp(spectre, 0, 4)];
    const size_t nn = static_cast<size_t>(n);
    std::vector<double> resid(nn), v(nn * static_cast<size_t>(ncv)), workd(3 * nn),
        workl(static_cast<size_t>(lworkl)), tmp(nn);
    int iparam[11] = {1, 0, 300, 1, 0, 0, mode, 0, 0, 0, 0}, ipntr[11] = {};
    for (;;) {
        dsaupd_(&ido, "G", &n, w, &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, workd.data(),
                workl.data(), &lworkl, &info, 1, 2);
        double* x = workd.data() + ipntr[0] - 1;
        double* y = workd.data() + ipntr[1] - 1;
        if (ido == -1) {
            B(x, tmp.data());
        } else if (ido == 1) {
            std::copy_n(workd.data() + ipntr[2] - 1, n, tmp.data());
        } else if (ido == 2) {
            B(x, y);
            continue;
        } else {
            break;
        }
        S.Cholesky_solve(tmp.data(), n, {}, 0);
        std::copy_n(tmp.data(), n, y);
    }
    TBoucle r;
    r.iterations = iparam[2];
    r.produits = iparam[8];
    if (info < 0)
        return r;
    int rvec = 1, ldz = n;
    double sigma = mode == 4 ? 1 : 0;
    std::vector<int> select(static_cast<size_t>(ncv));
    std::vector<double> d(static_cast<size_t>(nev)), z(nn * static_cast<size_t>(ncv));
    dseupd_(&rvec, "A", select.data(), d.data(), z.data(), &ldz, &sigma, "G", &n, w, &nev, &tol, resid.data(),
            &ncv, v.data(), &ldv, iparam, ipntr, workd.data(), workl.data(), &lworkl, &info, 1, 1, 2);
    if (info == 0) {
        r.valeurs.assign(d.begin(), d.begin() + std::clamp(iparam[4], 0, nev));
        std::sort(r.valeurs.begin(), r.valeurs.end());
    }
    return r;
}

TBoucle BoucleMode3(TMatSky& K, const std::vector<double>& masses)
{
    const double* m = masses.data();
    const qint32 n = MVOCAGL::NbInconnues;
    return BouclePlaine(
        K,
        [m, n](const double* x, double* y) {
            for (qint32 i = 0; i < n; ++i)
                y[i] = m[i] * x[i];
        },
        3, UParams::ParamsCalcul.VP_SPCTR_DYN);
}

// The values of a result matrix's value row, each through f, ascending.
std::vector<double> Valeurs(const TFMatrix& res, const std::function<double(double)>& f)
{
    std::vector<double> v;
    for (qint32 j = 1; j <= res.nco; ++j)
        v.push_back(f(*UMatriceFortran2::PCellMatD(res, MVOCAGL::LigneValeurPropre(), j)));
    std::sort(v.begin(), v.end());
    return v;
}

double EcartRelatif(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1;
    double e = 0;
    for (size_t i = 0; i < a.size(); ++i)
        e = std::max(e, std::abs(a[i] - b[i]) / std::abs(b[i]));
    return e;
}

void Assembler(qint32 n, qint32 m, MVOCAGL::TModeMatrig stockage, TChrgt*& pp)
{
    MVOCAGL::ModeMatrig = stockage;
    AnalyseBanc::DebuterAnalyse(0);
    pp = PortiqueBanc::Portique(n, m, 1, true);
    MVOCONS::NumeroterSysteme();
    MVOCONS::AssemblerSysteme();
}

void Terminer()
{
    MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
    AnalyseBanc::TerminerAnalyse();
    PortiqueBanc::Liberer();
}

void BM_Mode3(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0)), m = qint32(state.range(1));
    for (auto _ : state) {
        // (a) The skyline: one factorisation, then the program's extraction and the plain loop.
        TChrgt* pp = nullptr;
        Assembler(n, m, MVOCAGL::TModeMatrig::Profil, pp);
        const qint32 inconnues = MVOCAGL::NbInconnues;
        const std::vector<double> masses = MassesPoidsPropre(pp);
        TMatSky& K = *MVOCAGL::MatriceRigidite;
        const double tFact = Secondes([&] { K.Cholesky_tri(inconnues, {}, 0); });
        TMatMasses* mm = TMatMasses::Create();
        UMatriceFortran2::CreerVecteur(mm->MMVmasses, QStringLiteral("MMVmasses"), UMatriceFortran2::tmDouble,
                                       qint32(masses.size()));
        std::copy(masses.begin(), masses.end(), mm->MMVmasses.VcD);
        // The extraction's report gives its restarts and OP x products.
        qint32 iterationsProg = 0, produitsProg = 0;
        UGlobAnalyse::ProcInfoCalcul = [&](const QString& t, double, QChar, qint32) {
            const auto nombre = [&t](const QString& debut, qint32& v) {
                if (t.startsWith(debut))
                    v = t.mid(debut.size()).trimmed().toInt();
            };
            nombre(QStringLiteral("- nombre d'itérations de la mise à jour implicite d'Arnoldi : "),
                   iterationsProg);
            nombre(QStringLiteral("- nombre d'opérations externes OP*x : "), produitsProg);
        };
        // Each side twice, the faster run kept: the machine's load moves between runs. The order
        // changes between the two, so that neither side always follows the other.
        std::vector<double> prog;
        double tProg = 1e300, tPlaine = 1e300;
        TBoucle plaine;
        for (int essai = 0; essai < 2; ++essai) {
            const auto lancerPlaine = [&] {
                tPlaine = std::min(tPlaine, Secondes([&] { plaine = BoucleMode3(K, masses); }));
            };
            if (essai == 0)
                lancerPlaine();
            TFMatrix res;
            bool ok = false;
            tProg = std::min(tProg, Secondes([&] { ok = UResolVP::ExtraireVPMode3(res, Nev, *mm); }));
            prog = ok ? Valeurs(res, [](double w) { return w * std::abs(w); }) : std::vector<double>{};
            UMatriceFortran2::LibererMatrice(res);
            if (essai == 1)
                lancerPlaine();
        }
        Terminer();
        UGlobAnalyse::ProcInfoCalcul = {};

        // (b) The same stiffness factorised by CHOLMOD, the same plain loop.
        Assembler(n, m, MVOCAGL::TModeMatrig::Creuse, pp);
        TMatSky& C = *MVOCAGL::MatriceRigidite;
        const std::vector<double> massesC = MassesPoidsPropre(pp);
        const double tFactC = Secondes([&] { C.Cholesky_tri(inconnues, {}, 0); });
        TBoucle creuse;
        const double tCreuse = Secondes([&] { creuse = BoucleMode3(C, massesC); });
        Terminer();

        state.SetIterationTime(tProg);
        state.counters["inconnues"] = inconnues;
        state.counters["t_factorisation_profil"] = tFact;
        state.counters["t_programme"] = tProg;
        state.counters["t_arpack_profil"] = tPlaine;
        state.counters["rapport_programme_arpack"] = tProg / tPlaine;
        state.counters["iterations_programme"] = iterationsProg;
        state.counters["produits_OPx_programme"] = produitsProg;
        state.counters["iterations_arpack"] = plaine.iterations;
        state.counters["produits_OPx_arpack"] = plaine.produits;
        // The random starts differ: the time per OP x product compares the same work.
        state.counters["rapport_par_OPx"] =
            (tProg / std::max(produitsProg, 1)) / (tPlaine / std::max(plaine.produits, 1));
        state.counters["t_factorisation_creuse"] = tFactC;
        state.counters["t_arpack_creux"] = tCreuse;
        state.counters["rapport_creux_profil"] = (tFactC + tCreuse) / (tFact + tPlaine);
        state.counters["ecart_programme_arpack"] = EcartRelatif(prog, plaine.valeurs);
        state.counters["ecart_creux_profil"] = EcartRelatif(creuse.valeurs, plaine.valeurs);
    }
}

// Buckling (mode 4, q = 1) of the frame under a compression P in every column: the program's
// ExtraireVPMode4 (its factorisation of K − G included) against the plain loop with the same
// factorisation, on the skyline.
void BM_Mode4(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0)), m = qint32(state.range(1));
    for (auto _ : state) {
        TChrgt* pp = nullptr;
        Assembler(n, m, MVOCAGL::TModeMatrig::Profil, pp);
        const qint32 inconnues = MVOCAGL::NbInconnues;
        for (TElt* e : UEltsGlb::BarresDuModele) {
            auto* b = static_cast<TBarre*>(e);
            e->TorsFlb = TV6R();
            if (b->Nds[0]->Co.y != b->Nds[1]->Co.y)
                e->TorsFlb(1) = 1e6;
        }
        MVOCONS::ConstruireMatriceGeometrique();
        TMatSky& G = *MVOCAGL::MatriceGeometrique;
        G.Add(-2.0, G);
        TMatSky& K = *MVOCAGL::MatriceRigidite;
        double tProg = 1e300, tPlaine = 1e300, tFact = 1e300, tFactProg = 1e300;
        std::vector<double> prog;
        TBoucle plaine;
        // The program's factorisation is timed from its messages; its report gives its OP x count.
        qint32 produitsProg = 0;
        auto debutFact = std::chrono::steady_clock::now();
        UGlobAnalyse::ProcInfoCalcul = [&](const QString& t, double, QChar, qint32) {
            const auto maintenant = std::chrono::steady_clock::now();
            if (t.startsWith(QStringLiteral("triangulation de l'opérateur")))
                debutFact = maintenant;
            else if (t.startsWith(QStringLiteral("lancement de l'extraction")))
                tFactProg =
                    std::min(tFactProg, std::chrono::duration<double>(maintenant - debutFact).count());
            const QString debut = QStringLiteral("- nombre d'opérations externes OP*x : ");
            if (t.startsWith(debut))
                produitsProg = t.mid(debut.size()).trimmed().toInt();
        };
        for (int essai = 0; essai < 2; ++essai) {
            TFMatrix res;
            qint32 etape = 0, code = -1;
            tProg =
                std::min(tProg, Secondes([&] { code = UResolVP::ExtraireVPMode4(res, Nev, 1.0, etape); }));
            prog = code == 0 ? Valeurs(res, [](double l) { return l; }) : std::vector<double>{};
            UMatriceFortran2::LibererMatrice(res);
            double tf = 0;
            const double t = Secondes([&] {
                TMatSky opinv(QStringLiteral("opinv"), K, false);
                opinv.Add(-1.0, G);
                tf = Secondes([&] { opinv.Cholesky_tri(inconnues, {}, 0); });
                plaine = BouclePlaine(
                    opinv, [&K, inconnues](const double* x, double* y) { K.MxV(y, x, inconnues); }, 4,
                    UParams::ParamsCalcul.VP_SPCTR_FLB);
            });
            tPlaine = std::min(tPlaine, t);
            tFact = std::min(tFact, tf);
        }
        Terminer();
        UGlobAnalyse::ProcInfoCalcul = {};
        state.SetIterationTime(tProg);
        state.counters["inconnues"] = inconnues;
        state.counters["t_programme"] = tProg;
        state.counters["t_arpack_profil"] = tPlaine;
        state.counters["t_factorisation"] = tFact;
        state.counters["rapport_programme_arpack"] = tProg / tPlaine;
        state.counters["produits_OPx_arpack"] = plaine.produits;
        state.counters["t_factorisation_programme"] = tFactProg;
        state.counters["produits_OPx_programme"] = produitsProg;
        state.counters["ecart_programme_arpack"] = EcartRelatif(prog, plaine.valeurs);
        state.counters["valeurs"] = double(prog.size());
    }
}
BENCHMARK(BM_Mode4)->Args({10, 14})->Args({20, 18})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// 10 x 10 bays, 14 storeys: 10 164 free DOF; 20 x 20 x 18: 47 628; 25 x 25 x 26: 105 456.
BENCHMARK(BM_Mode3)->Args({10, 14})->Args({20, 18})->Args({25, 26})->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
