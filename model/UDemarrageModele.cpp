#include "model/UDemarrageModele.h"

#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"

namespace UDemarrageModele {

void DemarrerModele()
{
    UBaseDo::DemarrerModule();
    UO_Groupe::DemarrerModule();
    UO_BLOC::DemarrerModule();
    UO_Couches::DemarrerModule();
    // The element-type registry before every module that registers a type or element routines.
    UO_Elts::DemarrerModule();
    UEltsGlb::DemarrerModule();
    UO_Repere::DemarrerModule();
    UO_Noeud::DemarrerModule();
}

void ArreterModele()
{
    UO_Noeud::ArreterModule();
    UO_Repere::ArreterModule();
    UEltsGlb::ArreterModule();
    UO_Elts::ArreterModule();
    UO_Couches::ArreterModule();
    UO_BLOC::ArreterModule();
    UO_Groupe::ArreterModule();
    // Last: it frees the objects still registered, once no table of the other modules is left.
    UBaseDo::ArreterModule();
}

} // namespace UDemarrageModele
