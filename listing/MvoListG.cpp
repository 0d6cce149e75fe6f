#include "listing/MvoListG.h"

#include "listing/UListeurXQ.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsVect.h"
#include "study/UUnites.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace MvoListG {

namespace {

// The text of QString::number(v, 'f', decimales) for |v| < 1E15 and 0 <= decimales <= 6, without a
// negative zero, made in place: the exact binary value times the power of ten, a half rounded away
// from zero (as Qt's conversion does), from the value's integer mantissa. Returns the length.
qsizetype ChiffresFixes(double v, int decimales, char* sortie)
{
    static constexpr std::uint64_t Puissances[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negatif = (bits >> 63) != 0;
    const int exposant = int((bits >> 52) & 0x7FF);
    std::uint64_t mantisse = bits & ((std::uint64_t(1) << 52) - 1);
    int q = -1074;
    if (exposant != 0) {
        mantisse |= std::uint64_t(1) << 52;
        q = exposant - 1075;
    }
    using u128 = unsigned __int128;
    u128 n = 0;
    if (q >= 0) {
        n = u128(mantisse << q) * Puissances[decimales]; // below 1E15 · 1E6
    } else {
        const u128 p = u128(mantisse) * Puissances[decimales]; // below 2^73
        const int s = -q;
        if (s < 100) {
            n = p >> s;
            const u128 reste = p - (n << s);
            if (reste >= (u128(1) << (s - 1)))
                ++n;
        }
    }
    const bool zero = n == 0;
    char chiffres[40];
    int k = int(sizeof chiffres);
    while (n > u128(UINT64_MAX)) {
        chiffres[--k] = char('0' + int(n % 10));
        n /= 10;
    }
    // Two digits at a time.
    static constexpr char Paires[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::uint64_t n64 = std::uint64_t(n);
    while (n64 >= 100) {
        const auto p = std::size_t(n64 % 100) * 2;
        n64 /= 100;
        chiffres[--k] = Paires[p + 1];
        chiffres[--k] = Paires[p];
    }
    if (n64 >= 10) {
        const auto p = std::size_t(n64) * 2;
        chiffres[--k] = Paires[p + 1];
        chiffres[--k] = Paires[p];
    } else {
        chiffres[--k] = char('0' + int(n64));
    }
    while (int(sizeof chiffres) - k < decimales + 1)
        chiffres[--k] = '0';
    qsizetype l = 0;
    if (negatif && !zero)
        sortie[l++] = '-';
    const int entiers = int(sizeof chiffres) - k - decimales;
    std::memcpy(sortie + l, chiffres + k, size_t(entiers));
    l += entiers;
    if (decimales > 0) {
        sortie[l++] = '.';
        std::memcpy(sortie + l, chiffres + k + entiers, size_t(decimales));
        l += decimales;
    }
    return l;
}

} // namespace

std::atomic<bool> ArretListage{false};

void TestInterruption()
{
    // Only the main thread runs the event loop; a worker only looks at the flag.
    // The events are handled every 64th check: a pass of the event loop costs far more than a
    // listing line, and 64 lines still take well under the blink of a stop click.
    static thread_local quint32 appels = 0;
    QCoreApplication* app = QCoreApplication::instance();
    if ((appels++ & 63u) == 0 && app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    if (ArretListage.load())
        throw EListageInterrompu();
}

QString FormatIngenieur(qint32 decimales, double x)
{
    const double a = std::fabs(x);
    if (a == 0 || (a >= 1 && a < 100000) || !std::isfinite(a))
        return KQZR::Utils::FormatDecimales(decimales, x);
    const double e = std::log10(a);
    qint64 k = qint64(std::nearbyint(e));
    if (e < 0)
        k -= 3;
    const qint64 p = 3 * (k / 3);
    const QString mantisse = KQZR::Utils::FormatDecimales(decimales, x / std::pow(10.0, double(p)));
    return mantisse + QLatin1Char('E') + (p >= 0 ? QLatin1Char('+') : QLatin1Char('-')) +
           QString::number(std::abs(p));
}

namespace {

// The value in the current unit of its kind and the decimals FormatValeurUnite writes it with.
double ValeurDansUnite(bool momentOuRotation, qint32 genre, qint32& decimales, double x)
{
    using namespace UUnites;
    const TUnitesCourantes& u = UnitesCourantes;
    double facteur = 1;
    switch (genre) {
    case 0:
        facteur = u.Grandeurs[momentOuRotation ? guAngle : guLongueur].Facteur;
        break;
    case 1:
        facteur = momentOuRotation ? u.CoefMoment : u.Grandeurs[guForce].Facteur;
        break;
    case 2:
        facteur = u.Grandeurs[guContrainte].Facteur;
        break;
    default:
        break;
    }
    if (decimales < 0 || decimales > 6)
        decimales = 2;
    return x / facteur;
}

// A value that is no number is never printed as one; one beyond any physical meaning would print
// 300 digits.
QString ValeurHorsPlage(qint32 decimales, double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("non fini");
    return FormatIngenieur(decimales, v);
}

} // namespace

QString FormatValeurUnite(bool momentOuRotation, qint32 genre, qint32 decimales, double x)
{
    const double v = ValeurDansUnite(momentOuRotation, genre, decimales, x);
    if (!(std::fabs(v) < 1E15))
        return ValeurHorsPlage(decimales, v);
    char texte[48];
    return QString::fromLatin1(texte, ChiffresFixes(v, decimales, texte));
}

void AjouterValeurUnite(QString& ligne, bool momentOuRotation, qint32 genre, qint32 decimales, double x)
{
    const double v = ValeurDansUnite(momentOuRotation, genre, decimales, x);
    if (!(std::fabs(v) < 1E15)) {
        ligne += ValeurHorsPlage(decimales, v);
        return;
    }
    // The digits go straight into the line's storage.
    char texte[48];
    const qsizetype n = ChiffresFixes(v, decimales, texte);
    const qsizetype debut = ligne.size();
    ligne.resize(debut + n);
    char16_t* d = reinterpret_cast<char16_t*>(ligne.data()) + debut;
    for (qsizetype k = 0; k < n; ++k)
        d[k] = char16_t(uchar(texte[k]));
}

QString DecimalesSansZeroNegatif(qint32 decimales, double v)
{
    if (decimales < 0 || decimales > 6 || !(std::fabs(v) < 1E15))
        return SansZeroNegatif(QString::number(v, 'f', decimales < 0 ? 0 : decimales));
    char texte[48];
    return QString::fromLatin1(texte, ChiffresFixes(v, decimales, texte));
}

QString SansZeroNegatif(const QString& texte)
{
    if (!texte.startsWith(u'-'))
        return texte;
    for (qsizetype i = 1; i < texte.size(); ++i)
        if (texte.at(i) != u'0' && texte.at(i) != u'.')
            return texte;
    return texte.mid(1);
}

QString FormatNbsp(const char* motif, ...)
{
    va_list args;
    va_start(args, motif);
    QString r = QString::vasprintf(motif, args);
    va_end(args);
    return r.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

bool ConfirmerImpression(qint32 limite, qint32 nombre)
{
    if (nombre <= limite)
        return true;
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QString::number(nombre) + QStringLiteral(" éléments à imprimer ; continuer?");
    m.Genre = KQZR::Utils::TGenreMessage::Confirmation;
    m.Boutons = KQZR::Utils::bmOui | KQZR::Utils::bmNon;
    return KQZR::Utils::AfficherMessage(m) == KQZR::Utils::mrOui;
}

QString TexteTorseur(const TV6R& t)
{
    return QString::asprintf("Fxyz= %.0f / %.0f / %.0f  -  Mxyz= %.0f / %.0f / %.0f", t(1), t(2), t(3), t(4),
                             t(5), t(6));
}

void ListerTexte(const QString& texte)
{
    if (KQZR::StringUtils::Rogner(texte).isEmpty())
        return;
    UListeurXQ::Courant().Init(0, 95);
    UListeurXQ::Courant().AjouterLigne(10, texte);
    UListeurXQ::Courant().Afficher();
}

QString VirgulesEspacees(const QString& texte)
{
    QString r = texte;
    return r.replace(QLatin1Char(','), QStringLiteral(", "));
}

} // namespace MvoListG
