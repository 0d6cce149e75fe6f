/*
 * Turns solved displacement columns into displacements and forces at the result sections of the
 * bars. CalculerEffortsBarres goes bar by bar: it fills a work table from MatVecCh, one entry per
 * column and section, combines modal columns into seismic cases, then writes cases and
 * combinations to their slots in ResulED. EffortsBarresNonLineaire instead adds the increment held
 * in MatVecChNL to a running state, and EffortsDynamiquesBarre fills per-step tables from
 * MatDynVecD. CumulerEffortsBarresEtats reads only slots, so the cases it combines must be written
 * before it runs.
 */
#include "engine/UC_Barre.h"

#include "engine/MVOCAGL.h"
#include "engine/UMatTrans.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"

#include <cmath>

namespace UC_Barre {

// The code keeps this convention by leaving the force at a sub-bar's first end as it is and
// negating the one at its second end. A compressed sub-bar pushed by +10 at the first end and by
// -10 at the second thus shows FX = +10 in both sections.
const char* const TexteConventionSignes =
    "Convention de signes : le torseur d'une section, en axes locaux, est la résultante des forces "
    "appliquées à la partie de la barre située du côté de son origine ; FX > 0 en compression.";

// CombiADD and CombiCQC are tested by name in CalculerEffortsBarres; any other value gives the
// square root of the sum of squares. DemarrerModule sets the starting value.
qint32 RegleCombinaisonSismique;

using namespace MVOCAGL;
using UMatriceFortran2::PCellMatD;

namespace {

void Info(const QString& texte)
{
    // The hook is optional: without one the message is dropped and the calculation goes on.
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, u'_', 0);
}

// The node whose IxNdCal0 leads to the equations, which need not be the node passed in. Null goes
// through, and the callers then keep zero displacements.
TNoeud* Source(TNoeud* nd)
{
    return nd ? UO_Noeud::NoeudOuSource(nd) : nullptr;
}

// v in local axes: each triple turned by the rows of the axes.
TV6R Localiser(const TV3x3R& axes, const double* g)
{
    TV6R r;
    // The two triples turn separately with the same axes. Components count from 1 in r and from 0
    // in g, so r(5) comes from g[3] to g[5] and the second row of the axes.
    for (int h = 0; h < 2; ++h)
        for (int i = 1; i <= 3; ++i)
            r(3 * h + i) = axes(i, 1) * g[3 * h] + axes(i, 2) * g[3 * h + 1] + axes(i, 3) * g[3 * h + 2];
    return r;
}

// Walks the sub-bar's chain and matches the case by its address. Null means that the case has no
// entry on this sub-bar, so there is nothing to add to the stiffness forces.
const TElEREF* EREFDuCas(const TSousBarre& sb, const TChrgt* cas)
{
    for (const TElEREF* e = sb.PEREFssbar; e; e = e->Chn)
        if (e->Cha == cas)
            return e;
    return nullptr;
}

// The filter shared by the linear and nonlinear loops. A bar it returns has at least one sub-bar
// and one result section; null tells the loop to skip the element.
TBarre* BarreActive(TElt* e)
{
    if (!e || e->EltElFi || !e->ObjetActif())
        return nullptr;
    auto* b = dynamic_cast<TBarre*>(e);
    return b && !b->SousBarres.empty() && b->NbSecResul > 0 ? b : nullptr;
}

// The column number, counted from 1, indexes CasCalcules directly. A negative j becomes a huge
// size_t, so it gives null just as a column past the end does.
TChrgt* CasDeColonne(qint32 j)
{
    return size_t(j) < UO_Chrgt::CasCalcules.size() ? UO_Chrgt::CasCalcules[size_t(j)] : nullptr;
}

void AjouterPondere(TEffDep& r, double f, const TEffDep& x)
{
    for (int k = 1; k <= 6; ++k) {
        r.Eff(k) += f * x.Eff(k);
        r.Dep(k) += f * x.Dep(k);
    }
}

// The results are sized to the slots; the slots of other structure states are kept.
void DimensionnerSections(TBarre& b)
{
    // Resizing keeps the slots already filled up to the new size. A negative count is taken as 0,
    // since it would otherwise turn into a huge size.
    const size_t nb = size_t(std::max(UO_Chrgt::NbResultats, 0));
    for (TResulSection& s : b.ResulSecs)
        if (s.ResulED.size() != nb)
            s.ResulED.resize(nb);
}

struct TCombinaison
{
    // Counted from 1 like IxResul1, so the entry written is ResulED[slot - 1]. Combinations
    // without a positive slot are left out when the list is built.
    qint32 slot = 0;
    std::vector<std::pair<const TChrgt*, double>> termes;
};

} // namespace

