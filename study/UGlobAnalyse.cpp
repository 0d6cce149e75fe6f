/*
 * Holds the shared state of the study under analysis and the replaceable functions through which a
 * calculation reports progress, messages and stop requests. DemarrerModule must run first: it
 * gives each variable its initial value and installs the headless functions, which the application
 * may then replace. By default, messages are recorded in a list and the stop request is a flag,
 * polled at each message and progress step. Document data passes through LiensDocument, with empty
 * answers when no document is wired.
 */
#include "study/UGlobAnalyse.h"

#include "foundation/KQZR.StringUtils.h"
#include "study/Uerr.h"

#include <array>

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

qint32 DernierCodeErreur;
// Zero until DemarrerModule sets it to -1, the value that means no line.
qint32 LigneErreur;
qint32 ColonneErreur;
QString DernierTexteErreur;
qint32 NbAvertissements;
QString AvertissementsCritiques;

bool ModeTestsAuto;
bool ResultatsDisponibles;
bool AppliDemarree;
double TestCompMin;
bool LangageEtendu;
qint32 ModeResultats;
bool IHMCalculActive;
qint32 EtatsStrucCourants;
qint32 MasqueEtatsActifs;
qint32 AxeVerticalZ;
qint32 DernierEtatStructure;
qint32 EtatEtude;
bool MaxiSansListes;

TAnalFic* LecteurCourant = nullptr;

std::vector<TInfoCalcul> InfosCalculEnregistrees;
bool ArretDemande;

// The stop is polled before the message is recorded, so a check that leaves by an exception keeps
// that message out of the list.
void InfoCalculParDefaut(const QString& texte, double avct, QChar type, qint32 numero)
{
    // As the main window does: the stop request is honoured at every message.
    if (ProcCheckArret)
        ProcCheckArret();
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

// Every text of the module, emptied at its start and released at its end.
std::array<QString*, 18> TextesDuModule()
{
    // The size must follow the list: a missing entry would leave a null pointer, which the loops
    // at start and end dereference.
    return {&CheminCatalogueMateriaux, &CheminCatalogueProfiles, &CheminModeleWordDefaut, &CheminModeleWord,
            &RepertoireAppli,          &RepertoireResultats,     &NomFichierEtude,        &DossierEtude,
            &DossierTemporaireEtude,   &RepertoireTests,         &PrefixeResultats,       &TexteEtude,
            &TexteBoutonsEtude,        &ProprietesDefinies,      &ObservationsEtude,      &IndicesEtude,
            &DernierTexteErreur,       &AvertissementsCritiques};
}

// The progress value itself is dropped; only the stop request matters here.
void AvctParDefaut(double)
{
    if (ProcCheckArret)
        ProcCheckArret();
}

} // namespace

// These functions are empty until DemarrerModule runs, and calling an empty one throws.
TProcInfoCalcul ProcInfoCalcul;
TLiensDocument LiensDocument;
TProcDebutAvct ProcDebutAvct;
TProcAvct ProcAvct;
TProcFinAvct ProcFinAvct;
TProcCheckArret ProcCheckArret;

QString DonneeEtude(const QString& section)
{
    return LiensDocument.GetData ? LiensDocument.GetData(section) : QString();
}

qint32 NbLignesDonneeEtude(const QString& section)
{
    const QString texte = KQZR::StringUtils::Rogner(DonneeEtude(section));
    // Counting the line ends leaves out the first line: "6\r\nA\r\nB" gives 2. The trimming keeps
    // a final CR LF from adding one.
    return qint32(texte.count(QLatin1String("\r\n")));
}

bool EcrireDonneeEtude(const QString& section, const QString& texte)
{
    // The first test covers the state after ArreterModule, when the link is empty; the answer is
    // then false.
    return LiensDocument.SetData && LiensDocument.SetData(section, texte);
}

void RetablirProceduresParDefaut()
{
    ProcInfoCalcul = InfoCalculParDefaut;
    ProcDebutAvct = [](double) {};
    ProcAvct = AvctParDefaut;
    ProcFinAvct = [] {};
    ProcCheckArret = CheckArretParDefaut;
}

TLiensDocument LiensDocumentParDefaut()
{
    TLiensDocument l;
    l.VersionFichier = [] { return 6; };
    l.GetData = [](const QString&) { return QString(); };
    l.SetData = [](const QString&, const QString&) { return false; };
    l.TexteTable = [](const QString&, QString& texte) {
        texte.clear();
        return false;
    };
    l.AfficherAvert = [](qint32) {};
    l.MajAffRGL = [] {};
    l.EditeurCommandes = []() -> TColorEdit* { return nullptr; };
    l.LireTable = [](qint32, TColorEdit*& editeur) {
        editeur = nullptr;
        return QString();
    };
    l.IdentiteDocument = []() -> const void* { return nullptr; };
    return l;
}

void DemarrerModule()
{
    for (QString* t : TextesDuModule())
        t->clear();
    DernierCodeErreur = 0;
    LigneErreur = -1;
    ColonneErreur = 0;
    NbAvertissements = 0;
    ModeTestsAuto = false;
    ResultatsDisponibles = false;
    AppliDemarree = false;
    TestCompMin = 1E-10;
    LangageEtendu = false;
    ModeResultats = 0;
    IHMCalculActive = false;
    EtatsStrucCourants = 1;
    MasqueEtatsActifs = 1;
    AxeVerticalZ = 0;
    DernierEtatStructure = 0;
    EtatEtude = 0;
    MaxiSansListes = false;
    LecteurCourant = nullptr;
    InfosCalculEnregistrees.clear();
    ArretDemande = false;
    // Replaces any function assigned earlier, so the application must wire its own after this
    // start.
    RetablirProceduresParDefaut();
    LiensDocument = LiensDocumentParDefaut();
}

void ArreterModule()
{
    for (QString* t : TextesDuModule())
        *t = QString();
    InfosCalculEnregistrees = {};
    LecteurCourant = nullptr;
    // Leaves the links empty, not headless: DonneeEtude and EcrireDonneeEtude allow for that, but
    // a direct call to a link would throw. The procedure variables keep their functions.
    LiensDocument = TLiensDocument();
}

void ViderTextesCommandes()
{
    ObservationsEtude.clear();
    IndicesEtude.clear();
}

void VerifierNumero(qint32 n)
{
    // Zero and negative numbers are refused; the upper bound, nine digits, fits in a qint32.
    if (n < 1 || n > 999999999)
        Uerr::SignalerErreur(34, QString(), QString());
}

} // namespace UGlobAnalyse
