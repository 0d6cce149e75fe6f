// Entry point of every test program: a Qt application object exists for the whole run
// (Qt classes that need one find it); GUI programs get a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QT_WIDGETS_LIB
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
