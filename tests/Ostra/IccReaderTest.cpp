/*
 * Walks ICC profiles built in memory, written to a temporary folder or installed on the system,
 * and checks the walk's result and the texts it yields. ReadIccProfileTags pulls bytes from a
 * reader, checks header and tag table, and offers the tags to a consumer, whose return values
 * steer the walk. Negative results are failures, 0 is a walk to the end of the table, and 1 is a
 * stop by iccReadDesc. Other tests hand single tags straight to ReadIccDescription.
 */
#include "Ostra/IccFileReader.h"
#include "Ostra/IccMemoryReader.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/IccReader.h"
#include "platform/Win32Error.h"

#include "support/IccProfileFixture.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>

using namespace IccProfileFixture;

namespace
{

// A consumer that wants no tag (or every tag) and counts what it was offered.
class Walker : public fyx::iccReadFn
{
public:
    explicit Walker(bool wantAll = false) : m_wantAll(wantAll) {}
    int Header(const std::uint8_t*) override { return 0; }
    // A tag is first offered with null bytes and, if wanted, passed again with its data; the two
    // counters keep these calls apart.
    int Tag(std::uint32_t, const std::uint8_t* bytes, std::uint32_t) override
    {
        if (bytes)
            ++read;
        else
            ++offered;
        // Returning 0 to the offer asks for the tag's bytes; 2 goes on to the next tag and also
        // answers the call that brings the data.
        return m_wantAll && !bytes ? 0 : 2;
    }
    int offered = 0;
    int read = 0;

private:
    bool m_wantAll;
};

int Walk(const QByteArray& bytes, fyx::iccReadFn& consumer)
{
    IccMemoryReader reader(bytes);
    return ReadIccProfileTags(reader, consumer);
}

int Walk(const QByteArray& bytes)
{
    Walker walker;
    return Walk(bytes, walker);
}

QByteArray Describe(const QByteArray& bytes, int* result = nullptr)
{
    iccReadDesc desc;
    const int r = Walk(bytes, desc);
    if (result)
        *result = r;
    return desc.GetText(iccReadDesc::Description);
}

// Overwrites where one table entry says its data lies; the data stays put. The table starts at
// 132, after the 128-byte header and the 4-byte count, and an entry is 12 bytes: signature,
// offset, size. Entry 0 thus has its offset at 136 and its size at 140.
QByteArray WithTagEntry(QByteArray profile, int entry, std::uint32_t offset, std::uint32_t size)
{
    PutU32(profile, 132 + 12 * entry + 4, offset);
    PutU32(profile, 132 + 12 * entry + 8, size);
    return profile;
}

TEST(IccReaderTest, HeaderAndTableLimits)
{
    QByteArray header(128, '\0');
    PutU32(header, 36, IccSignature("acsp"));
    QByteArray tooMany = header + QByteArray(4, '\0');
    PutU32(tooMany, 128, 5001);
    QByteArray most = tooMany;
    // 5000 passes the count check and then fails for want of the table, which places the limit
    // between 5000 and 5001.
    PutU32(most, 128, 5000);
    QByteArray notProfile = Profile("mntr", "RGB ", {});
    notProfile[36] = 'b';

    const struct
    {
        const char* name;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"empty", QByteArray(), ICC_BAD_HEADER},
        {"127 bytes", header.left(127), ICC_BAD_HEADER},
        {"no signature", notProfile, ICC_BAD_HEADER},
        {"header only", header, fyx::iccReader::EndOfFile},
        {"5001 tags", tooMany, ICC_BAD_TAG_TABLE},
        {"5000 tags, table missing", most, fyx::iccReader::EndOfFile},
        {"no tags", Profile("mntr", "RGB ", {}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walk(c.bytes), c.result) << c.name;
}

TEST(IccReaderTest, EveryTagMustLieInTheProfileWantedOrNot)
{
    const QByteArray good = Profile("mntr", "RGB ", {{IccSignature("abcd"), QByteArray(16, 'x')},
                                                    {IccSignature("desc"), DescTag("Good")}});
    const std::uint32_t size = std::uint32_t(good.size());
    // Tag data starts after the 128-byte header, the 4-byte count and two 12-byte entries: 156.
    const std::uint32_t at = 132 + 24;
    // Offsets must be multiples of 4 and sizes at least 8. The size that wraps is chosen so that
    // offset + size = 2^32 + 8, which 32 bits hold as 8: a plain 32-bit sum would seem to lie
    // inside the profile. The case that runs up to the end covers the second tag's data as well,
    // so tags may overlap.
    const struct
    {
        const char* name;
        std::uint32_t offset, size;
        int result;
    } cases[] = {
        {"as built", at, 16, 0},
        {"odd offset", at + 1, 8, ICC_BAD_TAG_TABLE},
        {"offset not a multiple of 4", at + 2, 8, ICC_BAD_TAG_TABLE},
        {"7 bytes", at, 7, ICC_BAD_TAG_TABLE},
        {"up to the end", at, size - at, 0},
        {"one byte past the end", at, size - at + 1, ICC_BAD_TAG_TABLE},
        {"offset at the end", size, 8, ICC_BAD_TAG_TABLE},
        {"size that wraps 32 bits", at, 0xFFFFFFFFu - at + 9, ICC_BAD_TAG_TABLE},
    };
    for (const auto& c : cases)
    {
        Walker walker;
        EXPECT_EQ(Walk(WithTagEntry(good, 0, c.offset, c.size), walker), c.result) << c.name;
        EXPECT_EQ(walker.read, 0) << c.name;
    }
}

TEST(IccReaderTest, WantedTagsUpToTheSizeLimit)
{
    for (const std::uint32_t size : {ICC_TAG_SIZE_LIMIT - 1, ICC_TAG_SIZE_LIMIT})
    {
        const QByteArray profile = Profile("mntr", "RGB ", {{IccSignature("big "), QByteArray(int(size), 'x')}});
        Walker skipping;
        // The size limit binds wanted tags alone: a tag of ICC_TAG_SIZE_LIMIT bytes that the
        // consumer passes over does not fail the walk.
        EXPECT_EQ(Walk(profile, skipping), 0);
        Walker wanting(true);
        EXPECT_EQ(Walk(profile, wanting), size < ICC_TAG_SIZE_LIMIT ? 0 : ICC_BAD_TAG_TABLE) << size;
        EXPECT_EQ(wanting.read, size < ICC_TAG_SIZE_LIMIT ? 1 : 0);
    }
}

TEST(IccReaderTest, DescriptionTypes)
{
    QByteArray littleEndian("desc\0\0\0\0", 8);
    {
        // The Unicode text after the byte-order mark FF FE is read little-endian.
        const QByteArray units("\xFF\xFE" "L\0e\0" "\0\0", 8);
        // In order: an ASCII count of 1 with its lone zero, four bytes of language code, a Unicode
        // count of 4, the units, then ScriptCode with 3 bytes of code and count and 67 of text.
        // The count of 4 takes in the mark and the closing zero, so two letters remain.
        littleEndian += QByteArray("\0\0\0\x01\0", 5) + QByteArray(4, '\0') + QByteArray("\0\0\0\x04", 4) + units +
                        QByteArray(3 + 67, '\0');
    }
    // ASCII text wins over Unicode unless it is empty. Bytes above 127 are taken as Latin-1 and
    // come out as UTF-8, so A9 becomes C2 A9. Among localized records an English one wins wherever
    // it stands, otherwise the first.
    const struct
    {
        const char* name;
        QByteArray tag;
        int result;
        QByteArray text;
    } cases[] = {
        {"ascii", DescTag("Monitor 1"), 0, "Monitor 1"},
        {"ascii over unicode", DescTag("Plain", "Wide"), 0, "Plain"},
        {"only the zero of ascii", DescTag("", "Unicode \u00e9"), 0, "Unicode \xc3\xa9"},
        {"no ascii count", DescTag("", "Wide", true), 0, "Wide"},
        {"latin bytes", DescTag("\xa9 Maker"), 0, "\xc2\xa9 Maker"},
        {"little-endian mark", littleEndian, 0, "Le"},
        {"text", TextTag("Rights reserved"), 0, "Rights reserved"},
        {"empty text", QByteArray("text\0\0\0\0", 8), 0, ""},
        {"english record", MlucTag({{"deDE", "Farbraum"}, {"enUS", "Colour space"}}), 0, "Colour space"},
        {"first record", MlucTag({{"deDE", "Farbraum"}, {"frFR", "Espace"}}), 0, "Farbraum"},
        {"no records", MlucTag({}), 0, ""},
        {"other type", QByteArray("XYZ \0\0\0\0\0\0\0\0", 12), ICC_UNSUPPORTED_TAG, ""},
        {"seven bytes", QByteArray("desc\0\0\0", 7), ICC_MALFORMED_TAG, ""},
        {"22 bytes", DescTag("").left(22), ICC_MALFORMED_TAG, ""},
    };
    for (const auto& c : cases)
    {
        IccDescription description;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.tag.constData());
        ASSERT_EQ(ReadIccDescription(bytes, std::uint32_t(c.tag.size()), description), c.result) << c.name;
        QByteArray text;
        IccDescriptionText(description, text);
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(IccReaderTest, HostileDescriptionCountsAreRefused)
{
    const QByteArray good = DescTag("Name", "Wide");
    // The Unicode count follows the 12 bytes of type, reserved field and ASCII count, the 5 of
    // Name with its zero, and the 4 of language code: offset 21.
    const int unicodeCountAt = 12 + 5 + 4;
    // A count of 0x80000004 characters needs 2^32 + 8 bytes, which 32 bits hold as 8. That is less
    // than the 10 bytes really there, so a wrapped product would seem to fit.
    const struct
    {
        const char* name;
        int offset;
        std::uint32_t value;
    } cases[] = {
        {"ascii count past the end", 8, 200},
        {"ascii count at the 32-bit edge", 8, 0xFFFFFFE8u},
        {"ascii count beyond it", 8, 0xFFFFFFF0u},
        {"ascii count near 2^31", 8, 0x7FFFFFFFu},
        {"unicode count near 2^31", unicodeCountAt, 0x7FFFFFF8u},
        {"unicode count of 2^31", unicodeCountAt, 0x80000000u},
        {"unicode count that wraps 2m", unicodeCountAt, 0x80000004u},
        {"unicode count past the end", unicodeCountAt, 60},
    };
    for (const auto& c : cases)
    {
        QByteArray tag = good;
        PutU32(tag, c.offset, c.value);
        IccDescription description;
        EXPECT_EQ(ReadIccDescription(reinterpret_cast<const std::uint8_t*>(tag.constData()), std::uint32_t(tag.size()),
                                     description),
                  ICC_MALFORMED_TAG)
            << c.name;
    }
    // The zeros that end the texts are checked, and so is the room for the ScriptCode text.
    QByteArray noZero = good;
    // Offset 16 is the zero after Name, which starts at 12.
    noZero[12 + 4] = 'x';
    QByteArray longScript = good;
    // Offset 37 is the ScriptCode count: after the first 21 bytes come 4 of Unicode count, 10 of
    // Wide with its zero, and 2 of ScriptCode code. 68 is one more than the 67 bytes the field
    // holds.
    longScript[12 + 5 + 4 + 4 + 10 + 2] = char(68);
    QByteArray badMluc = MlucTag({{"enUS", "Space"}});
    PutU32(badMluc, 16 + 8, 0x7FFFFFF0u); // the record's offset
    for (const QByteArray& tag : {noZero, longScript, badMluc})
    {
        IccDescription description;
        EXPECT_EQ(ReadIccDescription(reinterpret_cast<const std::uint8_t*>(tag.constData()), std::uint32_t(tag.size()),
                                     description),
                  ICC_MALFORMED_TAG);
    }
}

TEST(IccReaderTest, DescriptionsOfAWholeProfile)
{
    // All four texts: the walk ends right after the last of them, before the tag after it.
    const QByteArray all = Profile("mntr", "RGB ",
                                   {{IccSignature("desc"), DescTag("Display")},
                                    {IccSignature("cprt"), TextTag("Free")},
                                    {IccSignature("wtpt"), QByteArray(20, 'x')},
                                    {IccSignature("dmnd"), MlucTag({{"enGB", "Maker"}})},
                                    {IccSignature("dmdd"), DescTag("Model")},
                                    {IccSignature("junk"), QByteArray(20, 'x')}});
    iccReadDesc desc;
    // The 1 is the consumer's own stop; running to the end of the table would give 0.
    EXPECT_EQ(Walk(all, desc), 1);
    EXPECT_EQ(desc.GetText(iccReadDesc::Description), "Display");
    EXPECT_EQ(desc.GetText(iccReadDesc::Manufacturer), "Maker");
    EXPECT_EQ(desc.GetText(iccReadDesc::Model), "Model");
    EXPECT_EQ(desc.GetText(iccReadDesc::Copyright), "Free");

    // A description that cannot be decoded is left empty and the walk goes on.
    QByteArray badType = DescTag("x");
    // Changes the type inside the data and leaves the table's signature as desc, so the tag is
    // still wanted but cannot be decoded.
    badType.replace(0, 4, "curv");
    int result = -9;
    EXPECT_EQ(Describe(Profile("mntr", "RGB ", {{IccSignature("desc"), badType}}), &result), "");
    EXPECT_EQ(result, 0);
    // A version-4 profile describes itself in a multi-localized tag.
    EXPECT_EQ(Describe(Profile("spac", "RGB ", {{IccSignature("desc"), MlucTag({{"enUS", "v4 space"}})}})),
              "v4 space");
}

TEST(IccReaderTest, AcceptanceListsRefuseAtTheHeader)
{
    const QVector<IccProfileFixture::Tag> tags = {{IccSignature("desc"), DescTag("P")}};
    const struct
    {
        const char* cls;
        const char* space;
        const std::uint32_t* classes;
        const std::uint32_t* spaces;
        bool accepted;
    } cases[] = {
        {"mntr", "RGB ", iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces, true},
        {"scnr", "RGB ", iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces, true},
        {"prtr", "RGB ", iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces, false},
        {"mntr", "CMYK", iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces, false},
        {"prtr", "CMYK", iccReadDesc::PrinterClasses, nullptr, true},
        {"scnr", "RGB ", iccReadDesc::PrinterClasses, nullptr, false},
        {"link", "RGB ", nullptr, nullptr, true},
    };
    // A refused header ends the walk with 1 before the description is seen. An accepted one gives
    // 0, because a single text of the four does not stop the walk. A null list sets no
    // restriction, which is how the link class gets through.
    for (const auto& c : cases)
    {
        iccReadDesc desc(c.classes, c.spaces);
        const int result = Walk(Profile(c.cls, c.space, tags), desc);
        EXPECT_EQ(result, c.accepted ? 0 : 1) << c.cls << c.space;
        EXPECT_EQ(desc.Seen(iccReadDesc::Description), c.accepted) << c.cls << c.space;
    }
}

TEST(IccReaderTest, FileReader)
{
    ScopedTempFolder folder;
    const QString path = folder.FilePath("p.icc");
    const QByteArray profile = Profile("mntr", "RGB ", {{IccSignature("desc"), DescTag("On disk")}});
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(profile.left(profile.size() - 8)); // the tag's end is missing
    }
    iccFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    iccReadDesc desc;
    // The table still places the tag inside the profile, so the shortfall shows when its data is
    // read: EndOfFile, not ICC_BAD_TAG_TABLE.
    EXPECT_EQ(ReadIccProfileTags(reader, desc), fyx::iccReader::EndOfFile);
    EXPECT_EQ(reader.GetError(), ERROR_HANDLE_EOF);

    // The reader had a file open before; after the failed Open the walk must give ReadError rather
    // than go on with the old file.
    EXPECT_FALSE(reader.Open(folder.FilePath("missing.icc")));
    EXPECT_EQ(reader.GetError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadIccProfileTags(reader, desc), fyx::iccReader::ReadError);
}

TEST(IccReaderTest, InstalledProfilesDescribeThemselves)
{
    QDirIterator it("/usr/share/color/icc", {"*.icc", "*.icm", "*.ICC", "*.ICM"}, QDir::Files,
                    QDirIterator::Subdirectories);
    QMap<QString, QByteArray> described;
    while (it.hasNext())
    {
        const QString path = it.next();
        iccFileReader reader;
        ASSERT_TRUE(reader.Open(path)) << path.toStdString();
        iccReadDesc desc;
        // A few profiles put tags at offsets the format does not allow; their table is refused,
        // after the description that comes first.
        const int result = ReadIccProfileTags(reader, desc);
        EXPECT_TRUE(result >= 0 || result == ICC_BAD_TAG_TABLE) << path.toStdString() << " " << result;
        EXPECT_FALSE(desc.GetText(iccReadDesc::Description).isEmpty()) << path.toStdString();
        // The prefix /usr/share/color/icc/ is 21 characters long, so keys are paths below it, such
        // as colord/sRGB.icc, and the two sRGB.icc files stay apart.
        described[path.mid(21)] = desc.GetText(iccReadDesc::Description);
    }
    // Skips when no profile was found at all. With some installed and others not, a missing name
    // gives an empty text from the map and the checks below fail.
    if (described.isEmpty())
        GTEST_SKIP() << "no profiles installed (scripts/install-deps.sh installs them)";
    // Version 2 ("desc" and "text" tags) and version 4 ("mluc") alike.
    EXPECT_EQ(described.value("sRGB.icc"), "sRGB");
    EXPECT_EQ(described.value("colord/sRGB.icc"), "sRGB");
    EXPECT_EQ(described.value("colord/WideGamutRGB.icc"), "Wide Gamut RGB");
    EXPECT_EQ(described.value("colord/AdobeRGB1998.icc"), "Compatible with Adobe RGB (1998)");
}

} // namespace
