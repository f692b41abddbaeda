// The application's life: the single-instance guard, the settings groups loaded before the main
// dialog and saved after it in one order, the settings file written at the end, a request from
// outside that closes the dialog normally, the message pump and idle processing.
#include "Lumo/app/CLumoEXE.h"

#include "Lumo/app/CSplashWnd.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "Lumo/colour/LutCollection.h"
#include "Lumo/jobs/HotSettings.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SingleInstanceGuard.h"

#include "support/QtPrinters.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace
{
// Points the settings file and the runtime folder at a fresh folder for the test.
class ScopedEnvironment
{
public:
    ScopedEnvironment()
    {
        m_oldConfig = qgetenv("QUILLMARK_CONFIG");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("QUILLMARK_CONFIG", ConfigPath().toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
        // Done after the variables change, so that settings already held for the old path are not
        // used in the test.
        Registry::ResetGlobal();
    }
    ~ScopedEnvironment()
    {
        Registry::ResetGlobal();
        qputenv("QUILLMARK_CONFIG", m_oldConfig);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    QString ConfigPath() const { return m_dir.filePath("Quillmark.reg"); }
    QString GuardPath() const { return m_dir.filePath(CLumoEXE::kGuardName); }
    QString ReadConfig() const
    {
        QFile file(ConfigPath());
        // A missing file reads as empty text, so the checks on its content fail plainly.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldRuntime;
};

// A main dialog that runs the given step once its loop is running.
std::unique_ptr<QDialog> DialogThatRuns(std::function<void(QDialog&)> step)
{
    auto dialog = std::make_unique<QDialog>();
    QDialog* raw = dialog.get();
    // A timer of 0 ms fires only when an event loop runs, which here is the dialog's own. With the
    // dialog as context, the step is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, raw, [raw, step] { step(*raw); });
    return dialog;
}

// Follows one full run: the dialog's step records what was loaded before it and changes two
// settings, then the trace and the written file show what was saved after it closed.
TEST(CLumoEXE, SettingsLoadBeforeTheDialogAndSaveAfterItInOneOrder)
{
    ScopedEnvironment environment;
    PrintedToList = true;
    QStringList trace;
    QStringList seenByDialog;
    bool guardFileWhileRunning = false;
    CLumoEXE app;
    app.SetSettingsTraceForTesting(
        [&trace](const char* group, bool load) { trace << QString(load ? "load " : "save ") + group; });
    app.SetMainDialogFactory([&] {
        return DialogThatRuns([&](QDialog& dialog) {
            // A copy taken while the dialog runs; it must hold the loads and no save yet.
            seenByDialog = trace;
            guardFileWhileRunning = QFile::exists(environment.GuardPath());
            EXPECT_EQ(CLumoEXE::Instance()->MainWindow(), &dialog);
            PrintedToList = false; // what the operator changed
            // 17 is 0x11, which the settings file must show as dword:00000011.
            HotPollPeriod = 17;
            dialog.accept();
        });
    });

    // Puts an entry into the print tables before the run; the count must be 0 afterwards.
    LutCollection::Instance().Print().entries = {LutEntry()};
    // The dialog runs and closes inside this call, so the trace and the settings file are complete
    // when it returns.
    EXPECT_EQ(app.InitInstance(), FALSE) << "the framework's loop is never entered";
    const QStringList loads = {"load view options", "load general", "load hot folders",
                               "load index-line settings", "load look-up tables"};
    const QStringList saves = {"save view options", "save general", "save hot folders",
                               "save index-line settings", "save look-up tables"};
    EXPECT_EQ(seenByDialog, loads);
    EXPECT_EQ(trace, loads + saves);
    EXPECT_TRUE(guardFileWhileRunning);
    EXPECT_EQ(CSplashWnd::Current(), nullptr) << "no splash outlives the start-up";

    const QString written = environment.ReadConfig();
    EXPECT_TRUE(written.contains("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\General]")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"PrintedToList\"=dword:00000000"));
    EXPECT_TRUE(written.contains("\"ViewSizeWidth\"=\"11.0\""));
    EXPECT_TRUE(written.contains("\"Period\"=dword:00000011"));
    EXPECT_TRUE(written.contains("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\Index Line - Bitmaps]"));
    EXPECT_TRUE(written.contains("\"Text\"=\"@F @D @T\""));
    EXPECT_TRUE(written.contains("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\LUTs]"));
    EXPECT_EQ(LutCollection::Instance().Print().Count(), 0) << "the tables are released at exit";

    EXPECT_EQ(app.ExitInstance(), 0);
    // The guard file is checked only after ExitInstance.
    EXPECT_FALSE(QFile::exists(environment.GuardPath())) << "the guard goes with the program";
    // These are globals, so they are set again for the tests that follow.
    PrintedToList = true;
    HotPollPeriod = 60;
}

TEST(CLumoEXE, ASecondCopySaysSoAndTouchesNoSetting)
{
    ScopedEnvironment environment;
    // Takes the guard within this same process, which is enough to make the application below
    // count as a second copy.
    SingleInstanceGuard first(CLumoEXE::kGuardName);
    ASSERT_EQ(first.Acquire(), SingleInstanceGuard::Result::Acquired);

    QList<MessageBox::Request> boxes;
    // Answers the box with OK in place of the user and keeps the request, so its text, icon and
    // buttons can be checked.
    MessageBox::ScopedHook hook([&boxes](const MessageBox::Request& request) {
        boxes << request;
        return IDOK;
    });
    QStringList trace;
    bool dialogMade = false;
    CLumoEXE app;
    app.SetSettingsTraceForTesting([&trace](const char* group, bool) { trace << group; });
    // Must not be called; it only records the call and has no dialog to give.
    app.SetMainDialogFactory([&dialogMade] {
        dialogMade = true;
        return std::unique_ptr<QDialog>();
    });
    EXPECT_EQ(app.RunApplication(), 0);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "Already running. Cannot run more than one copy.");
    EXPECT_EQ(boxes[0].icon, MessageBox::Icon::None);
    EXPECT_EQ(boxes[0].buttons, MessageBox::Buttons::Ok);
    EXPECT_EQ(boxes[0].caption, "Quillmark");
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_FALSE(dialogMade);
    // The folder is new for this test, so the absence of the file shows that nothing was saved.
    EXPECT_FALSE(QFile::exists(environment.ConfigPath()));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The refused copy must not release the guard that the first one holds.
    EXPECT_TRUE(first.IsHeld());
}

TEST(CLumoEXE, TerminationClosesTheDialogAndTheSettingsAreSaved)
{
    ScopedEnvironment environment;
    bool closed = false;
    CLumoEXE app;
    app.SetMainDialogFactory([&closed] {
        // The signal is raised from inside the running dialog loop. Unhandled, SIGTERM would end
        // the test process, so reaching the checks below already shows that it was caught.
        auto dialog = DialogThatRuns([](QDialog&) { ::raise(SIGTERM); });
        QObject::connect(dialog.get(), &QDialog::finished, [&closed] { closed = true; });
        return dialog;
    });
    app.InitInstance();
    EXPECT_TRUE(closed);
    // The settings file starts out missing, so finding this name in it proves that the save ran
    // after the dialog was closed by the signal.
    EXPECT_TRUE(environment.ReadConfig().contains("PrintedMayReprint"));
    app.ExitInstance();
}

TEST(CLumoEXE, PumpAndIdleProcessing)
{
    ScopedEnvironment environment;
    CLumoEXE app;
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // No dialog runs here; this single call has to fire the pending timer by itself.
    EXPECT_EQ(app.PumpMessage(), TRUE);
    EXPECT_TRUE(ran) << "one pass runs what is pending";

    QList<long> counts;
    // Returning true asks for another idle call with a higher count. Counts 0 and 1 do so; at 2
    // the handler closes the main dialog, which lets InitInstance return, and gives false.
    app.SetIdleHandler([&counts](long count) {
        counts << count;
        if (count == 2)
            CLumoEXE::Instance()->MainWindow()->accept();
        return count < 2;
    });
    app.SetMainDialogFactory([] { return std::make_unique<QDialog>(); });
    app.InitInstance();
    // Only the first three counts are fixed; further idle calls may follow before the loop has
    // ended.
    ASSERT_GE(counts.size(), 3);
    EXPECT_EQ(counts.mid(0, 3), QList<long>({0, 1, 2})) << "the count rises while there is more to do";
    app.ExitInstance();
}
} // namespace
