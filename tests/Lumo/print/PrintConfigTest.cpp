/*
 * Checks how the print configuration is loaded from and saved to the registry, how its destination
 * decides names, paths and colour profiles, and when copying it takes the lock. Most tests write
 * registry values or fill the shared edited configuration, then load or save and compare. The
 * edited and printing configurations and FilenameNextNo are process-wide, so the fixture puts the
 * edited one and the counter back before each test. A helper thread that holds the lock shows
 * which operations have to wait for it.
 */
#include "Lumo/print/PrintConfig.h"

#include "SamplePlugIn.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/FakePrintSystem.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

const QString kPrint = QStringLiteral("Print");

// Gives each test its own registry and a fake print system with one printer, Photo. The fake is
// declared before the object that installs it, because that one refers to it and must be destroyed
// first. The message box hook answers OK, so no box can hold up a run.
class PrintConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SamplePlugIn::Loader();
        fake.AddPrinter(QStringLiteral("Photo"), FakePrintSystem::PhotoPrinter(), QStringLiteral("/usr/share/color/icc/lab8.icc"));
        // The shared configuration and the counter outlive a test, and without this a value left
        // by an earlier one would show up here.
        SetEditedPrintConfig(PrintConfig());
        FilenameNextNo = 1;
    }
    // Runs before the fixture's members are destroyed, so the shared configurations are emptied
    // while the registry and the fake print system still exist.
    void TearDown() override
    {
        SetEditedPrintConfig(PrintConfig());
        SetPrintingPrintConfig(PrintConfig());
    }

    Registry& R() { return registry.Get(); }
    // Loading overwrites the shared edited configuration, so edits not yet saved are lost. The
    // caller gets a copy, which later loads leave alone; a following SavePrintConfig works on the
    // shared one, not on that copy.
    PrintConfig Loaded()
    {
        LoadPrintConfig(R());
        return EditedPrintConfig();
    }

    SamplePlugIn::ScopedGlobalRegistry registry;
    FakePrintSystem fake;
    ScopedPrintSystem installed{fake};
    MessageBox::ScopedHook boxes{[](const MessageBox::Request&) { return IDOK; }};
};

// Holds the print-configuration lock on a thread of its own until released.
class LockHolder
{
public:
    // Returns only once the thread has reported that it owns the lock, so whatever the caller
    // starts next is certain to find it taken. Locking and unlocking happen on the same thread.
    LockHolder()
        : m_thread([this] {
              PrintConfigLock().Lock();
              m_held.SetEvent();
              m_release.Lock();
              PrintConfigLock().Unlock();
          })
    {
        m_held.Lock();
    }
    ~LockHolder() { Release(); }
    // May be called more than once: FinishesWhileLocked calls it and the destructor does so again.
    // After the first join the thread is no longer joinable, which makes the second call harmless.
    void Release()
    {
        m_release.SetEvent();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Event m_held{false, true};
    Event m_release{false, true};
    // Declared last because members are built in order: the thread starts using both events at
    // once, so they must exist before it.
    std::thread m_thread;
};

// Runs work on a thread; true when it finished within the time.
bool FinishesWhileLocked(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    // Taken before the worker starts, so the work cannot slip in ahead of the lock.
    LockHolder holder;
    std::thread worker([&] {
        work();
        done = true;
    });
    // Work that needs no lock has to be done within these 100 ms, so pass only short work. Work
    // that waits for the lock leaves done false, and the function returns false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool finished = done;
    // Must come before the join: a worker waiting for the lock would otherwise never end. The
    // check after the join shows that the work did complete once the lock was free.
    holder.Release();
    worker.join();
    EXPECT_TRUE(done);
    return finished;
}

} // namespace

