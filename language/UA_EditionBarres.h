#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class TAnalFic;
class TBarre;
class TCouche;
class TMateriau;
class TTypeBarre;

// The bar editing and generation commands of the bars block: DEFBAR, POUTRE, REDEF, IGNORE,
// DECOUPER, R, RN, DUP, DEFND and INSERER.
//
// Failures: numbered analysis errors through Uerr (2, 6, 7, 8, 9, 17, 20, 22, 27, 31, 32, 34, 38,
// 87 and those of the bar definition), then the silent abort. Every check that can fail is made
// before the first object of a command is created, except the bar definition's own.
namespace UA_EditionBarres {

// The most bars R, RN and DUP may create in one command.
constexpr qint64 MaxBarresGeneration = 100000;

// REDEF field flags, one bit per keyword.
constexpr qint32 RedefNBTRON = 1;
constexpr qint32 RedefPROJDEF = 2;
constexpr qint32 RedefANGLE = 4;
constexpr qint32 RedefMAT = 8;
constexpr qint32 RedefXRI = 16;
constexpr qint32 RedefLFD = 32;
constexpr qint32 RedefRELAX = 64;
constexpr qint32 RedefCOUCHE = 128;
constexpr qint32 RedefCOULEUR = 256;
constexpr qint32 RedefTYPE = 512;
constexpr qint32 RedefGROUPES = 1024;

// The flags an empty REDEF list sets and R uses without keywords (0 at each analysis start).
extern qint32 FlagsRedefDefaut;

// The options of DEFBAR and POUTRE, starting from the current settings. Lengths m, angles rad.
struct TOptionsDefBarre
{
    qint32 NbTron = 0; // the encoded form of TBarre::NbTronFV
    qint32 Aplomb = -1;
    qint32 FixRotX1 = 0;
    qint32 FixRotX2 = 0;
    double Angle = 0;
    TMateriau* Materiau = nullptr;
    TV2I TypeExtr;
    TV2R LgXRig;
    TV6R SplExSpl;
    bool ValLfdOk = false;
    bool LfdPropL = false;
    bool LfdPropLPoutre = false;
    double LfY = 0;
    double LfZ = 0;
    double Ldev = 0;
    double CoefC = 0;
    std::array<quint8, 2> Relax = {0, 0};
    bool RelaxDonne = false; // RELAX was written
    TCouche* Couche = nullptr;
    qint32 Couleur = -1; // the encoding of CouleurOXQ
    TTypeBarre* Type = nullptr;
    QStringList Groupes;
};

// The current settings as options (the current type frozen first).
TOptionsDefBarre OptionsCourantes();
// Keyword options in any order; the first reserved word that is not one ends them (the position
// left before it).
void LireOptionsDefBarre(TAnalFic& lecteur, TOptionsDefBarre& options);
// A release word: the k-th letter from the end stands for component k, "L" releases it (error 2
// without a word, 9 for more than six letters). The text's axes, as the other release readers.
quint8 LireMasqueRelax(TAnalFic& lecteur);
// Copies the flagged current settings into the bar.
void RedefinirBarre(TBarre* barre, qint32 flags);

// The code is one of the ten commands.
bool EstCdeEditionBarres(qint32 code);
// One of the ten commands, its word read; false for any other code.
bool AnalyserCdeEditionBarres(qint32 code, TAnalFic& lecteur);

// Start of an analysis: the default REDEF flags back to 0.
void InitialiserEditionBarres();

} // namespace UA_EditionBarres
