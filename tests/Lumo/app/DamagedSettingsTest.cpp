// The settings groups loaded from a damaged settings file: every value stays in its range and
// start-up goes on.
#include "Lumo/app/CLumoEXE.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/IndexLineSettings.h"
#include "platform/Registry.h"

#include "support/DamagedInputs.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace
{
// A file that cannot be opened gives the same empty result as an empty one, so the caller's check
// for emptiness covers both.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves all groups once to get a valid file, then hands its bytes to the helper, which calls the
// lambda with changed copies. Each copy is loaded into the same global settings the program uses,
// and those are checked.
TEST(DamagedSettings, GroupsLoadInRange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmark.reg");
    Options::Instance().useMetricUnits = true;
    Options::Instance().viewSizeWidth = 8.5f;
    Options::Instance().viewSizeHeight = 12.0f;
    RecentPaths[0] = "/photos/in";
    FilesSortBy = 2;
    FilesAfterAction = 1;
    {
        // The block ends the writing registry's life before the file is read back.
        Registry registry(path);
        for (const CLumoEXE::SettingsGroup& group : CLumoEXE::SettingsGroups())
            group.save(registry);
        ASSERT_TRUE(registry.Flush());
    }
    const QByteArray valid = ReadFile(path);
    ASSERT_FALSE(valid.isEmpty());

    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 512; // the file is written and parsed for every copy
    DamagedInputs::ExpectOnlyCleanFailures(
        valid,
        [&](const QByteArray& bytes) {
            const QString damaged = dir.filePath("damaged.reg");
            QFile file(damaged);
            // Every copy reuses one path, so truncating keeps the tail of a longer earlier copy
            // out of a shorter one. A failed ASSERT leaves only this lambda, so the clean-up below
            // still runs.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closing writes out the buffered bytes before Registry opens the same file.
            file.close();
            Registry registry(damaged);
            for (const CLumoEXE::SettingsGroup& group : CLumoEXE::SettingsGroups())
                group.load(registry);
            const Options& o = Options::Instance();
            // The comparison already rejects zero, negative values and NaN; infinity would pass
            // it, hence isfinite.
            ASSERT_TRUE(o.viewSizeWidth > 0 && std::isfinite(o.viewSizeWidth));
            ASSERT_TRUE(o.viewSizeHeight > 0 && std::isfinite(o.viewSizeHeight));
            ASSERT_GE(FilesSortBy, 0);
            ASSERT_LE(FilesSortBy, 2);
            ASSERT_GE(FilesAfterAction, 0);
            ASSERT_LE(FilesAfterAction, 3);
            for (const IndexLineSettings* line : {&BitmapIndexLine(), &ScriptIndexLine()}) {
                ASSERT_TRUE(line->Position >= 0 && line->Position <= 2);
                ASSERT_TRUE(line->Align >= 0 && line->Align <= 2);
            }
        },
        limits);

    // The loads wrote to process-wide settings, so folders or paths read from a damaged copy must
    // not reach later tests.
    HotFolderList.clear();
    HotPollingEnabled = true;
    HotPollPeriod = 60;
    RecentPaths = {};
}
} // namespace
