/*
 * Drives one calculation from the study's text to its results. PreparerCalcul clears the state of
 * the last run and takes in the text, LancerAnalyse has it read into a model, LancerResolution
 * picks the steps for the study kind, and TerminerCalcul closes the run and frees the model unless
 * it is to be kept. The steps are std::function hooks wired by DemarrerModule, so that function
 * has to run first. The document is reached through Liens(). State lives in globals shared with
 * the engine modules, so one calculation can run at a time.
 */
#include "app/UCalcul.h"

#include "checks/Uversec.h"

#include "model/UEltsGlb.h"

#include "engine/UC_Noeud.h"

#include "engine/UC_Barre.h"
#include "engine/UC_ElFi.h"

#include "engine/MVORESOL.h"

#include "engine/MVOCONS.h"

#include "engine/MVOCAGL.h"
#include "engine/UCalculNonLineaire.h"
#include "engine/UEtudeDynamique.h"
#include "engine/UEtudeSismique.h"
#include "engine/UFlbGen.h"
#include "engine/UResolVP.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "graphics/UVariablesDessin.h"
#include "language/UA_MASSES.h"
#include "language/mvoANA.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElFi.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"
#include "uikit/CColorEdit2.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

namespace UCalcul {

qint32 PhaseCalcul = 0;
// True from the preparation to TerminerCalcul, which uses it to end a run once: a second call only
// resets the cursor.
bool CalculDemarre = false;
bool CalculEnCours = false;
// When true, TerminerCalcul leaves the model in memory and the next PreparerCalcul frees it.
bool DonneesConservees = false;
// A model read by an analysis not yet freed: kept for the preview or left by a preparation
// that was not ended.
static bool ModeleEnMemoire = false;
double MaxiAvancement = 0;
qint32 NbLignesMarquees = 0;

// The steps of the static route, called through two helpers: Appeler raises error 103 for an empty
// hook, Executer passes over it. The hooks called through Executer, such as the damping matrices
// and the matrix clean-ups, are thus optional.
std::function<void()> NumeroterSysteme;
std::function<void()> CreerMatricesAmortissement;
std::function<void()> AssemblerSysteme;
std::function<void(const QString&)> EnregistrerMatriceRigidite;
std::function<void()> ResolutionStatique;
std::function<void()> CalculerEffortsBarres;
std::function<void()> CalculerEffortsElementsFinis;
std::function<void()> CalculerEquilibresNoeuds;
std::function<void()> LibererMatriceRigidite;
std::function<void()> CumulerEffortsBarres;
std::function<void()> CumulerEffortsElementsFinis;
std::function<void()> CombinerResultatsNoeudsEtats;
std::function<void()> RazMatricesCalcul;
std::function<void()> LibererMatricesCalcul;

// For the hooks that return a bool, false stops the resolution without an exception. An empty
// study hook, once reached, makes the run fail with a "calcul non implanté" message instead of
// error 103.
std::function<bool()> CalculValeursPropresDynamiques;
std::function<bool()> AfficherVecteursPropres;
std::function<void()> CalculerEtudeDynamique;
std::function<bool()> AfficherEtudeDynamique;
std::function<void()> CalculerEtudeSismique;
std::function<void()> CalculerChargesSismiques;
std::function<bool()> AfficherEtudeSismique;
std::function<bool(const QString&)> EtudeFlambement;
std::function<bool()> CalculNonLineaire;
std::function<bool()> FlambementApresStatique;

// Optional hooks: each is tested before its call, and an empty one is passed over.
std::function<void()> PreparerListagesModele;
std::function<void()> LireCouleursDessinModele;
std::function<void(bool enArrierePlan)> LancerVersec;
std::function<void()> ArreterVersec;
std::function<void()> AfficherListagesResultats;

namespace {

TLiensCalcul& LiensInternes()
{
    static TLiensCalcul liens;
    return liens;
}

// The relays and phases call these links without testing them, so a link added to TLiensCalcul
// needs a default here. With DocumentOuvert false, TerminerCalcul writes no units back.
TLiensCalcul LiensParDefaut()
{
    TLiensCalcul l;
    l.DocumentOuvert = [] { return false; };
    l.CheminDocument = [] { return QString(); };
    l.DossierTemporaireDocument = [] { return QString(); };
    l.ViderDonneesTemporaires = [] {};
    l.RazMarquesErreur = [] {};
    l.EffacerInfoDocument = [] {};
    l.TexteEditeur = [] { return QString(); };
    l.BoutonsDocument = [] { return QString(); };
    l.VariablesDesBoutons = [](const QString&) { return QString(); };
    l.Donnee = [](const QString&) { return QString(); };
    l.EcrireDonnee = [](const QString&, const QString&) {};
    l.CompterLignesMarquees = [] { return 0; };
    l.MarquerLigneErreur = [](qint32, qint32) {};
    l.CalcInfoCalcul = [](const QString&, double, QChar, qint32) {};
    l.CalcInitAvct = [](double) {};
    l.CalcAvctCalcul = [](double) {};
    l.CalcFinAvct = [] {};
    l.FinDuCalcul = [](bool) {};
    l.MasquerBarreAvancement = [] {};
    l.ChoixRapportExecution = [] { return false; };
    l.DecocherRapportExecution = [] {};
    l.VoirRapportExecution = [] {};
    l.AfficherConseil = [](qint32) {};
    // Without windows nothing is shown: both boxes ticked.
    l.SauterVecteursPropres = [] { return true; };
    l.SauterMassesModales = [] { return true; };
    l.MessageSouris = [](const QString& t) { KQZR::Utils::MessageSouris(t); };
    l.InformationTemporisee = [](const QString& t) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte = t;
        m.Titre = QStringLiteral("Tramvik");
        m.Genre = KQZR::Utils::TGenreMessage::Information;
        KQZR::Utils::AfficherMessage(m);
    };
    return l;
}

} // namespace

void BrancherRouteStatique()
{
    NumeroterSysteme = MVOCONS::NumeroterSysteme;
    CreerMatricesAmortissement = UResolVP::CreerMatricesAmortissement;
    AssemblerSysteme = MVOCONS::AssemblerSysteme;
    EnregistrerMatriceRigidite = [](const QString& fichier) {
        if (!MVOCAGL::MatriceRigidite)
            Uerr::SignalerErreur(103, QString(), QStringLiteral("EnregistrerMatriceRigidite"));
        MVOCAGL::EnregistrerMatriceRigidite(*MVOCAGL::MatriceRigidite, fichier);
    };
    ResolutionStatique = MVORESOL::ResolutionStatique;
    CalculerEffortsBarres = UC_Barre::CalculerEffortsBarres;
    CalculerEffortsElementsFinis = UC_ElFi::CalculerEffortsElfis;
    CalculerEquilibresNoeuds = UC_Noeud::CalculerEquilibresReactions;
    LibererMatriceRigidite = [] { MVOCAGL::MatriceRigidite.reset(); };
    CumulerEffortsBarres = UC_Barre::CumulerEffortsBarresEtats;
    CumulerEffortsElementsFinis = UC_ElFi::CombinerEffortsElfis;
    CombinerResultatsNoeudsEtats = UC_Noeud::CumulerCombinaisonsEtats;
    RazMatricesCalcul = MVOCAGL::LibererGlobauxCalcul;
    LibererMatricesCalcul = MVOCAGL::LibererGlobauxCalcul;
    // The mass definitions are the reader's.
    MVOCONS::FonctionMatricesMasses = UA_MASSES::ListeMatricesMasses;
    // The linked nodes' matrix goes to the study's temporary folder, like "matrig.tmp".
    MVOCONS::FonctionDossierTemporaire = [] {
        // The folder is read at each call, not when the hook is set, because the hook is wired at
        // start-up, before a study is known.
        return DossierTemporaireEtude.isEmpty() ? QDir::tempPath() : DossierTemporaireEtude;
    };
}

void BrancherEtudesPropres()
{
    CalculValeursPropresDynamiques = UResolVP::RechercheVPDynamique;
    // The drawing frame is not built: the vectors are not drawn and the study goes on.
    AfficherVecteursPropres = [] {
        InfoCalcul(QStringLiteral("tracé des vecteurs propres non disponible"), 0, QChar('I'), 0);
        return true;
    };
    CalculerEtudeDynamique = UEtudeDynamique::Calculer;
    CalculerEtudeSismique = UEtudeSismique::Calculer;
    // Without the window: what the window's OK does, then what it frees.
    CalculerChargesSismiques = [] {
        UEtudeSismique::CalculerVecteursCharges();
        UEtudeSismique::Liberer();
    };
    // A finite element's share of the buckling torsor: its stresses under the reference loading.
    // They are stored compression positive, while the elements' geometric matrices take tension
    // positive: as they stand, a compressed plate would stiffen and a stretched one buckle.
    UFlbGen::ProcContraintesPourFlambement = [](TElt& e, qint32 colonne0) {
        auto* f = dynamic_cast<TElFi*>(&e);
        if (!f)
            Uerr::SignalerErreur(103, QString(), QStringLiteral(" ContraintesPourFlambement"));
        return KQZR::UtilsVect::MultV6R(f->ContraintesPourFlambement(colonne0), -1.0);
    };
    // The buckling study works on the stiffness saved before its factorisation.
    EtudeFlambement = [](const QString& fichier) {
        if (!MVOCAGL::MatriceRigidite)
            Uerr::SignalerErreur(103, QString(), QStringLiteral("EtudeFlambement"));
        // The solver has changed the matrix by now, so the saved values are read back into the
        // same object. That object must still exist after the static solution, so CalculStatique
        // must not release it.
        MVOCAGL::RechargerMatriceRigidite(*MVOCAGL::MatriceRigidite, fichier);
        return UFlbGen::EtudeFlambement();
    };
    // Without windows the non-linear calculation runs over its chain at once.
    CalculNonLineaire = [] {
        return UCalculNonLineaire::CalculerNonLineaire(UCalculNonLineaire::ChaineCombinaisons());
    };
    FlambementApresStatique = [] {
        // The kind becomes buckling before the study runs and is not put back, so a test for kind
        // 0 has to come before this call, as in LancerResolution.
        UGlobAnalyse::EtatEtude = 3;
        return EtudeFlambement(DossierTemporaireEtude + QStringLiteral("matrig.tmp"));
    };
}

namespace {

void Executer(const std::function<void()>& etape)
{
    if (etape)
        etape();
}

// A missing step stops the run with its name in the error; passing over it would let later steps
// work on results that were not computed.
void Appeler(const std::function<void()>& etape, const char* nom)
{
    if (etape)
        etape();
    else
        Uerr::SignalerErreur(103, QString(), QString::fromUtf8(nom));
}

// The 'E' message of a study kind whose module has not landed.
bool EtudeNonImplantee(const QString& etude)
{
    // The error goes out as a message, not as an exception, and the false result lets a caller
    // return this call directly.
    InfoCalcul(QStringLiteral("calcul non implanté : ") + etude, 0, QChar('E'), 103);
    return false;
}

// The name is appended as it stands, so DossierTemporaireEtude has to end with its separator. With
// an empty folder the name would be relative to the current one, hence the test in
// LibererDonneesCalcul before removing the file.
QString FichierMatrig()
{
    return DossierTemporaireEtude + QStringLiteral("matrig.tmp");
}

// The message of an exception that is not the silent abort.
QString MessageException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

} // namespace

TLiensCalcul& Liens()
{
    return LiensInternes();
}

void RetablirLiensParDefaut()
{
    LiensInternes() = LiensParDefaut();
}

// ---------------------------------------------------------------------------
// Relays

void InfoCalcul(const QString& texte, double avct, QChar type, qint32 numero)
{
    if (IHMCalculActive)
        Liens().CalcInfoCalcul(texte, avct, type, numero);
}

void InitAvancementCalcul(double maxi)
{
    MaxiAvancement = maxi;
    KQZR::Utils::CurseurSablier();
    if (IHMCalculActive)
        Liens().CalcInitAvct(maxi);
}

