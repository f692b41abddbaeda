/*
 * Draws a picture as a plain image, as a pack layout or behind lens lines, and lets the mouse
 * shift and scale the crop. DrawPreview gets the preview bitmap and passes it on by m_mode, and
 * ShownPack supplies the pack for the pack and lens views. The setters store a value and ask for a
 * repaint, while dragging and the wheel change the same m_crop and also emit cropChanged.
 * GetLensGeometry and DrawLensMode compute the lens in the same way and must stay in step, or the
 * picture would no longer follow the mouse.
 */
#include "Lumo/app/CPreviewBitmapCtl.h"

#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/colour/GlobalSourceSpace.h"
#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/foundation/RectFitting.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFrame.h"
#include "platform/DeviceContext.h"
#include "platform/SystemMetrics.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace
{
constexpr COLORREF kImageBack = RGB(200, 200, 200);
constexpr COLORREF kFrameDark = RGB(128, 128, 128);
constexpr COLORREF kFrameLight = RGB(240, 240, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The high word of GetDialogBaseUnits is the vertical base unit in pixels, and a vertical dialog
// unit is an eighth of it. With a base of 16, 6 units give 16 * 6 / 8 = 12 pixels; the division
// drops fractions, so a base of 13 gives 6 pixels for 4 units.
int VerticalUnits(int units)
{
    return static_cast<int>((static_cast<unsigned>(GetDialogBaseUnits()) >> 16) & 0xFFFF) * units / 8;
}

// The picture's size in inches: the file's own, or its pixels at the default resolution.
QSizeF PictureInches(const CImageFile& file, const QSize& pixels)
{
    if (const auto* bitmap = dynamic_cast<const CImageFileBitmap*>(&file)) {
        // Both sides must be known. If one is missing, both are taken from the pixels, since
        // mixing the two sources would distort the picture's shape.
        if (bitmap->GetWidthInches() > 0 && bitmap->GetHeightInches() > 0)
            return QSizeF(bitmap->GetWidthInches(), bitmap->GetHeightInches());
    }
    return QSizeF(double(pixels.width()) / CImageFileBitmap::DefaultResolution,
                  double(pixels.height()) / CImageFileBitmap::DefaultResolution);
}

void Line(DeviceContext& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(QPoint(x1, y1));
    dc.LineTo(QPoint(x2, y2));
}

void Triangle(DeviceContext& dc, const QPoint& a, const QPoint& b, const QPoint& c)
{
    const QPoint points[3] = {a, b, c};
    dc.Polygon(points, 3);
}
} // namespace

// Without a parent the owner also becomes the parent widget. The message number is only stored, to
// be sent along with cropChanged.
CPreviewBitmapCtl::CPreviewBitmapCtl(QWidget* owner, unsigned message, QWidget* parent)
    : CPreviewCtl(parent ? parent : owner), m_owner(owner), m_message(message)
{
    setFocusPolicy(Qt::ClickFocus);
}

CPreviewBitmapCtl::~CPreviewBitmapCtl() = default;

// Emits no cropChanged, so a receiver may answer that signal by calling SetCrop without starting a
// loop. The value is stored as given; the range checks are in the mouse handlers.
void CPreviewBitmapCtl::SetCrop(const CropScale& crop)
{
    m_crop = crop;
    Invalidate();
}

void CPreviewBitmapCtl::SetPack(const CPacks::CPack& pack)
{
    m_noPack = false;
    m_pack = pack;
    Invalidate();
}

// From here on ShownPack makes up a pack from the picture's own size, until SetPack supplies a
// real one.
void CPreviewBitmapCtl::ClearPack()
{
    m_noPack = true;
    m_pack = CPacks::CPack();
    Invalidate();
}

void CPreviewBitmapCtl::SetLensMode()
{
    SetMode(ModeLens);
}

void CPreviewBitmapCtl::SetMode(int mode)
{
    m_mode = mode;
    Invalidate();
}

// Without a pack set, this reads both m_file and the preview, so callers first make sure that
// ShownPreview returned a bitmap. A file of 6 by 4 inches then gives a same-size pack of 6 by 4.
CPacks::CPack CPreviewBitmapCtl::ShownPack(const std::shared_ptr<const Bitmap>& preview) const
{
    if (!m_noPack)
        return m_pack;
    const QSizeF inches = PictureInches(*m_file, preview->Size());
    return CPacks::CPack::MakeSameSizePack(static_cast<float>(inches.width()), static_cast<float>(inches.height()));
}

void CPreviewBitmapCtl::DrawPreview(DeviceContext& dc, const QRect& client)
{
    const std::shared_ptr<const Bitmap> preview = ShownPreview();
    if (!preview)
        return;
    switch (m_mode) {
    case ModeImage: DrawImageMode(dc, client, preview); break;
    case ModeLens: DrawLensMode(dc, client, preview); break;
    case ModePack: DrawPackMode(dc, client, preview); break;
    default: break;
    }
}

// Shows the whole picture; neither the crop nor the pack plays a part here. The place is worked
// out from the uncorrected preview, so the frame is drawn even when there is no corrected picture.
void CPreviewBitmapCtl::DrawImageMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview)
{
    dc.FillRect(client, kImageBack);
    const int margin = VerticalUnits(6);
    const QSize size = preview->Size();
    QRect fitted = FitCentered(client.adjusted(margin, margin, -margin, -margin), size.width(), size.height());
    if (const std::shared_ptr<const Bitmap> picture = CorrectedPreview(preview)) {
        GlobalSourceSpace space;
        MakeDisplayDevice(dc)->DrawBitmap(space, *picture, fitted, QRect(QPoint(0, 0), picture->Size()), SRCCOPY);
    }
    for (int frame = 0; frame < 2; ++frame) {
        // The rectangle grows by a pixel on each side before each frame is drawn, so the frames
        // lie around the picture and not on it: a fitted size of 100 by 80 gets frames of 102 by
        // 82 and 104 by 84.
        fitted.adjust(-1, -1, 1, 1);
        dc.Draw3dRect(fitted, kFrameDark, kFrameLight);
    }
}

void CPreviewBitmapCtl::DrawPackMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview)
{
    const std::shared_ptr<const Bitmap> picture = CorrectedPreview(preview);
    if (!picture)
        return;
    const CPacks::CPack pack = ShownPack(preview);
    ImageSourceSpace space(m_file->GetSource());
    const ImageSize view = ViewSize();
    // The renderer draws the pack's whole layout into the size it is given: the layout's own size
    // in inches shows the pack as it prints, centred on the sheet; the view size would stretch
    // every pack to the sheet's shape.
    float left = 0, top = 0, width = 0, height = 0;
    pack.GetBounds(left, top, width, height);
    // A pack with empty bounds has no layout size of its own, so the view size is used instead.
    const ImageSize layout = width > 0 && height > 0 ? ImageSize(3, width, height) : view;
    DrawBitmapPreview(*MakeDisplayDevice(dc), space, client, pack, picture, ImageCrop{m_crop.x, m_crop.y, m_crop.scale},
                      view, layout, 0, true);
}

// Returns the lens and the picture's rectangle before the crop is applied. Dragging needs that
// uncropped size, because crop offsets are fractions of it; false means there is no preview and
// the output values are not set.
bool CPreviewBitmapCtl::GetLensGeometry(QRect& lens, QRect& image)
{
    const std::shared_ptr<const Bitmap> preview = ShownPreview();
    if (!preview)
        return false;
    const QSize size = preview->Size();
    const CPacks::CPack pack = ShownPack(preview);
    const PaperSizeList sizes = pack.GetLensSizes(size.width() > size.height());
    const PaperSizeList::Size main = sizes.MostElongated({size.width(), size.height()}, true);
    const int margin = VerticalUnits(4);
    lens = FitCentered(rect().adjusted(margin, margin, -margin, -margin), main.width, main.height);
    image = FillCentered(lens, size.width(), size.height());
    return true;
}

// Paints in layers: white lens, cropped picture, lens lines, then markers. The order matters, as
// the lines and markers have to stay visible on top of the picture.
void CPreviewBitmapCtl::DrawLensMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview)
{
    const QSize size = preview->Size();
    const bool landscape = size.width() > size.height();
    const CPacks::CPack pack = ShownPack(preview);
    const PaperSizeList sizes = pack.GetLensSizes(landscape);
    const PaperSizeList::Size main = sizes.MostElongated({size.width(), size.height()}, true);
    const int margin = VerticalUnits(4);
    const QRect lens = FitCentered(client.adjusted(margin, margin, -margin, -margin), main.width, main.height);
    const QRect image = m_crop.ApplyToRect(FillCentered(lens, size.width(), size.height()));

    // The white stays visible wherever the cropped picture does not cover the lens.
    dc.FillRect(lens, kWhite);
    if (const std::shared_ptr<const Bitmap> picture = CorrectedPreview(preview)) {
        GlobalSourceSpace space;
        MakeDisplayDevice(dc)->DrawBitmap(space, *picture, image, QRect(QPoint(0, 0), picture->Size()), SRCCOPY);
    }

    // Each lens size's rectangle on the screen and as a frame in lens units.
    const auto isMain = [&](const PaperSize& s) { return s.width == main.width && s.height == main.height; };
    // The main lens reuses the rectangle computed above, so its lines meet the white area exactly
    // and are not shifted by a second rounding.
    const auto screenRect = [&](const PaperSize& s) {
        return isMain(s) ? lens : FitCentered(lens, s.width, s.height);
    };
    const int count = static_cast<int>(sizes.sizes.size());

    // The pens and the brush selected below are undone by the RestoreDC at the end.
    const int savedLevel = dc.SaveDC();
    // Runs backwards so that the first size in the list is drawn last and lies on top where lines
    // meet.
    for (int i = count - 1; i >= 0; --i) {
        const QRect r = screenRect(sizes.sizes[i]);
        // A solid white line is drawn first, then black on every other pixel over it, so the line
        // can be seen on light and dark pictures alike.
        for (const int style : {PS_SOLID, PS_ALTERNATE}) {
            dc.SelectPen(PenSpec{style, 1, style == PS_SOLID ? kWhite : kBlack});
            Line(dc, client.left(), r.top(), client.left() + client.width(), r.top());
            Line(dc, client.left(), r.bottom(), client.left() + client.width(), r.bottom());
            Line(dc, r.left(), client.top(), r.left(), client.top() + client.height());
            Line(dc, r.right(), client.top(), r.right(), client.top() + client.height());
        }
    }

    // Markers where the picture leaves a side of a lens uncovered.
    const ImageFrame parent(1, 0.0, 0.0, main.width, main.height, 0.0);
    ImageFrame picture = parent.FillChild(ImageSize(0, size.width(), size.height()));
    // The offset is a fraction of the unscaled size, so the shift has to come before the scaling.
    // With width 6, offset 0.1 and scale 0.5 the centre moves by 0.6 and the width becomes 3,
    // giving edges at -0.9 and 2.1; scaling first would move it by only 0.3.
    picture.x += m_crop.x * picture.width;
    picture.y += m_crop.y * picture.height;
    picture.width *= m_crop.scale;
    picture.height *= m_crop.scale;
    // Frames are placed by their centre, so half the size on either side gives the corners. The
    // comparison below uses these lens units and not pixels, so screen rounding cannot produce a
    // false gap.
    const ImagePoint pictureTopLeft = RotatePoint(picture.x - picture.width / 2, picture.y - picture.height / 2,
                                                  picture.x, picture.y, picture.rotation, picture.units);
    const ImagePoint pictureBottomRight = RotatePoint(picture.x + picture.width / 2, picture.y + picture.height / 2,
                                                      picture.x, picture.y, picture.rotation, picture.units);
    // Edges that agree to within a millionth of the lens are taken as meeting.
    const double slack = 1e-6 * std::max(main.width, main.height);
    dc.SelectPen(PenSpec{PS_SOLID, 1, kBlack});
    dc.SelectBrush(BrushSpec{BS_SOLID, kWhite});
    for (int i = count - 1; i >= 0; --i) {
        const PaperSize& s = sizes.sizes[i];
        const ImageFrame frame = isMain(s) ? parent : parent.FitChild(ImageSize(1, s.width, s.height));
        const ImagePoint lensTopLeft = RotatePoint(frame.x - frame.width / 2, frame.y - frame.height / 2, frame.x,
                                                   frame.y, frame.rotation, frame.units);
        const ImagePoint lensBottomRight = RotatePoint(frame.x + frame.width / 2, frame.y + frame.height / 2, frame.x,
                                                       frame.y, frame.rotation, frame.units);
        const QRect r = screenRect(s);
        const int left = r.left();
        const int top = r.top();
        // This is one past the last pixel, unlike QRect::right: for left 10 and width 100 it is
        // 110, and the marker's tip at right - 1 = 109 falls on the lens line.
        const int right = r.left() + r.width();
        const int bottom = r.top() + r.height();
        const int m = top + r.height() / 2;
        const int c = left + r.width() / 2;
        // Each marker has its tip at the uncovered side and its base ten pixels further in. With a
        // lens from -3 to 3 and a picture from -0.9 to 2.1, both the left and the right marker
        // appear.
        if (pictureTopLeft.x > lensTopLeft.x + slack)
            Triangle(dc, {left + 1, m}, {left + 11, m - 5}, {left + 11, m + 5});
        if (pictureBottomRight.x < lensBottomRight.x - slack)
            Triangle(dc, {right - 1, m}, {right - 11, m - 5}, {right - 11, m + 5});
        if (pictureTopLeft.y > lensTopLeft.y + slack)
            Triangle(dc, {c, top + 1}, {c - 6, top + 11}, {c + 5, top + 11});
        if (pictureBottomRight.y < lensBottomRight.y - slack)
            Triangle(dc, {c, bottom - 1}, {c - 5, bottom - 11}, {c + 6, bottom - 11});
    }
    dc.RestoreDC(savedLevel);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CPreviewBitmapCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !AcceptsMouse()) {
        CPreviewCtl::mousePressEvent(event);
        return;
    }
    m_dragStart = event->pos();
    // Each move is measured from the crop at the press and not added to the last one, since
    // rounding would swallow small steps. On an image 400 pixels wide a single pixel is 0.0025 and
    // rounds to nothing, while 12 pixels from the start give 0.03.
    m_dragStartCrop = m_crop;
    m_dragging = true;
    // The press captures the mouse: moves go on reaching the control until the release.
    setFocus(Qt::MouseFocusReason);
}

void CPreviewBitmapCtl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a menu took the mouse): the drag is over.
        m_dragging = false;
        return;
    }
    QRect lens;
    QRect image;
    // An empty image would mean dividing by zero below. The drag itself stays active.
    if (!GetLensGeometry(lens, image) || image.width() <= 0 || image.height() <= 0)
        return;
    const QPoint delta = event->pos() - m_dragStart;
    const double x = CropScale::RoundToHundredths(m_dragStartCrop.x + double(delta.x()) / image.width());
    const double y = CropScale::RoundToHundredths(m_dragStartCrop.y + double(delta.y()) / image.height());
    // If either offset leaves its range the whole move is ignored and the last valid crop stays.
    // The drag goes on, so moving back into range takes effect again.
    if (x < CropScale::MinOffset || x > CropScale::MaxOffset || y < CropScale::MinOffset || y > CropScale::MaxOffset)
        return;
    m_crop.x = x;
    m_crop.y = y;
    Q_EMIT cropChanged(m_message, m_crop);
    Invalidate();
}

void CPreviewBitmapCtl::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release that ends a drag is handled here; others go to the base class.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    CPreviewCtl::mouseReleaseEvent(event);
}

void CPreviewBitmapCtl::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing changes, so that the wheel does not scroll a widget around the
    // preview.
    event->accept();
    if (!AcceptsMouse())
        return;
    // One notch away from the user (120) zooms out by two hundredths.
    const int steps = event->angleDelta().y() / -60;
    // One notch away from the user gives -2 steps, so a scale of 1.00 becomes 0.98. Rounding keeps
    // the scale on whole hundredths over many turns.
    const double scale = CropScale::RoundToHundredths(steps * 0.01 + m_crop.scale);
    // Integer division turns wheel movements below 60 into 0 steps, for example 30 / -60; these
    // are dropped, so cropChanged is not sent for an unchanged scale. A step past either limit is
    // ignored, not clamped.
    if (scale < CropScale::MinScale || scale > CropScale::MaxScale || steps == 0)
        return;
    m_crop.scale = scale;
    Q_EMIT cropChanged(m_message, m_crop);
    Invalidate();
}
