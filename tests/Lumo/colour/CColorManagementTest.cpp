/*
 * Checks how the colour management settings travel between a Registry section and the shared
 * record that CColorManagement hands out. Most tests use a fixture with its own settings file in a
 * scratch folder: a test writes raw values or saves a record, then Loaded() reads them through a
 * fresh object, so the result comes from what is stored and not from memory. The last test needs
 * no registry and checks that swapping the record leaves readers with the one they took, also
 * across threads.
 */
#include "Lumo/colour/CColorManagement.h"
#include "platform/Registry.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

const QString kSection = "Color Management";

class ColorManagementTest : public ::testing::Test
{
protected:
    // Must stay above registry: members are built in order, and the registry's path comes from
    // this folder.
    ScopedTempFolder folder;
    Registry registry{folder.FilePath("settings.reg")};

    CColorManagement::Settings Loaded()
    {
        CColorManagement settings;
        settings.Load(registry);
        return *settings.GetSettings();
    }
};

TEST_F(ColorManagementTest, EmptySectionLoadsTheDefaults)
{
    const CColorManagement::Settings loaded = Loaded();
    EXPECT_EQ(loaded, CColorManagement::Settings());
    EXPECT_FALSE(loaded.Enabled);
    EXPECT_FALSE(loaded.SoftProofing);
    EXPECT_EQ(loaded.Intent, 0);
    EXPECT_EQ(loaded.BitmapSpace, 1);
    EXPECT_TRUE(loaded.BitmapSpaceIccFile.isEmpty());
}

TEST_F(ColorManagementTest, IntentsInTheDialogsOrder)
{
    // Stored 1 and 2 are exchanged on loading, 0 and 3 map to themselves, and values outside 0 to
    // 3 load as 0.
    const struct
    {
        int stored;
        int intent;
    } reads[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {-1, 0}, {4, 0}, {-7, 0}};
    for (const auto& r : reads)
    {
        registry.WriteProfileInt(kSection, "Intent", r.stored);
        EXPECT_EQ(Loaded().Intent, r.intent) << r.stored;
    }
    const int stored[4] = {0, 2, 1, 3};
    for (int intent = 0; intent <= 3; ++intent)
    {
        CColorManagement settings;
        auto record = std::make_shared<CColorManagement::Settings>();
        record->Intent = intent;
        settings.SetSettings(record);
        settings.Save(registry);
        // The default -9 matches no expected value, so an entry that Save left out fails here.
        EXPECT_EQ(registry.GetProfileInt(kSection, "Intent", -9), stored[intent]);
        EXPECT_EQ(Loaded().Intent, intent);
    }
}

TEST_F(ColorManagementTest, SourceSpaceFromTwoValues)
{
    // BitmapSpace decides first: -1 loads as -1, and 1 as -2 even beside a BitmapSpaceStd of 5.
    // With 0 the second value counts: 0/7 gives 7, while 0/0, 0/10 and a missing one give 1.
    // Another space, such as 5, gives 1 even beside a usable 7.
    const struct
    {
        int space, std;
        bool hasStd;
        int code;
    } reads[] = {
        {-1, 0, false, -1}, {1, 0, false, -2}, {1, 5, true, -2}, {0, 1, true, 1}, {0, 0, true, 1},
        {0, 10, true, 1},   {0, 7, true, 7},   {0, 2, true, 2},  {0, 9, true, 9}, {5, 7, true, 1},
        {-2, 0, false, 1},  {0, 0, false, 1},
    };
    for (const auto& r : reads)
    {
        // Keeps a BitmapSpaceStd of the row before from reaching a row without one.
        registry.DeleteProfileSection(kSection);
        registry.WriteProfileInt(kSection, "BitmapSpace", r.space);
        if (r.hasStd)
            registry.WriteProfileInt(kSection, "BitmapSpaceStd", r.std);
        EXPECT_EQ(Loaded().BitmapSpace, r.code) << r.space << "/" << r.std;
    }
    // A value of the wrong type counts as missing.
    registry.DeleteProfileSection(kSection);
    registry.WriteProfileString(kSection, "BitmapSpace", "-1");
    EXPECT_EQ(Loaded().BitmapSpace, 1);
}

TEST_F(ColorManagementTest, SaveWritesBothValuesAndDropsTheOldOnes)
{
    for (const char* legacy : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"})
        registry.WriteProfileString(kSection, legacy, "old");
    // Code -2 is stored as 1/0 and -1 as -1/0, while 1 to 9 become 0/code. 0 and 12 are stored as
    // 0/0, which loads as 1, so these two do not come back as they were.
    const struct
    {
        int code;
        int space, std;
    } writes[] = {{-2, 1, 0}, {-1, -1, 0}, {1, 0, 1}, {3, 0, 3}, {9, 0, 9}, {0, 0, 0}, {12, 0, 0}};
    for (const auto& w : writes)
    {
        CColorManagement settings;
        auto record = std::make_shared<CColorManagement::Settings>();
        record->Enabled = true;
        record->SoftProofing = w.code == 3;
        record->BitmapSpace = w.code;
        record->BitmapSpaceIccFile = "colord/AdobeRGB1998.icc";
        settings.SetSettings(record);
        settings.Save(registry);
        EXPECT_EQ(registry.GetProfileInt(kSection, "BitmapSpace", -9), w.space) << w.code;
        EXPECT_EQ(registry.GetProfileInt(kSection, "BitmapSpaceStd", -9), w.std) << w.code;
        EXPECT_EQ(registry.GetProfileString(kSection, "BitmapSpaceIccFile"), "colord/AdobeRGB1998.icc");
        EXPECT_EQ(registry.GetProfileInt(kSection, "Enabled", -9), 1);
        EXPECT_EQ(registry.GetProfileInt(kSection, "SoftProofing", -9), w.code == 3 ? 1 : 0);
        const CColorManagement::Settings back = Loaded();
        if (w.code == -2 || w.code == -1 || (w.code >= 1 && w.code <= 9))
            EXPECT_EQ(back, *record) << w.code;
        else
            EXPECT_EQ(back.BitmapSpace, 1) << w.code;
    }
    for (const char* legacy : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"})
        EXPECT_FALSE(registry.SectionKey(kSection, false).HasValue(legacy)) << legacy;
}

TEST(ColorManagement, ReadersKeepTheRecordTheyTook)
{
    CColorManagement settings;
    const CColorManagement::SettingsPtr before = settings.GetSettings();
    auto replacement = std::make_shared<CColorManagement::Settings>();
    replacement->Enabled = true;
    replacement->Intent = 3;
    settings.SetSettings(replacement);
    EXPECT_FALSE(before->Enabled);
    EXPECT_EQ(before->Intent, 0);
    EXPECT_TRUE(settings.GetSettings()->Enabled);
    EXPECT_EQ(settings.GetSettings().get(), replacement.get());

    // Readers on another thread see one whole record or the other, never a mix.
    std::thread reader([&] {
        for (int i = 0; i < 20000; ++i)
        {
            // One call for both fields: with two calls a swap could fall between them.
            const auto taken = settings.GetSettings();
            ASSERT_EQ(taken->Enabled, taken->Intent == 3);
        }
    });
    for (int i = 0; i < 20000; ++i)
    {
        auto next = std::make_shared<CColorManagement::Settings>();
        next->Enabled = i % 2 == 0;
        // Enabled goes with 3 and disabled with 1, so a mixed record breaks the reader's check.
        next->Intent = next->Enabled ? 3 : 1;
        settings.SetSettings(next);
    }
    reader.join();
}

} // namespace
