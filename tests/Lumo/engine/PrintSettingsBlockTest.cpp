/*
 * Checks, byte for byte, the settings block that a print configuration and the colour settings are
 * turned into, for a printer, for bitmap files and for a plug-in. The fixture's Write runs
 * WritePrintSettings on a fresh block with services that lead to a temporary folder and a fake
 * plug-in; WriteResult does the same and turns a raised exception into its HRESULT. The expected
 * bytes are spelled out with LittleEndianBytes, with Tail adding the fields that close the block.
 * The last test fetches the block through a server task and a client and compares it with what
 * Write gives.
 */
#include "Lumo/engine/BuildPrintSettings.h"
#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/ConfiguredPrintSettings.h"
#include "Lumo/engine/PrintSettings.h"
#include "Lumo/engine/RIPClient.h"
#include "Lumo/foundation/COleException.h"
#include "Lumo/print/IPlugInRotation.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/DevMode.h"
#include "platform/Registry.h"

#include "../print/LittleEndianBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace
{

const Guid kFakeClass{0x6B1F0C2A, 0x1D2E, 0x4F30, {0x91, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};

// A printer plug-in with answers set by the test; the rotation and settings interfaces can be
// left out, and any slot can be made to fail.
class FakePlugIn : public IPrinterPlugIn, public IPlugInSettings, public IPlugInRotation
{
public:
    struct Behaviour
    {
        PlugInFileFormat format{75, 600, 3};
        PlugInRotation rotation{2.5f, 1, 0, 1};
        PlugInSharpen sharpen{1, 5, 80};
        bool hasRotation = true;
        bool hasSettings = true;
        HRESULT formatResult = S_OK;
        HRESULT sharpenResult = S_OK;
    };

    // The behaviour is copied, so a later change in the test reaches only the plug-ins made after
    // it.
    explicit FakePlugIn(const Behaviour& behaviour) : m_b(behaviour) {}

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        *object = nullptr;
        // IUnknown is answered through the printer interface, because each query for it must give
        // the same pointer and a direct cast would be ambiguous among the three bases.
        if (iid == IUnknown::kIid || iid == IPrinterPlugIn::kIid)
            *object = static_cast<IPrinterPlugIn*>(this);
        else if (iid == IPlugInSettings::kIid && m_b.hasSettings)
            *object = static_cast<IPlugInSettings*>(this);
        else if (iid == IPlugInRotation::kIid && m_b.hasRotation)
            *object = static_cast<IPlugInRotation*>(this);
        if (!*object)
            return E_NOINTERFACE;
        // By the rules of COM the pointer handed out carries a reference of its own, which the
        // caller releases.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetFileFormat(PlugInFileFormat* format) override
    {
        *format = m_b.format;
        return m_b.formatResult;
    }
    HRESULT StartJob(const CString&, const CString&) override { return S_OK; }
    HRESULT StartPage(const CString&, int) override { return S_OK; }
    HRESULT GetPageFilePath(const CString&, const CString&, const CString&, float, float, int, CString*) override
    {
        return E_NOTIMPL;
    }
    HRESULT PageFileDone(const CString&, int) override { return S_OK; }
    HRESULT EndPage(int) override { return S_OK; }
    HRESULT EndJob(int) override { return S_OK; }

    HRESULT ShowProperties(QWidget*) override { return S_FALSE; }
    HRESULT GetOutputProfile(CString* path) override
    {
        path->clear();
        return S_OK;
    }
    HRESULT SetOutputProfile(const CString&) override { return S_OK; }
    HRESULT GetLut(Variant*) override { return S_OK; }
    HRESULT GetSharpen(PlugInSharpen* sharpen) override
    {
        *sharpen = m_b.sharpen;
        return m_b.sharpenResult;
    }

    HRESULT GetRotation(PlugInRotation* rotation) override
    {
        *rotation = m_b.rotation;
        return S_OK;
    }

private:
    // Private, so that the object can only end through Release.
    virtual ~FakePlugIn() = default;
    Behaviour m_b;
    // Starts at 1: whoever creates the object holds the first reference.
    std::atomic<ULONG> m_refs{1};
};

class PrintSettingsBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The factory reads plugIn when it is called, not here, so a test can still change the
        // answers after SetUp.
        loader.RegisterClass(PlugInLoader::Entry{kFakeClass, "Fake Plug-in", QString(), {kCatidPrinterPlugIn}, QString()},
                             [this]() -> IUnknown* { return static_cast<IPrinterPlugIn*>(new FakePlugIn(plugIn)); });
    }

    QByteArray Write(const PrintConfig& config, const CColorManagement::Settings& colour)
    {
        PrintSettings block;
        WritePrintSettings(block, config, colour, services);
        return block.Bytes();
    }

    // Raises? Then the HRESULT of the OLE exception; S_OK when the block was written.
    HRESULT WriteResult(const PrintConfig& config, const CColorManagement::Settings& colour)
    {
        try
        {
            Write(config, colour);
            return S_OK;
        }
        catch (CException* e)
        {
            // The HRESULT is taken first, since Delete frees the exception, which is caught by
            // pointer and belongs to the handler.
            const HRESULT hr = COleException::Process(e);
            e->Delete();
            return hr;
        }
    }

    // Returns the full path. The file is flushed and closed when it goes out of scope, so the
    // caller can read it at once; a subfolder in the name must exist already.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Fields 10 to 23 of a configuration.
    static LittleEndianBytes& Tail(LittleEndianBytes& b, const PrintConfig& c, const QString& outputPath)
    {
        // Fits configurations with FilenameUse 0 or 1 and alignments from 0 to 9, since these are
        // written here without the mapping that other values need. The first byte is the paper
        // code, 0 for these outputs.
        return b.u8(0).u8(c.SendSeparatePages).u8(BYTE(c.AlignBitmap)).u8(BYTE(c.AlignScript))
            .u8(c.IndexLineOnBitmap).u8(c.IndexLineOnScript).u8(c.CutMarksOn ? 3 : 0).u8(c.ToFile)
            .str(outputPath).str(c.FilenamePre).u8(c.FilenameUse == 0 ? 1 : 2).str(c.FilenamePost)
            .str(c.FilenameExt).str(c.LUT);
    }

    // Names no output profile, so with colour management on the block holds a zero length in its
    // place until a test sets IcmProfileBitmap.
    static PrintConfig BitmapConfig()
    {
        PrintConfig config;
        config.ToWhat = 1;
        config.BitmapFormat = kBitmapFormatJpeg;
        config.BitmapDPI = 300;
        config.BitmapQuality = 2;
        config.BitmapRotate = 0;
        config.FilenamePathBitmap = "/srv/out";
        config.FilenamePre = "img_";
        config.LUT = "{lut}";
        return config;
    }

    static CColorManagement::Settings ColourOn()
    {
        CColorManagement::Settings colour;
        colour.Enabled = true;
        colour.Intent = 0;
        colour.BitmapSpace = 1;
        return colour;
    }

    // Declared before the registry and the services, which use paths in it; members are destroyed
    // in reverse order, so the folder goes last.
    QTemporaryDir dir;
    PlugInLoader loader{QStringList()};
    Registry registry{dir.filePath("settings.reg")};
    FakePlugIn::Behaviour plugIn;
    // Relative profile names are looked up in the temporary folder, which keeps the tests away
    // from the profiles installed on the machine.
    PrintSettingsServices services{loader, registry, [this](const CString& name) {
                                       return QDir::isAbsolutePath(name) ? name : dir.filePath(name);
                                   }};
};

