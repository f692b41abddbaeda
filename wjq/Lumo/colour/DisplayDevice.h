#pragma once
// The render device of the screen (thumbnails, previews): pictures are converted into the
// monitor profile and, with soft proofing, shown as the printer will render them. Its context is
// kept only when it is a display context (a memory context made for the screen is one).

#include "Lumo/colour/RenderDevice.h"

class DisplayDevice final : public RenderDevice
{
public:
    // Takes the current colour-management settings. With colour management on, the monitor
    // profile is read; a failure raises CMyException with the system's error (source
    // RenderDevice, line 154), an empty name 0x800707E0 (line 160).
    explicit DisplayDevice(DeviceContext* dc);
    DisplayDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings);
    ~DisplayDevice() override;

    bool IsPrinter() override { return false; }
    CString GetDeviceProfilePath() override { return m_monitorProfile; }
    ColorProfilePtr GetProofProfile() override;
    HCOLORSPACE GetProofColorSpace() override;

private:
    CString m_monitorProfile;
};
