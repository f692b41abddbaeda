#pragma once
// The profiles the colour management falls back on, each made once per process as a temporary
// file and deleted at exit: the linear profile, the monitor's, and the sRGB profile of devices
// that have none of their own.

#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

// The path of a profile whose primaries and gammas are all 1.0 (the device's own data), made on
// first request. Raises CMyException with the system's error (source IcmBase) when it cannot be
// made; a later request tries again.
CString CreateLinearProfile();

// The profile a device context converts into: the one selected into it, else for a display the
// monitor's (the desktop's published profile, else sRGB), and for a printer sRGB. False with the
// last error (name emptied) when the fallback profile cannot be made.
bool GetDeviceIcmProfile(const DeviceContext& dc, CString& name);
