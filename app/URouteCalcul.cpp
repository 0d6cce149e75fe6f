/*
 * Drives a calculation in two phases on the active document: the reading, then the solution or the
 * stored results. Installer points the global links of the driver, the reader and the export at
 * one road object; the lower layers call back through them with messages, progress and
 * step-by-step lines. DemarrerCalcul reads the study, then RegleContinuer decides whether to
 * block, wait or go straight into BBtCalContClick. A stop is only a flag until CalcCheckArret,
 * polled by the messages, the progress and the step wait, turns it into error 181. The functions
 * at the end hold no road state.
 */
#include "app/URouteCalcul.h"

#include "app/UBoutons.h"
#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "app/ULigneCommande.h"
#include "engine/MVOCAGL.h"
#include "foundation/CFileHeader.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "graphics/UVariablesDessin.h"
#include "language/UO_Analfic.h"
#include "language/UO_Prog.h"
#include "language/mvoANA.h"
#include "model/UO_Noeud.h"
#include "results/UExportWord.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"
#include "uikit/CColorEdit2.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

qint64 TickParDefaut()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Looked up again at each use, so the installed links follow a change of active document and must
// cope with there being none.
TFichPb* Doc()
{
    return UFichPb::FichPbCourant;
}

} // namespace

TRouteCalcul::TRouteCalcul() : Horloge(TickParDefaut) {}

TRouteCalcul::~TRouteCalcul()
{
    // The links must never outlive the road they call.
    if (FInstallee)
        Desinstaller();
}

void TRouteCalcul::MessageBoite(const QString& texte)
{
    KQZR::Utils::MessageSouris(texte);
}

qint32 TRouteCalcul::NbNoeudsCourants() const
{
    // Without a node list the count is 0, which RegleContinuer treats as a small model.
    return UO_Noeud::NoeudsCourants ? UO_Noeud::NoeudsCourants->Count() : 0;
}

bool TRouteCalcul::EtudeDynamique() const
{
    return MVOCAGL::OptionDynamique;
}

// ---------------------------------------------------------------------------
// Links

