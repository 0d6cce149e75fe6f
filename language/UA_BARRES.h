#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

#include <array>

class TAnalFic;
class TBarre;
class TBarrePoutre;
class TElt;
class TNoeud;
class TObjXQ;

namespace mvoANA {
struct TRelaxationsLues;
}

// The bars block BARRES (and BIELLES, its truss form): the block settings, the bar lines, the
// bar settings and the end releases.
//
// Failures: the lines report through Uerr (numbered errors, then the silent abort).
namespace UA_BARRES {

// The current settings of the block, given to the bars defined afterwards. Lengths m, angles
// rad, flexibilities rad/(N·m).
struct TReglagesBarres
{
    std::array<quint8, 2> RelaxDefaut = {0, 0}; // one byte per end, bit k-1 set: component k released
    bool PrefixeRelax = false;                  // RELAX gave B or N
    bool NRelax = false;                        // ... and it was N
    // Buckling data of LFD: the values as given (LfY and LfZ about the section axes).
    bool ValLfdOk = false;
    bool LfdPropL = false;
    bool LfdPropLPoutre = false;
    double LfY = 0;
    double LfZ = 0;
    double Ldev = 0;
    double CoefC = 0;
    double CoefEC3Kc = 0;
    double CoefEC3C2xV = 0;
    bool AlphaLTSelonAN = false;
    TV2I TypeExtr; // 0 none, 1 rigid, 2 flexible
    TV2R LgXRig;
    TV6R SplExSpl;
    double Angle = 0;
    qint32 TypeOrient = 0; // 0 by angle, 1 by a node, 2 X, 3 Y, 4 Z
    qint32 NdOrient = 0;   // the orientation node's number (TypeOrient 1)
    qint32 Aplomb = -1;
    qint32 FixRotX1 = 0;
    qint32 FixRotX2 = 0;
    qint32 IxAmort = -1; // -1: none
    qint32 NbTron = 0;   // the form of NbTronFV: hundreds second count, units first count
};
extern TReglagesBarres Reglages;

// ---------------------------------------------------------------------------
// The block and its bars

// Block start (BARRES mode 2 with the releases of its line, BIELLES mode 1): the settings at
// their start values; an open block started again keeps the lateral restraint, the fibre check
// and the net to gross ratio of new types.
void InitialiserBlocBarres(bool dejaOuvert, bool influenceTranchant, qint32 mode,
                           const mvoANA::TRelaxationsLues& relaxationsDefaut);
// One line of the block, the reader on its first word.
void AnalyserLigneBarres(TAnalFic& lecteur);
// A new bar carrying the current settings, without number or nodes (numero only names the bar
// in the error of a missing orientation node).
TBarre* NouvelleBarre(qint32 numero = 0);
// The buckling settings of the block (LFD and its coefficients) into the bar.
void DonnerReglagesFlambement(TBarre* barre);
// The orientation, projection, working frame, layer, parameter set and release prefix settings.
void AppliquerOptionsBarre(TBarrePoutre* barre, qint32 numero = 0);
// Numbers the bar, sets its nodes and axes, checks it (34, 20, 38, 44), echoes it under LIST and
// registers it; with appliquerType the current type is frozen and becomes its type.
void DefinirBarre(TElt* barre, qint32 numero, TNoeud* origine, bool appliquerType, TNoeud* extremite);
// The same with node numbers (error 8 with the bar and node prefix for a missing node).
void DefinirBarreNumeros(TElt* barre, qint32 numero, qint32 origine, bool appliquerType, qint32 extremite);
// The element of that number; absent and code > 0: that error with the bar prefix.
TElt* TrouverElementOuSignaler(qint32 numero, qint32 code);
// A bar, else a beam, of that number; neither and code > 0: that error, prefix "barre/poutre n".
TBarrePoutre* TrouverBarreOuPoutre(qint32 numero, qint32 code);
// At the start of LIAISONS: every bar has a type (52), its buckling curves; the types numbered.
void FinaliserBarres();
// At the start of LIAISONS: buckling lengths given as proportions become lengths.
void AppliquerProportionsFlambement();
// LB(n): the bar's length in the current length unit; false when no bar has that number.
bool FonctionLongueurBarre(double& resultat, qint32 numero);

// ---------------------------------------------------------------------------
// End releases

// An optional prefix letter B, K or L glued to TX .. RZ: 330 .. 335 without prefix, L 340 ..,
// K 350 .., B 360 ..; 0 with the position restored.
qint32 LirePrefixeComposante(TAnalFic& lecteur);
// "*" and a six-letter word: per component -1 unchanged ("-"), 0 free ("0", "L", "O"), 1
// blocked ("1", "B", "X"); false (position restored) without "*"; error 9 for a bad word.
bool LireMasqueComposantes(TAnalFic& lecteur, std::array<qint32, 6>& etats);
// [B|N] [D releases] [F releases] [BARRES|BIELLES]; nothing at all gives the BARRES default.
void LireRelaxations(TAnalFic& lecteur, mvoANA::TRelaxationsLues& relaxations);
// The masked components of each end replaced (a beam: its two extreme ends), then checked.
void AppliquerRelaxations(TBarrePoutre* barre, const mvoANA::TRelaxationsLues& relaxations);
// Error 47 (bar prefix) for a forbidden combination of released components.
void ControlerRelaxBarre(TBarre* barre);
// R (code) and RELAX of the LIAISONS block, the word read: releases of a list of bars or beams.
void AnalyserRelaxations(qint32 code, TAnalFic& lecteur);

// TY with TZ and RY with RZ exchanged (the Y-vertical input), and that exchange made only under
// the Y-vertical input: a byte of components of the text in the model's axes.
quint8 EchangerYZ(quint8 octet);
quint8 OctetTexteEnModele(quint8 octet);

// Start of the module (after mvoANA): the settings at their initial values, the block's slots of
// mvoANA filled, LB installed. End: the slots emptied.
void DemarrerModule();
void ArreterModule();

} // namespace UA_BARRES