TEST_F(PrintConfigTest, FreshSettingsGiveTheDefaults)
{
    const PrintConfig c = Loaded();
    EXPECT_EQ(c.ToWhat, 0);
    EXPECT_EQ(c.AlignBitmap, 1);
    EXPECT_TRUE(c.IndexLineOnBitmap);
    EXPECT_TRUE(c.CutMarksOn);
    EXPECT_EQ(c.FilenameUse, 1);
    EXPECT_EQ(c.FilenameExt, QStringLiteral("jpg"));
    EXPECT_EQ(c.BitmapDPI, 300);
    EXPECT_EQ(c.BitmapFormat, 10);
    EXPECT_EQ(c.BitmapQuality, 2);
    EXPECT_EQ(c.BreakupJobInto, 0) << "the registry's default, not the constructor's 20";
    EXPECT_EQ(FilenameNextNo, 1);
    EXPECT_EQ(c.Sharpen, (SharpenValues{false, 3, 50}));
    EXPECT_FALSE(c.PlugIn.valid);
    EXPECT_TRUE(c.Printer.name.isEmpty());
    // Loading from an empty registry and default construction give different values: strength 50
    // against 100, and 0 against 20 for BreakupJobInto.
    EXPECT_EQ(PrintConfig().Sharpen.Strength, 100);
    EXPECT_EQ(PrintConfig().BreakupJobInto, 20);
}

TEST_F(PrintConfigTest, OutOfRangeValuesAreClampedOrMasked)
{
    // Three treatments side by side. ToWhat and FilenameUse fall back to 0 outside their range, so
    // 7 and -1 both load as 0. BitmapRotate keeps its two lowest bits: 6 is binary 110 and gives
    // 2, -1 has all bits set and gives 3. AlignBitmap is taken as stored. The member pointer lets
    // one loop read whichever field a row is about.
    const struct
    {
        const char* entry;
        int stored;
        int PrintConfig::*field;
        int loaded;
    } cases[] = {
        {"ToWhat", 7, &PrintConfig::ToWhat, 0},
        {"ToWhat", -1, &PrintConfig::ToWhat, 0},
        {"ToWhat", 2, &PrintConfig::ToWhat, 2},
        {"FilenameUse", 2, &PrintConfig::FilenameUse, 0},
        {"FilenameUse", 0, &PrintConfig::FilenameUse, 0},
        {"BitmapRotate", 6, &PrintConfig::BitmapRotate, 2},
        {"BitmapRotate", -1, &PrintConfig::BitmapRotate, 3},
        {"AlignBitmap", 42, &PrintConfig::AlignBitmap, 42},
    };
    for (const auto& c : cases) {
        R().WriteProfileInt(kPrint, QLatin1String(c.entry), c.stored);
        EXPECT_EQ(Loaded().*c.field, c.loaded) << c.entry << " " << c.stored;
    }
    R().WriteProfileInt(kPrint, QStringLiteral("CutMarksOn"), 5);
    R().WriteProfileInt(kPrint, QStringLiteral("IndexLineOnBitmap"), 0);
    EXPECT_TRUE(Loaded().CutMarksOn) << "any non-zero integer is true";
    EXPECT_FALSE(Loaded().IndexLineOnBitmap);
}

TEST_F(PrintConfigTest, LegacyValuesAreDefaultsAndGoAtTheNextSave)
{
    // One old path feeds both the printer and the bitmap path, and the old profile feeds the
    // bitmap profile.
    R().WriteProfileString(kPrint, QStringLiteral("FilenamePath"), QStringLiteral("/srv/out"));
    R().WriteProfileString(kPrint, QStringLiteral("IcmProfile"), QStringLiteral("sRGB.icc"));
    PrintConfig c = Loaded();
    EXPECT_EQ(c.FilenamePathPrinter, QStringLiteral("/srv/out"));
    EXPECT_EQ(c.FilenamePathBitmap, QStringLiteral("/srv/out"));
    EXPECT_EQ(c.IcmProfileBitmap, QStringLiteral("sRGB.icc"));

    // Saves the shared configuration that Loaded has just filled. The values are written under
    // their new names and the old entries are deleted, so the old ones have to be loaded before a
    // save or they are lost.
    SavePrintConfig(R());
    EXPECT_FALSE(R().SectionKey(kPrint, false).HasValue(QStringLiteral("FilenamePath")));
    EXPECT_FALSE(R().SectionKey(kPrint, false).HasValue(QStringLiteral("IcmProfile")));
    EXPECT_EQ(R().GetProfileString(kPrint, QStringLiteral("FilenamePathPrinter")), QStringLiteral("/srv/out"));
    EXPECT_EQ(R().GetProfileString(kPrint, QStringLiteral("FilenamePathBitmap")), QStringLiteral("/srv/out"));
    EXPECT_EQ(R().GetProfileString(kPrint, QStringLiteral("IcmProfileBitmap")), QStringLiteral("sRGB.icc"));

    // The successors win over what legacy values are left.
    R().WriteProfileString(kPrint, QStringLiteral("FilenamePath"), QStringLiteral("/old"));
    EXPECT_EQ(Loaded().FilenamePathBitmap, QStringLiteral("/srv/out"));
}

