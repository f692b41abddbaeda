// The private escape: the packets byte for byte, what a driver of ours is asked and when, and that
// printers whose drivers do not know the escape get nothing more.

#include "Lumo/print/CutList.h"
#include "Lumo/print/PrinterEscape.h"
#include "Lumo/print/PrinterRecord.h"
#include "platform/FakePrintSystem.h"
#include "support/DamagedInputs.h"
#include "support/QtPrinters.h"
#include "support/TestDriver.h"

#include <gtest/gtest.h>

namespace
{

const QString kOwn = QStringLiteral("Own");

// Joins the values as 32-bit little-endian numbers whatever the byte order of the machine, so
// Le({64}) is the bytes 40 00 00 00.
QByteArray Le(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (quint32 v : values) {
        char le[4];
        qToLittleEndian(v, le);
        bytes.append(le, 4);
    }
    return bytes;
}

// Two printers with equal properties, of which only Own is answered by the test driver. The driver
// records the requests it gets, and the tests compare their numbers and order.
class PrinterEscapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.AddPrinter(kOwn, FakePrintSystem::PhotoPrinter());
        fake.AddPrinter(QStringLiteral("Other"), FakePrintSystem::PhotoPrinter());
        fake.driverEscape = driver.Handler(kOwn);
    }

    FakePrintSystem fake;
    ScopedPrintSystem installed{fake};
    TestDriver driver;
    PrinterEscape escape{kOwn};
};

} // namespace

TEST_F(PrinterEscapeTest, RequestsAreByteExact)
{
    // Every packet starts with these 20 bytes: the request number in four, then a fixed text of 16
    // characters without a terminator.
    EXPECT_EQ(PrinterEscape::Header(64), Le({64}) + "Brackenly Escape");
    // 20 bytes of header, five letters and a closing zero make 26.
    EXPECT_EQ(PrinterEscape::CaptionRequest(QStringLiteral("Hallo")).size(), 26);
    EXPECT_EQ(PrinterEscape::CaptionRequest(QStringLiteral("Hallo")), Le({49}) + "Brackenly Escape" + QByteArray("Hallo\0", 6));
    // A format name fills a field of eight bytes. JPEG is padded with four zeros, while a name of
    // eight characters leaves no room for a terminator.
    EXPECT_EQ(PrinterEscape::FormatRequest(33, QStringLiteral("JPEG")),
              Le({33}) + "Brackenly Escape" + QByteArray("JPEG\0\0\0\0", 8));
    EXPECT_EQ(PrinterEscape::PageHeaderRequest(36, QStringLiteral("EIGHTCHR"), 1000),
              Le({36}) + "Brackenly Escape" + "EIGHTCHR" + Le({1000}));

    CutList across;
    across.direction = CutList::DirectionAcrossX;
    across.positions = {2.0f, 4.0f};
    // Positions are scaled by 25400 after the offset is added: (2.0 + 0.5) * 25400 = 63500 and
    // (4.0 + 0.5) * 25400 = 114300. After the header come a 1, the count across X, the count
    // across Y, the positions and a closing 0, six numbers in all, hence 20 + 24 = 44 bytes.
    const QByteArray cuts = PrinterEscape::CutPositionsRequest(across, 0.5f);
    EXPECT_EQ(cuts.size(), 44);
    EXPECT_EQ(cuts, Le({65}) + "Brackenly Escape" + Le({1, 2, 0, 63500, 114300, 0}));
    across.direction = CutList::DirectionAcrossY;
    EXPECT_EQ(PrinterEscape::CutPositionsRequest(across, 0), Le({65}) + "Brackenly Escape" + Le({1, 0, 2, 50800, 101600, 0}));
    EXPECT_EQ(PrinterEscape::CutPositionsRequest(CutList(), 0), Le({65}) + "Brackenly Escape" + Le({1, 0, 0, 0}));
    EXPECT_EQ(PrinterEscape::CutPosition(0.1f, 0.0f), 2540u);
}

TEST_F(PrinterEscapeTest, CaptionsAndCutsGoOnlyToADriverOfOurs)
{
    escape.SendCaptionText(QStringLiteral("Photo 1"));
    // The order is part of the contract: identification first, then the question 48, and only then
    // the caption itself in 49.
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 48, 49}));
    EXPECT_EQ(driver.Captions(), QStringList{QStringLiteral("Photo 1")});

    driver.requests.clear();
    escape.SendEmptyCutList();
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 64, 65}));
    // The empty list is the 20-byte header and four numbers, 1, 0, 0 and 0, which makes 36 bytes.
    EXPECT_EQ(driver.requests.last().size(), 36);

    // More positions than the cutter can make: asked, but nothing sent.
    driver.requests.clear();
    driver.cutsAcrossX = 2;
    CutList three;
    three.direction = CutList::DirectionAcrossX;
    three.positions = {1, 2, 3};
    escape.SendCutList(three, 0);
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 64}));

    // A list without direction goes as the empty list.
    driver.requests.clear();
    three.direction = CutList::DirectionNone;
    escape.SendCutList(three, 0);
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 64, 65}));
    EXPECT_EQ(driver.requests.last().size(), 36);

    // A driver that does not identify itself gets the identification request and nothing else.
    driver.requests.clear();
    driver.own = false;
    escape.SendCaptionText(QStringLiteral("x"));
    escape.SendEmptyCutList();
    // Two calls, two identifications: the answer is not remembered from one call to the next.
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 0}));
}

