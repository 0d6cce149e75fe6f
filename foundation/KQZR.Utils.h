#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// General small routines used by every subsystem.
namespace KQZR::Utils {

// Dynamic arrays shared by the containers and the model.
using ArrayOfPointer = std::vector<void*>;
using ArrayOfInteger = std::vector<qint32>;
using ArrayOfDouble = std::vector<double>;
using ArrayOfByte = std::vector<quint8>;

// ---------------------------------------------------------------------------
// Real numbers as text. Every real written into a text goes through FloatToStr, and every
// real read from a text through TryStrToFloat, whatever the system locale: "." is the
// decimal point of the whole program.

// Shortest general form: at most 15 significant digits, trailing zeros dropped; fixed
// notation when 1E-5 <= |x| < 1E15, else scientific as "1E20", "1.5E-7" (capital E,
// a sign only when negative, no leading zeros in the exponent). NAN, INF, -INF.
QString FloatToStr(double x);

// Reads a real: blanks around it are ignored; accepts fixed and scientific spellings
// ("1e+020", "1.5E-007", ".5", "5."), and the NAN / INF / -INF texts of FloatToStr.
// Returns false (value 0) when the whole text is not one real.
bool TryStrToFloat(const QString& texte, double& valeur);

// The C format "%.*E" with a fixed exponent spelling ("1.234560E+03": capital E, sign,
// at least two digits). Every dump or trace written in exponent notation uses it.
QString FormatExposant(int decimales, double x);

// Round as the program means it: half to even, in the current (default) rounding mode.
double Arrondi(double x);
qint64 ArrondiEntier(double x);

// ---------------------------------------------------------------------------
// The one wait primitive. Waits and retries given in milliseconds call it, so that tests
// replace it and never sleep. The default sleeps the calling thread.
using TProcDormir = std::function<void(int ms)>;
void Dormir(int ms);
// Installs a replacement (an empty function restores the default); returns the previous one.
TProcDormir FixerProcDormir(TProcDormir proc);

} // namespace KQZR::Utils
