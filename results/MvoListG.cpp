#include "results/MvoListG.h"

#include <cmath>

namespace MvoListG {

QString FormatIngenieur(qint32 decimales, double x)
{
    const double a = std::fabs(x);
    // Infinities and NaN have no exponent to compute: their plain text.
    if (a == 0 || (a >= 1 && a < 100000) || !std::isfinite(x))
        return QString::asprintf("%.*f", int(decimales), x);
    const double e = std::log10(a);
    // Half to even, as the program rounds.
    qint64 k = qint64(std::nearbyint(e));
    if (e < 0)
        k -= 3;
    const qint64 p = 3 * (k / 3);
    const QString mantisse = QString::asprintf("%.*f", int(decimales), x / std::pow(10.0, double(p)));
    return mantisse + QLatin1Char('E') + (p >= 0 ? QLatin1Char('+') : QLatin1Char('-')) +
           QString::number(p < 0 ? -p : p);
}

} // namespace MvoListG
