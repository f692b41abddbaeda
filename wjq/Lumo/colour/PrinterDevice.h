#pragma once
// The render device of printers and of the memory contexts that bitmap-file and plug-in output
// draw into: pictures are converted into the destination's output profile, and pictures already
// in that profile's space are sent unchanged. Never soft-proofed.

#include "Lumo/colour/RenderDevice.h"

class PrinterDevice final : public RenderDevice
{
public:
    // Takes the current colour-management settings. The context is kept when it is a plotter,
    // display or raster-printer context; any other kind draws nothing.
    explicit PrinterDevice(DeviceContext* dc);
    PrinterDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings);

    bool IsPrinter() override { return true; }
    bool SourceMatchesDevice(IcmSourceSpace& source, const Item* image) override;
    CString GetDeviceProfilePath() override;
};
