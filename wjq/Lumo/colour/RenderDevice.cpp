/*
 * Binds a device context to one set of colour settings and draws each picture through a transform
 * that is built for that single call from the picture's source space. The printer profile and the
 * colour space made from it are created on first request and then kept; the space is made from the
 * profile request, so a missing profile surfaces from either one.
 */
#include "Lumo/colour/RenderDevice.h"

#include "Lumo/colour/IcmSourceSpace.h"
#include "Lumo/colour/LumoIcmTransform.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/CMyException.h"
#include "platform/SingleLock.h"

namespace {

constexpr const char* kSource = "RenderDevice";
constexpr int kProofProfileLine = 97;
constexpr int kProofSpaceLine = 102;
constexpr int kNoProfileLine = 115;
// HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE)
constexpr HRESULT kNoPrinterProfile = static_cast<HRESULT>(0x800707DBu);

} // namespace

// Null settings become a default Settings object, so GetSettings can always dereference
// m_settings. The base is initialised first, from the parameter before it is moved; soft proofing
// needs both the argument and the settings' own switch.
RenderDevice::RenderDevice(DeviceContext* dc, CColorManagement::SettingsPtr settings, bool softProofing)
    : IcmBase(dc, softProofing && settings && settings->SoftProofing, settings && settings->Enabled),
      m_settings(settings ? std::move(settings) : std::make_shared<const CColorManagement::Settings>())
{
}

RenderDevice::~RenderDevice()
{
    m_printerSpace.reset();
    m_printerProfile.reset();
    m_settings.reset();
}

bool RenderDevice::SourceMatchesDevice(IcmSourceSpace&, const Item*)
{
    return false;
}

ColorProfilePtr RenderDevice::GetProofProfile()
{
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, kProofProfileLine);
}

HCOLORSPACE RenderDevice::GetProofColorSpace()
{
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, kProofSpaceLine);
}

HRESULT RenderDevice::DrawBitmap(IcmSourceSpace& source, const Bitmap& bitmap, const QRect& dest, const QRect& src,
                                 DWORD rop)
{
    LumoIcmTransform transform(*this, source);
    return IcmBase::DrawBitmap(transform, bitmap, dest, src, rop);
}

HRESULT RenderDevice::RenderImage(IcmSourceSpace& source, Item& item, const RenderParams& params,
                                  const ImageFrame& frame, const ImagePlacement& placement, int flags)
{
    LumoIcmTransform transform(*this, source);
    return IcmBase::RenderImage(transform, item, params, frame, placement, flags);
}

ColorProfilePtr RenderDevice::GetPrinterProfile()
{
    if (!m_printerProfile) {
        CString name;
        {
            // The lock covers only the read of the name; the profile is built after the lock is
            // released.
            SingleLock lock(&PrintConfigLock(), true);
            name = EditedPrintConfig().GetOutputIcmProfile();
        }
        if (name.isEmpty())
            throw CMyException(kNoPrinterProfile, "hr", kSource, kNoProfileLine);
        m_printerProfile = std::make_shared<ColorProfile>(name);
    }
    return m_printerProfile;
}

ColorSpacePtr RenderDevice::GetPrinterColorSpace()
{
    if (!m_printerSpace)
        m_printerSpace = MakeColorSpaceFromProfile(GetPrinterProfile());
    return m_printerSpace;
}
