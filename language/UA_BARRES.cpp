#include "language/UA_BARRES.h"

#include "language/Uerr.h"

namespace UA_BARRES {

void AnalyserRelaxations(qint32, TAnalFic&)
{
    Uerr::SignalerErreur(103, QStringLiteral("RELAX"));
}

} // namespace UA_BARRES
