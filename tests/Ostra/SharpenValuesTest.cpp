/*
 * Checks how sharpening values are read from an archive record and how they are loaded from and
 * saved to the registry. The two sources follow different rules: the archive reader takes the
 * kernel as stored, while the registry loader replaces an unsuitable one with the default. A
 * refused archive record must leave the caller's values untouched.
 */
#include "Ostra/Archive.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/SharpenValues.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

namespace
{

// A full record is eight bytes: marker 1, schema 2, on 1, kernel 2, strength 2. The cut comes off
// the end, so 2 removes the strength and 8 leaves nothing.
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
    // Minor 5 of major 1 is accepted, and an on byte of 2 counts as true.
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
    // Kernel and strength differ from those in the records below, so a reader that stored fields
    // before failing would be caught.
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

TEST(SharpenValuesTest, SettingsDefaultsKernelCheckAndSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Registry registry(dir.filePath(QStringLiteral("Quillmark.reg")));
    // Starts away from the defaults, so loading from an empty section must overwrite every field
    // to pass.
    SharpenValues values{true, 7, 10};
    LoadSharpenValues(registry, QStringLiteral("Print"), values);
    EXPECT_EQ(values, (SharpenValues{false, 3, 50})) << "a section without values";

    const struct
    {
        int kernel;
        // Of these, 5 and 7 are kept; the even, zero and negative ones load as 3.
        std::int16_t loaded;
    } kernels[] = {{4, 3}, {7, 7}, {5, 5}, {-3, 3}, {0, 3}};
    for (const auto& k : kernels) {
        registry.WriteProfileInt(QStringLiteral("Sharpen\\Print"), QStringLiteral("Kernel"), k.kernel);
        LoadSharpenValues(registry, QStringLiteral("Print"), values);
        EXPECT_EQ(values.Kernel, k.loaded) << k.kernel;
    }

    SaveSharpenValues(registry, QStringLiteral("Print"), SharpenValues{true, 5, 80});
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Sharpen\\Print"), QStringLiteral("On"), -1), 1);
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Sharpen\\Print"), QStringLiteral("Kernel"), -1), 5);
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Sharpen\\Print"), QStringLiteral("Strength"), -1), 80);
    // Kernel 5 and strength 80 are still there from the save above.
    registry.WriteProfileInt(QStringLiteral("Sharpen\\Print"), QStringLiteral("On"), 9);
    LoadSharpenValues(registry, QStringLiteral("Print"), values);
    EXPECT_EQ(values, (SharpenValues{true, 5, 80})) << "any non-zero value is on";
}
