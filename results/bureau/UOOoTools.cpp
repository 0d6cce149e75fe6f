/*
 * Starts a headless office as a child process, reaches it through UNO over a named pipe and shares
 * that connection among its users. Connecter returns the connection alive or builds a new one,
 * whose constructor launches the program, waits for the pipe and fetches the services. A
 * TSurveillance around remote calls tells a single watchdog thread that one is in flight; past the
 * bound the watchdog kills the process, which frees the blocked caller. The process must be
 * registered with the watchdog before such a call, or there is nothing to kill.
 */
#include "results/bureau/UOOoTools.h"

#include "foundation/CwinReg.h"
#include "foundation/KQZR.Utils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/types.h>
#include <thread>
#include <utility>

namespace UOOoTools {

using namespace com::sun::star;

namespace {

constexpr int AttenteMaxMs = 30000;
// The wait for the pipe goes by steps of 100 ms up to 30000 ms, so at most 300 sleeps.
constexpr int PasAttenteMs = 100;

QString DossierProgrammeOffice()
{
    return QStringLiteral(TRAMVIK_LO_PROGRAMME);
}

// The local side of the bridge, made once from the office's own URE settings.
uno::Reference<uno::XComponentContext> ContexteLocal()
{
    static uno::Reference<uno::XComponentContext> contexte;
    if (!contexte.is()) {
        const QString dossier = DossierProgrammeOffice();
        // The office's API types, beside the URE's own.
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"),
                            UrlFichier(dossier + QStringLiteral("/types/offapi.rdb")));
        contexte =
            cppu::defaultBootstrap_InitialComponentContext(UrlFichier(dossier + QStringLiteral("/unorc")));
    }
    return contexte;
}

// Weak, so that this static does not keep the office running: it ends with the last holder of the
// connection.
std::weak_ptr<TConnexion>& Courante()
{
    static std::weak_ptr<TConnexion> c;
    return c;
}

// The watchdog of the calls: one thread, asleep while no call is in flight.
class TGardien
{
public:
    TGardien()
    {
        std::thread([this] { Boucle(); }).detach();
    }

    // Each begin and end puts the deadline later; the thread, asleep until the former one, then
    // sleeps on, so only the first call wakes it.
    void Debut()
    {
        std::lock_guard<std::mutex> l(fVerrou);
        Relancer();
        if (++fEnCours == 1)
            fReveil.notify_all();
    }
    void Fin()
    {
        std::lock_guard<std::mutex> l(fVerrou);
        --fEnCours;
        Relancer();
    }
    // The office that a bound kills; a new one is not lost.
    void Surveiller(qint64 id, int delaiMs)
    {
        std::lock_guard<std::mutex> l(fVerrou);
        fId = id;
        fDelaiOffice = delaiMs;
        fPerdue = false;
        fReveil.notify_all();
    }
    void Oublier(qint64 id)
    {
        std::lock_guard<std::mutex> l(fVerrou);
        // The loss mark belongs to the office watched now, so the end of an older connection must
        // not clear it; the list of killed offices is trimmed in both cases.
        if (fId == id) {
            fId = 0;
            fPerdue = false;
        }
        fTues.erase(id);
    }
    bool UnTueTenu()
    {
        std::lock_guard<std::mutex> l(fVerrou);
        return !fTues.empty();
    }
    bool Perdue(qint64 id = -1)
    {
        std::lock_guard<std::mutex> l(fVerrou);
        return fPerdue && (id < 0 || id == fId);
    }
    int Delai()
    {
        std::lock_guard<std::mutex> l(fVerrou);
        return fDelaiImpose > 0 ? fDelaiImpose : fDelaiOffice;
    }
    // An imposed bound has priority over the office's own; zero or less lifts it. The result is
    // the bound imposed before, 0 for none, and can be given back to restore it. The thread is
    // woken because the new deadline may come sooner than the one it sleeps on.
    int FixerDelai(int ms)
    {
        std::lock_guard<std::mutex> l(fVerrou);
        const int avant = std::exchange(fDelaiImpose, ms > 0 ? ms : 0);
        Relancer();
        fReveil.notify_all();
        return avant;
    }

private:
    // Under the lock: the bound counts from now.
    void Relancer()
    {
        const int delai = fDelaiImpose > 0 ? fDelaiImpose : fDelaiOffice;
        fEcheance = std::chrono::steady_clock::now() + std::chrono::milliseconds(delai);
    }