TEST_F(PrintSettingsBlockTest, PrinterWithColourManagementOff)
{
    PrintConfig config;
    config.ToWhat = 0;
    config.Printer.name = "Studio Printer";
    DevMode mode;
    mode.SetOption("opt", QString(1007, 'v')); // 88 + "opt=" + 1007 + "\n" = 1100 bytes
    // The length needs more than one byte: 1100 is 0x044C, and cut to a single byte it would read
    // as 76.
    ASSERT_EQ(mode.ToBytes().size(), 1100);
    ASSERT_TRUE(config.Printer.SetDevMode(mode.ToBytes()));
    config.FilenamePathPrinter = "/srv/print";
    config.PickBestSize = 1;
    config.UseCustomSizesOnly = true;
    config.AlignBitmap = 5;
    config.AlignScript = 12;
    config.FilenameUse = 1;
    config.CutMarksOn = true;

    LittleEndianBytes expected;
    expected.u32(2451939).u8(0).u8(1).str("Studio Printer").u32(1100).raw(mode.ToBytes());
    // Picking 1 together with custom sizes only gives paper code 2. Alignment 5 is kept, while 12
    // lies above 9 and becomes 0. Cut marks are written as 3, and FilenameUse 1 as 2.
    expected.u8(2).u8(config.SendSeparatePages).u8(5).u8(0).u8(config.IndexLineOnBitmap).u8(config.IndexLineOnScript)
        .u8(3).u8(config.ToFile).str("/srv/print").str(config.FilenamePre).u8(2).str(config.FilenamePost)
        .str(config.FilenameExt).str(config.LUT);
    EXPECT_EQ(Write(config, CColorManagement::Settings()), expected.bytes);

    config.Printer.ClearDevMode();
    const QByteArray withoutMode = Write(config, CColorManagement::Settings());
    // The device mode's length lies at 21: four bytes of the leading number, one for colour
    // management, one for the kind of output, and 15 for the name, which takes one byte more than
    // its 14 characters.
    EXPECT_EQ(withoutMode.mid(1 + 4 + 1 + 15, 4), LittleEndianBytes().u32(0).bytes);
}

