// The sample plug-in as a run meets it: found in its library by the loader, its settings read
// from the registry, and a job of two pages left as files in its folder.

#include "EngineFakes.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/DeviceContext.h"
#include "platform/RegKey.h"
#include "platform/Registry.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Leaves the page as it is and reports success, which is enough here because the test looks at the
// number, type and size of the files and not at their picture.
class WhiteDrawer : public BitmapPageDrawer
{
public:
    bool Draw(CPage&, DeviceContext&, const QRect&, const ImageSize&, int, const ImageFrame&) override { return true; }
};

TEST(SamplePlugIn, TakesAJobIntoItsFolder)
{
    QTemporaryDir dir;
    PlugInLoader loader{QStringList{QStringLiteral(QUILLMARK_SAMPLE_PLUGIN_DIR)}};
    // The query by category below relies on this scan. Exactly one class has to turn up, since
    // found[0] is used from then on.
    loader.Scan();
    const QList<PlugInLoader::Entry> found = loader.ClassesOfCategory(kCatidPrinterPlugIn);
    ASSERT_EQ(found.size(), 1) << loader.LastError().toStdString();

    // The registry is a file in the temporary folder, so the settings written here stay within the
    // test.
    Registry registry(dir.filePath("settings.reg"));
    {
        // The block ends the key's life before the destination is given the same registry. The
        // section and the class id together name the key, so the values have to be written under
        // the id the loader reported.
        RegKey key;
        ASSERT_EQ(key.Create(registry.Root(HKEY_CURRENT_USER),
                             ComponentSettingsKey(registry, GetPlugInSettingsSection(), found[0].clsid)),
                  ERROR_SUCCESS);
        key.SetString(QStringLiteral("Folder"), dir.filePath("pages"));
        key.SetDWORD(QStringLiteral("Format"), 75);
        key.SetDWORD(QStringLiteral("DPI"), 50);
    }
    DestinationSettings settings;
    settings.PlugInClass = found[0].clsid;
    settings.FilenameUse = 0;
    settings.IndexLineBitmap.On = false;
    WhiteDrawer drawer;
    CPrintToBmpDump destination(settings, drawer, loader, registry);
    // Without a started batch the page calls below would mean nothing, hence an assertion that
    // stops the test.
    ASSERT_TRUE(destination.BeginBatch(std::make_shared<CBatch>(QStringLiteral("Wedding")), nullptr, -1, -1))
        << destination.GetLastError().toStdString();
    CString text;
    EXPECT_TRUE(destination.PrintOnePage(std::make_shared<FakePage>("a"), text)) << destination.GetLastError().toStdString();
    // The 2 given to this page does not add files: the two pages still leave two files.
    EXPECT_TRUE(destination.PrintOnePage(std::make_shared<FakePage>("b", 2), text));
    // The batch is ended before the folder is listed, so the files are counted as a finished job
    // leaves them.
    EXPECT_TRUE(destination.EndBatch(true));

    const QDir pages(dir.filePath("pages"));
    const QStringList files = pages.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(".png"));
        // At the 50 DPI written to the registry, 300 by 200 pixels make 6 by 4 inches.
        EXPECT_EQ(QImage(pages.filePath(file)).size(), QSize(300, 200));
    }
}

} // namespace
