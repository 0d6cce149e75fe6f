/*
 * Loads named coefficient tables from a text and offers their interpolation to expressions through
 * the hook UO_Analfic::FonctionInterpolCe, set at start and cleared at end. The tables share one
 * step and one number of values, derived from the first line that is not a comment. A load first
 * empties the previous set, so a file that cannot be opened leaves no tables.
 */
#include "language/UINTERPOLCE.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Analfic.h"
#include "study/Uerr.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <vector>

namespace UINTERPOLCE {

namespace {

struct TTableCe
{
    QString NomTblCe; // capitals, at most 32 characters
    double CoefRef = 0;
    std::vector<double> TblCe; // index i: the angle -90 + i × step
};

std::vector<TTableCe> TablesCe;
double Pas = 0;
int NbValeurs = 0;

QString NomCourt(const QString& nom)
{
    return nom.left(32).toUpper();
}

// A text that is no number, or not a finite one, counts as 0, as does an absent column.
double Nombre(const QString& t)
{
    bool ok = false;
    const double x = t.toDouble(&ok);
    return ok && std::isfinite(x) ? x : 0.0;
}

// Both sides are cut to 32 characters and put in capitals, so case does not matter; of two tables
// with the same name the first is found.
const TTableCe& TrouverTableCe(const QString& nom)
{
    const QString n = NomCourt(nom);
    for (const TTableCe& t : TablesCe)
        if (t.NomTblCe == n)
            return t;
    Uerr::ErreurTexte(QStringLiteral("table inconnue : ") + nom);
}

// Weighted mean of the values at i and j; an index outside the table reads as 0.
double ValeurAngle(const TTableCe& t, int i, int j, double f)
{
    const auto v = [&](int k) { return k >= 0 && size_t(k) < t.TblCe.size() ? t.TblCe[size_t(k)] : 0.0; };
    return (1 - f) * v(i) + f * v(j);
}

} // namespace

void DemarrerModule()
{
    TablesCe.clear();
    Pas = 0;
    NbValeurs = 0;
    UO_Analfic::FonctionInterpolCe = InterpolerCe;
}

void ArreterModule()
{
    UO_Analfic::FonctionInterpolCe = nullptr;
    LibererTablesCe();
}

void LibererTablesCe()
{
    TablesCe.clear();
    Pas = 0;
    NbValeurs = 0;
}

void ChargerTablesCoefsCeTexte(const QString& texte)
{
    LibererTablesCe();
    QStringList lignes;
    for (const QString& l : texte.split(u'\n')) {
        QString s = l;
        if (s.endsWith(u'\r'))
            s.chop(1);
        if (s.trimmed().startsWith(u';'))
            continue;
        lignes << s;
    }
    // Comment lines removed; the first remaining line is the step.
    while (!lignes.isEmpty() && lignes.back().trimmed().isEmpty())
        lignes.removeLast();
    if (lignes.isEmpty())
        return;
    Pas = Nombre(lignes.front().trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty));
    if (Pas == 0)
        return;
    // Both ends are included: a step of 5 gives 180 / 5 + 1 = 37 values. A negative step, or one
    // so large that fewer than two values remain, loads nothing.
    NbValeurs = int(std::nearbyint(180.0 / Pas)) + 1;
    if (NbValeurs < 2) {
        Pas = 0;
        NbValeurs = 0;
        return;
    }
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        // The first blank line after the step ends the reading; later lines are ignored.
        const QString l = lignes[i].trimmed();
        if (l.isEmpty())
            break;
        const QStringList mots = l.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
        TTableCe t;
        t.NomTblCe = NomCourt(mots.value(0));
        t.CoefRef = Nombre(mots.value(1));
        t.TblCe.assign(size_t(NbValeurs), 0.0);
        // Listed from +90 down to -90: the first value goes to the last index.
        for (int k = 0; k < NbValeurs; ++k)
            t.TblCe[size_t(NbValeurs - 1 - k)] = Nombre(mots.value(2 + k));
        TablesCe.push_back(t);
    }
}

void ChargerTablesCoefsCeFichier(const QString& chemin)
{
    LibererTablesCe();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return;
    ChargerTablesCoefsCeTexte(QString::fromUtf8(f.readAll()));
}

void ChargerTablesCoefsCe()
{
    QString dossier = KQZR::Utils::RepertoireProgramme();
    if (!dossier.isEmpty() && !dossier.endsWith(u'/'))
        dossier += u'/';
    ChargerTablesCoefsCeFichier(dossier + QStringLiteral("tablescoefsce.txt"));
}

double PasAngleCe()
{
    return Pas;
}

int NbValeursCe()
{
    return NbValeurs;
}

double InterpolerCe(const QString& table1, const QString& table2, double angle, double valeur)
{
    // The margin of 0.01 lets through an angle slightly off ±90 by rounding.
    if (angle < -90.01 || angle > 90.01)
        Uerr::ErreurTexte(QStringLiteral("angle de paroi hors limites"));
    const TTableCe& t1 = TrouverTableCe(table1);
    // Found tables imply a step: no division by 0.
    const double e = (angle + 90) / Pas;
    int i = int(std::trunc(e));
    if (i < 0)
        i = 0;
    i = std::min(i, NbValeurs - 1);
    const int j = std::min(i + 1, NbValeurs - 1);
    const double f = e - i;
    const double a = ValeurAngle(t1, i, j, f);
    if (table2.isEmpty())
        return a;
    const TTableCe& t2 = TrouverTableCe(table2);
    const double b = ValeurAngle(t2, i, j, f);
    // The share of the second table: for reference coefficients 0.2 and 0.6, a value of 0.3 gives
    // t = 0.25. A value outside the two is extrapolated.
    const double t = (valeur - t1.CoefRef) / (t2.CoefRef - t1.CoefRef);
    return a * (1 - t) + b * t;
}

} // namespace UINTERPOLCE
