/*
 * Saves the context's colour-management state, sets the context up anew for each picture, and
 * restores the state at destruction. DrawBitmap and RenderImage lead to Prepare, which chooses
 * source, target and proof, and from there to SetupDC, which applies them. An item that is an
 * IcmRenderer calls back through PrepareIcm instead, and m_current carries the transform to it.
 * The proof context is made on first need and takes its profile then; later pictures change only
 * its source space.
 */
#include "Lumo/colour/IcmBase.h"

#include "Lumo/colour/IcmTransform.h"
#include "Lumo/foundation/CaughtException.h"
#include "Ostra/SystemProfiles.h"
#include "platform/Win32Error.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/Item.h"

namespace {

const QLatin1String kFallbackProfile("sRGB Color Space Profile.icm");

// A context refusing a profile with an error of its own fails the set-up; one that refuses
// without saying why is let be, as the system's own drawing does.
HRESULT SelectProfile(DeviceContext& dc, const CString& profile)
{
    // Clearing the error first ties a non-zero value read below to this call and not to an earlier
    // failure.
    SetLastError(0);
    if (dc.SetICMProfile(profile))
        return S_OK;
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : S_OK;
}

HRESULT ModeOff(DeviceContext& dc)
{
    return dc.SetICMMode(ICM_OFF) != 0 ? S_OK : E_FAIL;
}

} // namespace

IcmBase::IcmBase(DeviceContext* dc, bool softProofing, bool enabled)
    : m_dc(dc), m_softProofing(softProofing), m_enabled(enabled)
{
    if (!m_dc)
        return;
    // ICM_QUERY reports the mode without changing it. It is read even when management is disabled,
    // because the drawing methods then switch the mode off.
    m_savedMode = m_dc->SetICMMode(ICM_QUERY);
    if (m_enabled) {
        m_savedSpace = m_dc->GetColorSpace();
        if (!GetDeviceIcmProfile(*m_dc, m_savedProfile))
            m_savedProfile = kFallbackProfile;
    }
}

IcmBase::~IcmBase()
{
    if (!m_dc)
        return;
    // The context still refers to the proof context as its matching target, so matching is
    // disabled before that context is released.
    if (m_proof) {
        m_dc->ColorMatchToTarget(m_proof.get(), CS_DISABLE);
        m_proof.reset();
    }
    // Space and profile were saved only when enabled; otherwise the members hold their defaults
    // and must not be selected.
    if (m_enabled) {
        m_dc->SetICMProfile(m_savedProfile);
        m_dc->SetColorSpace(m_savedSpace);
        // A space that did not take is set once more with management off. The saved mode goes back
        // last, so this ICM_OFF does not outlast the destructor.
        if (m_dc->GetColorSpace() != m_savedSpace) {
            m_dc->SetICMMode(ICM_OFF);
            m_dc->SetColorSpace(m_savedSpace);
        }
    }
    m_dc->SetICMMode(m_savedMode);
}

HRESULT IcmBase::DrawBitmap(IcmTransform& transform, const Bitmap& bitmap, const QRect& dest, const QRect& src,
                            DWORD rop)
{
    if (!m_dc)
        return E_FAIL;
    if (m_enabled) {
        const HRESULT hr = Prepare(*m_dc, nullptr, transform);
        if (FAILED(hr))
            return hr;
    } else {
        m_dc->SetICMMode(ICM_OFF);
    }
    return bitmap.Draw(*m_dc, dest, src, rop);
}

HRESULT IcmBase::RenderImage(IcmTransform& transform, Item& item, const RenderParams& params, const ImageFrame& frame,
                             const ImagePlacement& placement, int flags)
{
    if (!m_dc)
        return E_FAIL;
    if (!m_enabled) {
        m_dc->SetICMMode(ICM_OFF);
        return item.Render(*m_dc, params, frame, placement, flags);
    }
    // Such an item may hold several pictures with different spaces, so the set-up is left to its
    // call-backs. PrepareIcm has no parameter for the transform, hence m_current for the length of
    // the call.
    if (auto* renderer = dynamic_cast<IcmRenderer*>(&item)) {
        m_current = &transform;
        const HRESULT hr = renderer->RenderIcm(*m_dc, params, frame, placement, flags, *this);
        m_current = nullptr;
        return hr;
    }
    const HRESULT hr = Prepare(*m_dc, &item, transform);
    if (FAILED(hr))
        return hr;
    return item.Render(*m_dc, params, frame, placement, flags);
}

HRESULT IcmBase::PrepareIcm(DeviceContext& dc, Image& image)
{
    try {
        if (!m_current)
            return E_UNEXPECTED;
        return Prepare(dc, &image, *m_current);
    } catch (...) {
        CaughtException caught(true);
        return caught.SetComErrorInfo();
    }
}

HRESULT IcmBase::Prepare(DeviceContext& dc, const Item* image, IcmTransform& transform)
{
    // Only a printer can hold pictures that are in its own space already.
    if (!m_softProofing && transform.SourceMatchesDevice(image))
        return ModeOff(dc);
    const CString target = transform.GetDeviceProfilePath();
    CString proof;
    const bool printer = transform.IsPrinter();
    // A monitor picture without a source space fills proof here and has it cleared below, so
    // SetupDC gets the printer's space as source and no proof.
    if (m_softProofing && !printer)
        proof = transform.GetProofProfilePath();
    HCOLORSPACE source = transform.GetSourceColorSpace(image);
    if (!source) {
        if (printer)
            return ModeOff(dc);
        // Pictures in the printer's space are shown as that data will print, without a proof.
        source = transform.GetProofColorSpace();
        proof.clear();
    }
    return SetupDC(dc, source, target, proof);
}

HRESULT IcmBase::SetupDC(DeviceContext& dc, HCOLORSPACE source, const CString& target, const CString& proof)
{
    // Proofing left on by the previous picture would otherwise also apply to one that has no
    // proof.
    if (m_proof)
        dc.ColorMatchToTarget(m_proof.get(), CS_DISABLE);
    // The result of the call is not used; reading the space back shows whether the context took
    // it.
    dc.SetColorSpace(source);
    if (dc.GetColorSpace() != source)
        return E_FAIL;
    HRESULT hr = SelectProfile(dc, target);
    if (FAILED(hr))
        return hr;
    if (dc.SetICMMode(ICM_ON) == 0) {
        // A context that refuses the target once may take it after a plain profile.
        hr = SelectProfile(dc, CreateLinearProfile());
        if (FAILED(hr))
            return hr;
        hr = SelectProfile(dc, target);
        if (FAILED(hr))
            return hr;
        if (dc.SetICMMode(ICM_ON) == 0)
            return E_FAIL;
    }
    if (proof.isEmpty())
        return S_OK;
    if (!m_proof) {
        // One pixel is enough: this context only carries the proof profile and the source space,
        // and no picture is drawn into it.
        m_proof = DeviceContext::CreateImage(1, 1, dc.DpiX(), dc.DpiY());
        if (!m_proof)
            return E_FAIL;
        hr = SelectProfile(*m_proof, proof);
        if (FAILED(hr))
            return hr;
    }
    // Set for each proofed picture, since the context is reused and the next picture may have
    // another source space.
    m_proof->SetColorSpace(source);
    return dc.ColorMatchToTarget(m_proof.get(), CS_ENABLE) ? S_OK : E_FAIL;
}
