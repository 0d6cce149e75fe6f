/*
 * Turns solved displacements into finite-element results and gives the formulations their assembly
 * helpers. In the full pass, an element's nodal displacements are gathered for the calculation
 * columns, the formulation computes its values from them, and these values are then combined into
 * the result slots of EffortsElfi: seismic cases first, since combinations read them, then plain
 * cases and combinations. The non-linear pass instead accumulates increments in the first slot.
 * CombinerEffortsElfis works from result slots already filled and needs no calculation matrix.
 */
#include "engine/UC_ElFi.h"

#include "engine/MVOCAGL.h"
#include "engine/UC_Barre.h"
#include "engine/UC_Charges.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "numeric/UMatSky.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"

#include <cmath>
#include <utility>

using namespace KQZR::UtilsVect;
using UUnites::TUniteCourante;

namespace UC_ElFi {

using namespace MVOCAGL;

// Entries stay 0 for an empty node, a node outside the calculation or a component without a DOF,
// and the two functions below skip them. With ncomp 6, component 3 of node 2 is entry 2 x 6 + 3 -
// 1 = 14.
std::vector<qint32> EquationsElement(const TElt& e, qint32 ncomp)
{
    std::vector<qint32> eqs(size_t(e.nbndselt * ncomp), 0);
    for (qint32 n = 0; n < e.nbndselt; ++n) {
        TNoeud* nd = e.Nds[size_t(n)] ? UO_Noeud::NoeudOuSource(e.Nds[size_t(n)]) : nullptr;
        if (!nd || nd->IxNdCal0 < 0 || nd->IxNdCal0 >= NbNoeudsCalcul)
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 c = ComposanteDdl(d);
            if (c >= 1 && c <= ncomp)
                eqs[size_t(n * ncomp + c - 1)] = NumeroDdl(nd->IxNdCal0, d);
        }
    }
    return eqs;
}

void AssemblerMatrice(const std::vector<double>& K, const std::vector<qint32>& eqs, TMatSky* matK,
                      TMatSky* matKamo)
{
    const size_t n = eqs.size();
    for (size_t r = 0; r < n; ++r) {
        const qint32 er = eqs[r];
        if (er <= 0)
            continue;
        for (size_t c = 0; c < n; ++c) {
            const qint32 ec = eqs[c];
            // For equations 7 and 12 the term (7, 12) is stored and its mirror dropped, so K must
            // be symmetric. When two local DOF share an equation, both of their cross terms pass
            // this test and add up on the diagonal, as they should.
            if (ec < er || K[r * n + c] == 0)
                continue;
            for (TMatSky* m : {matK, matKamo})
                if (m)
                    *m->PCellStd(er, ec) += K[r * n + c];
        }
    }
}

void AjouterProduit(const std::vector<double>& K, const std::vector<qint32>& eqs, const double* u, double* ku)
{
    const size_t n = eqs.size();
    for (size_t r = 0; r < n; ++r) {
        if (eqs[r] <= 0)
            continue;
        double s = 0;
        // Here both triangles of K are used, unlike in the assembly. Equations of blocked DOF
        // count too, so u and ku must extend beyond the free unknowns when the element touches a
        // support.
        for (size_t c = 0; c < n; ++c)
            if (eqs[c] > 0)
                s += K[r * n + c] * u[eqs[c] - 1];
        ku[eqs[r] - 1] += s;
    }
}

namespace {

void Info(const QString& t)
{
    UGlobAnalyse::ProcInfoCalcul(t, 0, u'_', 0);
}

// IxResul1 is checked to be positive because the callers use IxResul1 - 1 as an index; they test
// the upper bound themselves, against the size of their table.
bool CombinaisonResolue(const TChrgt* c)
{
    return c && c->FChKC == 1 && c->Combi && c->FChResolu && c->IxResul1 > 0;
}

// The displacements of the element's nodes for columns 1..nbCol of the matrix.
std::unique_ptr<TTableauVar> Deplacements(const TElFi& e, const TFMatrix& M, qint32 nbCol)
{
    // At least one column is allocated even when nbCol is 0. The table counts columns from 0 and M
    // from 1, hence the j + 1 below.
    auto dep = std::make_unique<TTableauVar>(QStringLiteral("deplelfi"),
                                             std::initializer_list<qint32>{e.nbndselt, std::max(nbCol, 1)}, 0,
                                             qint32(sizeof(TV6R)), 1);
    for (qint32 n = 0; n < e.nbndselt; ++n) {
        TNoeud* nd = e.Nds[size_t(n)] ? UO_Noeud::NoeudOuSource(e.Nds[size_t(n)]) : nullptr;
        for (qint32 j = 0; j < nbCol; ++j) {
            TV6R v;
            if (nd && nd->IxNdCal0 >= 0 && nd->IxNdCal0 < NbNoeudsCalcul)
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 r = NumeroDdl(nd->IxNdCal0, d);
                    if (r > 0 && r <= M.nli)
                        v(ComposanteDdl(d)) = *UMatriceFortran2::PCellMatD(M, r, j + 1);
                }
            dep->SetObj({n, j}, &v);
        }
    }
    return dep;
}