    void Boucle()
    {
        std::unique_lock<std::mutex> l(fVerrou);
        for (;;) {
            if (fEnCours <= 0 || fId <= 0 || fPerdue) {
                fReveil.wait(l);
                continue;
            }
            // Copied before the sleep, so that a wake-up kills only if the deadline has not moved
            // meanwhile. With a bound of 120 s and calls begun at 0 s and 50 s, the thread wakes
            // at 120 s, finds the deadline at 170 s and sleeps again.
            const auto echeance = fEcheance;
            fReveil.wait_until(l, echeance);
            if (fEnCours > 0 && fId > 0 && !fPerdue && fEcheance == echeance &&
                std::chrono::steady_clock::now() >= echeance) {
                // The blocked call returns once the bridge sees the office gone.
                fPerdue = true;
                fTues.insert(fId);
                ::kill(pid_t(fId), SIGKILL);
            }
        }
    }

    std::mutex fVerrou;
    std::condition_variable fReveil;
    int fEnCours = 0;
    std::chrono::steady_clock::time_point fEcheance;
    qint64 fId = 0;
    bool fPerdue = false;
    // The killed offices whose connection has not ended yet.
    std::set<qint64> fTues;
    int fDelaiOffice = DelaiDefautMs;
    int fDelaiImpose = 0;

public:
    static constexpr int DelaiDefautMs = 120000;
};

// Never destroyed: connections may end during the program's exit.
TGardien& Gardien()
{
    static TGardien* g = new TGardien;
    return *g;
}

// The setting is in seconds, accepted from 1 to 86400, which keeps the product within an int: "90"
// gives 90000 ms, while "0", "abc" or an empty text gives the default of 120000 ms.
int DelaiReglage()
{
    bool ok = false;
    const int s =
        CwinReg::RegLireChaine(QStringLiteral("\\Software\\QZR\\Tramvik"), QStringLiteral("DelaiAppelOffice"))
            .trimmed()
            .toInt(&ok);
    return ok && s > 0 && s <= 24 * 3600 ? s * 1000 : TGardien::DelaiDefautMs;
}

bool DossierEcrivable(const QString& d)
{
    const QFileInfo f(d);
    return !d.isEmpty() && f.isDir() && f.isWritable();
}

} // namespace

// Both sides hold UTF-16, so the units are copied as they are; the explicit length keeps embedded
// zeros.
QString Texte(const rtl::OUString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

rtl::OUString Uno(const QString& s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), sal_Int32(s.size()));
}

