#include "model/UCombinaisonsEC.h"

TReglesCombi::~TReglesCombi() = default;

void TReglesCombi::ClearCombis() {}

namespace UCombinaisonsEC {

TReglesCombi* ReglesCombi = nullptr;
TReglesCombi* ReglesCombi2 = nullptr;

void ViderCombinaisonsMaxi() {}

} // namespace UCombinaisonsEC
