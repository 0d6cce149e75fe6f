#pragma once

#include <QStringList>

// An L-shaped steel frame in the XZ plane (Z vertical): column 1 from node 1 (fixed) to node 2,
// beam 2 from node 2 to node 3, loaded at node 3 by a permanent and a variable case, with the
// joint lines given, and a MAXI command.
inline QStringList CadreJoints(const QStringList& joints)
{
    QStringList l = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                     "TITRE cadre en L",
                     "NOEUDS",
                     "1 0 0",
                     "2 0 4",
                     "3 3 4",
                     "BARRES",
                     "MAT S235",
                     "CAT IPE300",
                     "1 1 2",
                     "2 2 3",
                     "LIAISONS",
                     "A 1 *B-B-B-"};
    l << joints;
    l << QStringList{"CHARGES",         "CAS 1 G 1 = permanente",
                     "N 3 200 -1000 0", "CAS 2 QB 2 = exploitation",
                     "N 3 0 -1500 0",   "MAXI 1,2"};
    return l;
}
