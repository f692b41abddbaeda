/*
 * Places pictures on a page or preview and hands them to a RenderDevice for colour-managed
 * drawing. A bitmap is wrapped in a Layout by CreateImageObject, put into a pack's frame by
 * PlaceImageInFrame, then drawn by DrawImageInFrame or DrawBitmapPreview. RenderParams::mapping
 * takes page or view units to device pixels, so the rest can reckon in page units. PreviewSheet
 * brackets the previews: its constructor clips to the paper, and End must follow the drawing to
 * lift the clip and add outline and fold. Failed imaging calls are raised through ComError, while
 * drawing results are returned.
 */
#include "Lumo/colour/ImageDrawing.h"

#include "Lumo/colour/IndexLineDrawing.h"
#include "Lumo/colour/RenderDevice.h"
#include "Lumo/print/CPacks.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ComError.h"
#include "Ostra/Guid.h"
#include "platform/DeviceContext.h"
#include "platform/SingleLock.h"
#include "platform/SystemMetrics.h"
#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "imaging/RenderParams.h"

namespace {

const Guid kIidImage(0x305D0C87, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidItem(0x305D0C51, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidLayout(0x305D0C53, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidFrame(0x305D0C52, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidBitmap(0xA572BAD3, 0xE936, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});

// Both page drawings pass these flags; the bitmap preview passes 0.
constexpr int kPageFlags = 513;

PixelRect ToPixels(const QRect& r)
{
    // Right and bottom lie one past the last pixel. QRect::right() is left + width - 1, so it is
    // not used: left 10 and width 100 give 110, not 109.
    return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

ImageFrame DeviceFrame(const QRect& r)
{
    // A frame is given by its centre and size. Dividing by 2.0 keeps the half pixel of odd sizes:
    // left 0 and width 5 give a centre of 2.5.
    return ImageFrame(ImageUnits::DevicePixel, r.left() + r.width() / 2.0, r.top() + r.height() / 2.0, r.width(),
                      r.height(), 0.0);
}

// Lengths of other units in inches; units that are not physical are taken as inches.
double ToInches(double value, int units)
{
    switch (units) {
    case ImageUnits::Millimetre: return value / ImageUnits::MillimetresPerInch;
    case ImageUnits::Twip: return value / ImageUnits::TwipsPerInch;
    default: return value;
    }
}

bool IndexLineSwitchedOn(int kind)
{
    // The configuration is shared, so the lock is held until the flag has been copied into the
    // return value.
    SingleLock lock(&PrintConfigLock(), true);
    const PrintConfig& config = PrintingPrintConfig();
    return kind == 1 ? config.IndexLineOnScript : config.IndexLineOnBitmap;
}

// The sheet of a preview: the view fitted into the client rectangle, the white paper with its
// outline and folded corner drawn around what is drawn between Begin and End.
class PreviewSheet
{
public:
    PreviewSheet(DeviceContext& dc, const QRect& client, const ImageSize& view, bool fold) : m_dc(dc)
    {
        // The low word is the horizontal base unit, and all measures of the sheet derive from it.
        // With 8 the smallest side is 30, the fold 12, the margin 4 and the inset 8.
        const int du = GetDialogBaseUnits() & 0xFFFF;
        const int smallest = du * 15 / 4;
        // Both sides must exceed the smallest size, or the fold is 0 and every corner step is
        // skipped.
        m_fold = fold && client.width() > smallest && client.height() > smallest ? du * 6 / 4 : 0;
        const int margin = du * 2 / 4;
        const int inset = du * 2 / 4 + margin;
        const QRect area = client.adjusted(inset, inset, -inset, -inset);
        const PixelRect paper = DeviceFrame(area).FitChild(view).GetBoundingFrame().ToPixelRect();
        const QRect paperRect(paper.left, paper.top, paper.Width(), paper.Height());
        params = RenderParams(ToPixels(area));
        // View units map onto the paper alone, not onto the white margin around it, so a frame
        // centred in the view lands in the middle of the paper.
        params.mapping.SetFromFrames(
            ImageFrame(view.units, view.width / 2.0, view.height / 2.0, view.width, view.height, 0.0),
            DeviceFrame(paperRect));
        // The margin is half the inset, so a paper that fills the area still leaves the other half
        // free between sheet and client edge.
        m_sheet = paperRect.adjusted(-margin, -margin, margin, margin);
        // The corner square takes in the outline's row above the sheet.
        m_corner = QRect(Right() - m_fold - 1, m_sheet.top() - 1, m_fold + 1, m_fold + 1);

        // Copied before the white fill below, because End puts this background back where the
        // corner is folded away.
        if (m_fold > 0)
            m_under = m_dc.CopyBits(m_corner);
        // Saved before the clip is set, so that restoring this level removes the clip again.
        m_level = m_dc.SaveDC();
        m_dc.FillRect(m_sheet, RGB(255, 255, 255));
        m_dc.IntersectClipRect(m_sheet);
    }

    PreviewSheet(const PreviewSheet&) = delete;
    PreviewSheet& operator=(const PreviewSheet&) = delete;
    // A drawing that raised leaves the caller's context without the sheet's clip.
    ~PreviewSheet()
    {
        // End sets the level to 0, so the context is not restored a second time after a normal
        // drawing.
        if (m_level > 0)
            m_dc.RestoreDC(m_level);
    }

    void End()
    {
        // The clip has to go first: the outline's top row and the corner square start one pixel
        // above the sheet and would be cut off.
        m_dc.RestoreDC(m_level);
        m_level = 0;
        const PenSpec old = m_dc.SelectPen(PenSpec{PS_SOLID, 1, RGB(128, 128, 128)});
        const int left = m_sheet.left();
        const int top = m_sheet.top();
        const int right = Right();
        const int bottom = m_sheet.top() + m_sheet.height();
        // A line leaves out its end pixel, but the next one starts there, so the closed path
        // covers all four corners.
        m_dc.MoveTo(QPoint(left, top - 1));
        m_dc.LineTo(QPoint(right - 1, top - 1));
        m_dc.LineTo(QPoint(right - 1, bottom - 1));
        m_dc.LineTo(QPoint(left, bottom - 1));
        m_dc.LineTo(QPoint(left, top - 1));
        if (m_fold > 0) {
            // The saved background replaces the whole square, picture included; the triangle drawn
            // next covers its lower left half, and the upper right half looks cut away.
            if (m_under)
                m_dc.DrawImage(*m_under, m_corner, QRect(QPoint(0, 0), m_corner.size()));
            // The folded-over half: the triangle below the square's diagonal.
            const int x0 = right - m_fold - 1;
            const int y0 = top - 1;
            // Row k is k + 1 pixels wide. A fold of 12 gives 13 rows, from 1 pixel at the top to
            // 13 at the bottom, the full width of the square.
            for (int k = 0; k <= m_fold; ++k)
                m_dc.FillRect(QRect(x0, y0 + k, k + 1, 1), RGB(250, 250, 250));
            // Outlines the triangle: down the left side, along the bottom to the sheet's right
            // column, and back up the diagonal.
            m_dc.MoveTo(QPoint(x0, y0));
            m_dc.LineTo(QPoint(x0, top + m_fold - 1));
            m_dc.LineTo(QPoint(right - 1, top + m_fold - 1));
            m_dc.LineTo(QPoint(x0, y0));
        }
        m_dc.SelectPen(old);
    }

    RenderParams params;

private:
    int Right() const { return m_sheet.left() + m_sheet.width(); }

    DeviceContext& m_dc;
    int m_fold = 0;
    // The level that SaveDC returned; 0 means there is nothing to restore.
    int m_level = 0;
    // The paper with its white margin, which is also the clip while the picture is drawn.
    QRect m_sheet;
    QRect m_corner;
    std::shared_ptr<QImage> m_under;
};

} // namespace

// Works from the page centre, shifted by half the free space towards an edge. Page and picture
// must share one unit, which the result carries. A 4 by 6 picture on an 8 by 10 page has dx = dy =
// 2; code 2 gives the centre (2, 3), so the picture spans 0 to 4 and 0 to 6. Codes outside 2 to 9
// centre it. A picture larger than the page makes dx or dy negative and still meets the chosen
// edge.
ImagePoint AlignedCentre(int alignment, const ImageSize& page, double width, double height)
{
    const double dx = (page.width - width) / 2.0;
    const double dy = (page.height - height) / 2.0;
    const double cx = page.width / 2.0;
    const double cy = page.height / 2.0;
    double x = cx;
    double y = cy;
    switch (alignment) {
    case 2: x = cx - dx; y = cy - dy; break;
    case 3: x = cx - dx; y = cy + dy; break;
    case 4: x = cx + dx; y = cy - dy; break;
    case 5: x = cx + dx; y = cy + dy; break;
    case 6: x = cx - dx; break;
    case 7: x = cx + dx; break;
    case 8: y = cy - dy; break;
    case 9: y = cy + dy; break;
    default: break;
    }
    return ImagePoint{page.units, x, y};
}

// The layout takes the bitmap's size in pixels, and that unit later makes DrawImageInFrame fit a
// picture to the page area instead of keeping a physical size. A null bitmap raises E_POINTER,
// while a layout that cannot be made gives null.
ItemPtr CreateImageObject(const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop)
{
    if (!bitmap)
        ComError::Raise(E_POINTER);
    const std::shared_ptr<Image> image = Image::Create();
    if (!image)
        ComError::Raise(E_POINTER);
    ComError::Check(image->AttachBitmap(bitmap), kIidImage);
    int width = 0;
    int height = 0;
    ComError::Check(bitmap->Width(&width), kIidBitmap);
    ComError::Check(bitmap->Height(&height), kIidBitmap);
    const std::shared_ptr<Layout> layout = Layout::Create();
    if (!layout)
        return nullptr;
    ComError::Check(layout->SetSize(ImageSize(ImageUnits::Pixel, width, height, 0.0)), kIidItem);
    // Relative to the layout: offsets 0 and scale 1 cover it exactly. Scale 2 makes the picture
    // twice as wide and high, and an x offset of 0.25 moves its centre to 0.75.
    const ImageFrame frame(ImageUnits::Relative, crop.x + 0.5, crop.y + 0.5, crop.scale, crop.scale, 0.0);
    const ImagePlacement whole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1.0, 1.0, 0.0));
    ComError::Check(layout->AddItem(Variant(), QString(), frame, whole, image), kIidLayout);
    return layout;
}

std::shared_ptr<Layout> PlaceImageInFrame(const CPacks::CPack& pack, const std::shared_ptr<const Bitmap>& bitmap,
                                          const ImageCrop& crop)
{
    int width = 0;
    int height = 0;
    // The sizes stay 0 for a null bitmap, which CreateImageObject then refuses by raising.
    if (bitmap) {
        ComError::Check(bitmap->Width(&width), kIidBitmap);
        ComError::Check(bitmap->Height(&height), kIidBitmap);
    }
    // A square bitmap counts as not landscape: 3000 by 2000 is landscape, 2000 by 2000 is not.
    const bool landscape = height < width;
    const ItemPtr picture = CreateImageObject(bitmap, crop);
    const std::shared_ptr<Layout> tree = pack.CreateLayout(landscape);
    if (!tree)
        return nullptr;
    ItemPtr found;
    // The pack's layout has to offer a Frame under this name; an item of another type raises
    // E_NOINTERFACE.
    ComError::Check(tree->FindFrame(Variant(QStringLiteral("image")), found), kIidLayout);
    const auto frame = std::dynamic_pointer_cast<Frame>(found);
    if (!frame)
        ComError::Raise(E_NOINTERFACE);
    ComError::Check(frame->PutItem(picture), kIidFrame);
    return tree;
}

HRESULT DrawBitmapPage(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const CPacks::CPack& pack,
                       const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop, const ImageSize& page,
                       int alignment, const CString& indexText)
{
    const std::shared_ptr<Layout> tree = PlaceImageInFrame(pack, bitmap, crop);
    if (!tree)
        return E_FAIL;
    // Kind 0 makes the bitmap switch, not the script one, decide about the index line.
    return DrawImageInFrame(device, space, rect, tree, page, 0, alignment, indexText);
}

// Finds the picture's rectangle on the page, renders it there and then adds the index line. The
// page size has to be in inches, since its numbers are used as such without conversion. A null
// item is no error and gives S_FALSE.
HRESULT DrawImageInFrame(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const ItemPtr& item,
                         const ImageSize& page, int kind, int alignment, const CString& indexText)
{
    if (!item)
        return S_FALSE;
    const ImageFrame paper(ImageUnits::Inch, page.width / 2.0, page.height / 2.0, page.width, page.height, 0.0);
    const ImageFrame deviceFrame(DeviceFrame(rect));
    ImageSize size;
    ComError::Check(item->GetSize(size), kIidItem);
    ImageFrame picture;
    if (size.units == ImageUnits::Pixel) {
        // A picture measured in pixels fills the page area. It is fitted in device pixels: fitted
        // in the page's own units its rectangle would be rounded to whole inches and then read as
        // pixels.
        const PixelRect r = deviceFrame.FitChild(size).GetBoundingFrame().ToPixelRect();
        picture = ImageFrame(ImageUnits::DevicePixel, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, r.Width(),
                             r.Height(), 0.0);
    } else {
        // A picture of physical size keeps it, placed by the alignment code.
        const float w = static_cast<float>(ToInches(size.width, size.units));
        const float h = static_cast<float>(ToInches(size.height, size.units));
        const ImagePoint c = AlignedCentre(alignment, page, w, h);
        picture = ImageFrame(ImageUnits::Inch, static_cast<float>(c.x), static_cast<float>(c.y), w, h, 0.0);
    }
    RenderParams params(ToPixels(rect));
    // Needed for the picture given in inches, and used again by DrawIndexLine to place its text on
    // the same page.
    params.mapping.SetFromFrames(paper, deviceFrame);
    const HRESULT hr =
        device.RenderImage(space, *item, params, picture, ImagePlacement(picture), kPageFlags);
    if (FAILED(hr))
        return hr;
    // Comes after the render, so a failed picture gets no index line and the text is not painted
    // over by the picture.
    if (!indexText.isEmpty() && device.GetDC() && IndexLineSwitchedOn(kind))
        DrawIndexLine(*device.GetDC(), params, paper, picture, kind, alignment, indexText);
    return S_OK;
}

// Draws an item through two mappings. The first takes the page to the device rectangle and shows
// where the aligned frame lands; the second takes the frame itself to that target, so the item can
// be rendered with its placement still in the frame's own coordinates.
HRESULT DrawLayoutItem(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const ItemPtr& item,
                       const ImageSize& page, const ImageFrame& frame, int alignment)
{
    if (!item)
        return S_FALSE;
    const ImageFrame paper(page.units, page.width / 2.0, page.height / 2.0, page.width, page.height, page.rotation);
    // Only the mapping of this object is used, so its rectangle is a mere filler.
    RenderParams toDevice(PixelRect{0, 0, 1, 1});
    toDevice.mapping.SetFromFrames(paper, DeviceFrame(rect));
    const double w = ConvertUnits(frame.width, frame.units, page.units);
    const double h = ConvertUnits(frame.height, frame.units, page.units);
    const ImagePoint c = AlignedCentre(alignment, page, w, h);
    const ImageFrame aligned(ImageUnits::Inch, c.x, c.y, w, h, 0.0);
    const ImageFrame target = toDevice.mapping.MapFrame(aligned);
    RenderParams params(ToPixels(rect));
    params.mapping.SetFromFrames(frame, target);
    ImageSize size;
    ComError::Check(item->GetSize(size), kIidItem);
    const ImageFrame whole(size.units, size.width / 2.0, size.height / 2.0, size.width, size.height, 0.0);
    const HRESULT hr = device.RenderImage(space, *item, params, whole, ImagePlacement(frame), kPageFlags);
    // Any success code becomes S_OK, which leaves S_FALSE to mean that there was no item.
    return hr >= 0 ? S_OK : hr;
}

HRESULT DrawBitmapPreview(RenderDevice& device, IcmSourceSpace& space, const QRect& client, const CPacks::CPack& pack,
                          const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop, const ImageSize& view,
                          const ImageSize& picture, int /*flag*/, bool fold)
{
    DeviceContext* dc = device.GetDC();
    if (!dc)
        return E_FAIL;
    PreviewSheet sheet(*dc, client, view, fold);
    // Stays S_FALSE without a bitmap or layout; the caller then still gets the blank sheet with
    // its outline.
    HRESULT hr = S_FALSE;
    const std::shared_ptr<Layout> tree = bitmap ? PlaceImageInFrame(pack, bitmap, crop) : nullptr;
    if (tree) {
        ImageSize size;
        ComError::Check(tree->GetSize(size), kIidItem);
        const double cx = view.width / 2.0;
        const double cy = view.height / 2.0;
        // Frame and placement share the centre of the view; the first has the layout's size, the
        // second the picture's.
        const ImageFrame frame(picture.units, cx, cy, size.width, size.height, 0.0);
        const ImagePlacement placement(ImageFrame(picture.units, cx, cy, picture.width, picture.height, 0.0));
        hr = device.RenderImage(space, *tree, sheet.params, frame, placement, 0);
    }
    // Reached after a failed render too, so the sheet is finished whatever the result. An
    // exception skips it, and the destructor then only restores the context.
    sheet.End();
    return hr;
}

// Draws the bitmap straight onto the sheet, with no pack or layout between, so the device prepares
// the context with a null image.
HRESULT DrawScriptPreview(RenderDevice& device, IcmSourceSpace& space, const QRect& client,
                          const std::shared_ptr<const Bitmap>& bitmap, const ImageSize& picture,
                          const ImageSize& view, const ImageSize& /*sheet*/, int /*flag*/, bool fold)
{
    DeviceContext* dc = device.GetDC();
    if (!dc)
        return E_FAIL;
    PreviewSheet sheet(*dc, client, view, fold);
    HRESULT hr = S_FALSE;
    int width = 0;
    int height = 0;
    if (bitmap) {
        ComError::Check(bitmap->Width(&width), kIidBitmap);
        ComError::Check(bitmap->Height(&height), kIidBitmap);
    }
    // Without a bitmap, or with an empty one, nothing is drawn on the sheet and the result stays
    // S_FALSE.
    if (width > 0 && height > 0) {
        // The view is expected in inches: half its width and height are used unconverted, beside a
        // picture size that goes through ToInches.
        const ImageFrame frame(ImageUnits::Inch, view.width / 2.0, view.height / 2.0,
                               ToInches(picture.width, picture.units), ToInches(picture.height, picture.units), 0.0);
        const PixelRect r = sheet.params.mapping.MapFrame(frame).GetBoundingFrame().ToPixelRect();
        // The whole bitmap is stretched into the mapped rectangle, so its proportions on screen
        // follow the given picture size and not its pixels.
        hr = device.DrawBitmap(space, *bitmap, QRect(r.left, r.top, r.Width(), r.Height()),
                               QRect(0, 0, width, height), SRCCOPY);
    }
    sheet.End();
    return hr;
}
