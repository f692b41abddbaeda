// The application's settings groups read from a settings file: every loader keeps its values in
// their ranges, and once saved and loaded, the values stay the same through another save and load.

#include "FuzzSupport.h"

#include "Lumo/app/CLumoEXE.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/IndexLineSettings.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

namespace
{
// Puts the settings into one text, so two loads are compared with a single string comparison. A
// value not listed here is not covered by that check; hot folders count by their number alone.
QString Snapshot()
{
    const Options& o = Options::Instance();
    QString text = QString("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                       .arg(o.useMetricUnits)
                       .arg(double(o.viewSizeWidth))
                       .arg(double(o.viewSizeHeight))
                       .arg(o.bmpSizeHeader)
                       .arg(LastDirectory)
                       .arg(FilesSortBy)
                       .arg(FilesSortNumerically)
                       .arg(FilesSortReverse)
                       .arg(FilesAfterAction)
                       .arg(PrintedToList)
                       .arg(PrintedMayReprint);
    for (const CString& path : RecentPaths)
        text += '|' + path;
    text += QString("|%1|%2|%3").arg(HotPollingEnabled).arg(HotPollPeriod).arg(HotFolderList.size());
    for (const IndexLineSettings* line : {&BitmapIndexLine(), &ScriptIndexLine()})
        text += QString("|%1|%2|%3|%4|%5").arg(line->Height).arg(line->Gap).arg(line->Position).arg(line->Align).arg(line->Text);
    return text;
}

void LoadAll(Registry& registry)
{
    for (const CLumoEXE::SettingsGroup& group : CLumoEXE::SettingsGroups())
        group.load(registry);
}

// Saves the current global settings to a new file and loads them back into the same globals, so
// each call starts from what the one before it left.
QString SaveAndLoad(const QString& path)
{
    // A file left from an earlier input would bring its old keys along.
    QFile::remove(path);
    {
        Registry out(path);
        for (const CLumoEXE::SettingsGroup& group : CLumoEXE::SettingsGroups())
            group.save(out);
        if (!out.Flush())
            std::abort();
    }
    Registry in(path);
    LoadAll(in);
    return Snapshot();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lives as long as the process, so every input reuses the same three file names.
    static QTemporaryDir dir;
    const QString input = dir.filePath("input.reg");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(FuzzSupport::Bytes(data, size));
    }
    Registry registry(input);
    LoadAll(registry);

    const Options& o = Options::Instance();
    // Written as !(x > 0) because NaN fails every comparison: x <= 0 would let it through. The
    // isfinite tests then rule out infinity.
    if (!(o.viewSizeWidth > 0) || !std::isfinite(o.viewSizeWidth) || !(o.viewSizeHeight > 0) ||
        !std::isfinite(o.viewSizeHeight) || FilesSortBy < 0 || FilesSortBy > 2 || FilesAfterAction < 0 ||
        FilesAfterAction > 3)
        std::abort();
    for (const IndexLineSettings* line : {&BitmapIndexLine(), &ScriptIndexLine()})
        if (line->Position < 0 || line->Position > 2 || line->Align < 0 || line->Align > 2)
            std::abort();

    // Compares the first reload with the second, not with the raw input, so loading may adjust a
    // value once but must then leave it alone.
    const QString once = SaveAndLoad(dir.filePath("once.reg"));
    if (SaveAndLoad(dir.filePath("twice.reg")) != once)
        std::abort();
    return 0;
}
