// The print records read from settings and job files fed damaged copies of what their writers
// make: the packs collection, cut marks, cut lists and cut-line frames. Each must read or raise an
// archive exception, and what it read must be safe to use (sizes, bounds, layouts, cut lines).

#include "support/DamagedInputs.h"

#include "Lumo/print/CPacks.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/CutList.h"
#include "Lumo/print/CutMarks.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/ComError.h"
#include "Ostra/ObjectID.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

QByteArray Written(const std::function<void(Archive&)>& write)
{
    ArchiveMemory ar(4000);
    write(ar);
    return ar.Bytes();
}

// The default packs and two sets, one of them naming a pack that does not exist.
CPacks Collection()
{
    CPacks packs = CPacks::MakeDefaultPacks();
    CPacks::CSet first(NewObjectID(), QStringLiteral("Schools"));
    first.AddItem({packs.GetPack(PackKey(1)).GetId(), QStringLiteral("two"), QStringLiteral("2")});
    first.AddItem({packs.GetPack(PackKey(3)).GetId(), QString(), QStringLiteral("w")});
    packs.AddSet(first);
    CPacks::CSet second(NewObjectID(), QString::fromUtf8("\xC3\x9C" "bergr\xC3\xB6\xC3\x9F" "e"));
    second.AddItem({NewObjectID(), QStringLiteral("gone"), QString()});
    packs.AddSet(second);
    return packs;
}

// Uses what a read collection holds as the print path does.
void UsePacks(const CPacks& packs)
{
    for (int i = 0; i < packs.GetPackCount(); ++i) {
        const CPacks::CPack& pack = packs.GetPack(PackKey(i));
        float left, top, width, height;
        pack.GetBounds(left, top, width, height);
        pack.GetLensSizes(true);
        pack.GetLensSizes(false);
        try {
            pack.CreateLayout(i % 2 == 0);
        } catch (const ComError&) {
            // A lens the layout refuses (a size that is no number) is the layout's documented error.
        }
    }
    for (int i = 0; i < packs.GetSetCount(); ++i) {
        const CPacks::CSet& set = packs.GetSet(PackKey(i));
        for (int k = 0; k < set.GetItemCount(); ++k)
            packs.ContainsPack(PackKey(set.GetItem(k).packId));
    }
}

void ReadPacks(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    CPacks packs = CPacks::MakeDefaultPacks();
    try {
        packs.Read(ar);
    } catch (const Archive::Exception&) {
    }
    UsePacks(packs);
}

CutMarks Marks()
{
    CutMarks marks(ImageUnits::Millimetre);
    marks.vertical = true;
    marks.marks = {{10, false, false}, {50.8, true, true}, {60, false, false}, {101.6, true, false}, {152.4, true, true}};
    return marks;
}

void ReadMarksAndCut(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    CutMarks marks;
    try {
        ReadCutMarks(ar, marks);
    } catch (const Archive::Exception&) {
        return;
    }
    // Whatever the marks say, the pieces of an area are finite in number.
    for (const int unit : {ImageUnits::Inch, ImageUnits::Millimetre, ImageUnits::Twip}) {
        const QList<CutLine> lines = marks.MakeCutLines(unit, 6 * 25.4, 4 * 25.4);
        EXPECT_LE(lines.size(), marks.marks.size() + 1);
    }
}

void ReadCutListRecord(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    CutList list;
    list.positions = {1, 2};
    try {
        ReadCutList(ar, list);
    } catch (const Archive::Exception&) {
    }
}

void ReadFrame(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    CutLine line;
    try {
        ReadCutLineFrame(ar, line);
    } catch (const Archive::EndOfFile&) {
        EXPECT_LT(bytes.size(), static_cast<int>(CutLine::FrameBytes));
        return;
    }
    EXPECT_GE(bytes.size(), static_cast<int>(CutLine::FrameBytes));
    line.GetFrame();
}

} // namespace

