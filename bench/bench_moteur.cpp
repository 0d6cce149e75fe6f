// The engine's phases timed apart.
// - BM_Numerotation, BM_Assemblage, BM_Factorisation, BM_Solution: a regular 3D building frame
//   built in memory (Y vertical, one segment per bar), about 10^4 and 5·10^4 DOF, on the skyline
//   and on the compressed columns (the fourth argument: 0 skyline, 1 compressed) of the same matrix.
// - BM_Etude/etude/stockage: the batch road (`Tramvik61 --batch`) on three studies, each phase
//   timed apart (reading, numbering, assembly, factorisation, solution with the reactions, bar
//   forces, node results, listings, the rest): 0 and 1 the 50k and 100k frames that
//   ../shared/bench/frame.py writes into the build's temp folder at the start, 2 a plane frame of
//   3,060 nodes with the default subdivision of its bars (written here); stockage 0 skyline (only
//   when its values take at most 2 GB and a quarter of the available memory), 1 compressed.
// Both report the stored entries, the profile's size and the factorisation's floating-point
// operations (CHOLMOD's count on the compressed columns).
#include "AnalyseBanc.h"
#include "PortiqueBanc.h"

#include "app/UCalcul.h"
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "numeric/UMatSky.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

enum Phase { Numerotation, Assemblage, Factorisation, Solution };

// The skyline factorisation's operations on the leading n block: the entry (i, j) of column j
// (top t_j) takes an inner product over the rows both columns hold above i, i - max(t_i, t_j)
// terms of two operations each, and the diagonal a square root.
double OperationsProfil(const TMatSky& K, qint32 n)
{
    std::vector<qint32> haut(size_t(n) + 1);
    for (qint32 j = 1; j <= n; ++j)
        haut[size_t(j)] = j - K.HtCol(j) + 1;
    double operations = 0;
    for (qint32 j = 1; j <= n; ++j) {
        const qint32 tj = haut[size_t(j)];
        for (qint32 i = tj; i <= j; ++i)
            operations += 2.0 * double(i - std::max(haut[size_t(i)], tj));
        operations += 1;
    }
    return operations;
}

void Mesurer(benchmark::State& state, Phase phase)
{
    const qint32 n = qint32(state.range(0)), m = qint32(state.range(1));
    const qint32 segments = state.range(2) > 0 ? qint32(state.range(2)) : 1;
    MVOCAGL::ModeMatrig = state.range(3) > 0 ? MVOCAGL::TModeMatrig::Creuse : MVOCAGL::TModeMatrig::Profil;
    AnalyseBanc::DebuterAnalyse(0);
    PortiqueBanc::Portique(n, m, segments);
    for (auto _ : state) {
        if (phase != Numerotation)
            state.PauseTiming();
        MVOCONS::NumeroterSysteme();
        if (phase == Assemblage)
            state.ResumeTiming();
        if (phase >= Assemblage)
            MVOCONS::AssemblerSysteme();
        if (phase == Factorisation)
            state.ResumeTiming();
        if (phase >= Factorisation)
            MVOCAGL::MatriceRigidite->Cholesky_tri(MVOCAGL::NbInconnues, {}, 0);
        if (phase == Solution) {
            state.ResumeTiming();
            MVOCAGL::MatriceRigidite->Cholesky_solve(UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, 1, 1),
                                                     MVOCAGL::NbInconnues, {}, 0);
        }
        benchmark::ClobberMemory();
    }
    TMatSky& K = *MVOCAGL::MatriceRigidite;
    state.counters["inconnues"] = MVOCAGL::NbInconnues;
    state.counters["termes"] = double(K.NbValeursStockees());
    state.counters["profil"] = double(K.NbElts());
    double flops = 0;
    if (K.Creuse()) {
        flops = const_cast<TMatCreuse*>(K.StockageCreux())->OperationsFacteur(MVOCAGL::NbInconnues);
    } else {
        flops = OperationsProfil(K, MVOCAGL::NbInconnues);
    }
    state.counters["flops"] = flops;
    MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
    AnalyseBanc::TerminerAnalyse();
    PortiqueBanc::Liberer();
}

