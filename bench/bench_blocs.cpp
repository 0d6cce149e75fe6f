// The reading of 10^3 to 10^5 control blocks nested one inside the other, each kind on its own:
// TANTQUE and POUR run once, SI true, SI false (skipped whole). Closing a level must not read the
// inner levels again: the time per level stays flat as the depth grows.
#include "app/UDemarrage.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

enum TGenre : int { BoucleTantQue, BouclePour, SiVrai, SiFaux };

QString Texte(TGenre genre, qint32 n)
{
    static const char* const debuts[] = {"TANTQUE %N < 1", "POUR %I SUR 1", "SI VRAI", "SI FAUX"};
    QStringList l{QStringLiteral("OPTIONS"), QStringLiteral("TITRE blocs"), QStringLiteral("%N = 0")};
    for (qint32 i = 0; i < n; ++i)
        l << QString::fromLatin1(debuts[genre]);
    l << QStringLiteral("%N = 1");
    for (qint32 i = 0; i < n; ++i)
        l << QStringLiteral("FIN");
    l << QStringLiteral("OBS fin");
    return l.join(QStringLiteral("\r\n"));
}

void BM_BlocsImbriques(benchmark::State& state)
{
    const auto genre = TGenre(state.range(0));
    const auto n = qint32(state.range(1));
    const QString texte = Texte(genre, n);
    for (auto _ : state) {
        mvoANA::FinAnalyse();
        UGlobAnalyse::TexteEtude = texte;
        mvoANA::InitAnalyse();
        bool lu = false;
        try {
            lu = mvoANA::AnalyserFichier(false);
        } catch (const EAbandonSilencieux&) {
        }
        if (!lu)
            state.SkipWithError("lecture en erreur");
        benchmark::DoNotOptimize(lu);
    }
    mvoANA::FinAnalyse();
    state.SetComplexityN(n);
}

BENCHMARK(BM_BlocsImbriques)
    ->ArgsProduct({{BoucleTantQue, BouclePour, SiVrai, SiFaux}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    UO_Commandes::InitMotsReserves();
    mvoANA::InitRappelsIHM();
    UGlobAnalyse::ProcInfoCalcul = [](const QString&, double, QChar, qint32) {};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UDemarrage::ArreterProgramme();
    return 0;
}
