/*
 * Supplies fallback colour profiles as paths of temporary files. Three process-wide holders each
 * build their file on the first request, under a lock of their own, and give out the same path
 * afterwards. A profile already selected into the device context is used first and touches no
 * holder. Failures travel as CMyException, which CreateLinearProfile lets through and
 * GetDeviceIcmProfile turns into false and a last error.
 */
#include "Ostra/SystemProfiles.h"

#include "Ostra/CMyException.h"
#include "Ostra/StandardColorSpaces.h"
#include "Ostra/TemporaryProfileFile.h"
#include "platform/IcmColorSpace.h"
#include "platform/MonitorProfile.h"
#include "platform/Win32Error.h"

#include <memory>
#include <mutex>

namespace
{
constexpr const char* kSource = "IcmBase";
constexpr int kLinearBytesLine = 1241;

QByteArray profileBytes(const LogColorSpace& space, const char* description)
{
    QByteArray bytes;
    if (!CreateProfileFromLogColorSpace(space, QString::fromLatin1(description), bytes))
        throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "hr", kSource, kLinearBytesLine);
    return bytes;
}

// One process-wide profile file, made by make on first request.
class KeptProfile
{
public:
    template <class Make>
    CString Get(Make make)
    {
        // Held while make runs, so threads that arrive together wait and get the same file. If
        // make or the writing throws, m_file stays null and the next call starts over.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_file)
            m_file = std::make_unique<TemporaryProfileFile>(make());
        return m_file->Path();
    }

private:
    std::mutex m_lock;
    std::unique_ptr<TemporaryProfileFile> m_file;
};

KeptProfile g_linear;
KeptProfile g_standard;
KeptProfile g_monitor;

QByteArray standardBytes()
{
    return profileBytes(StandardColorSpaces::GetData(1)->MakeLogColorSpace(0), "sRGB");
}

} // namespace

CString CreateLinearProfile()
{
    return g_linear.Get([] {
        LogColorSpace space;
        // Endpoints carry 30 fraction bits, so this is 1.0.
        for (LONG& endpoint : space.endpoints)
            endpoint = 0x40000000;
        // Gammas carry 16 fraction bits: again 1.0.
        for (DWORD& gamma : space.gammas)
            gamma = 0x10000;
        return profileBytes(space, "Linear RGB");
    });
}

bool GetDeviceIcmProfile(const DeviceContext& dc, CString& name)
{
    name = dc.GetICMProfile();
    if (!name.isEmpty())
        return true;
    try
    {
        // The desktop is asked once; a profile it publishes later is seen at the next start.
        if (dc.DeviceCaps(TECHNOLOGY) == DT_RASDISPLAY)
            name = g_monitor.Get([] {
                QByteArray monitor;
                // The fallback is written to the monitor's own file, apart from the one g_standard
                // keeps.
                return ReadMonitorProfile(monitor) ? monitor : standardBytes();
            });
        else
            name = g_standard.Get(standardBytes);
        return true;
    }
    catch (const CMyException& e)
    {
        name.clear();
        // Takes the Win32 code back out of the HRESULT: 0x80070005 gives 5.
        SetLastError(HRESULT_CODE(e.GetHResult()));
        return false;
    }
}
