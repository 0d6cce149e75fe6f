// Entry point of every test program: a Qt application object exists for the whole run
// (Qt classes that need one find it); GUI programs get a QApplication on the offscreen platform.
// The whole program starts after it and ends before it goes, as the executable does.
//
// CTest runs every test case as its own process, many at a time: each process gets a home,
// configuration, cache and temporary folders of its own, so that settings and data written by one
// test never reach another, nor the real user's folders (QStandardPaths' test mode lives under the
// home too).
#include "app/UDemarrage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/tramvik-test-XXXXXX"));
    if (maison.isValid()) {
        // The cache (stored results, which a test purges), the settings and the temporary
        // folders are the test's own, never the user's.
        qputenv("HOME", QFile::encodeName(maison.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(maison.path() + QStringLiteral("/.cache")));
        QDir().mkpath(maison.path() + QStringLiteral("/tmp"));
        qputenv("TMPDIR", QFile::encodeName(maison.path() + QStringLiteral("/tmp")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(maison.path() + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(maison.path() + QStringLiteral("/.local/share")));
    }

#ifdef QT_WIDGETS_LIB
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // GL tests draw with the software renderer: the same pixels on every machine.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("LIBGL_ALWAYS_SOFTWARE"))
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    UDemarrage::DemarrerProgramme();
    const int resultat = RUN_ALL_TESTS();
    UDemarrage::ArreterProgramme();
    return resultat;
}
