/*
 * Checks that ComponentInfo keeps a plug-in's ICC profile among that plug-in's own registry
 * settings, using a sample plug-in class. SetIcmProfile has to reach the file before it returns,
 * because the test then opens the same path through a second Registry. A class that cannot be
 * created gives an empty profile and leaves no settings section behind.
 */
#include "Lumo/print/ComponentInfo.h"

#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "SamplePlugIn.h"

#include <gtest/gtest.h>

TEST(ComponentInfo, ProfileKeptInThePlugInsSettingsWithTheirTypes)
{
    SamplePlugIn::ScopedGlobalRegistry registry;
    SamplePlugIn::Loader();
    const ComponentInfo info(SamplePlugIn::kClsid);
    EXPECT_EQ(info.GetIcmProfile(registry.Get()), QString()) << "a plug-in that never saved";

    info.SetIcmProfile(QStringLiteral("/usr/share/color/icc/paper.icc"), registry.Get());
    EXPECT_FALSE(registry.Get().IsDirty()) << "saved at once";

    // Under its class id below "Print\BmpDump", numbers as numbers and text as text.
    Registry reread(registry.Get().FilePath());
    const RegKey key = reread.SectionKey(GetPlugInSettingsSection() + QStringLiteral("\\{A0109269-C43F-4D1D-990A-07D04B18F4D6}"),
                                         false);
    ASSERT_TRUE(key.IsOpen());
    const struct
    {
        const char* name;
        DWORD type;
    } values[] = {{"OutputProfile", REG_SZ}, {"Folder", REG_SZ}, {"Format", REG_DWORD}, {"DPI", REG_DWORD}, {"Quality", REG_DWORD}};
    for (const auto& v : values) {
        DWORD type = REG_NONE;
        EXPECT_EQ(key.QueryValue(QLatin1String(v.name), &type, nullptr), ERROR_SUCCESS) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
    }
    // The test itself sets only the profile, so finding a Format shows that the plug-in's other
    // settings are stored along with it.
    DWORD format = 0;
    EXPECT_EQ(key.QueryDWORD(QStringLiteral("Format"), format), ERROR_SUCCESS);
    EXPECT_EQ(format, 10u);

    // A new ComponentInfo is asked, so the path has to come from the settings and not from the
    // first object.
    EXPECT_EQ(ComponentInfo(SamplePlugIn::kClsid).GetIcmProfile(registry.Get()), QStringLiteral("/usr/share/color/icc/paper.icc"));
}

TEST(ComponentInfo, AClassThatCannotBeMadeDoesNothing)
{
    SamplePlugIn::ScopedGlobalRegistry registry;
    const ComponentInfo info(Guid(7, 7, 7, {}));
    EXPECT_EQ(info.GetIcmProfile(registry.Get()), QString());
    info.SetIcmProfile(QStringLiteral("x.icc"), registry.Get());
    EXPECT_FALSE(registry.Get().SectionKey(GetPlugInSettingsSection(), false).IsOpen());
    EXPECT_FALSE(ComponentInfo().valid);
}
