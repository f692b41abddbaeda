// The splash and about window: one at a time, closed by the timer after the main window is ready
// or by the first press, which still reaches its window.
#include "Lumo/app/CSplashWnd.h"
#include "Lumo/app/ProgramVersion.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Counts by walking every top-level widget instead of asking Current(), so a second splash that
// Current() has lost track of would still be found.
int SplashWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CSplashWnd*>(widget))
            ++count;
    return count;
}

// The second ShowSplash must reuse the first window. After DestroySplash the count has to be 0
// without this test running the event loop, so a delete left for later would fail here.
TEST(Splash, AskingTwiceShowsOneWindow)
{
    QWidget main;
    ShowSplash(false, &main);
    ShowSplash(false, &main);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(SplashWindows(), 1);
    EXPECT_TRUE(CSplashWnd::Current()->isVisible());
    EXPECT_EQ(CSplashWnd::Current()->size(), CSplashWnd::PictureSize());
    EXPECT_EQ(CSplashWnd::Current()->windowTitle(), "Quillmark");
    DestroySplash();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(SplashWindows(), 0);
}

TEST(Splash, AKeyClosesItAndStillReachesTheFocusWindow)
{
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    ShowSplash(false, &edit);
    // RunSplashLoop blocks, so the key press is queued beforehand and fires 20 ms later, inside
    // the loop. Passing the edit as context drops the call if the edit is gone by then.
    QTimer::singleShot(20, &edit, [&edit] { QTest::keyClick(&edit, Qt::Key_X); });
    RunSplashLoop(); // no timer in the about form: only the key ends it
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(edit.text(), "x");
}

TEST(Splash, AtStartUpItGoesAfterTheDelay)
{
    CSplashWnd::SetDelayForTesting(50);
    ShowSplash(true, nullptr);
    SplashMainWindowReady();
    QElapsedTimer clock;
    clock.start();
    RunSplashLoop();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The clock starts after SplashMainWindowReady and Qt's timers may fire slightly early, so 40
    // ms is accepted for the 50 ms delay.
    EXPECT_GE(clock.elapsed(), 40);

    // The delay over before the loop runs: the loop ends it at once.
    ShowSplash(true, nullptr);
    SplashMainWindowReady();
    // 120 ms is more than twice the 50 ms delay, so the timer has run out before the loop starts.
    QTest::qWait(120);
    ASSERT_NE(CSplashWnd::Current(), nullptr) << "the timer alone does not close it";
    RunSplashLoop();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The delay is shared by the whole process, so it is put back for later tests.
    CSplashWnd::SetDelayForTesting(3000);
    RunSplashLoop(); // none: returns at once
}

// A private build shows the computer and user only when both are set; otherwise the private build
// text takes their place. An empty date drops its separator too, as the third row shows.
TEST(Splash, VersionLine)
{
    const struct
    {
        bool privateBuild;
        const char *computer, *user, *date;
        const char* line;
    } cases[] = {
        {false, "host", "ann", "2026-12-19", "Quillmark Version 1.2.3"},
        {true, "host", "ann", "2026-12-19", "Private build \u00B7 \\\\host\\ann \u00B7 2026-12-19"},
        {true, "host", "", "", "Private build \u00B7 Built by hand"},
        {true, "", "", "2026-12-19", "Private build \u00B7 Built by hand \u00B7 2026-12-19"},
    };
    for (const auto& c : cases) {
        ProgramVersion v;
        v.productName = "Quillmark";
        v.productVersion = "1.2.3";
        v.privateBuild = c.privateBuild;
        v.privateBuildText = "Built by hand";
        v.buildComputer = c.computer;
        v.buildUser = c.user;
        v.buildDate = c.date;
        EXPECT_EQ(v.VersionLine(), QString::fromUtf8(c.line));
    }
    const ProgramVersion program = ProgramVersion::OfProgram();
    // A private build's line carries no version number, so the version is required only of other
    // builds.
    EXPECT_TRUE(program.VersionLine().contains(QStringLiteral(QUILLMARK_VERSION_STRING)) || program.privateBuild);
    EXPECT_FALSE(program.legalCopyright.isEmpty());
}
} // namespace
