#include "engine/MVOCAGL.h"

#include "language/UGlobAnalyse.h"

namespace MVOCAGL {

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
std::vector<double> TauxAmortissement;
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
    TypeStructure = UGlobAnalyse::AxeVerticalZ != 0 ? 2 : 1;
    NbDdlNoeud = 3;
    NbTranslations = 2;
}

void AjouterRapportExecution(const QString& ligne)
{
    if (RapportActif)
        RapportExecution += ligne + QStringLiteral("\r\n");
}

qint32 IndexAmortissement(double taux)
{
    for (size_t i = 0; i < TauxAmortissement.size(); ++i)
        if (TauxAmortissement[i] == taux)
            return qint32(i);
    TauxAmortissement.push_back(taux);
    return qint32(TauxAmortissement.size()) - 1;
}

void InitialiserEtude()
{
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
    TauxAmortissement.clear();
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
    TauxAmortissement = {};
    TitreEtude = QString();
    SousTitreEtude = QString();
    RefDocEtude = QString();
    CommentaireEtude = QString();
    RapportExecution = QString();
}

} // namespace MVOCAGL
