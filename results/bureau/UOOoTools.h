#pragma once

#include "foundation/Exception.h"

#include <QProcess>
#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>
#include <vector>

// (name chosen) The kit of the office layers over LibreOffice's UNO interface: an office of our
// own started headless, the connection to it through its pipe, services by name, property
// values, and the end (the desktop terminated, then the process killed by its id).
//
// Failures: EOOoErreur with "Connexion OpenOffice impossible", "Impossible de créer le service : %s"
// or "Nombre d'arguments incorrect"; AppelUno turns the office's exceptions into EOOoErreur.
namespace UOOoTools {

namespace uno = com::sun::star::uno;

class EOOoErreur : public Exception
{
public:
    using Exception::Exception;
};

// The office's program (soffice.bin of the program folder, else soffice on the path); empty when
// none is installed.
QString ProgrammeOffice();
// Another program in its place (tests: an office that never answers); empty puts it back.
void FixerProgrammeOffice(const QString& programme);

// One office started by the kit and the bridge to it.
class TConnexion
{
public:
    // Starts the office with its own pipe and a profile in the folder (the document's temporary
    // folder), then connects, retrying on KQZR::Utils::Dormir for 30 s at most.
    explicit TConnexion(const QString& dossierTemp);
    // Deconnecter(true).
    ~TConnexion();
    TConnexion(const TConnexion&) = delete;
    TConnexion& operator=(const TConnexion&) = delete;

    // True while the office answers.
    bool Repond();
    // Terminates the desktop when asked, then kills the process started, by its id.
    void Deconnecter(bool terminer);
    // "Impossible de créer le service : <name>" when the office does not give it.
    uno::Reference<uno::XInterface> CreerService(const QString& nom);

    uno::Reference<uno::XComponentContext> Contexte;
    uno::Reference<com::sun::star::lang::XMultiComponentFactory> ServiceManager;
    uno::Reference<com::sun::star::frame::XDesktop2> Desktop;
    uno::Reference<uno::XInterface> DispatchHelper;
    uno::Reference<uno::XInterface> Introspection;
    uno::Reference<uno::XInterface> CoreReflection;

private:
    bool Termine();

    std::unique_ptr<QProcess> fProcessus;
    QString fProfil;
};

// The connection that answers, or a new office when none does. Layers hold it while they live;
// the office ends with the last holder.
std::shared_ptr<TConnexion> Connecter(const QString& dossierTemp);

// Records from name/value pairs (names as texts); "Nombre d'arguments incorrect" for an odd count.
uno::Sequence<com::sun::star::beans::PropertyValue> ProprietesValeurs(const std::vector<uno::Any>& paires);

QString Texte(const rtl::OUString& s);
rtl::OUString Uno(const QString& s);
// "file:///" URL of a local path.
rtl::OUString UrlFichier(const QString& chemin);

// Runs f, the office's exceptions raised again as EOOoErreur with their message.
template <typename F> auto AppelUno(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const uno::Exception& e) {
        throw EOOoErreur(Texte(e.Message));
    }
}

} // namespace UOOoTools
