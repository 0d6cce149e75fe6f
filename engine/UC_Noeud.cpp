/*
 * Unpacks solved columns into results per node. CalculerEquilibresReactions builds one working
 * column per result slot, first seismic, then plain, then combined cases, and distributes these
 * columns to the node records, the supports given by bars or groups, and the resultants.
 * CumulerCombinaisonsEtats then serves the combinations flagged CombiSuperp, which the first
 * routine passes over, by adding up records already written. DeplacementsNoeud and ReactionsNoeud
 * read one time step of MatDynVecD directly and store nothing.
 */
#include "engine/UC_Noeud.h"

#include "engine/MVOCAGL.h"
#include "engine/MVORESOL.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"

#include <cmath>

namespace UC_Noeud {

using namespace MVOCAGL;
using namespace KQZR::UtilsVect;
using UMatriceFortran2::PCellMatD;

namespace {

// The cases that own a result slot.
std::vector<TChrgt*> CasAvecResultat()
{
    std::vector<TChrgt*> r;
    for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i)
        if (TChrgt* ch = UO_Chrgt::IxCh2Chrgt(i); ch && ch->IxResul1 > 0)
            r.push_back(ch);
    return r;
}

// Slots count from 1 and must lie between 1 and NbResultats, which the callers check beforehand.
// The vector only grows here, so the results of other slots survive, but a reference taken earlier
// may dangle after a resize.
TV6R& Case(std::vector<TV6R>& v, qint32 slot1)
{
    if (v.size() < size_t(UO_Chrgt::NbResultats))
        v.resize(size_t(UO_Chrgt::NbResultats));
    return v[size_t(slot1 - 1)];
}

// An empty working column marks a slot that nothing was calculated for; its former results are
// then left alone.
bool CasActifAvecColonne(const TChrgt* ch, const std::vector<std::vector<double>>& colonnes)
{
    return (ch->EtatsStruc & UGlobAnalyse::MasqueEtatsActifs) != 0 && ch->IxResul1 >= 1 &&
           ch->IxResul1 <= UO_Chrgt::NbResultats && size_t(ch->IxResul1) <= colonnes.size() &&
           !colonnes[size_t(ch->IxResul1 - 1)].empty();
}

// A support given by a bar takes the torsor of the bar's origin section, in global axes, moved
// from that section (past a rigid start zone) to the node; a grouped support the reactions of the
// nodes it gathers, each moved from its node to the support's.
void ReactionsAppuisParBarres(const std::vector<TChrgt*>& cas,
                              const std::vector<std::vector<double>>& colonnes)
{
    TNoeuds* appuis = UO_Noeud::NoeudsAppuis;
    if (!appuis)
        return;
    // Grouped supports wait for a second pass: their members may be supports given by bars, whose
    // reactions are written in the first pass.
    std::vector<TNoeud*> groupes;
    for (qint32 i = 0; i < appuis->Count(); ++i) {
        TNoeud* nd = appuis->GetItem(i);
        if (!nd || !nd->Appui || !nd->DRN)
            continue;
        if (!nd->Appui->noeudsAG.empty()) {
            groupes.push_back(nd);
            continue;
        }
        auto* barre = static_cast<TBarre*>(nd->Appui->barreAB);
        if (!nd->Appui->AppuiAB || !barre || !barre->ObjetActif() || barre->NbSecResul < 1)
            continue;
        const double x = barre->PosRS(0, false);
        const TV3R origine = barre->Nds[0] ? barre->Nds[0]->Co : nd->Co;
        // Row 1 of McbE is the bar's axis, so the section lies x along it from the origin node.
        // With x = 0.5 and a vertical axis (0, 0, 1), the point is 0.5 above the node.
        const TV3R point(origine.x + x * barre->McbE(1, 1), origine.y + x * barre->McbE(1, 2),
                         origine.z + x * barre->McbE(1, 3));
        for (const TChrgt* ch : cas) {
            if (!CasActifAvecColonne(ch, colonnes))
                continue;
            const TV6R global = TransformerTV6R(barre->McbE, barre->ExtraireEfforts(0, ch), 3);
            Case(nd->DRN->ResulReac, ch->IxResul1) = TransporterTorseur(point, nd->Co, global);
        }
    }
    for (TNoeud* nd : groupes)
        for (const TChrgt* ch : cas) {
            if (!CasActifAvecColonne(ch, colonnes))
                continue;
            TV6R somme;
            for (TNoeud* m : nd->Appui->noeudsAG) {
                // The reaction is read from the source of each member, as the node records are
                // filled for source nodes. A member without a record or without this slot is left
                // out of the sum.
                const TNoeud* s = m ? UO_Noeud::NoeudOuSource(m) : nullptr;
                if (!s || !s->DRN || size_t(ch->IxResul1) > s->DRN->ResulReac.size())
                    continue;
                SommeMultV6R(somme, somme,
                             TransporterTorseur(s->Co, nd->Co, s->DRN->ResulReac[size_t(ch->IxResul1 - 1)]),
                             1.0);
            }
            Case(nd->DRN->ResulReac, ch->IxResul1) = somme;
        }
}

} // namespace

