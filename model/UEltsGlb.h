#pragma once

#include "model/UO_Elts.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// The global element tables' per-analysis life cycle, the registration of elements in them and
// the free numbers that bars, beams and elements share.
namespace UEltsGlb {

// Every bar and every finite element of the model, frozen after reading.
extern std::vector<TElt*> BarresDuModele;
extern std::vector<TElt*> ElementsFinisDuModele;

// Used numbers, next number, starting value and highest recorded value of bars, beams and
// elements (the starting value and the highest value are not reset between analyses).
extern TNumerotationAuto NumerotationElements;

// The starts and ends of the bar, beam and finite-element modules that the element tables run
// in their order; each module installs its own routine (empty: nothing to do).
struct TRoutinesElements
{
    std::function<void()> InitialiserBarres;
    std::function<void()> ReinitialiserMatriceElasticite;
    std::function<void()> InitialiserPoutres;
    std::function<void()> LibererBarres;
    std::function<void()> ViderTableauElFis;
    std::function<void()> LibererPoutres;
    // Writes the embedded profiles into the document (without freeing them).
    std::function<void()> RangerProfilsIncorpores;
};
extern TRoutinesElements RoutinesElements;

// Start of the module: no frozen arrays, the numbering at its initial values, no routine of
// the bar, beam and finite-element modules (they install theirs when they start, after this
// one). End: the same, the used-number text freed.
void DemarrerModule();
void ArreterModule();

// Start of an analysis: ElementsModele emptied and current, ElementsIgnores emptied, the bars'
// start, the elasticity cache reset, the beams' start, used-number text " " and next number 1.
void InitialiserElements();
// End of an analysis: the bars' end, the finite-element array emptied, the beams' end, the
// element tables and the frozen arrays emptied, the model's table current again.
void LibererElements();
// After reading: the bars (kind 2) and the finite elements (kind 512) of the registry in number
// order; the embedded profiles written into the document.
void FigerListesElements();
// The element's index in ElementsCourants: without number it gets NumeroElementSuivant; a
// number already in the table is error 20 with the bar prefix.
qint32 AjouterElement(TElt* element);
// The structure states and degrees of freedom passed to its nodes, AjouterElement, its number
// recorded as used.
void EnregistrerElement(TElt* element);
// Its number out of the used-number text, out of ElementsCourants, NumExOXQ := 0.
void RetirerElement(TElt* element);
// New tables (owned by the caller) of the current elements of a type, or of the finite
// elements of a material.
std::unique_ptr<TTblOGXQ> ElementsDuType(const QString& nomType);
std::unique_ptr<TTblOGXQ> ElementsDuMateriau(const TMateriau* materiau);
TElt* TrouverElement(qint32 numero);
// From ElementsCourants to ElementsIgnores (nil: nothing).
void IgnorerElement(TElt* element);
bool ElementIgnore(qint32 numero);
// Nodes of NoeudsCourants that no element of ElementsCourants uses become descriptive.
void RendreDescriptifsNoeudsLibres();
void InitialiserElementsNonLineaire();
// The next free number, by the rule of UO_Noeud::NumeroNoeudAuto.
qint32 NumeroElementSuivant();

} // namespace UEltsGlb
