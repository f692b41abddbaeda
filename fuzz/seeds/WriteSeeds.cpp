// Writes a starting corpus for every fuzz target: valid inputs made by the system's own writers,
// one file each, into <folder>/<target>/. Run it once before fuzzing:
//   fuzz_seeds corpus && fuzz_compound_file corpus/compound_file

#include "IccProfileFixture.h"
#include "JobFileFixture.h"
#include "PictureFixtures.h"
#include "PrintJobFixture.h"
#include "SpoolJobFixture.h"

#include "Lumo/app/CLumoEXE.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "Lumo/colour/LutList.h"
#include "Lumo/jobs/HotFolder.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/CPacks.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/CutList.h"
#include "Lumo/print/CutMarks.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/Corrections.h"
#include "Ostra/Guid.h"
#include "Ostra/IccReader.h"
#include "Ostra/StandardColorSpaces.h"
#include "Ostra/MemoryStream.h"
#include "Ostra/ObjectID.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"
#include "imaging/ImageUnits.h"
#include "imaging/JobImagesWriter.h"
#include "imaging/Lut.h"
#include "imaging/RenderParams.h"
#include "imaging/TargaWriter.h"
#include "platform/CompoundFileWriter.h"
#include "platform/Registry.h"
#include "platform/FakePrintSystem.h"
#include "platform/IcmColorSpace.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryStore.h"
#include "platform/RpcOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace
{

// The corpus folder from the command line. main sets it before the first seed function runs, and
// both the seeds and the scratch files of HotFolderSeeds are placed under it.
QString g_root;

// Creates the target's folder when it is missing and replaces a file of the same name, so a second
// run refreshes the corpus in place. A file that cannot be written is reported, and the run goes
// on with the next seed.
void Seed(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // The byte count is compared as well, so a short write is reported just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// Lends a fresh in-memory archive to the callback and returns the bytes collected there, which
// lets a whole record be built inside one Seed call.
QByteArray Written(const std::function<void(Archive&)>& write)
{
    ArchiveMemory ar(4096);
    write(ar);
    return ar.Bytes();
}

// Puts one selector byte before the data. Targets that handle several kinds of input take their
// choice from that byte, so the number given here has to match the target's own numbering.
QByteArray Prefixed(char selector, const QByteArray& bytes)
{
    return QByteArray(1, selector) + bytes;
}

// Encodes in memory. The result of write is not looked at: for a format without a Qt image plugin
// the returned bytes are empty.
QByteArray Encoded(const QImage& picture, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(picture);
    return buffer.data();
}

// One seed per kind of archive record. The selector tells the kinds apart: 0 strings, 1 blob, 2
// variants, 3 array, 4 object id, 5 corrections, and 7 for a row of all of them.
void ArchiveSeeds()
{
    Seed("archive_records", "narrow", Prefixed(0, Written([](Archive& ar) { ar.WriteString("C:/Jobs/Order 4711"); })));
    // 300 characters outside Latin-1: the text does not fit 8-bit characters and its length does
    // not fit one byte, unlike the "narrow" seed in both respects.
    Seed("archive_records", "wide", Prefixed(0, Written([](Archive& ar) { ar.WriteString(QString(300, QChar(0x263A))); })));
    Seed("archive_records", "blob", Prefixed(1, Written([](Archive& ar) { ar.WriteBlob(QByteArray("\1\2\3\4\5", 5)); })));
    Seed("archive_records", "variant-bstr", Prefixed(2, Written([](Archive& ar) {
             // The number after the type counts bytes, not characters: 4 bytes are the two UTF-16
             // units of "ab".
             ar.WriteInt16(WORD(VT_BSTR)).WriteInt32(DWORD(4));
             ar.Write("a\0b\0", 4);
         })));
    Seed("archive_records", "variant-r8", Prefixed(2, Written([](Archive& ar) { ar.WriteInt16(WORD(VT_R8)).WriteInt64(2.5); })));
    const auto array = [](Archive& ar) {
        ar.WriteInt16(WORD(VT_I2)).WriteInt32(DWORD(2));
        // Two dimensions, each as lower bound and element count: 3 elements from 0, then 2 from 1.
        // That makes 3 x 2 = 6 values, which the loop below must supply exactly; change a count
        // and the loop limit changes with it.
        ar.WriteInt32(LONG(0)).WriteInt32(DWORD(3)).WriteInt32(LONG(1)).WriteInt32(DWORD(2));
        for (std::int16_t v = 0; v < 6; ++v)
            ar.WriteInt16(v);
    };
    Seed("archive_records", "array", Prefixed(3, Written(array)));
    Seed("archive_records", "variant-array", Prefixed(2, Written([&](Archive& ar) {
             // The variant's own type word comes first, then the array, which states its element
             // type again.
             ar.WriteInt16(WORD(VT_ARRAY | VT_I2));
             array(ar);
         })));
    Seed("archive_records", "object-id", Prefixed(4, Written([](Archive& ar) { WriteObjectID(ar, NewObjectID()); })));
    Corrections c;
    c.Set(10, -20, 30, -5, 15, 22);
    Seed("archive_records", "corrections", Prefixed(5, Written([&](Archive& ar) { WriteCorrections(ar, c); })));
    // Different records back to back in one archive, so each reader has to stop exactly where the
    // next record begins.
    Seed("archive_records", "all", Prefixed(7, Written([&](Archive& ar) {
             ar.WriteString("short");
             ar.WriteBlob("blob");
             ar.WriteInt16(WORD(VT_I4)).WriteInt32(LONG(7));
             array(ar);
             WriteObjectID(ar, NewObjectID());
             WriteCorrections(ar, c);
             ar.WriteGuid(Guid::Create()).WriteSchema(0x0100);
         })));
}

// The picture store shared by the compound file, catalog and hot-folder seeds. It has two entries:
// "page1", a layout with two placements, and "single", a stored image used directly. The Add calls
// return the numbers by which later calls refer to an object, so every object is added before it
// is used.
JobImagesWriter PrintJobImages()
{
    JobImagesWriter w;
    // Frames are given as centre, then size: centre 0.5, 0.5 with size 1 x 1 covers the whole
    // picture.
    const ImagePlacement whole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1));
    const int page = w.AddLayout(ImageSize(ImageUnits::Inch, 4, 3));
    const int stored = w.AddImage(ImageSize(ImageUnits::Pixel, 6, 4), PictureFixtures::Patterned(6, 4, 2));
    // 50.8 x 38.1 mm is 2 x 1.5 inches. No picture is passed here; the "id" property set below
    // names "blue", the name under which AddBitmap stores one.
    const int served = w.AddImage(ImageSize(ImageUnits::Millimetre, 50.8, 38.1));
    const int frame = w.AddFrame(served);
    // The two placements split the 4 x 3 inch page. Relative centre 0.25 with width 0.5 is the
    // left half; centre 3 inches with width 2 runs from 2 to 4, the right half. One key is a
    // number and the other a string, so both kinds occur.
    w.AddToLayout(page, Variant(std::int16_t(0)), "left", ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1), whole, stored);
    w.AddToLayout(page, Variant(QStringLiteral("k")), "right", ImageFrame(ImageUnits::Inch, 3, 1.5, 2, 3), whole, frame);
    w.NameInLayout(page, Variant(QStringLiteral("image")), QString(), frame);
    w.SetProperty(served, "id", Variant(QStringLiteral("blue")));
    w.SetProperty(frame, "outline", Variant(std::int16_t(1)));
    w.AddEntry("page1", page, PictureFixtures::Patterned(4, 3, 9));
    w.AddEntry("single", stored);
    w.AddBitmap("blue", PictureFixtures::Patterned(5, 5, 4));
    return w;
}

