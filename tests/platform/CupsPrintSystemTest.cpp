// The CUPS print system against the private spooler that scripts/cupsd-test.sh starts (its
// queues QuillmarkPdf, the default, and QuillmarkPhoto). Without CUPS_SERVER these tests skip.

#include "platform/CupsPrintSystem.h"

#include <gtest/gtest.h>

namespace
{

// The cups member is built before SetUp runs, so constructing it must work even with no spooler.
// GoogleTest makes a new fixture for each test, so no test sees another's cups object.
class CupsPrintSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // True for an unset variable and for one set to nothing. A skip in SetUp also keeps the
        // test body from running.
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS_SERVER is not set: no private cupsd (scripts/test.sh starts one)";
    }

    CupsPrintSystem cups;
};

// The index of the paper whose media name begins so; -1 when there is none.
int PaperNamed(const PrinterCapabilities& caps, const QString& media)
{
    // First match wins. Callers end the prefix with an underscore, so "na_letter_" can't match a
    // longer name such as "na_letter-extra_".
    for (int i = 0; i < caps.papers.size(); ++i)
        if (caps.papers.at(i).media.startsWith(media))
            return i;
    return -1;
}

} // namespace

TEST_F(CupsPrintSystemTest, PrintersAndTheDefault)
{
    const QStringList printers = cups.Printers();
    EXPECT_TRUE(printers.contains(QStringLiteral("QuillmarkPdf"))) << printers.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(printers.contains(QStringLiteral("QuillmarkPhoto")));
    EXPECT_EQ(cups.DefaultPrinter(), QStringLiteral("QuillmarkPdf"));
    EXPECT_TRUE(cups.HasPrinter(QStringLiteral("QuillmarkPhoto")));
    EXPECT_FALSE(cups.HasPrinter(QStringLiteral("NoSuchQueue")));
    EXPECT_FALSE(cups.HasPrinter(QString())) << "an empty name is no printer, not the default";

    QString driver;
    // ASSERT rather than EXPECT, as the name compared next means nothing if the call failed.
    ASSERT_TRUE(cups.DriverName(QStringLiteral("QuillmarkPhoto"), driver));
    EXPECT_EQ(driver, QStringLiteral("Quillmark Test Photo (Z)"));
    EXPECT_FALSE(cups.DriverName(QStringLiteral("NoSuchQueue"), driver));
}

TEST_F(CupsPrintSystemTest, PapersWithIdsCustomRangeAndMargins)
{
    PrinterCapabilities caps;
    ASSERT_TRUE(cups.Capabilities(QStringLiteral("QuillmarkPhoto"), caps));
    EXPECT_EQ(caps.driver, QStringLiteral("Quillmark Test Photo (Z)"));

    const int at4x6 = PaperNamed(caps, QStringLiteral("na_index-4x6_"));
    const int at5x7 = PaperNamed(caps, QStringLiteral("na_5x7_"));
    // The indexes go into at() below, where -1 would be out of range, so the test has to stop
    // here. The pointers taken next point into caps.papers and hold only while that list is
    // unchanged.
    ASSERT_TRUE(PaperNamed(caps, QStringLiteral("na_letter_")) >= 0 && PaperNamed(caps, QStringLiteral("iso_a4_")) >= 0 &&
                at4x6 >= 0 && at5x7 >= 0);
    const PrinterPaper* letter = &caps.papers.at(PaperNamed(caps, QStringLiteral("na_letter_")));
    const PrinterPaper* a4 = &caps.papers.at(PaperNamed(caps, QStringLiteral("iso_a4_")));
    const PrinterPaper* fourBySix = &caps.papers.at(at4x6);
    const PrinterPaper* fiveBySeven = &caps.papers.at(at5x7);
    EXPECT_EQ(letter->id, 1);
    EXPECT_EQ(a4->id, 9);
    // Sizes are in tenths of a millimetre: A4 is 210 by 297 mm.
    EXPECT_EQ(a4->width, 2100);
    EXPECT_EQ(a4->length, 2970);
    // Sizes without a Windows number: 256 + their place in the list.
    EXPECT_EQ(fourBySix->id, 256 + at4x6);
    EXPECT_EQ(fiveBySeven->id, 256 + at5x7);
    // 4 inches are 101.6 mm and 6 inches 152.4 mm.
    EXPECT_EQ(fourBySix->width, 1016);
    EXPECT_EQ(fourBySix->length, 1524);
    EXPECT_EQ(fourBySix->left, 0);
    // 18 and 36 points of the PPD's imageable area.
    EXPECT_EQ(letter->left, 64);
    // A point is 254/72 units, so 36 points give exactly 127, while the left margin's 18 give
    // 63.5, expected as 64: truncating would fail.
    EXPECT_EQ(letter->bottom, 127);
    ASSERT_GE(caps.defaultPaper, 0);
    // The default is a place in the list, not a paper id.
    EXPECT_EQ(caps.defaultPaper, at4x6);

    EXPECT_TRUE(caps.customSizes);
    EXPECT_EQ(caps.customMinWidth, 889);   // 252 points
    EXPECT_EQ(caps.customMinLength, 1270); // 360 points
    // 12 by 24 inches, at 254 units to the inch.
    EXPECT_EQ(caps.customMaxWidth, 3048);
    EXPECT_EQ(caps.customMaxLength, 6096);
    EXPECT_TRUE(caps.orientations.contains(DMORIENT_PORTRAIT));
    EXPECT_EQ(caps.dpi, 300);

    PrinterCapabilities none;
    EXPECT_FALSE(cups.Capabilities(QStringLiteral("NoSuchQueue"), none));
}

TEST_F(CupsPrintSystemTest, DefaultDeviceModeAndColourProfile)
{
    QByteArray out;
    // With no input record, the call fills out with the queue's own settings; the size checked
    // below is its default 4x6 paper.
    ASSERT_EQ(cups.DocumentProperties(nullptr, QStringLiteral("QuillmarkPhoto"), &out, nullptr, DM_OUT_BUFFER), IDOK);
    DevMode dm;
    ASSERT_TRUE(DevMode::Parse(out, dm));
    EXPECT_EQ(dm.paperWidth, 1016);
    EXPECT_EQ(dm.paperLength, 1524);

    EXPECT_EQ(cups.DeviceIcmProfile(QStringLiteral("QuillmarkPhoto"), out),
              QStringLiteral("/usr/share/color/icc/quillmark-test-photo.icc"));
    // A queue without a profile and an unknown queue both answer with an empty string, even though
    // out came from another queue.
    EXPECT_EQ(cups.DeviceIcmProfile(QStringLiteral("QuillmarkPdf"), out), QString());
    EXPECT_EQ(cups.DeviceIcmProfile(QStringLiteral("NoSuchQueue"), out), QString());
}
