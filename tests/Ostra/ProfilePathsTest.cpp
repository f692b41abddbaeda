/*
 * Exercises the conversion between full colour profile paths and the short names that stand for
 * them, relative to a system folder and a user folder. Normalizing comes first: it classifies a
 * path as relative, absolute or invalid and tidies its separators. The tests then check path to
 * name, name to path, and the round trip between them, where a user's file may hide a system file
 * of the same name. Tests that need a user folder redirect it through the environment, which is
 * shared by the whole process, so the old value has to be put back.
 */
#include "Ostra/ProfilePaths.h"
#include "platform/Win32Error.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace
{

// Points XDG_DATA_HOME at a folder of the test's own for the scope, so the user's colour folder
// is one the test fills.
class ScopedDataHome
{
public:
    // The initialisers read the old value before the body overwrites it, and m_folder, declared
    // first, already exists when its path is used.
    ScopedDataHome() : m_old(qgetenv("XDG_DATA_HOME")), m_hadOld(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", m_folder.Path().toLocal8Bit());
    }
    ~ScopedDataHome()
    {
        // An unset variable must be removed again; putting back the saved bytes would leave it set
        // but empty.
        if (m_hadOld)
            qputenv("XDG_DATA_HOME", m_old);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString Icc() const { return m_folder.Path() + "/icc"; }
    // Makes an empty file at the relative name in the user's colour folder.
    void Install(const QString& name) const
    {
        const QString path = Icc() + '/' + name;
        // The name may hold a subfolder, as in "sub/deep.icc", and opening a file for writing does
        // not create its parent folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed assertion returns from Install alone; the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    ScopedTempFolder m_folder;
    QByteArray m_old;
    bool m_hadOld;
};

const QString kSystem = "/usr/share/color/icc";

TEST(ProfilePathsTest, NormalizeTellsTheFormAndTidies)
{
    // The two switches work apart. The first turns backslashes into slashes and merges repeated
    // ones; the second drops trailing slashes. With just the second on, "/usr//share//" becomes
    // "/usr//share", its inner pair kept. A root of slashes shrinks to "/" and not to an empty
    // string. Invalid input comes back unchanged.
    const struct
    {
        QString in;
        bool fix;
        bool drop;
        int form;
        QString out;
    } cases[] = {
        {"", true, true, PROFILE_PATH_RELATIVE, ""},
        {"sRGB.icc", true, true, PROFILE_PATH_RELATIVE, "sRGB.icc"},
        {"colord\\sRGB.icc", true, true, PROFILE_PATH_RELATIVE, "colord/sRGB.icc"},
        {"colord\\sRGB.icc", false, false, PROFILE_PATH_RELATIVE, "colord\\sRGB.icc"},
        {"/usr//share\\\\color/icc//", true, true, PROFILE_PATH_ABSOLUTE, "/usr/share/color/icc"},
        {"/usr//share/", true, false, PROFILE_PATH_ABSOLUTE, "/usr/share/"},
        {"/usr//share//", false, true, PROFILE_PATH_ABSOLUTE, "/usr//share"},
        {"\\\\server\\share\\p.icm", true, true, PROFILE_PATH_ABSOLUTE, "/server/share/p.icm"},
        {"/", true, true, PROFILE_PATH_ABSOLUTE, "/"},
        {"///", true, true, PROFILE_PATH_ABSOLUTE, "/"},
        {"folder/", true, true, PROFILE_PATH_RELATIVE, "folder"},
        {":odd.icc", true, true, PROFILE_PATH_RELATIVE, ":odd.icc"},
        // A drive names nothing here; neither does a path with a NUL in it.
        {"C:\\Windows\\color\\x.icm", true, true, PROFILE_PATH_INVALID, "C:\\Windows\\color\\x.icm"},
        {"c:x.icm", true, true, PROFILE_PATH_INVALID, "c:x.icm"},
        {QString("a") + QChar(0) + "b", true, true, PROFILE_PATH_INVALID, QString("a") + QChar(0) + "b"},
    };
    for (const auto& c : cases)
    {
        // Cleared before the call so that the check below also proves that a valid path sets no
        // error.
        SetLastError(ERROR_SUCCESS);
        QString path = c.in;
        EXPECT_EQ(NormalizeProfilePath(path, c.fix, c.drop), c.form) << c.in.toStdString();
        EXPECT_EQ(path, c.out) << c.in.toStdString();
        EXPECT_EQ(GetLastError(), c.form == PROFILE_PATH_INVALID ? ERROR_INVALID_NAME : ERROR_SUCCESS);
    }
}

TEST(ProfilePathsTest, ColorDirectoryIsTheSystemFolder)
{
    // The starting text shows that the result replaces what was there.
    QString directory = "junk";
    ASSERT_TRUE(GetColorDirectory(directory));
    EXPECT_EQ(directory, kSystem);
}

TEST(ProfilePathsTest, PathToNameStripsTheFolderOnlyAtABoundary)
{
    ScopedDataHome home;
    // The inputs with "2/x.icc" and "x.icc" begin with the system folder's text but no separator
    // follows it, so a plain prefix test would strip them wrongly. The folder itself leaves no
    // name, so its tidied path is the result.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {kSystem + "/sRGB.icc", "sRGB.icc"},
        {"/usr//share\\color/icc/colord/AdobeRGB1998.icc", "colord/AdobeRGB1998.icc"},
        {home.Icc() + "/mine.icc", "mine.icc"},
        // Not at a folder boundary, or not a file in the folder: the tidied path.
        {kSystem + "2/x.icc", kSystem + "2/x.icc"},
        {kSystem + "x.icc", kSystem + "x.icc"},
        {kSystem + "/", kSystem},
        {"/opt/profiles//printer.icc", "/opt/profiles/printer.icc"},
        // Paths are compared exactly, as the file system compares them.
        {"/USR/share/color/icc/sRGB.icc", "/USR/share/color/icc/sRGB.icc"},
        // A relative name stays as it is.
        {"colord\\sRGB.icc", "colord\\sRGB.icc"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        QString text = c.in;
        ASSERT_TRUE(ProfilePathToName(text)) << c.in.toStdString();
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
    // A refused path returns false, sets the error and leaves the caller's string as it was.
    QString bad = "D:\\profiles\\x.icm";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ProfilePathToName(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(bad, "D:\\profiles\\x.icm");
}

TEST(ProfilePathsTest, NameToPathLooksInTheUsersFolderFirst)
{
    ScopedDataHome home;
    home.Install("mine.icc");
    home.Install("sub/deep.icc");
    // Installed names resolve to the user's folder, the others to the system folder. An absolute
    // path passes through, and an empty name gives the system folder with a trailing slash.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {"sRGB.icc", kSystem + "/sRGB.icc"},
        {"colord\\sRGB.icc", kSystem + "/colord/sRGB.icc"},
        {"mine.icc", home.Icc() + "/mine.icc"},
        {"sub\\deep.icc", home.Icc() + "/sub/deep.icc"},
        {"/opt/p.icc", "/opt/p.icc"},
        {"", kSystem + "/"},
    };
    for (const auto& c : cases)
    {
        QString text = c.in;
        ASSERT_TRUE(ProfileNameToPath(text)) << c.in.toStdString();
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
    QString bad = "C:\\x.icm";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ProfileNameToPath(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(ProfilePathsTest, NamesLeadBackToTheirFiles)
{
    ScopedDataHome home;
    home.Install("sRGB.icc"); // hides the system's profile of that name
    // Whatever text the first call gives, short or full, the second must lead back to the same
    // file.
    const QString paths[] = {kSystem + "/sRGB.icc", kSystem + "/colord/sRGB.icc", home.Icc() + "/sRGB.icc",
                             "/opt/p.icc"};
    for (const QString& path : paths)
    {
        QString text = path;
        ASSERT_TRUE(ProfilePathToName(text));
        ASSERT_TRUE(ProfileNameToPath(text));
        EXPECT_EQ(text, path);
    }
    // Shortened to "sRGB.icc", this path would lead back to the user's file, so the full path is
    // kept. With an empty user folder the same path does shorten.
    QString hidden = kSystem + "/sRGB.icc";
    ASSERT_TRUE(ProfilePathToName(hidden));
    EXPECT_EQ(hidden, kSystem + "/sRGB.icc");
}

TEST(ProfilePathsTest, UserFolderFollowsTheDataHome)
{
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "relative/data"); // ignored: not absolute
    // With the relative setting ignored, the user's folder falls back to the default under the
    // home directory.
    QString text = QDir::homePath() + "/.local/share/icc/x.icc";
    ASSERT_TRUE(ProfilePathToName(text));
    EXPECT_EQ(text, "x.icc");
    if (had)
        qputenv("XDG_DATA_HOME", old);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace
