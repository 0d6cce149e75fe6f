#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// The window-free core of the main window's calculation road: the two phases on the active
// document (UFichPb::FichPbCourant), the calculation messages and the information list, the
// stop request, progress, the clock text, the checksum and the results prefix, the results-cache
// look-up, the rule that lets the calculation go on, and the step-by-step loop. The main window
// derives from it and gives its controls through the virtual hooks; the command line does the
// same without windows.
//
// Failures: the phases report through the calculation messages and answer false; the stop
// request is error 181 through Uerr (the silent abort).

// What may follow a successful reading.
enum class TSuiteCalcul {
    Bloque,    // critical warnings: "Continuer" stays disabled
    Attendre,  // between the phases, waiting for the operator
    Continuer, // goes on by itself
};

// How phase 1 ended.
enum class TFinPhase1 {
    Refus,           // the configuration check refused: nothing changed
    EchecLecture,    // the reading failed
    Bloque,          // read, critical warnings
    Attente,         // read, waiting between the phases
    Resolu,          // read, went on by itself, phase 2 succeeded
    EchecResolution, // read, went on by itself, phase 2 failed
};

// One item of the error list: its text and its error number.
struct TErreurListe
{
    QString Texte;
    qint32 Code = 0;
};

class TRouteCalcul
{
public:
    TRouteCalcul();
    virtual ~TRouteCalcul();
    TRouteCalcul(const TRouteCalcul&) = delete;
    TRouteCalcul& operator=(const TRouteCalcul&) = delete;

    // Makes this road the target of the driver's window links, the stop check and the step hook,
    // and links the driver and the reader to the active document. Desinstaller puts the headless
    // defaults back.
    void Installer();
    void Desinstaller();

    // --- the phases
    TFinPhase1 DemarrerCalcul();
    // tag 1 "Continuer": solve and store; 2 "Résultats <F9>": read the stored results.
    bool BBtCalContClick(qint32 tag);
    void BBtCalStopClick();
    void BbCalcAnnClick() { CalcArretDemande = true; }

    // --- what the lower subsystems call
    void FinDuCalcul(bool retourEditeur);
    void CalcCheckArret();
    void CalcInitAvct(double maxi);
    void CalcAvctCalcul(double avct);
    void CalcFinAvct();
    void CalcInfoCalcul(const QString& txt, double avct, QChar typinfo, qint32 code_err);
    void TopTimCalcul(bool go);
    // Whole seconds since TickDebutCalcul as "hh:mm:ss".
    QString TexteDureeCalcul() const;
    void PasAPasLigne(qint32 ixligd0);
    qint32 AttendrePasAPas();
    void BtPAPClick(qint32 tag) { CalcStatutBtPAP = tag; }
    // "évaluer": the variables known before the current line, as a '_' message.
    void BtPAPevalClick();

    // --- fields
    QString CalcTxtInfo; // one line per item, each prefixed by its kind letter
    QString LastInfoCalc;
    qint32 NbLignesInfo = 0; // the information list's count
    bool CalcArretDemande = false;
    qint32 CalcStatutBtPAP = 0;
    qint64 TickDebutCalcul = 0;
    std::vector<TErreurListe> ErreursListe; // the newest first
    bool BtResulActif = false;
    bool BtContActif = false;
    QString LegendeContinuer;
    bool LegendeAlerte = false; // red bold
    qint32 HauteurPnCalcul = 30;
    // Batch: past plain warnings whatever the node count; the step by step answers "continuer".
    bool ModeLot = false;
    // The tick count in milliseconds (injectable).
    std::function<qint64()> Horloge;

protected:
    // --- window hooks; the defaults are headless
    virtual bool VerifierConfig() { return true; }
    virtual void TraiterMessages() {}
    // A stop asked from outside the windows (a signal): true once per request.
    virtual bool ArretExterne() { return false; }
    virtual void AfficherPageCalcul(qint32 /*page*/) {}
    // One line added to the information list (kind letter and text).
    virtual void LigneInfoAjoutee(QChar /*type*/, const QString& /*ligne*/) {}
    virtual void AfficherAvancement(const QString& /*pourcent*/) {}
    virtual void AfficherBarreAvancement(bool /*visible*/, double /*maxi*/) {}
    virtual void MinuterieActive(bool /*active*/) {}
    virtual void MessageBoite(const QString& texte);
    virtual void RetirerCouleursForcees() {}
    virtual void MarquerLignePasAPas(qint32 /*ligne0*/) {}
    virtual void AfficherBandePasAPas(bool /*visible*/) {}
    virtual QString VisuDonn() const { return QStringLiteral("non"); }
    virtual qint32 NbNoeudsCourants() const;
    virtual bool EtudeDynamique() const;
    virtual bool RapportCoche() const { return false; }
    virtual void DecocherRapport() {}

private:
    void AjouterLignesInfo(QChar typinfo, const QString& txt);
    double FMaxiAvct = 100;
    // The last percentage's text (the progress comes for each line read).
    qint64 FPourcentFait = -1;
    QString FTextePourcent;
    bool FInstallee = false;
};

namespace URouteCalcul {

// The plain text of the user table of that name in a TABLES section (name line, then the
// editor's stored form as a delimited block); false when the section has no such table.
bool TexteTableSection(const QString& section, const QString& nom, QString& texte);
// The CRC-32 (unsigned decimal) of the text, the buttons, the TABLES section and the whole
// DIVDATA section, in this order.
QString ChecksumEtude(const QString& texte, const QString& boutons, const QString& tables,
                      const QString& divdata);
// The document's file name without folder and extension, "_", the checksum and ".res".
QString PrefixeResultatsDe(const QString& cheminDocument, const QString& checksum);
// A file of the folder whose name begins with the prefix (compared by name, never as a pattern).
bool ResultatsEnCache(const QString& dossier, const QString& prefixe);
// The help of an item of the error list ("Erreur " + number + " : " + its explanation ...); the
// explanation is looked up by the code mod 1000.
QString TexteAideErreurListe(qint32 code);
// "revoir le texte de l'erreur": the last error text and the explanation of the last code.
QString TexteRevoirErreur();
// What follows a successful reading.
TSuiteCalcul RegleContinuer(const QString& critiques, qint32 nbAvertissements, const QString& visuDonn,
                            qint32 nbNoeuds, bool modeLot);

} // namespace URouteCalcul