// The cases of a combination with a non-zero global factor.
std::vector<std::pair<const TChrgt*, double>> TermesCombinaison(const TChrgt& cmb)
{
    // Combi is read without a test, so callers check it first. Entry 0 of CMulGlb is passed over
    // because cases count from 1, and the loop stops at the shorter of the factor list and
    // NbChrgts.
    std::vector<std::pair<const TChrgt*, double>> t;
    const std::vector<double>& f = cmb.Combi->CMulGlb;
    for (qint32 c = 1; c < qint32(f.size()) && c <= UO_Chrgt::NbChrgts; ++c)
        if (f[size_t(c)] != 0)
            if (const TChrgt* cas = UO_Chrgt::IxCh2Chrgt(c))
                t.emplace_back(cas, f[size_t(c)]);
    return t;
}

// Ties each section to a sub-bar and to one of its ends. With three sections and ixxr1 > 0 the
// sub-bars are 1, 2, 2 and the ends 1, 1, 2; with ixxr1 at 0 they are 0, 1, 1. A single section
// stays at the first end, as there is no previous sub-bar to close.
TSectionsBarre TableSectionsBarre(const TBarre& barre)
{
    TSectionsBarre t;
    const qint32 ns = barre.NbSecResul, decalage = barre.ixxr1 > 0 ? 1 : 0;
    for (qint32 s = 0; s < ns; ++s) {
        const bool derniere = s == ns - 1 && ns > 1;
        // The last section is the end of the last flexible sub-bar: its node (before a rigid end
        // zone) is the section's.
        t.SousBarre.push_back(derniere ? s - 1 + decalage : s + decalage);
        t.Extremite.push_back(derniere ? 2 : 1);
        t.Position.push_back(barre.PosRS(s, false));
    }
    return t;
}

void RigiditeGlobaleSousBarre(const TSousBarre& sb, TMat12& K)
{
    UMatTrans::TMatrice12 k;
    UMatTrans::MatriceGlobaleSousBarre(sb, k);
    // The source is one block of 144 values, row after row: K[1][2] is k[14].
    for (size_t i = 0; i < 12; ++i)
        for (size_t j = 0; j < 12; ++j)
            K[i][j] = k[i * 12 + j];
}

std::array<qint32, 12> EquationsSousBarre(const TSousBarre& sb)
{
    // An entry left at 0 means no equation, and the readers take its displacement as zero. This
    // covers a missing node, a node outside the calculation and components that NbDdlNoeud does
    // not include.
    std::array<qint32, 12> eq = {};
    for (int k = 0; k < 2; ++k) {
        const TNoeud* nd = Source(sb.NoeudsSB[size_t(k)]);
        if (!nd || nd->IxNdCal0 < 0 || nd->IxNdCal0 >= NbNoeudsCalcul)
            continue;
        // The place depends on the component, not on the rank d: component 3 of the second node
        // goes to 6 + 3 - 1 = 8.
        for (qint32 d = 1; d <= NbDdlNoeud; ++d)
            eq[size_t(6 * k + ComposanteDdl(d) - 1)] = NumeroDdl(nd->IxNdCal0, d);
    }
    return eq;
}

void ProduitRigiditeBarre(const TBarre* barre, const double* u, double* ku)
{
    UMatTrans::AjouterKuBarre(barre, u, ku);
}

// Reads column j at the section's own node and turns it by the bar's axes McbE, whereas forces are
// turned by the sub-bar's axes mcbSB. Components without a row in M stay at zero.
TV6R DeplacementSection(const TBarre& barre, qint32 ixSection0, const TFMatrix& M, qint32 j)
{
    double g[6] = {};
    const TNoeud* nd = Source(barre.ResulSecs[size_t(ixSection0)].NoeudRS);
    if (nd && nd->IxNdCal0 >= 0 && nd->IxNdCal0 < NbNoeudsCalcul)
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(nd->IxNdCal0, d);
            if (r > 0 && r <= M.nli)
                g[ComposanteDdl(d) - 1] = *PCellMatD(M, r, j);
        }
    return Localiser(barre.McbE, g);
}