// The indices are point, column, component, in that order, for calculation, seismic and result
// tables alike.
std::unique_ptr<TTableauVar> Tableau(const QString& nom, const TElFi& e, qint32 colonnes)
{
    return std::make_unique<TTableauVar>(
        nom, std::initializer_list<qint32>{e.EFNbPtsCalEff, std::max(colonnes, 1), e.EFNbCompoEff}, 3, 0, 1);
}

} // namespace

void CalculerEffortsElfis()
{
    using namespace UO_Chrgt;
    Info(QStringLiteral("calcul des efforts dans les elfis"));
    TElements& elts = *UO_Elts::ElementsCourants;
    // Without a load matrix the count is 0: the tests on IxCal1 then reject the plain cases and
    // modal columns read as zero.
    const qint32 nbCol = MatVecCh.MxD ? MatVecCh.nco : 0;
    const qint32 R = std::max(NbResultats, 1);
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(elts.Count());
    for (qint32 i = 0; i < elts.Count(); ++i) {
        if (UGlobAnalyse::ProcAvct)
            UGlobAnalyse::ProcAvct(double(i + 1));
        auto* e = dynamic_cast<TElFi*>(elts.GetItem(i));
        if (!e || !e->ObjetActif())
            continue;
        const auto dep = Deplacements(*e, MatVecCh, nbCol);
        const auto cal = Tableau(QStringLiteral("EFcalelfi"), *e, nbCol);
        // The extra column is there because IxSis0 is accepted up to NbCasSismiques inclusive.
        const auto sis = Tableau(QStringLiteral("EFcalelfi"), *e, NbCasSismiques + 1);
        // Values are computed for the modal columns as well, because the SRSS and CQC rules are
        // not linear: they must be applied to the forces, not to the displacements.
        e->CalculerEfforts(*cal, *dep);
        e->EffortsElfi = Tableau(QStringLiteral("resuleff") + e->NomObj(), *e, R);
        TTableauVar& res = *e->EffortsElfi;
        const qint32 np = e->EFNbPtsCalEff, nc = e->EFNbCompoEff;
        // Seismic cases: the modal columns combined by the study's rule.
        for (qint32 k = 0; k < NbCasSismiques && size_t(k) < CasSismiques.size(); ++k) {
            const TChrgt* cs = CasSismiques[size_t(k)];
            if (!cs)
                continue;
            // IxVecModal1 counts from 1. With IxVecModal1 = 5 and three modes, the 0-based columns
            // 4, 5 and 6 are read.
            const qint32 c0 = cs->IxVecModal1 - 1, nv = cs->SisNbVecModaux;
            for (qint32 p = 0; p < np; ++p)
                for (qint32 c = 0; c < nc; ++c) {
                    auto x = [&](qint32 v) {
                        const qint32 j = c0 + v;
                        return j >= 0 && j < nbCol ? cal->GetD({p, j, c}) : 0.0;
                    };
                    double s = 0;
                    // For modal values 3 and -4, ADD gives -1 and keeps the sign, while SRSS gives
                    // 5. CQC with a correlation of 0.5 gives sqrt(9 + 16 - 12), about 3.61. If the
                    // correlation matrix is absent or smaller than the number of modes, CQC falls
                    // back to SRSS.
                    if (UC_Barre::RegleCombinaisonSismique == UC_Barre::CombiADD) {
                        for (qint32 a = 0; a < nv; ++a)
                            s += x(a);
                    } else if (UC_Barre::RegleCombinaisonSismique == UC_Barre::CombiCQC &&
                               cs->SisMatCoefCorel.MxD && cs->SisMatCoefCorel.nli >= nv &&
                               cs->SisMatCoefCorel.nco >= nv) {
                        for (qint32 a = 0; a < nv; ++a)
                            for (qint32 b = 0; b < nv; ++b)
                                s += x(a) * x(b) *
                                     *UMatriceFortran2::PCellMatD(cs->SisMatCoefCorel, a + 1, b + 1);
                        // The cross terms can bring the sum slightly below zero by rounding, and
                        // the square root would then be NaN.
                        s = std::sqrt(std::max(s, 0.0));
                    } else {
                        for (qint32 a = 0; a < nv; ++a)
                            s += x(a) * x(a);
                        s = std::sqrt(s);
                    }
                    // Kept even when the case has no result slot, since a combination may still
                    // need it.
                    if (cs->IxSis0 >= 0 && cs->IxSis0 <= NbCasSismiques)
                        sis->SetD({p, cs->IxSis0, c}, s);
                    if (cs->IxResul1 > 0 && cs->IxResul1 <= R)
                        res.SetD({p, cs->IxResul1 - 1, c}, s);
                }
        }
        // Plain cases.
        for (qint32 ic = 1; ic <= NbChrgts; ++ic) {
            const TChrgt* cas = IxCh2Chrgt(ic);
            // Kind 13 is left out here: its result comes from the modal combination above, not
            // from a single column.
            if (!cas || !cas->FChResolu || (cas->FChKC != 10 && cas->FChKC != 12) || cas->IxResul1 <= 0 ||
                cas->IxResul1 > R || cas->IxCal1 < 1 || cas->IxCal1 > nbCol)
                continue;
            for (qint32 p = 0; p < np; ++p)
                for (qint32 c = 0; c < nc; ++c)
                    res.SetD({p, cas->IxResul1 - 1, c}, cal->GetD({p, cas->IxCal1 - 1, c}));
        }
        // Combinations.
        for (qint32 ic = 1; ic <= NbChrgts; ++ic) {
            const TChrgt* cmb = IxCh2Chrgt(ic);
            if (!CombinaisonResolue(cmb) || cmb->IxResul1 > R)
                continue;
            const auto termes = UC_Barre::TermesCombinaison(*cmb);
            for (qint32 p = 0; p < np; ++p)
                for (qint32 c = 0; c < nc; ++c) {
                    double s = 0;
                    for (const auto& [cas, f] : termes) {
                        // A case of kind 13 has its combined value in sis; the other terms are
                        // read from their calculation column. A term whose index is out of range
                        // adds nothing.
                        if (cas->FChKC == 13) {
                            if (cas->IxSis0 >= 0 && cas->IxSis0 <= NbCasSismiques)
                                s += f * sis->GetD({p, cas->IxSis0, c});
                        } else if (cas->IxCal1 >= 1 && cas->IxCal1 <= nbCol) {
                            s += f * cal->GetD({p, cas->IxCal1 - 1, c});
                        }
                    }
                    res.SetD({p, cmb->IxResul1 - 1, c}, s);
                }
        }
    }
    if (UGlobAnalyse::ProcFinAvct)
        UGlobAnalyse::ProcFinAvct();
}

