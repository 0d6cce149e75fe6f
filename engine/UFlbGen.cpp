/*
 * Prepares and launches the linear buckling extraction. The reference loading is reduced to one
 * torsor per element, the geometric matrix is built from these torsors and its sign reversed, then
 * the eigenvalue search runs with the requested number of values. The steps depend on each other
 * in that order, and the static results of the reference cases must already exist. A missing
 * loading, missing results or a zero matrix ends the study with a message and false.
 */
#include "engine/UFlbGen.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UResolVP.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCombinaisonsEC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Elts.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <utility>
#include <vector>

namespace UFlbGen {

TCombiMaxi* CombinaisonFlambement;
std::function<TV6R(TElt&, qint32)> ProcContraintesPourFlambement;

namespace {

void Info(const QString& texte, QChar type = u'_')
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, 0);
}

using TTermes = std::vector<std::pair<TChrgt*, double>>;

// The reference loading's cases and coefficients: every one of the 32 slots of the combination
// (an empty slot skipped), else the FLB case with 1; empty when there is neither.
TTermes TermesReference()
{
    TTermes t;
    // A chosen combination takes precedence even if all its slots turn out empty. The FLB case is
    // not tried then, and the caller reports that there is no reference loading.
    if (const TCombiMaxi* c = CombinaisonFlambement) {
        for (qint32 j = 0; j < 32; ++j)
            if (TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j))
                t.emplace_back(ch, c->CMC.CombiMaxiCoefs[size_t(j)]);
        return t;
    }
    if (UOptionsEtude::CasFlambement != 0)
        if (TChrgt* ch = UO_Chrgt::TrouverChrgt(UOptionsEtude::CasFlambement, 0))
            t.emplace_back(ch, 1.0);
    return t;
}

// Every stored value of the matrix is zero.
bool MatriceNulle(const TMatSky& G)
{
    // The comparison is exact, without tolerance, so a single tiny residue is enough for the
    // matrix to count as non-zero.
    for (qint32 c = 1; c <= G.NbCols(); ++c)
        for (qint32 p = 1; p <= G.HtCol(c); ++p)
            if (G.GetCellSky(c, p) != 0)
                return false;
    return true;
}

} // namespace

// Sums coefficient × torsor over the reference cases for each element. A false return can come
// midway, with some elements already updated, so TorsFlb is usable only after true.
bool CalculerTorseursFlambement()
{
    // 1.
    const TTermes termes = TermesReference();
    if (termes.empty()) {
        Info(QStringLiteral(">>> flambement : aucun chargement de référence (cas FLB ou combinaison)"), u'E');
        return false;
    }
    // 2.
    TElements& elts = *UO_Elts::ElementsCourants;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TElt* e = elts.GetItem(i);
        if (!e)
            continue;
        // The terms below are accumulated, so the torsor of an earlier study has to be cleared
        // first.
        e->TorsFlb = TV6R();
        for (const auto& [cas, coef] : termes) {
            // a.
            const qint32 colonne0 = cas->IxResul1 - 1;
            if (colonne0 < 0) {
                Info(QStringLiteral(">>> erreur calcul torseur flambement, cas ") +
                         QString::number(cas->NuCCM()) + QStringLiteral(" non calculé"),
                     u'E');
                return false;
            }
            if (auto* b = dynamic_cast<TBarre*>(e)) {
                // b. The bar carries the mean of its end forces.
                const qint32 fin = std::max(b->NbSecResul - 1, 0);
                const TV6R t0 = b->ExtraireEfforts(0, cas), t1 = b->ExtraireEfforts(fin, cas);
                for (int k = 1; k <= 6; ++k)
                    e->TorsFlb(k) += coef / 2 * (t0(k) + t1(k));
            } else {
                // c.
                if (!ProcContraintesPourFlambement)
                    Uerr::SignalerErreur(103, QString(), QStringLiteral(" ContraintesPourFlambement"));
                const TV6R s = ProcContraintesPourFlambement(*e, colonne0);
                for (int k = 1; k <= 6; ++k)
                    e->TorsFlb(k) += coef * s(k);
            }
        }
    }
    // 3.
    return true;
}

bool EtudeFlambement()
{
    using namespace MVOCAGL;
    // 1.
    if (!CalculerTorseursFlambement())
        return false;
    // 2. The landed "matgeom" is tension-positive (K + matgeom is the tangent stiffness): G is its
    // opposite, so that compression gives positive multipliers.
    MVOCONS::ConstruireMatriceGeometrique();
    TMatSky& G = *MatriceGeometrique;
    // Adding -2 G to G leaves -G in place, without a second matrix.
    G.Add(-2.0, G);
    // A zero G would leave no load multiplier to find, so the search is not started.
    if (MatriceNulle(G)) {
        Info(QStringLiteral(">>> flambement : matrice géométrique nulle sous le chargement de référence"),
             u'E');
        return false;
    }
    // 3.
    for (;;) {
        if (UOptionsEtude::NbValeursPropresFlambement > 0)
            return UResolVP::RechercheVPFlambement(MatResulVPFlambement,
                                                   UOptionsEtude::NbValeursPropresFlambement);
        // Cancel, or an empty answer (what a run without a question window gets), extracts nothing.
        QString reponse;
        if (!KQZR::Utils::SaisieTexte(QStringLiteral("Calcul du flambement"),
                                      QStringLiteral("nb de valeurs propres à extraire"), reponse) ||
            reponse.trimmed().isEmpty()) {
            Info(QStringLiteral("flambement : nombre de valeurs propres non donné, pas d'extraction"), u'I');
            // Giving no number is a choice of the operator and not a failure, hence true.
            return true;
        }
        bool ok = false;
        const qint32 n = reponse.trimmed().toInt(&ok);
        // Stored in the options, so a later study reuses the answer without asking.
        UOptionsEtude::NbValeursPropresFlambement = ok ? n : 0;
    }
}

// The callback is removed as well, so the finite-element formulations have to install theirs after
// this call.
void DemarrerModule()
{
    CombinaisonFlambement = nullptr;
    ProcContraintesPourFlambement = {};
}

} // namespace UFlbGen
