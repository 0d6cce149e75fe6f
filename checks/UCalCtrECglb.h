#pragma once

#include "model/UO_Barre.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

// The routines with which every design-code check fills its check record (TCalculNT): criterion
// lines with their ratios, detail lines of the calculation variables, the wording of a ratio, the
// merge of one combination's record into the two governing records of a section, and the remark
// of the French checks.
//
// Failures: none raise; texts are cut to their record lengths.
namespace UCalCtrECglb {

// Adds criterion line ECNbVerifs + 1 (group 1 or 2, dimension 0 normal stresses or 1 shear,
// ratio action / resistance) and raises tauxSig or TxTrtMaxi to 100 × ratio. A NaN ratio is
// stored as the ceiling ratio (not computable); past 15 lines no line is added, the governing
// ratios still rise.
void AjouterCritere(TCalculNT& calc, quint8 groupe, const QString& critere, const QString& texte,
                    quint8 dimension, double taux);
// Appends "definition TAB symbol TAB reference TAB value CR LF" to ECdetailscal, the value scaled
// and formatted by its kind: 0 plain (2 decimals), 1 N to kN (2 decimals), 2 Pa to MPa (1 decimal).
void AjouterDetail(TCalculNT& calc, const QString& definition, const QString& symbole,
                   const QString& reference, qint32 genre, double valeur);
void AjouterDetailTexte(TCalculNT& calc, const QString& definition, const QString& symbole,
                        const QString& reference, const QString& valeur);
// "= %.2f (< 1)", "= %.2f ( = 1)" up to 1.03 inclusive, "= %.2f (** > 1 **)" above.
QString TexteTaux(double taux);
// Copies calc into env0 (dimension 0) and env1 (dimension 1) when that envelope has no governing
// line yet or calc's governing line of the dimension has a strictly larger ratio.
void GarderEnveloppes(const TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);
// Appends the trimmed text to the French remark, after " <sep> " when the remark is not empty; cut
// to 64 characters.
void AjouterRemarqueFR(QChar separateur, const QString& texte, TCalculNT& calc);

} // namespace UCalCtrECglb