// Called once per increment. The table is created when the element has none and is then kept, so
// the sum carries over from one call to the next.
void CalculerEffortsElfisDirects(qint32 n, qint32 ordre)
{
    TElements& elts = *UO_Elts::ElementsCourants;
    const auto parts = UC_Barre::PartsIncrementNL(n, ordre);
    for (qint32 i = 0; i < elts.Count(); ++i) {
        auto* e = dynamic_cast<TElFi*>(elts.GetItem(i));
        if (!e || !e->ObjetActif())
            continue;
        if (!e->EffortsElfi)
            e->InitialiserPourNonLineaire();
        // Each case's thermal stress is weighted by its share of the increment: a stress of 8 with
        // a NonLinCoef of 1 and n = 4 contributes 2.
        double thermique = 0;
        for (const auto& [cas, f] : parts)
            if (cas->IxCal1 >= 1 && size_t(cas->IxCal1) <= e->CtrThermiques.size())
                thermique += f * e->CtrThermiques[size_t(cas->IxCal1 - 1)];
        // The formulation reads the thermal stress of its column: column 1 is the increment's.
        std::vector<double> parCas{thermique};
        // After the swap parCas holds the element's own stresses, so they must be swapped back on
        // every way out.
        std::swap(e->CtrThermiques, parCas);
        const auto dep = Deplacements(*e, MatVecChNL, 1);
        const auto increment = Tableau(QStringLiteral("EFcalelfi"), *e, 1);
        try {
            e->CalculerEfforts(*increment, *dep);
        } catch (...) {
            // Without this, an exception would leave the element with the one-entry vector, and
            // later calculations would lose the stresses of the other cases.
            std::swap(e->CtrThermiques, parCas);
            throw;
        }
        std::swap(e->CtrThermiques, parCas);
        // The values of the combination are the sum of its increments, as the bars' are.
        TTableauVar& somme = *e->EffortsElfi;
        for (qint32 p = 0; p < e->EFNbPtsCalEff; ++p)
            for (qint32 c = 0; c < e->EFNbCompoEff; ++c)
                somme.SetD({p, 0, c}, somme.GetD({p, 0, c}) + increment->GetD({p, 0, c}));
    }
}