void AvancementCalcul(double valeur)
{
    // A maximum of 120 and a value of 30 send 0.25 to the cursor. The test avoids a division by
    // zero when no maximum was given.
    if (MaxiAvancement > 0)
        KQZR::Utils::CurseurProgression(valeur / MaxiAvancement);
    if (IHMCalculActive)
        Liens().CalcAvctCalcul(valeur);
}

void FinAvancementCalcul()
{
    KQZR::Utils::RestaurerCurseur();
    if (IHMCalculActive)
        Liens().CalcFinAvct();
}

// ---------------------------------------------------------------------------
// Preparation and end

void PreparerCalcul(bool depuisSections)
{
    using namespace UGlobAnalyse;
    // A checks pass may be running in the background, so it is stopped before the state below is
    // replaced.
    Executer(ArreterVersec);
    TLiensCalcul& l = Liens();
    l.ViderDonneesTemporaires();
    l.RazMarquesErreur();
    LigneErreur = -1;
    NbAvertissements = 0;
    DernierTexteErreur.clear();
    AvertissementsCritiques.clear();

    const QString unites = l.Donnee(QStringLiteral("UNITES"));
    if (!unites.isEmpty())
        UUnites::Str2Unites(unites);

    const QString chemin = l.CheminDocument();
    const QFileInfo fi(chemin);
    NomFichierEtude = fi.fileName();
    // absolutePath() gives no final separator, so it is added here: "/a/b.txt" gives "/a/". An
    // empty document path gives an empty folder, not the current one.
    DossierEtude = chemin.isEmpty() ? QString() : fi.absolutePath() + QLatin1Char('/');
    DossierTemporaireEtude = l.DossierTemporaireDocument();

    QString boutons;
    if (depuisSections) {
        TexteEtude = CColorEdit2::ExtraireTexteColorEdit(l.Donnee(QStringLiteral("EDITEURTEXTE")));
        boutons = l.Donnee(QStringLiteral("BOUTONS"));
    } else {
        TexteEtude = l.TexteEditeur();
        boutons = l.BoutonsDocument();
    }
    TexteBoutonsEtude = l.VariablesDesBoutons(boutons);

    // A new analysis starts from an empty registry: the previous model is freed, not dropped.
    if (ModeleEnMemoire)
        LibererDonneesCalcul();
    ResultatsDisponibles = false;
    // The flags go up before InitAnalyse, so if it throws, TerminerCalcul still does its work and
    // the model still gets freed.
    CalculDemarre = true;
    CalculEnCours = true;
    ModeleEnMemoire = true;
    mvoANA::InitAnalyse();
    Executer(RazMatricesCalcul);
    PhaseCalcul = 0;
}

void LibererDonneesCalcul()
{
    Executer(ArreterVersec);
    // The flag goes down first and each freeing has its own try: a failure in the analysis
    // clean-up neither stops the matrices from being freed nor reaches the caller, which may
    // itself be handling an error.
    ModeleEnMemoire = false;
    try {
        mvoANA::FinAnalyse();
    } catch (const EAbandonSilencieux&) {
    } catch (...) {
    }
    try {
        Executer(LibererMatricesCalcul);
    } catch (const EAbandonSilencieux&) {
    } catch (...) {
    }
    // The scratch files of the stiffness go with the run.
    if (!DossierTemporaireEtude.isEmpty())
        QFile::remove(FichierMatrig());
    QFile::remove(MVOCONS::FichierMatriceDependances());
}

