// The static calculation: the input is read as the language target reads it (a study's editor
// text, AnalyserFichier with the step budget) and, when the reading succeeded, the static road
// runs in the driver's order (numbering, assembly, solution, bar forces, node equilibria and
// reactions). The model is bounded before the numbering, so that an input cannot ask a matrix of
// gigabytes or a factorisation of minutes: the calculation of large models is the engine's
// benchmarks' business, not the fuzzer's.
#include "FuzzCommun.h"

#include "app/UCalcul.h"
#include "engine/MVOCAGL.h"
#include "language/mvoANA.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatSky.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Equations of the largest model solved: its skyline holds at most NbDdlMaxi (NbDdlMaxi + 1) / 2
// reals (6 MB) and its factorisation a few hundred million operations.
constexpr qint64 NbDdlMaxi = 1200;
// With TRAMVIK_FUZZ_BAVARD set, the outcome of each input on the error output (the seeds' check).
const bool Bavard = std::getenv("TRAMVIK_FUZZ_BAVARD") != nullptr;
// Reals of the largest skyline (checked once the profile is known).
constexpr qint64 NbTermesSkylineMaxi = NbDdlMaxi * (NbDdlMaxi + 1) / 2;

// An upper bound of the equations: six per node of the model and per node the bars will add
// inside them (one per segment and per rigid end).
qint64 BorneDdl()
{
    qint64 noeuds = UO_Noeud::NoeudsCourants ? UO_Noeud::NoeudsCourants->Count() : 0;
    for (TElt* e : UEltsGlb::BarresDuModele) {
        if (auto* b = dynamic_cast<TBarre*>(e))
            noeuds += qint64(std::max(b->NbTron(), 0)) + 2;
        if (noeuds > NbDdlMaxi)
            break;
    }
    return 6 * noeuds;
}

void Etape(const std::function<void()>& etape, const char* nom)
{
    if (!etape) {
        std::fprintf(stderr, "étape de la route statique non branchée : %s\n", nom);
        std::abort();
    }
    etape();
}

// The static road, as UCalcul::CalculStatique(false) runs it; false for a model past the bound.
bool CalculStatique()
{
    if (BorneDdl() > NbDdlMaxi)
        return false;
    UGlobAnalyse::MasqueEtatsActifs = 1;
    Etape(UCalcul::NumeroterSysteme, "NumeroterSysteme");
    if (MVOCAGL::NbDdlTotal > NbDdlMaxi ||
        (MVOCAGL::MatriceRigidite && MVOCAGL::MatriceRigidite->NbElts() > NbTermesSkylineMaxi)) {
        std::fprintf(stderr, "borne du modèle dépassée après la numérotation : %d équations\n",
                     int(MVOCAGL::NbDdlTotal));
        std::abort();
    }
    if (UCalcul::CreerMatricesAmortissement)
        UCalcul::CreerMatricesAmortissement();
    Etape(UCalcul::AssemblerSysteme, "AssemblerSysteme");
    Etape(UCalcul::ResolutionStatique, "ResolutionStatique");
    Etape(UCalcul::CalculerEffortsBarres, "CalculerEffortsBarres");
    Etape(UCalcul::CalculerEffortsElementsFinis, "CalculerEffortsElementsFinis");
    Etape(UCalcul::CalculerEquilibresNoeuds, "CalculerEquilibresNoeuds");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    UGlobAnalyse::ModeTestsAuto = true;
    FuzzCommun::DebuterBudgetPas();
    // Every file the calculation writes (the linked nodes' matrix, the results cache) stays in
    // the private folder.
    UGlobAnalyse::DossierTemporaireEtude = FuzzCommun::Dossier() + QStringLiteral("/");
    UGlobAnalyse::RepertoireResultats = FuzzCommun::Dossier() + QStringLiteral("/");
    UGlobAnalyse::PrefixeResultats = QStringLiteral("fuzz.");
    UGlobAnalyse::TexteEtude = FuzzCommun::TexteUtf8(data, size);
    try {
        mvoANA::InitAnalyse();
        if (UCalcul::RazMatricesCalcul)
            UCalcul::RazMatricesCalcul();
        mvoANA::AnalyserFichier(false);
        // The later studies (dynamic, seismic, buckling, non-linear) have their own roads.
        const bool resolu = UGlobAnalyse::EtatEtude == 0 && CalculStatique();
        if (Bavard)
            std::fprintf(stderr, "lu%s\n", resolu ? ", résolu" : "");
    } catch (const EAbandonSilencieux&) {
        // A numbered error of the text or of the calculation: the expected end of bad input.
        if (Bavard)
            std::fprintf(stderr, "erreur ligne %d : %s\n", int(UGlobAnalyse::LigneErreur),
                         qPrintable(UGlobAnalyse::DernierTexteErreur));
    } catch (const Exception& e) {
        std::fprintf(stderr, "exception hors erreur numérotée : %s\n", qPrintable(e.Message()));
        std::abort();
    }
    FuzzCommun::FinEntree();
    if (UCalcul::LibererMatricesCalcul)
        UCalcul::LibererMatricesCalcul();
    UGlobAnalyse::TexteEtude.clear();
    return 0;
}
