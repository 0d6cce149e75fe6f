/*
 * Reports the jumps of internal force at the junctions of a beam's successive bars as text lines.
 * The chooser entry keeps the beams among the picked objects and hands them to the listing, which
 * goes beam by beam, then case by case. Both bar ends are brought into the beam's axes before they
 * are subtracted. Nothing is kept between calls.
 */
#include "results/UExtractionVal.h"

#include "model/UBaseDo.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Poutre.h"
#include "results/UDefList.h"

namespace UExtractionVal {

const char* const CodesExtraction = "P01*D01*AZERTY";

TV6R EffortsBoutEnAxesPoutre(const TBarre* b, qint32 bout, const TChrgt* cas, const TPoutre* p)
{
    const TV6R f = b->ExtraireEfforts(bout == 0 ? 0 : b->NbSecResul - 1, cas);
    TV6R g, r;
    // McbE(k, i) is read transposed to go from the bar's axes to the global ones; the next loop
    // reads the beam's matrix straight to go from global to beam axes.
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
            g(i) += b->McbE(k, i) * f(k);
            g(i + 3) += b->McbE(k, i) * f(k + 3);
        }
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
            r(i) += p->McbE(i, k) * g(k);
            r(i + 3) += p->McbE(i, k) * g(k + 3);
        }
    return r;
}

QString ExtraireChargesPoutres(const std::vector<TPoutre*>& poutres)
{
    QString s;
    const QString crlf = QStringLiteral("\r\n");
    for (const TPoutre* p : poutres) {
        s += QStringLiteral(";POUTRE ") + QString::number(p->NuPoutreX()) + crlf;
        for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
            if (!e.listchbase || !e.listchbase->ChListable)
                continue;
            s += QString::asprintf("cas %d : %s ", int(e.listchbase->NuCCM()),
                                   e.listnomch.toUtf8().constData()) +
                 crlf;
            double pos = 0;
            // Written as i + 1 < size() because size() - 1 would wrap round for a beam without
            // bars. A single bar has no junction and gives no line.
            for (size_t i = 0; i + 1 < p->BarresPout.size(); ++i) {
                const TBarre* b1 = p->BarresPout[i];
                const TBarre* b2 = p->BarresPout[i + 1];
                const TV6R f1 = EffortsBoutEnAxesPoutre(b1, 1, e.listchbase, p);
                const TV6R f2 = EffortsBoutEnAxesPoutre(b2, 0, e.listchbase, p);
                // Added before printing, so pos is the junction's distance: bars of 2, 3 and 4 m
                // give 2.00 and 5.00.
                pos += b1->LBarre();
                QString l = QString::asprintf("PO %d PG %.2f ", int(p->NuPoutreX()), pos);
                for (int k = 1; k <= 6; ++k)
                    l += QString::asprintf(" %.0f", f2(k) - f1(k));
                l += QString::asprintf(" ; %d-%d (%.2f m)", int(i), int(i + 1), pos);
                s += l + crlf;
            }
        }
    }
    return s;
}

QString ExtraireChargesPoutresChoisies(bool& choisi)
{
    TListeAff l =
        UDefList::DemanderListe3(u'P', QStringLiteral("Poutres à lister"), QString(), false, 0, false);
    choisi = !UDefList::ListeAffVide(l);
    if (!choisi)
        return QString();
    std::vector<TPoutre*> poutres;
    for (qint32 i = 0; l.objets && i < l.objets->Count(); ++i)
        if (auto* p = dynamic_cast<TPoutre*>(l.objets->Items(i)))
            poutres.push_back(p);
    return ExtraireChargesPoutres(poutres);
}

} // namespace UExtractionVal
