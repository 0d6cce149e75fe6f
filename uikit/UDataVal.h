#pragma once

#include <QString>
#include <QtGlobal>

// The cells of a slider panel (the drawing's display scales among them), window-free: a cell is
// a fraction between 0 and 1 that its panel turns into a value through its change event.
// Failures: none; non-finite numbers count as 0.

struct TDataVal;
using PDataVal = TDataVal*;

// What a cell needs of its panel: the panel's change event, when it has one.
class TRglDataVal
{
public:
    virtual ~TRglDataVal() = default;
    // Computes the value of the cell from its fraction; false when the panel has no change event.
    virtual bool ChangerDataVal(qint32 index0, PDataVal PV) = 0;
};

struct TDataVal
{
    qint32 index0 = 0;
    TRglDataVal* rgl = nullptr;
    QString txtaff;
    double pas = 0;    // 0: the cell is neither drawn nor adjustable
    double valaff = 0; // the fraction, 0 to 1
    double valcal = 0;
    double valmincal = 0;
    double valmaxcal = 0;
    double coefglobcal = 0;
    QString txthint;
};

namespace UDataVal {

// Clears the record and fills it; the coefficient (0 taken as 1) is set before the fraction, so
// that the value computed from the fraction uses it.
void InitDataVal(TDataVal& PV, TRglDataVal* rgl, const QString& txtaff, const QString& txthint, qint32 index0,
                 double pas, double valmincal, double valmaxcal, double valaff, double coefglobcal);
// The fraction limited to [0, 1]; the owner's change event computes the value, else
// valcal = valaff x coefglobcal with the bounds 0 and 1.
void AffecterValAff(TDataVal& PV, double x);
// Minimum, maximum, fraction and coefficient, each as the shortest real text followed by a TAB.
QString DataValEnTexte(const TDataVal& PV);
// Reads the four TAB fields off the front of the text (bounds kept only when min < max, else 0
// and 1; then the coefficient, then the fraction); an empty text changes nothing.
void TexteEnDataVal(TDataVal& PV, QString& texte);

} // namespace UDataVal
