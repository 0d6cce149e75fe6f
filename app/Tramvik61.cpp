// The program Tramvik61. Until the main window lands it runs without windows: the batch
// calculation of a study or the automatic tests of a folder (see ULigneCommande).
#include "app/UDemarrage.h"
#include "app/ULigneCommande.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

namespace {

void Ecrire(std::FILE* f, const QString& ligne)
{
    const QByteArray o = ligne.toUtf8();
    std::fwrite(o.constData(), 1, std::size_t(o.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

} // namespace

int main(int argc, char** argv)
{
    // The names first, so that the settings and cache folders are the program's own.
    QCoreApplication::setOrganizationName(QStringLiteral("QZR"));
    QCoreApplication::setApplicationName(QStringLiteral("Tramvik61"));
    QCoreApplication::setApplicationVersion(ULigneCommande::VersionProgramme());
    QCoreApplication app(argc, argv);

    int code = ULigneCommande::SortieEchec;
    try {
        UDemarrage::DemarrerProgramme();
    } catch (...) {
        Ecrire(stderr, QStringLiteral("** erreur : le programme n'a pas pu démarrer"));
        return ULigneCommande::SortieEchec;
    }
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
    try {
        code = ULigneCommande::Executer(QCoreApplication::arguments(), sorties);
    } catch (const std::exception& e) {
        Ecrire(stderr, QStringLiteral("** erreur : ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Ecrire(stderr, QStringLiteral("** erreur inattendue"));
    }
    UDemarrage::ArreterProgramme();
    return code;
}