void TRouteCalcul::Installer()
{
    // Set first, so that the destructor removes the links. Those capturing this hold a bare
    // pointer to the road, while the document links go through Doc() and capture nothing.
    FInstallee = true;
    UCalcul::TLiensCalcul& l = UCalcul::Liens();
    l.DocumentOuvert = [] { return Doc() != nullptr; };
    l.CheminDocument = [] { return Doc() ? Doc()->pathFic : QString(); };
    l.DossierTemporaireDocument = [] { return Doc() ? Doc()->DirFichiersTemporaires : QString(); };
    l.ViderDonneesTemporaires = [] {
        if (Doc())
            Doc()->ClearTemp();
    };
    l.RazMarquesErreur = [] {
        if (Doc()) {
            Doc()->LigErr0 = -1;
            Doc()->DernLigCalculee = -1;
        }
    };
    l.EffacerInfoDocument = [] {
        if (Doc())
            Doc()->InfoPb.clear();
    };
    l.TexteEditeur = [] { return Doc() && Doc()->Ed ? Doc()->Ed->JustText() : QString(); };
    l.BoutonsDocument = [] { return Doc() ? Doc()->Boutons : QString(); };
    l.VariablesDesBoutons = [](const QString& b) { return UBoutons::VariablesDesBoutons(b); };
    l.Donnee = [](const QString& s) { return Doc() ? Doc()->GetData(s) : QString(); };
    l.EcrireDonnee = [](const QString& s, const QString& t) {
        if (Doc())
            Doc()->SetData(s, t);
    };
    l.CompterLignesMarquees = [] { return Doc() && Doc()->Ed ? CColorEdit2::NbLignesBip(*Doc()->Ed) : 0; };
    l.MarquerLigneErreur = [](qint32 ligne, qint32 colonne) {
        TFichPb* d = Doc();
        // A line past the end of the text is ignored, and so is the request when the document has
        // no editor.
        if (!d || !d->Ed || ligne >= d->Ed->Count())
            return;
        d->LigErr0 = ligne;
        if (TObjCEd* o = d->Ed->GetObject(ligne))
            o->IxCouleurForcee1 = 11;
        // The caret is a point: x is the column and y the line.
        d->Ed->FCaret = QPoint(colonne, ligne);
    };
    l.CalcInfoCalcul = [this](const QString& t, double a, QChar k, qint32 n) { CalcInfoCalcul(t, a, k, n); };
    l.CalcInitAvct = [this](double m) { CalcInitAvct(m); };
    l.CalcAvctCalcul = [this](double v) { CalcAvctCalcul(v); };
    l.CalcFinAvct = [this] { CalcFinAvct(); };
    l.FinDuCalcul = [this](bool r) { FinDuCalcul(r); };
    l.MasquerBarreAvancement = [this] { AfficherBarreAvancement(false, FMaxiAvct); };
    l.ChoixRapportExecution = [this] { return RapportCoche(); };
    l.DecocherRapportExecution = [this] { DecocherRapport(); };
    l.MessageSouris = [this](const QString& t) { MessageBoite(t); };

    UGlobAnalyse::LiensDocument.VersionFichier = [] { return Doc() ? Doc()->NumVersionFichier : 6; };
    UGlobAnalyse::LiensDocument.GetData = [](const QString& s) {
        return Doc() ? Doc()->GetData(s) : QString();
    };
    UGlobAnalyse::LiensDocument.SetData = [](const QString& s, const QString& t) {
        // False tells the caller that nothing was stored because no document is open.
        if (!Doc())
            return false;
        Doc()->SetData(s, t);
        return true;
    };
    UGlobAnalyse::LiensDocument.TexteTable = [](const QString& nom, QString& texte) {
        // With no document the test stops at Doc(), and texte keeps what the caller had in it.
        return Doc() && URouteCalcul::TexteTableSection(Doc()->GetData(QStringLiteral("TABLES")), nom, texte);
    };
    UGlobAnalyse::LiensDocument.EditeurCommandes = []() -> TColorEdit* {
        return Doc() ? Doc()->Ed : nullptr;
    };
    UGlobAnalyse::LiensDocument.IdentiteDocument = []() -> const void* { return Doc(); };
    UExportWord::ProcProprietesEntete = [] {
        QString t;
        if (Doc() && Doc()->FH)
            for (const QString& l : Doc()->FH->Strings())
                t += l + QStringLiteral("\r\n");
        return t;
    };
    // The revision text and the date of the executable, written into the calculation notes.
    UExportWord::ProcTexteRevision = [] {
        const QDateTime date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
        return QStringLiteral("Rév. ") + ULigneCommande::VersionProgramme() + QStringLiteral(".0.0 du ") +
               date.toString(QStringLiteral("dd/MM/yyyy"));
    };
    UGlobAnalyse::ProcCheckArret = [this] { CalcCheckArret(); };
    mvoANA::CiblesRappels.PasAPasLigne = [this](qint32 ix) { PasAPasLigne(ix); };
    UCalcul::DonnerCiblesAuLecteur();
    mvoANA::InitRappelsIHM();
}

void TRouteCalcul::Desinstaller()
{
    // The resets below act on globals, whichever road filled them: removing one road also cuts off
    // another installed since. Remove the old road before installing the next.
    FInstallee = false;
    UCalcul::RetablirLiensParDefaut();
    UGlobAnalyse::LiensDocument = UGlobAnalyse::LiensDocumentParDefaut();
    UGlobAnalyse::RetablirProceduresParDefaut();
    UExportWord::ProcTexteRevision = {};
    UExportWord::ProcProprietesEntete = {};
    mvoANA::TCiblesRappels& c = mvoANA::CiblesRappels;
    c.PasAPasLigne = {};
    c.InfoCalcul = {};
    c.InitAvancementCalcul = {};
    c.AvancementCalcul = {};
    c.FinAvancementCalcul = {};
    mvoANA::ProcPasAPas = nullptr;
}