TEST_F(PrintConfigTest, SavedConfigurationLoadsBackAndRegistryOnlyValuesAreNotWritten)
{
    // The values differ from the loading defaults checked in the first test, so a field that was
    // not saved would come back visibly wrong.
    PrintConfig c;
    c.ToWhat = 1;
    c.Printer.name = QStringLiteral("Photo");
    ASSERT_TRUE(c.Printer.FetchDevMode());
    c.Printer.SetIcmProfile(QStringLiteral("own.icc"));
    c.IcmProfileBitmap = QStringLiteral("bitmap.icc");
    c.PickBestSize = 2;
    c.UseCustomSizesOnly = c.SendSeparatePages = c.ToFile = c.ToFileCopies = true;
    c.AlignBitmap = 5;
    c.AlignScript = 9;
    c.IndexLineOnBitmap = c.CutMarksOn = false;
    c.FilenamePathPrinter = QStringLiteral("/p");
    c.FilenamePathBitmap = QStringLiteral("/b");
    c.FilenamePre = QStringLiteral("pre");
    c.FilenamePost = QStringLiteral("post");
    c.FilenameUse = 0;
    c.FilenameExt = QStringLiteral("png");
    c.LUT = QStringLiteral("{lut}");
    c.BitmapDPI = 200;
    c.BitmapFormat = 75;
    c.BitmapRotate = 3;
    c.Sharpen = SharpenValues{true, 7, 60};
    c.RIPPath = QStringLiteral("C:\\rip");
    c.BreakupJob = true;
    c.BreakupJobInto = 5;
    c.BitmapQuality = 9;
    SetEditedPrintConfig(c);
    // The counter is a global outside PrintConfig, yet it is saved and loaded along with it.
    FilenameNextNo = 41;
    SavePrintConfig(R());

    for (const char* never : {"BreakupJob", "BreakupJobInto", "BitmapQuality", "IndexLineOnScript"})
        EXPECT_FALSE(R().SectionKey(kPrint, false).HasValue(QLatin1String(never))) << never;

    // Wipes what is in memory, so that everything compared below, including the counter of 41,
    // must have come from the registry.
    SetEditedPrintConfig(PrintConfig());
    FilenameNextNo = 1;
    const PrintConfig l = Loaded();
    EXPECT_EQ(l.ToWhat, 1);
    EXPECT_EQ(l.Printer.name, QStringLiteral("Photo"));
    EXPECT_EQ(l.Printer.GetDevMode(), c.Printer.GetDevMode());
    EXPECT_EQ(l.Printer.icmProfile, QStringLiteral("own.icc"));
    // This field was not set above; loading fills it from the profile stored with the printer.
    EXPECT_EQ(l.PrinterIcmProfile, QStringLiteral("own.icc"));
    EXPECT_EQ(l.IcmProfileBitmap, QStringLiteral("bitmap.icc"));
    EXPECT_EQ(l.PickBestSize, 2);
    EXPECT_TRUE(l.UseCustomSizesOnly && l.SendSeparatePages && l.ToFile && l.ToFileCopies);
    EXPECT_EQ(l.AlignBitmap, 5);
    EXPECT_EQ(l.AlignScript, 9);
    EXPECT_FALSE(l.IndexLineOnBitmap || l.CutMarksOn);
    EXPECT_EQ(l.FilenamePathPrinter, QStringLiteral("/p"));
    EXPECT_EQ(l.FilenamePathBitmap, QStringLiteral("/b"));
    EXPECT_EQ(l.FilenamePre, QStringLiteral("pre"));
    EXPECT_EQ(l.FilenamePost, QStringLiteral("post"));
    EXPECT_EQ(l.FilenameUse, 0);
    EXPECT_EQ(l.FilenameExt, QStringLiteral("png"));
    EXPECT_EQ(l.LUT, QStringLiteral("{lut}"));
    EXPECT_EQ(l.BitmapDPI, 200);
    EXPECT_EQ(l.BitmapFormat, 75);
    EXPECT_EQ(l.BitmapRotate, 3);
    EXPECT_EQ(l.Sharpen, (SharpenValues{true, 7, 60}));
    EXPECT_EQ(l.RIPPath, QStringLiteral("C:\\rip"));
    // These three were set to true, 5 and 9 but are not written, so they load as their defaults.
    EXPECT_FALSE(l.BreakupJob);
    EXPECT_EQ(l.BreakupJobInto, 0);
    EXPECT_EQ(l.BitmapQuality, 2);
    EXPECT_EQ(FilenameNextNo, 41);
}

