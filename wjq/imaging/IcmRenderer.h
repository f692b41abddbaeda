#pragma once
// The colour-managed render of an item: like Item::Render, but before each picture is drawn the
// callback's PrepareIcm is called once with the context and the picture's image object; a failed
// PrepareIcm stops the render and is its result. Items that offer it derive from this class, so
// callers ask for it with dynamic_cast.

#include "platform/WinTypes.h"

class DeviceContext;
class RenderIcmCallback;
struct ImageFrame;
struct ImagePlacement;
struct RenderParams;

class IcmRenderer
{
public:
    virtual ~IcmRenderer() = default;
    virtual HRESULT RenderIcm(DeviceContext& dc, const RenderParams& params, const ImageFrame& frame,
                              const ImagePlacement& placement, int flags, RenderIcmCallback& callback) = 0;
};
