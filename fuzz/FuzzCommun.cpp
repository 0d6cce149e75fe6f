/*
 * Shared harness of the fuzz targets: it starts the program once inside a private temporary folder
 * and cleans the global state between inputs. Demarrer has to run first, because EcrireFichier and
 * Dossier use DossierPrive without testing it. For targets that run the command language,
 * DebuterBudgetPas hooks CompterPas into the reader; that raises UGlobAnalyse::ArretDemande when
 * the budget runs out, and FinEntree lowers it again.
 */
#include "FuzzCommun.h"

#include "app/UDemarrage.h"
#include "foundation/CwinReg.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UFichierReglesCombi.h"
#include "study/UGlobAnalyse.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace FuzzCommun {

namespace {

std::unique_ptr<QTemporaryDir> DossierPrive;
qint32 Pas = 0;

void CompterPas(qint32)
{
    // The count goes up before the test, so the stop is requested from the 2000th call on, and
    // again at each later call.
    if (++Pas >= BudgetPas)
        UGlobAnalyse::ArretDemande = true;
    if (UGlobAnalyse::ProcCheckArret)
        UGlobAnalyse::ProcCheckArret();
}

} // namespace

void Demarrer()
{
    // Targets call this for each input; a non-null folder marks the start as already done.
    if (DossierPrive)
        return;
    // QTemporaryDir replaces the X's with a unique suffix, so fuzzers running in parallel do not
    // share a folder.
    DossierPrive = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tramvik-fuzz-XXXXXX"));
    if (!DossierPrive->isValid())
        std::abort();
    const QString d = DossierPrive->path();
    QDir(d).mkpath(QStringLiteral("config"));
    QDir(d).mkpath(QStringLiteral("entrees"));
    // Settings written by a reader stay in the private folder, never the user's.
    qputenv("HOME", QFile::encodeName(d));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(d + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(d + QStringLiteral("/.local/share")));

    // QCoreApplication keeps references to argc and argv, which must therefore live as long as it
    // does: hence static storage.
    static int argc = 1;
    static char nom[] = "tramvik-fuzz";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication app(argc, argv);

    UDemarrage::DemarrerProgramme();
    KQZR::Utils::FixerRepertoireConfigUtilisateur(d + QStringLiteral("/config"));
    KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
    CwinReg::FixerRepertoireConfig(d + QStringLiteral("/config"));
    CwinReg::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR));
    KQZR::Utils::FixerProcDormir([](int) {});
    KQZR::Utils::FixerProcMessage({});
    UGlobAnalyse::ModeTestsAuto = true;
    UO_Commandes::InitMotsReserves();
    mvoANA::InitRappelsIHM();
}

void FinEntree()
{
    mvoANA::FinAnalyse();
    // The combination rules belong to the document (OPTIONS RGL loads them into it): the next
    // input is a new document, with none loaded.
    if (UFichierReglesCombi::FichierReglesCombi)
        UFichierReglesCombi::FichierReglesCombi->ClearAll();
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    // Without this, an input that used up its budget would leave the stop requested for the next
    // one.
    UGlobAnalyse::ArretDemande = false;
    KQZR::Utils::EffacerMessagesEnregistres();
}

void DebuterBudgetPas()
{
    mvoANA::ProcPasAPas = CompterPas;
    Pas = 0;
}

QString TexteUtf8(const uint8_t* data, size_t size)
{
    // The size is passed explicitly because the input has no terminating zero and may contain zero
    // bytes.
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString TexteAnsi(const uint8_t* data, size_t size)
{
    return KQZR::StringUtils::AnsiVersTexte(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
}

QString EcrireFichier(const QString& nom, const uint8_t* data, size_t size)
{
    const QString chemin = DossierPrive->path() + QStringLiteral("/entrees/") + nom;
    QFile f(chemin);
    // Truncating matters because each input reuses the same name: a short one must not keep the
    // tail of a longer one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // An empty input skips the write but still leaves an empty file to read.
    if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    f.close();
    return chemin;
}

QString Dossier()
{
    return DossierPrive->path();
}

} // namespace FuzzCommun
