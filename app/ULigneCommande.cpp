#include "app/ULigneCommande.h"

#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "app/URouteCalcul.h"
#include "app/UTestsAuto.h"
#include "checks/UCalCtrTextes.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UCalculNonLineaire.h"
#include "engine/UEtudeSismique.h"
#include "foundation/CDocFich.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "language/UINTERPOLCE.h"
#include "language/UO_Commandes.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Joint.h"
#include "model/UO_MASSES.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "results/MvoListR.h"
#include "results/UC_Maxi.h"
#include "results/UResultatsJoints.h"
#include "results/USelCh.h"
#include "results/USortiesBarres.h"
#include "results/USortiesElFis.h"
#include "results/Ulistages.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ULigneCommande {

std::atomic<bool> ArretSignal{false};
std::function<void(TNavigateurHtml&)> ListerResultatsPage;

namespace {

// The data of a non-linear study are on the page once its first combination is listed.
bool DonneesNonLineairesListees = false;

void SurSignalArret(int signal)
{
    // A second signal before the first was taken ends the program the usual way; the next start
    // removes the temporary folder it leaves.
    if (ArretSignal.exchange(true)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

// The road of the batch calculation: no window, messages to the two outputs, "Stopper" from
// SIGINT.
class TRouteLot : public TRouteCalcul
{
public:
    // arretParSignal: a signal is "Stopper" (a study); otherwise the automatic tests take it as
    // "Abandon" between the files.
    TRouteLot(const TSorties& s, bool arretParSignal) : FSorties(s), FArretParSignal(arretParSignal)
    {
        ModeLot = true;
    }
    // A critical warning was shown, in whatever phase.
    bool Critique() const { return FCritique; }

protected:
    bool ArretExterne() override { return FArretParSignal && ArretSignal.exchange(false); }
    void LigneInfoAjoutee(QChar type, const QString& ligne) override
    {
        FinAvancement();
        if (type == QChar('C'))
            FCritique = true;
        if (type == QChar('E') || type == QChar('C'))
            FSorties.Erreur(ligne);
        else
            FSorties.Sortie(ligne);
        if (!ligne.trimmed().isEmpty())
            FPhase = ligne.trimmed();
    }
    // Called for each line read: nothing is made while the text shown stays the same.
    void AfficherAvancement(const QString& pourcent) override
    {
        QStringView chiffres(pourcent);
        if (chiffres.endsWith(u'%'))
            chiffres.chop(1);
        bool ok = false;
        const qint32 p = chiffres.toInt(&ok);
        if (!ok)
            return;
        if (FSorties.Avancement) {
            // A terminal: one line rewritten in place.
            if (FAvancementOuvert && !FDernier.isEmpty() && pourcent == FDernierPourcent &&
                FPhase == FDernierePhase)
                return;
            const QString texte = FPhase.isEmpty() ? pourcent : FPhase + QStringLiteral(" : ") + pourcent;
            if (texte != FDernier)
                FSorties.Avancement(texte);
            FDernier = texte;
            FDernierPourcent = pourcent;
            FDernierePhase = FPhase;
            FAvancementOuvert = true;
            return;
        }
        // A file or a pipe: one line per phase and per tenth.
        const qint32 dizaine = qBound(0, p, 100) / 10;
        if (FPhase == FPhaseEcrite && dizaine == FDizaine)
            return;
        FPhaseEcrite = FPhase;
        FDizaine = dizaine;
        FSorties.Erreur(QStringLiteral("avancement : ") + FPhase + QStringLiteral(" : ") +
                        QString::number(dizaine * 10) + u'%');
    }
    void AfficherBarreAvancement(bool, double) override
    {
        FinAvancement();
        FDernier.clear();
    }
    void MessageBoite(const QString& texte) override
    {
        FinAvancement();
        EcrireLignes(FSorties.Erreur, texte);
    }

public:
    static void EcrireLignes(const std::function<void(const QString&)>& f, const QString& texte)
    {
        const QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString& l : lignes)
            f(l);
    }

private:
    // The line rewritten in place is cleared before any other line.
    void FinAvancement()
    {
        if (FAvancementOuvert && FSorties.Avancement)
            FSorties.Avancement(QString());
        FAvancementOuvert = false;
    }
    TSorties FSorties;
    bool FArretParSignal;
    bool FCritique = false;
    bool FAvancementOuvert = false;
    QString FDernier;
    QString FDernierPourcent;
    QString FDernierePhase;
    QString FPhase;
    QString FPhaseEcrite;
    qint32 FDizaine = -1;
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

// What heads the page as a calculation note.
struct TEnTetePage
{
    QString Titre;
    QString SousTitre;
    QDateTime Date;
    QString Etude;
};

// The headless page with the note's title in its head.
class TPageLot : public TNavigateurHtml
{
public:
    QString Titre;
    QString HtmlDocument() const override
    {
        QString r = TNavigateurHtml::HtmlDocument();
        const QString titre = QStringLiteral("<title>") + KQZR::UtilsInterface::EchapperHtml(Titre) +
                              QStringLiteral("</title>");
        const QRegularExpression tete(QStringLiteral("<head[^>]*>"),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = tete.match(r);
        if (m.hasMatch()) {
            r.insert(m.capturedEnd(), titre);
            return r;
        }
        const QRegularExpression racine(QStringLiteral("<html[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch h = racine.match(r);
        r.insert(h.hasMatch() ? h.capturedEnd() : 0,
                 QStringLiteral("<head>") + titre + QStringLiteral("</head>"));
        return r;
    }
};

QString TexteEnTete(const TEnTetePage& e)
{
    using KQZR::UtilsInterface::EchapperHtml;
    QString h;
    h += QStringLiteral("<h1>") + EchapperHtml(e.Titre.isEmpty() ? QFileInfo(e.Etude).fileName() : e.Titre) +
         QStringLiteral("</h1>");
    if (!e.SousTitre.isEmpty())
        h += QStringLiteral("<h2>") + EchapperHtml(e.SousTitre) + QStringLiteral("</h2>");
    h += QStringLiteral("<p>Calcul du ") + e.Date.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss")) +
         QStringLiteral(" &mdash; Tramvik61 ") + EchapperHtml(VersionProgramme()) +
         QStringLiteral("<br>Étude : ") + EchapperHtml(QDir::toNativeSeparators(e.Etude)) +
         QStringLiteral("</p>");
    return h;
}

// Runs f with the listings written into the page, the default target back afterwards.
void DansPage(TNavigateurHtml& page, const std::function<void()>& f)
{
    TListeur& listeur = UListeurXQ::Courant();
    listeur.DefinirWB(&page, true, false);
    struct TRemise
    {
        TListeur& l;
        ~TRemise() { l.WBdefaut(); }
    } remise{listeur};
    f();
}

// The page's file while it is written: beside the page (its target when the page is a link),
// put in its place at the end, removed on a failure; its messages name the page. No disk sync: a
// page is made again by running its study, and the sync of a 50 MB page took longer than
// writing it. A new page gets the permissions of new files, a page written over keeps its own.
class TPageProvisoire : public QFile
{
public:
    explicit TPageProvisoire(const QString& page) : FPage(Cible(page))
    {
        for (int essai = 0;; ++essai) {
            FNom = FPage + u'.' + QString::number(QRandomGenerator::global()->generate(), 36);
            setFileName(FNom);
            if (open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (essai >= 100 || !QFileInfo::exists(FNom))
                throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(*this));
        }
        FOuvert = true;
        struct stat ancien;
        if (::stat(QFile::encodeName(FPage).constData(), &ancien) == 0)
            ::fchmod(handle(), ancien.st_mode & 07777);
    }
    ~TPageProvisoire() override
    {
        if (FOuvert) {
            close();
            QFile::remove(FNom);
        }
    }
    QString fileName() const override { return FPage; }
    void Valider()
    {
        if (!flush())
            throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(*this));
        close();
        if (error() != QFileDevice::NoError)
            throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(*this));
        const QByteArray nom = QFile::encodeName(FNom), page = QFile::encodeName(FPage);
        // Over an old page the two files trade places and the old one, now under the temporary
        // name, is removed: the page's name always holds a whole page, as with a rename, but
        // ext4 does not start writing the new page out during the call (its guard for a file
        // replaced by a rename took 40 ms for a 60 MB page; the page is not synced anyway).
        struct stat ancien;
        if (::lstat(page.constData(), &ancien) == 0 && S_ISREG(ancien.st_mode) &&
            ::renameat2(AT_FDCWD, nom.constData(), AT_FDCWD, page.constData(), RENAME_EXCHANGE) == 0) {
            ::unlink(nom.constData());
            FOuvert = false;
            return;
        }
        if (::rename(nom.constData(), page.constData()) != 0) {
            QFile::remove(FNom);
            FOuvert = false;
            throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(*this) + QStringLiteral(" (") +
                                 QString::fromLocal8Bit(std::strerror(errno)) + u')');
        }
        FOuvert = false;
    }

private:
    static QString Cible(const QString& page)
    {
        QFileInfo fi(page);
        for (int n = 0; fi.isSymLink() && n < 32; ++n)
            fi.setFile(fi.symLinkTarget());
        return fi.absoluteFilePath();
    }
    QString FPage;
    QString FNom;
    bool FOuvert = false;
};

// The bytes of the results file at the end of the page: by the kernel when it can, else read
// and written.
void CopierResultats(QFileDevice& resultats, QFileDevice& page)
{
    using KQZR::StringUtils::MessageEcritureFichier;
    if (!resultats.flush())
        throw EErreurFichier(MessageEcritureFichier(resultats));
    const qint64 taille = resultats.size();
    loff_t depuis = 0;
    bool noyau = true;
    while (depuis < taille) {
        const ssize_t n = ::copy_file_range(resultats.handle(), &depuis, page.handle(), nullptr,
                                            std::size_t(taille - depuis), 0);
        if (n <= 0) {
            noyau = false;
            break;
        }
    }
    if (!page.seek(page.size()))
        throw EErreurFichier(MessageEcritureFichier(page));
    if (noyau)
        return;
    // What the kernel did not copy goes through the program.
    if (!resultats.seek(depuis))
        throw EErreurFichier(MessageEcritureFichier(resultats));
    while (!resultats.atEnd()) {
        const QByteArray bloc = resultats.read(qint64(1) << 20);
        if (bloc.isEmpty() || page.write(bloc) != bloc.size())
            throw EErreurFichier(MessageEcritureFichier(bloc.isEmpty() ? resultats : page));
    }
}

// The page: its heading, the calculation messages, then the result listings when the study was
// solved (the bytes of the results file, already in the page's form). The page is written to its
// file as it is made, through a file renamed over the old one at the end: a failure leaves the old
// page whole.
void EcrirePage(const QString& chemin, const TEnTetePage& entete, const QString& messages,
                QFileDevice* resultats)
{
    using KQZR::StringUtils::MessageEcritureFichier;
    // The page around its body, as a saved page has it: made once with a mark where the body goes.
    TPageLot modele;
    modele.Titre = entete.Titre.isEmpty() ? QFileInfo(entete.Etude).fileName() : entete.Titre;
    TListeur& listeur = UListeurXQ::Courant();
    listeur.DefinirWB(&modele, true, false);
    struct TRemise
    {
        TListeur& l;
        ~TRemise() { l.WBdefaut(); }
    } remise{listeur};
    const QString marque = QStringLiteral("<!--tramvik:corps-de-la-page-->");
    modele.InsererFinCorps(marque);
    const QByteArray cadre = KQZR::HtmlUtils::OctetsPage(&modele);
    const qsizetype m = cadre.indexOf(marque.toLatin1());
    if (m < 0)
        throw Exception(QStringLiteral("erreur conception : corps de la page introuvable"));

    TPageProvisoire f(chemin);
    TFluxHtml flux(f);
    flux.EcrireOctets(cadre.left(m));
    TPageFlux page(flux);
    listeur.DefinirWB(&page, false, false);
    KQZR::HtmlUtils::AjouterHtmlNavigateur(&page, TexteEnTete(entete));
    MvoListG::ListerTexte(messages);
    if (resultats) {
        flux.Vider();
        if (!f.flush())
            throw EErreurFichier(MessageEcritureFichier(f));
        CopierResultats(*resultats, f);
    }
    flux.EcrireOctets(cadre.mid(m + marque.size()));
    flux.Vider();
    f.Valider();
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

// The section pictures of an earlier page (GUID names), then the folder when nothing else is left.
void RetirerImagesSections(const QString& dossier)
{
    QDir d(dossier);
    if (!d.exists())
        return;
    const QRegularExpression guid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.bmp$"));
    for (const QString& f : d.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        if (guid.match(f).hasMatch())
            d.remove(f);
    QDir().rmdir(dossier);
}

int Lot(const QString& etude, const QString& sortie, bool ancienFormat, const TSorties& s)
{
    const QString chemin = QFileInfo(etude).absoluteFilePath();
    const QString page = CheminPage(chemin, sortie);
    // Nothing is read or written before the page is known to be harmless.
    if (const QString refus = RefusPage(chemin, page, !sortie.isEmpty()); !refus.isEmpty()) {
        s.Erreur(QStringLiteral("** erreur : ") + refus);
        return SortieArguments;
    }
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

    // The section pictures go beside the page, in "<page>_images", linked from it relatively.
    const QFileInfo fp(page);
    const QString images = fp.completeBaseName() + QStringLiteral("_images");
    Ulistages::DossierImagesSections = fp.absoluteDir().filePath(images);
    Ulistages::LienImagesSections = QString::fromLatin1(QUrl::toPercentEncoding(images)) + u'/';
    struct TImages
    {
        ~TImages()
        {
            Ulistages::DossierImagesSections.clear();
            Ulistages::LienImagesSections.clear();
        }
    } remiseImages;
    RetirerImagesSections(Ulistages::DossierImagesSections);

    TEnTetePage entete;
    entete.Date = QDateTime::currentDateTime();
    entete.Etude = chemin;
    // The result listings are written while the results exist, before the phase frees them, to a
    // file beside the page that the page copies at the end: no listing is held in memory.
    QTemporaryFile fichierResultats(
        QFileInfo(page).absoluteDir().filePath(QStringLiteral(".resultats-XXXXXX.tmp")));
    if (!fichierResultats.open()) {
        s.Erreur(QStringLiteral("** erreur : ") +
                 KQZR::StringUtils::MessageEcritureFichier(fichierResultats));
        return SortieEchec;
    }
    TFluxHtml fluxResultats(fichierResultats);
    TPageFlux pageResultats(fluxResultats);
    bool pageCommencee = false;
    // A new page each time, as on a view (the listings of an earlier call are dropped), unless
    // the call goes on with the listings of a non-linear calculation's combinations.
    const auto lister = [&pageResultats, &fluxResultats, &entete,
                         &pageCommencee](bool suite, const std::function<void()>& listage) {
        entete.Titre = UOptionsEtude::TitreEtude;
        entete.SousTitre = UOptionsEtude::SousTitreEtude;
        if (!suite || !pageCommencee)
            fluxResultats.Tronquer(0);
        pageCommencee = true;
        DansPage(pageResultats, listage);
    };
    UCalcul::AfficherListagesResultats = [&lister, &pageResultats] {
        if (ListerResultatsPage)
            lister(UGlobAnalyse::EtatEtude == 4, [&pageResultats] { ListerResultatsPage(pageResultats); });
    };
    // A non-linear calculation lists each combination while its results are there.
    // The data come first, on the initial geometry.
    DonneesNonLineairesListees = false;
    UCalculNonLineaire::ProcApresCombinaisonNL = [&lister](qint32 k, const QString& texte) {
        lister(true, [k, &texte] {
            if (!DonneesNonLineairesListees) {
                DonneesNonLineairesListees = true;
                UCalculNonLineaire::SurGeometrieInitiale([] { Ulistages::ListerToutesDonnees(false); });
            }
            ListerCombinaisonNonLineaire(k, texte);
        });
    };
    // Ctrl-C is the operator's stop between increments.
    UCalculNonLineaire::ProcArretNL = [] { return ArretSignal.exchange(false); };
    struct TListages
    {
        ~TListages()
        {
            UCalcul::AfficherListagesResultats = {};
            UCalculNonLineaire::ProcApresCombinaisonNL = {};
            UCalculNonLineaire::ProcArretNL = {};
        }
    } remiseListages;

    const TFinPhase1 fin = route.DemarrerCalcul();
    if (entete.Titre.isEmpty()) {
        entete.Titre = UOptionsEtude::TitreEtude;
        entete.SousTitre = UOptionsEtude::SousTitreEtude;
    }
    // A critical warning fails the run in whatever phase it came.
    const bool resolu =
        fin == TFinPhase1::Resolu && !route.Critique() && UGlobAnalyse::AvertissementsCritiques.isEmpty();

    try {
        fluxResultats.Vider();
        EcrirePage(page, entete, TexteMessages(route.CalcTxtInfo),
                   fin == TFinPhase1::Resolu ? &fichierResultats : nullptr);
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
    // Passed only when every study was solved and matched its control file.
    const bool reussi = !UTestsAuto::AbandonDemande && UCalculsTest::NbErreursResolution() == 0 &&
                        UCalculsTest::NbTestsEchec() == 0;
    return reussi ? SortieResolu : SortieEchec;
}

// The parser's English messages in French, with the option they name.
QString ErreurArguments(const QString& texte)
{
    static const struct
    {
        const char* motif;
        const char* francais;
    } messages[] = {
        {"^Missing value after '(.*)'\\.$", "valeur manquante après « %1 »"},
        {"^Unknown options?:? '?(.*?)'?\\.$", "option inconnue : %1"},
        {"^Unexpected value after '(.*)'\\.$", "valeur inattendue après « %1 »"},
    };
    for (const auto& m : messages) {
        const QRegularExpressionMatch r = QRegularExpression(QString::fromUtf8(m.motif)).match(texte);
        if (r.hasMatch())
            return QString::fromUtf8(m.francais).arg(r.captured(1));
    }
    return QStringLiteral("arguments incorrects (") + texte + u')';
}

} // namespace

namespace {

// The time-history study's modal-mass text, as plain lines.
void ListerMassesModalesDynamiques()
{
    if (!MVOCAGL::MatDynVecD.MxD || !MVOCONS::FonctionMatricesMasses)
        return;
    const std::vector<TMatMasses*> mms = MVOCONS::FonctionMatricesMasses();
    if (mms.empty() || !mms.front() || mms.front()->MMTxtMassesMod.isEmpty())
        return;
    TListeur& l = UListeurXQ::Courant();
    l.Init(0, 50);
    UListeurXQ::LstLignes(mms.front()->MMTxtMassesMod);
    l.Afficher();
}

} // namespace

void ListerCombinaisonNonLineaire(qint32 k, const QString& texte)
{
    // An entry of its own, numbered by the combination's rank: the results are in slot 1.
    const std::unique_ptr<TChrgt> entree(TObjXQ::CreateTemp<TChrgt>());
    entree->NumExOXQ = k;
    entree->IxResul1 = 1;
    entree->ChListable = true;
    entree->FChKC = 1;
    UO_Chrgt::ListeChrgtsAListes = {TChrgtList{entree.get(), texte.left(64), 0}};
    struct TRemise
    {
        ~TRemise() { UO_Chrgt::ListeChrgtsAListes.clear(); }
    } remise;
    MvoListG::ListerTexte(texte);
    MvoListR::ListerDeplacements();
    MvoListR::ListerReactions();
    TListeAff toutes;
    USortiesBarres::ListerResultatsBarres(toutes, false, false, false, true, false, false);
}

void ListerResultatsLot(TNavigateurHtml&)
{
    // The combinations of a non-linear calculation were listed one by one as they ended, after
    // the data; with none, the data alone.
    if (UGlobAnalyse::EtatEtude == 4) {
        if (!DonneesNonLineairesListees)
            Ulistages::ListerToutesDonnees(false);
        return;
    }
    // The data of the model first, as "To&ut" lists them.
    Ulistages::ListerToutesDonnees(false);
    USelCh::ConstruireListe(false);
    // The time steps kept for the combinations (TEMPSCOMBI, or the reference step).
    if (const TChrgt* dyn = UO_Chrgt::ChrgtDynamique; dyn && MVOCAGL::MatDynVecD.MxD)
        USelCh::AjouterPasDeTemps(dyn->DynPasTempsDebCombi, dyn->DynPasTempsFinCombi);
    // The eigen results come first: the frequencies of a dynamic study, the critical multipliers
    // of a buckling one; then the modal masses of the seismic or time-history study.
    if (UOptionsEtude::OptionDynamique) {
        MvoListR::ListerValeursPropres(false);
        if (UOptionsEtude::EtatEtude == 2)
            UEtudeSismique::ListerEtudeSismique();
        else
            ListerMassesModalesDynamiques();
    }
    if (MVOCAGL::MatResulVPFlambement.mat)
        MvoListR::ListerCoefsCritiques(false);
    MvoListR::ListerValidite();
    MvoListR::ListerReactions();
    MvoListR::ListerDeplacements();
    if (!UO_Noeud::ControlesDeplNoeuds.empty())
        MvoListR::ListerMaxiDeplacements();
    TListeAff toutes;
    USortiesBarres::ListerResultatsBarres(toutes, false, false, false, true, false, false);
    const bool joints = UO_Joint::ExistentJoints();
    if (joints)
        UResultatsJoints::ListerEffortsJoints();
    if (UO_Maxi::MaxiDefini(false)) {
        TListeAff barres;
        UC_Maxi::ListerMaxiBarres(barres, 0);
        if (joints)
            UResultatsJoints::ListerMaxiJoints();
    }
    if (!UEltsGlb::ElementsFinisDuModele.empty()) {
        // Every element, stresses in axes, upper face.
        USortiesElFis::DefinirCtrSortiesElFis(0, 1, 0);
        USortiesElFis::Choix.ListeNums.clear();
        USortiesElFis::ListerElFis();
    }
    if (UO_Maxi::MaxiDefini(false))
        UCalCtrTextes::ListerVerificationsSections();
}

void DemarrerModule()
{
    ListerResultatsPage = ListerResultatsLot;
}

void ArreterModule()
{
    ListerResultatsPage = {};
}

void ListerResultatsDans(TNavigateurHtml& page)
{
    if (ListerResultatsPage)
        DansPage(page, [&page] { ListerResultatsPage(page); });
}

void DemarrerSession()
{
    QString dossier = KQZR::Utils::RepertoireProgramme();
    if (!dossier.isEmpty() && !dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    UGlobAnalyse::RepertoireAppli = dossier;
    // The settings' materials catalogue, else the one of the program folder.
    if (UGlobAnalyse::CheminCatalogueMateriaux.isEmpty() ||
        !QFileInfo::exists(UGlobAnalyse::CheminCatalogueMateriaux))
        UGlobAnalyse::CheminCatalogueMateriaux = dossier + QStringLiteral("MATERIAUX.CATMAT");
    // The notes' template of the program folder when the settings name none (the name is found
    // as the shipped tramvik.ott).
    if (UGlobAnalyse::CheminModeleWordDefaut.isEmpty())
        UGlobAnalyse::CheminModeleWordDefaut = dossier + QStringLiteral("TRAMVIK.DOT");
    UO_Commandes::InitMotsReserves();
    Uerr::ChargerAideErreurs();
    UListeurXQ::ChargerParamsListages();
    UINTERPOLCE::ChargerTablesCoefsCe();
}

void InstallerSignalArret()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SurSignalArret);
}

QString VersionProgramme()
{
    return QStringLiteral("6.1");
}

QString RefusPage(const QString& etude, const QString& page, bool sortieDonnee)
{
    const QFileInfo fe(etude), fp(page);
    const auto memeFichier = [&] {
        if (QDir::cleanPath(fe.absoluteFilePath()) == QDir::cleanPath(fp.absoluteFilePath()))
            return true;
        const QString ce = fe.canonicalFilePath(), cp = fp.canonicalFilePath();
        return !ce.isEmpty() && ce == cp;
    };
    if (memeFichier())
        return sortieDonnee
                   ? QStringLiteral("la page remplacerait l'étude %1 : donnez une autre page avec -o "
                                    "FICHIER")
                         .arg(QDir::toNativeSeparators(etude))
                   : QStringLiteral("le nom de l'étude %1 se termine par \".html\" : sa page la "
                                    "remplacerait ; donnez la page avec -o FICHIER")
                         .arg(QDir::toNativeSeparators(etude));
    if (!sortieDonnee && fe.suffix().compare(QStringLiteral("html"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("le nom de l'étude %1 se termine par \".html\" : sa page la remplacerait ; "
                              "donnez la page avec -o FICHIER")
            .arg(QDir::toNativeSeparators(etude));
    if (fp.isDir())
        return QStringLiteral("la page %1 est un dossier").arg(QDir::toNativeSeparators(page));
    const QFileInfo dossier(fp.absolutePath());
    if (!dossier.isDir())
        return QStringLiteral("le dossier de la page n'existe pas : %1")
            .arg(QDir::toNativeSeparators(dossier.absoluteFilePath()));
    if (!dossier.isWritable())
        return QStringLiteral("le dossier de la page est protégé en écriture : %1")
            .arg(QDir::toNativeSeparators(dossier.absoluteFilePath()));
    return {};
}

QString RefusArgumentsNonUtf8(const QList<QByteArray>& arguments)
{
    for (const QByteArray& a : arguments)
        if (!QByteArrayView(a).isValidUtf8())
            return QStringLiteral("nom non UTF-8 : « ") + QString::fromUtf8(a) +
                   QStringLiteral(" » ; le programme ne lit et n'écrit que des noms de fichier UTF-8, "
                                  "renommez le fichier");
    return {};
}

QString CheminPage(const QString& etude, const QString& sortie)
{
    if (!sortie.isEmpty())
        return QFileInfo(sortie).absoluteFilePath();
    const QFileInfo fi(etude);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".html"));
}

bool ModeFenetre(const QStringList& arguments)
{
    QStringList restants;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!CDocFich::EstSwitch(arguments[i]))
            restants << arguments[i];
    return restants.isEmpty() || (restants.size() == 1 && !restants.first().startsWith(QLatin1Char('-')));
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
        s.Erreur(QStringLiteral("** erreur : ") + ErreurArguments(p.errorText()));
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
    // What a run ended by a signal or a crash left behind.
    if (const UFichPb::TDossiersLiberes r = UFichPb::SupprimerDossiersMorts(); r.Dossiers > 0)
        s.Erreur(QStringLiteral("dossiers temporaires abandonnés supprimés : %1 (%2 octets libérés)")
                     .arg(r.Dossiers)
                     .arg(r.Octets));
    if (p.isSet(tests))
        return Tests(p.value(tests), s);
    return Lot(etude, p.value(sortie), p.isSet(ancien), s);
}

} // namespace ULigneCommande
