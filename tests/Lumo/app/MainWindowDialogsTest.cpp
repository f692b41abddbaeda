/*
 * Checks that the printer-setup and colour-management commands open their dialogs while the window
 * is idle and merely beep while a page prints. A command blocks inside its modal dialog, so each
 * test queues an answer with OnNextModal() before it triggers the command, and the dialog's own
 * event loop then runs that answer. The opened list and the beep count show afterwards which of
 * the two happened.
 */
#include "MainWindowFixture.h"

#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/CPrinterSetupDlg.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/FakePrintSystem.h"
#include "platform/MessageBeep.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>

namespace
{

// The printing setup and colour-management commands of the main window, over a fake spooler and
// with the process-wide settings put back afterwards.
class MainWindowDialogsTest : public MainWindowTest
{
protected:
    // The process-wide settings are copied here, before the body overwrites the print
    // configuration. SetMessageBeepHook() returns the hook it replaces, and the destructor hands
    // that one back.
    MainWindowDialogsTest() : m_settings(ColorManagement.GetSettings()), m_config(EditedPrintConfig())
    {
        printSystem.AddPrinter("Photo", FakePrintSystem::PhotoPrinter());
        EditedPrintConfig() = PrintConfig();
        EditedPrintConfig().SetPrinter(PrinterRecord("Photo"));
        m_beeps = SetMessageBeepHook([this](UINT) { ++beeps; });
    }
    ~MainWindowDialogsTest() override
    {
        // A dialog that never opened leaves its answer waiting; it must not answer another test's.
        qDeleteAll(m_waiting);
        SetMessageBeepHook(std::move(m_beeps));
        SetEditedPrintConfig(m_config);
        ColorManagement.SetSettings(m_settings);
    }

    // Answers the next modal dialog with answer and records its class; ends when one has opened.
    template <class Answer>
    void OnNextModal(Answer answer)
    {
        auto* timer = new QTimer;
        m_waiting << timer;
        timer->setInterval(5);
        // The timer is stopped and taken off m_waiting before answer runs, so it cannot fire again
        // for the same dialog or be deleted twice. It is inside its own signal here, hence
        // deleteLater() rather than delete.
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            QDialog* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            timer->stop();
            m_waiting.removeOne(timer);
            timer->deleteLater();
            opened << modal->metaObject()->className();
            answer(modal);
        });
        timer->start();
    }

    FakePrintSystem printSystem;
    ScopedPrintSystem scoped{printSystem};
    QStringList opened;
    int beeps = 0;

private:
    CColorManagement::SettingsPtr m_settings;
    PrintConfig m_config;
    MessageBeepHook m_beeps;
    QList<QTimer*> m_waiting;
};

TEST_F(MainWindowDialogsTest, TheCommandsOpenTheirDialogsWhileIdle)
{
    CMainDlg_Print& w = Open();
    EXPECT_EQ(w.windowTitle(), "Quillmark - Photo");

    OnNextModal([](QDialog* dialog) {
        dialog->findChild<QRadioButton*>("1318")->setChecked(true);
        dialog->accept();
    });
    w.CommandAction(CMainDlg_Print::ID_SETUP_PRINTER)->trigger();
    EXPECT_EQ(opened, QStringList{"CPrinterSetupDlg"});
    EXPECT_EQ(EditedPrintConfig().ToWhat, 1);
    EXPECT_EQ(w.windowTitle(), "Quillmark - Bitmap (JPEG)");

    OnNextModal([](QDialog* dialog) { dialog->reject(); });
    w.CommandAction(CMainDlg_Print::ID_COLOR_MANAGEMENT)->trigger();
    EXPECT_EQ(opened, (QStringList{"CPrinterSetupDlg", "CColorManagementDlg"}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(MainWindowDialogsTest, WhilePrintingTheCommandsOnlyBeep)
{
    holdAt = QStringLiteral("long");
    CMainDlg_Print& w = Open();
    w.AddPageToQueue(Page("long"));
    ASSERT_EQ(held.Wait(5000), WAIT_OBJECT_0);
    // A safety net: a dialog opened by mistake would block trigger() for good, but this rejects it
    // and leaves its class in opened. Normally the timer never finds a dialog and the destructor
    // deletes it.
    OnNextModal([](QDialog* dialog) { dialog->reject(); });
    w.CommandAction(CMainDlg_Print::ID_SETUP_PRINTER)->trigger();
    w.CommandAction(CMainDlg_Print::ID_COLOR_MANAGEMENT)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(opened.isEmpty());
    release.SetEvent();
    EXPECT_TRUE(WaitIdle());
}

} // namespace