// ---------------------------------------------------------------------------
// Phase 1

TFinPhase1 TRouteCalcul::DemarrerCalcul()
{
    using namespace UGlobAnalyse;
    // The check comes before any change of state, so a refusal leaves the previous calculation's
    // messages, buttons and prefix as they were.
    if (!VerifierConfig())
        return TFinPhase1::Refus;
    TopTimCalcul(true);
    AfficherPageCalcul(1);

    CalcTxtInfo.clear();
    LastInfoCalc.clear();
    NbLignesInfo = 0;
    ErreursListe.clear();
    // A stop asked for after the last calculation ended would otherwise abort this one at its
    // first check.
    CalcArretDemande = false;
    RetirerCouleursForcees();
    // Both buttons stay off until the reading succeeds; after a failed reading BBtCalContClick
    // therefore refuses either tag.
    BtResulActif = false;
    BtContActif = false;

    const bool lu = UCalcul::LancerAnalyse();
    TopTimCalcul(false);
    if (!lu)
        return TFinPhase1::EchecLecture;

    TFichPb* d = Doc();
    // The checksum binds stored results to the content just read: after an edit of the text, the
    // buttons or the tables the prefix normally differs, and the older files are no longer found.
    const QString checksum = URouteCalcul::ChecksumEtude(
        TexteEtude, d ? d->Boutons : QString(), d ? d->GetData(QStringLiteral("TABLES")) : QString(),
        d ? d->GetData(QStringLiteral("DIVDATA")) : QString());
    PrefixeResultats = URouteCalcul::PrefixeResultatsDe(d ? d->pathFic : QString(), checksum);
    // A new reading: the view frames the model again and the scales follow its loads.
    UVariablesDessin::VueCourante.ZoomValide = false;
    UVariablesDessin::CalculerMaxiEchellesDessin(false);
    BtResulActif =
        DernierEtatStructure <= 0 && URouteCalcul::ResultatsEnCache(RepertoireResultats, PrefixeResultats);
    // The key is shown on "Continuer" only when there are no stored results to offer.
    const QString suffixe = BtResulActif ? QString() : QStringLiteral(" <F9>");
    HauteurPnCalcul = EtudeDynamique() ? 60 : 30;
    // Must be set before the rule is applied: when the calculation goes on by itself,
    // BBtCalContClick(1) tests this flag and would refuse.
    BtContActif = true;

    const TSuiteCalcul suite = URouteCalcul::RegleContinuer(AvertissementsCritiques, NbAvertissements,
                                                            VisuDonn(), NbNoeudsCourants(), ModeLot);
    if (suite == TSuiteCalcul::Bloque) {
        // Takes back the permission given above, so that phase 2 cannot be started over critical
        // warnings.
        BtContActif = false;
        MessageBoite(QStringLiteral("Avertissement(s) critique(s) :\r\n") + AvertissementsCritiques +
                     QStringLiteral("\r\nLe calcul ne pourra pas continuer"));
        TraiterMessages();
        return TFinPhase1::Bloque;
    }
    if (NbAvertissements > 0) {
        LegendeContinuer = QStringLiteral("Continuer (") + QString::number(NbAvertissements) +
                           QStringLiteral(" avert.)") + suffixe;
        LegendeAlerte = true;
    } else {
        LegendeContinuer = QStringLiteral("Continuer") + suffixe;
        LegendeAlerte = false;
    }
    if (suite == TSuiteCalcul::Continuer)
        return BBtCalContClick(1) ? TFinPhase1::Resolu : TFinPhase1::EchecResolution;
    TraiterMessages();
    return TFinPhase1::Attente;
}

// ---------------------------------------------------------------------------
// Phase 2

