// The editor's syntax analysis of a study text of 10^5 lines: the full analysis as a ratio to one
// pass of the reader (TAnalFic, line by line) over the same text, and a one-line change near the
// end as a ratio to the full analysis; both ratios measured in the same run.
#include "app/UDemarrage.h"
#include "language/UAnalSyntaxe.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "study/UGlobAnalyse.h"
#include "uikit/CColorEdit2.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr qint32 NbLignes = 100000;

// Nodes and bars take about half the text each: 3 header lines, nodes 1 to 49,999, 2 lines for
// BARRES and CARMAT, then bars 1 to 49,995, which makes 99,999 lines. Bar i joins nodes i and i +
// 1, so the last one ends at node 49,996, which exists.
QString TexteEtude()
{
    QString t = QStringLiteral("OPTIONS PS\r\nTITRE essai ; banc\r\nNOEUDS\r\n");
    const qint32 n = NbLignes / 2;
    for (qint32 i = 1; i < n; ++i)
        t += QStringLiteral("%1 %2 0 %3 ; noeud\r\n").arg(i).arg(i * 0.5).arg(i % 7);
    t += QStringLiteral("BARRES\r\nCARMAT ACIER 210000 81000 7850 0.000012\r\n");
    for (qint32 i = 1; i < n - 4; ++i)
        t += QStringLiteral("%1 %1 %2\r\n").arg(i).arg(i + 1);
    return t;
}

// Points the global UGlobAnalyse::LiensDocument at this editor for as long as the object lives.
// The lambdas keep this, so the object must stay where it was built, and a second one alive at the
// same time would replace its links.
struct TEtude
{
    TColorEdit Ed;
    TEtude()
    {
        UAnalSyntaxe::BrancherEditeur(&Ed);
        Ed.SetJustText(TexteEtude());
        UGlobAnalyse::LiensDocument.EditeurCommandes = [this] { return &Ed; };
        UGlobAnalyse::LiensDocument.IdentiteDocument = [this]() -> const void* { return this; };
    }
    // The body runs before Ed is destroyed, so the links are gone while the editor they return
    // still exists.
    ~TEtude() { UGlobAnalyse::LiensDocument = UGlobAnalyse::LiensDocumentParDefaut(); }
};

double Secondes(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) * 1e-9;
}

// Restarts the analysis, then calls it until it returns false, so that the whole of it falls
// inside the caller's timer.
void AnalyseComplete()
{
    UAnalSyntaxe::RelancerAnalyseSyntaxe();
    while (UAnalSyntaxe::AnalyserLignesSuivantes(1)) {
    }
}

void BM_AnalyseComplete(benchmark::State& state)
{
    TEtude etude;
    const QString texte = etude.Ed.JustText();
    double analyse = 0, lecteur = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        AnalyseComplete();
        analyse += Secondes(t);
        t.restart();
        // Building the reader counts in its time, as the timer was restarted just before.
        TAnalFic l(texte);
        qint64 lignes = 0;
        while (l.Ligne())
            ++lignes;
        benchmark::DoNotOptimize(lignes);
        lecteur += Secondes(t);
    }
    state.counters["rapport_au_lecteur"] = analyse / lecteur;
}

void BM_ChangementPresDeLaFin(benchmark::State& state)
{
    TEtude etude;
    double complete = 0, changement = 0;
    const qint32 ix = etude.Ed.Count() - 3;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Each change starts from a text analysed to its end, so the second timing holds just the
        // work that the change brings back.
        AnalyseComplete();
        complete += Secondes(t);
        t.restart();
        etude.Ed.SetItem(ix, QStringLiteral("1 1 3"));
        etude.Ed.Changement(ix, true);
        while (UAnalSyntaxe::AnalyserLignesSuivantes(1)) {
        }
        changement += Secondes(t);
    }
    state.counters["rapport_a_l_analyse"] = changement / complete;
}

BENCHMARK(BM_AnalyseComplete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChangementPresDeLaFin)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    UO_Commandes::InitMotsReserves();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The studies live inside the benchmark functions, so they are gone by now.
    UDemarrage::ArreterProgramme();
    return 0;
}
