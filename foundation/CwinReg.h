#pragma once

#include "foundation/Exception.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <map>
#include <vector>

class TWinReg;

// The settings of every window: one store held by the main window's component, loaded at start
// and written at exit, and one component per window that reads and writes its own values there
// under its own key. Window-free: everything that touches a window goes through the routines of
// CwinReg::TRoutinesFenetres, which gui/CwinRegGui installs.

// Message telling a window's controls to load (0) or save (1) their own values.
constexpr int WMREGISTRE = 32770;
constexpr int WMREGISTRE_CHARGER = 0;
constexpr int WMREGISTRE_RANGER = 1;

// WMREGISTRE as a Qt event (user event type 32770), sent synchronously to each control of a
// window. A control that keeps settings of its own overrides QObject::event, and for this type
// reads (Action 0) or writes (Action 1) its values through WinReg().
class TMessageRegistre : public QEvent
{
public:
    TMessageRegistre(TWinReg* winReg, int action);
    static QEvent::Type TypeEvenement();

    TWinReg* WinReg() const { return FWinReg; }
    int Action() const { return FAction; }

private:
    TWinReg* FWinReg;
    int FAction;
};

// One file type associated with the program (extension without dot).
struct TAutoFile
{
    QString Fext;              // "tvk"
    QString Ftitre;            // default "fichier " + extension
    QString Fappli;            // default the executable's path between double quotes
    QString Fparam;            // parameters after the program ("\"%1\"")
    bool FTestAssoc = false;   // check an existing association and offer to replace it
    bool FNoAutoAssoc = false; // the user refused the association for good
};

using TRangeRegEvent = std::function<void()>;
using TChargeRegEvent = std::function<void()>;
using TMajFicheEvent = std::function<void(qint32 index, void* pdata)>;

namespace CwinReg {

// ---------------------------------------------------------------------------
// Folders. Settings files are read from the user's configuration folder first, then beside the
// executable (the shipped defaults); they are written to the user's configuration folder. Tests
// point both at temporary folders; an empty text restores the default.

// QStandardPaths::AppConfigLocation unless overridden; no trailing separator.
QString RepertoireConfig();
void FixerRepertoireConfig(const QString& dossier);
// The executable's folder unless overridden; no trailing separator.
QString RepertoireProgramme();
void FixerRepertoireProgramme(const QString& dossier);

// The main window: the only one allowed to load and save the whole store. While none is set,
// any component may (headless runs and tests).
void FixerFichePrincipale(QObject* fiche);
QObject* FichePrincipale();

// ---------------------------------------------------------------------------
// Window side. The headless defaults: every owner counts as a window, placements are neither
// read nor applied, no control is told, no key is down, nothing is minimised, no file is chosen.
struct TRoutinesFenetres
{
    std::function<bool(QObject* owner)> EstFenetre;
    // The stored placement "WinLTWH" of a window; false when it has none to give.
    std::function<bool(QObject* fenetre, QString& texte)> LirePlacement;
    // Restores a placement: etat is 'A' (maximised), 'I' (minimised) or a null QChar; ltwh the
    // text that follows the letter.
    std::function<void(QObject* fenetre, QChar etat, const QString& ltwh)> AppliquerPlacement;
    // Sends WMREGISTRE to every control of the window.
    std::function<void(QObject* fenetre, TWinReg* winReg, int action)> DiffuserRegistre;
    std::function<bool()> CtrlGaucheEnfoncee;
    std::function<void()> ReduireApplication;
    // A file chosen by the user (title, filter in the "description|pattern" form); empty when none.
    std::function<QString(const QString& titre, const QString& filtre)> ChoisirFichier;
};
// Installs the routines (empty members keep the headless ones); returns the previous set.
TRoutinesFenetres FixerRoutinesFenetres(const TRoutinesFenetres& routines);

// ---------------------------------------------------------------------------
// Texts

// "CONFIG_" + number for numcfg > 0, empty otherwise.
QString CleDeConfig(qint32 numcfg);
// The configuration chosen on the command line: the integer value of the switch "/CFG:ii"
// (the name in any case), 0 when absent or not a number. Parameters are read from the first
// (the program's own name excluded) up to the first empty one.
qint32 ConfigLigneCommande(const QStringList& parametres);
// Splits a stored "WinLTWH": the first character, as a capital, when it is "A" or "I" (etat),
// and the text after it (reste); otherwise etat is null and reste the whole text.
void DecomposerWinLTWH(const QString& texte, QChar& etat, QString& reste);

// ---------------------------------------------------------------------------
// The registry of the program: an INI file read and written through QSettings in the user's
// configuration folder, laid out as registry keys ("\Software\QZR\Tramvik\CONFIG_1\FListages",
// either separator). Key and value names compare without regard to case, as in the registry; a
// value name is one name (a separator in it stays in the name); the empty name is the key's
// default value. Writes go through a temporary file renamed over the old one; a failed write
// raises an Exception.

class EErreurRegistre : public Exception
{
public:
    using Exception::Exception;
};

QString FichierRegistre();
bool RegExisteCle(const QString& cle);
QStringList RegSousCles(const QString& cle);
QStringList RegNomsValeurs(const QString& cle);
// An invalid QVariant when missing.
QVariant RegLireValeur(const QString& cle, const QString& nom);
// The value as text: a string as it is, an integer in decimal, 8 bytes as a real; empty when
// missing or of another type.
QString RegLireChaine(const QString& cle, const QString& nom);
void RegEcrireValeur(const QString& cle, const QString& nom, const QVariant& valeur);
void RegEcrireChaine(const QString& cle, const QString& nom, const QString& valeur);
void RegSupprimerValeur(const QString& cle, const QString& nom);
// The key, its values and its subkeys.
void RegSupprimerCle(const QString& cle);

} // namespace CwinReg