TEST_F(PrintConfigTest, PlugInChoiceIsKeptByItsClassId)
{
    const QString section = GetPlugInSettingsSection();
    EXPECT_EQ(section, QStringLiteral("Print\\BmpDump"));

    // The id is read in lower case and written back in upper case, so its text can change with a
    // save though the class stays the same.
    R().WriteProfileString(section, QStringLiteral("Current"), QStringLiteral("{a0109269-c43f-4d1d-990a-07d04b18f4d6}"));
    PrintConfig c = Loaded();
    ASSERT_TRUE(c.PlugIn.valid);
    EXPECT_EQ(c.PlugIn.clsid, SamplePlugIn::kClsid);
    EXPECT_EQ(c.PlugIn.name, QStringLiteral("Folder output"));
    SavePrintConfig(R());
    EXPECT_EQ(R().GetProfileString(section, QStringLiteral("Current")), QStringLiteral("{A0109269-C43F-4D1D-990A-07D04B18F4D6}"));

    // Text that is no class id loads as no plug-in, and the next save deletes the entry instead of
    // keeping the text.
    R().WriteProfileString(section, QStringLiteral("Current"), QStringLiteral("{not a class id}"));
    EXPECT_FALSE(Loaded().PlugIn.valid);
    SavePrintConfig(R());
    EXPECT_FALSE(R().SectionKey(section, false).HasValue(QStringLiteral("Current")));
}

