#pragma once
// Walks an item tree and draws it (see Item.h for how frames and placements map). Items nest at
// most MaxDepth deep and a render visits at most MaxVisits items, so a damaged or hostile layout
// (self-reference, a chain of layouts each holding the next twice) ends with an error instead of
// exhausting the stack or running for ever.

#include "platform/WinTypes.h"
#include "imaging/ConvexPolygon.h"
#include "imaging/ImageFrame.h"

#include <QTransform>

class DeviceContext;
class Image;
class ImageAccess;
class Item;
class RenderIcmCallback;
struct ImagePlacement;
struct RenderParams;

class ItemRenderer
{
public:
    static constexpr int MaxDepth = 32;
    static constexpr int MaxVisits = 100000;

    ItemRenderer(DeviceContext& dc, RenderIcmCallback* callback);

    HRESULT Render(Item& item, const RenderParams& params, const ImageFrame& frame, const ImagePlacement& placement,
                   int flags);

    // Lists every picture under item in target, in drawing order.
    static HRESULT CollectPictures(Item& item, ImageAccess& target);

    // True when target is item or lies below it (also when the tree is deeper than a render
    // follows, so that such a link is refused).
    static bool Reaches(const Item& item, const Item& target);

private:
    HRESULT Visit(Item& item, const QTransform& toDevice, const ConvexPolygon& clip, const ImageFrame* region,
                  int depth);
    HRESULT VisitLayout(Item& item, const QTransform& toDevice, const ConvexPolygon& clip, int depth);
    HRESULT VisitFrame(Item& item, const QTransform& toDevice, const ConvexPolygon& clip, const ImageFrame& region,
                       int depth);
    HRESULT DrawPicture(Image& image, const QTransform& toDevice, const ConvexPolygon& clip);

    DeviceContext& m_dc;
    RenderIcmCallback* m_callback;
    int m_visits = 0;
};
