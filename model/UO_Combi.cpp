#include "model/UO_Combi.h"

TCombi::~TCombi() = default;
