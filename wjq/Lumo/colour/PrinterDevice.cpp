#include "Lumo/colour/PrinterDevice.h"

#include "Lumo/colour/IcmSourceSpace.h"

namespace {

DeviceContext* PrinterContext(DeviceContext* dc)
{
    return dc && dc->DeviceCaps(TECHNOLOGY) < DT_RASCAMERA ? dc : nullptr;
}

} // namespace

PrinterDevice::PrinterDevice(DeviceContext* dc) : PrinterDevice(dc, ColorManagement.GetSettings()) {}

PrinterDevice::PrinterDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings)
    : RenderDevice(PrinterContext(dc), std::move(settings), false)
{
}

bool PrinterDevice::SourceMatchesDevice(IcmSourceSpace& source, const Item* image)
{
    return source.IsSameSpace(GetSettings(), image, GetPrinterColorSpace());
}

CString PrinterDevice::GetDeviceProfilePath()
{
    // The context opens the file, so it gets the whole path, not the name in the colour folder.
    return GetPrinterProfile()->GetPath();
}
