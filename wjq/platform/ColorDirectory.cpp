/*
 * Builds the user's folder from the environment on each call, then searches it and the fixed
 * system folder for profiles, so a changed variable takes effect at the next call.
 */
#include "platform/ColorDirectory.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>

QString SystemColorDirectory()
{
    return QStringLiteral("/usr/share/color/icc");
}

QString UserColorDirectory()
{
    // A relative XDG_DATA_HOME is ignored, as the base-directory rules ask.
    const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    // An unset variable reads as empty and fails this test too, so HOME is tried next.
    if (data.startsWith(QLatin1Char('/')))
        return data + QStringLiteral("/icc");
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (home.startsWith(QLatin1Char('/')))
        return home + QStringLiteral("/.local/share/icc");
    return QString();
}

QStringList InstalledColorProfiles()
{
    QStringList profiles;
    for (const QString& folder : {UserColorDirectory(), SystemColorDirectory()})
    {
        if (folder.isEmpty())
            continue;
        QStringList found;
        QDirIterator it(folder, {QStringLiteral("*.icc"), QStringLiteral("*.icm")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        // QDirIterator promises no order; sorting before the append keeps the user's profiles
        // ahead of the system's.
        found.sort();
        profiles << found;
    }
    return profiles;
}
