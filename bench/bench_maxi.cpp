// The maxima over the MAXI combinations: CumulerMaxiSection over every section of a solved
// continuous beam of 2 000 steel bars of 11 sections, the chain of its material's rules made up
// to 500 combinations (the generated ones, then copies with other factors), against a plain loop
// forming the same torsors (Σ factor × case forces of each combination at each section) in the
// same run. The counter "rapport" is the ratio of the two; each time is the least of three runs.
#include "AnalyseBanc.h"
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Materiau.h"
#include "results/UC_Maxi.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// NbBarres both sizes the generated study and is checked against the model read back;
// NbCombinaisons is a floor, since a chain that is already longer is left as it is.
constexpr qint32 NbBarres = 2000, NbCombinaisons = 500;

QString Poutre()
{
    QString t = QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC\r\nTITRE maxi\r\nNOEUDS\r\n");
    // One node more than there are bars, 2 m apart on a line: node 1 lies at 0 and node 2001 at
    // 4000, so bar i can join nodes i and i + 1.
    for (qint32 i = 1; i <= NbBarres + 1; ++i)
        t += QStringLiteral("%1 %2 0\r\n").arg(i).arg((i - 1) * 2.0);
    t += QStringLiteral("BARRES\r\nNBTRON 10\r\nMAT S235\r\nCAT IPE300\r\n");
    for (qint32 i = 1; i <= NbBarres; ++i)
        t += QStringLiteral("%1 %1 %2\r\n").arg(i).arg(i + 1);
    t += QStringLiteral("LIAISONS\r\nA 1 *B-B-L-\r\nA 2A%1 *L-B-L-\r\n").arg(NbBarres + 1);
    t += QStringLiteral("CHARGES\r\nCAS 1 G 1 = permanente\r\nB 1A%1 U G 0 -1000\r\n"
                        "CAS 2 QB 2 = exploitation\r\nB 1A%1 U G 0 -1500\r\nMAXI 1,2\r\n")
             .arg(NbBarres);
    return t;
}

double Secondes(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) * 1e-9;
}

// The chain made up to n combinations: copies of the generated ones, each factor scaled.
void CompleterChaine(TReglesCombi* regles, qint32 n)
{
    // Taken before the loop so that only generated combinations are copied, never a scaled copy.
    // It must not be empty, because the modulo below divides by its size.
    const std::vector<TCombiMaxi*> generees = regles->TableDesTorseurs();
    // The loop ends on NbCombisMaxi, not on k, so it relies on Chainer raising that count.
    for (qint32 k = 0; regles->NbCombisMaxi < n; ++k) {
        auto* c = new TCombiMaxi(*generees[size_t(k) % generees.size()]);
        // The copy constructor brought over the source's pointers; both are cleared so that the
        // new element does not enter the chain with another one's links.
        c->chn = nullptr;
        c->CM_QP = nullptr;
        for (double& x : c->CMC.CombiMaxiCoefs)
            x *= 1 + 1e-3 * (k + 1);
        regles->Chainer(c);
    }
}

// The same torsors as the maxima form, summed into a sink.
double TorseursSimples(const std::vector<TBarre*>& barres, const std::vector<TCombiMaxi*>& combis)
{
    double puits = 0;
    for (TBarre* b : barres)
        for (const TResulSection& rs : b->ResulSecs)
            for (const TCombiMaxi* c : combis) {
                TV6R w;
                for (qint32 j = 0; j < 32; ++j) {
                    const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j);
                    if (!ch)
                        continue;
                    // IxResul1 counts from 1. A value of 0 wraps to a huge size_t and is dropped
                    // by the bound test below, like a case without results at this section.
                    const size_t k = size_t(ch->IxResul1 - 1);
                    if (k >= rs.ResulED.size())
                        continue;
                    const double coef = c->CMC.CombiMaxiCoefs[size_t(j)];
                    for (int i = 1; i <= 6; ++i)
                        w(i) += coef * rs.ResulED[k].Eff(i);
                }
                for (int i = 1; i <= 6; ++i)
                    puits += w(i);
            }
    return puits;
}