TEST_F(PrinterEscapeTest, QueriesAndOwnDriver)
{
    EXPECT_TRUE(IsOwnDriver(kOwn));
    EXPECT_FALSE(IsOwnDriver(QStringLiteral("Other")));
    // Drops whatever was recorded so far, so the list below belongs to CanPassThrough alone.
    driver.requests.clear();
    EXPECT_TRUE(escape.CanPassThrough());
    EXPECT_EQ(driver.Subs(), (QList<quint32>{0, 16, 32}));

    driver.requests.clear();
    // This query goes out without an identification before it. Nine characters do not fit the
    // eight-byte field, so that name is refused without a request.
    EXPECT_TRUE(escape.SupportsFormat(QStringLiteral("EIGHTCHR")));
    EXPECT_FALSE(escape.SupportsFormat(QStringLiteral("NINECHARS")));
    EXPECT_EQ(driver.Subs(), (QList<quint32>{33})) << "a nine-character name is not asked about";

    // Cut capability test: direction 0 and other directions pass; a zero count refuses.
    driver.cutsAcrossY = 0;
    EXPECT_TRUE(escape.DriverAccepts(0));
    EXPECT_TRUE(escape.DriverAccepts(1));
    EXPECT_FALSE(escape.DriverAccepts(2));
    EXPECT_TRUE(PrinterEscape(QStringLiteral("Other")).DriverAccepts(2)) << "a foreign driver is never refused";
}

TEST_F(PrinterEscapeTest, BlocksAreCheckedAgainstTheirBuffer)
{
    // Block takes two requests, one for the size and one for the contents, and returns the
    // contents without their length field.
    const auto header = [this] {
        return escape.Block(PrinterEscape::Header(PrinterEscape::DocumentHeaderSize),
                            PrinterEscape::Header(PrinterEscape::DocumentHeader));
    };
    ASSERT_TRUE(header().has_value());
    EXPECT_EQ(*header(), QByteArray("DOC-HEADER"));
    driver.documentHeader.clear();
    ASSERT_TRUE(header().has_value());
    // An empty block is a valid answer and differs from no value, which means that the block was
    // refused.
    EXPECT_TRUE(header()->isEmpty());
    driver.documentHeader = "DOC";
    driver.blockCountExtra = 1; // states one byte more than its buffer holds
    EXPECT_FALSE(header().has_value());
    driver.own = false;
    EXPECT_FALSE(PrinterEscape(QStringLiteral("Other")).Block(PrinterEscape::Header(34), PrinterEscape::Header(35)));
}

TEST_F(PrinterEscapeTest, DamagedDriverAnswersAreRefusedCleanly)
{
    // The answers of a well-behaved driver to every request, damaged one at a time: whatever a
    // driver puts in its answer, a block never reaches beyond the buffer it came in and the
    // queries answer true or false.
    QByteArray answer = Le({14}) + Le({6}) + "HEADER" + Le({0, 3, 3});
    DamagedInputs::ExpectOnlyCleanFailures(answer, [this](const QByteArray& damaged) {
        // Set anew for each damaged input, because it holds a reference to that input.
        // Identification is always answered properly; otherwise the queries would stop there and
        // the damaged answers would not be read.
        fake.driverEscape = [&damaged](const QString&, int, const QByteArray& in, QByteArray& out) {
            switch (TestDriver::Sub(in)) {
            case PrinterEscape::Identify:
                out = PrinterEscape::OwnDriverAnswer();
                return 1;
            case PrinterEscape::DocumentHeaderSize:
                out = damaged.left(4);
                return 1;
            case PrinterEscape::DocumentHeader:
                out = damaged.mid(4);
                return 1;
            case PrinterEscape::CutCapabilities:
                out = damaged.left(16);
                return 1;
            default:
                out = damaged.right(4);
                return 1;
            }
        };
        const auto block = escape.Block(PrinterEscape::Header(34), PrinterEscape::Header(35));
        if (block && block->size() > damaged.size())
            ADD_FAILURE() << "a block longer than the answer";
        // The results are not compared, since damage may turn them either way; what counts is that
        // each call returns.
        escape.CanPassThrough();
        escape.MaxCuts(1);
        CutList list;
        list.direction = CutList::DirectionAcrossX;
        list.positions = {1, 2};
        escape.SendCutList(list, 0);
    });
}
