#pragma once

#include <QString>
#include <QtGlobal>

// (name chosen) Display formats of the kit's boxes and panels ("%d", "%.2f", "%.3f < %.3f ...").
// A format is a designer's text handed to the C formatter, so it is checked first: only flags,
// width, precision and the conversions of its kind pass, and "%%"; any other format falls
// back to the plain text of the value. Failures: none.
namespace UFormatNombre {

// The number of conversions of the format when it is a safe format of reals (f e E g G), -1 otherwise.
int ConversionsReelles(const QString& format);
// The format applied to an integer (conversions d i u x X); the decimal text when it is not one.
QString FormatEntier(const QString& format, qint64 valeur);
// The format applied to a real (one conversion f e E g G); the shortest real text otherwise.
QString FormatReel(const QString& format, double valeur);
// The format with n real conversions applied to n values; empty when it is not such a format.
QString FormatReels(const QString& format, const double* valeurs, int n);

} // namespace UFormatNombre