void TerminerCalcul(bool retourEditeur)
{
    KQZR::Utils::ReinitCurseur(0);
    if (!CalculDemarre)
        return;
    CalculDemarre = false;
    CalculEnCours = false;
    TLiensCalcul& l = Liens();

    if (l.DocumentOuvert()) {
        // Units changed by the run go back to the document, but only if their text differs, so an
        // unchanged study is not written to.
        const QString unites = UUnites::Unites2Str();
        if (unites != l.Donnee(QStringLiteral("UNITES")))
            l.EcrireDonnee(QStringLiteral("UNITES"), unites);
    }
    if (!DonneesConservees)
        LibererDonneesCalcul();

    TexteEtude.clear();
    const qint32 ligne = UGlobAnalyse::LigneErreur;
    // Columns count from 1 in the error and from 0 in the mark: column 5 gives 4, and a column
    // left at 0 stays 0.
    if (ligne >= 0)
        l.MarquerLigneErreur(ligne, qMax(0, UGlobAnalyse::ColonneErreur - 1));
    l.FinDuCalcul(retourEditeur);
}

// ---------------------------------------------------------------------------
// Phase 1

bool LancerAnalyse()
{
    TLiensCalcul& l = Liens();
    try {
        PreparerCalcul(false);
        l.EffacerInfoDocument();
        // InfoCalcul drops its messages until this flag is true, so it is set before the first
        // one.
        IHMCalculActive = true;
        InfoCalcul(QStringLiteral("étude sur le fichier ") + NomFichierEtude, 0, QChar('_'), 0);
        if (MVOCAGL::RapportActif)
            l.AfficherConseil(3);
        NbLignesMarquees = l.CompterLignesMarquees();
        mvoANA::AnalyserFichier(false);
        Executer(PreparerListagesModele);
        Executer(LireCouleursDessinModele);
        l.MasquerBarreAvancement();
        // Reached only when the reading and its two hooks have thrown nothing. The run stays open,
        // with CalculDemarre true, until a later TerminerCalcul.
        PhaseCalcul = 1;
        return true;
    } catch (const EAbandonSilencieux&) {
    } catch (...) {
        l.MessageSouris(MessageException(std::current_exception()));
    }
    // A preparation that failed before it marked the calculation started still ends the phase,
    // so that the main window leaves its calculation page.
    CalculDemarre = true;
    TerminerCalcul(false);
    return false;
}

// ---------------------------------------------------------------------------
// Phase 2

void ConstruireSysteme()
{
    // Masses count only when the dynamic option is on and at least one mass matrix is defined; the
    // flag is settled before numbering and assembly run.
    MVOCAGL::MassesPresentes = UOptionsEtude::OptionDynamique && UA_MASSES::NbMatricesMasses > 0;
    Appeler(NumeroterSysteme, "NumeroterSysteme");
    // The damping module knows whether damping ratios exist.
    Executer(CreerMatricesAmortissement);
    Appeler(AssemblerSysteme, "AssemblerSysteme");
}

void CalculerEffortsElements()
{
    Appeler(CalculerEffortsBarres, "CalculerEffortsBarres");
    Appeler(CalculerEffortsElementsFinis, "CalculerEffortsElementsFinis");
}

void ResoudreEtCalculerEfforts()
{
    // The order is that of the data: solution, element forces, node equilibrium. In a static study
    // ResultatsDisponibles goes up only after them, so a step that throws does not announce
    // results.
    Appeler(ResolutionStatique, "ResolutionStatique");
    CalculerEffortsElements();
    Appeler(CalculerEquilibresNoeuds, "CalculerEquilibresNoeuds");
    ResultatsDisponibles = true;
    BilanAvertissements();
}

// "matrig.tmp" is written only when a later phase of this run reads it back: the buckling study
// (the study kind, or asked after the static one) and the non-linear increments.
bool MatriceRelueApresStatique()
{
    return UGlobAnalyse::EtatEtude == 3 || UGlobAnalyse::EtatEtude == 4 || MVOCAGL::OptionFlambement;
}

void CalculStatique(bool sauver)
{
    ConstruireSysteme();
    // The matrix is saved between assembly and solution because the later phases need it as
    // assembled, not as the solver leaves it.
    if (sauver && MatriceRelueApresStatique()) {
        if (!EnregistrerMatriceRigidite)
            Uerr::SignalerErreur(103, QString(), QStringLiteral("EnregistrerMatriceRigidite"));
        EnregistrerMatriceRigidite(FichierMatrig());
    }
    ResoudreEtCalculerEfforts();
}