void StorageSeeds()
{
    CompoundFileWriter job;
    JobFileFixture header;
    job.WriteStream("@Header", header.HeaderBytes());
    PrintJobImages().Write(job);
    // 5000 bytes is above the 4096-byte limit under which the compound file format keeps streams
    // in the mini stream, so this one takes ordinary sectors. The "tiny" header of the second file
    // stays below it.
    job.WriteStream("@Pages/Page0/Spool", QByteArray(5000, 'x'));
    QByteArray bytes;
    job.ToBytes(bytes);
    Seed("compound_file", "print-job", bytes);
    CompoundFileWriter small;
    small.WriteStream("@Header", "tiny");
    // A storage with nothing in it, so a directory entry without children is covered too.
    small.CreateStorage("@Images");
    small.ToBytes(bytes);
    Seed("compound_file", "small", bytes);

    RegistryStore store;
    std::shared_ptr<RegNode> key;
    store.Resolve(store.Root(RegRoot::CurrentUser), "Software\\Brackenly\\Quillmark\\General", true, key, nullptr);
    // Registry values are raw bytes here: a DWORD is little-endian, so this is 4. The length is
    // passed explicitly because a plain C string would end at the first zero byte.
    store.PutValue(*key, "Count", REG_DWORD, QByteArray("\x04\x00\x00\x00", 4));
    // UTF-16 text with its terminator: C, colon, slash, quote and zero are 5 units, hence 10
    // bytes. The quote has to be escaped when the file's text is written.
    store.PutValue(*key, "Folder", REG_SZ, QByteArray("C\0:\0/\0\"\0\0\0", 10));
    store.PutValue(*key, "Packs", REG_BINARY, QByteArray(100, '\x5A'));
    store.PutValue(*key, "", 0x0B, QByteArray("\1\2", 2));
    Seed("registry_file", "settings", RegistryFile::Write(store));
}

