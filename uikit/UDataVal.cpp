/*
 * Fills, updates and serialises a slider cell. InitDataVal and TexteEnDataVal both end in
 * AffecterValAff, which clamps the fraction and lets the panel, if there is one, compute the
 * value. The coefficient must therefore be stored before that call.
 */
#include "uikit/UDataVal.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <cmath>

namespace UDataVal {

namespace {

double Fini(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

void InitDataVal(TDataVal& PV, TRglDataVal* rgl, const QString& txtaff, const QString& txthint, qint32 index0,
                 double pas, double valmincal, double valmaxcal, double valaff, double coefglobcal)
{
    PV = TDataVal();
    PV.rgl = rgl;
    PV.txtaff = txtaff;
    PV.txthint = txthint;
    PV.index0 = index0;
    PV.pas = Fini(pas);
    PV.valmincal = Fini(valmincal);
    PV.valmaxcal = Fini(valmaxcal);
    // NaN and infinity also become 1, since Fini turns them into 0 first.
    PV.coefglobcal = Fini(coefglobcal) == 0 ? 1.0 : coefglobcal;
    AffecterValAff(PV, valaff);
}

void AffecterValAff(TDataVal& PV, double x)
{
    PV.valaff = qBound(0.0, Fini(x), 1.0);
    if (PV.rgl && PV.rgl->ChangerDataVal(PV.index0, &PV))
        return;
    // Without a panel handler, bounds set by the caller are replaced: fraction 0.25 with
    // coefficient 8 gives valcal 2, bounds 0 and 1.
    PV.valcal = PV.valaff * PV.coefglobcal;
    PV.valmincal = 0;
    PV.valmaxcal = 1;
}

QString DataValEnTexte(const TDataVal& PV)
{
    using KQZR::Utils::FloatToStr;
    const QChar tab(u'\t');
    return FloatToStr(PV.valmincal) + tab + FloatToStr(PV.valmaxcal) + tab + FloatToStr(PV.valaff) + tab +
           FloatToStr(PV.coefglobcal) + tab;
}

void TexteEnDataVal(TDataVal& PV, QString& texte)
{
    using KQZR::StringUtils::LireTabReel;
    if (texte.trimmed().isEmpty())
        return;
    // Each read takes one field off the front of texte, so these four statements must keep the
    // order DataValEnTexte writes.
    const double mini = Fini(LireTabReel(texte));
    const double maxi = Fini(LireTabReel(texte));
    const double fraction = LireTabReel(texte);
    const double coef = Fini(LireTabReel(texte));
    if (mini < maxi) {
        PV.valmincal = mini;
        PV.valmaxcal = maxi;
    } else {
        PV.valmincal = 0;
        PV.valmaxcal = 1;
    }
    PV.coefglobcal = coef;
    AffecterValAff(PV, fraction);
}

} // namespace UDataVal
