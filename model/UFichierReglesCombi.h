#pragma once

#include "foundation/Exception.h"
#include "foundation/KQZR.UtilsVect.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

// The combination data set of a study: load types and combination rules, in the partial-factor
// method of EC0 ("EC") or in the French method ("FR", single-letter types and a rules text read
// elsewhere). One program-wide set, FichierReglesCombi, holds the active one; its text form is the
// study's REGLESCOMBI section and the ".RGC" model files.
//
// Errors of the data raise EErreurCalculCombi; LoadFromString catches them and shows them.

// An error of the combination data (the reader's messages begin "données EC0 : ").
class EErreurCalculCombi : public Exception
{
public:
    using Exception::Exception;
};

// The mark of a load type: at most 8 characters.
using TRepereType = QString;

// Base types 0 .. 8 (the file admits 0 .. 12).
enum TTypeChBase : quint8 {
    typebaseG = 0,
    typebaseP,
    typebaseQ,
    typebaseS,
    typebaseW,
    typebaseT,
    typebaseA,
    typebaseE,
    typebaseI
};

// Verification types: 0 .. 5 ultimate (3 .. 5 accidental), 6 .. 8 service, 9 none.
enum TTypeVerif : quint8 {
    typeverifEQU = 0,
    typeverifEQUSTR,
    typeverifSTRGEO,
    typeverifACCgen,
    typeverifACCsis,
    typeverifACCinc,
    typeverifELScar,
    typeverifELSfreq,
    typeverifELSquasiperm,
    typeverifNUL
};

// One gamma pair of a load type: a letter A .. Z (blank: the slot is empty) and Gmin, Gmax.
struct TGammasRegle
{
    QChar codeGR = u' ';
    TV2R GaMinMax;
};

// One load type.
struct TTypeCh
{
    TRepereType repere_type;        // unique; FR: one letter A .. Z
    QString nom_type;               // at most 32 characters, unique (EC)
    quint8 type_base0 = 0;          // 0 .. 12
    qint32 classe_duree1 = 1;       // 1 .. 5
    std::array<double, 3> psi = {}; // psi0, psi1, psi2
    std::array<TGammasRegle, 8> GammasRegles = {};
    QString Commentaire; // at most 64 characters
    qint32 IxType1 = 0;  // FR: 1 for A .. 26 for Z
    qint32 CodeType = 0; // FR: the bit 2^(IxType1 - 1)
};

// One EC combination rule.
struct TRegle
{
    QString NomRegle;       // at most 32 characters
    bool RglDefaut = false; // active by default (the file's "active" column)
    bool RglActive = false; // active for the study being calculated
    TTypeVerif TypeVerif = typeverifNUL;
    QString Commentaire;         // at most 64 characters
    QChar CodeCoefsGamma = u'A'; // which gamma pair of each type applies
    // Coefficient codes 0 .. 4 of the dominant, the principal accompanying and the other
    // accompanying variable actions.
    qint32 IxCoefAVDom = 0;
    qint32 IxCoefAVAppale = 0;
    qint32 IxCoefAVAautre = 0;
};

class TFichierReglesCombi
{
public:
    TFichierReglesCombi() = default;
    TFichierReglesCombi(const TFichierReglesCombi&) = delete;
    TFichierReglesCombi& operator=(const TFichierReglesCombi&) = delete;
    ~TFichierReglesCombi();

    QString FNomFichSrc;           // model file of the set, without folder or extension
    std::vector<TTypeCh*> typesch; // owned
    std::vector<TRegle*> regles;   // owned
    QString rglfr;                 // the French rules text (FR)
    bool reglesFR = false;         // FR method
    bool fichierOK = false;        // a set is loaded

    // Reads the text form. The set is emptied first; on success the French rules text goes to
    // ProcReglesFR (FR), the editor takes the method and fichierOK becomes true. An error is shown
    // in a message box at the mouse and the set is left empty and not loaded.
    void LoadFromString(const QString& texte);
    // The text form; empty when writing fails.
    QString SaveToString() const;
    // The clipboard form: the line "FichierReglesCombi data", then the text form.
    QString SaveToClipboardString() const;
    // Loads the clipboard form; false, with nothing done, when its first line is not that one.
    bool LoadFromClipboardString(const QString& texte);

    // Frees the generated combinations of both generations.
    void ClearCombis();
    // ClearCombis, frees every type and rule, in FR method gives ProcReglesFR an empty text, empties
    // the source name and the French rules text; not loaded.
    void ClearAll();

    // The type whose mark equals the given one exactly (at most 8 characters); -1 / nil when none.
    qint32 IndexTyCh(const QString& repere) const;
    TTypeCh* Rep2TyCh(const QString& repere) const;
    // The first rule of that verification type, nil when none.
    TRegle* TrouverRegle(TTypeVerif typeverif) const;
    // The rule of that name, compared without regard to case; nil when none.
    TRegle* TrouverRegleParNom(const QString& nom) const;
    // RglActive := false for every rule (reset), else RglDefaut.
    void InitialiserReglesActives(bool reset);
    // Activates the first rule whose name equals nom, both in capitals; false when none.
    bool ActiverRegle(const QString& nom);

    // The types, one per line: the mark, then " : " + name + " (" + comment + ")" for a named
    // type; empty when no set is loaded.
    QString RecenserNomsTypesCas() const;
    // EC method with a set loaded: seven lines per active rule; else empty.
    QString ListeTexteDesReglesActives() const;
    // EC method with a set loaded: the description of every type; else empty.
    QString ListeTexteDesTypesDeCharges() const;

private:
    void Lire(const QString& texte);
    QString Ecrire() const;
};

namespace UFichierReglesCombi {

// The active data set, created by Initialiser and freed by Finaliser.
extern TFichierReglesCombi* FichierReglesCombi;
// Nine rules, one per verification type 0 .. 8 (combinations read back from a stored list).
extern std::vector<TRegle> ReglesPerso;
// The rule of the quasi-permanent companions of displacement combinations.
extern TRegle RegleQPDefaut;

// Receives the French rules text of a loaded FR set (empty when the set is cleared); wired at
// start-up to the French rules reader. Headless: nothing.
extern std::function<void(const QString& texte)> ProcReglesFR;
// Switches the combination-rules editor to the method of the loaded set (true: FR). Headless:
// nothing.
extern std::function<void(bool modeFR)> ProcMethodeEditeur;

// Module start: the data set, the personal rules and the quasi-permanent rule. Module end: frees
// the set.
void Initialiser();
void Finaliser();

// The REGLES command: every rule inactive; one rule activated by name (false when none).
void DesactiverReglesCombi();
bool ActiverRegleCombi(const QString& nom);

// The rule checks an accidental situation (verification types 3 .. 5).
bool RegleAccidentelle(const TRegle* regle);

// Names of the tables; an empty text outside them.
QString NomTypeBase(qint32 code);        // 0 .. 12, as the editor lists them
QString NomCourtTypeBase(qint32 code);   // 0 .. 12
QChar LettreClasseTypeBase(qint32 code); // G, Q or A; blank outside the table
QString NomTypeVerif(qint32 code);       // 0 .. 8
QString NomCoefAV(qint32 code);          // 0 .. 4
QString NomClasseDuree(qint32 classe);   // 1 .. 5

} // namespace UFichierReglesCombi