namespace {

// The torsor of a section from its sub-bar's global stiffness K.
TV6R EffortSectionDeRigidite(const TSousBarre& sb, const TMat12& K, qint32 extremite, const TFMatrix& M,
                             qint32 j, const TChrgt* cas)
{
    // The force at one end depends on the displacements of both ends, so all twelve are gathered
    // although only six rows of K are used.
    const auto eq = EquationsSousBarre(sb);
    double u12[12];
    for (size_t g = 0; g < 12; ++g)
        u12[g] = eq[g] > 0 && eq[g] <= M.nli ? *PCellMatD(M, eq[g], j) : 0.0;
    // The first row of the wanted end: rows 0 to 5 for the first end, 6 to 11 for the second.
    const size_t o = extremite == 2 ? 6 : 0;
    double f[6];
    for (size_t i = 0; i < 6; ++i) {
        double s = 0;
        for (size_t h = 0; h < 12; ++h)
            s += K[o + i][h] * u12[h];
        f[i] = s;
    }
    TV6R F = Localiser(sb.mcbSB, f);
    // The case's own end forces are added before the sign change below, so that they are turned
    // round with the rest. At the second end, -10 from the stiffness and +2 from ER1 make -8, and
    // the section gets +8. A null case leaves the stiffness part alone.
    if (const TElEREF* e = cas ? EREFDuCas(sb, cas) : nullptr) {
        const TV6R& er = extremite == 2 ? e->ER1 : e->ER0;
        for (int k = 1; k <= 6; ++k)
            F(k) += er(k);
    }
    if (extremite == 2)
        for (int k = 1; k <= 6; ++k)
            F(k) = -F(k);
    return F;
}

} // namespace

// Builds the sub-bar's stiffness at each call, which suits a single section; EffortsSectionsBarre
// keeps the matrices when many sections and cases are wanted.
TV6R EffortSection(const TBarre& barre, qint32 ixSousBarre0, qint32 extremite, const TFMatrix& M, qint32 j,
                   const TChrgt* cas)
{
    const TSousBarre& sb = barre.SousBarres[size_t(ixSousBarre0)];
    TMat12 K;
    RigiditeGlobaleSousBarre(sb, K);
    return EffortSectionDeRigidite(sb, K, extremite, M, j, cas);
}

void DeplacementsSectionsBarre(const TBarre& barre, const TSectionsBarre& sections, const TFMatrix& M,
                               qint32 premierCas, qint32 nbCas, qint32 premiereColonne,
                               std::vector<TEffDep>& travail)
{
    const size_t ns = sections.SousBarre.size();
    for (qint32 k = 0; k < nbCas; ++k) {
        const TChrgt* cas = CasDeColonne(premierCas + k);
        const qint32 j = premiereColonne + k;
        // A column for which no case is found is still computed. Only an inactive case or a column
        // outside M leaves its entries as they were.
        if ((cas && !cas->ObjetActif()) || j < 1 || j > M.nco)
            continue;
        for (size_t s = 0; s < ns; ++s) {
            const TV6R d = DeplacementSection(barre, qint32(s), M, j);
            // The table runs by case, then by section: with 3 sections, case k = 2 and section s =
            // 1 use entry 7. Values are added, so the caller sizes the table and zeroes it
            // beforehand.
            TEffDep& w = travail[size_t(k) * ns + s];
            for (int c = 1; c <= 6; ++c)
                w.Dep(c) += d(c);
        }
    }
}

