// One increment of the non-linear calculation (reassembly with the geometric terms on the
// followed geometry, factorisation, solution, reactions and forces) against the static
// calculation of the same model in the same run (assembly, factorisation, solution, reactions,
// bar forces): the regular 3D frame of about 5·10^4 free DOF, one combination, one phase. The
// increment's time is that of a calculation in two increments less that of one in one increment
// (both also number, assemble and save the stiffness); the counter "rapport" is the goal's
// ratio (at most 1.3). Each time is the least of three runs.
#include "AnalyseBanc.h"
#include "PortiqueBanc.h"

#include "app/UDemarrage.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UCalculNonLineaire.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

double Secondes(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) * 1e-9;
}

void BM_IncrementNonLineaire(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0)), m = qint32(state.range(1));
    QTemporaryDir dossier;
    UGlobAnalyse::DossierTemporaireEtude = dossier.path() + QLatin1Char('/');
    AnalyseBanc::DebuterAnalyse(0);
    PortiqueBanc::Portique(n, m, 1);
    const std::vector<UCalculNonLineaire::TCombiNL> chaine{
        {QStringLiteral("1 vent"), {{UO_Chrgt::IxCh2Chrgt(1), 1.0}}}};
    // The least time of each over the iterations: the increment is a difference of two runs, so
    // a load peak on a shared machine in one of them would swamp it.
    const double grand = std::numeric_limits<double>::max();
    double statique = grand, une = grand, deux = grand;
    bool ok = true;
    for (auto _ : state) {
        MVOCONS::NumeroterSysteme();
        statique = std::min(statique, Secondes([] {
                                MVOCONS::AssemblerSysteme();
                                MVORESOL::ResolutionStatique();
                                UC_Barre::CalculerEffortsBarres();
                            }));
        UOptionsEtude::NbIterNonLineaire = 1;
        une = std::min(une, Secondes([&] { ok = UCalculNonLineaire::CalculerNonLineaire(chaine) && ok; }));
        UOptionsEtude::NbIterNonLineaire = 2;
        deux = std::min(deux, Secondes([&] { ok = UCalculNonLineaire::CalculerNonLineaire(chaine) && ok; }));
    }
    if (!ok)
        state.SkipWithError("calcul non linéaire interrompu");
    state.counters["inconnues"] = MVOCAGL::NbInconnues;
    state.counters["statique_s"] = statique;
    state.counters["increment_s"] = deux - une;
    state.counters["rapport"] = statique > 0 ? (deux - une) / statique : 0;
    AnalyseBanc::TerminerAnalyse();
    PortiqueBanc::Liberer();
    UGlobAnalyse::DossierTemporaireEtude.clear();
}

// 20 x 20 bays, 18 storeys: 47 628 free DOF (the sparse path); 10 x 10 x 14: 10 164.
BENCHMARK(BM_IncrementNonLineaire)
    ->Args({10, 14})
    ->Args({20, 18})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
