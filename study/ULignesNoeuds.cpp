/*
 * Keeps a process-wide map from node number to text line, created on first use.
 */
#include "study/ULignesNoeuds.h"

#include <unordered_map>

namespace ULignesNoeuds {

namespace {

std::unordered_map<qint32, qint32>& Table()
{
    static std::unordered_map<qint32, qint32> table;
    return table;
}

} // namespace

void Noter(qint32 numero, qint32 ligne)
{
    // Zero stays reserved for absent nodes; a repeated number keeps its latest line.
    if (ligne > 0)
        Table()[numero] = ligne;
}

qint32 Ligne(qint32 numero)
{
    const auto i = Table().find(numero);
    return i == Table().end() ? 0 : i->second;
}

void Vider()
{
    Table().clear();
}

} // namespace ULignesNoeuds
