/*
 * Validates printf-style formats before they reach QString::asprintf, whose variable arguments are
 * not checked against the text at run time. Conversions scans the format and collects its letters;
 * the public functions compare their number with the values supplied, then format or fall back.
 */
#include "uikit/UFormatNombre.h"

#include "foundation/KQZR.Utils.h"

#include <QByteArray>

namespace UFormatNombre {

namespace {

// The conversions of the format (their letters, in order), or false when one is not allowed.
bool Conversions(const QString& format, const QString& permises, QString& lettres, int* position = nullptr)
{
    lettres.clear();
    const int n = int(format.size());
    for (int i = 0; i < n; ++i) {
        if (format[i] != u'%')
            continue;
        ++i;
        // An escaped percent sign takes no argument, so it adds no letter.
        if (i < n && format[i] == u'%')
            continue;
        while (i < n && QStringLiteral("-+ #0").contains(format[i]))
            ++i;
        int chiffres = 0;
        while (i < n && format[i].isDigit())
            ++i, ++chiffres;
        if (i < n && format[i] == u'.') {
            ++i;
            while (i < n && format[i].isDigit())
                ++i, ++chiffres;
        }
        // Width and precision digits share one limit of four: %10.3f counts three and passes,
        // %100.25f counts five and fails. A star or a length modifier fails too, as does a lone
        // trailing percent sign.
        if (chiffres > 4 || i >= n || !permises.contains(format[i]))
            return false;
        lettres += format[i];
        if (position)
            *position = i;
    }
    return true;
}

} // namespace

int ConversionsReelles(const QString& format)
{
    QString lettres;
    return Conversions(format, QStringLiteral("feEgG"), lettres) ? int(lettres.size()) : -1;
}

QString FormatEntier(const QString& format, qint64 valeur)
{
    QString lettres;
    int p = 0;
    if (!Conversions(format, QStringLiteral("diuxX"), lettres, &p) || lettres.size() != 1)
        return QString::number(valeur);
    // The conversion is widened to 64 bits so that any integer goes through it.
    QString f = format;
    // p is the index of the sole conversion letter, so %5d with p = 2 becomes %5lld.
    f.insert(p, QStringLiteral("ll"));
    return QString::asprintf(f.toUtf8().constData(), static_cast<long long>(valeur));
}

QString FormatReel(const QString& format, double valeur)
{
    if (ConversionsReelles(format) != 1)
        return KQZR::Utils::FloatToStr(valeur);
    return QString::asprintf(format.toUtf8().constData(), valeur);
}

QString FormatReels(const QString& format, const double* valeurs, int n)
{
    // The count must equal n, because each conversion reads one double from the arguments.
    if (n < 1 || n > 3 || ConversionsReelles(format) != n)
        return QString();
    const QByteArray f = format.toUtf8();
    switch (n) {
    case 1:
        return QString::asprintf(f.constData(), valeurs[0]);
    case 2:
        return QString::asprintf(f.constData(), valeurs[0], valeurs[1]);
    default:
        return QString::asprintf(f.constData(), valeurs[0], valeurs[1], valeurs[2]);
    }
}

} // namespace UFormatNombre
