#pragma once
// What the colour-managed renderer calls back before it draws each picture, so the caller can set
// the context's colour management up for that picture's source space. Implemented by the render
// devices; not reference counted.

#include "platform/WinTypes.h"

class DeviceContext;
class Image;

class RenderIcmCallback
{
public:
    // Prepares dc for drawing image. A failed result fails the render that called it.
    virtual HRESULT PrepareIcm(DeviceContext& dc, Image& image) = 0;
    virtual ~RenderIcmCallback() = default;
};