void MesurerOuSignaler(benchmark::State& s, Phase phase)
{
    try {
        Mesurer(s, phase);
    } catch (...) {
        s.SkipWithError(("erreur : " + UGlobAnalyse::DernierTexteErreur).toStdString().c_str());
        AnalyseBanc::TerminerAnalyse();
    }
}

void BM_Numerotation(benchmark::State& s)
{
    MesurerOuSignaler(s, Numerotation);
}
void BM_Assemblage(benchmark::State& s)
{
    MesurerOuSignaler(s, Assemblage);
}
void BM_Factorisation(benchmark::State& s)
{
    MesurerOuSignaler(s, Factorisation);
}
void BM_Solution(benchmark::State& s)
{
    MesurerOuSignaler(s, Solution);
}

// 10 x 10 bays, 14 storeys: 10 164 free DOF; 20 x 20 bays, 18 storeys: 47 628; each on both
// storages.
#define TAILLES                                                                                              \
    ->Args({10, 14, 1, 0})                                                                                   \
        ->Args({10, 14, 1, 1})                                                                               \
        ->Args({20, 18, 1, 0})                                                                               \
        ->Args({20, 18, 1, 1})                                                                               \
        ->Unit(benchmark::kMillisecond)
// The numbering also with inner calculation points (5 segments per bar, 3 x 3 x 4 and 6 x 6 x 6).
BENCHMARK(BM_Numerotation) TAILLES->Args({3, 4, 5, 0})->Args({6, 6, 5, 0});
BENCHMARK(BM_Assemblage) TAILLES;
BENCHMARK(BM_Factorisation) TAILLES->Iterations(1);
BENCHMARK(BM_Solution) TAILLES;

// ---------------------------------------------------------------------------------------------
// The three studies through the batch road.

QString DossierEtudes()
{
    return QStringLiteral(TRAMVIK_BENCH_TEMP "/bench_moteur");
}

// 50 bays of 6 m, 59 storeys of 3.5 m in the plane XZ, fixed bases, no NBTRON line: every bar
// takes the default subdivision. Case 1 a uniform load on every beam, case 2 a horizontal force
// at every floor node, combination 3 = 1.35 x 1 + 1.5 x 2.
QByteArray PortiquePlan()
{
    constexpr qint32 travees = 50, etages = 59, parNiveau = travees + 1;
    QByteArray t = "; portique plan 50 x 59, subdivision par defaut\r\nOPTIONS PP Z\r\n"
                   "TITRE Portique plan 50 travees 59 etages\r\nNOEUDS\r\n";
    for (qint32 j = 0; j <= etages; ++j)
        for (qint32 i = 0; i <= travees; ++i)
            t += QByteArray::number(j * parNiveau + i + 1) + ' ' + QByteArray::number(6 * i) + ' ' +
                 QByteArray::number(3.5 * j) + "\r\n";
    t += "BARRES\r\nCARMAT ACIER 210000 81000 7850\r\nTYPE 0.00538 0.002568 8356E-8 = 1 IPE300\r\n";
    qint32 barre = 0;
    for (qint32 j = 0; j < etages; ++j)
        for (qint32 i = 1; i <= parNiveau; ++i)
            t += QByteArray::number(++barre) + ' ' + QByteArray::number(j * parNiveau + i) + ' ' +
                 QByteArray::number((j + 1) * parNiveau + i) + "\r\n";
    const qint32 premiereTraverse = barre + 1;
    for (qint32 j = 1; j <= etages; ++j)
        for (qint32 i = 1; i <= travees; ++i)
            t += QByteArray::number(++barre) + ' ' + QByteArray::number(j * parNiveau + i) + ' ' +
                 QByteArray::number(j * parNiveau + i + 1) + "\r\n";
    t += "LIAISONS\r\nA 1A" + QByteArray::number(parNiveau) + " *B-B-B-\r\n";
    t += "CHARGES\r\nCAS 1 = charge verticale sur les traverses\r\nB " +
         QByteArray::number(premiereTraverse) + 'A' + QByteArray::number(barre) +
         " U G 0 -2000\r\nCAS 2 = force horizontale aux planchers\r\nN " + QByteArray::number(parNiveau + 1) +
         'A' + QByteArray::number((etages + 1) * parNiveau) +
         " 500 0 0\r\nCOMBI 3 : 1 1.35 2 1.5 = ELU\r\nFIN\r\n";
    return t;
}

