// The program's window as a first instance that calculates, for the process tests: built under the
// program's own name (so that a second start finds it) in a folder of its own, the data files
// taken from the program's folder. Once its start is over and the study named on the command line
// is open, it presses "Calculer" and, the study being held in the calculation wait, writes
// "attente". On standard input, "compter" answers "documents N" and "continuer" presses
// "Continuer" and answers "fini N" once the run is over.
#include "app/UDemarrage.h"
#include "app/gui/UTramvik.h"
#include "foundation/CDocFich.h"
#include "foundation/KQZR.Utils.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

void Ecrire(const QString& ligne)
{
    const QByteArray o = ligne.toUtf8() + '\n';
    std::fwrite(o.constData(), 1, std::size_t(o.size()), stdout);
    std::fflush(stdout);
}

// Waits for the end of the start, then holds the study in the calculation wait.
void LancerQuandPret(QTimer& veille)
{
    TFTramvik* f = UTramvik::FenetrePrincipale();
    if (!f || !f->InitOK() || !f->TimRepos || f->NbDocuments() != 1)
        return;
    veille.stop();
    f->AcCalculerExecute();
    Ecrire(f->PageActive() == 1 && f->DF->Occupe ? QStringLiteral("attente")
                                                 : QStringLiteral("pas d'attente"));
}

void LireOrdre()
{
    std::string ligne;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        ligne += c;
    TFTramvik* f = UTramvik::FenetrePrincipale();
    if (!f)
        return;
    if (ligne == "compter") {
        Ecrire(QStringLiteral("documents %1").arg(f->NbDocuments()));
    } else if (ligne == "continuer") {
        f->BBtCalContClickFenetre(1);
        Ecrire(QStringLiteral("fini %1").arg(f->NbDocuments()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("QZR"));
    QCoreApplication::setApplicationName(QStringLiteral("Tramvik61"));
    QApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_BIN));
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [&veille] { LancerQuandPret(veille); });
    veille.start(10);
    QSocketNotifier ordres(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&ordres, &QSocketNotifier::activated, [] { LireOrdre(); });
    const int code = UTramvik::Executer(QCoreApplication::arguments().mid(1));
    UDemarrage::ArreterProgramme();
    return code;
}