void CalculerEquilibresReactions()
{
    using namespace UO_Chrgt;
    // 1.
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(QStringLiteral("calcul des équilibres et réactions"), 0, u'_', 0);
    const qint32 nl = NbLignesResultat();
    const qint32 nlies = MatVecChDepLies.MxD ? MatVecChDepLies.nli : 0;
    // A working column stacks the nl rows of MatVecCh and then the rows of MatVecChDepLies: with
    // nl = 100, row 103 is row 3 of the second matrix.
    const size_t ne = size_t(nl + nlies);
    const qint32 nbCol = MatVecCh.MxD ? MatVecCh.nco : 0;
    // Rows and columns count from 1. A column outside the matrix reads as zero, as does a linked
    // row whose matrix has fewer columns.
    auto E = [&](qint32 k, qint32 c) -> double {
        if (c < 1 || c > nbCol)
            return 0.0;
        if (k <= nl)
            return *PCellMatD(MatVecCh, k, c);
        return c <= MatVecChDepLies.nco ? *PCellMatD(MatVecChDepLies, k - nl, c) : 0.0;
    };
    std::vector<std::vector<double>> colonnes(size_t(std::max(NbResultats, 0)));
    std::vector<std::vector<double>> sismiques(size_t(std::max(NbCasSismiques, 0)));
    // Clears the slot's column and gives it its full size. From then on the slot counts as
    // calculated, so this may be called only for a slot that is about to be filled, and once per
    // case.
    auto colonneSlot = [&](qint32 slot1) -> std::vector<double>& {
        std::vector<double>& w = colonnes[size_t(slot1 - 1)];
        w.assign(ne, 0.0);
        return w;
    };

    // 2. Seismic cases: the root of the sum of squares of the modal columns.
    for (qint32 k = 0; k < NbCasSismiques && size_t(k) < CasSismiques.size(); ++k) {
        const TChrgt* cs = CasSismiques[size_t(k)];
        if (!cs)
            continue;
        std::vector<double>& s = sismiques[size_t(k)];
        s.assign(ne, 0.0);
        for (size_t r = 1; r <= ne; ++r) {
            // Each row is combined on its own: modal values 3 and -4 give 5. The signs are lost,
            // so the reaction and resultant rows are also magnitudes, not values in balance with
            // the displacements.
            double q = 0;
            for (qint32 v = 0; v < cs->SisNbVecModaux; ++v) {
                const double x = E(qint32(r), cs->IxVecModal1 + v);
                q += x * x;
            }
            s[r - 1] = std::sqrt(q);
        }
        // The column is kept in sismiques even when the case has no slot, because the combinations
        // below take it from there.
        if (cs->IxResul1 > 0 && cs->IxResul1 <= NbResultats)
            colonneSlot(cs->IxResul1) = s;
    }
    const std::vector<TChrgt*> cas = CasAvecResultat();
    // 3. Plain and time-history cases.
    for (TChrgt* ch : cas)
        if ((ch->FChKC == 10 || ch->FChKC == 12) && ch->FChResolu && ch->IxCal1 >= 1 &&
            ch->IxResul1 <= NbResultats) {
            std::vector<double>& w = colonneSlot(ch->IxResul1);
            for (size_t r = 1; r <= ne; ++r)
                w[r - 1] = E(qint32(r), ch->IxCal1);
        }
    // 4. Combinations on the raw columns.
    for (TChrgt* ch : cas) {
        if (ch->FChKC != 1 || !ch->FChResolu || !ch->Combi || ch->Combi->CombiSuperp ||
            ch->IxResul1 > NbResultats)
            continue;
        // The combination adds up matrix columns and not slots, so its cases need no result slot
        // of their own.
        std::vector<double>& w = colonneSlot(ch->IxResul1);
        const std::vector<double>& f = ch->Combi->CMulGlb;
        // CMulGlb is indexed by case number from 1; entry 0 is not used.
        for (qint32 c = 1; c < qint32(f.size()) && c <= NbChrgts; ++c) {
            const TChrgt* cc = IxCh2Chrgt(c);
            if (f[size_t(c)] == 0 || !cc)
                continue;
            if (cc->FChKC == 13) {
                // A seismic case has no single column in MatVecCh: its root of squares is used,
                // with the sign of the factor only.
                const std::vector<double>& s = sismiques[size_t(cc->IxSis0)];
                for (size_t r = 0; r < ne && r < s.size(); ++r)
                    w[r] += f[size_t(c)] * s[r];
            } else if (cc->IxCal1 >= 1) {
                for (size_t r = 1; r <= ne; ++r)
                    w[r - 1] += f[size_t(c)] * E(qint32(r), cc->IxCal1);
            }
        }
    }

    // 5. The node records.
    const qint32 b = NbDdlBloques;
    // Every slot is unpacked node by node. NumeroDdl gives the row of a degree of freedom from 1,
    // or 0 when it has none, and ComposanteDdl its place in the 6-vector.
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd || !nd->NoeudEstSource() || !nd->DRN)
            continue;
        for (const TChrgt* ch : cas) {
            if ((ch->EtatsStruc & UGlobAnalyse::MasqueEtatsActifs) == 0 || ch->IxResul1 > NbResultats)
                continue;
            const std::vector<double>& w = colonnes[size_t(ch->IxResul1 - 1)];
            if (w.empty())
                continue;
            TV6R& dep = Case(nd->DRN->ResulDep, ch->IxResul1);
            for (qint32 d = 1; d <= NbDdlNoeud; ++d)
                if (const qint32 r = NumeroDdl(i0, d); r != 0)
                    dep(ComposanteDdl(d)) = w[size_t(r - 1)];
            if (nd->typeNdCal == 0 && nd->NoeudAppui()) {
                TV6R& reac = Case(nd->DRN->ResulReac, ch->IxResul1);
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 c = ComposanteDdl(d), r = NumeroDdl(i0, d), t = nd->Appui->TypeApp(c);
                    if (t == 0 || r == 0)
                        continue;
                    // A blocked component has its reaction NbDdlBloques rows below its own row:
                    // row 105 with 12 blocked gives row 117. An elastic one has no such row and
                    // its reaction is the opposite of stiffness times displacement: 1000 and
                    // -0.002 give 2.
                    reac(c) = t < 0 ? w[size_t(r + b - 1)] : -nd->Appui->CoRigApp(c) * w[size_t(r - 1)];
                }
            }
            if (nd->NdLie != 0 && nlies > 0) {
                TV6R& lie = Case(nd->DRN->ResulLies, ch->IxResul1);
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    // PosDepLie1 counts from 1, and each linked node takes NbDdlNoeud rows after
                    // the nl ordinary ones: with 6 per node, position 2 starts at row nl + 7.
                    const size_t k = size_t(nl + (nd->PosDepLie1 - 1) * NbDdlNoeud + d);
                    if (k <= ne)
                        lie(ComposanteDdl(d)) = w[k - 1];
                }
            }
        }
    }

    // 6. Supports given by bars, then grouped supports.
    ReactionsAppuisParBarres(cas, colonnes);

    // 7. Resultants: the loads, then the reactions.
    if (ResultantesCas.size() < size_t(std::max(NbResultats, 0)))
        ResultantesCas.resize(size_t(NbResultats));
    for (const TChrgt* ch : cas) {
        if ((ch->EtatsStruc & UGlobAnalyse::MasqueEtatsActifs) == 0 || ch->IxResul1 > NbResultats)
            continue;
        const std::vector<double>& w = colonnes[size_t(ch->IxResul1 - 1)];
        if (w.empty())
            continue;
        TResultanteCas& rc = ResultantesCas[size_t(ch->IxResul1 - 1)];
        for (qint32 k = 0; k < 6; ++k) {
            // The row functions count from 1, hence the -1. Entries 0 to 5 hold the resultant of
            // the loads, 6 to 11 that of the reactions.
            rc[size_t(k)] = w[size_t(LigneResultanteCharges() + k - 1)];
            rc[size_t(6 + k)] = w[size_t(LigneResultanteReactions() + k - 1)];
        }
    }

    // 8.
    UMatriceFortran2::LibererMatrice(MatVecCh);

    // 9.
    if (ChrgtDynamique && MatDynVecD.MxD)
        MVORESOL::CalculerReactions(MatDynVecD, std::min(ChrgtDynamique->DynNbPasCalcul, MatDynVecD.nco),
                                    false, true);
}

