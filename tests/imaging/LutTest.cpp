/*
 * Checks how a lookup table object exposes its table, survives a trip through a stream and reacts
 * to bad input. Curves supplies tables with known contents and Saved turns an object into bytes,
 * which the tests load into other objects and compare. The damage test edits or shortens such
 * bytes, so its offsets depend on the stored header layout.
 */
#include "Ostra/MemoryStream.h"
#include "imaging/Lut.h"
#include "imaging/LutTableVariant.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

// Channels get different slopes and offsets, so swapped or shifted channels show up in a
// comparison. Entry 200 of channel 1 is 200 * 2 + 17 = 417, stored as 417 & 0xFF = 161.
LutTable Curves(int entries, int channels)
{
    LutTable t;
    t.entries = entries;
    t.channels = channels;
    t.bytes.resize(entries * channels);
    for (int c = 0; c < channels; ++c)
        for (int e = 0; e < entries; ++e)
            t.bytes[c * entries + e] = static_cast<char>((e * (c + 1) + 17 * c) & 0xFF);
    return t;
}

// With the class id the bytes suit Lut::LoadFromStream, which creates the object; without it they
// suit Load on an existing one.
QByteArray Saved(const Lut& lut, bool withClassId)
{
    auto stream = std::make_shared<MemoryStream>();
    EXPECT_EQ(withClassId ? Lut::SaveToStream(lut, stream) : lut.Save(stream), S_OK);
    return stream->Data();
}

TEST(Lut, TheTableIsEntriesByChannelsWithEachChannelContiguous)
{
    Lut lut;
    EXPECT_EQ(lut.Mode(), Lut::GeneralMode);
    Variant table;
    ASSERT_EQ(lut.GetTable(table), S_OK);
    ASSERT_EQ(table.Type(), VT_ARRAY | VT_UI1);
    const SafeArray& array = table.Array();
    ASSERT_EQ(array.Dimensions(), 2u);
    EXPECT_EQ(array.Bounds()[0], (SafeArrayBound{0, 256}));
    EXPECT_EQ(array.Bounds()[1], (SafeArrayBound{0, 4}));
    // Element (entry 200, channel 2) of the identity.
    const std::array<LONG, 2> at{200, 2};
    const BYTE* element = nullptr;
    ASSERT_EQ(array.PtrOfIndex(at, &element), S_OK);
    EXPECT_EQ(*element, 200);
    // The identity holds 200 at entry 200 of every channel, so only the offset, 712, proves that
    // the entry index varies fastest.
    EXPECT_EQ(element - array.Data(), 2 * 256 + 200);

    ASSERT_EQ(lut.SetTable(LutTableVariant::FromTable(Curves(256, 3))), S_OK);
    ASSERT_EQ(lut.GetTable(table), S_OK);
    EXPECT_EQ(table.Array().Bounds()[1].count, 3u);
    EXPECT_EQ(lut.SetTable(LutTableVariant::FromTable(Curves(256, 2))), E_INVALIDARG);
    EXPECT_EQ(lut.SetTable(Variant(LONG(3))), E_INVALIDARG);
    EXPECT_EQ(lut.SetMode(3), E_INVALIDARG);
}

TEST(Lut, RoundTripThroughAStream)
{
    Lut lut;
    ASSERT_EQ(lut.SetMode(Lut::PrintMode), S_OK);
    ASSERT_EQ(lut.SetTable(Curves(256, 4)), S_OK);

    auto stream = std::make_shared<MemoryStream>(Saved(lut, true));
    std::shared_ptr<Lut> back;
    ASSERT_EQ(Lut::LoadFromStream(stream, back), S_OK);
    EXPECT_EQ(back->Mode(), Lut::PrintMode);
    EXPECT_EQ(back->Table().entries, 256);
    EXPECT_EQ(back->Table().channels, 4);
    EXPECT_EQ(back->Table().bytes, Curves(256, 4).bytes);
    ULONGLONG size = 0;
    stream->GetSize(&size);
    EXPECT_EQ(stream->Position(), size) << "the whole stream is read and no more";

    // A table of the other shape and length, and the plain object data.
    Lut small;
    ASSERT_EQ(small.SetTable(Curves(16, 1)), S_OK);
    Lut read;
    // The target starts with 256 entries in 4 channels, so loading must replace the shape as well
    // as the bytes.
    ASSERT_EQ(read.Load(std::make_shared<MemoryStream>(Saved(small, false))), S_OK);
    EXPECT_EQ(read.Table().bytes, Curves(16, 1).bytes);
    EXPECT_EQ(read.Mode(), Lut::GeneralMode);
}

TEST(Lut, DamagedStreamsGiveAnErrorAndLeaveTheObjectAsItWas)
{
    Lut lut;
    ASSERT_EQ(lut.SetMode(Lut::PrintMode), S_OK);
    ASSERT_EQ(lut.SetTable(Curves(256, 3)), S_OK);
    const QByteArray good = Saved(lut, false);

    // Steps of 7 cut the data inside the header as well as inside the table, and stop short of the
    // full length.
    for (int size = 0; size < good.size(); size += 7)
    {
        Lut target;
        EXPECT_EQ(target.Load(std::make_shared<MemoryStream>(good.left(size))), HRESULT_HANDLE_EOF) << size;
        // A new object has 4 channels and the general mode, while the data holds 3 and the print
        // mode, so a partly applied load would be noticed.
        EXPECT_EQ(target.Table().channels, 4) << "unchanged";
        EXPECT_EQ(target.Mode(), Lut::GeneralMode);
    }

    // Overwrites bytes in a copy and keeps the length. The numbers are little-endian: 00 00 01 00
    // at offset 10 means 65536 entries, an accepted count, but 3 channels of that need 196608
    // bytes where only 768 follow, hence the end-of-file error instead of invalid data.
    auto patched = [&](int at, QByteArray with) {
        QByteArray bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        HRESULT expected;
    } cases[] = {
        {"magic", patched(0, "XLUT"), HRESULT_INVALID_DATA},
        {"major", patched(5, QByteArray(1, '\2')), HRESULT_INVALID_DATA},
        {"mode", patched(6, QByteArray("\x09\0\0\0", 4)), HRESULT_INVALID_DATA},
        {"entries", patched(10, QByteArray("\xFF\xFF\xFF\x7F", 4)), HRESULT_INVALID_DATA},
        {"entries within range but beyond the data", patched(10, QByteArray("\0\0\1\0", 4)), HRESULT_HANDLE_EOF},
        {"channels", patched(14, QByteArray("\x05\0\0\0", 4)), HRESULT_INVALID_DATA},
    };
    for (const Case& c : cases)
    {
        Lut target;
        EXPECT_EQ(target.Load(std::make_shared<MemoryStream>(c.bytes)), c.expected) << c.what;
        EXPECT_EQ(target.Table().channels, 4) << c.what;
    }

    // Another class's data.
    QByteArray foreign = Saved(lut, true);
    // The class id leads the stream, so one flipped bit in the first byte is enough to make it
    // unknown.
    foreign[0] = static_cast<char>(foreign[0] ^ 1);
    std::shared_ptr<Lut> none;
    EXPECT_EQ(Lut::LoadFromStream(std::make_shared<MemoryStream>(foreign), none), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lut.Load(nullptr), E_POINTER);
}

} // namespace