void PictureSeeds()
{
    const QImage colour = PictureFixtures::Patterned(8, 6, 3);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    // Qt's image plugins read TARGA but do not write it, so the project's own writer makes this
    // one.
    QBuffer targa;
    targa.open(QIODevice::WriteOnly);
    TargaWriter::Write(colour, targa);
    // The first member becomes the seed's file name. The GIF is spelled out in hex, as Qt has no
    // writer for that format.
    const QList<QPair<QString, QByteArray>> files = {
        {"png", Encoded(colour, "png")},
        {"grey.png", Encoded(grey, "png")},
        {"jpeg", Encoded(colour, "jpeg")},
        {"bmp", Encoded(colour, "bmp")},
        {"grey.bmp", Encoded(grey.convertToFormat(QImage::Format_Indexed8), "bmp")},
        {"tiff", PictureFixtures::MultiPageTiff({colour, PictureFixtures::Patterned(4, 3, 5)}, 150)},
        {"ico", PictureFixtures::Icon({colour, PictureFixtures::Patterned(4, 4, 7)})},
        {"gif", QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff" "21f9040100000000"
                                    "2c000000000100010000" "02024401003b")},
        {"webp", Encoded(colour, "webp")},
        {"ppm", Encoded(colour, "ppm")},
        {"pgm", Encoded(grey, "pgm")},
        {"tga", targa.data()},
    };
    // Each picture serves two targets: as plain file bytes for bitmap_file_info, and behind
    // selector 0 for bitmap_stream.
    for (const auto& file : files)
    {
        Seed("bitmap_file_info", file.first, file.second);
        Seed("bitmap_stream", file.first, Prefixed(0, file.second));
    }
    Seed("targa", "tga", targa.data());
    QByteArray persisted;
    JobImagesWriter::PictureStreamBytes(colour, persisted);
    Seed("bitmap_stream", "persisted", Prefixed(1, persisted));
    // The same bytes as "persisted"; the selector alone makes the difference.
    Seed("bitmap_stream", "persisted-scaled", Prefixed(3, persisted));

    QByteArray catalog;
    PrintJobImages().CatalogBytes(catalog);
    Seed("image_list", "catalog", catalog);

    Lut lut;
    LutTable table;
    table.entries = 16;
    table.channels = 3;
    // 16 entries x 3 channels at one byte each are 48 bytes. The three fields have to agree, so a
    // change to one needs the others changed as well.
    table.bytes = QByteArray(48, '\x40');
    lut.SetTable(table);
    auto stream = std::make_shared<MemoryStream>();
    Lut::SaveToStream(lut, stream);
    Seed("lut", "table", stream->Data());
    auto identity = std::make_shared<MemoryStream>();
    // A Lut that was never given a table, for the other form of the stream.
    Lut::SaveToStream(Lut(), identity);
    Seed("lut", "identity", identity->Data());

    // Centre 1.5, 1 with size 3 x 2 inches spans 0 to 3 and 0 to 2; on 48 x 32 pixels that is 16
    // pixels per inch. The four records follow one another without separators, so their order is
    // part of the format.
    const ImageFrame frame(ImageUnits::Inch, 1.5, 1, 3, 2, 0);
    Seed("frame_records", "records",
         RenderParams::ForFrame(PixelRect{0, 0, 48, 32}, frame).ToBytes() + frame.ToBytes() +
             ImagePlacement(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1)).ToBytes() +
             ImageSize(ImageUnits::Inch, 3, 2).ToBytes());
}

