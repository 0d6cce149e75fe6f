/*
 * Builds the table of support reactions as text lines in the shared ListeDescenteCharges.
 * CalculerDescente empties the list, writes the units, column and frame lines, then one line for
 * each pair of support and case, with an empty line after each support. A reaction is read from
 * MvoListR, turned into the chosen frame, given its signs, then formatted. ChoixParDefaut prepares
 * a choice that the caller can change before the computation.
 */
#include "results/UdescCharges.h"

#include "listing/MvoListG.h"
#include "listing/UColonnesListages.h"
#include "model/UCombinaisonsEC.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UReglesCombiFR.h"
#include "results/MvoListR.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

using USelLangue::TexteNdC;

namespace UdescCharges {

QStringList ListeDescenteCharges;

TChoixDescente ChoixParDefaut()
{
    TChoixDescente c;
    for (TChrgt* ch : UO_Chrgt::CasResolus)
        if (ch->ChListable)
            c.Cas.push_back(ch);
    for (qint32 i = 0; UO_Noeud::NoeudsAppuis && i < UO_Noeud::NoeudsAppuis->Count(); ++i)
        c.Appuis.push_back(UO_Noeud::NoeudsAppuis->Items(i));
    // Index 2 is FZ and index 1 is FY. The other five flags stay false, so CalculerDescente
    // reverses those components.
    c.SigneGarde[UGlobAnalyse::AxeVerticalZ ? 2 : 1] = true;
    return c;
}

QString LibelleAppui(const TNoeud* n)
{
    const QString nom = n->NomNoeud().trimmed();
    // Node 42 without a name gives six blanks and 42.
    return nom.isEmpty() ? QString::asprintf("%8d", int(n->NuNdX())) : nom.left(16);
}

void CalculerDescente(const TChoixDescente& choix, qint32 separateur)
{
    UUnites::ActiverUnitesRubrique(UUnites::ruDescCharges);
    ListeDescenteCharges.clear();
    const bool ec = UReglesCombiFR::ModeReglementCombi == 1;
    // The layout follows the heading: Eurocode rows carry three more columns, for the psi factors,
    // and need their own widths.
    const int layout = ec ? 36 : 24;
    const auto& g = UUnites::UnitesCourantes.Grandeurs;
    const QString f = g[UUnites::guForce].Nom.trimmed(), l = g[UUnites::guLongueur].Nom.trimmed();
    const qint32 dec = g[UUnites::guForce].Decimales;
    auto aligner = [&](const QString& r) {
        return separateur == 0 ? UColonnesListages::AlignerColonnes(r, false, layout) : r;
    };
    ListeDescenteCharges << u'\t' + TexteNdC(1, 0, 0, false) + QStringLiteral(" : ") + f +
                                QStringLiteral(" , ") + f + u'.' + l;
    ListeDescenteCharges << aligner(TexteNdC(116, 0, 0, false) + TexteNdC(ec ? 383 : 198, 0, 0, false) +
                                    QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ"));
    ListeDescenteCharges << (choix.Repere ? TexteNdC(291, 0, 0, false) + choix.Repere->NomRep
                                          : TexteNdC(290, 0, 0, false));
    for (const TNoeud* n : choix.Appuis) {
        // The padding of an unnamed support is removed here, since the columns are aligned later.
        QString ligne = LibelleAppui(n).trimmed();
        const bool parBarre = n->Appui && n->Appui->AppuiAB && n->Appui->barreAB;
        for (const TChrgt* ch : choix.Cas) {
            ligne += QString::asprintf("\t%d\t", int(ch->NuCCM())) + ch->NomChrgt().left(32);
            const TChrgtCmb* cmb = ch->ChrgtCmb;
            const QString type = cmb ? cmb->ChrgtRepType() : QStringLiteral("_");
            const qint32 classe = cmb ? cmb->ChrgtClasse : 0;
            if (ec) {
                // The case's own factors, else its type's from the rules file.
                TV3R0 psi = ch->PSI();
                // Three zeros count as factors that were not given; only then are those of the
                // type used, if there is one.
                if (psi == TV3R0{} && cmb && cmb->ChrgtType)
                    psi = cmb->ChrgtType->psi;
                ligne += u'\t' + type + u'\t' +
                         QString::asprintf("%.2f\t%.2f\t%.2f", psi[0], psi[1], psi[2]) + u'\t' +
                         QString::number(classe);
            } else {
                ligne += u'\t' + type + u'\t' + QString::number(classe);
            }
            TV6R r = MvoListR::ReactionsAppui(n, ch);
            if (!parBarre) {
                // The frame comes first and the signs second, because the flags in SigneGarde
                // apply to the components as printed, in the output frame.
                if (choix.Repere)
                    r = choix.Repere->LocaliserVect(r);
                for (int i = 1; i <= 6; ++i)
                    if (!choix.SigneGarde[size_t(i - 1)])
                        r(i) = -r(i);
            }
            // Components 4 to 6 are flagged as moments, but the number of decimals is that of
            // forces for all six.
            for (int i = 1; i <= 6; ++i)
                ligne += u'\t' + MvoListG::FormatValeurUnite(i > 3, 1, dec, r(i));
            ListeDescenteCharges << aligner(ligne);
            // Emptied after the first case, so the next rows start with a tab and the support's
            // label appears once.
            ligne.clear();
        }
        // Closes the support's group; when no case is chosen, this is all the support writes.
        ListeDescenteCharges << QString();
    }
}

void DemarrerModule()
{
    ListeDescenteCharges.clear();
}

void ArreterModule()
{
    ListeDescenteCharges.clear();
}

} // namespace UdescCharges
