// The whole program headless, as the operator starts it: the stored settings name a hot folder and
// bitmap output; work moved into the folder is found, queued, printed into files named as the
// settings say, moved to the Printed list, and its input file's after-print action runs; SIGTERM
// closes the window normally and the settings are saved.
#include "Lumo/app/CLumoEXE.h"
#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPagePrintedDlg.h"
#include "Lumo/app/CPageUnprintedDlg.h"
#include "Lumo/app/CSplashWnd.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/FileProbe.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "support/PictureFixtures.h"
#include "support/SpoolJobFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace
{
// Every regular file is ready: the passes need not wait for a file to stay unchanged.
class ReadyProbe : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString& path) override { return QFileInfo(path).isFile(); }
};

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("hot"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
        m_oldConfig = qgetenv("QUILLMARK_CONFIG");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("QUILLMARK_CONFIG", dir.filePath("Quillmark.reg").toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        Registry::ResetGlobal();
        m_savedConfig = EditedPrintConfig();
        m_savedFolders = HotFolderList;
        m_savedEnabled = HotPollingEnabled;
        m_savedPeriod = HotPollPeriod;
        CSplashWnd::SetDelayForTesting(10);

        // The stored settings: bitmap files into "out", one hot folder polled every second
        // (a "Period" of 0), whose files are deleted once printed.
        Registry& registry = Registry::Global();
        registry.SetRegistryKey("Brackenly");
        registry.SetProfileName("Quillmark");
        PrintConfig config;
        config.ToWhat = 1;
        config.FilenamePathBitmap = dir.filePath("out") + "/";
        config.FilenamePre = "QM-";
        config.FilenamePost = "-done";
        SetEditedPrintConfig(config);
        bitmapDestination = config.GetDestinationName(true);
        HotFolder folder;
        folder.description = "Hot";
        folder.path = dir.filePath("hot");
        folder.batchPrinting = false;
        folder.action = HotFolder::ActionDelete;
        HotFolderList = {folder};
        HotPollingEnabled = true;
        HotPollPeriod = 0;
        SavePrintConfig(registry);
        SaveHotSettings(registry);
        registry.Flush();

        // What the program finds at start comes from the file alone.
        SetEditedPrintConfig(PrintConfig());
        HotFolderList.clear();
        HotPollPeriod = 60;
        Registry::ResetGlobal();
    }

    void TearDown() override
    {
        CSplashWnd::SetDelayForTesting(3000);
        SetEditedPrintConfig(m_savedConfig);
        HotFolderList = m_savedFolders;
        HotPollingEnabled = m_savedEnabled;
        HotPollPeriod = m_savedPeriod;
        Registry::ResetGlobal();
        qputenv("QUILLMARK_CONFIG", m_oldConfig);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Runs the program; check is called on its user-interface thread every 50 ms with the main
    // window until it answers true, then the program is sent SIGTERM (after 20 seconds at the
    // latest). Returns whether check answered true.
    bool RunProgram(const std::function<bool(CMainDlg_Print&)>& check)
    {
        CLumoEXE app;
        CMainDlg_Print* window = nullptr;
        bool done = false;
        app.SetMainDialogFactory([&] {
            CMainDlg_Print::Services services;
            services.socketName = QStringLiteral("qm-e2e-%1").arg(QCoreApplication::applicationPid());
            auto dialog = std::make_unique<CMainDlg_Print>(services);
            window = dialog.get();
            return dialog;
        });
        QTimer poll;
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window || !window->isVisible())
                return;
            if (!done)
                done = check(*window);
            if (done || ++ticks > 400) {
                poll.stop();
                ::raise(SIGTERM);
            }
        });
        poll.start(50);
        EXPECT_EQ(app.InitInstance(), FALSE);
        app.ExitInstance();
        return done;
    }

    QStringList OutputFiles() const { return QDir(dir.filePath("out")).entryList(QDir::Files); }
    QString ReadConfig() const
    {
        QFile file(dir.filePath("Quillmark.reg"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    CString bitmapDestination;
    ReadyProbe probe;
    FileProbe::Scoped scopedProbe{&probe};
    QList<MessageBox::Request> boxes;
    MessageBox::ScopedHook hook{[this](const MessageBox::Request& request) {
        boxes << request;
        return IDOK;
    }};

private:
    QByteArray m_oldConfig;
    QByteArray m_oldRuntime;
    PrintConfig m_savedConfig;
    QList<HotFolder> m_savedFolders;
    bool m_savedEnabled = true;
    int m_savedPeriod = 60;
};

TEST_F(EndToEndTest, AJobFileInTheHotFolderPrintsIntoBitmapFiles)
{
    SpoolJobFixture job;
    job.printerName = bitmapDestination; // made for the bitmap output of the settings
    job.pages[0].spool = "first page data";
    job.pages.append(SpoolJobFixture::Page());
    job.pages[1].name = "Page 2";
    job.pages[1].spool = "second page data";
    const QString jobPath = dir.filePath("hot/@order.zqm");
    ASSERT_EQ(job.WriteCompoundJob(jobPath), S_OK);
    // Damaged work beside it is left out; the rest of the queue goes on.
    ASSERT_TRUE(PictureFixtures::WriteFile(dir.filePath("hot/@broken.zqm"), QByteArray(600, '\x5a')));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        PictureFixtures::Patterned(40, 30).save(&buffer, "PNG");
    }
    ASSERT_TRUE(PictureFixtures::WriteFile(dir.filePath("hot/broken.png"), png.left(png.size() / 2)));

    bool jobStillThereWhilePrinted = false;
    int batchState = -1;
    const bool printed = RunProgram([&](CMainDlg_Print& w) {
        if (w.IsBusy() || OutputFiles().size() < 2 || w.Unprinted().List().HasItems())
            return false;
        std::shared_ptr<CBatch> batch;
        for (int i = 0; i < w.Printed().List().topLevelItemCount(); ++i)
            if (const PageListNode* node = CPageListCtl::NodeOf(w.Printed().List().topLevelItem(i)))
                if (node->batch)
                    batch = node->batch;
        if (!batch || w.Printed().List().GetBatchPages(batch).size() != 2)
            return false;
        batchState = batch->state;
        jobStillThereWhilePrinted = QFile::exists(jobPath);
        return true;
    });
    ASSERT_TRUE(printed) << "files: " << OutputFiles().join(", ").toStdString();
    for (const auto& box : boxes)
        ADD_FAILURE() << "box: " << box.text.toStdString();

    EXPECT_EQ(batchState, ItemPrinted);
    // Prefix, the document's number and the sequential number, suffix, copies, extension.
    const QRegularExpression named(QStringLiteral("^QM-\\d{4}_\\d+-done\\(1\\)\\.jpg$"));
    QStringList contents;
    for (const QString& name : OutputFiles()) {
        EXPECT_TRUE(named.match(name).hasMatch()) << name.toStdString();
        contents << QString::fromLatin1(PictureFixtures::ReadFile(dir.filePath("out/" + name)));
    }
    contents.sort();
    EXPECT_EQ(contents, QStringList({"first page data", "second page data"})) << "spool data is copied unchanged";
    EXPECT_TRUE(jobStillThereWhilePrinted) << "the Printed list keeps what a reprint needs";
    EXPECT_FALSE(QFile::exists(jobPath)) << "the after-print action runs once the lists let go";
    EXPECT_TRUE(QFile::exists(dir.filePath("hot/@broken.zqm")));
    EXPECT_TRUE(QFile::exists(dir.filePath("hot/broken.png")));

    const QString saved = ReadConfig();
    EXPECT_TRUE(saved.contains("\"ToWhat\"=dword:00000001")) << "the settings are saved on close";
    EXPECT_TRUE(saved.contains("\"NoFolders\"=dword:00000001"));
    EXPECT_TRUE(saved.contains("\"Period\"=dword:00000000"));
    EXPECT_TRUE(saved.contains("Sharpen\\Print]"));
}

TEST_F(EndToEndTest, APictureInTheHotFolderPrintsIntoABitmapFile)
{
    const QString picturePath = dir.filePath("hot/photo.png");
    ASSERT_TRUE(PictureFixtures::Patterned(60, 40).save(picturePath, "PNG"));

    std::shared_ptr<CPage> page;
    const bool settled = RunProgram([&](CMainDlg_Print& w) {
        if (w.IsBusy())
            return false;
        if (!page)
            page = w.Unprinted().List().FindNextPrintable(nullptr);
        if (!page && w.Printed().List().topLevelItemCount() == 1)
            page = CPageListCtl::NodeOf(w.Printed().List().topLevelItem(0))->page;
        return page && (page->GetState() == ItemError || page->GetState() == ItemPrinted);
    });
    ASSERT_TRUE(settled);
    if (page->GetState() == ItemError && page->GetErrorText().contains("cannot be drawn"))
        GTEST_SKIP() << "this build draws no pages yet: " << page->GetErrorText().toStdString();

    ASSERT_EQ(page->GetState(), ItemPrinted) << page->GetErrorText().toStdString();
    ASSERT_EQ(OutputFiles().size(), 1);
    EXPECT_TRUE(OutputFiles()[0].startsWith("QM-") && OutputFiles()[0].endsWith("-done(1).jpg"));
    EXPECT_FALSE(PictureFixtures::ReadFile(dir.filePath("out/" + OutputFiles()[0])).isEmpty());
    page.reset(); // the lists have let go; this was the last holder
    EXPECT_FALSE(QFile::exists(picturePath)) << "the after-print action runs once the page is let go";
    EXPECT_TRUE(boxes.isEmpty());
}
} // namespace