bool TRouteCalcul::BBtCalContClick(qint32 tag)
{
    // Tag 2 depends on stored results being found, any other tag on the reading having allowed the
    // calculation to continue. A refused click changes nothing.
    if (tag == 2 ? !BtResulActif : !BtContActif)
        return false;
    TopTimCalcul(true);
    // LancerResolution takes no argument, so the choice between solving and reading stored results
    // has to be in place before the call.
    UGlobAnalyse::ModeResultats = tag;
    const bool ok = UCalcul::LancerResolution();
    // Called after a failure as well as a success; ok carries the difference.
    UCalcul::TerminerCalcul(ok);
    TopTimCalcul(false);
    return ok;
}

void TRouteCalcul::BBtCalStopClick()
{
    // Kind 'C' puts the text in the error list and adds it to the critical warnings, besides
    // showing it.
    CalcInfoCalcul(QStringLiteral("calcul interrompu par l'opérateur"), 0, QChar('C'), 0);
    UCalcul::TerminerCalcul(true);
}

void TRouteCalcul::FinDuCalcul(bool retourEditeur)
{
    if (retourEditeur)
        AfficherPageCalcul(0);
    else if (!ModeLot)
        // The clock label's time; a batch run has no clock, and a bare time would end its page.
        AjouterLignesInfo(QChar('_'), TexteDureeCalcul());
}

void TRouteCalcul::CalcCheckArret()
{
    // An outside request is answered true only once, so it is kept in the same flag as the
    // operator's button.
    if (ArretExterne())
        CalcArretDemande = true;
    if (!CalcArretDemande)
        return;
    RetirerCouleursForcees();
    // Cleared before the error is raised: messages sent while the error is handled come back
    // through this check and would raise it again.
    CalcArretDemande = false;
    Uerr::SignalerErreur(181);
}

// ---------------------------------------------------------------------------
// Messages and progress

void TRouteCalcul::AjouterLignesInfo(QChar typinfo, const QString& txt)
{
    if (txt.isEmpty())
        return;
    bool ajout = false;
    const QStringList lignes = txt.split(QStringLiteral("\r\n"));
    for (const QString& ligne : lignes) {
        // The report receives each line before the filter below, so repeated lines are in it even
        // though the list drops them.
        if (MVOCAGL::RapportActif)
            MVOCAGL::AjouterRapportExecution(ligne);
        // Only consecutive repeats are dropped, whatever their kind: A, A, B, A gives A, B, A. As
        // DemarrerCalcul empties LastInfoCalc, a blank first line is dropped too.
        if (ligne == LastInfoCalc)
            continue;
        CalcTxtInfo += typinfo + ligne + QStringLiteral("\r\n");
        LastInfoCalc = ligne;
        ++NbLignesInfo;
        ajout = true;
        LigneInfoAjoutee(typinfo, ligne);
    }
    if (ajout)
        TraiterMessages();
}

void TRouteCalcul::CalcInfoCalcul(const QString& txt, double avct, QChar typinfo, qint32 code_err)
{
    // Pending window events are handled first, so that a click on the stop button is seen by the
    // check that follows.
    TraiterMessages();
    CalcCheckArret();
    // Automatic tests record and show nothing from here on, but the stop check above still works
    // for them.
    if (UGlobAnalyse::ModeTestsAuto)
        return;
    // Characters below 33 off both ends.
    qsizetype debut = 0, fin = txt.size();
    while (debut < fin && txt.at(debut).unicode() < 33)
        ++debut;
    while (fin > debut && txt.at(fin - 1).unicode() < 33)
        --fin;
    // Only the ends are trimmed: "\r\n Erreur\r\nsuite\r\n" becomes "Erreur\r\nsuite", which
    // AjouterLignesInfo then splits into two lines.
    const QString t = txt.mid(debut, fin - debut);
    if (avct > 0)
        CalcAvctCalcul(avct);
    // These three kinds enter the error list, newest first, and become the last error text; only
    // 'C' feeds the text that makes RegleContinuer block.
    if (typinfo == QChar('E') || typinfo == QChar('V') || typinfo == QChar('C')) {
        ErreursListe.insert(ErreursListe.begin(), TErreurListe{t, code_err});
        UGlobAnalyse::DernierTexteErreur = t;
        if (typinfo == QChar('C'))
            UGlobAnalyse::AvertissementsCritiques += t + QStringLiteral("\r\n");
    }
    AjouterLignesInfo(typinfo, t);
}