TEST_F(PrintSettingsBlockTest, BitmapFilesWithAndWithoutSharpening)
{
    PrintConfig config = BitmapConfig();
    LittleEndianBytes plain;
    // After the leading number come colour management on (1), intent 0 written as 1, colour space
    // 1, and 2 for output to files. Behind the name stand resolution, format and quality; the zero
    // angle is followed by 255, which means no rotation.
    plain.u32(2452674).u8(1).u8(1).u8(1).u8(2).str("Bitmap (JPEG)").u16(300).u16(10).u16(2).u8(0).u32(0).u8(255);
    plain.u32(0); // no output profile
    Tail(plain, config, "/srv/out");
    EXPECT_EQ(Write(config, ColourOn()), plain.bytes);

    config.Sharpen = SharpenValues{true, 3, 50};
    LittleEndianBytes sharp;
    // Sharpening changes the leading number and puts its two values between the rotation byte and
    // the length of the output profile, so a reader has to know the number before it can find what
    // follows.
    sharp.u32(2454730).u8(1).u8(1).u8(1).u8(2).str("Bitmap (JPEG)").u16(300).u16(10).u16(2).u8(0).u32(0).u8(255);
    sharp.u16(3).u16(50).u32(0);
    Tail(sharp, config, "/srv/out");
    EXPECT_EQ(Write(config, ColourOn()), sharp.bytes);
}

