/*
 * Holds the settings as plain globals and copies them to and from one registry section. The
 * overloads without an argument forward to the global registry, while the others work on the
 * registry they are given. Flags are stored as 0 or 1. Loading corrects integers that are out of
 * range, whereas saving writes the globals as they stand, so code that sets them must keep to the
 * ranges itself.
 */
#include "Lumo/app/GeneralSettings.h"

#include "platform/Registry.h"

CString LastDirectory;
std::array<CString, kRecentPathCount> RecentPaths;
int FilesSortBy = 1;
bool FilesSortNumerically = false;
bool FilesSortReverse = false;
int FilesAfterAction = 0;
bool PrintedToList = true;
bool PrintedMayReprint = true;

namespace
{
const CString kSection = QStringLiteral("General");
const CString kLastDirectory = QStringLiteral("LastDirectory");
const CString kFilesSortBy = QStringLiteral("FilesSortBy");
const CString kFilesSortNumerically = QStringLiteral("FilesSortNumerically");
const CString kFilesSortReverse = QStringLiteral("FilesSortReverse");
const CString kFilesAfterAction = QStringLiteral("FilesAfterAction");
const CString kPrintedToList = QStringLiteral("PrintedToList");
const CString kPrintedMayReprint = QStringLiteral("PrintedMayReprint");
} // namespace

CString RecentPathValueName(int number)
{
    return QStringLiteral("Path") + QString::number(number);
}

void LoadGeneralSettings()
{
    LoadGeneralSettings(Registry::Global());
}

void LoadGeneralSettings(Registry& registry)
{
    // The empty default means a missing value clears what the global held, unlike the sort
    // settings below.
    LastDirectory = registry.GetProfileString(kSection, kLastDirectory, CString());
    for (int i = 0; i < kRecentPathCount; ++i)
        RecentPaths[i] = registry.GetProfileString(kSection, RecentPathValueName(i + 1), CString());

    FilesSortBy = registry.GetProfileInt(kSection, kFilesSortBy, FilesSortBy);
    // A bad value does not return to the initial 1: a stored 7 becomes 0.
    if (FilesSortBy < 0 || FilesSortBy > 2)
        FilesSortBy = 0;
    FilesSortNumerically = registry.GetProfileInt(kSection, kFilesSortNumerically, FilesSortNumerically ? 1 : 0) != 0;
    FilesSortReverse = registry.GetProfileInt(kSection, kFilesSortReverse, FilesSortReverse ? 1 : 0) != 0;
    FilesAfterAction = registry.GetProfileInt(kSection, kFilesAfterAction, FilesAfterAction);
    // A stored -1 or 4 becomes 3, but a missing value on the first load leaves the initial 0, so
    // damaged and absent data give different results.
    if (FilesAfterAction < 0 || FilesAfterAction > 3)
        FilesAfterAction = 3;
    // The default is a fixed 1, not the current value, so loading without a stored value turns the
    // flag on even if it was off.
    PrintedToList = registry.GetProfileInt(kSection, kPrintedToList, 1) != 0;
    PrintedMayReprint = registry.GetProfileInt(kSection, kPrintedMayReprint, 1) != 0;
}

void SaveGeneralSettings()
{
    SaveGeneralSettings(Registry::Global());
}

void SaveGeneralSettings(Registry& registry)
{
    registry.WriteProfileString(kSection, kLastDirectory, LastDirectory);
    for (int i = 0; i < kRecentPathCount; ++i) {
        const CString name = RecentPathValueName(i + 1);
        // Without the deletion a shortened list would bring back old entries: if index 3 is now
        // empty, an earlier Path4 would be read again at the next load.
        if (RecentPaths[i].isEmpty())
            registry.DeleteProfileValue(kSection, name);
        else
            registry.WriteProfileString(kSection, name, RecentPaths[i]);
    }
    registry.WriteProfileInt(kSection, kFilesSortBy, FilesSortBy);
    registry.WriteProfileInt(kSection, kFilesSortNumerically, FilesSortNumerically ? 1 : 0);
    registry.WriteProfileInt(kSection, kFilesSortReverse, FilesSortReverse ? 1 : 0);
    registry.WriteProfileInt(kSection, kFilesAfterAction, FilesAfterAction);
    registry.WriteProfileInt(kSection, kPrintedToList, PrintedToList ? 1 : 0);
    registry.WriteProfileInt(kSection, kPrintedMayReprint, PrintedMayReprint ? 1 : 0);
}
