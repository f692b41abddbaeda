/*
 * Tests a printer record: how it owns its device mode and colour profile name, passes them through
 * the registry, and turns to the print system for a default or a dialog. The fixture swaps in a
 * fake print system with two printers, keeps the registry in a temporary directory and collects
 * message box texts in a list. Records reach a printer by name through the fake, so "Gone", which
 * is not added, plays the missing printer.
 */
#include "Lumo/print/PrinterRecord.h"

#include "platform/FakePrintSystem.h"
#include "platform/MessageBox.h"
#include "platform/PrinterOptionsDialog.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kSection = QStringLiteral("Print\\Printer");

// Member order matters, because destruction runs backwards: the hook goes before the list it
// appends to, the installed override before the fake it refers to, and the registry before its
// directory.
class PrinterRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = std::make_unique<Registry>(dir.filePath(QStringLiteral("Quillmark.reg")));
        // The last letter in the driver name, Z here and z for Office, is what the driver test
        // tells apart. Only this printer gets a profile here.
        fake.AddPrinter(QStringLiteral("Photo"), FakePrintSystem::PhotoPrinter(QStringLiteral("Lab Photo 8 (Z)")),
                        QStringLiteral("/usr/share/color/icc/lab8.icc"));
        fake.AddPrinter(QStringLiteral("Office"), FakePrintSystem::PhotoPrinter(QStringLiteral("Office Laser (z)")));
    }
    // The dialog hook is set through a static call and would outlive the test that set it, so it
    // is cleared after each one.
    void TearDown() override { PrinterOptionsDialog::SetHook({}); }

    QByteArray Default() { return PrintSystem::DefaultDevMode(FakePrintSystem::PhotoPrinter()).ToBytes(); }

    QTemporaryDir dir;
    std::unique_ptr<Registry> registry;
    FakePrintSystem fake;
    ScopedPrintSystem installed{fake};
    QStringList boxes;
    MessageBox::ScopedHook boxHook{[this](const MessageBox::Request& r) {
        boxes.append(r.text);
        return IDOK;
    }};
};

} // namespace

TEST_F(PrinterRecordTest, CopiesOwnTheirDeviceMode)
{
    DevMode dm;
    dm.options = {{QStringLiteral("x"), QString(997, QLatin1Char('v'))}}; // "x=" + 997 + "\n": 1000 bytes
    PrinterRecord source(QStringLiteral("Photo"));
    ASSERT_TRUE(source.SetDevMode(dm.ToBytes()));
    source.SetIcmProfile(QStringLiteral("lab8.icc"));

    PrinterRecord copy(source);
    EXPECT_EQ(copy.GetDevModeSize(), DevMode::kHeaderSize + 1000);
    EXPECT_EQ(copy.GetDevMode(), source.GetDevMode());
    // QByteArray shares its buffer on a plain copy, so equal contents alone would not prove
    // ownership; the addresses must differ too.
    EXPECT_NE(copy.GetDevMode().constData(), source.GetDevMode().constData()) << "never a shared buffer";
    EXPECT_EQ(copy.name, QStringLiteral("Photo"));
    EXPECT_EQ(copy.icmProfile, QStringLiteral("lab8.icc"));
    EXPECT_EQ(static_cast<const CString&>(copy), QStringLiteral("Photo")) << "read as its name";

    PrinterRecord without(QStringLiteral("Office"));
    // The target holds a device mode and a profile from the copy above; assigning a record without
    // them must drop both.
    copy = without;
    EXPECT_FALSE(copy.HasDevMode());
    EXPECT_EQ(copy.GetDevModeSize(), 0);
    EXPECT_TRUE(copy.icmProfile.isEmpty());

    // An assignment that released its own buffer before copying would lose the mode here.
    source = source;
    EXPECT_EQ(source.GetDevModeSize(), DevMode::kHeaderSize + 1000);

    // Rejected bytes must leave the mode already held as it was.
    EXPECT_FALSE(source.SetDevMode(QByteArray(10, '\0'))) << "not a device mode";
    EXPECT_EQ(source.GetDevModeSize(), DevMode::kHeaderSize + 1000);
}

