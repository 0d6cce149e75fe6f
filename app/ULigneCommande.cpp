#include "app/ULigneCommande.h"

#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "app/URouteCalcul.h"
#include "app/UTestsAuto.h"
#include "engine/MVOCAGL.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "language/UO_Commandes.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "results/MvoListR.h"
#include "results/USelCh.h"
#include "results/USortiesBarres.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <memory>

namespace ULigneCommande {

std::atomic<bool> ArretSignal{false};
std::function<void(TNavigateurHtml&)> ListerResultatsPage;

namespace {

void SurSignalArret(int)
{
    // A second Ctrl-C before the first was taken ends the program the usual way.
    if (ArretSignal.exchange(true)) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

// The road of the batch calculation: no window, messages to the two outputs, "Stopper" from
// SIGINT.
class TRouteLot : public TRouteCalcul
{
public:
    // arretParSignal: Ctrl-C is "Stopper" (a study); otherwise the automatic tests take it as
    // "Abandon" between the files.
    TRouteLot(const TSorties& s, bool arretParSignal) : FSorties(s), FArretParSignal(arretParSignal)
    {
        ModeLot = true;
    }

protected:
    void TraiterMessages() override
    {
        if (FArretParSignal && ArretSignal.exchange(false))
            CalcArretDemande = true;
    }
    void LigneInfoAjoutee(QChar type, const QString& ligne) override
    {
        if (type == QChar('E') || type == QChar('C'))
            FSorties.Erreur(ligne);
        else
            FSorties.Sortie(ligne);
    }
    void AfficherAvancement(const QString& pourcent) override
    {
        if (pourcent != FDernier)
            FSorties.Erreur(QStringLiteral("avancement : ") + pourcent);
        FDernier = pourcent;
    }
    void AfficherBarreAvancement(bool, double) override { FDernier.clear(); }
    void MessageBoite(const QString& texte) override { EcrireLignes(FSorties.Erreur, texte); }

public:
    static void EcrireLignes(const std::function<void(const QString&)>& f, const QString& texte)
    {
        const QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString& l : lignes)
            f(l);
    }

private:
    TSorties FSorties;
    bool FArretParSignal;
    QString FDernier;
};

// Message boxes of every module go to the error output, answered by their default button.
class TBoitesVersErreur
{
public:
    explicit TBoitesVersErreur(const TSorties& s)
    {
        FAncien = KQZR::Utils::FixerProcMessage([s](const KQZR::Utils::TDemandeMessage& m) {
            TRouteLot::EcrireLignes(s.Erreur, m.Texte);
            return KQZR::Utils::ReponseParDefaut(m);
        });
    }
    ~TBoitesVersErreur() { KQZR::Utils::FixerProcMessage(FAncien); }

private:
    KQZR::Utils::TProcMessage FAncien;
};

// The page: the calculation messages, then the result listings when the study was solved.
void EcrirePage(const QString& chemin, const QString& messages, const QString& resultats)
{
    TNavigateurHtml page;
    TListeur& listeur = UListeurXQ::Courant();
    listeur.DefinirWB(&page, true, false);
    struct TRemise
    {
        TListeur& l;
        ~TRemise() { l.WBdefaut(); }
    } remise{listeur};
    MvoListG::ListerTexte(messages);
    if (!resultats.isEmpty())
        KQZR::HtmlUtils::AjouterHtmlNavigateur(&page, resultats);
    KQZR::HtmlUtils::EnregistrerNavigateur(&page, chemin, false, true);
}

// The information lines without their kind letters.
QString TexteMessages(const QString& calcTxtInfo)
{
    QStringList r;
    const QStringList lignes = calcTxtInfo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& l : lignes)
        r << l.mid(1);
    return r.join(QStringLiteral("\r\n"));
}

int Lot(const QString& etude, const QString& sortie, bool ancienFormat, const TSorties& s)
{
    const QString chemin = QFileInfo(etude).absoluteFilePath();
    auto doc = std::make_unique<TFichPb>();
    try {
        bool modif = false;
        UFichPb::ChargerEtude(*doc, chemin, ancienFormat, modif);
    } catch (const Exception& e) {
        s.Erreur(QStringLiteral("** erreur : ") + e.Message());
        return SortieArguments;
    }
    struct TDoc
    {
        ~TDoc() { UFichPb::FichPbCourant = nullptr; }
    } remiseDoc;
    UFichPb::FichPbCourant = doc.get();

    TRouteLot route(s, true);
    route.Installer();
    struct TRoute
    {
        TRouteLot& r;
        ~TRoute() { r.Desinstaller(); }
    } remiseRoute{route};

    // The result listings are written while the results exist, before the phase frees them.
    TNavigateurHtml pageResultats;
    UCalcul::AfficherListagesResultats = [&pageResultats] {
        if (!ListerResultatsPage)
            return;
        TListeur& listeur = UListeurXQ::Courant();
        listeur.DefinirWB(&pageResultats, true, false);
        struct TRemise
        {
            TListeur& l;
            ~TRemise() { l.WBdefaut(); }
        } remise{listeur};
        ListerResultatsPage(pageResultats);
    };
    struct TListages
    {
        ~TListages() { UCalcul::AfficherListagesResultats = {}; }
    } remiseListages;

    const TFinPhase1 fin = route.DemarrerCalcul();
    const bool resolu = fin == TFinPhase1::Resolu;

    const QString page = CheminPage(chemin, sortie);
    try {
        EcrirePage(page, TexteMessages(route.CalcTxtInfo), resolu ? pageResultats.Corps : QString());
    } catch (const Exception& e) {
        s.Erreur(QStringLiteral("** erreur : ") + e.Message());
        return SortieEchec;
    }
    s.Sortie(page);
    return resolu ? SortieResolu : SortieEchec;
}

int Tests(const QString& dossier, const TSorties& s)
{
    const QFileInfo fi(dossier);
    if (!fi.isDir()) {
        s.Erreur(QStringLiteral("** erreur : dossier de tests introuvable : ") + dossier);
        return SortieArguments;
    }
    UGlobAnalyse::RepertoireTests = fi.absoluteFilePath();
    TRouteLot route(s, false);
    route.Installer();
    struct TRoute
    {
        TRouteLot& r;
        ~TRoute() { r.Desinstaller(); }
    } remiseRoute{route};

    UTestsAuto::ProcLigneMemo = s.Sortie;
    UTestsAuto::ProcResume = [&s](const QString& t) { TRouteLot::EcrireLignes(s.Sortie, t); };
    UTestsAuto::ProcTraiterMessages = [] {
        if (ArretSignal.exchange(false))
            UTestsAuto::AbandonDemande = true;
    };
    try {
        UTestsAuto::TestsAutomatiques();
    } catch (const Exception& e) {
        s.Erreur(QStringLiteral("** erreur : ") + e.Message());
        return SortieEchec;
    }
    return SortieResolu;
}

} // namespace

