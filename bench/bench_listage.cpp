// The listing writer and the reading on large studies.
// - BM_Listage/n/flux: a listing of n data rows of nine columns (the row form of the bar results)
//   rendered as the HTML of a page, in memory (flux 0: the whole table as one string) or written
//   to a file as it is made (flux 1, the batch page); bytes of HTML reported.
// - BM_LectureBarres/n: the batch road on a continuous beam of n bars (nodes, bars, supports, one
//   load), without result listings: the reading dominates; compare the time per bar of 10^4
//   and 10^5 bars (a linear reading keeps them alike).
#include "AnalyseBanc.h"
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "listing/UListeurXQ.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// Layout 14: a number, eight values (the bar force rows).
constexpr qint32 Colonnage = 14;

void RemplirListage(TListeur& l, qint32 n)
{
    l.Init(Colonnage, 95);
    UListeurXQ::LstTitre1(QStringLiteral("Efforts dans les barres"));
    UListeurXQ::LstTitresCol(QStringLiteral("barre\tnoeud\tN\tTy\tTz\tMx\tMy\tMz"));
    for (qint32 i = 1; i <= n; ++i)
        UListeurXQ::LstCol(QStringLiteral("%1\t%2\t%3\t-12.345\t0.000\t1.250E+03\t-7.5\t44.123\t0.002")
                               .arg(i)
                               .arg(i + 1)
                               .arg(i * 0.25, 0, 'f', 3));
}

void BM_Listage(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0));
    const bool flux = state.range(1) != 0;
    TListeur& l = UListeurXQ::Courant();
    qint64 octets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemplirListage(l, n);
        QTemporaryFile f;
        if (!f.open()) {
            state.SkipWithError("fichier temporaire");
            return;
        }
        state.ResumeTiming();
        if (flux) {
            TFluxHtml sortie(f);
            TPageFlux page(sortie);
            l.DefinirWB(&page, true, false);
            l.Afficher();
            sortie.Vider();
            octets = sortie.Position();
            l.WBdefaut();
        } else {
            TNavigateurHtml page;
            l.DefinirWB(&page, true, false);
            l.Afficher();
            octets = KQZR::HtmlUtils::OctetsPage(&page).size();
            l.WBdefaut();
        }
    }
    state.counters["octets"] = double(octets);
    state.SetBytesProcessed(state.iterations() * octets);
}

QString Chaine(qint32 n)
{
    QString t = QStringLiteral("OPTIONS PP Z\r\nTITRE chaine\r\nNOEUDS\r\n");
    for (qint32 i = 1; i <= n + 1; ++i)
        t += QStringLiteral("%1 %2 0\r\n").arg(i).arg(i * 0.5);
    t += QStringLiteral("BARRES\r\nNBTRON 1\r\nCARMAT ACIER 210000 81000 7850\r\n"
                        "TYPE 0.00538 0.002568 8356E-8 = 1 IPE300\r\n");
    for (qint32 i = 1; i <= n; ++i)
        t += QStringLiteral("%1 %1 %2\r\n").arg(i).arg(i + 1);
    // Every node held vertically: a continuous beam, well conditioned at any length.
    t += QStringLiteral("LIAISONS\r\n");
    for (qint32 i = 1; i <= n + 1; i += 10000) // a list holds at most 10^5 items
        t += QStringLiteral("A %1A%2 BTX BTZ\r\n").arg(i).arg(std::min(i + 9999, n + 1));
    t += QStringLiteral("CHARGES\r\nCAS 1 = essai\r\nN 1 0 0 10\r\n");
    return t;
}

void BM_LectureBarres(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0));
    QTemporaryDir dossier;
    const QString etude = dossier.filePath(QStringLiteral("chaine.tvk"));
    QFile f(etude);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("étude");
        return;
    }
    f.write(Chaine(n).toUtf8());
    f.close();
    auto ancien = ULigneCommande::ListerResultatsPage;
    ULigneCommande::ListerResultatsPage = [](TNavigateurHtml&) {};
    ULigneCommande::TSorties s;
    s.Sortie = [](const QString&) {};
    QString erreur;
    s.Erreur = [&erreur](const QString& t) {
        if (t.startsWith(QLatin1String("**")))
            erreur += t + QLatin1Char('\n');
    };
    for (auto _ : state) {
        const int code = ULigneCommande::Executer({"Tramvik61", "-b", etude}, s);
        if (code != ULigneCommande::SortieResolu) {
            state.SkipWithError(erreur.left(400).toUtf8().constData());
            break;
        }
    }
    ULigneCommande::ListerResultatsPage = ancien;
    state.counters["s_par_barre"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Listage)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LectureBarres)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv, nullptr, true);
}
