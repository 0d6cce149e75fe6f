#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "foundation/UEvalExp.h"
#include "language/UO_Prog.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class TAnalFic;
class TObjXQ;

// The state of one reading, read by every command analyser.
struct TEtatAnalyse
{
    bool StopAnalyse = false; // set by every error report: the dispatcher stops at its next command
    qint32 CdeActive = 0;     // current block: 0 before any, 1 OPTIONS, 2 NOEUDS, 3 BARRES/BIELLES ...
    bool EltsEnCours = false;
    qint32 TypeGrpDef = 0;        // default type of the groups of the current block
    qint32 NivBlocNul1 = 0;       // nesting depth of NUL ... FNUL
    bool SautBlocActif = false;   // lines are being skipped
    QString NomEtiq;              // label awaited by a forward jump
    TTraceProgramme EtiqInfoBloc; // the control commands open at that jump
    bool cdeNdsOK = false;
    bool cdeEltsOK = false;
    bool cdeLiaisOK = false;
    bool cdeMassOK = false;
    bool ModePreVisu = false;
};

// The readers that every command analyser shares: they take arguments off the current line of
// the reader in use (UGlobAnalyse::LecteurCourant) unless a reader is passed. Every failure goes
// through Uerr (errors 9, 23, 51, 61, 83, 106, or the evaluator's text), so a reader either gives
// what it read or does not return. Calling a reader of LecteurCourant outside a reading raises
// an Exception.
namespace MVOANA_G {

extern TEtatAnalyse EtatAnalyse;
// Echo of the command lines read (LIST/FLIST, SO/FSO).
extern bool ModeLIST;
extern bool ModeSO;

// Sign letters: 'A' > 0, 'B' >= 0, 'C' < 0, 'D' <= 0, 'E' non-zero; any other accepts all.
using TTamponReels = std::array<double, 16>;

// Every field false, 0 or empty; the trace of a waiting jump keeps its contents.
void InitEtatAnalyse();
// For Uerr::ProcStopAnalyse: EtatAnalyse.StopAnalyse := true.
void StopperAnalyse();
// The reader in use (UGlobAnalyse::LecteurCourant); an Exception outside a reading.
TAnalFic& LecteurEnCours();

qint32 RangMotDansListe(QChar separateur, const QString& mot, const QString& liste);
bool MotCleSuivant(TAnalFic& lecteur, const QString& motCle);
bool LireParamNom(TAnalFic& lecteur, const QString& motCle, QString& nom, bool obligatoire);
bool LireParamEntier(TAnalFic& lecteur, const QString& motCle, qint32& valeur, bool obligatoire);
bool LireParamReel(TAnalFic& lecteur, const QString& motCle, double& valeur, bool obligatoire);
// Up to n (at most 16) reals into the buffer, zeroed first; at least m of them.
qint32 LireReelsSignes(TAnalFic& lecteur, TTamponReels& tampon, qint32 m, const QString& signes, qint32 n);
void LireListeReels(TAnalFic& lecteur, QChar signe, std::vector<double>& valeurs);
// A one-dimensional numeric array variable of that name, nil otherwise.
TVariable* VariableTableauNumerique(const QString& nom);
// Optional "[" i "," j "," k "]": count 0 and (1, 1, 1) without brackets.
void LireDimensions(qint32& nombre, TIndTbl& indices);
qint32 LireEntierOblig(bool nonNul);
double LireReelOblig(bool nonNul);
void LireSeparateur(QChar c);
// A point of NbTranslations coordinates in the current length unit and working frame, in the
// general frame and in metres.
void LireCoordonnees(bool entreParentheses, QChar separateur, TV3R& point);
// The assignment command; true when the line was one.
bool AffecterVariable(bool tolerant);
bool EstNomValide(const QString& nom, const QString& carsSupp);
qint32 LireNomEtNumObj(QString& nom, bool negatifPermis);
// False when a bar, wall or mesh of the current block already has this number.
bool NumeroBarreLibre(qint32 numero);
// The first bar, beam, wall or mesh with this number among the registered objects (by number).
TObjXQ* ObjetPorteurDeNumero(qint32 numero);

} // namespace MVOANA_G