TEST(DamagedPacks, PacksRecord)
{
    const QByteArray valid = Written([](Archive& ar) { Collection().Write(ar); });
    {
        QByteArray copy = valid;
        ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
        CPacks read;
        read.Read(ar);
        EXPECT_EQ(read.GetPackCount(), 4);
        EXPECT_EQ(read.GetSetCount(), 2);
    }
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(valid, ReadPacks);
    EXPECT_GT(copies, 1000);
}

TEST(DamagedPacks, DamagedSettingsValueIsReportedAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("QUILLMARK_CONFIG", dir.filePath(QStringLiteral("global.reg")).toUtf8());
    Registry registry(dir.filePath(QStringLiteral("Quillmark.reg")));
    registry.SetRegistryKey(QStringLiteral("Brackenly"));
    registry.SetProfileName(QStringLiteral("Quillmark"));
    const QByteArray valid = Written([](Archive& ar) { Collection().Write(ar); });
    // Cut inside the third pack, and a lens count far beyond the data.
    QByteArray huge = valid;
    const int lensCount = static_cast<int>(valid.indexOf("8x10")) + 4; // the first pack's lens count
    ASSERT_GT(lensCount, 4);
    for (int k = 0; k < 4; ++k)
        huge[lensCount + k] = k == 3 ? '\x7F' : '\xFF';
    for (const QByteArray& stored : {valid.left(valid.size() / 2), huge}) {
        ASSERT_TRUE(registry.WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), stored));
        CPacks packs;
        EXPECT_FALSE(packs.LoadPacks(registry));
        UsePacks(packs);
        QByteArray after;
        ASSERT_TRUE(registry.GetProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), after));
        EXPECT_EQ(after, stored) << "a damaged value must stay as it was";
    }
}

TEST(DamagedPacks, CutMarksAndTheirPieces)
{
    const QByteArray valid = Written([](Archive& ar) { WriteCutMarks(ar, Marks()); });
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(valid, ReadMarksAndCut);
    EXPECT_GT(copies, 400);
}

TEST(DamagedPacks, CutListsAndCutLineFrames)
{
    CutList list;
    list.direction = CutList::DirectionAcrossY;
    list.positions = {0.5f, 1.25f, 2, 3.75f};
    DamagedInputs::ExpectOnlyCleanFailures(Written([&](Archive& ar) { WriteCutList(ar, list); }), ReadCutListRecord);

    CutLine line;
    line.units = ImageUnits::Inch;
    line.x = 2;
    line.y = 3;
    line.width = 4;
    line.height = 6;
    line.rotation = 0.25;
    DamagedInputs::ExpectOnlyCleanFailures(Written([&](Archive& ar) { WriteCutLineFrame(ar, line); }), ReadFrame);
}

TEST(DamagedPacks, LensSizesOfAbsurdLensesAreClampedNotUndefined)
{
    // Lens sides that no int holds in thousandths, or that are no number, came from a damaged
    // record straight into a float-to-int conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QByteArray record = Written([&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteObjectID(ar, NewObjectID());
        ar.WriteString(QStringLiteral("damaged"));
        ar.WriteInt32(LONG(3));
        ar.WriteInt32(0.0f).WriteInt32(0.0f).WriteInt32(nan).WriteInt32(5.0f);
        ar.WriteInt32(0.0f).WriteInt32(0.0f).WriteInt32(1e30f).WriteInt32(-1e30f);
        ar.WriteInt32(0.0f).WriteInt32(0.0f).WriteInt32(3.5f).WriteInt32(inf);
    });
    QByteArray copy = record;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    CPacks::CPack pack;
    pack.Read(ar);
    ASSERT_EQ(pack.GetLensCount(), 3);
    const PaperSizeList sizes = pack.GetLensSizes(true);
    ASSERT_EQ(sizes.sizes.size(), 3);
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(sizes.sizes[0].width, 5000);
    EXPECT_EQ(sizes.sizes[0].height, 0);
    EXPECT_EQ(sizes.sizes[1].width, kMax);
    EXPECT_EQ(sizes.sizes[1].height, kMin);
    EXPECT_EQ(sizes.sizes[2].width, kMax);
    EXPECT_EQ(sizes.sizes[2].height, 3500);
}