void TRouteCalcul::CalcInitAvct(double maxi)
{
    // The maximum is a divisor in CalcAvctCalcul, so zero is replaced by 100 and the values then
    // read as percentages.
    FMaxiAvct = maxi == 0 ? 100 : maxi;
    AfficherBarreAvancement(true, FMaxiAvct);
}

void TRouteCalcul::CalcAvctCalcul(double avct)
{
    TraiterMessages();
    CalcCheckArret();
    const qint64 p = qint64(std::nearbyint(avct * 100 / FMaxiAvct));
    // The text is rebuilt only when the whole percentage changes: with a maximum of 300, the
    // values 100 and 101 both give 33 and share one string. The display hook is still called each
    // time.
    if (p != FPourcentFait || FTextePourcent.isEmpty()) {
        FPourcentFait = p;
        FTextePourcent = QString::number(p) + QStringLiteral("%");
    }
    AfficherAvancement(FTextePourcent);
}

void TRouteCalcul::CalcFinAvct()
{
    AfficherBarreAvancement(false, FMaxiAvct);
}

void TRouteCalcul::TopTimCalcul(bool go)
{
    // The start is reset when the clock stops as well as when it starts, so a duration must be
    // read before TopTimCalcul(false).
    TickDebutCalcul = Horloge();
    MinuterieActive(go);
}

QString TRouteCalcul::TexteDureeCalcul() const
{
    // The default clock is the system time, which can be set back during a calculation; the
    // duration then stays at zero instead of going negative. Example: 3725900 ms gives 3725 s,
    // shown as "01:02:05".
    const qint64 s = qMax<qint64>(0, (Horloge() - TickDebutCalcul) / 1000);
    return QString::asprintf("%2.2lld:%2.2lld:%2.2lld", s / 3600, (s / 60) % 60, s % 60);
}

// ---------------------------------------------------------------------------
// Step by step

void TRouteCalcul::PasAPasLigne(qint32 ixligd0)
{
    TAnalFic* l = UGlobAnalyse::LecteurCourant;
    if (!l || !l->ModeAnalysePAP)
        return;
    if (ModeLot) {
        // Batch answers "continuer" at once.
        l->ModeAnalysePAP = false;
        return;
    }
    if (Doc())
        Doc()->LigPAP0 = ixligd0;
    RetirerCouleursForcees();
    MarquerLignePasAPas(ixligd0);
    // Answer 2 ends the stepping: the reader's mode is switched off, and the test at the top
    // returns at once for the following lines. Other answers wait again at the next line.
    if (AttendrePasAPas() == 2) {
        l->ModeAnalysePAP = false;
        RetirerCouleursForcees();
    }
}

void TRouteCalcul::BtPAPevalClick()
{
    TAnalFic* l = UGlobAnalyse::LecteurCourant;
    const QString ligne = l ? QString::number(l->LigneEnCours1()) + QStringLiteral(" : ") + l->Li : QString();
    // The leading line break is trimmed by CalcInfoCalcul, and the rest is split into one '_' item
    // per line.
    CalcInfoCalcul(QStringLiteral("\r\nEvaluation des variables :\r\n(avant exécution de la ligne ") + ligne +
                       QStringLiteral(")\r\n") +
                       (UO_Prog::Variables ? UO_Prog::Variables->ListeVars() : QString()),
                   0, QChar('_'), 0);
}

qint32 TRouteCalcul::AttendrePasAPas()
{
    AfficherBandePasAPas(true);
    // Forgets the previous answer, which would otherwise end this wait at once. The new one comes
    // from BtPAPClick, called while TraiterMessages handles the window's events.
    CalcStatutBtPAP = 0;
    // A destructor hides the band, so it also goes away when the stop check leaves the loop by an
    // exception.
    struct TBande
    {
        TRouteCalcul* r;
        ~TBande() { r->AfficherBandePasAPas(false); }
    } bande{this};
    do {
        KQZR::Utils::Patienter(100);
        TraiterMessages();
        CalcCheckArret();
    } while (CalcStatutBtPAP == 0);
    return CalcStatutBtPAP;
}

