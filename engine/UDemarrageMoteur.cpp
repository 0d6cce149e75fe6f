/*
 * Starts and stops the calculation engine through two fixed sequences of calls to its modules.
 * Starting goes from MVOCAGL to UCalculNonLineaire, and stopping begins with UCalculNonLineaire
 * and ends with MVOCAGL. No state is kept here and nothing is tested between two calls.
 */
#include "engine/UDemarrageMoteur.h"

#include "engine/MVOCAGL.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UC_ElFi.h"
#include "engine/UCalculNonLineaire.h"
#include "engine/UElFi_CUBE8.h"
#include "engine/UElFi_DKT18.h"
#include "engine/UElFi_TETRA4.h"
#include "engine/UEtudeDynamique.h"
#include "engine/UEtudeSismique.h"
#include "engine/UFlbGen.h"
#include "engine/UMatTrans.h"
#include "engine/UResolVP.h"

namespace UDemarrageMoteur {

void DemarrerMoteur()
{
    MVOCAGL::DemarrerModule();
    UMatTrans::DemarrerModule();
    MVORESOL::DemarrerModule();
    UC_Barre::DemarrerModule();
    UC_ElFi::DemarrerModule();
    // The formulations fill their slots of the element-type registry.
    UElFi_CUBE8::DemarrerModule();
    // Besides registering its type, this call clears the stress accumulators shared by the DKT18
    // elements.
    UElFi_DKT18::DemarrerModule();
    UElFi_TETRA4::DemarrerModule();
    UResolVP::DemarrerModule();
    UFlbGen::DemarrerModule();
    UEtudeDynamique::DemarrerModule();
    UEtudeSismique::DemarrerModule();
    UCalculNonLineaire::DemarrerModule();
}

void ArreterMoteur()
{
    // Stopping this module empties its procedure variables, so no callback of the window or the
    // batch page stays set while the other modules stop.
    UCalculNonLineaire::ArreterModule();
    UEtudeSismique::ArreterModule();
    UEtudeDynamique::ArreterModule();
    UFlbGen::DemarrerModule();
    UResolVP::ArreterModule();
    UC_ElFi::ArreterModule();
    UC_Barre::ArreterModule();
    UMatTrans::ArreterModule();
    MVOCAGL::ArreterModule();
}

} // namespace UDemarrageMoteur