void CumulerEffortsEtats()
{
    Appeler(CumulerEffortsBarres, "CumulerEffortsBarres");
    Appeler(CumulerEffortsElementsFinis, "CumulerEffortsElementsFinis");
}

void CalculParEtatsStructure()
{
    // Each pass activates one structure state through a single bit: with DernierEtatStructure at 2
    // the masks are 1, 2 and 4. The mask is set first because the system is numbered and assembled
    // anew for that state.
    for (qint32 i = 0; i <= UGlobAnalyse::DernierEtatStructure; ++i) {
        UGlobAnalyse::MasqueEtatsActifs = qint32(1) << i;
        Appeler(NumeroterSysteme, "NumeroterSysteme");
        Appeler(AssemblerSysteme, "AssemblerSysteme");
        if (MatriceRelueApresStatique()) {
            if (!EnregistrerMatriceRigidite)
                Uerr::SignalerErreur(103, QString(), QStringLiteral("EnregistrerMatriceRigidite"));
            EnregistrerMatriceRigidite(FichierMatrig());
        }
        Appeler(ResolutionStatique, "ResolutionStatique");
        CalculerEffortsElements();
        Appeler(CalculerEquilibresNoeuds, "CalculerEquilibresNoeuds");
        // Released before the next state's assembly, so the matrices of two states are not held
        // together.
        Executer(LibererMatriceRigidite);
    }
    // Totals are made only here, once the loop has been through all the states.
    CumulerEffortsEtats();
    Appeler(CombinerResultatsNoeudsEtats, "CombinerResultatsNoeudsEtats");
    ResultatsDisponibles = true;
    BilanAvertissements();
}

bool CalculDynamique()
{
    const bool sismique = UGlobAnalyse::EtatEtude == 2;
    if (!CalculValeursPropresDynamiques)
        return EtudeNonImplantee(QStringLiteral("recherche des modes propres"));
    ConstruireSysteme();
    if (!CalculValeursPropresDynamiques())
        return false;
    ResultatsDisponibles = true;
    TLiensCalcul& l = Liens();
    if (!l.SauterVecteursPropres() && !ModeTestsAuto) {
        if (!AfficherVecteursPropres)
            return EtudeNonImplantee(QStringLiteral("affichage des vecteurs propres"));
        if (!AfficherVecteursPropres())
            return false;
    }
    const bool direct = l.SauterMassesModales() || ModeTestsAuto;
    if (!sismique) {
        // The time history runs only when damping came with the study command and a time-history
        // case exists; otherwise the modes are the study.
        if (UOptionsEtude::AmortissementAbsent || !UO_Chrgt::ChrgtDynamique) {
            ResoudreEtCalculerEfforts();
            return true;
        }
        if (!CalculerEtudeDynamique)
            return EtudeNonImplantee(QStringLiteral("étude dynamique"));
        CalculerEtudeDynamique();
        if (direct)
            UEtudeDynamique::Liberer();
        else {
            if (!AfficherEtudeDynamique)
                return EtudeNonImplantee(QStringLiteral("affichage de l'étude dynamique"));
            if (!AfficherEtudeDynamique())
                return false;
        }
    } else {
        if (!CalculerEtudeSismique)
            return EtudeNonImplantee(QStringLiteral("étude sismique"));
        CalculerEtudeSismique();
        // On the direct route the load vectors are computed here, ahead of the solution at the end
        // of the function, and the default hook then frees the seismic data.
        if (direct) {
            if (!CalculerChargesSismiques)
                return EtudeNonImplantee(QStringLiteral("charges sismiques"));
            CalculerChargesSismiques();
        } else {
            if (!AfficherEtudeSismique)
                return EtudeNonImplantee(QStringLiteral("affichage de l'étude sismique"));
            if (!AfficherEtudeSismique())
                return false;
        }
    }
    ResoudreEtCalculerEfforts();
    return true;
}

