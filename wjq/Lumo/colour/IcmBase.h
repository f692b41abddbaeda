#pragma once
// The colour-management side of a render device: it keeps the context's colour-management state
// as it found it, sets the context up for each picture drawn (the per-image decision below) and
// puts the state back when it goes. The renderer calls PrepareIcm before it draws each picture of
// an item.
//
// Per picture:
//   printer, source space equal to the printer profile's   management off (data sent unchanged)
//   printer, no source space                                 management off
//   printer, another source space                            source -> printer profile
//   monitor, no source space                                 printer profile's space -> monitor
//   monitor, a source space                                  source -> monitor, proofed through the
//                                                            printer profile when soft proofing

#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"
#include "imaging/RenderIcmCallback.h"

#include <QRect>
#include <memory>

class Bitmap;
class IcmTransform;
class Item;
struct ImageFrame;
struct ImagePlacement;
struct RenderParams;

class IcmBase : public RenderIcmCallback
{
public:
    // The renderer's call-back: prepares dc for image with the transform of the render in
    // progress. Every exception becomes the result, with the thread's error info set.
    HRESULT PrepareIcm(DeviceContext& dc, Image& image) override;
    ~IcmBase() override;
    IcmBase(const IcmBase&) = delete;
    IcmBase& operator=(const IcmBase&) = delete;

    // The proof context made on the first soft-proofed picture (null before).
    const DeviceContext* GetProofContext() const { return m_proof.get(); }

protected:
    // dc may be null: nothing is drawn then and the destructor touches nothing.
    IcmBase(DeviceContext* dc, bool softProofing, bool enabled);

    // E_FAIL without a context; else the bitmap's draw, after the context was set up for it.
    HRESULT DrawBitmap(IcmTransform& transform, const Bitmap& bitmap, const QRect& dest, const QRect& src, DWORD rop);
    // E_FAIL without a context; else the item's render, colour-managed per picture.
    HRESULT RenderImage(IcmTransform& transform, Item& item, const RenderParams& params, const ImageFrame& frame,
                        const ImagePlacement& placement, int flags);

    // The decision for one picture (image null for a bitmap drawn directly).
    HRESULT Prepare(DeviceContext& dc, const Item* image, IcmTransform& transform);
    HRESULT SetupDC(DeviceContext& dc, HCOLORSPACE source, const CString& target, const CString& proof);

    DeviceContext* m_dc;

private:
    bool m_softProofing;
    bool m_enabled;
    std::unique_ptr<DeviceContext> m_proof;
    IcmTransform* m_current = nullptr;
    int m_savedMode = ICM_OFF;
    CString m_savedProfile;
    HCOLORSPACE m_savedSpace = nullptr;
};
