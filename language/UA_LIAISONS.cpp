#include "language/UA_LIAISONS.h"

#include "engine/MVOCAGL.h"

namespace UA_LIAISONS {

quint8 MasqueDdlDefaut;

void FixerMasqueDdlDefaut()
{
    switch (MVOCAGL::TypeStructure) {
    case 1:
        MasqueDdlDefaut = 35;
        break;
    case 2:
        MasqueDdlDefaut = 21;
        break;
    default:
        MasqueDdlDefaut = 63;
        break;
    }
}

void DemarrerModule()
{
    MasqueDdlDefaut = 63;
}

} // namespace UA_LIAISONS
