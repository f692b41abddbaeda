#include "platform/FileProbe.h"
#include "platform/FlockFileProbe.h"
#include "platform/Win32Error.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

class FileProbeTest : public ::testing::Test
{
protected:
    // A file last written an hour ago, so that its first look counts as settled.
    QString settledFile(const QString& name, const QByteArray& data)
    {
        const QString p = dir.path() + QLatin1Char('/') + name;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.flush(); // else the close would write, and stamp the file now
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        return p;
    }

    QTemporaryDir dir;
};

TEST_F(FileProbeTest, FileHeldUnderFlockIsBusy)
{
    FlockFileProbe probe;
    const QString p = settledFile("held.jpg", "data");
    const int writer = ::open(QFile::encodeName(p).constData(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    ::flock(writer, LOCK_UN);
    ::close(writer);
    EXPECT_TRUE(probe.CanOpenWithNoWriter(p));
}

TEST_F(FileProbeTest, FileThatKeepsChangingIsBusyUntilItStops)
{
    FlockFileProbe probe;
    const QString p = settledFile("growing.jpg", "first");
    EXPECT_TRUE(probe.CanOpenWithNoWriter(p));

    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more"); // a writer that takes no lock, as a copy arriving would
    }
    EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(probe.CanOpenWithNoWriter(p)); // unchanged since that look
}

TEST_F(FileProbeTest, NewFileMustSettleBeforeItsFirstLookCounts)
{
    FlockFileProbe probe(60 * 1000);
    const QString p = dir.path() + "/new.jpg";
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just written");
    }
    EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
    EXPECT_TRUE(probe.CanOpenWithNoWriter(p));

    probe.Forget(p);
    EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
}

TEST_F(FileProbeTest, MissingFilesAndFolders)
{
    FlockFileProbe probe;
    EXPECT_FALSE(probe.CanOpenWithNoWriter(dir.path() + "/missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(probe.CanOpenWithNoWriter(dir.path()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(FileProbeInstall, TestsCanReplaceTheProbe)
{
    struct Fake : FileProbe
    {
        bool CanOpenWithNoWriter(const QString& path) override { return path == "free"; }
    } fake;
    FileProbe& real = FileProbe::Current();
    {
        FileProbe::Scoped scoped(&fake);
        EXPECT_EQ(&FileProbe::Current(), &fake);
        EXPECT_TRUE(FileProbe::Current().CanOpenWithNoWriter("free"));
        EXPECT_FALSE(FileProbe::Current().CanOpenWithNoWriter("busy"));
    }
    EXPECT_EQ(&FileProbe::Current(), &real);
}

} // namespace
