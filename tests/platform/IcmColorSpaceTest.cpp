/*
 * Builds colour profiles from calibrated endpoints and gammas or from a profile file, and checks
 * them through Little CMS. One test converts pixels between a calibrated space and an installed
 * sRGB profile and expects nearly the same values; another expects null and a fitting last error
 * for unusable input; the last reads the generated profile bytes back.
 */
#include "platform/IcmColorSpace.h"
#include "platform/Win32Error.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <lcms2.h>

namespace
{

// sRGB adapted to D50, by columns, in 2.30 fixed point, with gamma 2.2 in 16.16.
LogColorSpace CalibratedSrgb(int intent)
{
    // Three values each for red, green and blue, in the order X, Y, Z. Their sums give the D50
    // white: X is 0.4360 + 0.3851 + 0.1431 = 0.9642 and Y is 1.
    const double columns[9] = {0.4360, 0.2225, 0.0139, 0.3851, 0.7169, 0.0971, 0.1431, 0.0606, 0.7139};
    LogColorSpace space;
    space.intent = intent;
    // 1073741824 is 2 to the 30th, so 0.4360 is stored as 468151435.
    for (int i = 0; i < 9; ++i)
        space.endpoints[i] = LONG(columns[i] * 1073741824.0);
    // 2.2 * 65536 = 144179.2, cut to a whole number.
    for (DWORD& gamma : space.gammas)
        gamma = 144179;
    return space;
}

TEST(IcmColorSpaceTest, CalibratedSpaceConvertsLikeTheInstalledSrgb)
{
    const QString installed = "/usr/share/color/icc/colord/sRGB.icc";
    if (!QFileInfo::exists(installed))
        GTEST_SKIP() << "colord's profiles are not installed (scripts/install-deps.sh installs them)";
    auto source = IcmColorSpace::Create(CalibratedSrgb(1));
    ASSERT_NE(source, nullptr);
    LogColorSpace file;
    file.intent = 1;
    file.fileName = installed;
    auto target = IcmColorSpace::Create(file);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->FileName(), installed);

    cmsHTRANSFORM transform = cmsCreateTransform(source->Profile(), TYPE_RGB_8, target->Profile(), TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(transform, nullptr);
    // Primaries and white stay put; mid-tones differ only by sRGB's curve against a plain 2.2.
    const unsigned char in[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    unsigned char out[sizeof in];
    // The count is in pixels, not bytes: 18 / 3 = 6.
    cmsDoTransform(transform, in, out, sizeof in / 3);
    cmsDeleteTransform(transform);
    for (std::size_t i = 0; i < sizeof in; ++i)
        EXPECT_LE(std::abs(int(out[i]) - int(in[i])), 3) << i;
}

TEST(IcmColorSpaceTest, RefusedSpaces)
{
    ScopedTempFolder folder;
    QFile junk(folder.FilePath("junk.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 200 bytes are more than the 128 of an ICC header, so the file is not refused merely for
    // being too short.
    junk.write(QByteArray(200, 'j'));
    junk.close();
    const struct
    {
        QString file;
        int intent;
        DWORD error;
    } cases[] = {
        {"", 4, ERROR_INVALID_PARAMETER},
        {"", -1, ERROR_INVALID_PARAMETER},
        {folder.FilePath("missing.icc"), 0, ERROR_FILE_NOT_FOUND},
        {folder.FilePath("junk.icc"), 0, ERROR_INVALID_PROFILE},
        {folder.Path(), 0, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases)
    {
        LogColorSpace space = CalibratedSrgb(c.intent);
        // The endpoints stay valid in every case, so a bad file name must fail and not fall back
        // on them.
        space.fileName = c.file;
        // Cleared so that a code left by the case before cannot satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(IcmColorSpace::Create(space), nullptr) << c.file.toStdString();
        EXPECT_EQ(GetLastError(), c.error) << c.file.toStdString();
    }
}

TEST(IcmColorSpaceTest, ProfileBytesOfACalibratedSpace)
{
    QByteArray bytes;
    ASSERT_TRUE(CreateProfileFromLogColorSpace(CalibratedSrgb(0), "Test space", bytes));
    ASSERT_GE(bytes.size(), 128);
    // The header holds the version at offset 8, here 2.1, and the device class and colour space
    // from offset 12.
    EXPECT_EQ(bytes.mid(8, 2), QByteArray("\x02\x10", 2));
    EXPECT_EQ(bytes.mid(12, 8), QByteArray("mntrRGB "));
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    ASSERT_NE(profile, nullptr);
    char description[64] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_STREQ(description, "Test space");
    const auto* red = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag));
    ASSERT_NE(red, nullptr);
    EXPECT_NEAR(red->X, 0.4360, 0.0001);
    // The tag read above belongs to the profile, so closing comes after its last use.
    cmsCloseProfile(profile);
}

} // namespace
