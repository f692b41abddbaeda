/*
 * Draws a tree of items by walking it with a transform and a clip polygon. Render checks the
 * records, counts the tree and turns the placement into a map to device pixels; Visit then sends
 * each item to the layout, frame or picture step, and the layout and frame steps call Visit again
 * for what they hold. On the way down toDevice starts from the current item's coordinates, while
 * the clip stays in device pixels and is narrowed by outlines. CollectPictures and Reaches walk
 * the same kind of tree without drawing.
 */
#include "imaging/ItemRenderer.h"

#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/FrameTransform.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "imaging/PictureDrawer.h"
#include "imaging/RenderIcmCallback.h"
#include "imaging/RenderParams.h"
#include "platform/DeviceContext.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace
{

using namespace ImageUnits;

bool IsFinite(const ImageFrame& f)
{
    return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height) &&
           std::isfinite(f.rotation);
}

bool IsUsable(const ImageFrame& f)
{
    return IsValid(f.units) && IsFinite(f);
}

// Negative lengths count as area; zero, NaN and infinity do not.
bool HasArea(const ImageFrame& f)
{
    return IsFinite(f) && f.width != 0 && f.height != 0;
}

bool HasArea(const ImageSize& s)
{
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

// Every length of f converted from its units to units (physical units only; other pairs as they
// are).
ImageFrame Converted(const ImageFrame& f, LONG units)
{
    if (!IsPhysical(f.units) || !IsPhysical(units))
        return ImageFrame(units, f.x, f.y, f.width, f.height, f.rotation);
    // One inch becomes 1440 twips here. The rotation is a fraction of a turn and needs no
    // conversion.
    return ImageFrame(units, ConvertUnits(f.x, f.units, units), ConvertUnits(f.y, f.units, units),
                      ConvertUnits(f.width, f.units, units), ConvertUnits(f.height, f.units, units), f.rotation);
}

// f in the coordinates of an extent of the given size (units 2: factors of the size).
ImageFrame InExtent(const ImageFrame& f, const ImageSize& extent)
{
    if (f.units == Relative)
        return ImageFrame(extent.units, f.x * extent.width, f.y * extent.height, f.width * extent.width,
                          f.height * extent.height, f.rotation);
    return Converted(f, extent.units);
}

// The x and y of a frame are its centre, hence the halves: 200 x 100 gives centre 100, 50.
ImageFrame WholeOf(const ImageSize& s)
{
    return ImageFrame(s.units, s.width / 2, s.height / 2, s.width, s.height, 0.0);
}

// The largest frame of the child's proportions in region, centred and turned with it.
ImageFrame FitInto(const ImageFrame& region, const ImageSize& child)
{
    double cw = child.width, ch = child.height;
    if (IsPhysical(child.units) && IsPhysical(region.units))
    {
        cw = ConvertUnits(cw, child.units, region.units);
        ch = ConvertUnits(ch, child.units, region.units);
    }
    // A 200 x 50 child in a 100 x 100 region gets min(0.5, 2) = 0.5 and becomes 100 x 25. The
    // child's size must have area, and a negative region side loses its sign here.
    const double s = std::min(std::fabs(region.width) / cw, std::fabs(region.height) / ch);
    return ImageFrame(region.units, region.x, region.y, s * cw, s * ch, region.rotation);
}

// A map that keeps device coordinates of anything drawn within reach of the pixel arithmetic; a
// hostile frame (sizes of 1e300) fails the render instead of producing infinities.
bool IsSane(const QTransform& t)
{
    constexpr double maxScale = 1e7, maxOffset = 1e9;
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::fabs(t.m11()) <= maxScale &&
           std::fabs(t.m12()) <= maxScale && std::fabs(t.m21()) <= maxScale && std::fabs(t.m22()) <= maxScale &&
           std::fabs(t.dx()) <= maxOffset && std::fabs(t.dy()) <= maxOffset;
}

bool IsKind(const Item& item, Item::Kind kind)
{
    return item.GetKind() == kind;
}

// How many items a walk of the tree visits, each shared item counted once per place it appears,
// without walking those places again (a layout that holds the one below twice, forty deep, counts
// in forty steps). limit + 1 for anything larger or deeper than a walk follows.
long long CountVisits(const Item& root, long long limit, int maxDepth)
{
    // Totals are remembered per item, so a shared item is walked once and its total added for each
    // place: an image counts 1, a layout holding it twice 3, a layout holding that one twice 7.
    std::unordered_map<const Item*, long long> counted;
    std::function<long long(const Item&, int)> count = [&](const Item& item, int depth) -> long long {
        if (depth > maxDepth)
            return limit + 1;
        if (const auto it = counted.find(&item); it != counted.end())
            return it->second;
        long long total = 1;
        auto add = [&](const Item& child) { total = std::min(limit + 1, total + count(child, depth + 1)); };
        if (item.GetKind() == Item::Kind::Layout)
            for (const LayoutEntry& entry : static_cast<const Layout&>(item).Entries())
                add(*entry.item);
        else if (item.GetKind() == Item::Kind::Frame && static_cast<const Frame&>(item).Content())
            add(*static_cast<const Frame&>(item).Content());
        // Stored after the children are done, so an item that contained itself would run into the
        // depth limit and not find a half-made total.
        counted[&item] = total;
        return total;
    };
    return count(root, 0);
}

} // namespace

