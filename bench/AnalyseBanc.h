#pragma once

// The analysis start and end of the modules a model needs, shared by the engine's benchmarks.
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"
#include "engine/MVOCAGL.h"
#include "foundation/KQZR.Utils.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_Groupe.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace AnalyseBanc {

// A space structure whose vertical axis is Y (0) or Z (1).
inline void DebuterAnalyse(qint32 axeVerticalZ)
{
    UBaseDo::InitialiserObjets();
    UO_Groupe::InitialiserGroupes();
    UO_BLOC::InitialiserBlocs();
    UO_Couches::InitialiserCouches();
    UEltsGlb::InitialiserElements();
    UO_Repere::InitialiserReperes();
    UO_Noeud::InitialiserNoeuds();
    UReglesCombiFR::ModeReglementCombi = 1;
    UO_Maxi::InitialiserMaxi();
    UReglesCombiFR::InitialiserCombinaisons();
    UO_Chrgt::InitialiserChargements();
    UO_Type::ViderTypesBarres();
    UGlobAnalyse::MasqueEtatsActifs = 1;
    UGlobAnalyse::AxeVerticalZ = axeVerticalZ;
    MVOCAGL::ProblemePlan = false;
    MVOCAGL::FixerDimensionProbleme();
    UGlobAnalyse::ProcInfoCalcul = [](const QString&, double, QChar, qint32) {};
}

inline void TerminerAnalyse()
{
    MVOCAGL::LibererGlobauxCalcul();
    UO_BLOC::ViderBlocs();
    UO_Type::ViderTypesBarres();
    UO_Noeud::LibererNoeuds();
    UEltsGlb::LibererElements();
    UO_Repere::ViderReperes();
    UO_Groupe::ViderGroupes();
    UBaseDo::LibererTousLesObjets();
    UO_Couches::ViderCouches();
    UO_Maxi::LibererMaxi();
    UReglesCombiFR::LibererCombinaisons();
    UO_Chrgt::LibererChargements();
    UGlobAnalyse::RetablirProceduresParDefaut();
}

// The main of a benchmark program: the program started, the benchmarks named on the command line run.
// A program folder (ending with '/') is set before the start; a session reads its data files as the
// batch does.
inline int ExecuterBancs(int argc, char** argv, const char* repertoireProgramme = nullptr,
                         bool session = false)
{
    QCoreApplication app(argc, argv);
    if (repertoireProgramme)
        KQZR::Utils::FixerRepertoireProgramme(QString::fromUtf8(repertoireProgramme));
    UDemarrage::DemarrerProgramme();
    if (session)
        ULigneCommande::DemarrerSession();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UDemarrage::ArreterProgramme();
    return 0;
}

} // namespace AnalyseBanc
