/*
 * Checks the byte form of a DevMode record by writing one, reading it back and damaging it. Sample
 * supplies a filled record that ToBytes turns into a fixed header followed by the options as text
 * lines, and Parse has to restore an equal record from those bytes. The refusal tests start from
 * the same bytes and overwrite chosen offsets, so they depend on the layout that the first test
 * pins down. A refused record must give a reason and leave the caller's object as it was.
 */
#include "platform/DevMode.h"

#include "support/DamagedInputs.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

// The field bits matter as much as the values: Parse checks a value such as the orientation only
// when its bit is set, so the damage cases below need these bits.
DevMode Sample()
{
    DevMode dm;
    dm.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY | DM_FORMNAME;
    dm.orientation = DMORIENT_LANDSCAPE;
    dm.paperSize = 9;
    dm.paperLength = 2970;
    dm.paperWidth = 2100;
    dm.copies = 3;
    dm.printQuality = 300;
    dm.formName = QStringLiteral("A4");
    dm.options = {{QStringLiteral("print-color-mode"), QStringLiteral("monochrome")},
                  {QStringLiteral("media-type"), QStringLiteral("photographic-glossy")}};
    return dm;
}

// Offsets are in bytes and unchecked, so the caller must keep the whole word inside the array. The
// non-const data() detaches a shared array, which leaves the valid original intact when a copy is
// patched.
void PutWord(QByteArray& b, int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
void PutDword(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

} // namespace

TEST(DevMode, LayoutFieldByFieldAndBack)
{
    const DevMode dm = Sample();
    const QByteArray bytes = dm.ToBytes();
    const QByteArray extra = "print-color-mode=monochrome\nmedia-type=photographic-glossy\n";
    // 88 bytes of header and 59 of options (28 and 31, line ends included) make 147.
    ASSERT_EQ(bytes.size(), DevMode::kHeaderSize + extra.size());
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 0), 0x0401);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 2), 88);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 4), extra.size());
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 8), dm.fields);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 12), DMORIENT_LANDSCAPE);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 14), 9);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 16), 2970);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 18), 2100);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 20), 3);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 22), 300);
    // The form name starts at byte 24 as 16-bit units and has 32 of them, which fills the header
    // up to byte 88.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 24), 'A');
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 26), '4');
    EXPECT_EQ(bytes.mid(88), extra);
    EXPECT_EQ(DevMode::StatedSize(bytes), bytes.size());

    DevMode read;
    ASSERT_TRUE(DevMode::Parse(bytes, read));
    EXPECT_EQ(read, dm);
    // Bytes after the stated size are not part of the record.
    ASSERT_TRUE(DevMode::Parse(bytes + QByteArray(40, '\x55'), read));
    EXPECT_EQ(read, dm);
}

TEST(DevMode, OptionsThatCannotBeCarriedAreLeftOutAndFormNamesCut)
{
    DevMode dm;
    // Of the 32 units one is kept for the terminator, so 40 characters come back as 31.
    dm.formName = QString(40, QLatin1Char('x'));
    // An equals sign in a name, an empty name or a line break in a value would break the
    // name=value lines, so only "kept" survives. Its value also proves that text beyond ASCII
    // makes the round trip.
    dm.options = {{QStringLiteral("a=b"), QStringLiteral("1")}, {QString(), QStringLiteral("2")},
                  {QStringLiteral("ok"), QStringLiteral("line\nbreak")}, {QStringLiteral("kept"), QStringLiteral("ünï")}};
    DevMode read;
    ASSERT_TRUE(DevMode::Parse(dm.ToBytes(), read));
    EXPECT_EQ(read.formName, QString(31, QLatin1Char('x')));
    ASSERT_EQ(read.options.size(), 1u);
    EXPECT_EQ(read.Option(QStringLiteral("kept")), QStringLiteral("ünï"));

    read.SetOption(QStringLiteral("kept"), QString());
    read.SetOption(QStringLiteral("new"), QStringLiteral("v"));
    EXPECT_EQ(read.Option(QStringLiteral("kept")), QString());
    EXPECT_EQ(read.Option(QStringLiteral("new")), QStringLiteral("v"));
}

TEST(DevMode, DamagedRecordsAreRefusedWithAReason)
{
    const QByteArray valid = Sample().ToBytes();
    // Each row spoils one thing in a fresh copy. For example, 0xFFF0 as a length reads as -16, and
    // an x in unit 20 lies well past the end of "A4".
    const struct
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"shorter than its sizes", [](QByteArray& b) { b.chop(1); }},
        {"too short for the sizes", [](QByteArray& b) { b = b.left(5); }},
        {"another record version", [](QByteArray& b) { PutWord(b, 0, 0x0400); }},
        {"header of another size", [](QByteArray& b) { PutWord(b, 2, 220); }},
        {"driver extra beyond the data", [](QByteArray& b) { PutWord(b, 4, 1000); }},
        {"unknown field bits", [](QByteArray& b) { PutDword(b, 8, DM_ORIENTATION | 0x00800000); }},
        {"bad orientation", [](QByteArray& b) { PutWord(b, 12, 3); }},
        {"no paper id", [](QByteArray& b) { PutWord(b, 14, 0); }},
        {"negative length", [](QByteArray& b) { PutWord(b, 16, 0xFFF0); }},
        {"no copies", [](QByteArray& b) { PutWord(b, 20, 0); }},
        {"form name without an end", [](QByteArray& b) { for (int i = 0; i < 32; ++i) PutWord(b, 24 + 2 * i, 'x'); }},
        {"data after the form name", [](QByteArray& b) { PutWord(b, 24 + 2 * 20, 'x'); }},
        {"option without its line end", [](QByteArray& b) { b[b.size() - 1] = 'x'; }},
        {"option without a name", [](QByteArray& b) { b[88] = '='; }},
        {"option that is not UTF-8", [](QByteArray& b) { b[90] = '\xFF'; }},
    };
    for (const auto& c : cases) {
        QByteArray bytes = valid;
        c.damage(bytes);
        DevMode read = Sample();
        // 7 differs from the 3 in the sample's bytes, so a Parse that stored copies before failing
        // would show.
        read.copies = 7;
        QString why;
        EXPECT_FALSE(DevMode::Parse(bytes, read, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        EXPECT_EQ(read.copies, 7) << c.name << ": unchanged on failure";
    }
    // Fields that are not set are not checked.
    QByteArray unset = valid;
    // With no bits set, the orientation 9 written next is let through, though 3 is refused above
    // while its bit is set.
    PutDword(unset, 8, 0);
    PutWord(unset, 12, 9);
    DevMode read;
    EXPECT_TRUE(DevMode::Parse(unset, read));
}

TEST(DevMode, EveryDamageIsACleanRefusal)
{
    DamagedInputs::ExpectOnlyCleanFailures(Sample().ToBytes(), [](const QByteArray& bytes) {
        DevMode read;
        // Damage may still leave a readable record, so success is allowed, provided the stated
        // size stays within the bytes given.
        if (DevMode::Parse(bytes, read)) {
            EXPECT_LE(DevMode::StatedSize(bytes), bytes.size());
        }
    });
}