void EffortsSectionsBarre(const TBarre& barre, const TSectionsBarre& sections, const TFMatrix& M,
                          qint32 premierCas, qint32 nbCas, qint32 premiereColonne,
                          std::vector<TEffDep>& travail)
{
    const size_t ns = sections.SousBarre.size();
    // Each sub-bar's stiffness once, for all its sections and cases.
    thread_local std::vector<TMat12> rigidites;
    // Both buffers outlive the call to spare allocations. The flags must therefore be cleared each
    // time, because the matrices still there may belong to another bar.
    thread_local std::vector<char> faites;
    rigidites.resize(barre.SousBarres.size());
    faites.assign(barre.SousBarres.size(), 0);
    for (qint32 k = 0; k < nbCas; ++k) {
        const TChrgt* cas = CasDeColonne(premierCas + k);
        const qint32 j = premiereColonne + k;
        if ((cas && !cas->ObjetActif()) || j < 1 || j > M.nco)
            continue;
        for (size_t s = 0; s < ns; ++s) {
            const size_t i0 = size_t(sections.SousBarre[s]);
            const TSousBarre& sb = barre.SousBarres[i0];
            // Built at first need. The last two sections of a bar share one sub-bar, and every
            // case uses the same matrix, so later passes find it ready.
            if (!faites[i0]) {
                RigiditeGlobaleSousBarre(sb, rigidites[i0]);
                faites[i0] = 1;
            }
            const TV6R f = EffortSectionDeRigidite(sb, rigidites[i0], sections.Extremite[s], M, j, cas);
            TEffDep& w = travail[size_t(k) * ns + s];
            for (int c = 1; c <= 6; ++c)
                w.Eff(c) += f(c);
        }
    }
}

