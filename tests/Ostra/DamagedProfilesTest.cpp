// The profile reader fed damaged copies of a hand-built profile and of an installed one: every walk
// ends with a result code, never a crash, a read outside the bytes or an allocation the profile
// cannot justify; every tag it hands out decodes or is refused.

#include "support/DamagedInputs.h"
#include "support/IccProfileFixture.h"

#include "Ostra/IccMemoryReader.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/IccReader.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace IccProfileFixture;

namespace
{

// Wants every tag and decodes each as a description.
class DecodeEverything : public fyx::iccReadFn
{
public:
    int Header(const std::uint8_t*) override { return 0; }
    int Tag(std::uint32_t, const std::uint8_t* bytes, std::uint32_t size) override
    {
        if (!bytes)
            return 0;
        IccDescription description;
        QByteArray text;
        if (ReadIccDescription(bytes, size, description) == 0)
            IccDescriptionText(description, text);
        return 2;
    }
};

void ReadProfile(const QByteArray& bytes)
{
    {
        IccMemoryReader reader(bytes);
        iccReadDesc desc;
        ReadIccProfileTags(reader, desc);
    }
    IccMemoryReader reader(bytes);
    DecodeEverything everything;
    ReadIccProfileTags(reader, everything);
}

TEST(DamagedProfilesTest, HandBuiltProfile)
{
    const QByteArray profile = Profile("mntr", "RGB ",
                                       {{IccSignature("desc"), DescTag("Display", "Display")},
                                        {IccSignature("dmnd"), MlucTag({{"deDE", "Hersteller"}, {"enUS", "Maker"}})},
                                        {IccSignature("dmdd"), DescTag("", "Model", true)},
                                        {IccSignature("cprt"), TextTag("Free")}});
    EXPECT_GT(DamagedInputs::ExpectOnlyCleanFailures(profile, ReadProfile), 0);
}

TEST(DamagedProfilesTest, InstalledProfiles)
{
    for (const char* path : {"/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/colord/AdobeRGB1998.icc"})
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << path << " is not installed (scripts/install-deps.sh installs it)";
        DamagedInputs::Limits limits;
        limits.allocationLimit = std::size_t(2) << 20;
        EXPECT_GT(DamagedInputs::ExpectOnlyCleanFailures(file.readAll(), ReadProfile, limits), 0) << path;
    }
}

} // namespace