// Goes through the elements of the whole model, not the current table, and skips those without
// results. A combination's slot is overwritten rather than added to.
void CombinerEffortsElfis()
{
    using namespace UO_Chrgt;
    TElements& elts = *UO_Elts::ElementsModele;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        auto* e = dynamic_cast<TElFi*>(elts.GetItem(i));
        if (!e || !e->EffortsElfi)
            continue;
        TTableauVar& res = *e->EffortsElfi;
        // The bound is the table's own size, so a slot number beyond what was allocated is
        // ignored.
        const qint32 R = res.LengthInd(1);
        for (qint32 ic = 1; ic <= NbChrgts; ++ic) {
            const TChrgt* cmb = IxCh2Chrgt(ic);
            if (!CombinaisonResolue(cmb) || cmb->IxResul1 > R)
                continue;
            const auto termes = UC_Barre::TermesCombinaison(*cmb);
            for (qint32 p = 0; p < e->EFNbPtsCalEff; ++p)
                for (qint32 c = 0; c < e->EFNbCompoEff; ++c) {
                    double s = 0;
                    for (const auto& [cas, f] : termes)
                        if (cas->IxResul1 > 0 && cas->IxResul1 <= R)
                            s += f * res.GetD({p, cas->IxResul1 - 1, c});
                    res.SetD({p, cmb->IxResul1 - 1, c}, s);
                }
        }
    }
}

// The values are the first six components at the element's first result point, printed as zeros
// when the case has no slot. Dividing by the unit factor converts them: 2.5e6 with a factor of 1e6
// prints as 2.5.
QString LigneEfforts(const TElFi& e, TChrgt* ch)
{
    if (!ch)
        return QStringLiteral("\r\n");
    const TUniteCourante& u = UUnites::UnitesCourantes.Grandeurs[UUnites::guContrainte];
    QString t = u'\t' + QString::number(ch->NumExOXQ) + u'\t' + ch->NomAbrege();
    for (qint32 k = 0; k < 6; ++k) {
        double v = 0;
        if (e.EffortsElfi && ch->IxResul1 >= 1 && ch->IxResul1 <= e.EffortsElfi->LengthInd(1))
            v = e.EffortsElfi->GetD({0, ch->IxResul1 - 1, k});
        t += u'\t' + QString::asprintf("%.*f", int(u.Decimales), v / u.Facteur);
    }
    return t + QStringLiteral("\r\n");
}

void DemarrerModule()
{
    UO_ElFi::ProcAjouterChargeNodale = UC_Charges::AjouterChargeNodale;
    // Self-weight accumulates over the calls; the total is not reset here.
    UO_ElFi::ProcAjouterPoidsPropre = [](double p) { UValeursCalcul::PoidsPropreTotal += p; };
}

void ArreterModule()
{
    UO_ElFi::ProcAjouterChargeNodale = nullptr;
    UO_ElFi::ProcAjouterPoidsPropre = nullptr;
}

} // namespace UC_ElFi
