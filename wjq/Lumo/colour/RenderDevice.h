#pragma once
// A device context wrapped for one drawing (a thumbnail, a preview paint, one printed page or
// output bitmap) with colour management per picture: pictures are drawn through DrawBitmap and
// RenderImage with the source space of the drawing, and the context gets its colour-management
// state back when the device goes. The device is used on one thread and destroyed before its
// context.

#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/IcmBase.h"
#include "Ostra/ColorProfile.h"
#include "Ostra/ColorSpace.h"

class IcmSourceSpace;

class RenderDevice : public IcmBase
{
public:
    ~RenderDevice() override;

    virtual bool IsPrinter() { return true; }
    // Whether image is in the device's own space already.
    virtual bool SourceMatchesDevice(IcmSourceSpace& source, const Item* image);
    // The profile the device converts into.
    virtual CString GetDeviceProfilePath() = 0;
    // The printer profile a soft proof goes through; a printer has none (CMyException
    // E_UNEXPECTED, source RenderDevice, line 97).
    virtual ColorProfilePtr GetProofProfile();
    // Its space for the settings' intent; a printer has none (E_UNEXPECTED, line 102).
    virtual HCOLORSPACE GetProofColorSpace();

    // Draws the src part of bitmap into dest. E_FAIL without a context.
    HRESULT DrawBitmap(IcmSourceSpace& source, const Bitmap& bitmap, const QRect& dest, const QRect& src, DWORD rop);
    // Renders item with the parameters as given. E_FAIL without a context.
    HRESULT RenderImage(IcmSourceSpace& source, Item& item, const RenderParams& params, const ImageFrame& frame,
                        const ImagePlacement& placement, int flags);

    // The kept context, null when none was kept.
    DeviceContext* GetDC() const { return m_dc; }
    const CColorManagement::Settings& GetSettings() const { return *m_settings; }

    // The output profile of the edited print configuration's destination, taken on first request
    // under the print-configuration lock and kept. No profile raises CMyException 0x800707DB
    // (source RenderDevice, line 115).
    ColorProfilePtr GetPrinterProfile();
    // Its colour space, made on first request and kept.
    ColorSpacePtr GetPrinterColorSpace();

protected:
    RenderDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings, bool softProofing);

private:
    CColorManagement::SettingsPtr m_settings;
    ColorProfilePtr m_printerProfile;
    ColorSpacePtr m_printerSpace;
};
