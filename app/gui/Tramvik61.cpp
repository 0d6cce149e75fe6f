// The program Tramvik61: the main window with no argument or a study (QApplication); the batch
// calculation of a study and the automatic tests of a folder without windows (QGuiApplication on
// the offscreen platform: no display needed, fonts for the section pictures; see ULigneCommande).
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"
#include "app/gui/UTramvik.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "results/bureau/UBureau.h"
#include "results/bureau/UWinWord.h"
#include "results/gui/UImagesSectionsGui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

namespace {

void Ecrire(std::FILE* f, const QString& ligne)
{
    const QByteArray o = ligne.toUtf8();
    std::fwrite(o.constData(), 1, std::size_t(o.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

QtMessageHandler GestionnairePrecedent = nullptr;

// Qt's notes while the offscreen platform starts (such as the runtime folder it looks in) are not
// the program's messages, and the batch's error output holds only those; the serious ones stay.
void NotesDemarrageIgnorees(QtMsgType type, const QMessageLogContext& contexte, const QString& message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (GestionnairePrecedent)
        GestionnairePrecedent(type, contexte, message);
    else
        Ecrire(stderr, message);
}

bool AffichagePresent()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    // OpenBLAS's thread count as the caller gave it (app/UFilsBlas.cpp set it to 1 while the
    // libraries loaded). Looked up, not linked by name: a library the program named would be
    // initialised after OpenBLAS.
    if (auto rendre = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "TramvikRendreFilsBlas")))
        rendre();
    // The names first, so that the settings and cache folders are the program's own.
    QCoreApplication::setOrganizationName(QStringLiteral("QZR"));
    QCoreApplication::setApplicationName(QStringLiteral("Tramvik61"));
    QCoreApplication::setApplicationVersion(ULigneCommande::VersionProgramme());
    QList<QByteArray> octets;
    for (int i = 0; i < argc; ++i)
        octets << QByteArray(argv[i]);
    if (const QString refus = ULigneCommande::RefusArgumentsNonUtf8(octets); !refus.isEmpty()) {
        Ecrire(stderr, QStringLiteral("** erreur : ") + refus);
        return ULigneCommande::SortieArguments;
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool fenetre = ULigneCommande::ModeFenetre(arguments);
    if (fenetre && !AffichagePresent()) {
        Ecrire(stderr, QStringLiteral("** erreur : pas d'affichage pour la fenêtre principale ; "
                                      "utilisez --batch ETUDE ou --tests DOSSIER"));
        return ULigneCommande::SortieArguments;
    }
    std::unique_ptr<QCoreApplication> app;
    if (fenetre) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        GestionnairePrecedent = qInstallMessageHandler(NotesDemarrageIgnorees);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(GestionnairePrecedent);
    }

    int code = ULigneCommande::SortieEchec;
    try {
        UDemarrage::DemarrerProgramme();
        UImagesSectionsGui::InstallerRoutinesFenetres();
        UBureau::Installer();
        // The saved notes open in the desktop's application; the batch only records them.
        if (fenetre)
            UWinWord::ProcVoirDocument = [](const QString& f) {
                KQZR::UtilsInterface::OuvrirDocument(QString(), f, QString(), false);
            };
    } catch (...) {
        Ecrire(stderr, QStringLiteral("** erreur : le programme n'a pas pu démarrer"));
        return ULigneCommande::SortieEchec;
    }
    try {
        if (fenetre) {
            code = UTramvik::Executer(QCoreApplication::arguments().mid(1));
        } else {
            ULigneCommande::InstallerSignalArret();
            ULigneCommande::TSorties sorties;
            sorties.Sortie = [](const QString& l) { Ecrire(stdout, l); };
            sorties.Erreur = [](const QString& l) { Ecrire(stderr, l); };
            if (::isatty(STDERR_FILENO))
                sorties.Avancement = [](const QString& t) {
                    // Back to the line's start, the text, the rest of the line erased.
                    const QByteArray o = "\r" + t.toUtf8() + "\x1b[K";
                    std::fwrite(o.constData(), 1, std::size_t(o.size()), stderr);
                    std::fflush(stderr);
                };
            code = ULigneCommande::Executer(QCoreApplication::arguments(), sorties);
        }
    } catch (const std::exception& e) {
        Ecrire(stderr, QStringLiteral("** erreur : ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Ecrire(stderr, QStringLiteral("** erreur inattendue"));
    }
    UDemarrage::ArreterProgramme();
    return code;
}
