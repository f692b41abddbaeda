/*
 * Reads the monitor's profile once, at construction, and leaves every question about the proof to
 * the printer getters of RenderDevice.
 */
#include "Lumo/colour/DisplayDevice.h"

#include "Ostra/CMyException.h"
#include "Ostra/SystemProfiles.h"
#include "platform/Win32Error.h"

namespace {

constexpr const char* kSource = "RenderDevice";
constexpr int kReadFailedLine = 154;
constexpr int kNoMonitorProfileLine = 160;

// A context of another technology, such as a printer's, becomes null here, so the base gets no
// context and the constructor returns before it asks for a profile.
DeviceContext* DisplayContext(DeviceContext* dc)
{
    return dc && dc->DeviceCaps(TECHNOLOGY) == DT_RASDISPLAY ? dc : nullptr;
}

} // namespace

DisplayDevice::DisplayDevice(DeviceContext* dc) : DisplayDevice(dc, ColorManagement.GetSettings()) {}

DisplayDevice::DisplayDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings)
    : RenderDevice(DisplayContext(dc), settings, true)
{
    // The desktop is asked for its profile only when pictures are to be managed.
    if (!m_dc || !GetSettings().Enabled)
        return;
    // GetLastError is read straight after the failed call, before another system call can replace
    // the value.
    if (!GetDeviceIcmProfile(*m_dc, m_monitorProfile))
        throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "hr", kSource, kReadFailedLine);
    if (m_monitorProfile.isEmpty())
        throw CMyException(HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND), "hr", kSource, kNoMonitorProfileLine);
}

DisplayDevice::~DisplayDevice()
{
    m_monitorProfile.clear();
}

ColorProfilePtr DisplayDevice::GetProofProfile()
{
    return GetPrinterProfile();
}

HCOLORSPACE DisplayDevice::GetProofColorSpace()
{
    return GetPrinterColorSpace()->GetHandle(GetSettings().Intent);
}
