// The entry point of every test suite that does not bring its own: a QApplication (headless under
// QT_QPA_PLATFORM=offscreen) so widgets, message boxes and event loops work, then GoogleTest.
// It sits in the support library, so a suite that defines its own main() simply never pulls it in.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    // Listing the tests (ctest's discovery) needs no application; the platform plug-in keeps a
    // little memory past exit that the leak checker would report without the suppressions that
    // only the test runs get.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (!listing)
        app = std::make_unique<QApplication>(argc, argv);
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
