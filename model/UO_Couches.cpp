#include "model/UO_Couches.h"

namespace UO_Couches {

TCouche* CoucheCourante = nullptr;

} // namespace UO_Couches