// The study files, written once per run of the program; empty when one could not be written.
const std::vector<QString>& Etudes()
{
    static const std::vector<QString> etudes = [] {
        const QString d = DossierEtudes();
        std::vector<QString> r;
        if (!QDir().mkpath(d))
            return r;
        // frame.py's 50k and 100k frames, as compare-ccx.py writes them.
        const struct
        {
            const char* nom;
            QStringList grille;
        } cadres[] = {{"cadre50k", {"--nx", "8", "--ny", "8", "--nz", "11", "--k", "4"}},
                      {"cadre100k", {"--nx", "10", "--ny", "10", "--nz", "14", "--k", "4"}}};
        for (const auto& c : cadres) {
            QProcess p;
            p.start(QStringLiteral("python3"),
                    QStringList{QStringLiteral(TRAMVIK_BENCH_FRAME)} + c.grille +
                        QStringList{QStringLiteral("--out"), d, QStringLiteral("--name"),
                                    QString::fromLatin1(c.nom)});
            if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                return std::vector<QString>();
            r.push_back(d + u'/' + QString::fromLatin1(c.nom) + QStringLiteral(".tvk"));
        }
        QFile f(d + QStringLiteral("/portique_plan.tvk"));
        if (!f.open(QIODevice::WriteOnly) || f.write(PortiquePlan()) < 0)
            return std::vector<QString>();
        r.push_back(f.fileName());
        return r;
    }();
    return etudes;
}

qint64 MemoireDisponible()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("MemAvailable:"))
            return l.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The skyline runs only up to 2 GB of values (the machine is shared).
constexpr qint64 ProfilMaximal = qint64(2) << 30;

// The profile's values of each study, learnt on its compressed run.
std::map<qint64, qint64> ValeursProfil;

// Each phase's seconds of one batch run; the slots of the driver wrapped with a clock.
struct TChronos
{
    QElapsedTimer total;
    std::map<std::string, double> s;
    double debutNumerotation = -1;
    double inconnues = 0, termes = 0, profil = 0, flops = 0;

    template <class F> void Mesurer(const char* phase, F&& f)
    {
        const qint64 t0 = total.nsecsElapsed();
        f();
        s[phase] += double(total.nsecsElapsed() - t0) * 1e-9;
    }
};

