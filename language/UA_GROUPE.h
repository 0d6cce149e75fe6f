#pragma once

#include <QString>

class TAnalFic;
class TGroupe;

// The group commands GROUPE and FGROUPE, accepted in every block: named groups created, grown,
// shrunk, duplicated, given a kind filter, made current or active.
//
// Failures: numbered analysis errors through Uerr (6, 9, 65, 76, 77, 87), then the silent abort.
namespace UA_GROUPE {

// GROUPE, the word read.
void AnalyserCdeGroupe(TAnalFic& lecteur);
// FGROUPE, the word read.
void AnalyserCdeFinGroupe(TAnalFic& lecteur);
// A group name; error 87 (prefix the name and " : ") for a reserved word, or for an empty name
// when one is required.
QString LireNomGroupe(bool requis, TAnalFic& lecteur);
// FILTRE k (0 to 10, error 9): the group filters the kind 1 << (k - 1) (0 for k = 0).
void LireFiltreGroupe(TGroupe* groupe, TAnalFic& lecteur);

// Fills the dispatcher's GROUPE and FGROUPE slots; the end empties them.
void DemarrerModule();
void ArreterModule();

} // namespace UA_GROUPE
