#pragma once

#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

class TCouche;

// Drawing layers (the class TCouche itself is in UBaseDo): the list of layers of the analysis,
// with the layer "_" that always exists, and the current layer that new graphical objects take.
// The owner-drawn lines of the layer list belong to the drawing frame.
namespace UO_Couches {

// The layers, ordered by name (case-insensitive), names unique.
extern TTableauPtrsTrie2* ListeCouches;
// The layer given to new graphical objects; nil until the layers of an analysis exist.
extern TCouche* CoucheCourante;

// Start of the module: the empty list, no current layer. End: frees the list (the layers
// belong to the registry).
void DemarrerModule();
void ArreterModule();

// A new layer in the list: visible, unlocked, grey (RGB 808080 with bit 31 set).
TCouche* CreerCoucheObjet(const QString& nom);
// A new layer that becomes current: error 159 when the name exists, error 87 for a name that
// is not made of capitals A to Z, digits and "_" starting with a capital.
TCouche* CreerCouche(const QString& nom);
// Start of an analysis: the list emptied, then the layer "_" created and made current.
void InitialiserCouches();
// The list emptied; no current layer (the registry frees the layers).
void ViderCouches();
qint32 NbCouches();
// nil outside the list.
TCouche* CoucheParIndex(qint32 index);
// Names compared in capitals; nil when none.
TCouche* TrouverCouche(const QString& nom);

} // namespace UO_Couches
