/*
 * Holds the study-wide options as plain globals, with the routines that reset them. DemarrerModule
 * sets the space-structure defaults, calls InitialiserEtude for the per-analysis options, then
 * clears the texts and the report. InitialiserEtude alone leaves ProblemePlan, the texts and the
 * report as they were. FixerDimensionProbleme has to run after it, since it replaces the -1 in
 * TypeStructure.
 */
#include "study/UOptionsEtude.h"

#include "study/UValeursCalcul.h"

namespace UOptionsEtude {

bool ProblemePlan = false;
qint32 TypeStructure = -1;
qint32 NbDdlNoeud = 6;
qint32 NbTranslations = 3;

bool ModeEC;
bool SaisieAxeYVertical;
bool NumerotationSansOptimisation;
bool OptionDynamique;
bool OptionFlambement;
bool OptionNonLineaire;
qint32 NbIterNonLineaire;
qint32 ModeAmortissement;
std::vector<double> TableAmortissement;
qint32 NbModes;
bool AmortissementAbsent;
double ValeurAmortissement;
TParametresSismiques ParametresSismiques;
qint32 CasFlambement;
qint32 NbValeursPropresFlambement;
bool PlusieursEtatsStructure;
qint32 EtatsUtilises;
double CoefGlobalCharges;
double EncombrementMaxiModele;
bool NoeudsLiesPresents;

QString TitreEtude;
QString SousTitreEtude;
QString RefDocEtude;
QString CommentaireEtude;

bool RapportActif;
QString RapportExecution;

void FixerDimensionProbleme()
{
    if (!ProblemePlan) {
        TypeStructure = 3;
        NbDdlNoeud = 6;
        NbTranslations = 3;
        return;
    }
    // ProblemePlan and AxeVerticalZ must be set before the call: a plane problem with a nonzero
    // AxeVerticalZ gives 2, with zero 1.
    TypeStructure = UGlobAnalyse::AxeVerticalZ != 0 ? 2 : 1;
    NbDdlNoeud = 3;
    NbTranslations = 2;
}

void AjouterRapportExecution(const QString& ligne)
{
    // Lines that arrive while the report is off are dropped, not kept for later.
    if (RapportActif)
        RapportExecution += ligne + QStringLiteral("\r\n");
}

void InitialiserEtude()
{
    // NbDdlNoeud and NbTranslations are not reset here: after a plane study they stay 3 and 2
    // until FixerDimensionProbleme or DemarrerModule runs.
    TypeStructure = -1;
    ModeEC = false;
    SaisieAxeYVertical = false;
    NumerotationSansOptimisation = false;
    EtatEtude = 0;
    OptionDynamique = false;
    OptionFlambement = false;
    OptionNonLineaire = false;
    NbIterNonLineaire = 3;
    ModeAmortissement = 0;
    TableAmortissement.clear();
    NbModes = 0;
    AmortissementAbsent = true;
    ValeurAmortissement = 0;
    ParametresSismiques = TParametresSismiques();
    CasFlambement = 0;
    NbValeursPropresFlambement = 0;
    // The damping ratios of AMORT and the weight total belong to this analysis only.
    UValeursCalcul::Initialiser();
    DernierEtatStructure = 0;
    PlusieursEtatsStructure = false;
    EtatsUtilises = 1;
    CoefGlobalCharges = 1.0;
    EncombrementMaxiModele = 0;
    NoeudsLiesPresents = false;
}

void DemarrerModule()
{
    ProblemePlan = false;
    NbDdlNoeud = 6;
    NbTranslations = 3;
    InitialiserEtude();
    TitreEtude.clear();
    SousTitreEtude.clear();
    RefDocEtude.clear();
    CommentaireEtude.clear();
    RapportActif = false;
    RapportExecution.clear();
}

void ArreterModule()
{
    TableAmortissement = {};
    TitreEtude = QString();
    SousTitreEtude = QString();
    RefDocEtude = QString();
    CommentaireEtude = QString();
    RapportExecution = QString();
}

} // namespace UOptionsEtude
