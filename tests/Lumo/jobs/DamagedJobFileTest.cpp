// Job-file recognition fed damaged job files made by the fixture writer: the opening and the job
// header block read from a damaged "@Header" stream, and whole damaged compound job files opened
// from disk. Recognition must answer "no" or raise the documented archive exceptions; nothing may
// crash, hang, or allocate what the bytes cannot hold.

#include "support/DamagedInputs.h"
#include "support/JobFileFixture.h"
#include "support/PrintJobFixture.h"
#include "support/SpoolJobFixture.h"

#include "Lumo/jobs/CompoundJobFile.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "Ostra/Archive.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/CompoundFileWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// A print job of major 2: the header block, an image count and one record's worth of bytes.
JobFileFixture PrintJob()
{
    JobFileFixture job;
    job.jobName = QString::fromUtf8("Auftrag \xC3\x9C" "4711"); // 16-bit text
    job.afterHeaderBlock = JobFileFixture::Bytes([](Archive& ar) {
        ar.WriteInt32(LONG(2));
        ar.WriteString(QStringLiteral("image one"));
        ar.WriteString(QStringLiteral("image two"));
    });
    job.streams.append({QStringLiteral("@Images/Catalog"), QByteArray("QMIC\x00\x01", 6)});
    return job;
}

// Reads what every reader shares: the opening, the header block, the image count and names.
void ReadShared(Archive& ar)
{
    WORD schema = 0;
    if (!ReadJobFileOpening(ar, kJobKindPrint, schema))
        return;
    JobHeader header;
    header.jobText4 = QStringLiteral("before");
    try
    {
        header.Read(ar);
    }
    catch (const Archive::Exception&)
    {
        EXPECT_EQ(header.jobText4, QStringLiteral("before")) << "a failed header read changed the header";
        throw;
    }
    header.IsValid();
    LONG count = 0;
    ar.ReadInt32(count);
    CString name;
    for (LONG i = 0; i < count && i < 64; ++i)
        ar.ReadString(name);
}

void ReadHeaderStream(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    try
    {
        ReadShared(ar);
    }
    catch (const Archive::Exception&)
    {
    }
}

} // namespace

TEST(DamagedJobFile, ValidHeaderStreamReadsWhole)
{
    QByteArray bytes = PrintJob().HeaderBytes();
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    ReadShared(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(DamagedJobFile, HeaderStreamsGiveNoOrAnArchiveException)
{
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(PrintJob().HeaderBytes(), ReadHeaderStream);
    EXPECT_GT(copies, 1000);
}

TEST(DamagedJobFile, CompoundJobFilesOpenOrAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString validPath = dir.filePath(QStringLiteral("valid.zqm"));
    ASSERT_EQ(PrintJob().WriteCompound(validPath), S_OK);
    QFile validFile(validPath);
    ASSERT_TRUE(validFile.open(QIODevice::ReadOnly));
    const QByteArray valid = validFile.readAll();
    {
        CompoundJobFile job;
        ASSERT_TRUE(job.Open(validPath, kJobKindPrint));
        ReadShared(job.Header());
    }

    const QString path = dir.filePath(QStringLiteral("damaged.zqm"));
    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 0;
    limits.sampledPositions = 300;
    // The storage library makes the sector table of a stream for its stated size before it
    // follows the chain: at most 32 MB for a 32-bit size. Nothing may take more.
    limits.allocationLimit = std::size_t(40) << 20;
    DamagedInputs::ExpectOnlyCleanFailures(
        valid,
        [&](const QByteArray& bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
            CompoundJobFile job;
            if (!job.Open(path, kJobKindPrint))
                return;
            try
            {
                ReadShared(job.Header());
            }
            catch (const Archive::Exception&)
            {
            }
            EXPECT_NE(job.Root(), nullptr);
        },
        limits);
}

TEST(DamagedJobFile, RecognitionOfDamagedFilesNeverRaises)
{
    // A stand-in reader that lets every archive exception escape: recognition must hold them.
    const JobFileReader previous = SetJobFileReader(JobFileKind::PrintJob, [](const CString& path) -> JobFileContents {
        CompoundJobFile job;
        if (job.Open(path, kJobKindPrint))
            ReadShared(job.Header());
        return {};
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cut.zqm"));
    // The header stream cut at every length inside an otherwise whole file.
    const QByteArray header = PrintJob().HeaderBytes();
    for (int length = 0; length <= header.size(); ++length)
    {
        CompoundFileWriter writer;
        ASSERT_EQ(writer.Create(path), S_OK);
        ASSERT_EQ(writer.WriteStream(QStringLiteral("@Header"), header.left(length)), S_OK);
        ASSERT_EQ(writer.CreateStorage(QStringLiteral("@Images")), S_OK);
        ASSERT_EQ(writer.Close(), S_OK);
        EXPECT_FALSE(OpenJobFile(path).IsJob()) << length;
    }
    SetJobFileReader(JobFileKind::PrintJob, previous);
}

TEST(DamagedJobFile, TheReadersOfEveryKindTakeOrRefuseDamagedHeaders)
{
    // The built-in readers behind recognition, over damaged "@Header" streams of print jobs of
    // every major and over damaged flat spool header files with their page files beside them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.zqm"));
    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 0;
    limits.sampledPositions = 120;
    for (const WORD schema : {WORD(0x0100), WORD(0x0200), WORD(0x0300), WORD(0x0400)})
    {
        SCOPED_TRACE(testing::Message() << "print job schema " << std::hex << schema);
        PrintJobFixture job;
        job.schema = schema;
        job.images[0].schema = schema == 0x0100 ? 0x0110 : 0x0200;
        job.images[0].cutMarks = {{1.5, 1}, {3, 2}};
        job.images[0].lut = QByteArray(16, '\x40');
        job.images.append(job.images[0]);
        job.images[1].name = QStringLiteral("Image 2");
        job.colorSpaces = {{1, -2, QByteArray(40, 'p')}, {2, 5, QByteArray()}};
        ASSERT_EQ(job.Write(path), S_OK);
        ASSERT_TRUE(OpenJobFile(path).IsJob());
        const QByteArray header = job.HeaderBytes();
        DamagedInputs::ExpectOnlyCleanFailures(
            header,
            [&](const QByteArray& bytes) {
                CompoundFileWriter writer;
                ASSERT_EQ(writer.Create(path), S_OK);
                ASSERT_EQ(writer.WriteStream(QStringLiteral("@Header"), bytes), S_OK);
                ASSERT_EQ(writer.CreateStorage(QStringLiteral("@Images")), S_OK);
                ASSERT_EQ(writer.Close(), S_OK);
                OpenJobFile(path);
            },
            limits);
    }

    SpoolJobFixture spool;
    spool.pages.append(spool.pages[0]);
    spool.pages[0].cutLines = {SpoolJobFixture::Line(), SpoolJobFixture::Line()};
    spool.pages[0].cutLines[0].positions = {1, 2};
    spool.pages[1].schema = 0x0200;
    spool.pages[1].preview = "preview";
    const QString flat = dir.filePath(QStringLiteral("job.spl"));
    ASSERT_TRUE(spool.WriteFlatJob(flat));
    ASSERT_TRUE(OpenJobFile(flat).IsJob());
    const QByteArray header = spool.FlatHeaderBytes();
    DamagedInputs::ExpectOnlyCleanFailures(
        header,
        [&](const QByteArray& bytes) {
            QFile file(flat);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
            OpenJobFile(flat);
        },
        limits);
}
