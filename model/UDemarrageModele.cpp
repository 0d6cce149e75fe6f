#include "model/UDemarrageModele.h"

#include "model/UBaseDo.h"
#include "model/UCombinaisonsEC.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_AsSou.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Joint.h"
#include "model/UO_MASSES.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Parois.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "model/UReglesCombiFR.h"
#include "model/Ucarlam58.h"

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
    // Floating-point exceptions masked before any calculation data is read.
    UO_MASSES::Initialiser();
    UCombinaisonsEC::Initialiser();
    UReglesCombiFR::Initialiser();
    UO_Chrgt::Initialiser();
    UFichierReglesCombi::Initialiser();
    UO_Materiau::Initialiser();
    Ucarlam58::InitialiserLamines();
    UO_Type::InitialiserTypesBarres();
    // Bars register "biba", the element routines and the bar definition of the blocks.
    UO_Barre::DemarrerModule();
    UO_Poutre::DemarrerModule();
    UO_Joint::DemarrerModule();
    UO_AsSou::DemarrerModule();
    // The finite elements' element routines and the meshes' table and search.
    UO_ElFi::DemarrerModule();
    UO_Maillages::DemarrerModule();
    UO_Parois::DemarrerModule();
}

void ArreterModele()
{
    UO_Parois::ArreterModule();
    UO_Maillages::ArreterModule();
    UO_ElFi::ArreterModule();
    UO_AsSou::ArreterModule();
    UO_Joint::ArreterModule();
    UO_Poutre::ArreterModule();
    UO_Barre::ArreterModule();
    UO_Type::LibererTypesBarres();
    Ucarlam58::LibererLamines();
    UDivParEd::LibererDivParEd();
    UParams::LibererParamsCalcul();
    // Before the French rule sets are freed: clearing a French set calls ProcReglesFR.
    UFichierReglesCombi::Finaliser();
    UO_Chrgt::Finaliser();
    UReglesCombiFR::Finaliser();
    UCombinaisonsEC::Finaliser();
    UO_Materiau::Finaliser();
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
