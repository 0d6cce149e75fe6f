/*
 * Writes nodal loads into the columns of MatVecCh and reads those columns back as force vectors
 * for the dynamic exciters. A case is tied to its column by the 1-based IxCal1, so
 * VecteursExcitation has to run after the loads of the excited cases have been added.
 */
#include "engine/UC_Charges.h"

#include "engine/MVOCAGL.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"

using namespace MVOCAGL;

namespace UC_Charges {

void AjouterChargeNodale(const TChrgt* cas, const TV6R& V, bool force, double coefficient, qint32 noeud0)
{
    if (!cas || cas->IxCal1 < 1 || cas->IxCal1 > MatVecCh.nco || !MatVecCh.MxD || noeud0 < 0 ||
        noeud0 >= NbNoeudsCalcul)
        return;
    const qint32 col = cas->IxCal1;
    TV6R v = V;
    if (coefficient != 1)
        for (int c = 1; c <= 6; ++c)
            v(c) *= coefficient;
    TV6R retenu;
    for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
        const qint32 r = NumeroDdl(noeud0, d);
        if (r <= 0)
            continue;
        const qint32 c = ComposanteDdl(d);
        if (!force) {
            *UMatriceFortran2::PCellMatD(MatVecCh, r, col) += v(c);
            continue;
        }
        // Rows above NbInconnues belong to blocked DOF. With NbInconnues 100 and NbDdlBloques 8, a
        // force on equation 103 goes to row 111, which leaves row 103 to the imposed displacement.
        if (r <= NbInconnues)
            *UMatriceFortran2::PCellMatD(MatVecCh, r, col) += v(c);
        else
            *UMatriceFortran2::PCellMatD(MatVecCh, r + NbDdlBloques, col) -= v(c);
        // Components without an equation stay out of retenu, so the resultant matches what was
        // really applied.
        retenu(c) = v(c);
    }
    if (force)
        AjouterTorseurResultante(true, col, noeud0, false, retenu);
}

void VecteursExcitation()
{
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    if (!dyn || !MatVecCh.MxD)
        return;
    for (TExcit& ex : dyn->DynExcitateurs) {
        TChrgt* cas = ex.ChrgtExcit;
        // An existing vector is kept, so a case shared by two exciters is summed once.
        if (!cas || !cas->DynForcesExcit.empty())
            continue;
        std::vector<double>& f = cas->DynForcesExcit;
        f.assign(size_t(std::max(NbInconnues, 0)), 0.0);
        const auto ajouterColonne = [&f](const TChrgt* ch, double facteur) {
            if (!ch || ch->IxCal1 < 1 || ch->IxCal1 > MatVecCh.nco)
                return;
            const double* col = UMatriceFortran2::PCellMatD(MatVecCh, 1, ch->IxCal1);
            for (size_t r = 0; r < f.size(); ++r)
                f[r] += facteur * col[r];
        };
        if (cas->ChKC() == 10) {
            ajouterColonne(cas, 1.0);
        } else if (cas->Combi) {
            // CMulGlb is read right after this call. Its index is the case number, hence the start
            // at 1.
            cas->Combi->CalVecCombi();
            const std::vector<double>& g = cas->Combi->CMulGlb;
            for (size_t j = 1; j < g.size(); ++j)
                if (g[j] != 0)
                    ajouterColonne(UO_Chrgt::IxCh2Chrgt(qint32(j)), g[j]);
        }
    }
}

} // namespace UC_Charges
