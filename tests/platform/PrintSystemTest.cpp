// The print system's own logic over the fake: device modes made to fit a printer, the document
// properties and the options dialog.

#include "platform/FakePrintSystem.h"
#include "platform/PrinterOptionsDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Gives each test a fake print system with one printer, Photo, installed as the current system for
// as long as the test runs.
class PrintSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { fake.AddPrinter(QStringLiteral("Photo"), FakePrintSystem::PhotoPrinter()); }
    // The hook is static and would otherwise carry over into the next test.
    void TearDown() override { PrinterOptionsDialog::SetHook({}); }

    DevMode Read(const QByteArray& bytes)
    {
        DevMode dm;
        EXPECT_TRUE(DevMode::Parse(bytes, dm));
        return dm;
    }

    FakePrintSystem fake;
    // Declared after the fake, so it is destroyed first and the fake is still there while it is
    // being uninstalled.
    ScopedPrintSystem installed{fake};
};

} // namespace

TEST_F(PrintSystemTest, DefaultDeviceModeIsThePrintersDefaults)
{
    const DevMode dm = PrintSystem::DefaultDevMode(FakePrintSystem::PhotoPrinter());
    EXPECT_EQ(dm.paperSize, 258);
    // Tenths of a millimetre: 4 inches are 101.6 mm, so 1016, and 6 inches are 152.4 mm, so 1524.
    EXPECT_EQ(dm.paperWidth, 1016);
    EXPECT_EQ(dm.paperLength, 1524);
    EXPECT_EQ(dm.formName, QStringLiteral("4x6 in"));
    EXPECT_EQ(dm.orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.copies, 1);
    EXPECT_EQ(dm.printQuality, 300);
    EXPECT_EQ(dm.Option(QStringLiteral("print-color-mode")), QStringLiteral("color"));
}

TEST_F(PrintSystemTest, FittingKeepsOnlyWhatThePrinterSupports)
{
    const PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
    // Each case fills an empty device mode and checks what fitting makes of it. The fields mask
    // says which members count. Paper 9 is offered and brings its own width and name; paper 8 is
    // not, so the default 258 returns. A width of 1270, or 127 mm, is accepted as a custom size,
    // while 100, or 10 mm, is too small and also ends at 258.
    const struct
    {
        const char* name;
        std::function<void(DevMode&)> given;
        std::function<void(const DevMode&)> check;
    } cases[] = {
        {"a known paper", [](DevMode& d) { d.fields = DM_PAPERSIZE; d.paperSize = 9; },
         [](const DevMode& d) { EXPECT_EQ(d.paperSize, 9); EXPECT_EQ(d.paperWidth, 2100); EXPECT_EQ(d.formName, QStringLiteral("A4")); }},
        {"an unknown paper", [](DevMode& d) { d.fields = DM_PAPERSIZE; d.paperSize = 8; },
         [](const DevMode& d) { EXPECT_EQ(d.paperSize, 258); }},
        {"a custom size in range", [](DevMode& d) { d.fields = DM_PAPERLENGTH | DM_PAPERWIDTH; d.paperWidth = 1270; d.paperLength = 1778; },
         [](const DevMode& d) { EXPECT_FALSE(d.fields & DM_PAPERSIZE); EXPECT_EQ(d.paperWidth, 1270); EXPECT_EQ(d.paperLength, 1778); }},
        {"a custom size out of range", [](DevMode& d) { d.fields = DM_PAPERLENGTH | DM_PAPERWIDTH; d.paperWidth = 100; d.paperLength = 1778; },
         [](const DevMode& d) { EXPECT_EQ(d.paperSize, 258); }},
        {"landscape and copies", [](DevMode& d) { d.fields = DM_ORIENTATION | DM_COPIES; d.orientation = DMORIENT_LANDSCAPE; d.copies = 4; },
         [](const DevMode& d) { EXPECT_EQ(d.orientation, DMORIENT_LANDSCAPE); EXPECT_EQ(d.copies, 4); }},
        {"options", [](DevMode& d) {
             d.SetOption(QStringLiteral("print-color-mode"), QStringLiteral("monochrome"));
             // Neither an unknown option nor media-type may pass through, which leaves one option
             // in the result.
             d.SetOption(QStringLiteral("unknown"), QStringLiteral("x"));
             d.SetOption(QStringLiteral("media-type"), QStringLiteral("x")); },
         [](const DevMode& d) {
             EXPECT_EQ(d.Option(QStringLiteral("print-color-mode")), QStringLiteral("monochrome"));
             EXPECT_EQ(d.options.size(), 1u); }},
        {"an option value the printer does not offer", [](DevMode& d) { d.SetOption(QStringLiteral("print-color-mode"), QStringLiteral("sepia")); },
         [](const DevMode& d) { EXPECT_EQ(d.Option(QStringLiteral("print-color-mode")), QStringLiteral("color")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevMode given;
        c.given(given);
        c.check(PrintSystem::FitDevMode(caps, given));
    }
}

TEST_F(PrintSystemTest, JobOptionsNameMediaOrientationCopiesAndOptions)
{
    const PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
    DevMode dm = PrintSystem::DefaultDevMode(caps);
    dm.orientation = DMORIENT_LANDSCAPE;
    dm.copies = 2;
    // The list is compared in order, so the sequence counts too. In print job attributes 4 is the
    // value for landscape.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("media"), QStringLiteral("na_index-4x6_4x6in")},
        {QStringLiteral("orientation-requested"), QStringLiteral("4")},
        {QStringLiteral("copies"), QStringLiteral("2")},
        {QStringLiteral("print-color-mode"), QStringLiteral("color")},
    };
    EXPECT_EQ(PrintSystem::JobOptions(caps, dm), expected);
    // Without DM_PAPERSIZE in the mask, the paper number still held in the structure no longer
    // counts and the size is sent as a custom one: 1270 becomes 127.0 mm.
    dm.fields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm.paperWidth = 1270;
    dm.paperLength = 1778;
    // value(0) gives an empty pair for an empty list, so a missing entry fails the comparison and
    // does not crash.
    EXPECT_EQ(PrintSystem::JobOptions(caps, dm).value(0).second, QStringLiteral("Custom.127.0x177.8mm"));
}

TEST_F(PrintSystemTest, DocumentPropertiesSizesFillsAndPrompts)
{
    // A negative result is the failure sign, here for a printer that does not exist.
    EXPECT_LT(fake.DocumentProperties(nullptr, QStringLiteral("Missing"), nullptr, nullptr, 0), 0);
    // With no buffers and no mode the call only tells how many bytes a device mode takes.
    const int size = fake.DocumentProperties(nullptr, QStringLiteral("Photo"), nullptr, nullptr, 0);
    EXPECT_GE(size, DevMode::kHeaderSize);

    QByteArray out;
    EXPECT_LT(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), nullptr, nullptr, DM_OUT_BUFFER), 0)
        << "no buffer to fill";
    ASSERT_EQ(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), &out, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(Read(out).paperSize, 258);

    DevMode a4 = Read(out);
    // Only the number changes; width and length are still those of the 4x6 paper, and the number
    // decides.
    a4.paperSize = 9;
    const QByteArray in = a4.ToBytes();
    ASSERT_EQ(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), &out, &in, DM_OUT_BUFFER | DM_IN_BUFFER), IDOK);
    EXPECT_EQ(Read(out).paperSize, 9);

    // A damaged input is the printer's default.
    const QByteArray damaged = in.left(20);
    // The first 20 bytes are not a whole device mode, yet the call succeeds with the defaults
    // rather than failing.
    ASSERT_EQ(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), &out, &damaged, DM_OUT_BUFFER | DM_IN_BUFFER), IDOK);
    EXPECT_EQ(Read(out).paperSize, 258);

    // Cancelled: nothing changes.
    PrinterOptionsDialog::SetHook([](PrinterOptionsDialog&) { return int(QDialog::Rejected); });
    const QByteArray before = out;
    // The output holds paper 258 and the input asks for 9, so a write despite the cancel would
    // show.
    EXPECT_EQ(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), &out, &in, DM_OUT_BUFFER | DM_IN_BUFFER | DM_IN_PROMPT),
              IDCANCEL);
    EXPECT_EQ(out, before);
}

