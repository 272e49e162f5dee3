#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QApplication>

#include <cstdlib>

// Every test program runs with a headless Qt application, so fonts, pixmaps
// and painters work exactly as in the programs.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
