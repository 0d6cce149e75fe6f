#include "engine/MVOCAGL.h"

#include "language/UGlobAnalyse.h"

namespace MVOCAGL {

bool ProblemePlan = false;
qint32 TypeStructure = -1;
qint32 NbDdlNoeud = 6;
qint32 NbTranslations = 3;
bool AxeYVerticalEC = false;

void FixerDimensionProbleme()
{
    if (!ProblemePlan) {
        TypeStructure = 3;
        NbDdlNoeud = 6;
        NbTranslations = 3;
        return;
    }
    TypeStructure = UGlobAnalyse::AxeVerticalZ != 0 ? 2 : 1;
    NbDdlNoeud = 3;
    NbTranslations = 2;
}

} // namespace MVOCAGL