TEST_F(PrintSystemTest, OptionsDialogShowsAndWritesWhatThePrinterSupports)
{
    const PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
    DevMode a4 = PrintSystem::DefaultDevMode(caps);
    a4.paperSize = 9;
    const QByteArray in = a4.ToBytes();

    // Plays the user: it finds the controls by object name, changes them, and its return value
    // decides whether the dialog counts as accepted.
    PrinterOptionsDialog::SetHook([](PrinterOptionsDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paper"));
        auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("customWidth"));
        auto* length = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("customLength"));
        auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* colour = dialog.findChild<QComboBox*>(QStringLiteral("print-color-mode"));
        auto* orientation = dialog.findChild<QComboBox*>(QStringLiteral("orientation"));
        // A control that is missing ends as a cancel, which fails the IDOK check below instead of
        // using a null pointer.
        if (!paper || !width || !length || !copies || !colour || !orientation)
            return int(QDialog::Rejected);
        EXPECT_EQ(paper->currentText(), QStringLiteral("A4")) << "the device mode given";
        EXPECT_EQ(paper->count(), 4) << "three papers and a size of one's own";
        EXPECT_FALSE(width->isEnabled());
        // Entry 3 comes after the three papers and is the custom size, the only one here that
        // enables the width box.
        paper->setCurrentIndex(3);
        EXPECT_TRUE(width->isEnabled());
        // The boxes take millimetres, the device mode tenths: 127.0 becomes 1270 and 177.8 becomes
        // 1778.
        width->setValue(127.0);
        length->setValue(177.8);
        copies->setValue(5);
        orientation->setCurrentIndex(1);
        // Looked up by the option's value, so the test does not depend on the label shown.
        colour->setCurrentIndex(colour->findData(QStringLiteral("monochrome")));
        // A real click takes the dialog's own way of accepting; the result read next is what that
        // click set.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        return dialog.result();
    });
    QByteArray out;
    ASSERT_EQ(fake.DocumentProperties(nullptr, QStringLiteral("Photo"), &out, &in, DM_OUT_BUFFER | DM_IN_BUFFER | DM_IN_PROMPT),
              IDOK);
    const DevMode dm = Read(out);
    // A custom size must also drop the paper number that came in with A4, or the number would win
    // over the new width and length.
    EXPECT_FALSE(dm.fields & DM_PAPERSIZE);
    EXPECT_EQ(dm.paperWidth, 1270);
    EXPECT_EQ(dm.paperLength, 1778);
    EXPECT_EQ(dm.copies, 5);
    EXPECT_EQ(dm.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.Option(QStringLiteral("print-color-mode")), QStringLiteral("monochrome"));
}