void BilanAvertissements()
{
    if (ModeTestsAuto)
        return;
    QStringList parties;
    // With 2 warnings and 3 marked lines the message reads "2 avertissement(s) , 3 bips"; with
    // neither, nothing is shown.
    if (UGlobAnalyse::NbAvertissements > 0)
        parties << QString::number(UGlobAnalyse::NbAvertissements) + QStringLiteral(" avertissement(s)");
    if (NbLignesMarquees > 0)
        parties << QString::number(NbLignesMarquees) + QStringLiteral(" bips");
    if (!parties.isEmpty())
        Liens().InformationTemporisee(parties.join(QStringLiteral(" , ")));
}

namespace {

// The buckling study after the static solution, with the saved matrix.
bool Flambement()
{
    if (!EtudeFlambement)
        return EtudeNonImplantee(QStringLiteral("étude de flambement"));
    return EtudeFlambement(FichierMatrig());
}

// The tests' route turns an exception into false and sends no mouse message. It neither calls
// TerminerCalcul nor releases the matrix itself, so ending the run is the caller's task.
bool ResolutionTests()
{
    MVOCAGL::RapportExecution.clear();
    try {
        switch (UGlobAnalyse::EtatEtude) {
        case 0:
            CalculStatique(false);
            break;
        case 1:
        case 2:
            if (!CalculDynamique())
                return false;
            break;
        case 3:
            CalculStatique(true);
            if (!Flambement())
                return false;
            break;
        default:
            if (!CalculNonLineaire)
                return EtudeNonImplantee(QStringLiteral("calcul non linéaire"));
            if (!CalculNonLineaire())
                return false;
            break;
        }
    } catch (...) {
        // The silent abort included: the test tools read the error text.
        return false;
    }
    return true;
}

} // namespace

bool LancerResolution()
{
    // State 0 alone is active unless CalculParEtatsStructure changes the mask; that function
    // leaves the last state's bit behind, so the mask is set again for each resolution.
    UGlobAnalyse::MasqueEtatsActifs = 1;
    if (ModeTestsAuto)
        return ResolutionTests();

    TLiensCalcul& l = Liens();
    MVOCAGL::RapportActif = l.ChoixRapportExecution();
    // Releases the stiffness matrix on each way out of the function from here on, exceptions
    // included; the tests' branch above has left before it.
    struct TLiberation
    {
        ~TLiberation()
        {
            // An exception leaving a destructor would end the program, so it is swallowed here.
            try {
                if (LibererMatriceRigidite)
                    LibererMatriceRigidite();
            } catch (...) {
            }
        }
    } liberation;
    try {
        MVOCAGL::RapportExecution.clear();
        bool ok = true;
        switch (UGlobAnalyse::EtatEtude) {
        case 0:
            if (UGlobAnalyse::DernierEtatStructure > 0)
                CalculParEtatsStructure();
            else
                CalculStatique(true);
            break;
        case 1:
        case 2:
            ok = CalculDynamique();
            break;
        case 3:
            CalculStatique(true);
            ok = Flambement();
            break;
        default:
            // True after "Fin du calcul": the last combination's results stay for the listings.
            ok = CalculNonLineaire ? CalculNonLineaire()
                                   : EtudeNonImplantee(QStringLiteral("calcul non linéaire"));
            break;
        }
        if (!ok) {
            TerminerCalcul(false);
            return false;
        }
        InfoCalcul(QStringLiteral("*** fin de la résolution ***"), 0, QChar('_'), 0);
        l.DecocherRapportExecution();
        // The checks read the combinations' slots, which a non-linear calculation does not fill.
        if (LancerVersec && UGlobAnalyse::EtatEtude != 4)
            LancerVersec(true);
        UVariablesDessin::CalculerMaxiEchellesDessin(true);
        Executer(AfficherListagesResultats);
        if (MVOCAGL::OptionFlambement && UGlobAnalyse::EtatEtude == 0) {
            // No result changes under a running pass.
            if (LancerVersec)
                LancerVersec(false);
            if (!FlambementApresStatique)
                ok = EtudeNonImplantee(QStringLiteral("étude de flambement"));
            else
                ok = FlambementApresStatique();
            if (!ok) {
                TerminerCalcul(false);
                return false;
            }
            // The checks and the listings are run a second time, since the buckling study came
            // after the first ones.
            if (LancerVersec)
                LancerVersec(true);
            Executer(AfficherListagesResultats);
        }
        // On success the run stays open, so the model and its results remain until TerminerCalcul.
        return true;
    } catch (const EAbandonSilencieux&) {
    } catch (const EErreurAnalyse& e) {
        // Only the silent abort ends without a message. An analysis error shows its text alone;
        // other exceptions also open the execution report.
        l.MessageSouris(e.Message());
    } catch (...) {
        l.MessageSouris(MessageException(std::current_exception()));
        l.VoirRapportExecution();
    }
    TerminerCalcul(false);
    return false;
}

