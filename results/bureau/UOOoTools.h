#pragma once

#include "foundation/Exception.h"

#include <QProcess>
#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>
#include <type_traits>
#include <vector>

// (name chosen) The kit of the office layers over LibreOffice's UNO interface: an office of our
// own started headless, the connection to it through its pipe, services by name, property
// values, and the end (the desktop terminated, then the process killed by its id).
//
// Failures: EOOoErreur with "Connexion OpenOffice impossible", "Connexion OpenOffice perdue",
// "Impossible de créer le service : %s" or "Nombre d'arguments incorrect"; AppelUno turns the
// office's exceptions into EOOoErreur.
//
// Every call into the office is watched (TSurveillance, through AppelUno): when one has not
// returned after the bound, the office the kit started is killed by its id, which makes the
// blocked call return; the office is then lost: its calls fail at once with "Connexion OpenOffice
// perdue" and the next Connecter starts a new one.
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

// The bound of a call into the office, in ms: the setting "DelaiAppelOffice" (whole seconds) of the
// program's registry key "\Software\QZR\Tramvik", read when an office is started, else 120 s.
int DelaiAppel();
// Another bound in ms for the calls that follow (tests); 0 puts the setting back. Gives the former.
int FixerDelaiAppel(int ms);

// While it lives, the calls into the office are watched: when no watched call has begun or ended
// for the bound, the watchdog kills the office of the current connection by its id. Nested
// watches count as one.
class TSurveillance
{
public:
    TSurveillance();
    ~TSurveillance();
    TSurveillance(const TSurveillance&) = delete;
    TSurveillance& operator=(const TSurveillance&) = delete;
};

// True once the watchdog killed the current connection's office.
bool OfficePerdue();
// True while a connection whose office the watchdog killed is still held.
bool OfficeTueTenu();
// Marks the current connection dead (its killed process waited for), then raises
// "Connexion OpenOffice perdue".
[[noreturn]] void ConnexionPerdue();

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

    // True while the office answers (within the bound of a call).
    bool Repond();
    // The id of the office's process as started, 0 without one.
    qint64 IdProcessus() const;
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

    void Surveiller();
    friend void ConnexionPerdue();

    std::unique_ptr<QProcess> fProcessus;
    QString fProfil;
    qint64 fId = 0;
    bool fPerdue = false;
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

// Runs f watched, the office's exceptions raised again as EOOoErreur with their message; once the
// office is lost, "Connexion OpenOffice perdue" without calling it.
template <typename F> auto AppelUno(F&& f) -> decltype(f())
{
    if (OfficePerdue())
        ConnexionPerdue();
    TSurveillance surveillance;
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            if (OfficePerdue())
                ConnexionPerdue();
        } else {
            auto r = f();
            if (OfficePerdue())
                ConnexionPerdue();
            return r;
        }
    } catch (const com::sun::star::lang::DisposedException& e) {
        // A killed office's bridge, though a newer office is the current one.
        if (OfficePerdue() || OfficeTueTenu())
            ConnexionPerdue();
        throw EOOoErreur(Texte(e.Message));
    } catch (const uno::Exception& e) {
        if (OfficePerdue())
            ConnexionPerdue();
        throw EOOoErreur(Texte(e.Message));
    }
}

} // namespace UOOoTools
