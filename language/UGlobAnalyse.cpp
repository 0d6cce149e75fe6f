/*
 * Keeps the state that the parts of an analysis share as plain globals: paths, study texts, the
 * last error, mode flags and replaceable procedures for messages, progress and stopping. The
 * default procedures need no window: a message is stored in a list, and a stop request is noticed
 * at the next message or progress step and reported as error 181. A host replaces the procedures
 * by assignment and puts the defaults back with one call.
 */
#include "language/UGlobAnalyse.h"

#include "language/Uerr.h"

namespace UGlobAnalyse {

QString CheminCatalogueMateriaux;
QString CheminCatalogueProfiles;
QString CheminModeleWordDefaut;
QString CheminModeleWord;
QString RepertoireAppli;
QString RepertoireResultats;
QString NomFichierEtude;
QString DossierEtude;
QString DossierTemporaireEtude;
QString RepertoireTests;
QString PrefixeResultats;

QString TexteEtude;
QString TexteBoutonsEtude;
QString ProprietesDefinies;
QString ObservationsEtude;
QString IndicesEtude;

qint32 DernierCodeErreur = 0;
qint32 LigneErreur = -1;
qint32 ColonneErreur = 0;
QString DernierTexteErreur;
qint32 NbAvertissements = 0;
QString AvertissementsCritiques;

bool ModeTestsAuto = false;
bool ResultatsDisponibles = false;
bool AppliDemarree = false;
double TestCompMin = 1E-10;
bool LangageEtendu = false;
qint32 ModeResultats = 0;
bool IHMCalculActive = false;
qint32 EtatsStrucCourants = 1;
qint32 MasqueEtatsActifs = 1;
qint32 AxeVerticalZ = 0;
qint32 DernierEtatStructure = 0;
qint32 EtatEtude = 0;
bool MaxiSansListes = false;

TAnalFic* LecteurCourant = nullptr;

std::vector<TInfoCalcul> InfosCalculEnregistrees;
bool ArretDemande = false;

void InfoCalculParDefaut(const QString& texte, double avct, QChar type, qint32 numero)
{
    // As the main window does: the stop request is honoured at every message.
    if (ProcCheckArret)
        ProcCheckArret();
    // The stop check comes first, so a message whose check throws is not stored.
    InfosCalculEnregistrees.push_back(TInfoCalcul{texte, avct, type, numero});
}

void CheckArretParDefaut()
{
    if (!ArretDemande)
        return;
    // Cleared first, so that the report of error 181 does not raise it again.
    ArretDemande = false;
    Uerr::SignalerErreur(181, QString(), QString());
}

namespace {

// Calls through the variable, not CheckArretParDefaut itself, so a replaced stop check is honoured
// here too.
void AvctParDefaut(double)
{
    if (ProcCheckArret)
        ProcCheckArret();
}

} // namespace

TProcInfoCalcul ProcInfoCalcul = InfoCalculParDefaut;
TProcDebutAvct ProcDebutAvct = [](double) {};
TProcAvct ProcAvct = AvctParDefaut;
TProcFinAvct ProcFinAvct = [] {};
TProcCheckArret ProcCheckArret = CheckArretParDefaut;
TFonctionDonneeEtude FonctionDonneeEtude;

QString DonneeEtude(const QString& section)
{
    return FonctionDonneeEtude ? FonctionDonneeEtude(section) : QString();
}

// Repeats the initial values given above; a changed default must be changed in both places.
// FonctionDonneeEtude and the stored messages stay as they are.
void RetablirProceduresParDefaut()
{
    ProcInfoCalcul = InfoCalculParDefaut;
    ProcDebutAvct = [](double) {};
    ProcAvct = AvctParDefaut;
    ProcFinAvct = [] {};
    ProcCheckArret = CheckArretParDefaut;
}

void ViderTextesCommandes()
{
    ObservationsEtude.clear();
    IndicesEtude.clear();
}

// Accepts 1 to 999999999; 0 and negative numbers give error 34.
void VerifierNumero(qint32 n)
{
    if (n < 1 || n > 999999999)
        Uerr::SignalerErreur(34, QString(), QString());
}

} // namespace UGlobAnalyse
