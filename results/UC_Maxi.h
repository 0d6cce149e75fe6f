#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UO_Maxi.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class TBarre;
class TElFi;
class TElt;
class TMateriau;
class TRepTrav;
struct TCombiMaxi;
struct TListeAff;

// The maxima over the generated combinations of the MAXI command: the governing combination of
// each force component of bar sections (ratio to a reference strength of the bar's material), the
// element's own MAXI operations, and the governing combination of each displacement criterion of
// the MAXIDEP controls; their listings per bar, for a list of bars and per bar type; and the
// governing-combinations file.
//
// Failures: without a MAXI command the listings and texts give nothing; a cancelled progress ends
// the loop and shows what is done; an empty or cancelled choice lists nothing; the stop request
// raises EListageInterrompu ("interrompu"); an exception in the displacement-control search is
// reported through the message handler and the search is not retried.
namespace UC_Maxi {

// Entries 0..5: maxima of FX..MZ; 6..11: their minima.
using TSavCompos = std::array<TSavCompoMaxEff, 12>;

void RazSavCompos(TSavCompos& s);
// The reference strength of component i (1..6) of the material for the combination (FX's sign
// chooses among the timber and French strengths); 1 when the material defines none.
double ResistanceReference(const TMateriau* mat, qint32 i, double fx, bool ultime);
// Every MAXI combination of the bar material's rule set into the records; static (indexed by
// IxResul1 - 1) and dynamic (by time-step index) forces replace the section's own when given.
void CumulerMaxiSection(TSavCompos& s, TBarre* barre, qint32 section, const std::vector<TV6R>* dynamiques,
                        const std::vector<TV6R>* statiques);
void CumulerMaxiExtremite(TSavCompos& s, TBarre* barre, qint32 bout, const std::vector<TV6R>* dynamiques,
                          const std::vector<TV6R>* statiques);
// Only for a bar the MAXI command covers (bit 2 of ctrlE).
void CumulerMaxiBarre(TSavCompos& s, TBarre* barre, qint32 section);
bool BarreMaxiable(TElt* element);
void ListerSavCompoMaxEff(bool avecBarre, const TSavCompos& s);
QString TitreBarreMaxi(const TBarre* barre);
// Into a listing of its own, not shown (the caller shows it).
void ListerMaxiUneBarre(TBarre* barre, qint32 section);
// genre 0 per bar, 1 a list of bars, 2 per bar type; an empty list asks for the objects.
void ListerMaxiBarres(TListeAff& liste, qint32 genre);
QString TexteMaxiSection(TElt* element, qint32 section, const TRepTrav* repere);
QString TexteMaxiTorseurs(const QString& prefixe, const std::vector<TV6R>& statiques,
                          const std::vector<TV6R>& dynamiques, const TMateriau* mat);
void CalculerMaxiElFi(TElFi* element);

// The displacement controls: the three criteria of every control, once per set of results.
void CalculerMaxiDeplNoeuds();

// The governing-combinations file: created (replaced) with its header line; every comparison
// then writes its line; closed with a message naming it. An uncreatable file stops with a French
// message naming it.
QString CheminLstCombi();
void CreerFichierLstCombi();
void FermerFichierLstCombi();
bool FichierLstCombiOuvert();

void DemarrerModule();
void ArreterModule();

} // namespace UC_Maxi
