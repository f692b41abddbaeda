/*
 * Points the user's data folder at a temporary directory, fills it with profiles and other files,
 * and checks which paths are listed and in what order.
 */
#include "platform/ColorDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(ColorDirectory, InstalledProfilesComeFromTheUsersFolderFirst)
{
    QTemporaryDir data;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Kept apart from the value because qgetenv returns an empty array both for an unset and for
    // an empty variable.
    const bool hadOld = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString icc = data.path() + "/icc";
    for (const char* name : {"b.icc", "A.ICM", "sub/c.icc", "notes.txt", "sub/d.icc.bak"})
    {
        QDir().mkpath(QFileInfo(icc + '/' + name).path());
        QFile file(icc + '/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList found = InstalledColorProfiles();
    const QStringList users = found.mid(0, 3);
    // Extensions match in either case, subfolders are searched, and "d.icc.bak" fails because only
    // its final suffix counts.
    EXPECT_EQ(users, (QStringList{icc + "/A.ICM", icc + "/b.icc", icc + "/sub/c.icc"}));
    for (const QString& path : found.mid(3))
        EXPECT_TRUE(path.startsWith(SystemColorDirectory() + '/')) << path.toStdString();

    // A user folder that does not exist adds nothing.
    qputenv("XDG_DATA_HOME", (data.path() + "/none").toUtf8());
    // The remainder after the three user paths is the system's own list.
    EXPECT_EQ(InstalledColorProfiles(), found.mid(3));
    if (hadOld)
        qputenv("XDG_DATA_HOME", old);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace
