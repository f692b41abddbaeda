/*
 * Turns a logical colour space into a LittleCMS profile, either built from its numbers or read
 * from its file. Create hands the profile to an IcmColorSpace, which owns it and closes it on
 * destruction; CreateProfileFromLogColorSpace builds the same calibrated kind, saves it to bytes
 * and closes it itself. Failures set the last error and give null or false, and a profile that was
 * opened on the way is closed first.
 */
#include "platform/IcmColorSpace.h"

#include "platform/Win32Error.h"

#include <QFile>
#include <QFileInfo>

#include <lcms2.h>

#include <atomic>
#include <string>

namespace
{

constexpr double kFixed30 = 1073741824.0; // 2^30
constexpr double kFixed16 = 65536.0;

// A profile made of the space's numbers, or null.
cmsHPROFILE BuildCalibrated(const LogColorSpace& space, const QString& description)
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return nullptr;
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    cmsSetHeaderRenderingIntent(profile, cmsUInt32Number(space.intent));

    // One text per tag: an entry of a language cannot be set twice in one MLU.
    auto writeText = [profile](cmsTagSignature tag, const QString& value) {
        // cmsWriteTag stores its own copy, so the text is freed here whether or not the write
        // worked.
        cmsMLU* text = cmsMLUalloc(nullptr, 1);
        const std::wstring wide = value.toStdWString();
        const bool written = text && cmsMLUsetWide(text, "en", "US", wide.c_str()) && cmsWriteTag(profile, tag, text);
        if (text)
            cmsMLUfree(text);
        return written;
    };
    bool ok = writeText(cmsSigProfileDescriptionTag, description) &&
              writeText(cmsSigCopyrightTag, QStringLiteral("No copyright, use freely"));
    ok = ok && cmsWriteTag(profile, cmsSigMediaWhitePointTag, const_cast<cmsCIEXYZ*>(cmsD50_XYZ()));
    const cmsTagSignature columns[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3 && ok; ++c)
    {
        // Each channel takes three neighbouring endpoints: green (c = 1) reads 3, 4 and 5. An
        // endpoint of 536870912 becomes 0.5, and a gamma of 131072 becomes 2.0.
        cmsCIEXYZ xyz{space.endpoints[3 * c] / kFixed30, space.endpoints[3 * c + 1] / kFixed30,
                      space.endpoints[3 * c + 2] / kFixed30};
        ok = cmsWriteTag(profile, columns[c], &xyz);
        cmsToneCurve* curve = cmsBuildGamma(nullptr, space.gammas[c] / kFixed16);
        ok = ok && curve && cmsWriteTag(profile, curves[c], curve);
        if (curve)
            cmsFreeToneCurve(curve);
    }
    if (!ok)
    {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

} // namespace

IcmColorSpace::IcmColorSpace(void* profile, int intent, QString fileName)
    : m_profile(profile), m_intent(intent), m_fileName(std::move(fileName))
{
    // Counting from 1 keeps 0 free for sRGB in the key of the image converter's transform cache.
    // The counter is atomic, so spaces made on several threads at once get different numbers.
    static std::atomic<unsigned long long> next{1};
    m_serial = next++;
}

IcmColorSpace::~IcmColorSpace()
{
    cmsCloseProfile(static_cast<cmsHPROFILE>(m_profile));
}

std::unique_ptr<IcmColorSpace> IcmColorSpace::Create(const LogColorSpace& space)
{
    // Checked before the branch, so the range holds for both kinds of space.
    if (space.intent < 0 || space.intent > 3)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (space.fileName.isEmpty())
    {
        cmsHPROFILE profile = BuildCalibrated(space, QStringLiteral("Calibrated RGB"));
        if (!profile)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return std::unique_ptr<IcmColorSpace>(new IcmColorSpace(profile, space.intent, QString()));
    }

    // The file is read here, so that a missing or broken profile is reported by the caller that
    // chose it, not by a draw later on.
    QFile file(space.fileName);
    if (!QFileInfo(space.fileName).isFile())
    {
        // Something that exists but is no regular file, such as a directory, counts as denied
        // access.
        SetLastError(QFileInfo::exists(space.fileName) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly))
    {
        SetLastError(file.error() == QFileDevice::PermissionsError ? ERROR_ACCESS_DENIED : ERROR_OPEN_FAILED);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // LittleCMS copies the block when it opens it for reading, so bytes may go when Create
    // returns.
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    // A header alone opens: the profile must also convert, in either direction, with the intent
    // or with the perceptual tables that stand in for a missing one.
    auto converts = [profile](cmsUInt32Number intent) {
        return cmsIsIntentSupported(profile, intent, LCMS_USED_AS_INPUT) ||
               cmsIsIntentSupported(profile, intent, LCMS_USED_AS_OUTPUT);
    };
    // One direction is enough, so an input-only profile passes. A space accepted for its
    // perceptual tables still keeps the intent that was asked for.
    if (profile && !converts(cmsUInt32Number(space.intent)) && !converts(INTENT_PERCEPTUAL))
    {
        cmsCloseProfile(profile);
        profile = nullptr;
    }
    if (!profile)
    {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    return std::unique_ptr<IcmColorSpace>(new IcmColorSpace(profile, space.intent, space.fileName));
}

bool CreateProfileFromLogColorSpace(const LogColorSpace& space, const QString& description, QByteArray& bytes)
{
    cmsHPROFILE profile = BuildCalibrated(space, description);
    cmsUInt32Number size = 0;
    // Without a buffer the first save only reports the size; the second fills the array resized to
    // it.
    bool ok = profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0;
    if (ok)
    {
        bytes.resize(int(size));
        ok = cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile)
        cmsCloseProfile(profile);
    if (!ok)
    {
        // If the second save fails the array is already resized, so it is emptied for the caller.
        bytes.clear();
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return ok;
}
