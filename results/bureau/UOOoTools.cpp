#include "results/bureau/UOOoTools.h"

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

#include <csignal>
#include <sys/types.h>

namespace UOOoTools {

using namespace com::sun::star;

namespace {

constexpr int AttenteMaxMs = 30000;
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

std::weak_ptr<TConnexion>& Courante()
{
    static std::weak_ptr<TConnexion> c;
    return c;
}

bool DossierEcrivable(const QString& d)
{
    const QFileInfo f(d);
    return !d.isEmpty() && f.isDir() && f.isWritable();
}

} // namespace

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

void FixerProgrammeOffice(const QString& programme)
{
    ProgrammeImpose() = programme;
}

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
    // The first start on a new profile ends asking to be started again.
    constexpr int CodeRedemarrage = 81;
    int redemarrages = 0;
    try {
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
                if (Termine() && fProcessus->exitCode() == CodeRedemarrage && redemarrages < 2) {
                    ++redemarrages;
                    fProcessus->start(programme, arguments);
                    if (!fProcessus->waitForStarted(AttenteMaxMs))
                        throw;
                }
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
        Deconnecter(false);
        throw EOOoErreur(QStringLiteral("Connexion OpenOffice impossible"));
    }
    try {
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

bool TConnexion::Repond()
{
    if (!Desktop.is() || Termine())
        return false;
    try {
        Desktop->getComponents();
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

void TConnexion::Deconnecter(bool terminer)
{
    if (terminer && Desktop.is()) {
        try {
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
        if (fProcessus->state() != QProcess::NotRunning &&
            !fProcessus->waitForFinished(terminer ? 10000 : 0)) {
            const qint64 id = fProcessus->processId();
            if (id > 0)
                ::kill(pid_t(id), SIGKILL);
            fProcessus->waitForFinished(5000);
        }
        fProcessus.reset();
    }
    if (!fProfil.isEmpty()) {
        QDir(fProfil).removeRecursively();
        fProfil.clear();
    }
}

uno::Reference<uno::XInterface> TConnexion::CreerService(const QString& nom)
{
    uno::Reference<uno::XInterface> s;
    try {
        if (ServiceManager.is())
            s = ServiceManager->createInstanceWithContext(Uno(nom), Contexte);
    } catch (const uno::Exception&) {
        s.clear();
    }
    if (!s.is())
        throw EOOoErreur(QStringLiteral("Impossible de créer le service : %1").arg(nom));
    return s;
}

std::shared_ptr<TConnexion> Connecter(const QString& dossierTemp)
{
    std::shared_ptr<TConnexion> c = Courante().lock();
    if (c && c->Repond())
        return c;
    c = std::make_shared<TConnexion>(dossierTemp);
    Courante() = c;
    return c;
}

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
