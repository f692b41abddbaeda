/*
 * Checks copying, renaming, deleting, listing and temporary names against real files in a folder
 * made anew for each test. Failures are judged twice: by the error code left for GetLastError, and
 * by reading the files afterwards to see that nothing was lost or left behind. The pattern test at
 * the end needs no files and covers the wildcard rules that listing relies on for its filter.
 */
#include "platform/FileOps.h"
#include "platform/Win32Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// The marker text tells a file that can't be opened from an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed assertion here leaves only this helper, not the calling test, though the test is still
// marked as failed.
void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

class FileOpsTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // Hidden and system files are included so that a leftover partial copy can't escape the
    // comparison.
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir dir;
};

TEST_F(FileOpsTest, CopyKeepsDataAndLastWriteTime)
{
    // Several megabytes and an odd remainder, so the copy needs more than one step and ends on an
    // incomplete one.
    QByteArray data(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    write(path("src.bin"), data);
    const QDateTime stamp = QDateTime::fromString("2020-05-06T07:08:09Z", Qt::ISODate);
    {
        // The time is set after the contents are written, since writing would replace it. It is
        // long past, so a copy stamped with the current time would be noticed.
        QFile f(path("src.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    QVector<qint64> seen;
    // Returning true lets the copy go on. The first report comes before any data, with 0, and the
    // last one with the full size.
    ASSERT_TRUE(FileOps::Copy(path("src.bin"), path("dst.bin"), false, [&](qint64 copied, qint64 total) {
        EXPECT_EQ(total, data.size());
        seen.push_back(copied);
        return true;
    }));
    EXPECT_EQ(readAll(path("dst.bin")), data);
    EXPECT_EQ(QFileInfo(path("dst.bin")).lastModified().toUTC(), stamp);
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), data.size());
    EXPECT_EQ(names(), QStringList({"dst.bin", "src.bin"})); // nothing left behind
}

TEST_F(FileOpsTest, CancelledCopyLeavesNoPartialAndKeepsTheOldTarget)
{
    write(path("src.bin"), QByteArray(3 * 1024 * 1024, 'n'));
    write(path("dst.bin"), "old");

    int calls = 0;
    SetLastError(ERROR_SUCCESS);
    // The first report returns true (1 < 2) and the second false (2 < 2), so the copy stops when
    // part of the data is already written. The old target must survive that.
    EXPECT_FALSE(FileOps::Copy(path("src.bin"), path("dst.bin"), false, [&](qint64, qint64) { return ++calls < 2; }));
    EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
    EXPECT_EQ(readAll(path("dst.bin")), "old");
    EXPECT_EQ(names(), QStringList({"dst.bin", "src.bin"}));

    // Cancelled before the first chunk: no target appears at all.
    EXPECT_FALSE(FileOps::Copy(path("src.bin"), path("new.bin"), false, [](qint64, qint64) { return false; }));
    EXPECT_FALSE(QFile::exists(path("new.bin")));
}

TEST_F(FileOpsTest, CopyFailures)
{
    write(path("src.bin"), "abc");
    write(path("dst.bin"), "old");

    // The third argument forbids overwriting; where it is left out below, the calls fail for other
    // reasons.
    EXPECT_FALSE(FileOps::Copy(path("src.bin"), path("dst.bin"), true));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(readAll(path("dst.bin")), "old");

    EXPECT_FALSE(FileOps::Copy(path("missing"), path("x")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Copying a file onto itself has to be refused before the target is opened for writing, or the
    // contents would be lost.
    EXPECT_FALSE(FileOps::Copy(path("src.bin"), path("src.bin")));
    EXPECT_EQ(readAll(path("src.bin")), "abc");

    EXPECT_FALSE(FileOps::Copy(path("src.bin"), path("no-such-folder/x")));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOpsTest, RenameReplacesOrRefuses)
{
    write(path("a"), "A");
    write(path("b"), "B");
    ASSERT_TRUE(FileOps::Rename(path("a"), path("b")));
    EXPECT_EQ(readAll(path("b")), "A");
    EXPECT_FALSE(QFile::exists(path("a")));

    write(path("c"), "C");
    // Passing false turns off the replacing seen above, and a refusal must leave both files as
    // they were.
    EXPECT_FALSE(FileOps::Rename(path("c"), path("b"), false));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(readAll(path("b")), "A");
    EXPECT_EQ(readAll(path("c")), "C");

    ASSERT_TRUE(FileOps::CreateDirectory(path("sub")));
    EXPECT_FALSE(FileOps::CreateDirectory(path("sub")));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(FileOps::Rename(path("c"), path("sub/c")));
    EXPECT_EQ(readAll(path("sub/c")), "C");

    EXPECT_FALSE(FileOps::Rename(path("missing"), path("d")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOpsTest, DeleteFilesOnly)
{
    write(path("a"), "A");
    EXPECT_TRUE(FileOps::Delete(path("a")));
    EXPECT_FALSE(FileOps::Delete(path("a")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(FileOps::CreateDirectory(path("sub")));
    EXPECT_FALSE(FileOps::Delete(path("sub")));
    // A folder is reported as access denied, not as missing, and stays in place.
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
}

TEST_F(FileOpsTest, TempFilesAreNewAndCreated)
{
    QSet<QString> made;
    for (int i = 0; i < 50; ++i)
    {
        QString p;
        // Number 0 asks for an unused name and creates the empty file, which keeps the name taken
        // for the following rounds.
        ASSERT_TRUE(FileOps::MakeTempFile(dir.path(), "fyx", 0, p));
        EXPECT_TRUE(QFileInfo(p).fileName().startsWith("fyx")) << qPrintable(p);
        EXPECT_TRUE(p.endsWith(".tmp"));
        EXPECT_EQ(QFileInfo(p).size(), 0);
        EXPECT_FALSE(made.contains(p));
        made.insert(p);
    }

    // A given number only forms the name.
    QString p;
    // The number appears in upper-case hexadecimal, and the slash at the end of the folder isn't
    // doubled.
    ASSERT_TRUE(FileOps::MakeTempFile(dir.path() + "/", "ICM", 0x1A2B, p));
    EXPECT_EQ(p, dir.path() + "/ICM1A2B.tmp");
    EXPECT_FALSE(QFile::exists(p));

    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(FileOps::MakeTempFile(path("missing"), "fyx", 0, p));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOpsTest, ListIsSortedAndFiltered)
{
    for (const char* name : {"b.spl", "@Job.ZQM", "a.JPG", "C.jpg", "README", ".hidden"})
        write(path(name), "x");
    ASSERT_TRUE(FileOps::CreateDirectory(path("dir")));

    QVector<FileOps::Entry> entries;
    ASSERT_TRUE(FileOps::List(dir.path(), "*.*", entries));
    QStringList listed;
    for (const auto& e : entries)
        listed << e.name;
    // The order ignores case, so "C.jpg" follows "b.spl", and folders are sorted in among the
    // files. Punctuation comes first, with the dot before the at sign.
    EXPECT_EQ(listed, QStringList({".hidden", "@Job.ZQM", "a.JPG", "b.spl", "C.jpg", "dir", "README"}));
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_TRUE(entries[5].isDirectory);
    EXPECT_EQ(entries[2].size, 1);

    // The same list is passed again and is replaced, not added to: one entry remains of the seven.
    // Letter case doesn't matter to the filter.
    ASSERT_TRUE(FileOps::List(dir.path(), "@*.zqm", entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "@Job.ZQM");

    EXPECT_FALSE(FileOps::List(path("missing"), "*.*", entries));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileOpsPattern, WindowsWildcards)
{
    // An ending of ".*" also accepts names without a dot, so "trig*.*" matches "trigger". A
    // question mark needs exactly one character, and a pattern must cover the whole name, so "a*c"
    // rejects "abcd".
    const struct
    {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README", "*.*", true},   {"a.b.c", "*.*", true},     {"@x.zqm", "@*.zqm", true},
        {"@X.ZQM", "@*.zqm", true}, {"x.zqm", "@*.zqm", false}, {"@x.zqmx", "@*.zqm", false},
        {"ab.spl", "?b.spl", true}, {"b.spl", "?b.spl", false}, {"name", "*", true},
        {"abc", "a*c", true},       {"abcd", "a*c", false},     {"trigger", "trig*.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileOps::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

} // namespace
