#pragma once

#include "foundation/Exception.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

struct TV6R;

// Small routines of every listing: number formats in the units of the listing section made
// current, the stop check of long listings, the confirmation before printing many elements, and a
// few text routines.
//
// Failures: TestInterruption raises EListageInterrompu ("interrompu") on the user's request;
// nothing else raises.

// The stop of a listing at the user's request: the normal way a long listing ends early.
class EListageInterrompu : public Exception
{
public:
    EListageInterrompu() : Exception(QStringLiteral("interrompu")) {}
};

namespace MvoListG {

// The stop request: set by the stop window's button, cleared by the listings window when a
// listing starts or ends; the section-verification thread reads it between bars.
extern std::atomic<bool> ArretListage;

// Processes the pending events (main thread, every 64th call), then raises EListageInterrompu
// when ArretListage is set.
void TestInterruption();

// x with the given decimals ("%.*f") when x is 0 or 1 <= |x| < 100000; otherwise the mantissa with
// those decimals, "E", the sign and an exponent that is a multiple of 3 (0.5 gives "500.00E-3").
QString FormatIngenieur(qint32 decimales, double x);

// x divided by the current unit factor of its kind ("%.*f"): kind 0 length (flag: angle), 1 force
// (flag: moment), 2 stress, other kinds 1. Decimals outside 0 .. 6 count 2. A value that is not
// finite is "non fini", one of 1E15 or more in the unit is in FormatIngenieur's form, and a
// negative zero ("-0.000") is written without its sign.
QString FormatValeurUnite(bool momentOuRotation, qint32 genre, qint32 decimales, double x);
// The same text appended to a line (no text of its own is made).
void AjouterValeurUnite(QString& ligne, bool momentOuRotation, qint32 genre, qint32 decimales, double x);
// SansZeroNegatif(QString::number(v, 'f', decimales)) (decimals below 0 count 0), made in place
// for 0 .. 6 decimals below 1E15.
QString DecimalesSansZeroNegatif(qint32 decimales, double v);
// A printed number that is a zero with a minus sign ("-0.000"), without the sign.
QString SansZeroNegatif(const QString& texte);

// The printf-formatted text (C locale) with every blank written "&nbsp;".
QString FormatNbsp(const char* motif, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// True when the count is within the limit, else the user's answer to "<count> éléments à imprimer ;
// continuer?".
bool ConfirmerImpression(qint32 limite, qint32 nombre);

// "Fxyz= %.0f / %.0f / %.0f  -  Mxyz= %.0f / %.0f / %.0f" of three forces and three moments.
QString TexteTorseur(const TV6R& t);

// A non-blank text as one listing of its own (layout 0, table style 95, markup converted), shown.
void ListerTexte(const QString& texte);

// Every "," followed by a blank, so that long number lists wrap in HTML.
QString VirgulesEspacees(const QString& texte);

} // namespace MvoListG