// Needs the slots of the combined cases to be filled already, as it works from the node records
// and no longer from MatVecCh, which is freed by then.
void CumulerCombinaisonsEtats()
{
    using namespace UO_Chrgt;
    const std::vector<TChrgt*> cas = CasAvecResultat();
    for (const TChrgt* ch : cas) {
        if (ch->FChKC != 1 || !ch->FChResolu || !ch->Combi || !ch->Combi->CombiSuperp ||
            ch->IxResul1 > NbResultats)
            continue;
        const std::vector<double>& f = ch->Combi->CMulGlb;
        // Sums into a local vector and stores it last, since Case may resize v and the target slot
        // must not change while others are read. Factors 1.35 and 1.5 on displacements 2 and 4
        // give 2.7 + 6 = 8.7. A case without a slot in v adds nothing.
        auto cumuler = [&](std::vector<TV6R>& v) {
            TV6R s;
            for (qint32 c = 1; c < qint32(f.size()) && c <= NbChrgts; ++c) {
                const TChrgt* cc = IxCh2Chrgt(c);
                if (f[size_t(c)] == 0 || !cc || cc->IxResul1 <= 0 || size_t(cc->IxResul1) > v.size())
                    continue;
                for (int k = 1; k <= 6; ++k)
                    s(k) += f[size_t(c)] * v[size_t(cc->IxResul1 - 1)](k);
            }
            Case(v, ch->IxResul1) = s;
        };
        for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
            TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
            if (!nd || !nd->DRN)
                continue;
            cumuler(nd->DRN->ResulDep);
            if (nd->typeNdCal == 0 && nd->NoeudAppui())
                cumuler(nd->DRN->ResulReac);
        }
        // Grouped supports are descriptive nodes, out of the calculation nodes.
        for (qint32 i = 0; UO_Noeud::NoeudsAppuis && i < UO_Noeud::NoeudsAppuis->Count(); ++i)
            if (TNoeud* nd = UO_Noeud::NoeudsAppuis->GetItem(i);
                nd && nd->DRN && nd->Appui && !nd->Appui->noeudsAG.empty())
                cumuler(nd->DRN->ResulReac);
        if (ResultantesCas.size() < size_t(NbResultats))
            ResultantesCas.resize(size_t(NbResultats));
        // The twelve resultants are linear in the cases too, so the same factors apply to them.
        TResultanteCas s = {};
        for (qint32 c = 1; c < qint32(f.size()) && c <= NbChrgts; ++c) {
            const TChrgt* cc = IxCh2Chrgt(c);
            if (f[size_t(c)] == 0 || !cc || cc->IxResul1 <= 0 || cc->IxResul1 > NbResultats)
                continue;
            for (size_t k = 0; k < 12; ++k)
                s[k] += f[size_t(c)] * ResultantesCas[size_t(cc->IxResul1 - 1)][k];
        }
        ResultantesCas[size_t(ch->IxResul1 - 1)] = s;
    }
}

