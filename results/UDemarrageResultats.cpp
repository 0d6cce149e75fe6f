/*
 * Brings the results modules up and down as one group: one function sets up the two list services
 * and then starts the modules one after another, the other ends modules and frees the two services
 * last.
 */
#include "results/UDemarrageResultats.h"

#include "results/MvoListR.h"
#include "results/UC_Maxi.h"
#include "results/UDefList.h"
#include "results/UDocumentsBureau.h"
#include "results/UExportRobot.h"
#include "results/UExportWord.h"
#include "results/UPostProcesseurs.h"
#include "results/URequetes.h"
#include "results/USelCh.h"
#include "results/USortiesBarres.h"
#include "results/USortiesElFis.h"
#include "results/UdescCharges.h"
#include "results/Ulistages.h"
#include "results/Usorttrv.h"

namespace UDemarrageResultats {

void DemarrerResultats()
{
    USelCh::Initialiser();
    UDefList::Initialiser();
    MvoListR::DemarrerModule();
    USortiesBarres::DemarrerModule();
    Usorttrv::DemarrerModule();
    USortiesElFis::DemarrerModule();
    Ulistages::DemarrerModule();
    UC_Maxi::DemarrerModule();
    URequetes::DemarrerModule();
    UdescCharges::DemarrerModule();
    UPostProcesseurs::DemarrerModule();
    // This start and the two after it empty the export caches and the procedure variables for
    // office documents and note properties, so whatever fills those variables has to run after
    // this function.
    UExportRobot::DemarrerModule();
    UDocumentsBureau::DemarrerModule();
    UExportWord::DemarrerModule();
}

void ArreterResultats()
{
    UExportWord::ArreterModule();
    UDocumentsBureau::ArreterModule();
    UExportRobot::ArreterModule();
    UPostProcesseurs::ArreterModule();
    UdescCharges::ArreterModule();
    URequetes::ArreterModule();
    UC_Maxi::ArreterModule();
    Ulistages::ArreterModule();
    USortiesElFis::ArreterModule();
    USortiesBarres::ArreterModule();
    MvoListR::ArreterModule();
    // Freed last because they were set up first: both still exist while the modules end.
    UDefList::Liberer();
    USelCh::Liberer();
}

} // namespace UDemarrageResultats
