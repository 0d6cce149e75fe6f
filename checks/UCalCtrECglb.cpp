/*
 * Builds the check record of a bar section and merges it into the envelopes. Criterion lines go
 * into a fixed-size list, and for each of the two dimensions the record keeps the 1-based number
 * of its governing line, 0 meaning none yet. The merge compares records through those numbers
 * alone, so a combination's criteria must be added before its record is merged. The detail text
 * and the French remark grow in strings of the same record.
 */
#include "checks/UCalCtrECglb.h"

#include "checks/Uversec.h"

#include <cmath>

namespace UCalCtrECglb {

namespace {

const QString Tab = QStringLiteral("\t");
const QString CrLf = QStringLiteral("\r\n");

qint32& IxDim(TCalculNT& c, quint8 dimension)
{
    return dimension == 0 ? c.ECixVerifDimNT.x : c.ECixVerifDimNT.y;
}

qint32 IxDim(const TCalculNT& c, qint32 dimension)
{
    return dimension == 0 ? c.ECixVerifDimNT.x : c.ECixVerifDimNT.y;
}

} // namespace

void AjouterCritere(TCalculNT& calc, quint8 groupe, const QString& critere, const QString& texte,
                    quint8 dimension, double taux)
{
    // Every comparison with NaN is false, so an unreplaced NaN could never become the governing
    // ratio.
    if (std::isnan(taux))
        taux = Uversec::TauxPlafond();
    if (calc.ECNbVerifs < TCalculNT::NbVerifsMax) {
        ++calc.ECNbVerifs;
        const qint32 n = calc.ECNbVerifs;
        TCritereVerif& l = calc.ECListeVerifs[size_t(n - 1)];
        l.Critere = UO_Barre::TexteCourt(critere, UO_Barre::LgMaxCritere);
        l.Texte = UO_Barre::TexteCourt(texte, UO_Barre::LgMaxTexteCritere);
        l.Taux = taux;
        l.Groupe = groupe;
        l.Dimension = dimension;
        if (dimension <= 1) {
            qint32& ix = IxDim(calc, dimension);
            // The strict comparison keeps the earlier line on equal ratios; testing ix == 0 first
            // avoids reading index -1.
            if (ix == 0 || taux > calc.ECListeVerifs[size_t(ix - 1)].Taux)
                ix = n;
        }
    }
    if (dimension == 0)
        calc.tauxSig = std::max(calc.tauxSig, 100 * taux);
    else if (dimension == 1)
        calc.TxTrtMaxi = std::max(calc.TxTrtMaxi, 100 * taux);
}

void AjouterDetail(TCalculNT& calc, const QString& definition, const QString& symbole,
                   const QString& reference, qint32 genre, double valeur)
{
    double facteur = 1;
    int decimales = 2;
    if (genre == 1)
        facteur = 0.001;
    else if (genre == 2) {
        facteur = 0.000001;
        decimales = 1;
    }
    AjouterDetailTexte(calc, definition, symbole, reference,
                       QString::asprintf("%.*f", decimales, valeur * facteur));
}

void AjouterDetailTexte(TCalculNT& calc, const QString& definition, const QString& symbole,
                        const QString& reference, const QString& valeur)
{
    calc.ECdetailscal += definition + Tab + symbole + Tab + reference + Tab + valeur + CrLf;
}

QString TexteTaux(double taux)
{
    // The word follows the unrounded ratio: 0.996 prints as "= 1.00 (< 1)".
    const char* mot = taux < 1 ? "< 1" : (taux > 1.03 ? "** > 1 **" : " = 1");
    return QString::asprintf("= %.2f (%s)", taux, mot);
}

void GarderEnveloppes(const TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TCalculNT* env[2] = {&env0, &env1};
    for (qint32 d = 0; d <= 1; ++d) {
        TCalculNT& e = *env[d];
        const qint32 a = IxDim(e, d);
        const qint32 b = IxDim(calc, d);
        // An empty envelope takes calc even when calc has no governing line; otherwise b > 0 is
        // needed before its line can be read.
        if (a == 0 || (b > 0 && calc.ECListeVerifs[size_t(b - 1)].Taux > e.ECListeVerifs[size_t(a - 1)].Taux))
            e = calc;
    }
}

void AjouterRemarqueFR(QChar separateur, const QString& texte, TCalculNT& calc)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return;
    QString& r = calc.FR.tauxSigDev;
    if (!r.trimmed().isEmpty())
        r = UO_Barre::TexteCourt(r + QLatin1Char(' ') + separateur + QLatin1Char(' '),
                                 UO_Barre::LgMaxRemarqueFR);
    r = UO_Barre::TexteCourt(r + t, UO_Barre::LgMaxRemarqueFR);
}

} // namespace UCalCtrECglb
