/*
 * Resolves a profile's path and name, or has a reader write a temporary profile file, and reads
 * the descriptive texts later on request. The temporary flag set at construction decides whether
 * the destructor deletes the file. The lock, the described flag and the texts form a cache that
 * GetDescriptions fills.
 */
#include "Ostra/ColorProfile.h"

#include "Ostra/CMyException.h"
#include "Ostra/IccFileReader.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/ProfilePaths.h"
#include "Ostra/ProfileStreamer.h"
#include "platform/FileOps.h"
#include "platform/Win32Error.h"

namespace
{
constexpr const char* kSource = "IcmBase";
constexpr int kNameToPathLine = 915;
constexpr int kPathToNameLine = 917;
constexpr int kOpenLine = 962;
constexpr int kWalkLine = 967;

// A bad name leaves ERROR_INVALID_NAME; an error of 0 would read as success.
HRESULT lastErrorResult()
{
    const DWORD error = GetLastError();
    return HRESULT_FROM_WIN32(error ? error : ERROR_INVALID_NAME);
}
} // namespace

ColorProfile::ColorProfile(const CString& nameOrPath) : m_path(nameOrPath), m_name(nameOrPath)
{
    if (!ProfileNameToPath(m_path))
        throw CMyException(lastErrorResult(), "hr", kSource, kNameToPathLine);
    if (!ProfilePathToName(m_name))
        throw CMyException(lastErrorResult(), "hr", kSource, kPathToNameLine);
}

ColorProfile::ColorProfile(ProfileReader& reader)
{
    ProfileStreamer streamer;
    // If Read or Commit throws, ~ColorProfile does not run, so removing a half-made file cannot be
    // left to it.
    reader.Read(streamer);
    m_path = streamer.Commit();
    m_name = m_path;
    m_temporary = true;
}

ColorProfile::~ColorProfile()
{
    if (m_temporary)
        FileOps::Delete(m_path);
}

const ColorProfile::Descriptions& ColorProfile::GetDescriptions() const
{
    // Held across the file read, so that concurrent first callers do not read the file twice.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_described)
        return m_descriptions;
    iccFileReader file;
    if (!file.Open(m_path))
        throw CMyException(HRESULT_FROM_WIN32(file.GetError()), "hr", kSource, kOpenLine);
    iccReadDesc desc;
    if (ReadIccProfileTags(file, desc) < 0)
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "hr", kSource, kWalkLine);
    m_descriptions.description = CString::fromUtf8(desc.GetText(iccReadDesc::Description));
    m_descriptions.manufacturer = CString::fromUtf8(desc.GetText(iccReadDesc::Manufacturer));
    m_descriptions.model = CString::fromUtf8(desc.GetText(iccReadDesc::Model));
    m_descriptions.copyright = CString::fromUtf8(desc.GetText(iccReadDesc::Copyright));
    // Set after the texts are complete, so a throw above leaves the cache unfilled. From here on
    // the texts do not change, which lets callers use the reference outside the lock.
    m_described = true;
    return m_descriptions;
}
