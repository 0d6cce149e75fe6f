/*
 * Reduces the loads carried by meshes to forces at calculation nodes. ChargesSurMaillages goes
 * through the mesh list and picks the line or the support routine by the object's dynamic type.
 * Both routines gather the load elements whose case applies, cut each load into shares per node
 * and pass them to the case through Nodale; self weight and temperature are handed to the finite
 * elements instead. Calculation nodes must have their index beforehand, since a share for a node
 * without one is dropped.
 */
#include "engine/UC_Maillages.h"

#include "engine/UC_Charges.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

using namespace KQZR::UtilsVect;

namespace UC_Maillages {

namespace {

// The force goes to the node's source, with zero moments. A null node, or one whose source has a
// negative calculation index, takes nothing and its share is not moved elsewhere.
void Nodale(const TChrgt* ch, const TV3R& f, TNoeud* nd)
{
    TNoeud* s = nd ? UO_Noeud::NoeudOuSource(nd) : nullptr;
    if (s && s->IxNdCal0 >= 0)
        UC_Charges::AjouterChargeNodale(ch, TV6R(f.x, f.y, f.z, 0, 0, 0), true, 1.0, s->IxNdCal0);
}

TV3R Force(const TV6R& v)
{
    return {v(1), v(2), v(3)};
}

// A mesh without a load list gives an empty result, which lets the callers return before they
// report progress. Load elements of another type fail the cast and are passed over.
std::vector<TElCharBPM*> Charges(TObjStrucXQ* o)
{
    std::vector<TElCharBPM*> r;
    for (qint32 k = 0; o->PCharges && k < o->PCharges->Count(); ++k)
        if (auto* ec = dynamic_cast<TElCharBPM*>(static_cast<TObjXQ*>(o->PCharges->Items(k))))
            if (TElFi::CasApplicable(static_cast<const TChrgt*>(ec->FCha)))
                r.push_back(ec);
    return r;
}

void Rapport(TObjMail* m)
{
    if (UOptionsEtude::RapportActif && UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(QStringLiteral(" calcul des charges sur maillage ") + m->NumObj(0), 0,
                                     u'_', 0);
}

} // namespace

void ChargesSurMaillages()
{
    for (qint32 i = 0; UO_Maillages::Maillages && i < UO_Maillages::Maillages->Count(); ++i) {
        TObjXQ* o = UO_Maillages::Maillages->GetItem(i);
        if (auto* L = dynamic_cast<TMailLigne*>(o))
            ChargesMailLigne(L);
        else if (auto* M = dynamic_cast<TMailSupportElFis*>(o))
            ChargesMailSupport(M);
    }
}

void ChargesMailLigne(TMailLigne* L)
{
    const std::vector<TElCharBPM*> charges = Charges(L);
    if (charges.empty())
        return;
    Rapport(L);
    std::vector<TNoeud*> n = L->ListeDesNoeuds();
    // The first node is added again at the end, so that the last segment comes back to it and the
    // length covers the whole loop.
    if (L->typlig == TMailLigne::CodeCER)
        n.push_back(L->NdOE[0]);
    // s[i] is the distance from the first node to node i along the segments; the last value is the
    // full length.
    std::vector<double> s{0};
    for (size_t i = 0; i + 1 < n.size(); ++i)
        s.push_back(s.back() + DistV3R(n[i]->Co, n[i + 1]->Co));
    const double lg = s.back();
    for (TElCharBPM* ec : charges) {
        const auto* ch = static_cast<const TChrgt*>(ec->FCha);
        const TV3R FD = Force(ec->FD), FF = Force(ec->FF);
        // With Frac the positions are fractions of the length: on a line of 8, AbsD = 0.25 stands
        // for 2.
        const double f = ec->Frac ? lg : 1.0;
        if (ec->PRU == UO_ElChar::pruPonctuel) {
            const double a = ec->AbsD * f;
            for (size_t i = 0; i + 1 < n.size(); ++i) {
                const double d = s[i + 1] - s[i];
                // Takes the first segment that ends strictly beyond the load, or the last one.
                // With nodes at 0, 2 and 5 and a = 3, the second segment gives t = 1/3: 2/3 of the
                // force to the node at 2, 1/3 to the node at 5. The clamp puts a load beyond
                // either end wholly on the end node.
                if (s[i] + d > a || i + 2 == n.size()) {
                    const double t = d > 0 ? std::clamp((a - s[i]) / d, 0.0, 1.0) : 0;
                    Nodale(ch, MultV3R(FD, 1 - t), n[i]);
                    Nodale(ch, MultV3R(FD, t), n[i + 1]);
                    break;
                }
            }
        } else if (ec->PRU == UO_ElChar::pruUniforme) {
            for (size_t i = 0; i + 1 < n.size(); ++i) {
                // Half of each segment's load goes to each end, so an inner node collects from
                // both sides: segments of 2 and 3 give 1, 2.5 and 1.5 times FD, 5 in all.
                const double d = s[i + 1] - s[i];
                Nodale(ch, MultV3R(FD, d / 2), n[i]);
                Nodale(ch, MultV3R(FD, d / 2), n[i + 1]);
            }
        } else {
            // Linear from FD at its start to FF at its end, nothing outside; on each segment the
            // consistent shares of the covered part (Simpson, exact for these quadratics).
            const double a = ec->AbsD * f, b = ec->FinDef ? ec->AbsF * f : lg;
            auto q = [&](double x) {
                return b > a ? CombiLinV3R(FD, FF, (b - x) / (b - a), (x - a) / (b - a)) : FD;
            };
            for (size_t i = 0; i + 1 < n.size(); ++i) {
                // x1 to x2 is the part of the loaded span lying on this segment; an empty part or
                // a segment of zero length is skipped, which also keeps the division by d valid.
                const double x1 = std::max(a, s[i]), x2 = std::min(b, s[i + 1]), d = s[i + 1] - s[i];
                if (!(x2 > x1) || d <= 0)
                    continue;
                TV3R gi, gj;
                const double xs[3] = {x1, (x1 + x2) / 2, x2}, w[3] = {1, 4, 1};
                for (int k = 0; k < 3; ++k) {
                    // Nj grows from 0 at the segment's start to 1 at its end, so the two shares
                    // add up to the whole load. A segment of 6 loaded from 0 to 1 gives 1 to its
                    // start and 2 to its end, 3 in all.
                    const double Nj = (xs[k] - s[i]) / d;
                    gi = SommeMultV3R(gi, q(xs[k]), w[k] * (x2 - x1) / 6 * (1 - Nj));
                    gj = SommeMultV3R(gj, q(xs[k]), w[k] * (x2 - x1) / 6 * Nj);
                }
                Nodale(ch, gi, n[i]);
                Nodale(ch, gj, n[i + 1]);
            }
        }
    }
}

// The force of each contour node of a surface mesh, kept with the load for its drawing: one
// 6-vector per node, in the contour's order.
static void ChargesDessinContour(TElCharPM* pm, TMailSupportElFis* M, const TV3R& P,
                                 const std::vector<double>& acc)
{
    auto* S = dynamic_cast<TMailSurface*>(M);
    TDescripteurDessin* d = pm->TrouverDD(M);
    if (!S || !d)
        return;
    std::unordered_map<const TNoeud*, double> parNoeud;
    for (size_t ix = 0; ix < acc.size(); ++ix)
        parNoeud.emplace(M->NoeudDeTable(qint32(ix)).NdMa, acc[ix]);
    d->ChargesDessin.clear();
    for (const TNoeud* nd : S->NoeudsDuContour()) {
        const auto it = parNoeud.find(nd);
        // A contour node without an entry in the table gets zeros, which keeps the six values per
        // node in step with the contour.
        const TV3R f = MultV3R(P, it == parNoeud.end() ? 0.0 : it->second);
        d->ChargesDessin.insert(d->ChargesDessin.end(), {f.x, f.y, f.z, 0.0, 0.0, 0.0});
    }
}

void ChargesMailSupport(TMailSupportElFis* M)
{
    const std::vector<TElCharBPM*> charges = Charges(M);
    if (charges.empty())
        return;
    Rapport(M);
    for (TElCharBPM* ec : charges) {
        const auto* ch = static_cast<const TChrgt*>(ec->FCha);
        if (ec->TyCh == UO_ElChar::chPoidsPropre) {
            for (TElFi* e : M->ListeDesElfis())
                e->AjouterChargeGsurElfi(ec);
        } else if (ec->TyCh == UO_ElChar::chTemperature) {
            for (TElFi* e : M->ListeDesElfis())
                e->AjouterChargeTsurElfi(ec);
        } else if (ec->TyCh == UO_ElChar::chZoneMaillage) {
            auto* pm = dynamic_cast<TElCharPM*>(ec);
            TV3R P = Force(ec->FD);
            const TV3x3R& mcb = M->Mcb();
            if (ec->GLP == UO_ElChar::glpProjete) {
                TV3R axe;
                axe(ec->Axe + 1) = 1;
                // The projected area: |n·axis| of the true area.
                P = MultV3R(P, std::abs(ProdScalV3R(mcb.Ligne(3), axe)));
            }
            // The rows of Mcb are the mesh's axes, so the transposed product takes a force given
            // in these axes to the global ones.
            if (ec->GLP == UO_ElChar::glpLocal)
                P = ProdTMatVecV3x3R(mcb, P);
            std::vector<double> acc(size_t(M->MSNbNoeuds), 0.0);
            for (TMaille* m : M->ToutesLesMailles()) {
                // A mesh cell without nodes would divide by zero below.
                if (m->supp || m->nbnm < 1)
                    continue;
                const double a = m->SurfMaille / m->nbnm;
                for (qint32 k = 0; k < m->nbnm; ++k) {
                    const qint32 ix = m->ndsm[size_t(k)];
                    if (ix < 0 || size_t(ix) >= acc.size())
                        continue;
                    const TV3R c = M->NoeudDeTable(ix).CoUvw;
                    // Each node takes an equal part of the cell's area, scaled for a TElCharPM by
                    // a factor linear in its u and v. A cell of area 2 with 4 nodes gives 0.5
                    // each; with kori = 1, dku = 0.5 and dkv = 0, a node at u = 2 has factor 2 and
                    // counts for 1.
                    acc[size_t(ix)] += pm ? a * (pm->kori + pm->dku * c.x + pm->dkv * c.y) : a;
                }
            }
            // The shares are summed over the cells first, so each table node gets a single nodal
            // load per load element.
            for (size_t ix = 0; ix < acc.size(); ++ix)
                if (acc[ix] != 0)
                    Nodale(ch, MultV3R(P, acc[ix]), M->NoeudDeTable(qint32(ix)).NdMa);
            if (pm)
                ChargesDessinContour(pm, M, P, acc);
        }
    }
}

} // namespace UC_Maillages
