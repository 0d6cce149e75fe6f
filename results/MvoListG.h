#pragma once

#include <QString>
#include <QtGlobal>

// Small routines shared by the listings.
namespace MvoListG {

// x with the given decimals ("%.*f") when x is 0 or 1 <= |x| < 100000; otherwise in engineering
// notation: the mantissa with the given decimals, "E", the sign and an exponent that is a
// multiple of 3 (123456 with 2 decimals gives "123.46E+3", 0.5 gives "500.00E-3").
QString FormatIngenieur(qint32 decimales, double x);

} // namespace MvoListG