void PrintSeeds()
{
    CPacks packs = CPacks::MakeDefaultPacks();
    CPacks::CSet set(NewObjectID(), QStringLiteral("Schools"));
    // The item refers to its pack by id, not by position. Without this set and item, the target's
    // loop over sets would have nothing to visit.
    set.AddItem({packs.GetPack(PackKey(1)).GetId(), QStringLiteral("two"), QStringLiteral("2")});
    packs.AddSet(set);
    // No selector byte: packs_record passes its whole input to CPacks::Read.
    Seed("packs_record", "defaults", Written([&](Archive& ar) { packs.Write(ar); }));

    // The three cut_marks seeds are told apart by selector: 0 marks, 1 list, 2 line.
    CutMarks marks(ImageUnits::Millimetre);
    marks.vertical = true;
    marks.marks = {{10, false, false}, {50.8, true, true}, {101.6, true, false}};
    Seed("cut_marks", "marks", Prefixed(0, Written([&](Archive& ar) { WriteCutMarks(ar, marks); })));
    CutList list;
    list.direction = CutList::DirectionAcrossX;
    list.positions = {0.5f, 1.5f};
    Seed("cut_marks", "list", Prefixed(1, Written([&](Archive& ar) { WriteCutList(ar, list); })));
    CutLine line;
    line.units = ImageUnits::Inch;
    Seed("cut_marks", "line", Prefixed(2, Written([&](Archive& ar) { WriteCutLineFrame(ar, line); })));

    JobFileFixture print;
    print.afterHeaderBlock = JobFileFixture::Bytes([](Archive& ar) {
        // The count comes first and must equal the number of strings after it.
        ar.WriteInt32(LONG(2));
        ar.WriteString("one");
        ar.WriteString("two");
    });
    Seed("job_header", "print", Prefixed(0, print.HeaderBytes()));
    // Starts as a copy, so the spool header keeps the block after the header and gains a string
    // before it.
    JobFileFixture spool = print;
    spool.kind = QStringLiteral("<spool>");
    spool.beforeHeaderBlock = JobFileFixture::Bytes([](Archive& ar) { ar.WriteString("Printer 1"); });
    Seed("job_header", "spool", Prefixed(1, spool.HeaderBytes()));
    // The high byte of the schema gives the seed's name: 0x0300 >> 8 is 3, so "print-3".
    for (const WORD schema : {WORD(0x0100), WORD(0x0200), WORD(0x0300), WORD(0x0400)})
    {
        PrintJobFixture job;
        job.schema = schema;
        job.images[0].cutMarks = {{1.5, 1}};
        job.images[0].lut = QByteArray(16, '\x40');
        job.colorSpaces = {{1, -2, QByteArray(40, 'p')}};
        // Called after the fields above are filled in and before the header bytes are taken.
        job.Compose();
        Seed("job_file", QStringLiteral("print-%1").arg(schema >> 8), Prefixed(0, job.HeaderBytes()));
    }
    SpoolJobFixture flat;
    flat.pages[0].cutLines = {SpoolJobFixture::Line()};
    Seed("job_file", "spool-flat", Prefixed(1, flat.FlatHeaderBytes()));
}

