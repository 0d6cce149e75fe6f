/*
 * Lists a bar's results section by section, one table for each kind asked: forces, fibre stresses,
 * displacements. ListerEnTravee takes the ticks from an installable choice routine and passes them
 * to USortiesBarres; ListerTraveeBarre works from the flags of that namespace and walks the
 * sections. The force and stress rows are written by USortiesBarres, the displacement rows here.
 * The current units and the column layout are shared state, so each table sets what it needs
 * before its first line.
 */
#include "results/Usorttrv.h"

#include "listing/UColonnesListages.h"
#include "listing/UListeurXQ.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Type.h"
#include "results/MvoListR.h"
#include "results/USortiesBarres.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

using namespace UListeurXQ;
using USelLangue::TexteNdC;

namespace Usorttrv {

namespace {

TProcChoixTravee ProcChoix = nullptr;

// Multiplies by the transpose of m, translations and rotations apart. The rows of m serve as the
// bar's axes written in the general ones: with row 1 equal to (0, 1, 0), the local vector (5, 0,
// 0) gives r(2) = m(1, 2) * 5 = 5.
TV6R VersGeneral(const TV3x3R& m, const TV6R& v)
{
    TV6R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            r(i) += m(j, i) * v(j);
            r(i + 3) += m(j, i) * v(j + 3);
        }
    return r;
}

} // namespace

QString TexteSectionTravee(qint32 section, const TBarre& barre)
{
    return QString::asprintf("%d\t%4.2f", section + 1, barre.DistRelPtCal(section));
}

// One row per listable entry with a result here; a section outside the bar's range writes nothing.
// The prefix must hold exactly one TAB, as TexteSectionTravee gives, or the later rows lose their
// alignment.
void ListerDeplacementsSection(const QString& prefixe, qint32 section, bool general, TBarre& barre)
{
    if (section < 0 || section >= barre.NbSecResul)
        return;
    QString ligne = prefixe;
    for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
        if (!USortiesBarres::EntreeListable(e))
            continue;
        // An entry whose listixpdt1 is at least 1 passes without this test. For the others
        // IxResul1 is a 1-based place in ResulED: with 4 results, 1 to 4 are listed, 0 and 5
        // skipped.
        if (e.listixpdt1 < 1 &&
            (e.listchbase->IxResul1 < 1 ||
             size_t(e.listchbase->IxResul1) > barre.ResulSecs[size_t(section)].ResulED.size()))
            continue;
        ligne += QString::asprintf("\t%d : ", e.listchbase->NuCCM()) + e.listnomch;
        TV6R d = USortiesBarres::DeplacementsEntree(barre, section, e);
        if (general)
            d = VersGeneral(barre.McbE, d);
        for (int i = 1; i <= 6; ++i) {
            // The TAB goes out even for an inactive component, so the next values stay under their
            // titles.
            ligne += QLatin1Char('\t');
            if (MvoListR::ComposanteActive(i))
                ligne += MvoListR::TexteDeplacement(i, d(i));
        }
        LstCol(ligne);
        // Tabulated output repeats section and abscissa on each row; otherwise a lone TAB leaves
        // those two columns blank.
        ligne = SortiesTabulees ? prefixe : QStringLiteral("\t");
    }
}

void ListerTraveeBarre(TBarre& barre)
{
    using namespace USortiesBarres;
    if (!TraveeEfforts && !TraveeContraintes && !TraveeDepl)
        return;
    if (ListeChoisie) {
        LstLigVide();
        LstTitre2(QStringLiteral("**") + TexteNdC(141, 3, 1, false) + QString::number(barre.NumExOXQ));
        LstLigGras(QStringLiteral("  ( ") + (barre.TypeB() ? barre.TypeB()->NomObj() : QString()) +
                   QStringLiteral(" ,") + TexteNdC(142, 1, 1, false) +
                   QString::asprintf("=%8.3f m. )", barre.LBarre()));
    }
    const qint32 n = barre.NbSecResul;
    if (TraveeEfforts) {
        UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
        LstTitre2(TexteNdC(130, 0, 0, false));
        LstUnites(MvoListR::LigneUnitesForces(QStringLiteral(" (") + TexteNdC(1, 1, 1, false) +
                                              QStringLiteral(": ")));
        LignesConvention(7);
        LstTitresCol(TexteNdC(131, 0, 0, false) + QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ"));
        for (qint32 i = 0; i < n; ++i)
            ListerEffortsSection(barre, TexteSectionTravee(i, barre), i);
    }
    if (TraveeContraintes) {
        // Section, abscissa, case and eight stresses: their own layout, two columns wider.
        Courant().FixerColonnageLignes(UColonnesListages::ColonnageContraintesTravee);
        UUnites::ActiverUnitesRubrique(UUnites::ruContraintes);
        LstTitre2(TexteNdC(136, 0, 0, false));
        LstUnites(LigneUnitesContraintes(QStringLiteral(" (")));
        LstTitresCol(TexteNdC(131, 0, 0, false) +
                     QStringLiteral("\tsig1\tsig2\tsig3\tsig4\tsig5\tsig6\tsig7\tsig8"));
        for (qint32 i = 0; i < n; ++i)
            ListerContraintesSection(TexteSectionTravee(i, barre), i, barre.PosRS(i, true), barre);
        // Without this return to the lister's own layout, the displacement table below would be
        // set in the stress columns.
        Courant().FixerColonnageLignes(Courant().DataType());
    }
    if (TraveeDepl) {
        UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
        LstTitre2(TexteNdC(138, 0, 1, false) + TexteNdC(TraveeDeplGeneral ? 139 : 140, 0, 0, false));
        LstUnites(MvoListR::LigneUnitesDeplacements(QStringLiteral("    (") + TexteNdC(1, 1, 1, false) +
                                                    QStringLiteral(": ")));
        LstTitresCol(TexteNdC(131, 0, 0, false) + QStringLiteral("\tdX\tdY\tdZ\trX\trY\trZ"));
        for (qint32 i = 0; i < n; ++i)
            ListerDeplacementsSection(TexteSectionTravee(i, barre), i, TraveeDeplGeneral, barre);
    }
}

TProcChoixTravee FixerProcChoixTravee(TProcChoixTravee proc)
{
    TProcChoixTravee ancien = ProcChoix;
    ProcChoix = proc;
    return ancien;
}

bool ChoisirSortiesTravee(TChoixTravee& choix)
{
    return ProcChoix && ProcChoix(choix);
}

void ListerEnTravee()
{
    TChoixTravee c;
    if (!ChoisirSortiesTravee(c))
        return;
    TListeAff vide;
    // Either displacement tick asks for displacements, and DeplGeneral alone picks the axes: with
    // both ticked, the call is the same as with the general one only.
    USortiesBarres::ListerResultatsBarres(vide, true, c.DeplGeneral || c.DeplLocal, false, c.DeplGeneral,
                                          c.Efforts, c.Contraintes);
}

void DemarrerModule()
{
    // An installed routine is dropped, so the window side has to install its own after this start.
    ProcChoix = nullptr;
}

} // namespace Usorttrv