void CalculerEffortsBarres()
{
    using namespace UO_Chrgt;
    Info(QStringLiteral("calcul des efforts dans les barres"));
    TElements& elts = *UO_Elts::ElementsCourants;
    // Without a solution matrix there are no columns: plain cases write nothing, while seismic
    // cases and combinations still write zeros.
    const qint32 nbCol = MatVecCh.MxD ? MatVecCh.nco : 0;
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(elts.Count());
    // The combinations formed on the raw results and their terms, once for every bar.
    std::vector<TCombinaison> combinaisons;
    for (qint32 ic = 1; ic <= NbChrgts; ++ic) {
        const TChrgt* cmb = IxCh2Chrgt(ic);
        // Combinations marked CombiSuperp are left to CumulerEffortsBarresEtats, which forms them
        // from the stored slots instead of this bar's work table.
        if (!cmb || cmb->FChKC != 1 || !cmb->Combi || !cmb->FChResolu || !cmb->ObjetActif() ||
            cmb->Combi->CombiSuperp || cmb->IxResul1 <= 0)
            continue;
        combinaisons.push_back(TCombinaison{cmb->IxResul1, TermesCombinaison(*cmb)});
    }
    std::vector<TEffDep> travail, sismique;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TBarre* b = BarreActive(elts.GetItem(i));
        if (!b)
            continue;
        const TSectionsBarre t = TableSectionsBarre(*b);
        const size_t ns = size_t(b->NbSecResul);
        // 2.
        travail.assign(ns * size_t(std::max(nbCol, 0)), TEffDep{});
        // Both calls add to travail, one to the Dep part and the other to the Eff part, so the
        // zeroing above has to be repeated for each bar.
        DeplacementsSectionsBarre(*b, t, MatVecCh, 1, nbCol, 1, travail);
        EffortsSectionsBarre(*b, t, MatVecCh, 1, nbCol, 1, travail);
        DimensionnerSections(*b);
        // 3. Seismic cases: the modal columns combined by the study's rule.
        sismique.assign(ns * size_t(std::max(NbCasSismiques, 0) + 1), TEffDep{});
        for (qint32 k = 0; k < NbCasSismiques && size_t(k) < CasSismiques.size(); ++k) {
            const TChrgt* cs = CasSismiques[size_t(k)];
            if (!cs)
                continue;
            const qint32 c0 = cs->IxVecModal1, nv = cs->SisNbVecModaux;
            for (size_t s = 0; s < ns; ++s) {
                TEffDep& r = sismique[size_t(k) * ns + s];
                for (int h = 0; h < 2; ++h)
                    for (int comp = 1; comp <= 6; ++comp) {
                        // The value of one component in the v-th modal column of the case, v
                        // counted from 0. A column outside the solution counts as zero.
                        auto x = [&](qint32 v) -> double {
                            const qint32 j = c0 + v;
                            if (j < 1 || j > nbCol)
                                return 0.0;
                            const TEffDep& w = travail[size_t(j - 1) * ns + s];
                            return h == 0 ? w.Eff(comp) : w.Dep(comp);
                        };
                        double v = 0;
                        // For modal values 3 and -4, the plain sum gives -1 and the square root of
                        // the sum of squares gives 5. With a correlation coefficient of 0.5 the
                        // double sum is 9 + 16 - 12 = 13, hence about 3.61. Only the plain sum can
                        // keep a negative sign.
                        if (RegleCombinaisonSismique == CombiADD) {
                            for (qint32 a = 0; a < nv; ++a)
                                v += x(a);
                        } else if (RegleCombinaisonSismique == CombiCQC && cs->SisMatCoefCorel.MxD &&
                                   cs->SisMatCoefCorel.nli >= nv && cs->SisMatCoefCorel.nco >= nv) {
                            for (qint32 a = 0; a < nv; ++a)
                                for (qint32 c = 0; c < nv; ++c)
                                    v += x(a) * x(c) * *PCellMatD(cs->SisMatCoefCorel, a + 1, c + 1);
                            // Rounding can leave a double sum that should be zero slightly
                            // negative, and the square root would then be NaN.
                            v = std::sqrt(std::max(v, 0.0));
                        } else {
                            // Also reached when CombiCQC is chosen but the correlation matrix is
                            // absent or smaller than the number of modes.
                            for (qint32 a = 0; a < nv; ++a)
                                v += x(a) * x(a);
                            v = std::sqrt(v);
                        }
                        (h == 0 ? r.Eff : r.Dep)(comp) = v;
                    }
                if (cs->IxResul1 > 0 && size_t(cs->IxResul1) <= b->ResulSecs[s].ResulED.size())
                    b->ResulSecs[s].ResulED[size_t(cs->IxResul1 - 1)] = r;
            }
        }
        // 4. Plain cases.
        for (qint32 j = 1; j <= nbCol; ++j) {
            const TChrgt* cas = CasDeColonne(j);
            // Of the columns, only those whose case has one of these two kinds are copied to a
            // slot; the others serve through the work table alone.
            if (!cas || !cas->ObjetActif() || !cas->FChResolu || (cas->FChKC != 10 && cas->FChKC != 12) ||
                cas->IxResul1 <= 0)
                continue;
            for (size_t s = 0; s < ns; ++s)
                if (size_t(cas->IxResul1) <= b->ResulSecs[s].ResulED.size())
                    b->ResulSecs[s].ResulED[size_t(cas->IxResul1 - 1)] = travail[size_t(j - 1) * ns + s];
        }
        // 5. Combinations on the raw results.
        for (const TCombinaison& cmb : combinaisons)
            for (size_t s = 0; s < ns; ++s) {
                TEffDep r;
                // Terms come from the work tables, not from the slots, so the order of the
                // combinations does not matter. Forces of 100 and 40 with factors 1.35 and 1.5
                // give 135 + 60 = 195. A term that has neither a seismic row nor a valid column
                // adds nothing.
                for (const auto& [cas, f] : cmb.termes) {
                    if (cas->FChKC == 13)
                        AjouterPondere(r, f, sismique[size_t(cas->IxSis0) * ns + s]);
                    else if (cas->IxCal1 >= 1 && cas->IxCal1 <= nbCol)
                        AjouterPondere(r, f, travail[size_t(cas->IxCal1 - 1) * ns + s]);
                }
                if (size_t(cmb.slot) <= b->ResulSecs[s].ResulED.size())
                    b->ResulSecs[s].ResulED[size_t(cmb.slot - 1)] = r;
            }
        // 6.
        if (UGlobAnalyse::EtatEtude == 1)
            EffortsDynamiquesBarre(*b);
        // Skipped elements do not get here, so the reported count can jump.
        if (UGlobAnalyse::ProcAvct)
            UGlobAnalyse::ProcAvct(double(i + 1));
    }
}