void ListerResultatsLot(TNavigateurHtml&)
{
    USelCh::ConstruireListe(false);
    // The eigen results come first: the frequencies of a dynamic study, the critical multipliers
    // of a buckling one.
    if (UOptionsEtude::OptionDynamique)
        MvoListR::ListerValeursPropres(false);
    if (MVOCAGL::MatResulVPFlambement.mat)
        MvoListR::ListerCoefsCritiques(false);
    MvoListR::ListerValidite();
    MvoListR::ListerReactions();
    MvoListR::ListerDeplacements();
    TListeAff toutes;
    USortiesBarres::ListerResultatsBarres(toutes, false, false, false, true, false, false);
}

void DemarrerModule()
{
    ListerResultatsPage = ListerResultatsLot;
}

void ArreterModule()
{
    ListerResultatsPage = {};
}

void DemarrerSession()
{
    QString dossier = KQZR::Utils::RepertoireProgramme();
    if (!dossier.isEmpty() && !dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    UGlobAnalyse::RepertoireAppli = dossier;
    UO_Commandes::InitMotsReserves();
    Uerr::ChargerAideErreurs();
    UListeurXQ::ChargerParamsListages();
}

void InstallerSignalArret()
{
    std::signal(SIGINT, SurSignalArret);
}

QString VersionProgramme()
{
    return QStringLiteral("6.1");
}

QString CheminPage(const QString& etude, const QString& sortie)
{
    if (!sortie.isEmpty())
        return QFileInfo(sortie).absoluteFilePath();
    const QFileInfo fi(etude);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".html"));
}

