#pragma once
// An item of the imaging components: a picture (Image), a layout of items in frames (Layout) or a
// frame that fits an item into whatever region it is placed in (Frame). Items are shared: make
// them with their Create functions and hold them by std::shared_ptr. They are used by one thread
// at a time.
//
// How an item is drawn: the render parameters' mapping takes frame coordinates to device pixels;
// the placement's frame is the destination. In the mapping's own units it is in mapping
// coordinates; otherwise units 0 and 1 are device pixels, 2 is relative to the parameters'
// rectangle, and 3-5 are converted to the mapping's units (through the context's resolution when
// the mapping is in pixels). The item's whole extent, (0, 0) to its size, is mapped onto the
// destination and turned with it. A frame, having no extent of its own, takes the destination as
// its region. Nothing is drawn outside the parameters' rectangle (the context's clip when the
// rectangle is empty). The parameters' transform frame is carried as given.

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"
#include "imaging/IcmRenderer.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"
#include "imaging/RenderParams.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class DeviceContext;
class ImageAccess;

class Item : public IcmRenderer, public std::enable_shared_from_this<Item>
{
public:
    enum class Kind { Image, Layout, Frame };

    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual Kind GetKind() const = 0;

    // The item's size (its extent from (0, 0)).
    virtual HRESULT GetSize(ImageSize& size) const = 0;
    // Sets the size; E_NOTIMPL for items whose size follows their content (frames), E_INVALIDARG
    // for unknown units or sizes that are negative or not finite.
    virtual HRESULT SetSize(const ImageSize& size);

    // Lists in target every picture the item uses, each image object once, in drawing order
    // (target is emptied first). Nothing is drawn and no events are raised. flags are accepted as
    // given. HRESULT_INVALID_DATA when the items nest deeper, or appear more often, than a render
    // follows (ItemRenderer::MaxDepth, MaxVisits).
    HRESULT RenderToAccess(ImageAccess& target, const RenderParams& params, int flags = 7);

    // Draws the item into dc (see above). frame is the caller's frame of the item and only its
    // units are checked; placement kind must be 1. flags are accepted as given (513 pages,
    // 0 previews). E_INVALIDARG for bad records or an unusable mapping; HRESULT_INVALID_DATA for a
    // tree too deep or too large (refused before anything is drawn) or frames too absurd to draw; a
    // picture that cannot be had fails the render (HRESULT_FROM_WIN32(ERROR_NOT_FOUND) or the
    // load's error); E_FAIL when the context refuses a draw. A copy of a picture that nothing of
    // shows is neither asked for nor prepared nor drawn.
    HRESULT Render(DeviceContext& dc, const RenderParams& params, const ImageFrame& frame,
                   const ImagePlacement& placement, int flags);

    // Render with the colour-management callback (IcmRenderer).
    HRESULT RenderIcm(DeviceContext& dc, const RenderParams& params, const ImageFrame& frame,
                      const ImagePlacement& placement, int flags, RenderIcmCallback& callback) override;

    // Named properties ("outline" on frames, "id" and "_Ostra_IcmTransform" on images, or any
    // other). Names compare exactly. Setting VT_EMPTY removes the property.
    HRESULT SetProperty(const QString& name, const Variant& value);
    // DISP_E_MEMBERNOTFOUND when the item has no such property.
    HRESULT GetProperty(const QString& name, Variant& value) const;
    const std::vector<std::pair<QString, Variant>>& Properties() const { return m_properties; }

protected:
    Item() = default;

private:
    std::vector<std::pair<QString, Variant>> m_properties;
};

using ItemPtr = std::shared_ptr<Item>;