rtl::OUString UrlFichier(const QString& chemin)
{
    return Uno(QUrl::fromLocalFile(QFileInfo(chemin).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

namespace {

QString& ProgrammeImpose()
{
    static QString p;
    return p;
}

} // namespace

int DelaiAppel()
{
    return Gardien().Delai();
}

int FixerDelaiAppel(int ms)
{
    return Gardien().FixerDelai(ms);
}

TSurveillance::TSurveillance()
{
    Gardien().Debut();
}

// Runs when an exception leaves the block too, so a failed call does not stay counted as in
// flight.
TSurveillance::~TSurveillance()
{
    Gardien().Fin();
}

bool OfficePerdue()
{
    return Gardien().Perdue();
}

bool OfficeTueTenu()
{
    return Gardien().UnTueTenu();
}

// Raises in every case. If the shared connection is the one that was killed, it is marked first,
// so that Repond refuses it and the next Connecter builds another; the killed process gets up to 5
// s to end.
void ConnexionPerdue()
{
    const std::shared_ptr<TConnexion> c = Courante().lock();
    if (c && c->fProcessus && Gardien().Perdue(c->fId)) {
        c->fPerdue = true;
        c->fProcessus->waitForFinished(5000);
    }
    throw EOOoErreur(QStringLiteral("Connexion OpenOffice perdue"));
}

void FixerProgrammeOffice(const QString& programme)
{
    ProgrammeImpose() = programme;
}

// An imposed path is returned without a look at the disk. The built-in one counts only with its
// unorc beside it, which ContexteLocal needs; an empty result means no office.
QString ProgrammeOffice()
{
    if (!ProgrammeImpose().isEmpty())
        return ProgrammeImpose();
    const QString bin = DossierProgrammeOffice() + QStringLiteral("/soffice.bin");
    if (QFileInfo(bin).isExecutable() &&
        QFileInfo::exists(DossierProgrammeOffice() + QStringLiteral("/unorc")))
        return bin;
    return QString();
}

TConnexion::TConnexion(const QString& dossierTemp)
{
    const QString programme = ProgrammeOffice();
    if (programme.isEmpty())
        throw EOOoErreur(QStringLiteral("Connexion OpenOffice impossible"));
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    const QString dossier = DossierEcrivable(dossierTemp) ? dossierTemp : KQZR::Utils::RepertoireTemp();
    // A fresh identifier for both profile and pipe keeps this office apart from others: on a
    // shared profile, a second start would hand over to the one already running.
    const QString guid = KQZR::Utils::NouveauGuidTexte().remove(u'{').remove(u'}');
    fProfil = QDir(dossier).filePath(QStringLiteral("office-") + guid);
    QDir().mkpath(fProfil);
    const QString tube = QStringLiteral("tramvik_") + guid;
    fProcessus = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The office writes below HOME too: a home that cannot be written gets the profile's folder.
    if (!DossierEcrivable(env.value(QStringLiteral("HOME"))))
        env.insert(QStringLiteral("HOME"), fProfil);
    env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));
    env.remove(QStringLiteral("DISPLAY"));
    fProcessus->setProcessEnvironment(env);
    fProcessus->setProcessChannelMode(QProcess::MergedChannels);
    fProcessus->setStandardOutputFile(QProcess::nullDevice());
    fProcessus->setStandardInputFile(QProcess::nullDevice());
    const QStringList arguments = {QStringLiteral("--headless"),
                                   QStringLiteral("--invisible"),
                                   QStringLiteral("--norestore"),
                                   QStringLiteral("--nodefault"),
                                   QStringLiteral("--nologo"),
                                   QStringLiteral("--nolockcheck"),
                                   QStringLiteral("--accept=pipe,name=") + tube +
                                       QStringLiteral(";urp;StarOffice.ComponentContext"),
                                   QStringLiteral("-env:UserInstallation=") + Texte(UrlFichier(fProfil))};
    fProcessus->start(programme, arguments);
    if (!fProcessus->waitForStarted(AttenteMaxMs)) {
        fProcessus.reset();
        throw EOOoErreur(QStringLiteral("Connexion OpenOffice impossible"));
    }
    Surveiller();
    // The first start on a new profile ends asking to be started again.
    constexpr int CodeRedemarrage = 81;
    int redemarrages = 0;
    try {
        TSurveillance surveillance;
        uno::Reference<bridge::XUnoUrlResolver> resolveur = bridge::UnoUrlResolver::create(ContexteLocal());
        const rtl::OUString url =
            Uno(QStringLiteral("uno:pipe,name=") + tube + QStringLiteral(";urp;StarOffice.ComponentContext"));
        QElapsedTimer horloge;
        horloge.start();
        int attendu = 0;
        uno::Reference<uno::XInterface> distant;
        while (!distant.is()) {
            try {
                distant = resolveur->resolve(url);
            } catch (const connection::NoConnectException&) {
                // Each restart is a new process, hence its new registration with the watchdog. At
                // most two are made, and the clock is not reset, so the 30 s limit covers all the
                // starts together.
                if (Termine() && fProcessus->exitCode() == CodeRedemarrage && redemarrages < 2) {
                    ++redemarrages;
                    fProcessus->start(programme, arguments);
                    if (!fProcessus->waitForStarted(AttenteMaxMs))
                        throw;
                    Surveiller();
                }
                // The wait ends at the limit of the counted sleeps or of the clock, whichever
                // comes first, or at once when the process is dead and can no longer open its
                // pipe. The outer catch turns the exception into the connection error.
                if (attendu >= AttenteMaxMs || horloge.elapsed() >= AttenteMaxMs || Termine())
                    throw;
                KQZR::Utils::Dormir(PasAttenteMs);
                attendu += PasAttenteMs;
            }
        }
        Contexte.set(distant, uno::UNO_QUERY_THROW);
        ServiceManager = Contexte->getServiceManager();
        Desktop = frame::Desktop::create(Contexte);
    } catch (const uno::Exception&) {
        // A constructor that raises gets no destructor call, so the clean-up is done here. With
        // false, the office is not asked to end: if still running, it is killed at once.
        Deconnecter(false);
        throw EOOoErreur(QStringLiteral("Connexion OpenOffice impossible"));
    }
    try {
        TSurveillance surveillance;
        DispatchHelper = CreerService(QStringLiteral("com.sun.star.frame.DispatchHelper"));
        Introspection = CreerService(QStringLiteral("com.sun.star.beans.Introspection"));
        CoreReflection = CreerService(QStringLiteral("com.sun.star.reflection.CoreReflection"));
    } catch (...) {
        Deconnecter(true);
        throw;
    }
}

TConnexion::~TConnexion()
{
    Deconnecter(true);
}

bool TConnexion::Termine()
{
    // Without an event loop the process's end is seen only by a wait.
    if (fProcessus && fProcessus->state() != QProcess::NotRunning)
        fProcessus->waitForFinished(0);
    return !fProcessus || fProcessus->state() == QProcess::NotRunning;
}

void TConnexion::Surveiller()
{
    // Kept because QProcess gives 0 once the process has ended, while the watchdog is still asked
    // about this number.
    fId = fProcessus->processId();
    Gardien().Surveiller(fId, DelaiReglage());
}

qint64 TConnexion::IdProcessus() const
{
    return fId;
}

bool TConnexion::Repond()
{
    if (Gardien().Perdue(fId))
        fPerdue = true;
    if (!Desktop.is() || fPerdue || Termine())
        return false;
    // The list of components is not used: the call only makes a round trip to the office.
    try {
        TSurveillance surveillance;
        Desktop->getComponents();
    } catch (const uno::Exception&) {
        return false;
    }
    // A hang that the bound ended.
    fPerdue = Gardien().Perdue(fId);
    return !fPerdue;
}

void TConnexion::Deconnecter(bool terminer)
{
    // Read before Oublier, further down, clears the watchdog's mark. A lost office is not asked to
    // terminate, as nobody would answer.
    if (Gardien().Perdue(fId))
        fPerdue = true;
    if (terminer && Desktop.is() && !fPerdue) {
        try {
            TSurveillance surveillance;
            Desktop->terminate();
        } catch (const uno::Exception&) {
            // A desktop that went away already (disposed bridge) has nothing to end.
        }
    }
    DispatchHelper.clear();
    Introspection.clear();
    CoreReflection.clear();
    Desktop.clear();
    ServiceManager.clear();
    Contexte.clear();
    if (fProcessus) {
        // Forgotten before the waits below can reap the process: the system may then reuse its
        // number, and the watchdog must not kill the new owner.
        Gardien().Oublier(fId);
        // An office asked to end has 10 s for it; without the request the check is immediate. One
        // that still runs is killed.
        if (fProcessus->state() != QProcess::NotRunning &&
            !fProcessus->waitForFinished(terminer ? 10000 : 0)) {
            const qint64 id = fProcessus->processId();
            if (id > 0)
                ::kill(pid_t(id), SIGKILL);
            fProcessus->waitForFinished(5000);
        }
        fProcessus.reset();
        fId = 0;
    }
    // Comes after the process's end, since the office writes in its profile. The name is emptied,
    // so a second call finds nothing left to remove.
    if (!fProfil.isEmpty()) {
        QDir(fProfil).removeRecursively();
        fProfil.clear();
    }
}

// No service manager, a UNO exception and a null instance all end in the same error naming the
// service, so a returned reference is never null.
uno::Reference<uno::XInterface> TConnexion::CreerService(const QString& nom)
{
    uno::Reference<uno::XInterface> s;
    try {
        TSurveillance surveillance;
        if (ServiceManager.is())
            s = ServiceManager->createInstanceWithContext(Uno(nom), Contexte);
    } catch (const uno::Exception&) {
        s.clear();
    }
    if (!s.is())
        throw EOOoErreur(QStringLiteral("Impossible de créer le service : %1").arg(nom));
    return s;
}

// A connection that no longer answers is replaced for later callers only; its holders keep it
// until they let go. The static is set once the constructor has succeeded, so a failed start
// leaves it unchanged. dossierTemp matters only when a new office is started.
std::shared_ptr<TConnexion> Connecter(const QString& dossierTemp)
{
    std::shared_ptr<TConnexion> c = Courante().lock();
    if (c && c->Repond())
        return c;
    c = std::make_shared<TConnexion>(dossierTemp);
    Courante() = c;
    return c;
}

// Names stand at the even places and values at the odd ones: six items give three properties, five
// raise the error, none gives an empty sequence.
uno::Sequence<beans::PropertyValue> ProprietesValeurs(const std::vector<uno::Any>& paires)
{
    if (paires.size() % 2 != 0)
        throw EOOoErreur(QStringLiteral("Nombre d'arguments incorrect"));
    uno::Sequence<beans::PropertyValue> s(sal_Int32(paires.size() / 2));
    beans::PropertyValue* p = s.getArray();
    for (std::size_t i = 0; i + 1 < paires.size(); i += 2) {
        rtl::OUString nom;
        paires[i] >>= nom;
        p[i / 2].Name = nom;
        p[i / 2].Value = paires[i + 1];
    }
    return s;
}

} // namespace UOOoTools