void EffortsDynamiquesBarre(TBarre& barre)
{
    const TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    if (!dyn || !MatDynVecD.MxD)
        return;
    // The step count is limited to the columns present, so each p read below exists in MatDynVecD.
    const qint32 nbPas = std::min(dyn->DynNbPasCalcul, MatDynVecD.nco);
    const TSectionsBarre t = TableSectionsBarre(barre);
    for (size_t s = 0; s < size_t(barre.NbSecResul); ++s) {
        TResulSection& rs = barre.ResulSecs[s];
        rs.DepDynTmp.assign(size_t(std::max(nbPas, 0)), TV6R());
        rs.EffDynTmp.assign(size_t(std::max(nbPas, 0)), TV6R());
        for (qint32 p = 1; p <= nbPas; ++p) {
            // Only the free rows hold displacements in the time-history results.
            double g[6] = {};
            const TNoeud* nd = Source(rs.NoeudRS);
            if (nd && nd->IxNdCal0 >= 0 && nd->IxNdCal0 < NbNoeudsCalcul)
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 r = NumeroDdl(nd->IxNdCal0, d);
                    if (r >= 1 && r <= NbInconnues && r <= MatDynVecD.nli)
                        g[ComposanteDdl(d) - 1] = *PCellMatD(MatDynVecD, r, p);
                }
            rs.DepDynTmp[size_t(p - 1)] = Localiser(barre.McbE, g);
            const TSousBarre& sb = barre.SousBarres[size_t(t.SousBarre[s])];
            TMat12 K;
            RigiditeGlobaleSousBarre(sb, K);
            const auto eq = EquationsSousBarre(sb);
            double u12[12];
            for (size_t k = 0; k < 12; ++k)
                u12[k] = eq[k] >= 1 && eq[k] <= NbInconnues && eq[k] <= MatDynVecD.nli
                             ? *PCellMatD(MatDynVecD, eq[k], p)
                             : 0.0;
            const size_t o = t.Extremite[s] == 2 ? 6 : 0;
            double f[6];
            for (size_t a = 0; a < 6; ++a) {
                double v = 0;
                for (size_t h = 0; h < 12; ++h)
                    v += K[o + a][h] * u12[h];
                // The same sign rule as in the static case, applied here before turning to local
                // axes, which gives the same result. The ER0 and ER1 terms are not added: these
                // forces are the stiffness part alone.
                f[a] = t.Extremite[s] == 2 ? -v : v;
            }
            rs.EffDynTmp[size_t(p - 1)] = Localiser(sb.mcbSB, f);
        }
    }
}

// Lists the cases that make up one of n equal increments, with their shares. A case may appear
// several times, directly and through combinations, and the shares are meant to be summed. An n
// below 1 gives an empty list, which also avoids the division.
std::vector<std::pair<const TChrgt*, double>> PartsIncrementNL(qint32 n, qint32 ordre)
{
    std::vector<std::pair<const TChrgt*, double>> parts;
    if (n < 1)
        return parts;
    for (qint32 ic = 1; ic <= UO_Chrgt::NbChrgts; ++ic) {
        const TChrgt* ch = UO_Chrgt::IxCh2Chrgt(ic);
        if (!ch || ch->NonLinOrdre != ordre || ch->NonLinCoef == 0)
            continue;
        if (ch->FChKC == 1 && ch->Combi) {
            // A combination is replaced by its terms. With a factor of 1.35, NonLinCoef 1.5 and n
            // = 10, the term's share is 1.35 × 1.5 / 10 = 0.2025.
            for (const auto& [cas, f] : TermesCombinaison(*ch))
                parts.emplace_back(cas, f * ch->NonLinCoef / n);
        } else {
            parts.emplace_back(ch, ch->NonLinCoef / n);
        }
    }
    return parts;
}