// V is zeroed first, so a null node, a step outside 1 to the number of columns or a node outside
// the calculation gives zeros and no error.
void DeplacementsNoeud(const TNoeud* noeud, qint32 pas, TV6R& V)
{
    V = TV6R();
    if (!noeud || !MatDynVecD.MxD || pas < 1 || pas > MatDynVecD.nco || noeud->IxNdCal0 < 0 ||
        noeud->IxNdCal0 >= NbNoeudsCalcul)
        return;
    for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
        const qint32 r = NumeroDdl(noeud->IxNdCal0, d);
        // Rows beyond NbInconnues belong to components that are not unknowns; these stay at zero.
        if (r >= 1 && r <= NbInconnues && r <= MatDynVecD.nli)
            V(ComposanteDdl(d)) = *PCellMatD(MatDynVecD, r, pas);
    }
}

// Follows the same rule as DeplacementsNoeud: V is zero wherever nothing can be read, including
// for a node without a support.
void ReactionsNoeud(const TNoeud* noeud, qint32 pas, TV6R& V)
{
    V = TV6R();
    if (!noeud || !noeud->Appui || !MatDynVecD.MxD || pas < 1 || pas > MatDynVecD.nco ||
        noeud->IxNdCal0 < 0 || noeud->IxNdCal0 >= NbNoeudsCalcul)
        return;
    for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
        const qint32 c = ComposanteDdl(d), r = NumeroDdl(noeud->IxNdCal0, d), t = noeud->Appui->TypeApp(c);
        if (t == 0 || r == 0)
            continue;
        // With 6 blocked components, a blocked one at row 40 is read at row 46. An elastic one is
        // read at its own row and is not multiplied by its stiffness here.
        const qint32 ligne = t < 0 ? r + NbDdlBloques : r;
        if (ligne <= MatDynVecD.nli)
            V(c) = *PCellMatD(MatDynVecD, ligne, pas);
    }
}

} // namespace UC_Noeud
