#include "foundation/KQZR.Utils.h"

#include <QThread>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace KQZR::Utils {

namespace {

TProcDormir& ProcDormir()
{
    static TProcDormir proc;
    return proc;
}

} // namespace

QString FloatToStr(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (x == 0)
        return QStringLiteral("0");

    // 15 significant digits in scientific form: d.dddddddddddddde±XX
    char buf[40];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::scientific, 14);
    *r.ptr = '\0';
    const char* p = buf;
    bool negatif = false;
    if (*p == '-') {
        negatif = true;
        ++p;
    }
    // Collect the digits (skipping the point) and the exponent.
    char chiffres[20];
    int nb = 0;
    while (*p && *p != 'e') {
        if (*p != '.')
            chiffres[nb++] = *p;
        ++p;
    }
    int exposant = 0;
    if (*p == 'e')
        exposant = std::atoi(p + 1);
    while (nb > 1 && chiffres[nb - 1] == '0')
        --nb;

    QString s;
    s.reserve(24);
    if (negatif)
        s += QLatin1Char('-');
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            s += QLatin1String("0.");
            for (int i = 0; i < -exposant - 1; ++i)
                s += QLatin1Char('0');
            s += QLatin1String(chiffres, nb);
        } else {
            const int avant = exposant + 1;
            for (int i = 0; i < avant; ++i)
                s += QLatin1Char(i < nb ? chiffres[i] : '0');
            if (nb > avant) {
                s += QLatin1Char('.');
                s += QLatin1String(chiffres + avant, nb - avant);
            }
        }
    } else {
        s += QLatin1Char(chiffres[0]);
        if (nb > 1) {
            s += QLatin1Char('.');
            s += QLatin1String(chiffres + 1, nb - 1);
        }
        s += QLatin1Char('E');
        s += QString::number(exposant);
    }
    return s;
}

bool TryStrToFloat(const QString& texte, double& valeur)
{
    valeur = 0;
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
        valeur = std::nan("");
        return true;
    }
    if (t.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) {
        valeur = HUGE_VAL;
        return true;
    }
    if (t.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) {
        valeur = -HUGE_VAL;
        return true;
    }
    QByteArray a;
    a.reserve(t.size());
    for (QChar c : t) {
        const ushort u = c.unicode();
        // Only the characters of a number; anything else makes the text invalid.
        if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E'))
            return false;
        a += char(u);
    }
    const char* deb = a.constData();
    const char* fin = deb + a.size();
    if (*deb == '+')
        ++deb;
    if (deb == fin)
        return false;
    double v = 0;
    std::from_chars_result r = std::from_chars(deb, fin, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity, underflow a zero, as the runtime's reader would.
        v = std::strtod(a.constData(), nullptr);
    } else if (r.ec != std::errc()) {
        return false;
    }
    if (r.ptr != fin)
        return false;
    valeur = v;
    return true;
}

QString FormatExposant(int decimales, double x)
{
    return QString::asprintf("%.*E", decimales < 0 ? 0 : decimales, x);
}

double Arrondi(double x)
{
    return std::nearbyint(x);
}

qint64 ArrondiEntier(double x)
{
    return qint64(std::nearbyint(x));
}

void Dormir(int ms)
{
    if (ms < 0)
        ms = 0;
    if (ProcDormir()) {
        ProcDormir()(ms);
        return;
    }
    QThread::msleep(ulong(ms));
}

TProcDormir FixerProcDormir(TProcDormir proc)
{
    TProcDormir ancien = ProcDormir();
    ProcDormir() = std::move(proc);
    return ancien;
}

} // namespace KQZR::Utils