void EffortsBarresNonLineaire(qint32 n, qint32 ordre)
{
    TElements& elts = *UO_Elts::ElementsCourants;
    if (!MatVecChNL.MxD || n < 1)
        return;
    const std::vector<std::pair<const TChrgt*, double>> parts = PartsIncrementNL(n, ordre);
    // The force on the sub-bar at one end (not turned into a section's sign).
    const auto forceExtremite = [&](TBarre& b, qint32 i0, qint32 extremite) {
        // The null case keeps EffortSection from adding end forces at full value; they are added
        // below by each part's share.
        TV6R f = EffortSection(b, i0, extremite, MatVecChNL, 1, nullptr);
        const TSousBarre& sb = b.SousBarres[size_t(i0)];
        for (const auto& [cas, coef] : parts)
            if (const TElEREF* e = EREFDuCas(sb, cas)) {
                const TV6R& er = extremite == 2 ? e->ER1 : e->ER0;
                // EffortSection has already negated the second end, so ER1 must be subtracted
                // there to stay consistent with it.
                for (int k = 1; k <= 6; ++k)
                    f(k) += (extremite == 2 ? -coef : coef) * er(k);
            }
        return f;
    };
    std::vector<std::array<double, 12>> increments;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TBarre* b = BarreActive(elts.GetItem(i));
        if (!b)
            continue;
        const size_t nsb = b->SousBarres.size();
        increments.assign(nsb, {});
        for (size_t k = 0; k < nsb; ++k) {
            const TV6R f0 = forceExtremite(*b, qint32(k), 1), f1 = forceExtremite(*b, qint32(k), 2);
            for (int c = 0; c < 6; ++c) {
                // EffortSection gives an end's force with the section's sign: the sub-bar's is its
                // opposite.
                increments[k][size_t(c)] = f0(c + 1);
                increments[k][size_t(c + 6)] = -f1(c + 1);
            }
            // Accumulates over the increments: six values for the first end, then six for the
            // second, both as forces on the sub-bar.
            for (size_t c = 0; c < 12; ++c)
                b->SousBarres[k].ResulSsbNL[c] += increments[k][c];
        }
        const TSectionsBarre t = TableSectionsBarre(*b);
        const size_t ns = size_t(b->NbSecResul);
        if (ns == 0 || nsb == 0)
            continue;
        TV6R premier, dernier;
        for (size_t s = 0; s < ns; ++s) {
            TResulSection& rs = b->ResulSecs[s];
            // Only an empty section is set up. One that has results keeps them, as entry 0 holds
            // the running total of the increments.
            if (rs.ResulED.empty())
                UO_Barre::InitResulSection(rs, 1);
            TEffDep& r = rs.ResulED[0];
            const TV6R d = DeplacementSection(*b, qint32(s), MatVecChNL, 1);
            const std::array<double, 12>& f = increments[size_t(t.SousBarre[s])];
            const bool fin = t.Extremite[s] == 2;
            TV6R e;
            for (int c = 1; c <= 6; ++c) {
                // Returns to the section's sign: at the second end, component 1 is the opposite of
                // f[6].
                e(c) = fin ? -f[size_t(c + 5)] : f[size_t(c - 1)];
                r.Dep(c) += d(c);
                r.Eff(c) += e(c);
            }
            // The first and last sections serve for the mean added to TorsFlb: 10 and 14 add 12.
            // With a single section both are the same force, and the mean is that force.
            if (s == 0)
                premier = e;
            if (s + 1 == ns)
                dernier = e;
        }
        // The buckling rule: the next increment's geometric terms carry the force reached.
        for (int c = 1; c <= 6; ++c)
            b->TorsFlb(c) += 0.5 * (premier(c) + dernier(c));
    }
}

// Forms the CombiSuperp combinations from slots already filled, over ElementsModele and without
// testing whether a bar is active. Combinations go in index order, so a term that is itself such a
// combination brings its new value only if its index is lower.
void CumulerEffortsBarresEtats()
{
    using namespace UO_Chrgt;
    TElements& elts = *UO_Elts::ElementsModele;
    for (qint32 ic = 1; ic <= NbChrgts; ++ic) {
        const TChrgt* cmb = IxCh2Chrgt(ic);
        if (!cmb || cmb->FChKC != 1 || !cmb->Combi || !cmb->FChResolu || !cmb->Combi->CombiSuperp ||
            cmb->IxResul1 <= 0)
            continue;
        const auto termes = TermesCombinaison(*cmb);
        for (qint32 i = 0; i < elts.Count(); ++i) {
            TElt* e = elts.GetItem(i);
            auto* b = e && !e->EltElFi ? dynamic_cast<TBarre*>(e) : nullptr;
            if (!b)
                continue;
            for (TResulSection& rs : b->ResulSecs) {
                if (size_t(cmb->IxResul1) > rs.ResulED.size())
                    continue;
                // The sum is built apart and stored at the end, so the target slot is not changed
                // while terms are being read.
                TEffDep r;
                for (const auto& [cas, f] : termes)
                    if (cas->IxResul1 > 0 && size_t(cas->IxResul1) <= rs.ResulED.size())
                        AjouterPondere(r, f, rs.ResulED[size_t(cas->IxResul1 - 1)]);
                rs.ResulED[size_t(cmb->IxResul1 - 1)] = r;
            }
        }
    }
}

void DemarrerModule()
{
    RegleCombinaisonSismique = CombiSRSS;
    // Gives UO_Barre the stiffness product through a function pointer; ArreterModule withdraws it
    // by setting the pointer back to null.
    UO_Barre::ProcProduitRigiditeBarre = ProduitRigiditeBarre;
}

void ArreterModule()
{
    UO_Barre::ProcProduitRigiditeBarre = nullptr;
}

} // namespace UC_Barre
