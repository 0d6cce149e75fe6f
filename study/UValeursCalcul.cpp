/*
 * Keeps the calculation's distinct damping ratios and bar-weight total, cleared together at each
 * start, and rounds numbers up.
 */
#include "study/UValeursCalcul.h"

namespace UValeursCalcul {

std::vector<double> TauxAmortissement;
double PoidsPropreTotal;

qint32 IndexAmortissement(double taux)
{
    // Equality is exact; indices stay valid until the list is cleared.
    for (size_t i = 0; i < TauxAmortissement.size(); ++i)
        if (TauxAmortissement[i] == taux)
            return qint32(i);
    TauxAmortissement.push_back(taux);
    return qint32(TauxAmortissement.size() - 1);
}

qint32 NombreRondSuperieur(const QString& k)
{
    bool ok = false;
    const qint64 n = k.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return 1000000000;
    return NombreRondSuperieur(n);
}

qint32 NombreRondSuperieur(qint64 k)
{
    if (k <= 0)
        return 1000000000;
    qint64 puissance = 1;
    // For 347, puissance stops at 100, giving (3 + 1) × 100 = 400.
    while (k / puissance >= 10)
        puissance *= 10;
    const qint64 r = (k / puissance + 1) * puissance;
    // 2000000000 would round to 3000000000, beyond qint32, so 1000000000 replaces it.
    return r > 2147483647 ? 1000000000 : qint32(r);
}

void Initialiser()
{
    TauxAmortissement.clear();
    PoidsPropreTotal = 0;
}

void DemarrerModule()
{
    Initialiser();
}

void ArreterModule()
{
    TauxAmortissement = {};
    PoidsPropreTotal = 0;
}

} // namespace UValeursCalcul
