#include "app/UTestsAuto.h"

#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "app/ULigneCommande.h"
#include "engine/UCalculNonLineaire.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/mvoANA.h"
#include "listing/UListeurXQ.h"
#include "model/UFichierReglesCombi.h"
#include "model/UReglesCombiFR.h"
#include "results/Ulistages.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <dirent.h>

#include <memory>
#include <utility>

namespace UTestsAuto {

QStringList Memo;
std::function<void(const QString&)> ProcLigneMemo;
bool AbandonDemande = false;
std::function<qint64()> SourceOrdre;
std::function<void(const QString&)> ProcResume;
std::function<void()> ProcTraiterMessages;

namespace {

void MemoAjouter(const QString& ligne)
{
    // A line left empty is the one to write into.
    if (!Memo.isEmpty() && Memo.last().isEmpty()) {
        Memo.last() = ligne;
        return;
    }
    if (!Memo.isEmpty() && ProcLigneMemo)
        ProcLigneMemo(Memo.last());
    Memo << ligne;
}

void MemoDerniere(const QString& ligne)
{
    if (Memo.isEmpty())
        Memo << ligne;
    else
        Memo.last() = ligne;
}

void MemoFin()
{
    if (!Memo.isEmpty() && !Memo.last().isEmpty() && ProcLigneMemo)
        ProcLigneMemo(Memo.last());
}

// The test tools write into this module's memo for the length of a run.
struct TMemoBranche
{
    UCalculsTest::TLiensTests ancien = UCalculsTest::Liens();
    TMemoBranche()
    {
        UCalculsTest::TLiensTests& l = UCalculsTest::Liens();
        l.MemoTexte = [](const QString& t) {
            Memo.clear();
            if (!t.isEmpty())
                Memo << t;
        };
        l.MemoDerniereLigne = MemoDerniere;
        l.MemoAjouterLigne = MemoAjouter;
    }
    ~TMemoBranche() { UCalculsTest::Liens() = ancien; }
};

} // namespace

namespace {

// While it lives, the text of every listing shown (132 columns) goes to the test's result.
struct TListagesAuResultat
{
    std::function<void(const QString&)> ancienTexte = UListeurXQ::ProcTexteAffiche;
    std::function<void(qint32, const QString&)> ancienNL = UCalculNonLineaire::ProcApresCombinaisonNL;
    TListagesAuResultat()
    {
        UListeurXQ::ProcTexteAffiche = [](const QString& t) { UCalculsTest::AjouterResultatTest(t); };
        // A non-linear calculation lists each combination while its results are there.
        UCalculNonLineaire::ProcApresCombinaisonNL = ULigneCommande::ListerCombinaisonNonLineaire;
    }
    ~TListagesAuResultat()
    {
        UListeurXQ::ProcTexteAffiche = ancienTexte;
        UCalculNonLineaire::ProcApresCombinaisonNL = ancienNL;
    }
    TListagesAuResultat(const TListagesAuResultat&) = delete;
    TListagesAuResultat& operator=(const TListagesAuResultat&) = delete;
};

// The last error message of a calculation: an error without number (ErreurTexte) sets no error
// text, and the file must still count as failed, never as passed.
class TDerniereErreur
{
public:
    TDerniereErreur() : FAncien(UGlobAnalyse::ProcInfoCalcul)
    {
        UGlobAnalyse::ProcInfoCalcul = [this](const QString& t, double avct, QChar type, qint32 numero) {
            if (type == QChar('E'))
                Texte = t;
            if (FAncien)
                FAncien(t, avct, type, numero);
        };
    }
    ~TDerniereErreur() { UGlobAnalyse::ProcInfoCalcul = FAncien; }
    // The failure gets an error text when it has none.
    void Completer() const
    {
        if (UGlobAnalyse::DernierTexteErreur.isEmpty())
            UGlobAnalyse::DernierTexteErreur = Texte.isEmpty() ? QStringLiteral("calcul en échec") : Texte;
    }
    TDerniereErreur(const TDerniereErreur&) = delete;
    TDerniereErreur& operator=(const TDerniereErreur&) = delete;
    QString Texte;

private:
    UGlobAnalyse::TProcInfoCalcul FAncien;
};

// The reading and the solution of the active document, with its listings when it has no TEST
// command; false when the solution failed.
bool CalculerFichier();

} // namespace

void CalculTest()
{
    TDerniereErreur erreur;
    try {
        if (!CalculerFichier())
            erreur.Completer();
    } catch (const EAbandonSilencieux&) {
        erreur.Completer();
        throw;
    }
}

namespace {

bool CalculerFichier()
{
    UCalcul::PreparerCalcul(true);
    mvoANA::AnalyserFichier(false);
    if (UCalculsTest::CommandeTestLue()) {
        UCalculsTest::VerifierCommandeTest();
        return UCalcul::LancerResolution();
    }
    // No TEST command: the study is tested on the result listings of its batch page.
    TListagesAuResultat listages;
    if (!UCalcul::LancerResolution())
        return false;
    TNavigateurHtml page;
    ULigneCommande::ListerResultatsDans(page);
    return true;
}

} // namespace

void NettoyerApresTest()
{
    UCalcul::CalculEnCours = false;
    UCalcul::CalculDemarre = false;
    UCalcul::LibererDonneesCalcul();
    UGlobAnalyse::TexteEtude.clear();
    if (UFichPb::FichPbCourant)
        UFichPb::FichPbCourant->LigErr0 = UGlobAnalyse::LigneErreur;
}

namespace {

// The studies of the folder whose names are not UTF-8: Qt 6 names files by UTF-8 text here, so it
// neither lists nor opens them; the run counts each as a failed file instead of passing it over.
QStringList EtudesNonUtf8(const QString& dossier)
{
    QStringList r;
    DIR* d = ::opendir(QFile::encodeName(dossier).constData());
    if (!d)
        return r;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nom(e->d_name);
        if (!QByteArrayView(nom).isValidUtf8() && nom.toLower().endsWith(".tvk"))
            r << QString::fromUtf8(nom);
    }
    ::closedir(d);
    r.sort();
    return r;
}

void TesterNomIllisible(qint32 numero, const QString& nom)
{
    using namespace UGlobAnalyse;
    NomFichierEtude = nom;
    UCalculsTest::DebuterTestFichier(numero);
    DernierTexteErreur = QStringLiteral("nom non UTF-8 : le fichier ne peut être ouvert, renommez-le");
    LigneErreur = -1;
    UCalculsTest::TerminerTestFichier(TestCompMin);
    DernierTexteErreur.clear();
}

// Each file starts from the combination rules the run started with: a study that loads a set
// (RGL) would otherwise change how the next ones read (the EC mode check of OPTIONS, CARMAT
// refused in Eurocode mode).
class TReglesDuDepart
{
public:
    TReglesDuDepart()
    {
        const TFichierReglesCombi* f = UFichierReglesCombi::FichierReglesCombi;
        FCharge = f && f->fichierOK;
        if (FCharge)
            FTexte = f->SaveToString();
        FMode = UReglesCombiFR::ModeReglementCombi;
        FModeEC = UOptionsEtude::ModeEC;
    }
    void Retablir() const
    {
        TFichierReglesCombi* f = UFichierReglesCombi::FichierReglesCombi;
        if (!f)
            return;
        if (FCharge)
            f->LoadFromString(FTexte);
        else if (f->fichierOK)
            f->ClearAll();
        UReglesCombiFR::ModeReglementCombi = FMode;
        UOptionsEtude::ModeEC = FModeEC;
    }

private:
    bool FCharge = false;
    QString FTexte;
    quint8 FMode = 0;
    bool FModeEC = false;
};

void Boucle()
{
    using namespace UGlobAnalyse;
    auto doc = std::make_unique<TFichPb>();
    struct TDoc
    {
        ~TDoc() { UFichPb::FichPbCourant = nullptr; }
    } remise;
    UFichPb::FichPbCourant = doc.get();

    const QDir dossier(RepertoireTests);
    QStringList noms = dossier.entryList(QStringList{QStringLiteral("*.tvk")}, QDir::Files, QDir::Name);
    noms.removeIf([](const QString& nom) { return nom.contains(QChar::ReplacementCharacter); });
    const QStringList illisibles = EtudesNonUtf8(dossier.path());
    qint32 n = qint32(noms.size());
    MemoAjouter(QString::number(n + illisibles.size()) + QStringLiteral(" fichiers à tester"));
    MemoAjouter(QString());

    const TReglesDuDepart regles;
    qint32 compte = 0;
    for (const QString& nom : illisibles)
        TesterNomIllisible(++compte, nom);
    while (n > 0) {
        if (ProcTraiterMessages)
            ProcTraiterMessages();
        if (AbandonDemande) {
            MemoAjouter(QStringLiteral("TESTS INTERROMPUS"));
            break;
        }
        const qint64 source = SourceOrdre ? SourceOrdre() : QDateTime::currentMSecsSinceEpoch();
        const qint32 c = qint32(((source % n) + n) % n);
        NomFichierEtude = noms.at(c);
        noms.removeAt(c);
        --n;

        const QString chemin = dossier.filePath(NomFichierEtude);
        doc->Clear();
        doc->pathFic = chemin;
        try {
            bool modif = false;
            UFichPb::ChargerEtude(*doc, chemin, false, modif);
        } catch (const EErreurFichier&) {
            // Not readable: the next file.
            continue;
        }

        ++compte;
        UCalculsTest::DebuterTestFichier(compte);
        regles.Retablir();
        try {
            CalculTest();
        } catch (const EAbandonSilencieux&) {
        } catch (const Exception& e) {
            if (DernierTexteErreur.isEmpty())
                DernierTexteErreur = e.Message();
        }
        if (ProcTraiterMessages)
            ProcTraiterMessages();
        UCalculsTest::TerminerTestFichier(TestCompMin);
        NettoyerApresTest();
        doc->Clear();
        // The next file starts with no error of this one.
        DernierTexteErreur.clear();
        LigneErreur = -1;
    }
}

QString Finir()
{
    KQZR::Utils::ReinitCurseur(0);
    QString resume;
    try {
        resume = UCalculsTest::TerminerTests();
    } catch (const Exception& e) {
        resume = e.Message();
    }
    MemoFin();
    if (ProcResume)
        ProcResume(resume);
    return resume;
}

} // namespace

QString TestsAutomatiques()
{
    TMemoBranche memo;
    // No section pictures: their names are new GUIDs each run, so no control file would match.
    struct TSansImages
    {
        Ulistages::TProcDessinerSection ancien = std::exchange(Ulistages::ProcDessinerSection, {});
        ~TSansImages() { Ulistages::ProcDessinerSection = std::move(ancien); }
    } sansImages;
    UCalculsTest::DebuterTests();
    KQZR::Utils::CurseurSablier();
    AbandonDemande = false;
    UGlobAnalyse::ModeTestsAuto = true;
    try {
        Boucle();
    } catch (...) {
        Finir();
        throw;
    }
    return Finir();
}

void DemarrerModule()
{
    Memo.clear();
    ProcLigneMemo = {};
    AbandonDemande = false;
    SourceOrdre = [] { return QDateTime::currentMSecsSinceEpoch(); };
    ProcResume = [](const QString& t) { KQZR::Utils::MessageSouris(t); };
    ProcTraiterMessages = {};
}

void ArreterModule()
{
    DemarrerModule();
    ProcResume = {};
    SourceOrdre = {};
}

} // namespace UTestsAuto
