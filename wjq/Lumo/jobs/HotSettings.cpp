#include "Lumo/jobs/HotSettings.h"

#include "platform/Registry.h"

#include <QStringList>

#include <algorithm>
#include <climits>

bool HotPollingEnabled = true;
int HotPollPeriod = 60;
QList<HotFolder> HotFolderList;

namespace
{
const CString kSection = QStringLiteral("Hot");
const CString kEnabled = QStringLiteral("Enabled");
const CString kPeriod = QStringLiteral("Period");
const CString kNoFolders = QStringLiteral("NoFolders");
const QLatin1String kFolderPrefix("Folder");

// The number of a value named as HotFolderValueName names them ("Folder" in any case, then a
// decimal number without sign or leading zero); 0 for any other name.
int FolderNumberOf(const CString& name)
{
    if (name.size() <= kFolderPrefix.size() || !name.startsWith(kFolderPrefix, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(name).mid(kFolderPrefix.size());
    if (digits.front() == QLatin1Char('0'))
        return 0;
    long long number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        number = number * 10 + (c.unicode() - '0');
        if (number > INT_MAX)
            return 0;
    }
    return int(number);
}

// The numbers of the folder values that the section holds.
QList<int> StoredFolderNumbers(Registry& registry)
{
    QList<int> numbers;
    const RegKey key = registry.SectionKey(kSection, false);
    if (!key.IsOpen())
        return numbers;
    for (const QString& name : key.ValueNames())
        if (const int number = FolderNumberOf(name))
            numbers.append(number);
    return numbers;
}
} // namespace

CString HotFolderValueName(int number)
{
    return kFolderPrefix + QString::number(number);
}

void LoadHotSettings()
{
    LoadHotSettings(Registry::Global());
}

void LoadHotSettings(Registry& registry)
{
    HotPollingEnabled = registry.GetProfileInt(kSection, kEnabled, 1) != 0;
    HotPollPeriod = registry.GetProfileInt(kSection, kPeriod, 60);
    const int stored = registry.GetProfileInt(kSection, kNoFolders, 0);

    // Count up to the last record that is there: a gap in the numbers still gives its (empty)
    // place in the list, a count beyond the records gives nothing.
    int last = 0;
    for (const int number : StoredFolderNumbers(registry))
        if (number <= stored)
            last = std::max(last, number);

    HotFolderList.clear();
    for (int i = 1; i <= last; ++i) {
        HotFolder folder;
        folder.LoadFromProfile(registry, HotFolderValueName(i));
        HotFolderList.append(folder);
    }
}

void SaveHotSettings()
{
    SaveHotSettings(Registry::Global());
}

void SaveHotSettings(Registry& registry)
{
    registry.WriteProfileInt(kSection, kEnabled, HotPollingEnabled ? 1 : 0);
    registry.WriteProfileInt(kSection, kPeriod, HotPollPeriod);
    const int count = HotFolderList.size();
    registry.WriteProfileInt(kSection, kNoFolders, count);
    for (int i = 1; i <= count; ++i)
        HotFolderList.at(i - 1).SaveToProfile(registry, HotFolderValueName(i));
    // Every record beyond the list goes, not only those up to the old count: a value left over
    // from a damaged count would come back as a folder once the list grows to reach it.
    for (const int number : StoredFolderNumbers(registry))
        if (number > count)
            registry.DeleteProfileValue(kSection, HotFolderValueName(number));
}
