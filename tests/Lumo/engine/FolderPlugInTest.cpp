// The sample plug-in as the program meets it: found in its library by the loader, given a job of
// two pages, and leaving the page files and the list of calls in a folder of the job.

#include "EngineFakes.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/print/PlugInLoader.h"
#include "platform/DeviceContext.h"
#include "platform/Registry.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reports success without painting, so the page files get their full size while their picture
// plays no part in the test.
class WhiteDrawer : public BitmapPageDrawer
{
public:
    bool Draw(CPage&, DeviceContext&, const QRect&, const ImageSize&, int, const ImageFrame&) override { return true; }
};

TEST(FolderPlugIn, CollectsAJobInAFolderOfItsOwn)
{
    QTemporaryDir dir;
    // The plug-in takes its output folder from this variable, so it is set before the plug-in is
    // loaded and unset only after the batch has ended.
    qputenv("QUILLMARK_FOLDER_PLUGIN_OUTPUT", dir.filePath("out").toLocal8Bit());
    PlugInLoader loader{QStringList{QStringLiteral(QUILLMARK_TEST_PLUGIN_FOLDER)}};
    loader.Scan();
    const QList<PlugInLoader::Entry> found = loader.ClassesOfCategory(kCatidPrinterPlugIn);
    ASSERT_EQ(found.size(), 1) << loader.LastError().toStdString();
    EXPECT_EQ(found[0].progId, "Quillmark.FolderPlugIn");

    Registry registry(dir.filePath("settings.reg"));
    DestinationSettings settings;
    settings.PlugInClass = found[0].clsid;
    settings.FilenameUse = 0;
    settings.IndexLineBitmap.On = false;
    WhiteDrawer drawer;
    CPrintToBmpDump destination(settings, drawer, loader, registry);
    ASSERT_TRUE(destination.BeginBatch(std::make_shared<CBatch>(QStringLiteral("Wedding/7")), nullptr, -1, -1));
    // Kept to replace the prefix by <P> in the list of calls, so that the expected text does not
    // depend on its value.
    const QString prefix = destination.GetFilePrefix();
    CString text;
    EXPECT_TRUE(destination.PrintOnePage(std::make_shared<FakePage>("a"), text));
    EXPECT_TRUE(destination.PrintOnePage(std::make_shared<FakePage>("b", 2), text));
    EXPECT_TRUE(destination.EndBatch(true));
    qunsetenv("QUILLMARK_FOLDER_PLUGIN_OUTPUT");

    const QStringList jobs = QDir(dir.filePath("out")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(jobs.size(), 1);
    // A slash cannot stand in a folder name and becomes an underscore; the StartJob entry below
    // keeps the name as given.
    EXPECT_TRUE(jobs[0].endsWith(" Wedding_7"));
    const QDir job(dir.filePath("out/" + jobs[0]));
    QFile list(job.filePath("job.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QString calls = QString::fromUtf8(list.readAll());
    calls.replace(prefix, "<P>");
    // The number in brackets counts the pages of the job, not the copies: the second page asks for
    // 2 copies and still gets one file, b(2).png, with the copies passed on to the plug-in.
    EXPECT_EQ(calls.split('\n', Qt::SkipEmptyParts),
              (QStringList{"StartJob Quillmark, Wedding/7", "StartPage Full a, 1", "File Full a, <P>a(1).png, 6 x 4 in, 1 copies",
                           "Written <P>a(1).png", "EndPage 1", "StartPage Full b, 1",
                           "File Full b, <P>b(2).png, 6 x 4 in, 2 copies", "Written <P>b(2).png", "EndPage 1",
                           "EndJob 1"}));
    // A fake page is 6 x 4 inches unless told otherwise, and at 300 pixels per inch that makes
    // 1800 x 1200.
    EXPECT_EQ(QImage(job.filePath(prefix + "b(2).png")).size(), QSize(1800, 1200));
}

} // namespace
