/*
 * Checks the path helpers on text alone, with Windows and Unix separators mixed, and then the
 * temporary file functions on a real folder. The text cases need no files. The TempNames fixture
 * redirects TMPDIR to a folder of its own, so the results can be compared with a known place.
 */
#include "Lumo/foundation/PathHelpers.h"
#include "platform/Win32Error.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

struct PathCase
{
    const char* path;
    const char* fileName;
    const char* folder;
    const char* extension;
    const char* title;
};

// A trailing separator stays with the last name, so "C:\dir\" gives "dir\" but no title. A dot in
// a folder is no extension. A colon separates after a single leading letter, not in "12:30.jpg" or
// "1:x". The root keeps its slash as a folder, while "C:\file" gives "C:".
const PathCase kPaths[] = {
    {"C:\\dir\\file.ext", "file.ext", "C:\\dir", ".ext", "file"},
    {"file.ext", "file.ext", "", ".ext", "file"},
    {"C:\\dir\\", "dir\\", "C:\\dir", "", ""},
    {"C:\\file", "file", "C:", "", "file"},
    {"C:file.txt", "file.txt", "C", ".txt", "file"}, // the drive colon is the separator
    {"C:\\a.b\\file", "file", "C:\\a.b", "", "file"},
    {"/a.b/file", "file", "/a.b", "", "file"},
    {"file.tar.gz", "file.tar.gz", "", ".gz", "file.tar"},
    {"C:\\dir\\.profile", ".profile", "C:\\dir", ".profile", ".profile"},
    {"file", "file", "", "", "file"},
    {"12:30.jpg", "12:30.jpg", "", ".jpg", "12:30"},
    {"/shots/12:30.jpg", "12:30.jpg", "/shots", ".jpg", "12:30"},
    {"1:x", "1:x", "", "", "1:x"},
    {"\\\\server\\share/mixed\\name.tif", "name.tif", "\\\\server\\share/mixed", ".tif", "name"},
    {"/tmp/x.jpg", "x.jpg", "/tmp", ".jpg", "x"},
    {"/x.jpg", "x.jpg", "/", ".jpg", "x"},
    {"dir/", "dir/", "dir", "", ""},
    {"", "", "", "", ""},
};

TEST(PathHelpers, SplitTable)
{
    for (const PathCase& c : kPaths)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathFileName(c.path), QString(c.fileName));
        EXPECT_EQ(GetPathFolder(c.path), QString(c.folder));
        EXPECT_EQ(GetPathExtension(c.path), QString(c.extension));
        EXPECT_EQ(GetPathTitle(c.path), QString(c.title));
    }
}

TEST(PathHelpers, TrailingSeparators)
{
    // An empty path stays empty, as a slash would turn it into the root.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("C:\\temp"), "C:\\temp/");
    EXPECT_EQ(AddBackslash("/srv/hot"), "/srv/hot/");
    EXPECT_EQ(AddBackslash("/srv/hot/"), "/srv/hot/");
    // Either separator counts as present, though the one added is a forward slash.
    EXPECT_EQ(AddBackslash("C:\\temp\\"), "C:\\temp\\");
    // One separator is removed per call, and a lone root slash is kept.
    EXPECT_EQ(RemoveBackslash("C:\\temp\\\\"), "C:\\temp\\");
    EXPECT_EQ(RemoveBackslash("/srv/hot/"), "/srv/hot");
    EXPECT_EQ(RemoveBackslash("/srv/hot"), "/srv/hot");
    EXPECT_EQ(RemoveBackslash("/"), "/");
    EXPECT_EQ(RemoveBackslash(""), "");
}

TEST(PathHelpers, SanitizeFileName)
{
    EXPECT_EQ(SanitizeFileName("a:b*c"), "a_b_c");
    // Nine forbidden characters become nine underscores; runs are not merged.
    EXPECT_EQ(SanitizeFileName("\"\\/:|><?*"), "_________");
    EXPECT_EQ(SanitizeFileName("Müller 12.5%.jpg"), "Müller 12.5%.jpg");
}

class TempNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // qgetenv returns a null array for an unset variable, which differs from one set to empty
        // and must be unset again.
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
    }

    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

TEST_F(TempNames, CreatedInTheTemporaryFolder)
{
    CString folder;
    ASSERT_TRUE(GetTempFolder(folder));
    EXPECT_EQ(folder, m_tmp.path() + "/");

    CString path;
    // An empty folder stands for the temporary folder. The call also creates the file, which is
    // why the next name has to differ.
    ASSERT_TRUE(MakeTempFileName("", "fyx", 0, path));
    const QFileInfo info(path);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.absolutePath(), QFileInfo(m_tmp.path()).absoluteFilePath());
    EXPECT_TRUE(info.fileName().startsWith("fyx"));

    CString second;
    ASSERT_TRUE(MakeTempFileName(m_tmp.path(), "fyx", 0, second));
    EXPECT_NE(second, path);
}

TEST_F(TempNames, NoNameIsAFailure)
{
    CString path = "stale";
    // Cleared first, so the error checked below must come from this call. The stale path likewise
    // proves that failure empties the output.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(MakeTempFileName(m_tmp.path() + "/missing", "ICM", 0, path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
