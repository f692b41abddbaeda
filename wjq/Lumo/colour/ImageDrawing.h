#pragma once
// Pictures placed on a page and drawn through a render device: a bitmap laid out by a pack, an
// image or layout item of a job file, each with the index line beside it when the print
// configuration asks for one. Page areas are in inches with their origin at the top-left corner;
// the device rectangle is in device pixels.
//
// Alignment codes of a picture in its page area: 2 top-left, 3 bottom-left, 4 top-right,
// 5 bottom-right, 6 middle-left, 7 middle-right, 8 top-centre, 9 bottom-centre, else centred.
//
// Results: S_OK when drawn; S_FALSE when there was no item; E_FAIL when no layout could be made;
// otherwise the failed result of the render device or the item. Failed calls on the imaging
// objects raise ComError of their interface.

#include "platform/WinTypes.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"
#include "imaging/Item.h"
#include "Lumo/print/CPacks.h"

#include <QRect>
#include <memory>

class Bitmap;
class IcmSourceSpace;
class Layout;
class RenderDevice;


// The crop of a picture in its frame: the centre moves by x and y times the frame's size, the
// picture is scaled by scale relative to the frame.
struct ImageCrop
{
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
};

// The centre of a picture of width x height placed by alignment in a page area (same units,
// origin top-left).
ImagePoint AlignedCentre(int alignment, const ImageSize& page, double width, double height);

// A layout of the bitmap's pixel size holding the picture, moved and scaled by the crop.
ItemPtr CreateImageObject(const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop);

// The pack's frame tree with the picture in its "image" frame, or null when the pack gives none.
std::shared_ptr<Layout> PlaceImageInFrame(const CPacks::CPack& pack, const std::shared_ptr<const Bitmap>& bitmap,
                                          const ImageCrop& crop);

HRESULT DrawBitmapPage(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const CPacks::CPack& pack,
                       const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop, const ImageSize& page,
                       int alignment, const CString& indexText);

// kind: 0 bitmap page, 1 job-file page (which index-line switch and settings apply).
HRESULT DrawImageInFrame(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const ItemPtr& item,
                         const ImageSize& page, int kind, int alignment, const CString& indexText);

// One placed item of a job's layout; frame is the item's frame in that layout.
HRESULT DrawLayoutItem(RenderDevice& device, IcmSourceSpace& space, const QRect& rect, const ItemPtr& item,
                       const ImageSize& page, const ImageFrame& frame, int alignment);

// The Manual tab's previews: the view area (normally inches) as a white sheet with a grey outline
// on a context of the screen, fitted into the client rectangle with a margin of dialog units,
// and with fold a folded top-right corner that shows what was under it. flag is passed as 0.
// The picture is centred on the sheet. Results: S_OK when the picture was drawn, S_FALSE when
// there was none (no bitmap, or the pack gave no layout), else the failed drawing result; the
// sheet is drawn in every case.
HRESULT DrawBitmapPreview(RenderDevice& device, IcmSourceSpace& space, const QRect& client, const CPacks::CPack& pack,
                          const std::shared_ptr<const Bitmap>& bitmap, const ImageCrop& crop, const ImageSize& view,
                          const ImageSize& picture, int flag, bool fold);
// The bitmap drawn at the picture size on the sheet of view; sheet is the same view size again.
HRESULT DrawScriptPreview(RenderDevice& device, IcmSourceSpace& space, const QRect& client,
                          const std::shared_ptr<const Bitmap>& bitmap, const ImageSize& picture,
                          const ImageSize& view, const ImageSize& sheet, int flag, bool fold);
