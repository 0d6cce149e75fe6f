#pragma once

#include "model/UCombinaisonsEC.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// French (DTU) combination rule sets: the rules text of a French data set read into named sets,
// one per regulation (CM66, CB71 ...); the generation of each set's combinations for the MAXI
// command; and the routines that the analysis and the listings call whatever the method (start
// and end of an analysis, generation after MAXI, texts of the combinations, heading of the
// regulation in use).
//
// Reading errors are shown in a message box and end the reading (they never raise); generation
// errors raise EErreurCalculCombi.

// The coefficient of each load-type letter A .. Z, 0 when the letter is not in the rule.
using TGammasFR = std::array<double, 26>;

// One French rule.
struct TRegleFR
{
    bool Ult = false; // ultimate rule ("U"); service rule ("S")
    TGammasFR GammasFR = {};
    qint32 Combi = 0; // its letters: bit i for letter A + i
};

// A named French rule set.
class TReglesCombiFR : public TReglesCombi
{
public:
    TReglesCombiFR() = default;
    ~TReglesCombiFR() override;

    QString NomRegltCombi;         // without blanks
    qint32 codeReglementCombi = 0; // CodeReglementCombi of the name
    qint32 NbReglesFR = 0;
    std::vector<TRegleFR> ReglesFR;

    // Generates with CreerListesCombinaisonsFR when the chain is empty, then the first.
    TCombiMaxi* GetListeCombisMaxi() override;
    // Empty without combinations; otherwise the set's name, then one line per combination: its
    // text with coefficients, or (ELS) its text without them when that is not empty. Every
    // combination counts.
    void ListeTexteDesCombis(qint32& compte, bool ELS, QString& texte) override;
    // The combinations of the MAXI class lists that the set's rules allow.
    void CreerListesCombinaisonsFR();
};

namespace UReglesCombiFR {

// The active combination method: 0 French rules ("FRANCE (DTU)"), 1 Eurocodes.
extern quint8 ModeReglementCombi;
// The French rule sets in text order (owned).
extern std::vector<TReglesCombiFR*> JeuxReglesFR;

// Program start: AnalyserReglesFR becomes the reader of the French rules text of the combination
// data set (UFichierReglesCombi::ProcReglesFR). Program end (after UFichierReglesCombi::Finaliser):
// the sets freed and the reader unwired.
void Initialiser();
void Finaliser();

// The design-code rule code of a regulation name: its place in "CM66 F61T5 AL CB71 BAEL EC2 EC3
// EC5 EC6 EC9" (exact, case-sensitive) gives 4113, 4114, 4129, 4161, 129, 65666, 69651, 69698,
// 69890 or 69666; any other name 0.
qint32 CodeReglementCombi(const QString& nom);

// Reads the French rules text into JeuxReglesFR (the sets before are freed; an empty text leaves
// none). An error shows "lecture fichier combi : erreur en ligne n : " and its message and ends the
// reading; the sets read so far stay.
void AnalyserReglesFR(const QString& texte);
// Position of the set of that name (trimmed, compared in capitals); -1 when none.
qint32 IndexRegleCombiFR(const QString& nom);
TReglesCombiFR* RegleCombiFRParNom(const QString& nom);
TReglesCombiFR* TrouverRegleCombiFR(const QString& nom);
void LibererReglesFR();

// Start and end of an analysis: EffacerCombinaisons.
void InitialiserCombinaisons();
void LibererCombinaisons();
// The generated combinations of both methods cleared.
void EffacerCombinaisons();
// After the MAXI command: with class lists, the generation of the method in use; without, in the
// EC method the study's stored list (LISTECOMBIS) read back (error 197 when it is absent or
// empty), in the French method nothing.
void GenererCombinaisons();
// Kind 1 the ultimate list of ReglesCombi, 2 the service list of ReglesCombi2, 3 the lists of
// the French sets; headed "Nombre de combinaisons " + ELU / ELS / depl + " : " + count.
QString ListeTexteCombinaisons(qint32 genre);
// EC method: the stored-list text of ReglesCombi; else empty.
QString TexteCombisPourEdition();
// Text 376 of the calculation notes, the method, then in EC method the active rules.
QString TexteReglementCombis();

} // namespace UReglesCombiFR