void BM_CumulerMaxiSection(benchmark::State& state)
{
    QTemporaryDir dossier;
    const QString etude = dossier.filePath(QStringLiteral("maxi.tvk"));
    QFile f(etude);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("étude");
        return;
    }
    f.write(Poutre().toUtf8());
    f.close();
    QString erreur;
    bool mesure = false;
    const auto ancien = ULigneCommande::ListerResultatsPage;
    // The measurement runs inside the listing slot because Executer calls it with the solved model
    // still loaded. The lambda holds references to this function's locals, so the slot must be
    // restored before returning.
    ULigneCommande::ListerResultatsPage = [&](TNavigateurHtml&) {
        std::vector<TBarre*> barres;
        for (TElt* e : UEltsGlb::BarresDuModele)
            if (auto* b = dynamic_cast<TBarre*>(e))
                barres.push_back(b);
        TReglesCombi* regles = barres.empty() ? nullptr : barres.front()->matE->ReglementCombi();
        // The count check also ensures that barres.front() exists below, and the chain check comes
        // before CompleterChaine copies from it.
        if (qint32(barres.size()) != NbBarres || !regles || !regles->ListeCombisMaxi()) {
            erreur = QStringLiteral("modèle sans barres ou sans combinaisons");
            return;
        }
        CompleterChaine(regles, NbCombinaisons);
        // Read again after the completion, so that the plain loop covers the added copies too.
        const std::vector<TCombiMaxi*> combis = regles->TableDesTorseurs();
        const double grand = std::numeric_limits<double>::max();
        double maxi = grand, simple = grand;
        for (auto _ : state) {
            UC_Maxi::TSavCompos s;
            maxi = std::min(maxi, Secondes([&] {
                                // The reset is timed with the accumulation, and each iteration
                                // starts from a fresh s.
                                UC_Maxi::RazSavCompos(s);
                                for (TBarre* b : barres)
                                    for (qint32 k = 0; k < b->NbSecResul; ++k)
                                        UC_Maxi::CumulerMaxiSection(s, b, k, nullptr, nullptr);
                            }));
            benchmark::DoNotOptimize(s);
            double puits = 0;
            simple = std::min(simple, Secondes([&] { puits = TorseursSimples(barres, combis); }));
            // Keeps the sum observable; otherwise the optimiser could remove the whole reference
            // loop.
            benchmark::DoNotOptimize(puits);
        }
        state.counters["barres"] = double(barres.size());
        state.counters["sections"] = barres.front()->NbSecResul;
        state.counters["combinaisons"] = double(combis.size());
        state.counters["maxi_s"] = maxi;
        state.counters["simple_s"] = simple;
        state.counters["rapport"] = simple > 0 ? maxi / simple : 0;
        mesure = true;
    };
    ULigneCommande::TSorties s;
    s.Sortie = [](const QString&) {};
    s.Erreur = [&erreur](const QString& t) {
        if (t.startsWith(QLatin1String("**")))
            erreur += t + QLatin1Char('\n');
    };
    const int code = ULigneCommande::Executer({"Tramvik61", "-b", etude}, s);
    ULigneCommande::ListerResultatsPage = ancien;
    // If the slot was not reached or stopped early, the state loop never ran, so the benchmark has
    // to be marked as skipped.
    if (!mesure || code != ULigneCommande::SortieResolu)
        state.SkipWithError(
            (erreur.isEmpty() ? QStringLiteral("étude non résolue") : erreur).left(400).toUtf8().constData());
}

// The fixed count gives the three runs behind each minimum, and spares the library's search for an
// iteration count, which would solve the study again at each try.
BENCHMARK(BM_CumulerMaxiSection)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv, TRAMVIK_BENCH_DATA "/", true);
}