ItemRenderer::ItemRenderer(DeviceContext& dc, RenderIcmCallback* callback) : m_dc(dc), m_callback(callback) {}

HRESULT ItemRenderer::Render(Item& item, const RenderParams& params, const ImageFrame& frame,
                             const ImagePlacement& placement, int)
{
    // The mapping has to pass before the divisions by its scale below. The caller's frame takes no
    // further part once its values are checked.
    if (!IsUsable(frame) || !IsUsable(placement.frame) || placement.kind != ImagePlacement::FrameKind ||
        !params.mapping.IsUsable())
        return E_INVALIDARG;
    try
    {
        // A tree too large or deep to follow fails before anything is drawn.
        if (CountVisits(item, MaxVisits, MaxDepth) > MaxVisits)
            return HRESULT_INVALID_DATA;
        m_visits = 0;
        const QRect surface = m_dc.ClipBox();
        const QRectF area = params.rect.IsEmpty()
                                ? QRectF(surface)
                                : QRectF(params.rect.left, params.rect.top, params.rect.Width(), params.rect.Height());
        const ConvexPolygon clip = ConvexPolygon::FromRect(area);
        if (clip.IsEmpty())
            return S_OK;

        // Mapping coordinates to device pixels.
        const FrameRectMapping& m = params.mapping;
        // Device = pixelCentre + (value - frameCentre) / scale. With scale 0.5, frameCentre 100
        // and pixelCentre 50, the value 120 lands on 50 + 20 / 0.5 = 90.
        const QTransform mappingToDevice(1 / m.scale.x, 0, 0, 1 / m.scale.y, m.pixelCentre.x - m.frameCentre.x / m.scale.x,
                                         m.pixelCentre.y - m.frameCentre.y / m.scale.y);
        const LONG mappingUnits = m.scale.units;

        ImageFrame dest = placement.frame;
        QTransform destToDevice = mappingToDevice;
        // This test must stay first: a pixel or relative frame on a mapping of the same units
        // would otherwise take one of the branches below.
        if (dest.units == mappingUnits)
        {
            // The mapping's own coordinates, whatever they are (a job layout's frame mapped onto
            // its place on the page may be relative or in pixels).
        }
        else if (IsPixels(dest.units))
        {
            destToDevice = QTransform();
        }
        else if (dest.units == Relative)
        {
            const QRectF parent = mappingToDevice.inverted().mapRect(area);
            dest = ImageFrame(mappingUnits, parent.left() + dest.x * parent.width(), parent.top() + dest.y * parent.height(),
                              dest.width * parent.width(), dest.height * parent.height(), dest.rotation);
        }
        else if (IsPixels(mappingUnits))
        {
            // A physical frame on a pixel mapping goes through the context's resolution.
            const double dx = m_dc.DpiX(), dy = m_dc.DpiY();
            // 25.4 mm becomes 1 inch and, at 96 dots per inch, 96 units of the mapping, whose
            // scale still applies afterwards.
            const ImageFrame in = Converted(dest, Inch);
            dest = ImageFrame(mappingUnits, in.x * dx, in.y * dy, in.width * dx, in.height * dy, in.rotation);
        }
        else
        {
            dest = Converted(dest, mappingUnits);
        }
        if (!HasArea(dest))
            return S_OK;

        if (IsKind(item, Item::Kind::Frame))
            return Visit(item, destToDevice, clip, &dest, 0);
        ImageSize size;
        if (const HRESULT hr = item.GetSize(size); FAILED(hr))
            return hr;
        if (!HasArea(size))
            return S_OK;
        // QTransform products apply the left factor first: item extent to destination, then
        // destination to device. Swapping them would misplace the item.
        return Visit(item, FrameTransform::FrameToFrame(WholeOf(size), dest) * destToDevice, clip, nullptr, 0);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT ItemRenderer::Visit(Item& item, const QTransform& toDevice, const ConvexPolygon& clip, const ImageFrame* region,
                            int depth)
{
    // The limits are tested again during the walk itself, and each appearance of a shared item
    // counts. The depth test comes first, so a refused depth does not add a visit.
    if (depth > MaxDepth || ++m_visits > MaxVisits)
        return HRESULT_INVALID_DATA;
    switch (item.GetKind())
    {
    case Item::Kind::Image:
        return DrawPicture(static_cast<Image&>(item), toDevice, clip);
    case Item::Kind::Layout:
        return VisitLayout(item, toDevice, clip, depth);
    case Item::Kind::Frame:
        return region ? VisitFrame(item, toDevice, clip, *region, depth) : S_OK;
    }
    return S_OK;
}

// Draws the children in entry order, so later ones cover earlier ones. The first failure ends the
// walk, and what was drawn before it stays on the context.
HRESULT ItemRenderer::VisitLayout(Item& item, const QTransform& toDevice, const ConvexPolygon& clip, int depth)
{
    const Layout& layout = static_cast<const Layout&>(item);
    ImageSize size;
    layout.GetSize(size);
    for (const LayoutEntry& entry : layout.Entries())
    {
        const ImageFrame frame = InExtent(entry.frame, size);
        if (!HasArea(frame))
            continue;
        Item& child = *entry.item;
        HRESULT hr = S_OK;
        if (IsKind(child, Item::Kind::Frame))
        {
            // A frame has no extent of its own: its region is the placement, relative to the frame
            // it is placed in.
            const ImageSize frameSize(size.units, frame.width, frame.height);
            const ImageFrame region = InExtent(entry.placement.frame, frameSize);
            if (!HasArea(region))
                continue;
            // Region coordinates go to the entry's frame and from there to the device. The region
            // is passed along because the child frame lays out its content in it.
            hr = Visit(child, FrameTransform::FrameToFrame(region, frame) * toDevice, clip, &region, depth + 1);
        }
        else
        {
            ImageSize childSize;
            hr = child.GetSize(childSize);
            if (FAILED(hr))
                return hr;
            if (!HasArea(childSize))
                continue;
            // The part of the child that fills the entry's frame. With a 200 x 100 child and a
            // relative placement at 0.5, 0.5 sized 0.5 x 0.5, the middle 100 x 50 is stretched
            // over the frame.
            const ImageFrame region = InExtent(entry.placement.frame, childSize);
            if (!HasArea(region))
                continue;
            // The clip is passed on unchanged: a layout entry does not cut off what lies outside
            // its region, whereas a Frame with an outline does.
            hr = Visit(child, FrameTransform::FrameToFrame(region, frame) * toDevice, clip, nullptr, depth + 1);
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT ItemRenderer::VisitFrame(Item& item, const QTransform& toDevice, const ConvexPolygon& clip,
                                 const ImageFrame& region, int depth)
{
    const Frame& frame = static_cast<const Frame&>(item);
    ConvexPolygon inner = clip;
    if (frame.HasOutline())
    {
        // The unit square carried onto the region and then to the device gives the outline's
        // corners, turned if the region is turned. The map is checked before a polygon is built
        // from it.
        const QTransform outline = FrameTransform::UnitSquareTo(region) * toDevice;
        if (!IsSane(outline))
            return HRESULT_INVALID_DATA;
        inner = clip.Intersected(ConvexPolygon::FromMappedRect(outline, QRectF(0, 0, 1, 1)));
    }
    if (inner.IsEmpty() || !frame.Content())
        return S_OK;
    Item& content = *frame.Content();
    // A frame directly inside a frame takes over the same region and map, with the clip narrowed
    // by any outline.
    if (IsKind(content, Item::Kind::Frame))
        return Visit(content, toDevice, inner, &region, depth + 1);
    ImageSize size;
    if (const HRESULT hr = content.GetSize(size); FAILED(hr))
        return hr;
    if (!HasArea(size))
        return S_OK;
    const ImageFrame fitted = FitInto(region, size);
    if (!HasArea(fitted))
        return S_OK;
    return Visit(content, FrameTransform::FrameToFrame(WholeOf(size), fitted) * toDevice, inner, nullptr, depth + 1);
}

HRESULT ItemRenderer::DrawPicture(Image& image, const QTransform& toDevice, const ConvexPolygon& clip)
{
    ImageSize size;
    image.GetSize(size);
    if (!HasArea(size))
        return S_OK;
    if (!IsSane(toDevice))
        return HRESULT_INVALID_DATA;
    const ConvexPolygon visible =
        ConvexPolygon::FromMappedRect(toDevice, QRectF(0, 0, size.width, size.height)).Intersected(clip);
    // A copy that nothing of shows is neither asked for nor prepared.
    if (visible.IsEmpty())
        return S_OK;

    // Raised before GetPicture so that a handler can supply the picture for this draw. From here
    // on there is no early return, so a failed HRESULT still reaches FirePictureDrawn.
    image.FirePictureNeeded();
    std::shared_ptr<const Bitmap> picture;
    HRESULT hr = image.GetPicture(picture);
    // An empty picture must not get as far as the divisions by its width and height below.
    if (SUCCEEDED(hr) && (!picture || picture->IsEmpty()))
        hr = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (SUCCEEDED(hr) && m_callback)
    {
        // A standard exception from the callback becomes E_FAIL, even std::bad_alloc, so control
        // still reaches FirePictureDrawn.
        try
        {
            hr = m_callback->PrepareIcm(m_dc, image);
        }
        catch (const std::exception&)
        {
            hr = E_FAIL;
        }
    }
    if (SUCCEEDED(hr))
    {
        const QImage& pixels = picture->Picture();
        // Takes picture pixels to the item's extent: 800 x 600 pixels on a 4 x 3 inch size scale
        // by 0.005 both ways.
        const QTransform pictureToExtent =
            QTransform::fromScale(size.width / pixels.width(), size.height / pixels.height());
        hr = PictureDrawer::Draw(m_dc, pixels, pictureToExtent * toDevice, visible, &image.Table());
    }
    image.FirePictureDrawn();
    return hr;
}

// Follows the render's order but looks at neither sizes nor clip, so pictures that a render would
// skip are listed as well.
HRESULT ItemRenderer::CollectPictures(Item& root, ImageAccess& target)
{
    if (CountVisits(root, MaxVisits, MaxDepth) > MaxVisits)
        return HRESULT_INVALID_DATA;
    int visits = 0;
    // Explicit recursion with the same limits as a render.
    struct Walker
    {
        ImageAccess& target;
        int& visits;
        HRESULT Walk(Item& item, int depth)
        {
            if (depth > MaxDepth || ++visits > MaxVisits)
                return HRESULT_INVALID_DATA;
            switch (item.GetKind())
            {
            case Item::Kind::Image:
                // An image not held by a shared pointer yields null here and is left out without
                // an error.
                if (auto self = std::static_pointer_cast<Image>(item.weak_from_this().lock()))
                    target.Add(self);
                return S_OK;
            case Item::Kind::Layout:
                for (const LayoutEntry& entry : static_cast<Layout&>(item).Entries())
                    if (const HRESULT hr = Walk(*entry.item, depth + 1); FAILED(hr))
                        return hr;
                return S_OK;
            case Item::Kind::Frame:
                if (const auto& content = static_cast<Frame&>(item).Content())
                    return Walk(*content, depth + 1);
                return S_OK;
            }
            return S_OK;
        }
    } walker{target, visits};
    return walker.Walk(root, 0);
}

// Also true when target is the starting item itself.
bool ItemRenderer::Reaches(const Item& item, const Item& target)
{
    // Shared items are looked at once, so a wide tree of shared layouts costs its size only.
    struct Walker
    {
        const Item& target;
        std::unordered_set<const Item*> seen;
        bool Walk(const Item& at, int depth)
        {
            // A path deeper than MaxDepth counts as reaching the target, so the undecided case
            // gets the same answer as a found one.
            if (&at == &target || depth > MaxDepth)
                return true;
            // A second meeting can answer false at once: a hit ends the whole walk, so an item
            // seen before has not led to the target.
            if (!seen.insert(&at).second)
                return false;
            switch (at.GetKind())
            {
            case Item::Kind::Image:
                return false;
            case Item::Kind::Layout:
                for (const LayoutEntry& entry : static_cast<const Layout&>(at).Entries())
                    if (Walk(*entry.item, depth + 1))
                        return true;
                return false;
            case Item::Kind::Frame:
                if (const auto& content = static_cast<const Frame&>(at).Content())
                    return Walk(*content, depth + 1);
                return false;
            }
            return false;
        }
    } walker{target, {}};
    return walker.Walk(item, 0);
}