// ---------------------------------------------------------------------------
// Results cache

QString DossierResultatsParDefaut()
{
    // Qt derives this path from the organisation and application names, so both have to be set
    // before the first call.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/resultats/");
}

qint32 PurgerDossierResultats(const QString& dossier, const QDateTime& maintenant)
{
    // With the strict comparison below, a file changed 91 days before maintenant is removed and
    // one changed exactly 90 days before is kept.
    const QDateTime limite = maintenant.addDays(-90);
    qint32 n = 0;
    const QDir d(dossier);
    const QFileInfoList fichiers = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : fichiers) {
        // Only the cache's own files: ".res" followed by a kind suffix.
        const QString nom = fi.fileName();
        // The last ".res" must have at least one character after it: "a.res" gives p = 1 and 1 + 4
        // = 5, its size, so it is left alone; "a.res1" has size 6 and goes on to the age test.
        const qsizetype p = nom.lastIndexOf(QStringLiteral(".res"), -1, Qt::CaseInsensitive);
        if (p < 0 || p + 4 >= nom.size())
            continue;
        if (fi.lastModified() < limite && QFile::remove(fi.absoluteFilePath()))
            ++n;
    }
    return n;
}

qint32 PurgerResultats(const QDateTime& maintenant)
{
    // Sets the global folder as well as purging it, and creates it if absent, so code that uses
    // RepertoireResultats has to run after this.
    RepertoireResultats = DossierResultatsParDefaut();
    QDir().mkpath(RepertoireResultats);
    return PurgerDossierResultats(RepertoireResultats, maintenant);
}

qint32 PurgerResultats()
{
    return PurgerResultats(QDateTime::currentDateTime());
}

// ---------------------------------------------------------------------------
// Module

void DemarrerModule()
{
    // Resets the flags, links and hooks without freeing anything. A model still in memory has to
    // be freed before this call: with ModeleEnMemoire lowered, PreparerCalcul would no longer do
    // it.
    PhaseCalcul = 0;
    CalculDemarre = false;
    CalculEnCours = false;
    DonneesConservees = false;
    ModeleEnMemoire = false;
    MaxiAvancement = 0;
    NbLignesMarquees = 0;
    // This drops the links set so far, so a window has to install its own after this call.
    RetablirLiensParDefaut();

    BrancherRouteStatique();

    AfficherEtudeDynamique = {};
    AfficherEtudeSismique = {};
    BrancherEtudesPropres();

    PreparerListagesModele = {};
    LireCouleursDessinModele = {};
    LancerVersec = Uversec::LancerVersec;
    // Stopping also clears VersecFaite, so a pass done on the old results no longer counts as
    // done.
    ArreterVersec = [] {
        Uversec::ArreterVersec();
        Uversec::VersecFaite = false;
    };
    AfficherListagesResultats = {};
}

void DonnerCiblesAuLecteur()
{
    // The reader reports its progress through these targets and so needs no knowledge of this
    // module. DemarrerModule does not set them: this function has to be called as well.
    mvoANA::TCiblesRappels& c = mvoANA::CiblesRappels;
    c.InfoCalcul = InfoCalcul;
    c.InitAvancementCalcul = InitAvancementCalcul;
    c.AvancementCalcul = AvancementCalcul;
    c.FinAvancementCalcul = FinAvancementCalcul;
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UCalcul
