#pragma once

#include "foundation/Exception.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>

// An analysis error raised outside the reader (numbering, assembly, masses ...): it reaches the
// phase driver as an ordinary exception with its message.
class EErreurAnalyse : public Exception
{
public:
    using Exception::Exception;
};

// A calculation stopped on the operator's request.
class EArretCalcul : public Exception
{
public:
    explicit EArretCalcul(const QString& message = QStringLiteral("calcul interrompu par l'opérateur"))
        : Exception(message)
    {
    }
};

// The silent abort: a fault that has already been reported (message sent, position stored).
// Deliberately not an Exception nor a std::exception, so that no ordinary handler takes it by
// accident. It is caught by its own type where a reading or a calculation phase ends; any
// catch (...) on its way must rethrow it.
class EAbandonSilencieux final
{
};

// Numbered analysis errors and counted warnings.
//
// A code below 10000 is an error, numbered code mod 1000 (so 1000 + n and n give the same
// text; number 0: the prefix is the whole message); it sends its message with kind 'E', sets
// the reading's stop flag and never returns (EAbandonSilencieux). A code from 10000 up is a
// warning of class code div 10000 (1 'I', 2 'V', 3 'C'), counted in NbAvertissements; it
// returns.
namespace Uerr {

// The 201 message texts, indexed 1 to 201 (entry 0 is unused).
extern const char* const TextesErreurs[202];

// The explanations: the service file "aide_erreurs.txt" without its comment and empty lines,
// each line followed by CR LF, with "$$$" at the end.
extern QString TexteAideErreurs;

// ---------------------------------------------------------------------------
// What the error routine needs from the reader in use and from the reading state. The reader
// (UO_Analfic) and the reading state (MVOANA_G) install these at run time; while they are
// empty no reading is in progress.

struct TPositionLecteur
{
    qint32 LigneEnCours1 = 0; // 1-based line shown in messages (outer text while a table is read)
    qint32 PCar = 0;          // the reader's character position in that line
    QString Li;               // the reader's current line text
};
// False when no reader is active (LecteurCourant is none); else fills the position.
using TFonctionPositionLecteur = std::function<bool(TPositionLecteur& position)>;
extern TFonctionPositionLecteur FonctionPositionLecteur;
// EtatAnalyse.StopAnalyse := true.
extern std::function<void()> ProcStopAnalyse;
// Name of finite-element type index in the element-type registry (ErreurMaillageElFi);
// while it is empty the index is written in decimal.
extern std::function<QString(qint32 index)> FonctionNomTypeElFi;

// Start of the module (language folder's start): no explanations loaded, none of the three
// functions above installed.
void DemarrerModule();

// ---------------------------------------------------------------------------

// Raises the silent abort.
[[noreturn]] void Abandonner();

// The central report.
void SignalerErreur(qint32 code, const QString& prefixe = QString(), const QString& suffixe = QString());

void ErreurBarre(const QString& barre, qint32 code);                               // "Barre " + bar + "  "
void ErreurBarreNoeud(const QString& barre, const QString& noeud, qint32 code);    // "Barre b - Noeud n  "
void ErreurNoeud(const QString& noeud, qint32 code);                               // "Noeud " + node + "  "
void ErreurRepere(const QString& nom, qint32 code);                                // "Repère " + name + "  "
void ErreurAvecDetail(const QString& prefixe, const QString& detail, qint32 code); // suffix " " + detail
void ErreurNumero(qint32 n, qint32 code);                                          // prefix: n in decimal
void ErreurNoeudsSiFaux(bool ok);                                                  // error 22 when false
void ErreurListeSiFaux(bool ok);                                                   // error 31 when false

// Prefix "Objet " + the object's number text (NumObj) + "  ". Any model object class with
// NumObj(qint32 ncar) returning its number text.
template <typename TObjet> void ErreurObjet(TObjet* objet, qint32 code)
{
    SignalerErreur(code,
                   QStringLiteral("Objet ") + (objet ? objet->NumObj(0) : QString()) + QStringLiteral("  "));
}

// Stops with the free text "** erreur " + text (kind 'E', number 0); LigneErreur 0,
// ColonneErreur 1; DernierCodeErreur and DernierTexteErreur are left alone.
[[noreturn]] void ErreurTexte(const QString& texte);
// ErreurTexte when the text is not empty.
void ErreurSiTexte(const QString& texte);
// ErreurTexte("maillage " + mesh + " incompatible avec l'élément fini " + type name).
[[noreturn]] void ErreurMaillageElFi(const QString& maillage, qint32 indexType);

// Uncounted message "> avertissement : " + text with the given kind letter; never stops.
void Avertir(const QString& texte, QChar type);

// DernierTexteErreur := text; in automatic-test mode the silent abort, else EErreurAnalyse.
[[noreturn]] void LeverErreurAnalyse(const QString& texte);

// A non-zero code below 10000, or a code above 30000.
bool CodeBloquant(qint32 code);

// The table text of 1..201, "INTERNE" for any other number.
QString TexteErreur(qint32 numero);

// Loads RepertoireAppli + "aide_erreurs.txt" into TexteAideErreurs (a copy in the user's
// configuration folder comes first); a missing file gives an empty text.
void ChargerAideErreurs();
// The explanation of an error number; "aucune autre aide n'est disponible" when there is none.
QString TexteAideErreur(qint32 numero);

// A non-empty name of digits, capitals A to Z and "_"; in mode 2 it must begin with a capital.
bool EstNomMajValide(const QString& nom, qint32 mode);

} // namespace Uerr