TEST_F(PrintConfigTest, DestinationNamesPathsAndProfilesByDestination)
{
    PrintConfig c;
    c.Printer.name = QStringLiteral("Photo");
    c.PlugIn = ComponentInfo(SamplePlugIn::kClsid);
    c.FilenamePathPrinter = QStringLiteral("/p");
    c.FilenamePathBitmap = QStringLiteral("/b");
    c.PrinterIcmProfile = QStringLiteral("printer.icc");
    c.IcmProfileBitmap = QStringLiteral("bitmap.icc");
    c.PlugInIcmProfile = QStringLiteral("plugin.icc");
    // The format matters to the name of a bitmap destination alone. A format without a name, such
    // as 5, leaves the brackets empty. A plug-in has no output path here, and a destination
    // outside 0 to 2 takes the printer's name but has neither path nor profile.
    const struct
    {
        int toWhat;
        int format;
        QString name;
        QString path;
        QString profile;
    } cases[] = {
        {0, 10, QStringLiteral("Photo"), QStringLiteral("/p"), QStringLiteral("printer.icc")},
        {1, 4, QStringLiteral("Bitmap (TGA)"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {1, 3, QStringLiteral("Bitmap (TIFF)"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {1, 6, QStringLiteral("Bitmap (BMP)"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {1, 10, QStringLiteral("Bitmap (JPEG)"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {1, 75, QStringLiteral("Bitmap (PNG)"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {1, 5, QStringLiteral("Bitmap ()"), QStringLiteral("/b"), QStringLiteral("bitmap.icc")},
        {2, 10, QStringLiteral("Folder output"), QString(), QStringLiteral("plugin.icc")},
        {5, 10, QStringLiteral("Photo"), QString(), QString()},
    };
    for (const auto& k : cases) {
        c.ToWhat = k.toWhat;
        c.BitmapFormat = k.format;
        EXPECT_EQ(c.GetDestinationName(false), k.name) << k.toWhat << " " << k.format;
        EXPECT_EQ(c.GetOutputPath(), k.path) << k.toWhat;
        EXPECT_EQ(c.GetOutputIcmProfile(), k.profile) << k.toWhat;
    }
    c.ToWhat = 0;
    // Asking for the full name puts a network-style prefix before the printer. Only the two ends
    // are compared; what stands between them is left open.
    EXPECT_TRUE(c.GetDestinationName(true).startsWith(QStringLiteral("\\\\")));
    EXPECT_TRUE(c.GetDestinationName(true).endsWith(QStringLiteral("\\Photo")));
    c.ToWhat = 2;
    c.PlugIn.name.clear();
    EXPECT_EQ(c.GetDestinationName(false), QStringLiteral("Quillmark.FolderDump")) << "the ProgID without a name";
}

TEST_F(PrintConfigTest, SettingProfilesPrintersAndPlugIns)
{
    PrintConfig c;
    // The printer was added with a full profile path, of which only the file name is kept.
    c.SetPrinter(PrinterRecord(QStringLiteral("Photo")));
    EXPECT_EQ(c.PrinterIcmProfile, QStringLiteral("lab8.icc")) << "the printer's default";
    c.SetOutputIcmProfile(QStringLiteral("chosen.icc"));
    EXPECT_EQ(c.PrinterIcmProfile, QStringLiteral("chosen.icc"));
    EXPECT_EQ(c.Printer.icmProfile, QStringLiteral("chosen.icc"));

    // The profile now goes to the bitmap field, and the printer's choice made above must survive
    // the switch.
    c.ToWhat = 1;
    c.SetOutputIcmProfile(QStringLiteral("bitmap.icc"));
    EXPECT_EQ(c.IcmProfileBitmap, QStringLiteral("bitmap.icc"));
    EXPECT_EQ(c.PrinterIcmProfile, QStringLiteral("chosen.icc"));

    c.ToWhat = 2;
    c.SetPlugIn(ComponentInfo(SamplePlugIn::kClsid));
    EXPECT_TRUE(c.PlugInIcmProfile.isEmpty());
    c.SetOutputIcmProfile(QStringLiteral("/icc/plugin.icc"));
    EXPECT_EQ(c.PlugInIcmProfile, QStringLiteral("/icc/plugin.icc"));
    // A second configuration shares no members with the first, so it can only find the profile
    // where the plug-in's settings are stored.
    PrintConfig other;
    other.SetPlugIn(ComponentInfo(SamplePlugIn::kClsid));
    EXPECT_EQ(other.PlugInIcmProfile, QStringLiteral("/icc/plugin.icc")) << "the plug-in kept it in its own settings";

    c.ToWhat = 3;
    c.SetOutputIcmProfile(QStringLiteral("nowhere.icc"));
    EXPECT_EQ(c.GetOutputIcmProfile(), QString());
}

TEST_F(PrintConfigTest, CopiesTakeTheLockAndACopyOntoItselfDoesNot)
{
    // A reference to the shared object, not a copy, so the edits below act on what the snapshot is
    // taken from.
    PrintConfig& edited = EditedPrintConfig();
    edited.FilenamePre = QStringLiteral("edited");
    edited.Printer.name = QStringLiteral("Photo");
    ASSERT_TRUE(edited.Printer.FetchDevMode());

    EXPECT_TRUE(FinishesWhileLocked([&] { CopyPrintConfig(edited, edited); })) << "no lock for a copy onto itself";
    EXPECT_FALSE(FinishesWhileLocked([&] { SetPrintingPrintConfig(edited); })) << "the snapshot waits for the lock";
    EXPECT_FALSE(FinishesWhileLocked([&] { const PrintConfig copy(edited); })) << "so does the copy constructor";
    EXPECT_FALSE(FinishesWhileLocked([&] { edited.SetOutputIcmProfile(QStringLiteral("x.icc")); }))
        << "the profile changes under the lock too";

    // Made by the SetPrintingPrintConfig call above. That call returned false only because it had
    // to wait; it completed as soon as the lock was released.
    const PrintConfig& snapshot = PrintingPrintConfig();
    EXPECT_EQ(snapshot.FilenamePre, QStringLiteral("edited"));
    EXPECT_EQ(snapshot.Printer.GetDevMode(), edited.Printer.GetDevMode());
    // Equal contents at different addresses: the snapshot needs a buffer of its own, whereas a
    // plain QByteArray copy would share one through Qt's implicit sharing.
    EXPECT_NE(snapshot.Printer.GetDevMode().constData(), edited.Printer.GetDevMode().constData());
    edited.FilenamePre = QStringLiteral("changed later");
    EXPECT_EQ(snapshot.FilenamePre, QStringLiteral("edited"));
}
