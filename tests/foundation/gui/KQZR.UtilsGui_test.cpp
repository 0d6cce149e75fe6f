#include "foundation/gui/KQZR.UtilsGui.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(UtilsGui, RunsOnTheOffscreenPlatform)
{
    ASSERT_NE(qApp, nullptr);
    KQZR::UtilsGui::InstallerRoutinesFenetres();
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}
