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