TEST_F(PrintSettingsBlockTest, ProfilesTravelWhole)
{
    // The length is given because the bytes contain a zero: without it the array would end after
    // the 20 characters of text.
    const QByteArray source("source-profile-bytes\0\x01\x02", 23);
    const QByteArray output("output profile");
    CColorManagement::Settings colour = ColourOn();
    colour.SoftProofing = true;
    colour.Intent = 3;
    colour.BitmapSpace = -2;
    colour.BitmapSpaceIccFile = WriteFile("source.icc", source);
    WriteFile("printer.icc", output);
    PrintConfig config = BitmapConfig();
    config.IcmProfileBitmap = "printer.icc"; // resolved against the colour folders

    LittleEndianBytes expected;
    // Soft proofing turns the first byte into 2, and intent 3 is written as 4. Space -2 becomes
    // 255, and then the length and bytes of the source profile follow directly, before the kind of
    // output.
    expected.u32(2452674).u8(2).u8(4).u8(255).u32(23).raw(source);
    expected.u8(2).str("Bitmap (JPEG)").u16(300).u16(10).u16(2).u8(0).u32(0).u8(255);
    expected.u32(DWORD(output.size())).raw(output);
    Tail(expected, config, "/srv/out");
    EXPECT_EQ(Write(config, colour), expected.bytes);

    // Unreadable profiles fail the block.
    colour.BitmapSpaceIccFile = dir.filePath("missing.icc");
    EXPECT_EQ(WriteResult(config, colour), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // With a numbered colour space no source profile is read, so the next error can only come from
    // the output profile.
    colour.BitmapSpace = 1;
    config.IcmProfileBitmap = "gone.icc";
    EXPECT_EQ(WriteResult(config, colour), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // With colour management off neither profile is read.
    colour.Enabled = false;
    EXPECT_EQ(WriteResult(config, colour), S_OK);
}

TEST_F(PrintSettingsBlockTest, OutputProfileNamesLeadToTheUsersColourFolder)
{
    // The environment belongs to the whole process, so the old value, or its absence, is put back
    // at the end for the tests that follow.
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    QDir(dir.path()).mkpath("icc");
    WriteFile("icc/mine.icc", "my profile");
    services.resolveProfile = nullptr; // the colour folders
    PrintConfig config = BitmapConfig();
    config.IcmProfileBitmap = "mine.icc";
    const QByteArray block = Write(config, ColourOn());
    // The profile is found in the icc folder below XDG_DATA_HOME and travels as its length, 10,
    // followed by its bytes.
    EXPECT_TRUE(block.contains(LittleEndianBytes().u32(10).raw("my profile").bytes));
    config.IcmProfileBitmap = "C:\\Profiles\\mine.icc";
    // A path with a drive and backslashes is refused as a name, not reported as a missing file.
    EXPECT_EQ(WriteResult(config, ColourOn()), HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    if (hadData)
        qputenv("XDG_DATA_HOME", oldData);
    else
        qunsetenv("XDG_DATA_HOME");
}

TEST_F(PrintSettingsBlockTest, PlugInOutput)
{
    PrintConfig config;
    config.ToWhat = 2;
    config.PlugIn = ComponentInfo(kFakeClass);
    config.PlugIn.name = "Fake Plug-in";

    LittleEndianBytes expected;
    expected.u32(2454730).u8(0).u8(2).str("Fake Plug-in");
    // The first two values of the file format change places: 75, 600, 3 is written as 600, 75, 3.
    // Rotation mode 1 sets the lowest bit and a direction other than zero adds 0x10, which gives
    // 0x11. The sharpening values 5 and 80 come from the plug-in, not from the configuration.
    expected.u16(600).u16(75).u16(3).u8(0).f32(2.5f).u8(0x11).u16(5).u16(80);
    Tail(expected, config, QString());
    EXPECT_EQ(Write(config, CColorManagement::Settings()), expected.bytes);

    // Modes 1 and 2 differ in the lowest bit, and any direction but zero counts as set, so 7 gives
    // 0x10. Mode 0 and an unknown mode both give 255, whatever the direction.
    struct Case
    {
        const char* name;
        DWORD mode;
        WORD direction;
        BYTE flags;
    } cases[] = {{"none", 0, 1, 255}, {"by width", 1, 0, 0x01}, {"by height", 2, 0, 0x00},
                 {"by height, direction", 2, 7, 0x10}, {"unknown mode", 9, 1, 255}};
    for (const Case& c : cases)
    {
        plugIn.rotation = PlugInRotation{1.0f, c.mode, 1, c.direction};
        const QByteArray bytes = Write(config, CColorManagement::Settings());
        // The flags lie at 30: the leading number (4), colour management off (1), the kind of
        // output (1), the name with its extra byte (13), three 16-bit values (6), a zero byte (1)
        // and the angle (4).
        EXPECT_EQ(BYTE(bytes.at(4 + 1 + 1 + 13 + 6 + 1 + 4)), c.flags) << c.name;
    }

    // Without rotation and settings interfaces: zeros, no sharpening.
    plugIn.hasRotation = false;
    plugIn.hasSettings = false;
    LittleEndianBytes bare;
    bare.u32(2452674).u8(0).u8(2).str("Fake Plug-in").u16(600).u16(75).u16(3).u8(0).f32(0).u8(255);
    Tail(bare, config, QString());
    EXPECT_EQ(Write(config, CColorManagement::Settings()), bare.bytes);

    // A plug-in whose sharpening cannot be asked is not sharpened.
    plugIn.hasSettings = true;
    plugIn.sharpenResult = E_FAIL;
    EXPECT_EQ(Write(config, CColorManagement::Settings()).left(4), LittleEndianBytes().u32(2452674).bytes);
}

// A plug-in that cannot tell its file format stops the block, and its own HRESULT reaches the
// caller unchanged. This differs from failed sharpening, which only leaves the sharpening out.
TEST_F(PrintSettingsBlockTest, PlugInFailuresFailTheBlock)
{
    PrintConfig config;
    config.ToWhat = 2;
    config.PlugIn = ComponentInfo(kFakeClass);
    plugIn.formatResult = HRESULT(0x80040201);
    EXPECT_EQ(WriteResult(config, CColorManagement::Settings()), HRESULT(0x80040201));
    config.PlugIn = ComponentInfo(Guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    EXPECT_EQ(WriteResult(config, CColorManagement::Settings()), REGDB_E_CLASSNOTREG);
}

TEST_F(PrintSettingsBlockTest, Codes)
{
    // Values outside 0 to 9 fall back to 0 in both mappings, except space -2, which becomes 255 to
    // announce an embedded source profile.
    struct Case
    {
        int value;
        BYTE align;
        BYTE space;
    } cases[] = {{-2, 0, 255}, {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {9, 9, 9}, {10, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(MapAlignCode(c.value), c.align) << c.value;
        EXPECT_EQ(MapSpaceCode(c.value), c.space) << c.value;
    }

    // Fields 10 and 20 and the intent, by value; the bytes are at fixed places in a printer block
    // without device mode and with colour management off (the intent with it on).
    PrintConfig config;
    config.Printer.name = "P";
    // Field 10 starts at 12: the leading number, colour management off, the kind of output, two
    // bytes for the name of one character, and a device mode length of zero with nothing behind
    // it.
    const int tail = 4 + 1 + 1 + 2 + 4;
    // Custom sizes only turns code 1 into 2 when 1 is picked; with 0 picked it changes nothing. A
    // pick of 3 is unknown and gives 0.
    struct Paper
    {
        int pick;
        bool customOnly;
        BYTE code;
    } papers[] = {{0, true, 0}, {1, false, 1}, {1, true, 2}, {2, false, 3}, {3, false, 0}};
    for (const Paper& p : papers)
    {
        config.PickBestSize = p.pick;
        config.UseCustomSizesOnly = p.customOnly;
        EXPECT_EQ(BYTE(Write(config, CColorManagement::Settings()).at(tail)), p.code) << p.pick;
    }
    for (const auto& [use, code] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}, std::pair{-1, 0}})
    {
        config.FilenameUse = use;
        // Field 20 follows eight fields of one byte and two empty strings, the output path and the
        // name's first part, which take one byte each: 12 + 8 + 1 + 1 = 22.
        EXPECT_EQ(BYTE(Write(config, CColorManagement::Settings()).at(tail + 8 + 1 + 1)), code) << use;
    }
    CColorManagement::Settings colour = ColourOn();
    // Known intents are written one higher, which leaves 0 for values out of range such as 4 and
    // -1.
    for (const auto& [intent, code] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{3, 4}, std::pair{4, 0}, std::pair{-1, 0}})
    {
        colour.Intent = intent;
        EXPECT_EQ(BYTE(Write(config, colour).at(5)), code) << intent;
    }
}

TEST_F(PrintSettingsBlockTest, ReadFileBytes)
{
    EXPECT_TRUE(ReadFileBytes(CString()).isEmpty());
    // Larger than 65535 bytes, so a size or a single read limited to 16 bits would lose the end.
    const QByteArray bytes(70000, '\x5A');
    EXPECT_EQ(ReadFileBytes(WriteFile("big.icc", bytes)), bytes);
    // A folder exists but cannot be read as a file, so it must report denied access and not a
    // missing file.
    for (const auto& [path, hr] : {std::pair{dir.filePath("none.icc"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
                                  std::pair{dir.path(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)}})
    {
        try
        {
            ReadFileBytes(path);
            // Reached only if no exception was raised, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << path.toStdString();
        }
        catch (CException* e)
        {
            EXPECT_EQ(COleException::Process(e), hr) << path.toStdString();
            e->Delete();
        }
    }
}

TEST_F(PrintSettingsBlockTest, ClientsFetchTheEditedConfiguration)
{
    PrintConfig edited = BitmapConfig();
    CColorManagement::Settings colour = ColourOn();
    CColorManagement management;
    management.SetSettings(std::make_shared<const CColorManagement::Settings>(colour));
    // The source looks at the configuration and the colour settings again for each request, so
    // both have to outlive it; the task is declared after them and is therefore destroyed first.
    auto source = std::make_shared<ConfiguredPrintSettings>(edited, management, services);
    ClientConnections connections;
    RpcServer::Options options;
    options.directory = dir.path();
    CRIPServerTask task(nullptr, "rip_block", source, connections, options);
    task.StartServer();
    // Checked before the client opens, since a server that failed to start would only show up as a
    // connection error.
    ASSERT_EQ(task.StartResult(), RPC_S_OK);

    RIPClient client;
    ASSERT_EQ(client.Open(dir.path(), "rip_block"), RPC_S_OK);
    ULONGLONG handle = 0;
    // Starts at a value other than 0, so that the check for 0 below cannot pass on a variable that
    // was left untouched.
    short status = -5;
    ASSERT_EQ(client.ConnectClient("app", "1", handle, status), RPC_S_OK);
    QByteArray block;
    ASSERT_EQ(client.GetPrintSettings(handle, block, status), RPC_S_OK);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(block, Write(edited, colour));

    // A change made since is in the next block.
    edited.FilenamePre = "next_";
    ASSERT_EQ(client.GetPrintSettings(handle, block, status), RPC_S_OK);
    EXPECT_EQ(block, Write(edited, colour));

    // An unreadable profile: status 0, an empty block.
    colour.BitmapSpace = -2;
    colour.BitmapSpaceIccFile = dir.filePath("missing.icc");
    management.SetSettings(std::make_shared<const CColorManagement::Settings>(colour));
    // The exception that WriteResult would see stays on the server's side. The call and the status
    // both report success, so a client can only tell the failure by the empty block.
    ASSERT_EQ(client.GetPrintSettings(handle, block, status), RPC_S_OK);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(block.isEmpty());
}

} // namespace
