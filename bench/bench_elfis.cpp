// A square plate of n x n cells of two DKT18 triangles (2n² elements, (n + 1)² nodes of six
// degrees of freedom), edges simply supported, in-plane motions and RZ blocked, a load at each
// node: the element stiffnesses, the assembly and the element results, each timed against the
// skyline factorisation of the same matrix in the same iteration and reported as a ratio. The
// skyline is forced: above SeuilMatriceCreuse unknowns the program would take the sparse one.
// The 100 x 100 plate took about 100 s with the skyline on the shared machine; the smaller
// plates keep the run short.
#include "AnalyseBanc.h"

#include "app/UDemarrage.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/MVORESOL.h"
#include "engine/UC_ElFi.h"
#include "engine/UElFi_DKT18.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TReglementMateriau> Reglement;
std::unique_ptr<TMateriau> Acier;

// n x n cells on a 10 m square, 0.2 m thick.
std::vector<TElFi*> Plaque(qint32 n)
{
    Reglement = std::make_unique<TReglementMateriau>(QStringLiteral("EC3"));
    QString ligne = QStringLiteral("S235\t210000\t80769.2307692\t7850\t0.000012\t250\t235\t500");
    Acier.reset(TMateriau::Create<TMateriauEC3>(Reglement.get(), ligne));
    const double h = 10.0 / n;
    std::vector<TNoeud*> nds;
    qint32 numero = 0;
    for (qint32 i = 0; i <= n; ++i)
        for (qint32 j = 0; j <= n; ++j) {
            TNoeud* nd = TNoeud::Create();
            nd->NumExOXQ = ++numero;
            nd->Co = TV3R(h * j, h * i, 0);
            UO_Noeud::AjouterNoeudUtilisateur(nd, false);
            nd->SetNoeudAppui(true);
            UO_Noeud::NoeudsAppuis->AddAppui(nd);
            const bool bord = i == 0 || j == 0 || i == n || j == n;
            // Blocked: TX, TY, RZ everywhere, TZ on the edges.
            for (qint32 c = 1; c <= 6; ++c)
                nd->Appui->TypeApp(c) = c == 1 || c == 2 || c == 6 || (c == 3 && bord) ? -1 : 0;
            nds.push_back(nd);
        }
    const qint32 type = UO_Elts::IndexTypeElFi(QStringLiteral("DKT18"));
    std::vector<TElFi*> elfis;
    qint32 ne = 0;
    auto triangle = [&](TNoeud* a, TNoeud* b, TNoeud* c) {
        auto* e = dynamic_cast<TElFi*>(UO_Elts::CreerElFiDeType(type));
        TDataElfi d;
        d.DE_num = ++ne;
        d.DE_nds[0] = a;
        d.DE_nds[1] = b;
        d.DE_nds[2] = c;
        d.DE_mat = Acier.get();
        d.DE_ep = 0.2;
        e->InitElfi(d);
        e->GenMcb(false);
        UEltsGlb::EnregistrerElement(e);
        elfis.push_back(e);
    };
    auto nd = [&](qint32 i, qint32 j) { return nds[size_t(i * (n + 1) + j)]; };
    for (qint32 i = 0; i < n; ++i)
        for (qint32 j = 0; j < n; ++j) {
            triangle(nd(i, j), nd(i, j + 1), nd(i + 1, j + 1));
            triangle(nd(i, j), nd(i + 1, j + 1), nd(i + 1, j));
        }
    TChrgt* cas = TChrgt::Create();
    cas->SetNuCCM(1);
    cas->SetNomChrgt(QStringLiteral("pression"));
    cas->SetChKC(10);
    UO_Chrgt::EnregistrerChrgt(cas);
    for (TNoeud* p : nds) {
        TElCharN* ec = TElCharN::Create();
        ec->TyCh = UO_ElChar::chNoeud;
        ec->F = TV6R(0, 0, -1000 * h * h, 0, 0, 0);
        cas->AjouterElChar(ec, false);
        ec->AjouterSupport(p);
        p->AjouterElChar(ec);
    }
    UEltsGlb::FigerListesElements();
    UO_Chrgt::OrganiserCasDeCharge();
    return elfis;
}

double Secondes(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_PlaqueDKT18(benchmark::State& state)
{
    const qint32 n = qint32(state.range(0));
    AnalyseBanc::DebuterAnalyse(1);
    MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Profil;
    try {
        const std::vector<TElFi*> elfis = Plaque(n);
        double tRig = 0, tAss = 0, tFact = 0, tRes = 0;
        for (auto _ : state) {
            using H = std::chrono::steady_clock;
            // The element stiffnesses alone.
            auto t0 = H::now();
            for (TElFi* e : elfis)
                benchmark::DoNotOptimize(static_cast<TElFi_DKT18*>(e)->CalculerRigidite());
            auto t1 = H::now();
            // Numbering and assembly, then the factorisation of that matrix.
            MVOCONS::NumeroterSysteme();
            auto t2 = H::now();
            MVOCONS::AssemblerSysteme();
            auto t3 = H::now();
            MVOCAGL::MatriceRigidite->Cholesky_tri(MVOCAGL::NbInconnues, {}, 0);
            auto t4 = H::now();
            // A full solution on a fresh assembly, then the element results.
            MVOCONS::NumeroterSysteme();
            MVOCONS::AssemblerSysteme();
            MVORESOL::ResolutionStatique();
            auto t5 = H::now();
            UC_ElFi::CalculerEffortsElfis();
            auto t6 = H::now();
            tRig += Secondes(t0, t1);
            tAss += Secondes(t2, t3);
            tFact += Secondes(t3, t4);
            tRes += Secondes(t5, t6);
            benchmark::ClobberMemory();
        }
        state.counters["elements"] = double(elfis.size());
        state.counters["equations"] = MVOCAGL::NbDdlTotal;
        state.counters["inconnues"] = MVOCAGL::NbInconnues;
        state.counters["rigidites/factorisation"] = tFact > 0 ? tRig / tFact : 0;
        state.counters["assemblage/factorisation"] = tFact > 0 ? tAss / tFact : 0;
        state.counters["resultats/factorisation"] = tFact > 0 ? tRes / tFact : 0;
        state.counters["profil"] = MVOCAGL::MatriceRigidite->Creuse() ? 0 : 1;
    } catch (...) {
        state.SkipWithError(("erreur : " + UGlobAnalyse::DernierTexteErreur).toStdString().c_str());
    }
    MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
    AnalyseBanc::TerminerAnalyse();
    Acier.reset();
    Reglement.reset();
}

} // namespace

BENCHMARK(BM_PlaqueDKT18)->Arg(50)->Arg(70)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