int Executer(const QStringList& arguments, const TSorties& s)
{
    // "/CFG:ii" is the settings' own switch (read by the settings store): kept out of the parser.
    QStringList args;
    const QRegularExpression cfg(QStringLiteral("^/CFG:"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& a : arguments)
        if (!cfg.match(a).hasMatch())
            args << a;
    if (args.isEmpty())
        args << QStringLiteral("Tramvik61");

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tramvik : analyse de structures"));
    const QCommandLineOption aide(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version."));
    const QCommandLineOption lot(QStringList{QStringLiteral("b"), QStringLiteral("batch")},
                                 QStringLiteral("Calcule l'étude sans fenêtre et écrit sa page HTML."),
                                 QStringLiteral("ETUDE"));
    const QCommandLineOption sortie(QStringList{QStringLiteral("o"), QStringLiteral("sortie")},
                                    QStringLiteral("Fichier de la page (par défaut : l'étude + \".html\")."),
                                    QStringLiteral("FICHIER"));
    const QCommandLineOption ancien(QStringLiteral("ancien-format"),
                                    QStringLiteral("Lit l'étude dans l'ancien format (versions 0 à 2)."));
    const QCommandLineOption tests(QStringLiteral("tests"),
                                   QStringLiteral("Lance les tests automatiques des fichiers du dossier."),
                                   QStringLiteral("DOSSIER"));
    p.addOptions({aide, version, lot, sortie, ancien, tests});

    if (!p.parse(args)) {
        s.Erreur(QStringLiteral("** erreur : ") + p.errorText());
        return SortieArguments;
    }
    if (p.isSet(aide)) {
        TRouteLot::EcrireLignes(
            s.Sortie, p.helpText() + QStringLiteral("  /CFG:ii                 Configuration nommée ii."));
        return SortieResolu;
    }
    if (p.isSet(version)) {
        s.Sortie(QStringLiteral("Tramvik61 ") + VersionProgramme());
        return SortieResolu;
    }
    if (!p.positionalArguments().isEmpty()) {
        s.Erreur(QStringLiteral("** erreur : argument inattendu : ") + p.positionalArguments().first());
        return SortieArguments;
    }
    if (p.isSet(lot) == p.isSet(tests)) {
        s.Erreur(p.isSet(lot)
                     ? QStringLiteral("** erreur : --batch et --tests ne vont pas ensemble")
                     : QStringLiteral("** erreur : spécification non implantée : fenêtre principale ; "
                                      "utilisez --batch ETUDE ou --tests DOSSIER"));
        return SortieArguments;
    }
    if (p.isSet(tests) && (p.isSet(sortie) || p.isSet(ancien))) {
        s.Erreur(QStringLiteral("** erreur : --sortie et --ancien-format demandent --batch"));
        return SortieArguments;
    }
    const QString etude = p.value(lot);
    if (p.isSet(lot) && etude.trimmed().isEmpty()) {
        s.Erreur(QStringLiteral("** erreur : nom d'étude vide"));
        return SortieArguments;
    }

    TBoitesVersErreur boites(s);
    DemarrerSession();
    UCalcul::PurgerResultats();
    if (p.isSet(tests))
        return Tests(p.value(tests), s);
    return Lot(etude, p.value(sortie), p.isSet(ancien), s);
}

} // namespace ULigneCommande
