#include "Ostra/Archive.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/SharpenValues.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace
{

QByteArray Record(char marker, WORD schema, BYTE on, std::int16_t kernel, std::int16_t strength, int cut = 0)
{
    ArchiveMemory ar(64);
    ar.WriteByte(static_cast<BYTE>(marker)).WriteSchema(schema).WriteByte(on).WriteInt16(kernel).WriteInt16(strength);
    QByteArray bytes = ar.Bytes();
    bytes.chop(cut);
    return bytes;
}

TEST(SharpenValuesTest, ReadsTheArchiveFormAsItStands)
{
    QByteArray bytes = Record('*', 0x0105, 2, 4, 300);
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    SharpenValues values;
    ReadSharpenValues(ar, values);
    EXPECT_TRUE(values.On);
    EXPECT_EQ(values.Kernel, 4); // no kernel test on values from an archive
    EXPECT_EQ(values.Strength, 300);
}

TEST(SharpenValuesTest, RefusesOtherMarkersMajorsAndShortRecords)
{
    const SharpenValues before{true, 7, 10};
    const struct
    {
        QByteArray bytes;
        bool badSchema; // else end of file
    } cases[] = {
        {Record('+', 0x0100, 1, 3, 50), true},
        {Record('*', 0x0200, 1, 3, 50), true},
        {Record('*', 0x0100, 1, 3, 50, 2), false}, // ends after the kernel
        {Record('*', 0x0100, 1, 3, 50, 8), false},
    };
    for (const auto& c : cases)
    {
        QByteArray bytes = c.bytes;
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        SharpenValues values = before;
        if (c.badSchema)
            EXPECT_THROW(ReadSharpenValues(ar, values), Archive::BadSchema);
        else
            EXPECT_THROW(ReadSharpenValues(ar, values), Archive::EndOfFile);
        EXPECT_EQ(values, before);
    }
}

} // namespace
