// The suite's entry point: a GUI application (offscreen in tests), which fonts and painters need.

#include <QGuiApplication>

#include <gtest/gtest.h>

// The offscreen platform plug-in leaves its screen behind when the application ends. ctest hands
// the suppression file to the tests only through the first entry of their environment list, so
// the known leaks of the Qt libraries are named here as well, for every way the suite is run.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\nleak:libQt5Gui\nleak:libQt5Core\nleak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