void BM_Etude(benchmark::State& state)
{
    const std::vector<QString>& etudes = Etudes();
    const qint64 etude = state.range(0);
    const bool creuse = state.range(1) != 0;
    if (size_t(etude) >= etudes.size()) {
        state.SkipWithError("études non écrites (python3 et ../shared/bench/frame.py)");
        return;
    }
    if (!creuse) {
        const auto p = ValeursProfil.find(etude);
        if (p == ValeursProfil.end()) {
            state.SkipWithError("profil inconnu : lancer d'abord la variante compressée");
            return;
        }
        // The plane frame's skyline (5.7 GB, its factorisation alone 206 s here) is left out.
        const double octets = double(p->second) * 8;
        if (octets > 0.25 * double(MemoireDisponible()) || octets > double(ProfilMaximal)) {
            state.SkipWithError("profil trop grand : plus de 2 Go ou du quart de la mémoire disponible");
            return;
        }
    }
    const QString page = DossierEtudes() + QStringLiteral("/page%1.html").arg(etude);
    ULigneCommande::TSorties sorties;
    sorties.Sortie = [](const QString&) {};
    QString erreur;
    sorties.Erreur = [&erreur](const QString& t) {
        if (t.startsWith(QLatin1String("**")))
            erreur += t + QLatin1Char('\n');
    };
    MVOCAGL::ModeMatrig = creuse ? MVOCAGL::TModeMatrig::Creuse : MVOCAGL::TModeMatrig::Profil;
    auto numeroter = UCalcul::NumeroterSysteme;
    auto assembler = UCalcul::AssemblerSysteme;
    auto resoudre = UCalcul::ResolutionStatique;
    auto barres = UCalcul::CalculerEffortsBarres;
    auto noeuds = UCalcul::CalculerEquilibresNoeuds;
    auto lister = ULigneCommande::ListerResultatsPage;
    TChronos c;
    UCalcul::NumeroterSysteme = [&] {
        c.debutNumerotation = double(c.total.nsecsElapsed()) * 1e-9;
        c.Mesurer("numerotation", numeroter);
    };
    UCalcul::AssemblerSysteme = [&] { c.Mesurer("assemblage", assembler); };
    UCalcul::ResolutionStatique = [&] {
        TMatSky& K = *MVOCAGL::MatriceRigidite;
        const qint32 n = MVOCAGL::NbInconnues;
        c.inconnues = n;
        c.termes = double(K.NbValeursStockees());
        c.profil = double(K.NbElts());
        if (K.Creuse()) {
            c.Mesurer("analyse",
                      [&] { c.flops = const_cast<TMatCreuse*>(K.StockageCreux())->OperationsFacteur(n); });
        } else {
            c.flops = OperationsProfil(K, n);
        }
        // A failing factorisation is left to the solution, which reports it.
        c.Mesurer("factorisation", [&] { K.Cholesky_tri(n, {}, 0); });
        c.Mesurer("solution", resoudre);
    };
    UCalcul::CalculerEffortsBarres = [&] { c.Mesurer("efforts_barres", barres); };
    UCalcul::CalculerEquilibresNoeuds = [&] { c.Mesurer("noeuds", noeuds); };
    ULigneCommande::ListerResultatsPage = [&](TNavigateurHtml& p) {
        c.Mesurer("listages", [&] { lister(p); });
    };
    struct TRemise
    {
        std::function<void()> f;
        ~TRemise() { f(); }
    } remise{[&] {
        UCalcul::NumeroterSysteme = numeroter;
        UCalcul::AssemblerSysteme = assembler;
        UCalcul::ResolutionStatique = resoudre;
        UCalcul::CalculerEffortsBarres = barres;
        UCalcul::CalculerEquilibresNoeuds = noeuds;
        ULigneCommande::ListerResultatsPage = lister;
        MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
    }};
    for (auto _ : state) {
        c.s.clear();
        c.total.start();
        const int code =
            ULigneCommande::Executer({"Tramvik61", "--batch", etudes[size_t(etude)], "-o", page}, sorties);
        const double total = double(c.total.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(total);
        if (code != ULigneCommande::SortieResolu) {
            state.SkipWithError(erreur.left(400).toUtf8().constData());
            break;
        }
        double mesure = c.debutNumerotation;
        c.s["lecture"] = c.debutNumerotation;
        for (const auto& [phase, t] : c.s)
            if (phase != "lecture")
                mesure += t;
        c.s["reste"] = total - mesure;
    }
    QFile::remove(page);
    for (const auto& [phase, t] : c.s)
        state.counters[phase + "_s"] = t;
    state.counters["inconnues"] = c.inconnues;
    state.counters["termes"] = c.termes;
    state.counters["profil"] = c.profil;
    state.counters["flops"] = c.flops;
    if (creuse)
        ValeursProfil[etude] = qint64(c.profil);
}

// Compressed first: the skyline's run needs the profile's size to know whether it fits.
BENCHMARK(BM_Etude)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A session: the batch road reads the data files as the program does.
    return AnalyseBanc::ExecuterBancs(argc, argv, nullptr, true);
}
