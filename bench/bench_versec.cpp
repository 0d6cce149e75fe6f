// One section verification pass over a solved continuous steel beam of 2,000 bars (IPE 300, S235,
// a support at every node, 5 result sections per bar) under the MAXI combinations of the Eurocode
// rules over two permanent and three variable cases (104 combinations): the Eurocode 3 check
// against the same pass whose check only sums its forces. The counters give the bars, the
// sections, the combinations and the ratio of the two times.
#include "app/UCalcul.h"
#include "app/UDemarrage.h"
#include "checks/UCalCtrEC3.h"
#include "checks/Uversec.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Materiau.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr qint32 NbBarres = 2000;

// One case per class (a class holds one kind of action), node moments of an alternating pattern
// per case, so that every combination changes the forces.
QString Etude()
{
    QStringList t = {QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC"), QStringLiteral("TITRE banc"),
                     QStringLiteral("NOEUDS")};
    for (qint32 i = 0; i <= NbBarres; ++i)
        t << QStringLiteral("%1 %2 0").arg(i + 1).arg(6.0 * i);
    t << QStringLiteral("BARRES") << QStringLiteral("MAT S235") << QStringLiteral("CAT IPE300")
      << QStringLiteral("LFD 6 6 6") << QStringLiteral("NBTRON 4");
    for (qint32 i = 1; i <= NbBarres; ++i)
        t << QStringLiteral("%1 %1 %2").arg(i).arg(i + 1);
    t << QStringLiteral("LIAISONS") << QStringLiteral("A 1 *B-B-L-");
    for (qint32 i = 2; i <= NbBarres + 1; ++i)
        t << QStringLiteral("A %1 *L-B-L-").arg(i);
    t << QStringLiteral("CHARGES");
    // Two permanent, exploitation, snow and wind: 104 combinations under the default rules.
    const char* types[] = {"G", "G", "QB", "S", "W"};
    for (qint32 c = 0; c < 5; ++c) {
        t << QStringLiteral("CAS %1 %2 %1 = cas %1").arg(c + 1).arg(QLatin1String(types[c]));
        for (qint32 i = 1; i <= NbBarres + 1; i += c + 1)
            t << QStringLiteral("N %1 0 0 %2").arg(i).arg((i / (c + 1)) % 2 ? 1500 + 100 * c : -1200);
    }
    t << QStringLiteral("MAXI 1A5");
    return t.join(QStringLiteral("\r\n"));
}

QTemporaryDir* Dossier = nullptr;
QString Texte;

bool Resoudre()
{
    UReglesCombiFR::ModeReglementCombi = 0;
    KQZR::Utils::FixerRepertoireConfigUtilisateur(Dossier->path());
    KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_BENCH_DATA "/"));
    UGlobAnalyse::CheminCatalogueMateriaux = QStringLiteral(TRAMVIK_BENCH_DATA "/MATERIAUX.CATMAT");
    UO_Commandes::InitMotsReserves();
    UCalcul::DonnerCiblesAuLecteur();
    mvoANA::InitRappelsIHM();
    UCalcul::TLiensCalcul& l = UCalcul::Liens();
    l.DocumentOuvert = [] { return true; };
    l.CheminDocument = [] { return QStringLiteral("/tmp/banc/banc.tvk"); };
    l.DossierTemporaireDocument = [] { return Dossier->path() + QLatin1Char('/'); };
    l.TexteEditeur = [] { return Texte; };
    l.Donnee = [](const QString&) { return QString(); };
    l.EcrireDonnee = [](const QString&, const QString&) {};
    l.CalcInfoCalcul = [](const QString& t, double, QChar k, qint32) {
        if (k == QLatin1Char('E'))
            std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    };
    l.MessageSouris = [](const QString&) {};
    l.InformationTemporisee = [](const QString&) {};
    l.FinDuCalcul = [](bool) {};
    // The pass is run by the benchmark itself, never by the driver.
    UCalcul::LancerVersec = {};
    UCalcul::ArreterVersec = {};
    return UCalcul::LancerAnalyse() && UCalcul::LancerResolution();
}

qint32 NbCombinaisons()
{
    const TBarre* b = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(1));
    TReglesCombi* r = b && b->matE ? b->matE->ReglementCombi() : nullptr;
    qint32 n = 0;
    for (TCombiMaxi* c = r ? r->ListeCombisMaxi() : nullptr; c; c = c->chn)
        ++n;
    return n;
}

double Passe()
{
    const auto t0 = std::chrono::steady_clock::now();
    Uversec::ExecuterPasse([] { return false; }, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The check that only sums the forces of the combination (no material constants either).
volatile double Puits = 0;
qint32 SommeDesEfforts(TResulCtMax&, TCalculNT& calc, TCalculNT&, TCalculNT&)
{
    double s = 0;
    for (int k = 1; k <= 6; ++k)
        s += calc.ValMax(k);
    Puits = Puits + s;
    return 0;
}

void BM_PasseEC3(benchmark::State& state)
{
    double ec3 = 0, somme = 0;
    for (auto _ : state) {
        Uversec::EnregistrerVerification(69651, UCalCtrEC3::ConstantesMateriauEC3, UCalCtrEC3::VerifBarreEC3);
        ec3 = Passe();
        Uversec::EnregistrerVerification(69651, {}, SommeDesEfforts);
        somme = Passe();
        state.SetIterationTime(ec3);
    }
    Uversec::EnregistrerVerification(69651, UCalCtrEC3::ConstantesMateriauEC3, UCalCtrEC3::VerifBarreEC3);
    state.counters["barres"] = NbBarres;
    state.counters["sections"] = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(1))->NbSecResul;
    state.counters["combinaisons"] = NbCombinaisons();
    state.counters["somme_s"] = somme;
    state.counters["rapport"] = somme > 0 ? ec3 / somme : 0;
}
BENCHMARK(BM_PasseEC3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    QTemporaryDir dossier;
    Dossier = &dossier;
    Texte = Etude();
    if (!Resoudre()) {
        std::fprintf(stderr, "erreur : %s\n", UGlobAnalyse::DernierTexteErreur.toLocal8Bit().constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UCalcul::TerminerCalcul(true);
    UDemarrage::ArreterProgramme();
    return 0;
}
