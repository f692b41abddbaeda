#pragma once
// A main window over a fake print snapshot for the window's tests: settings and the runtime
// folder in a fresh folder, hot-folder polling off unless a test turns it on, a socket of the
// test's own, a destination that logs each step and can hold a page until released, and a
// message-box hook that records every box and answers as told.

#include "../engine/EngineFakes.h"
#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPagePrintedDlg.h"
#include "Lumo/app/CPageUnprintedDlg.h"
#include "Lumo/engine/CPrintTask.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/HotSettings.h"
#include "platform/Event.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

// Runs the user-interface loop until done() holds; false after ten seconds.
template <class Predicate>
bool PumpUntil(Predicate done)
{
    for (int i = 0; i < 2000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("QUILLMARK_CONFIG");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("QUILLMARK_CONFIG", dir.filePath("Quillmark.reg").toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        Registry::ResetGlobal();
        m_oldEnabled = HotPollingEnabled;
        m_oldPeriod = HotPollPeriod;
        HotPollingEnabled = false;
        snapshot.makeDestination = [this] {
            auto destination = std::make_unique<LoggingDestination>(snapshot.settings, log);
            destination->failAt = failAt;
            destination->onRender = [this](CPage& page) {
                if (!holdAt.isEmpty() && page.GetDisplayName(false) == holdAt) {
                    held.SetEvent();
                    release.Wait(INFINITE);
                }
            };
            return destination;
        };
    }

    void TearDown() override
    {
        release.SetEvent();
        window.reset();
        HotPollingEnabled = m_oldEnabled;
        HotPollPeriod = m_oldPeriod;
        Registry::ResetGlobal();
        qputenv("QUILLMARK_CONFIG", m_oldConfig);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Makes and shows the window (its initialisation runs when it is first shown).
    CMainDlg_Print& Open()
    {
        static std::atomic<int> counter{0};
        CMainDlg_Print::Services services;
        services.snapshot = &snapshot;
        services.socketName = QStringLiteral("qm-window-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        window = std::make_unique<CMainDlg_Print>(services);
        window->show();
        return *window;
    }

    bool WaitIdle()
    {
        return PumpUntil([this] { return !window->IsBusy(); });
    }

    static std::shared_ptr<FakePage> Page(const QString& name) { return std::make_shared<FakePage>(name); }
    // A batch of the pages (each page is given the batch).
    static std::shared_ptr<CBatch> Batch(const QString& name, const QList<std::shared_ptr<FakePage>>& pages)
    {
        auto batch = std::make_shared<CBatch>(name);
        for (const auto& page : pages)
            page->SetBatch(batch);
        return batch;
    }

    // The names of the pages the destination drew, in order.
    QStringList Rendered() const
    {
        QStringList names;
        for (const QString& entry : log.Entries())
            if (entry.startsWith(QLatin1String("RenderPage ")))
                names << entry.mid(11);
        return names;
    }

    QTemporaryDir dir;
    RunLog log;
    FakeSnapshot snapshot;
    QString failAt;
    QString holdAt;
    Event held{false, true};
    Event release{false, true};
    QList<MessageBox::Request> boxes;
    int answer = IDOK;
    MessageBox::ScopedHook hook{[this](const MessageBox::Request& request) {
        boxes << request;
        return answer;
    }};
    std::unique_ptr<CMainDlg_Print> window;

private:
    QByteArray m_oldConfig;
    QByteArray m_oldRuntime;
    bool m_oldEnabled = true;
    int m_oldPeriod = 60;
};