// A settings file as the application saves it, with a view size and recent paths of its own.
void SettingsSeeds()
{
    // Options and the path variables are shared by the whole process and are not put back
    // afterwards, so these values stay set for the seed functions that follow.
    Options& o = Options::Instance();
    o.useMetricUnits = true;
    o.viewSizeWidth = 8.5f;
    o.viewSizeHeight = 11.0f;
    RecentPaths[0] = "/photos/in";
    LastDirectory = "/photos/in";
    FilesSortBy = 2;
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.reg");
    {
        Registry registry(path);
        // Walks the same list of groups as the settings_groups target, so a group added to that
        // list enters this seed by itself.
        for (const CLumoEXE::SettingsGroup& group : CLumoEXE::SettingsGroups())
            group.save(registry);
        // The file must be on disk before it is read back below; the inner scope also ends the
        // Registry object first.
        registry.Flush();
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        Seed("settings_groups", "saved", file.readAll());
}

// A client's session: liveness, connect, settings with the handle that connect gives (the first
// handle of a fresh process), disconnect; then the same in one-byte reads.
void RpcSeeds()
{
    // The first number of each frame selects the procedure: 0 liveness, 1 connect, 3 settings, 2
    // disconnect. Settings has to stand before disconnect, while the handle is still open.
    QByteArray session = RpcOutput().WriteUInt16(0).Frame();
    session += RpcOutput().WriteUInt16(1).WriteBytes("Studio").WriteBytes("2.1").Frame();
    session += RpcOutput().WriteUInt16(3).WriteUInt64(1).Frame();
    session += RpcOutput().WriteUInt16(2).WriteUInt64(1).Frame();
    // The target reads in pieces of the first byte plus one: 255 gives 256 bytes at a time, 0
    // gives single bytes.
    Seed("rpc_frames", "session", Prefixed(char(255), session));
    Seed("rpc_frames", "session-bytewise", Prefixed(0, session));
}

void ProfileSeeds()
{
    using namespace IccProfileFixture;
    Seed("icc_profile", "v2-descriptions",
         Profile("mntr", "RGB ",
                 {{IccSignature("desc"), DescTag("Display", "Display")},
                  {IccSignature("dmnd"), DescTag("", "Maker", true)},
                  {IccSignature("dmdd"), TextTag("Model")},
                  {IccSignature("cprt"), TextTag("Free")}}));
    // The German text stands ahead of the English one, so taking the first entry and looking for
    // English lead to different results.
    Seed("icc_profile", "v4-descriptions",
         Profile("spac", "RGB ",
                 {{IccSignature("desc"), MlucTag({{"deDE", "Farbraum"}, {"enUS", "Colour space"}})},
                  {IccSignature("cprt"), MlucTag({{"enUS", "Free"}})}}));
    // The built-in spaces as the system writes them for itself.
    for (int code : {1, 3})
    {
        QByteArray bytes;
        // A space that cannot be turned into a profile is left out; the other one still gets its
        // seed.
        if (CreateProfileFromLogColorSpace(StandardColorSpaces::GetData(code)->MakeLogColorSpace(0),
                                           QString::fromLatin1(StandardColorSpaces::Row(code).displayName), bytes))
            Seed("icc_profile", QStringLiteral("builtin-%1").arg(code), bytes);
    }
}

void DeviceModeSeeds()
{
    // A made-up printer, so the seeds do not depend on the printers installed on the machine.
    const PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
    Seed("device_mode", "default", PrintSystem::DefaultDevMode(caps).ToBytes());
    DevMode custom = PrintSystem::DefaultDevMode(caps);
    // The mask says which members count, and this assignment replaces the default mask instead of
    // adding to it. Copies is flagged too and keeps its default value.
    custom.fields = DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_ORIENTATION;
    // Paper sizes are in tenths of a millimetre: 1270 is 127 mm or 5 inches, and 1778 is 177.8 mm
    // or 7 inches.
    custom.paperWidth = 1270;
    custom.paperLength = 1778;
    custom.orientation = DMORIENT_LANDSCAPE;
    custom.SetOption(QStringLiteral("print-color-mode"), QStringLiteral("monochrome"));
    Seed("device_mode", "custom-size", custom.ToBytes());
}

// A file that cannot be opened gives empty bytes, so its seed would then hold no more than the
// selector.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The hot_file target's first byte picks the file's name: 0 "@order.zqm", 2 "order.spl",
// 3 "photo.jpg", 4 "photo.png", 5 "photo.tif", 6 "picture.tga", 7 "picture.ico", 8 "picture.bmp".
void HotFolderSeeds()
{
    // The job fixtures write to a path, so their files pass through a scratch folder inside the
    // corpus folder, which is removed once they have been read.
    const QString scratch = g_root + QStringLiteral("/.scratch");
    QDir().mkpath(scratch);
    PrintJobFixture print;
    // The image names must be the entry names used in PrintJobImages, "single" and "page1", since
    // the job finds its pictures by them.
    PrintJobFixture::Image single;
    single.name = "single";
    single.itemKey = "single";
    PrintJobFixture::Image page;
    page.name = "page1";
    page.itemKey = "page1";
    page.flags = 1; // drawn from "@Bitmaps"
    print.images = {page, single};
    if (SUCCEEDED(print.Write(scratch + "/print.zqm", PrintJobImages())))
        Seed("hot_file", "print-job", Prefixed(0, FileBytes(scratch + "/print.zqm")));
    SpoolJobFixture spool;
    if (SUCCEEDED(spool.WriteCompoundJob(scratch + "/spool.zqm")))
        Seed("hot_file", "spool-job", Prefixed(0, FileBytes(scratch + "/spool.zqm")));
    SpoolJobFixture flat;
    flat.pages[0].parts = {{0, "first part"}};
    Seed("hot_file", "spool-flat", Prefixed(2, flat.FlatHeaderBytes()));
    const QImage colour = PictureFixtures::Patterned(8, 6, 3);
    QBuffer targa;
    targa.open(QIODevice::WriteOnly);
    TargaWriter::Write(colour, targa);
    Seed("hot_file", "jpeg", Prefixed(3, Encoded(colour, "jpeg")));
    Seed("hot_file", "png", Prefixed(4, Encoded(colour, "png")));
    Seed("hot_file", "tiff", Prefixed(5, PictureFixtures::MultiPageTiff({colour, PictureFixtures::Patterned(4, 3, 5)}, 150)));
    Seed("hot_file", "tga", Prefixed(6, targa.data()));
    Seed("hot_file", "ico", Prefixed(7, PictureFixtures::Icon({colour, PictureFixtures::Patterned(4, 4, 7)})));
    Seed("hot_file", "bmp", Prefixed(8, Encoded(colour, "bmp")));
    QDir(scratch).removeRecursively();

    HotFolder folder;
    folder.description = QStringLiteral("Studio");
    folder.path = QStringLiteral("/srv/hot/studio");
    folder.packId = CPacks::MakeDefaultPacks().GetPack(PackKey(1)).GetId();
    folder.triggerPattern = QStringLiteral("done\\*.trg");
    folder.action = HotFolder::ActionMove;
    folder.subDirectory = QStringLiteral("printed");
    folder.corrections.Set(5, 0, -5, 10, 2, 0);
    Seed("hot_folder_record", "folder", Written([&](Archive& ar) { WriteHotFolder(ar, folder); }));

    LutList luts;
    LutEntry curve;
    curve.id = NewObjectID();
    curve.name = QStringLiteral("Warm");
    curve.SetPrintKind();
    curve.GetObject()->SetTable(LutTable{16, 3, QByteArray(48, '\x50')});
    LutEntry bare;
    bare.id = NewObjectID();
    bare.name = QStringLiteral("Bare");
    // The same entry twice, so the record repeats an id; "bare" in between has neither kind nor
    // table.
    luts.entries = {curve, bare, curve};
    Seed("lut_list", "three", Written([&](Archive& ar) { WriteLutList(ar, luts); }));

    Registry registry(g_root + QStringLiteral("/.settings.reg"));
    // Key and profile name must equal those set in the settings_file target, or its section
    // queries would look under another key.
    registry.SetRegistryKey(QStringLiteral("Brackenly"));
    registry.SetProfileName(QStringLiteral("Quillmark"));
    // The list is global: it is filled just for this save and emptied right after. The second
    // folder is left at its defaults.
    HotFolderList = {folder, HotFolder()};
    SaveHotSettings(registry);
    HotFolderList.clear();
    CPacks::MakeDefaultPacks().SavePacks(registry);
    // General and Name are among the pairs that the target queries, and the backslash makes the
    // writer escape the text.
    registry.WriteProfileString(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("C:\\Prints"));
    registry.Flush();
    Seed("settings_file", "settings", FileBytes(registry.FilePath()));
    QFile::remove(registry.FilePath());
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, because Qt chooses its platform plugin
    // on construction; this way no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication, which removes the options it knows from argc and argv.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    ArchiveSeeds();
    StorageSeeds();
    PictureSeeds();
    PrintSeeds();
    SettingsSeeds();
    RpcSeeds();
    ProfileSeeds();
    DeviceModeSeeds();
    HotFolderSeeds();
    return 0;
}
