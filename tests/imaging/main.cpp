// The suite's entry point. The imaging components need an application object for Qt's image
// format plug-ins, but no window system: a core application, which leaves nothing behind at exit.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
