#pragma once

#include <QString>
#include <QStringList>

// A cantilever row of nodes, one fixed end: from 100 nodes the calculation waits after its reading.
inline QStringList EtudeRangee(int noeuds)
{
    QStringList l{"OPTIONS PP Z", "TITRE rangée", "NOEUDS"};
    for (int i = 1; i <= noeuds; ++i)
        l << QStringLiteral("%1 %2 0").arg(i).arg(i - 1);
    l << "BARRES"
      << "CARMAT ACIER 210000 81000 7850"
      << "TYPE 100 100 8356E-8 = 1 IPE300";
    for (int i = 1; i < noeuds; ++i)
        l << QStringLiteral("%1 %1 %2").arg(i).arg(i + 1);
    l << "LIAISONS"
      << "A 1 *B-B-B-"
      << "CHARGES"
      << "CAS 1 = c" << QStringLiteral("N %1 0 -100 0").arg(noeuds);
    return l;
}
