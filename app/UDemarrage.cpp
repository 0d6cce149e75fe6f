/*
 * Starts the program's modules in the order of one table and ends them in the reverse order.
 * EtapesDemarrees counts the steps whose start succeeded and is shared by the normal stop and the
 * failed start, so both unwind through the same loop. Demarre is true only between a complete
 * start and the stop, after which the program can be started again.
 */
#include "app/UDemarrage.h"

#include "app/UCalcul.h"
#include "app/UCheckMaj.h"
#include "app/UConfigXQ.h"
#include "app/ULigneCommande.h"
#include "app/UTestsAuto.h"
#include "checks/UDemarrageVerifications.h"
#include "engine/UDemarrageMoteur.h"
#include "foundation/Exception.h"
#include "foundation/UDemarrageFondation.h"
#include "graphics/UDemarrageGraphisme.h"
#include "language/UDemarrageLangage.h"
#include "listing/UDemarrageListage.h"
#include "model/UDemarrageModele.h"
#include "numeric/UDemarrageNumerique.h"
#include "results/UDemarrageResultats.h"
#include "study/UDemarrageEtude.h"
#include "uikit/UDemarrageComposants.h"

#include <cstddef>

namespace UDemarrage {

namespace {

// The start and the end of one step, kept as a pair so that the index of a started step also gives
// its end.
struct TEtape
{
    void (*Demarrer)();
    void (*Arreter)();
};

// In start order. A module of app/ with state appends its own pair after the folders.
constexpr TEtape Etapes[] = {
    {UDemarrageFondation::DemarrerFondation, UDemarrageFondation::ArreterFondation},
    {UDemarrageNumerique::DemarrerNumerique, UDemarrageNumerique::ArreterNumerique},
    {UDemarrageEtude::DemarrerEtude, UDemarrageEtude::ArreterEtude},
    {UDemarrageComposants::DemarrerComposants, UDemarrageComposants::ArreterComposants},
    {UDemarrageListage::DemarrerListage, UDemarrageListage::ArreterListage},
    {UDemarrageModele::DemarrerModele, UDemarrageModele::ArreterModele},
    {UDemarrageLangage::DemarrerLangage, UDemarrageLangage::ArreterLangage},
    {UDemarrageMoteur::DemarrerMoteur, UDemarrageMoteur::ArreterMoteur},
    {UDemarrageResultats::DemarrerResultats, UDemarrageResultats::ArreterResultats},
    {UDemarrageGraphisme::DemarrerGraphisme, UDemarrageGraphisme::ArreterGraphisme},
    {UDemarrageVerifications::DemarrerVerifications, UDemarrageVerifications::ArreterVerifications},
    {UCalcul::DemarrerModule, UCalcul::ArreterModule},
    {UTestsAuto::DemarrerModule, UTestsAuto::ArreterModule},
    {ULigneCommande::DemarrerModule, ULigneCommande::ArreterModule},
    {UConfigXQ::DemarrerModule, UConfigXQ::ArreterModule},
    {UCheckMaj::DemarrerModule, UCheckMaj::ArreterModule},
};

// How many steps have started; the end runs their ends only.
std::size_t EtapesDemarrees = 0;
bool Demarre = false;

// Walks back from the last started step. The count goes down before the end is called, so an end
// that throws is not run a second time.
void ArreterEtapesDemarrees()
{
    while (EtapesDemarrees > 0) {
        --EtapesDemarrees;
        Etapes[EtapesDemarrees].Arreter();
    }
}

} // namespace

void DemarrerProgramme()
{
    if (Demarre)
        throw Exception(QStringLiteral("erreur conception : programme déjà démarré"));
    try {
        for (const TEtape& e : Etapes) {
            e.Demarrer();
            // Counted only after the start returns: if the third step throws, the count is 2, and
            // the ends of the second and then the first step run, not that of the third.
            ++EtapesDemarrees;
        }
    } catch (...) {
        ArreterEtapesDemarrees();
        // The caller receives the original exception; Demarre is still false, so a new start is
        // accepted.
        throw;
    }
    Demarre = true;
}

void ArreterProgramme()
{
    if (!Demarre)
        return;
    // Cleared before the ends run, so a repeated call, even from one of them, returns at once.
    Demarre = false;
    ArreterEtapesDemarrees();
}

} // namespace UDemarrage
