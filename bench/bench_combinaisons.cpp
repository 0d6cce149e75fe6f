// The Eurocode generation of the envelope combinations: one permanent class and three variable
// classes, under two rules, with duplicates dropped by the key table.
#include "model/UCombinaisonsEC.h"
#include "model/UFichierReglesCombi.h"
#include "model/UReglesCombiFR.h"

#include <benchmark/benchmark.h>

namespace {

// One string of CR LF records with tab-separated fields; a line holding only an asterisk ends each
// of the two blocks, the four classes and then the two rules.
const char* const JeuEC = "version:2\tEC\tBENCH\r\n"
                          "G\t0\tG\t0\t0\t0\t1\tA\t1\t1.35\r\n"
                          "Q\t2\tQ\t0.7\t0.5\t0.3\t3\tA\t0\t1.5\r\n"
                          "W\t4\tW\t0.6\t0.2\t0\t5\tA\t0\t1.5\r\n"
                          "S\t3\tS\t0.5\t0.2\t0\t4\tA\t0\t1.5\r\n"
                          "*\r\n"
                          "STR\tT\t2\tA\t1\t2\t2\t\r\n"
                          "ELS\tT\t6\tA\t1\t2\t2\t\r\n"
                          "*\r\n";

// The library may call this function several times per argument while it settles the iteration
// count, so each call sets up the global state and tears it down again.
void GenerationEC(benchmark::State& state)
{
    UCombinaisonsEC::Initialiser();
    UReglesCombiFR::Initialiser();
    UFichierReglesCombi::Initialiser();
    UReglesCombiFR::ModeReglementCombi = 1;
    UFichierReglesCombi::FichierReglesCombi->LoadFromString(QString::fromUtf8(JeuEC));
    const qint32 parClasse = qint32(state.range(0));
    qint32 numero = 0;
    const char* reperes[] = {"G", "Q", "W", "S"};
    // Numbers run on across the classes: with two cases per class, cases 1 and 2 are G in class 1,
    // and case 3 is the first Q, in class 2.
    for (qint32 classe = 1; classe <= 4; ++classe)
        for (qint32 i = 0; i < parClasse; ++i) {
            TChrgtCmb* rec = UCombinaisonsEC::AjouterChrgtCmb(nullptr);
            rec->ChrgtNum = ++numero;
            rec->ChrgtNom = QStringLiteral("cas") + QString::number(numero);
            rec->SetChrgtRepType(QString::fromLatin1(reperes[classe - 1]));
            rec->ChrgtClasse = classe;
            UCombinaisonsEC::InscrireChrgtCmbDansClasse(rec);
        }
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1,2,3,4"), false);
    // Cases, classes and rules are set up once before the loop, so only the generation is timed.
    for (auto _ : state) {
        UCombinaisonsEC::ReglesCombi->CreerListesCombinaisonsEC(UFichierReglesCombi::FichierReglesCombi,
                                                                QString());
        benchmark::DoNotOptimize(UCombinaisonsEC::ReglesCombi->NbCombisMaxi);
    }
    state.counters["combinaisons"] = UCombinaisonsEC::ReglesCombi->NbCombisMaxi;
    // Released in the reverse order of the initialisers, after the counter has read ReglesCombi.
    UCombinaisonsEC::ViderCombinaisonsMaxi();
    UFichierReglesCombi::Finaliser();
    UReglesCombiFR::Finaliser();
    UCombinaisonsEC::Finaliser();
}

} // namespace

// Two and five cases per class give 8 and 20 load cases.
BENCHMARK(GenerationEC)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