TEST_F(PrinterRecordTest, SettingsRoundTripWithPrefixAndStaleProfileRemoved)
{
    // Unescaped, the name is \\lab-1\Photo, so its backslashes must survive the registry as well.
    PrinterRecord record(QStringLiteral("\\\\lab-1\\Photo"));
    ASSERT_TRUE(record.SetDevMode(Default()));
    record.SetIcmProfile(QStringLiteral("lab8.icc"));
    SavePrinterRecord(*registry, record, kSection, QStringLiteral("Old"));

    PrinterRecord loaded;
    loaded.Load(*registry, kSection, QStringLiteral("Old"));
    EXPECT_EQ(loaded.name, record.name);
    EXPECT_EQ(loaded.GetDevMode(), record.GetDevMode());
    EXPECT_EQ(loaded.icmProfile, QStringLiteral("lab8.icc"));

    record.ClearIcmProfile();
    record.ClearDevMode();
    // Saves over the first values. The profile value must disappear, or the next load would bring
    // lab8.icc back, while the device mode stays as a value of zero bytes.
    SavePrinterRecord(*registry, record, kSection, QStringLiteral("Old"));
    EXPECT_FALSE(registry->SectionKey(kSection, false).HasValue(QStringLiteral("OldICMProfile")));
    // Starts non-empty, so the check below shows that the read replaced it.
    QByteArray stored("x");
    EXPECT_TRUE(registry->GetProfileBinary(kSection, QStringLiteral("OldDevMode"), stored));
    EXPECT_TRUE(stored.isEmpty()) << "zero bytes without a device mode";
    // The record still holds the mode of the first load, which this load must drop. An empty value
    // does not count as damage, so no box appears.
    loaded.Load(*registry, kSection, QStringLiteral("Old"));
    EXPECT_FALSE(loaded.HasDevMode());
    EXPECT_TRUE(boxes.isEmpty());

    // A fresh section: an empty record.
    loaded.Load(*registry, QStringLiteral("Nothing"));
    EXPECT_TRUE(loaded.name.isEmpty());
    EXPECT_FALSE(loaded.HasDevMode());
}

