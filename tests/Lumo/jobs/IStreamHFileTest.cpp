/*
 * Checks the stream over an open file handle: a size limit caps what it reads and reports, and a
 * refused seek does not move it.
 */
#include "Lumo/jobs/IStream_HFILE.h"
#include "platform/ScopedFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

TEST(IStreamHFileTest, ReadsUpToItsLimitAndReportsFailedSeeks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("header.spl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    ScopedFile fd(OpenExistingFileForReading(dir.filePath("header.spl")));
    ASSERT_TRUE(fd.IsValid());

    IStream_HFILE stream(fd.Get(), 6);
    ULONGLONG position = 0;
    // The second argument is the origin: 0 the start, 1 the current position, 2 the end. From 2
    // with a limit of 6, a read of ten bytes gives four.
    ASSERT_EQ(stream.Seek(2, 0, &position), S_OK);
    EXPECT_EQ(position, 2u);
    char buffer[10] = {};
    ULONG read = 0;
    ASSERT_EQ(stream.Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(QByteArray(buffer, static_cast<int>(read)), "2345");
    ASSERT_EQ(stream.Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 0u);
    ULONGLONG size = 0;
    ASSERT_EQ(stream.GetSize(&size), S_OK);
    EXPECT_EQ(size, 6u);

    // A seek before the start fails and leaves the position.
    EXPECT_TRUE(FAILED(stream.Seek(-20, 1, &position)));
    ASSERT_EQ(stream.Seek(0, 1, &position), S_OK);
    EXPECT_EQ(position, 6u);
    EXPECT_TRUE(FAILED(stream.SetSize(3)));

    // Without a limit the end is the file's own: 10 - 3 = 7, which leaves "789".
    IStream_HFILE whole(fd.Get());
    ASSERT_EQ(whole.Seek(-3, 2, &position), S_OK);
    ASSERT_EQ(whole.Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(QByteArray(buffer, static_cast<int>(read)), "789");
}

} // namespace
