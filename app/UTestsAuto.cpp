#include "app/UTestsAuto.h"

#include "app/UCalcul.h"
#include "app/UFichPb.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/mvoANA.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QDateTime>
#include <QDir>

#include <memory>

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

void CalculTest()
{
    UCalcul::PreparerCalcul(true);
    mvoANA::AnalyserFichier(false);
    UCalculsTest::VerifierCommandeTest();
    UCalcul::LancerResolution();
}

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
    qint32 n = qint32(noms.size());
    MemoAjouter(QString::number(n) + QStringLiteral(" fichiers à tester"));
    MemoAjouter(QString());

    qint32 compte = 0;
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