TEST_F(PrinterRecordTest, DamagedStoredDeviceModeIsDroppedForThePrintersDefault)
{
    DevMode a4;
    ASSERT_TRUE(DevMode::Parse(Default(), a4));
    // Paper 9 marks the stored mode and 258 the printer's default, so the paper size shows which
    // one a load kept.
    a4.paperSize = 9;
    const QByteArray valid = a4.ToBytes();
    QByteArray unknownBits = valid;
    // The length stays right, so only a look at the contents can reject this one.
    unknownBits[10] = '\x40';
    // Surplus bytes are accepted, but a single missing byte is damage.
    const struct
    {
        const char* name;
        QByteArray stored;
        QString printer;
        bool damaged;
        int expectedPaper; // 0: no device mode
    } cases[] = {
        {"valid", valid, QStringLiteral("Photo"), false, 9},
        {"longer than stated", valid + QByteArray(30, '\x11'), QStringLiteral("Photo"), false, 9},
        {"too short for its sizes", valid.left(5), QStringLiteral("Photo"), true, 258},
        {"shorter than stated", valid.left(valid.size() - 1), QStringLiteral("Photo"), true, 258},
        {"unknown field bits", unknownBits, QStringLiteral("Photo"), true, 258},
        {"damaged, printer gone", valid.left(40), QStringLiteral("Gone"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        registry->WriteProfileString(kSection, QStringLiteral("Name"), c.printer);
        registry->WriteProfileBinary(kSection, QStringLiteral("DevMode"), c.stored);
        PrinterRecord record;
        record.Load(*registry, kSection);
        EXPECT_EQ(boxes.size(), c.damaged ? 1 : 0);
        // EXPECT does not stop the test, so first() needs its own guard against an empty list.
        if (c.damaged && !boxes.isEmpty()) {
            EXPECT_TRUE(boxes.first().contains(c.printer)) << boxes.first().toStdString();
        }
        DevMode dm;
        // Without a printer there is no default to fall back on, and parsing an empty mode would
        // fail the assertion below.
        if (c.expectedPaper == 0) {
            EXPECT_FALSE(record.HasDevMode());
            continue;
        }
        ASSERT_TRUE(DevMode::Parse(record.GetDevMode(), dm));
        EXPECT_EQ(dm.paperSize, c.expectedPaper);
        // For the entry with 30 surplus bytes this shows that the record keeps only the stated
        // size.
        EXPECT_EQ(record.GetDevModeSize(), DevMode::StatedSize(record.GetDevMode()));
    }
}

TEST_F(PrinterRecordTest, DocumentPropertiesCancelKeepsAndFailureIsNoCancel)
{
    PrinterRecord record(QStringLiteral("Photo"));
    ASSERT_TRUE(record.FetchDevMode());
    EXPECT_EQ(record.GetDevMode(), Default());

    DevMode a4;
    a4.fields = DM_PAPERSIZE;
    a4.paperSize = 9;
    ASSERT_TRUE(record.SetDevMode(PrintSystem::FitDevMode(FakePrintSystem::PhotoPrinter(), a4).ToBytes()));
    const QByteArray before = record.GetDevMode();

    PrinterOptionsDialog::SetHook([](PrinterOptionsDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(record.ShowProperties(nullptr)) << "a cancelled dialog is no failure";
    EXPECT_EQ(record.GetDevMode(), before);
    // The input flag hands over the record's own mode, so the dialog starts from it.
    EXPECT_EQ(fake.documentPropertiesModes.last(), DM_OUT_BUFFER | DM_IN_BUFFER | DM_IN_PROMPT);

    PrinterOptionsDialog::SetHook([](PrinterOptionsDialog&) { return int(QDialog::Accepted); });
    EXPECT_TRUE(record.ShowProperties(nullptr));
    EXPECT_EQ(record.GetDevMode(), before) << "accepted as it was shown: the A4 of the record";

    // Unlike the cancel above, which returns true, a negative answer must return false; both leave
    // the mode alone.
    fake.forcedAnswer = [](DWORD) { return -1; };
    EXPECT_FALSE(record.ShowProperties(nullptr)) << "a negative answer is a failure";
    EXPECT_EQ(record.GetDevMode(), before);
    // Lifted so that the next failure comes from the missing printer and not from the forced
    // answer.
    fake.forcedAnswer = {};

    PrinterRecord gone(QStringLiteral("Gone"));
    EXPECT_FALSE(gone.FetchDevMode());
    EXPECT_FALSE(gone.HasDevMode());
}

TEST_F(PrinterRecordTest, ProfilesOwnOrThePrintersDefault)
{
    PrinterRecord photo(QStringLiteral("Photo"));
    EXPECT_EQ(photo.GetIcmProfile(), QStringLiteral("lab8.icc")) << "named relative to the colour directory";
    photo.SetIcmProfile(QStringLiteral("own.icc"));
    EXPECT_EQ(photo.GetIcmProfile(), QStringLiteral("own.icc"));
    EXPECT_EQ(PrinterRecord(QStringLiteral("Office")).GetIcmProfile(), QString());
    // The doubled slash must come back as one.
    fake.AddPrinter(QStringLiteral("Proof"), FakePrintSystem::PhotoPrinter(), QStringLiteral("/opt/profiles//proof.icc"));
    EXPECT_EQ(PrinterRecord(QStringLiteral("Proof")).GetIcmProfile(), QStringLiteral("/opt/profiles/proof.icc"))
        << "outside the colour folders: the full path";
    EXPECT_EQ(PrinterRecord(QStringLiteral("Gone")).GetDefaultIcmProfile(), QString());
}

TEST_F(PrinterRecordTest, NetworkNamesAndZDrivers)
{
    // The computer name is upper-cased and gains its two backslashes only if it lacks them. A name
    // that already has a server stays untouched, and an empty one stays empty.
    const struct
    {
        QString name;
        std::optional<CString> computer;
        QString expected;
    } names[] = {
        {QStringLiteral("Photo"), QStringLiteral("lab-1"), QStringLiteral("\\\\LAB-1\\Photo")},
        {QStringLiteral("Photo"), QStringLiteral("\\\\lab-2"), QStringLiteral("\\\\LAB-2\\Photo")},
        {QStringLiteral("\\\\server\\Photo"), QStringLiteral("lab-1"), QStringLiteral("\\\\server\\Photo")},
        {QString(), QStringLiteral("lab-1"), QString()},
    };
    for (const auto& n : names)
        EXPECT_EQ(MakeUncPrinterName(n.name, n.computer), n.expected) << n.expected.toStdString();
    // The name of the machine running the test varies, so only the end is compared.
    EXPECT_TRUE(MakeUncPrinterName(QStringLiteral("Photo")).endsWith(QStringLiteral("\\Photo")));

    // The driver's name decides, not the printer's: "Lab Photo 8 (Z)" against "Office Laser (z)".
    EXPECT_TRUE(IsZDriver(QStringLiteral("Photo")));
    EXPECT_FALSE(IsZDriver(QStringLiteral("Office"))) << "a lower-case z is another driver";
    EXPECT_FALSE(IsZDriver(QStringLiteral("Gone")));
}
