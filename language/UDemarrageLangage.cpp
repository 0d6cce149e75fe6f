/*
 * Starts and stops the command language modules in one fixed order. DemarrerLangage sets up the
 * command and program tables and the syntax analysis, installs the reader used for parameter
 * lines, then starts the reading modules around mvoANA. ArreterLangage takes them down in nearly
 * the reverse order and removes that reader, so the two functions are meant to be called as a
 * pair.
 */
#include "language/UDemarrageLangage.h"

#include "language/UA_BARRES.h"
#include "language/UA_GROUPE.h"
#include "language/UA_LIAISONS.h"
#include "language/UA_MASSES.h"
#include "language/UA_Maillages.h"
#include "language/UA_Materiau.h"
#include "language/UA_NOEUDS.h"
#include "language/UA_Parois.h"
#include "language/UA_Profile.h"
#include "language/UA_Repere.h"
#include "language/UA_TypesBarres.h"
#include "language/UAnalSyntaxe.h"
#include "language/UINTERPOLCE.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/UO_Prog.h"
#include "language/mvoANA.h"
#include "language/mvoANA_Charges.h"
#include "language/mvoANA_Dynamique.h"
#include "model/UParams.h"

namespace UDemarrageLangage {

void DemarrerLangage()
{
    UO_Commandes::Initialiser();
    UO_Prog::Initialiser();
    UAnalSyntaxe::DemarrerModule();
    // The file of calculation defaults is read with the command reader.
    UParams::ProcLecteurLigne = [](const QString& ligne) -> std::unique_ptr<TLecteurParams> {
        // Each call makes a new reader for the one line given, and the caller owns it.
        return std::make_unique<TLecteurParamsAnalFic>(ligne);
    };
    UA_Repere::DemarrerModule();
    UA_NOEUDS::DemarrerModule();
    UA_Materiau::DemarrerModule();
    UA_Profile::DemarrerModule();
    UA_TypesBarres::DemarrerModule();
    mvoANA_Charges::DemarrerModule();
    mvoANA::DemarrerModule();
    // After mvoANA: they fill the reader's slots.
    UA_LIAISONS::DemarrerModule();
    UA_BARRES::DemarrerModule();
    UA_Maillages::DemarrerModule();
    UA_Parois::DemarrerModule();
    UINTERPOLCE::DemarrerModule();
    UA_MASSES::DemarrerModule();
    mvoANA_Dynamique::DemarrerModule();
    UA_GROUPE::DemarrerModule();
}

// A module added to DemarrerLangage that has a stop function needs its call here, before the
// modules it depends on are stopped.
void ArreterLangage()
{
    mvoANA_Dynamique::ArreterModule();
    UA_MASSES::ArreterModule();
    UA_GROUPE::ArreterModule();
    UINTERPOLCE::ArreterModule();
    UA_Parois::ArreterModule();
    UA_Maillages::ArreterModule();
    UA_BARRES::ArreterModule();
    mvoANA::ArreterModule();
    mvoANA_Charges::ArreterModule();
    UA_TypesBarres::ArreterModule();
    UA_Profile::ArreterModule();
    UA_Materiau::ArreterModule();
    UA_NOEUDS::ArreterModule();
    UA_Repere::ArreterModule();
    // Removed before the command tables are finalised, so that no new reader can be made once they
    // are gone.
    UParams::ProcLecteurLigne = nullptr;
    UAnalSyntaxe::ArreterModule();
    UO_Prog::Finaliser();
    UO_Commandes::Finaliser();
}

} // namespace UDemarrageLangage
