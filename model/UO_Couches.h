#pragma once

class TCouche;

// Drawing layers (the class TCouche itself is in UBaseDo).
namespace UO_Couches {

// The layer given to new graphical objects; nil until the layers of an analysis exist.
extern TCouche* CoucheCourante;

} // namespace UO_Couches