// ---------------------------------------------------------------------------

namespace URouteCalcul {

QString ChecksumEtude(const QString& texte, const QString& boutons, const QString& tables,
                      const QString& divdata)
{
    return QString::number(U_CRC::CRCChaine(texte + boutons + tables + divdata));
}

QString PrefixeResultatsDe(const QString& cheminDocument, const QString& checksum)
{
    // Only the last extension is removed: "pont.a.dat" with checksum 123 gives "pont.a_123.res".
    return QFileInfo(cheminDocument).completeBaseName() + QLatin1Char('_') + checksum +
           QStringLiteral(".res");
}

bool ResultatsEnCache(const QString& dossier, const QString& prefixe)
{
    if (dossier.isEmpty() || prefixe.isEmpty())
        return false;
    // The whole folder is listed because a study name such as "pont[1]" would act as a wildcard in
    // a name filter. Hidden files count, since a study name may begin with a dot.
    const QStringList noms = QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& n : noms)
        if (n.startsWith(prefixe))
            return true;
    return false;
}

QString TexteAideErreurListe(qint32 code)
{
    // The title keeps the full number while the explanation uses its last three digits: 2181 is
    // shown as 2181 and explained as 181.
    return QStringLiteral("Erreur ") + QString::number(code) + QStringLiteral(" : ") +
           Uerr::TexteAideErreur(code % 1000) +
           QStringLiteral(
               "\r\n\r\n(modifiez le fichier AIDE_ERREURS.TXT si cette aide vous semble incomplète)");
}

QString TexteRevoirErreur()
{
    return UGlobAnalyse::DernierTexteErreur + QStringLiteral("\r\n\r\n") +
           Uerr::TexteAideErreur(UGlobAnalyse::DernierCodeErreur % 1000);
}

TSuiteCalcul RegleContinuer(const QString& critiques, qint32 nbAvertissements, const QString& visuDonn,
                            qint32 nbNoeuds, bool modeLot)
{
    // The order matters: critical warnings block a batch run too, while plain warnings hold up
    // only an interactive one.
    if (!critiques.isEmpty())
        return TSuiteCalcul::Bloque;
    if (modeLot)
        return TSuiteCalcul::Continuer;
    if (nbAvertissements > 0)
        return TSuiteCalcul::Attendre;
    // Without "oui", 99 nodes go on and 100 wait; with "oui", in any letter case, the operator is
    // waited for whatever the count.
    if (visuDonn.compare(QStringLiteral("oui"), Qt::CaseInsensitive) != 0 && nbNoeuds < 100)
        return TSuiteCalcul::Continuer;
    return TSuiteCalcul::Attendre;
}

} // namespace URouteCalcul

namespace URouteCalcul {

bool TexteTableSection(const QString& section, const QString& nom, QString& texte)
{
    QString t = section;
    // Emptied at the start, so a table that is not found leaves no older text behind.
    texte.clear();
    while (!t.isEmpty()) {
        // A name line, trimmed, then its editor's stored form as a delimited block.
        const qsizetype fin = t.indexOf(QStringLiteral("\r\n"));
        const QString ligne = (fin < 0 ? t : t.left(fin)).trimmed();
        t = fin < 0 ? QString() : t.mid(fin + 2);
        if (ligne.isEmpty())
            continue;
        QString bloc;
        // The block is read even when the name does not match: the loop relies on t moving past it
        // to reach the next name line.
        KQZR::StringUtils::LireDelimStr(t, false, bloc);
        if (ligne.compare(nom, Qt::CaseInsensitive) != 0)
            continue;
        // The first table of that name wins; a later duplicate is not looked at.
        texte = CColorEdit2::ExtraireTexteColorEdit(bloc);
        return true;
    }
    return false;
}

} // namespace URouteCalcul
