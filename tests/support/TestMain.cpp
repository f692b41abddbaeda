// The entry point of every test suite that does not bring its own: a QApplication (headless under
// QT_QPA_PLATFORM=offscreen) so widgets, message boxes and event loops work, then GoogleTest.
// It sits in the support library, so a suite that defines its own main() simply never pulls it in.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The suppressions of tests/lsan.supp, for runs without LSAN_OPTIONS: ctest lists each suite's
// tests by running it outside the tests' environment, and Qt's offscreen platform keeps its screen
// until exit, which would fail the listing under the sanitizers.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libQt5Gui\nleak:libQt5Widgets\n"
           "leak:libQt5Core\nleak:libcups\nleak:libgsf\n";
}
