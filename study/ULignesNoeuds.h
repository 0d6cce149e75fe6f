#pragma once

#include <QtGlobal>

// The line of the study text that defined each node, by node number: the reader notes them, the
// solution's messages name them (a mechanism at a node says where the node was defined). Emptied
// at the start of each reading. No routine raises.
namespace ULignesNoeuds {

void Noter(qint32 numero, qint32 ligne);
// 0 when the node was not defined by a line of the text (or not noted).
qint32 Ligne(qint32 numero);
void Vider();

} // namespace ULignesNoeuds
