#include "model/UReglesCombiFR.h"

namespace UReglesCombiFR {

quint8 ModeReglementCombi = 0;

qint32 CodeReglementCombi(const QString& nom)
{
    static const struct
    {
        const char* nom;
        qint32 code;
    } codes[] = {{"CM66", 4113}, {"F61T5", 4114}, {"AL", 4129},   {"CB71", 4161}, {"BAEL", 129},
                 {"EC2", 65666}, {"EC3", 69651},  {"EC5", 69698}, {"EC6", 69890}, {"EC9", 69666}};
    for (const auto& c : codes)
        if (nom == QLatin1String(c.nom))
            return c.code;
    return 0;
}

TReglesCombiFR* TrouverRegleCombiFR(const QString&)
{
    return nullptr;
}

} // namespace UReglesCombiFR
