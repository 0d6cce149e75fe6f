#pragma once

#include "model/UCombinaisonsEC.h"

#include <QString>
#include <QtGlobal>

// French (DTU) combination rule sets. The regulation codes and the method switch stand here;
// the rule sets themselves are not read yet, so no set is ever found.
class TReglesCombiFR : public TReglesCombi
{
};

namespace UReglesCombiFR {

// The active combination method: 0 French rules ("FRANCE (DTU)"), 1 Eurocodes.
extern quint8 ModeReglementCombi;

// The design-code rule code of a regulation name: its place in "CM66 F61T5 AL CB71 BAEL EC2 EC3
// EC5 EC6 EC9" (exact, case-sensitive) gives 4113, 4114, 4129, 4161, 129, 65666, 69651, 69698,
// 69890 or 69666; any other name 0.
qint32 CodeReglementCombi(const QString& nom);

// The French rule set of that name; nil (no set is read yet).
TReglesCombiFR* TrouverRegleCombiFR(const QString& nom);

} // namespace UReglesCombiFR