// ---------------------------------------------------------------------------
// The settings component of a window (its QObject parent, the owner). The main window's
// component is the store; every other component reads and writes in it under its key
// (CleFiche: the window's name unless set otherwise). Values are text; a key of the store is the
// window key, TAB, the value name, compared without regard to case. Main thread only.
class TWinReg : public QObject
{
    Q_OBJECT

public:
    explicit TWinReg(QObject* owner);
    ~TWinReg() override;

    // --- properties
    QString NomAppli() const { return FNomAppli; }
    void SetNomAppli(const QString& nom) { FNomAppli = nom; }
    QString CleConfig() const { return FCleConfig; }
    qint32 NumConfig() const { return FNumConfig; }
    bool OuvrirReduit() const { return FOuvrirReduit; }
    void SetOuvrirReduit(bool b) { FOuvrirReduit = b; }
    bool fichierINI() const { return FfichierINI; }
    void SetfichierINI(bool b) { FfichierINI = b; }
    qint32 PixelsPerInchDsgn() const { return FPixelsPerInchDsgn; }
    void SetPixelsPerInchDsgn(qint32 ppi) { FPixelsPerInchDsgn = ppi; }
    QString PathINILecGenerique() const { return FPathINILecGenerique; }
    void SetPathINILecGenerique(const QString& chemin) { FPathINILecGenerique = chemin; }
    bool AdapterLaFicheAuContenu() const { return FAdapterLaFicheAuContenu; }
    void SetAdapterLaFicheAuContenu(bool b) { FAdapterLaFicheAuContenu = b; }
    TAutoFile& AutoFile1() { return FAutoFile[0]; }
    TAutoFile& AutoFile2() { return FAutoFile[1]; }
    TAutoFile& AutoFile3() { return FAutoFile[2]; }

    TRangeRegEvent OnRangeReg;   // the window puts its values into the store
    TChargeRegEvent OnChargeReg; // the window reads its values from the store
    TMajFicheEvent OnMajFiche;   // see MettreAJourFiches

    // --- state
    TWinReg* mainWR() const { return FMainWR; }
    // The window key: set by SetCleFiche or forced by ChargeFenReg, else the owner's name.
    QString CleFiche() const;
    bool InitAlign() const { return FInitAlign; }
    bool LoadOK() const { return FLoadOK; }
    // Folder of the settings files (the user's configuration folder when empty).
    QString DirINI() const { return FDirINI; }
    void SetDirINI(const QString& dossier) { FDirINI = dossier; }
    // The settings file written at exit (set by loading).
    QString PathINI() const { return FPathINI; }

    // --- the store (main window only)
    void ChargeReg(qint32 numcfg);
    // numcfg > 0: configuration numcfg; 0: the default one; < 0: the current one.
    void RangeReg(qint32 numcfg);
    void ChargerLeRegistre();
    void RangerLeRegistre();
    bool ExisteCleAppli();

    // --- per window
    void ChargeRegLocal(qint32 numcfg);
    void RangeRegLocal(qint32 numcfg);
    virtual void RangeFenReg();
    virtual void ChargeFenReg(const QString& CleFicheForcee = QString());
    // Blanks and no-break spaces removed; the owner's name when empty.
    void SetCleFiche(const QString& cle);
    QString GetStr(const QString& NomValeur);
    void PutStr(const QString& NomValeur, const QString& DonneesValeur);
    qint32 GetLong(const QString& NomValeur, qint32 defaut);
    void PutLong(const QString& NomValeur, qint32 DonneesValeur);
    double GetDouble(const QString& NomValeur, double defaut);
    void PutDouble(const QString& NomValeur, double DonneesValeur);
    void MettreAJourFiches(qint32 index, void* pdata);

    // --- the store's entries by full key (window key, TAB, value name; or a name alone)
    QStringList ClesStore() const;
    QString LireStore(const QString& cle) const;
    void EcrireStore(const QString& cle, const QString& valeur);

    // --- outside the store
    // Directly under "\Software\QZR\" + NomAppli (read falls back to "\Software\Olvo\").
    QString GetAsyncStr(const QString& NomValeur);
    void PutAsyncStr(const QString& NomValeur, const QString& DonneesValeur);
    // Directly under "\Software\QZR" of this program's registry.
    QString GetGLBStr(const QString& NomValeur);
    void PutGLBStr(const QString& NomValeur, const QString& DonneesValeur);
    void UpdateGLB(bool verbose);
    void LoadINI(const QString& NF);
    void SaveINI(const QString& NF);
    QString GetINIStr(const QString& NomValeur) const;
    void PutINIStr(const QString& NomValeur, const QString& DonneesValeur);
    void Associer();

private:
    struct TCompareSansCasse
    {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    TWinReg* Magasin();
    const TWinReg* Magasin() const;
    void FixerConfig(qint32 numcfg);
    QString CheminAppli(bool repli);
    void AssocierType(TAutoFile& af);

    QString FPrmIni;
    QString FNomAppli;
    QString FCleConfig;
    qint32 FNumConfig = 0;
    bool FOuvrirReduit = false;
    bool FLoadOK = false;
    TAutoFile FAutoFile[3];
    std::map<QString, qsizetype, TCompareSansCasse> Data; // key -> index in Strings
    std::vector<QString> Strings;
    QPointer<TWinReg> FMainWR;
    QString FCleFiche;
    QString FCleFixee; // set by SetCleFiche
    bool FfichierINI = false;
    bool FInitAlign = false;
    qint32 FPixelsPerInchDsgn = 0;
    QString FPathINILecGenerique;
    bool FAdapterLaFicheAuContenu = false;
    QString FPathINI;
    QString FDirINI;
};
