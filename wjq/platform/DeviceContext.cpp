/*
 * Offers GDI-style drawing over QPainter on three kinds of surface: an image in memory, a widget
 * and the pages of a PDF. Drawing methods get a painter from Impl::Begin, set up from the current
 * State with origin, mapping and clip, and give it back through Impl::End; when Begin returns
 * null, nothing is drawn. Pens, fonts, modes and colour management only change State, which SaveDC
 * and RestoreDC stack. A PDF needs its calls in order: StartDoc, then StartPage, drawing and
 * EndPage for each page, then EndDoc or AbortDoc. For the other kinds those calls just return
 * true.
 */
#include "platform/DeviceContext.h"
#include "platform/GdiConvert.h"
#include "platform/IcmImageConverter.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
QColor ToColour(COLORREF c)
{
    return ColorFromCOLORREF(c);
}

// Everything SaveDC keeps.
struct State
{
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    QPoint viewportOrg;
    int mapMode = MM_TEXT;
    // The two extents take effect only in MM_ANISOTROPIC but are kept in MM_TEXT too. Their
    // setters admit positive sides only, so the scale is never a division by zero and can be
    // inverted.
    QSize windowExt{1, 1};
    QSize viewportExt{1, 1};
    bool clipped = false;
    // Being in device pixels, the clip stays where it is when the mapping or the origin changes
    // later. It has a meaning only while clipped is set.
    QRect clip; // device coordinates
    int stretchMode = COLORONCOLOR;
    // In logical units, so it is mapped when the line is drawn, not when MoveTo is called.
    QPoint current;
    IcmState icm;
};

// Returns false for a raster operation without a counterpart and leaves mode unset, so the caller
// must not use it then.
bool CompositionFor(DWORD rop, QPainter::CompositionMode* mode)
{
    switch (rop) {
    // For an opaque picture this is a plain copy; one with an alpha channel is blended.
    case SRCCOPY: *mode = QPainter::CompositionMode_SourceOver; return true;
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case NOTSRCCOPY: *mode = QPainter::RasterOp_NotSource; return true;
    default: return false;
    }
}

QPageSize PageSizeFor(const PageGeometry& page, int dpi)
{
    // 2480 by 3508 pixels at 300 dpi make 8.27 by 11.69 inches. ExactMatch keeps the size from
    // being snapped to a standard size that is merely close.
    return QPageSize(QSizeF(static_cast<double>(page.physicalWidth) / dpi, static_cast<double>(page.physicalHeight) / dpi),
                     QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

bool GeometryOk(const PageGeometry& page)
{
    // The printable area must lie wholly on the sheet: with a width of 2480 and an offset of 50,
    // it can be at most 2430 pixels wide.
    return page.physicalWidth > 0 && page.physicalHeight > 0 && page.offsetX >= 0 && page.offsetY >= 0 &&
           page.printableWidth > 0 && page.printableHeight > 0 &&
           page.offsetX + page.printableWidth <= page.physicalWidth &&
           page.offsetY + page.printableHeight <= page.physicalHeight;
}
} // namespace

// Holds the surface, the drawing state and the painters. The writer is declared after the file it
// may write to and the PDF painter after the writer, so they are destroyed in the opposite order,
// each before what it depends on.
struct DeviceContext::Impl
{
    Kind kind = Kind::Image;
    int dpiX = 96;
    int dpiY = 96;
    QImage image;
    PageGeometry page;
    // The geometry that the next StartPage takes; ResetPage sets it between pages.
    PageGeometry nextPage;

    // PDF
    QString path;
    std::unique_ptr<QFile> file;
    QIODevice* device = nullptr;
    std::unique_ptr<QPdfWriter> pdf;
    // Stays active from the first StartPage to the end of the document, across pages.
    QPainter pdfPainter;
    bool pageOpen = false;
    // Set by EndDoc and AbortDoc; after that, no document or page can be started.
    bool ended = false;

    // Widget
    QPointer<QWidget> widget;

    // Image contexts paint through a painter that lives for one operation, so the picture can be
    // read or handed over between operations.
    std::unique_ptr<QPainter> imagePainter;

    State state;
    // Level n of SaveDC is element n - 1.
    std::vector<State> saved;
    IcmImageTransform transform;
    int managedImages = 0;
    bool painting = false;

    QPoint DeviceOrigin() const { return QPoint(page.offsetX, page.offsetY) + state.viewportOrg; }
    QRect Surface() const { return QRect(0, 0, page.printableWidth, page.printableHeight); }

    // Logical units to device pixels of the printable area (the viewport origin included).
    QTransform LogicalToDevice() const
    {
        // A point is scaled first and then moved, so the viewport origin is in device pixels and
        // is not scaled itself. With a window extent of 100, a viewport extent of 200 and an
        // origin of 5, logical x 10 becomes 25.
        QTransform t;
        t.translate(state.viewportOrg.x(), state.viewportOrg.y());
        if (state.mapMode == MM_ANISOTROPIC)
            t.scale(static_cast<double>(state.viewportExt.width()) / state.windowExt.width(),
                    static_cast<double>(state.viewportExt.height()) / state.windowExt.height());
        return t;
    }
    QRect ToDevice(const QRect& logical) const { return LogicalToDevice().mapRect(logical.normalized()); }
    QRect ToLogical(const QRect& device) const { return LogicalToDevice().inverted().mapRect(device.normalized()); }

    // A painter set up with the origin, mapping and clip, or null when nothing can be drawn now
    // (also while Paint hands the painter to its caller: an image takes one painter at a time).
    QPainter* Begin()
    {
        if (painting)
            return nullptr;
        QPainter* p = nullptr;
        if (kind == Kind::Image) {
            if (image.isNull())
                return nullptr;
            imagePainter = std::make_unique<QPainter>(&image);
            p = imagePainter.get();
        } else if (kind == Kind::Widget) {
            // A widget takes painters only while it paints itself; outside that, nothing is drawn.
            if (!widget)
                return nullptr;
            imagePainter = std::make_unique<QPainter>();
            if (!imagePainter->begin(widget.data())) {
                imagePainter.reset();
                return nullptr;
            }
            p = imagePainter.get();
        } else {
            // Drawing before StartPage or after EndPage has no page to go to.
            if (!pageOpen)
                return nullptr;
            p = &pdfPainter;
            // The PDF painter is shared by all operations, so its settings are saved here and
            // restored in End.
            p->save();
        }
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        // HALFTONE asks for smooth scaling of pictures; COLORONCOLOR leaves it off.
        p->setRenderHint(QPainter::SmoothPixmapTransform, state.stretchMode == HALFTONE);
        // Photographs go into PDF pages as they are, not re-encoded as JPEG.
        p->setRenderHint(QPainter::LosslessImageRendering, true);
        // The printable area is all there is: GDI never draws outside it.
        QRect allowed = Surface().translated(page.offsetX, page.offsetY);
        if (state.clipped)
            allowed &= state.clip.translated(page.offsetX, page.offsetY);
        // The clip must be set before the painter is moved and scaled, because it is given in
        // pixels of the physical page.
        p->setClipRect(allowed);
        p->translate(page.offsetX, page.offsetY);
        // Combined with the page offset set just before, not put in its place.
        p->setTransform(LogicalToDevice(), true);
        return p;
    }

    // Undoes Begin according to the kind: the painter of an image or widget is ended and dropped,
    // while the PDF painter goes back to its saved settings and stays active.
    void End(QPainter* p)
    {
        if (!p)
            return;
        if (kind != Kind::PdfPage) {
            imagePainter->end();
            imagePainter.reset();
        } else {
            p->restore();
        }
    }

    QFont MakeFont() const { return FontFromSpec(state.font, dpiY); }

    QPen MakePen() const
    {
        const PenSpec& p = state.pen;
        if (p.style == PS_NULL)
            return QPen(Qt::NoPen);
        QPen pen(ToColour(p.colour));
        // Width 0 is a cosmetic pen in Qt, one pixel wide whatever the mapping; wider pens scale
        // with it.
        pen.setWidth(p.width <= 1 ? 0 : p.width);
        pen.setStyle(p.style == PS_DASH ? Qt::DashLine : p.style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
        if (p.style == PS_ALTERNATE) {
            // One pixel on and one off, which works only with the cosmetic width.
            pen.setWidth(0);
            pen.setDashPattern({1.0, 1.0});
        }
        pen.setCapStyle(p.width <= 1 ? Qt::SquareCap : Qt::RoundCap);
        return pen;
    }
};

DeviceContext::DeviceContext(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

DeviceContext::~DeviceContext()
{
    // The painter has to end while the writer and its device still exist. A PDF dropped without
    // EndDoc is thus finished here, and its file stays, unlike after AbortDoc.
    if (d->kind == Kind::PdfPage && d->pdfPainter.isActive())
        d->pdfPainter.end();
}

std::unique_ptr<DeviceContext> DeviceContext::CreateImage(int width, int height, int dpiX, int dpiY)
{
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->kind = Kind::Image;
    impl->dpiX = dpiX;
    impl->dpiY = dpiY;
    impl->image = QImage(width, height, QImage::Format_RGB888);
    if (impl->image.isNull())
        return nullptr;
    impl->image.fill(Qt::white);
    // Pixels per metre truncated, as a device-independent bitmap states them.
    impl->image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254));
    impl->image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254));
    impl->page = {width, height, 0, 0, width, height};
    return std::unique_ptr<DeviceContext>(new DeviceContext(std::move(impl)));
}

std::unique_ptr<DeviceContext> DeviceContext::CreateWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->kind = Kind::Widget;
    impl->widget = widget;
    // At least 1, because DeviceCaps divides by it. The size below is that of the widget at this
    // moment; a later resize does not change the context.
    impl->dpiX = std::max(1, widget->logicalDpiX());
    impl->dpiY = std::max(1, widget->logicalDpiY());
    const int width = std::max(1, widget->width());
    const int height = std::max(1, widget->height());
    impl->page = {width, height, 0, 0, width, height};
    return std::unique_ptr<DeviceContext>(new DeviceContext(std::move(impl)));
}

// Opens the file, emptying one that exists, and lets the overload for devices build the context.
// If that fails, the new file is removed again.
std::unique_ptr<DeviceContext> DeviceContext::CreatePdf(const QString& path, int dpi, const PageGeometry& page)
{
    if (path.isEmpty() || dpi <= 0 || !GeometryOk(page))
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    auto dc = CreatePdf(file.get(), dpi, page);
    if (!dc) {
        file->close();
        file->remove();
        return nullptr;
    }
    dc->d->path = path;
    // Moving the pointer does not move the QFile, so the device that the writer holds stays valid.
    // The context now owns the file.
    dc->d->file = std::move(file);
    return dc;
}

// The device belongs to the caller and must outlive the context, since the writer uses it until
// the document ends.
std::unique_ptr<DeviceContext> DeviceContext::CreatePdf(QIODevice* device, int dpi, const PageGeometry& page)
{
    if (!device || !device->isWritable() || dpi <= 0 || !GeometryOk(page))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->kind = Kind::PdfPage;
    impl->dpiX = dpi;
    impl->dpiY = dpi;
    impl->device = device;
    impl->page = page;
    // Both geometries start the same, so sizes can be asked for before the first page.
    impl->nextPage = page;
    impl->pdf = std::make_unique<QPdfWriter>(device);
    impl->pdf->setResolution(dpi);
    impl->pdf->setCreator(QStringLiteral("Quillmark"));
    impl->pdf->setPageLayout(QPageLayout(PageSizeFor(page, dpi), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return std::unique_ptr<DeviceContext>(new DeviceContext(std::move(impl)));
}

DeviceContext::Kind DeviceContext::GetKind() const
{
    return d->kind;
}

int DeviceContext::DeviceCaps(int index) const
{
    switch (index) {
    case TECHNOLOGY: return d->kind == Kind::PdfPage ? DT_RASPRINTER : DT_RASDISPLAY;
    // Millimetres of the printable area, not of the sheet: 2380 pixels at 300 dpi are 201.5 mm and
    // give 202.
    case HORZSIZE: return static_cast<int>(std::lround(d->page.printableWidth * 25.4 / d->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(d->page.printableHeight * 25.4 / d->dpiY));
    case HORZRES: return d->page.printableWidth;
    case VERTRES: return d->page.printableHeight;
    case BITSPIXEL: return 24;
    case LOGPIXELSX: return d->dpiX;
    case LOGPIXELSY: return d->dpiY;
    case PHYSICALWIDTH: return d->page.physicalWidth;
    case PHYSICALHEIGHT: return d->page.physicalHeight;
    case PHYSICALOFFSETX: return d->page.offsetX;
    case PHYSICALOFFSETY: return d->page.offsetY;
    default: return 0;
    }
}

QSize DeviceContext::PixelSize() const
{
    return QSize(d->page.printableWidth, d->page.printableHeight);
}

QSize DeviceContext::PhysicalSize() const
{
    return QSize(d->page.physicalWidth, d->page.physicalHeight);
}

QPoint DeviceContext::PrintableOffset() const
{
    return QPoint(d->page.offsetX, d->page.offsetY);
}

int DeviceContext::DpiX() const
{
    return d->dpiX;
}

int DeviceContext::DpiY() const
{
    return d->dpiY;
}

// For a PDF this only sets the title; the painter begins with the first page. It is refused once a
// page has been started or the document has ended.
bool DeviceContext::StartDoc(const QString& documentName)
{
    if (d->kind == Kind::PdfPage) {
        if (d->ended || d->pdfPainter.isActive())
            return false;
        d->pdf->setTitle(documentName);
    }
    return true;
}

bool DeviceContext::StartPage()
{
    if (d->kind != Kind::PdfPage)
        return true;
    if (d->ended || d->pageOpen)
        return false;
    d->page = d->nextPage;
    // The layout goes to the writer before the page is begun, since a change applies to the page
    // that follows.
    d->pdf->setPageLayout(QPageLayout(PageSizeFor(d->page, d->dpiX), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Beginning the painter opens the first page by itself; newPage is needed only from the second
    // page on.
    if (!d->pdfPainter.isActive()) {
        if (!d->pdfPainter.begin(d->pdf.get()))
            return false;
    } else if (!d->pdf->newPage()) {
        return false;
    }
    d->pageOpen = true;
    return true;
}

bool DeviceContext::EndPage()
{
    if (d->kind != Kind::PdfPage)
        return true;
    if (!d->pageOpen)
        return false;
    // The painter stays active, as ending it would finish the whole document. The page break
    // follows with the next StartPage.
    d->pageOpen = false;
    return true;
}

bool DeviceContext::EndDoc()
{
    if (d->kind != Kind::PdfPage)
        return true;
    if (d->ended)
        return false;
    d->pageOpen = false;
    d->ended = true;
    bool ok = true;
    // Ending the painter makes Qt write the rest of the PDF, so the file must be flushed and
    // closed after it. A failure of either step gives false.
    if (d->pdfPainter.isActive())
        ok = d->pdfPainter.end();
    if (d->file) {
        ok = d->file->flush() && ok;
        d->file->close();
    }
    return ok;
}

// Ends the document without keeping it. The painter is ended before the file is closed and
// removed, as it still writes while ending. A device of the caller keeps what it has received.
bool DeviceContext::AbortDoc()
{
    if (d->kind != Kind::PdfPage)
        return true;
    d->pageOpen = false;
    d->ended = true;
    if (d->pdfPainter.isActive())
        d->pdfPainter.end();
    if (d->file) {
        d->file->close();
        d->file->remove();
    }
    return true;
}

bool DeviceContext::ResetPage(const PageGeometry& page)
{
    if (d->kind != Kind::PdfPage || d->pageOpen || !GeometryOk(page))
        return false;
    d->nextPage = page;
    // Set at once too, so that DeviceCaps and the size queries answer for the new page before it
    // is started.
    d->page = page;
    return true;
}

QImage* DeviceContext::Image()
{
    return d->kind == Kind::Image ? &d->image : nullptr;
}

const QImage* DeviceContext::Image() const
{
    return d->kind == Kind::Image ? &d->image : nullptr;
}

// Returns a deep copy of the part of the image under a logical rectangle, or null when the two do
// not meet. Where the rectangle sticks out, the copy keeps its full size and has zero pixels.
std::shared_ptr<QImage> DeviceContext::CopyBits(const QRect& rect) const
{
    if (d->kind != Kind::Image)
        return nullptr;
    const QRect device = d->ToDevice(rect).translated(d->page.offsetX, d->page.offsetY);
    if (!device.intersects(d->image.rect()))
        return nullptr;
    return std::make_shared<QImage>(d->image.copy(device));
}

// Hands the picture over and leaves a null image behind, so later drawing finds no surface and
// does nothing. The sizes and the state remain.
QImage DeviceContext::TakeImage()
{
    if (d->kind != Kind::Image)
        return QImage();
    QImage out = std::move(d->image);
    d->image = QImage();
    return out;
}

int DeviceContext::SaveDC()
{
    d->saved.push_back(d->state);
    return static_cast<int>(d->saved.size());
}

bool DeviceContext::RestoreDC(int level)
{
    const int count = static_cast<int>(d->saved.size());
    // Negative levels count back from the latest: with three states saved, -1 becomes 3 and -3
    // becomes 1.
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return false;
    d->state = d->saved[level - 1];
    // The restored level and those above it are dropped. Restoring level 2 of 3 leaves one saved
    // state.
    d->saved.resize(level - 1);
    return true;
}

QPoint DeviceContext::SetViewportOrg(const QPoint& origin)
{
    const QPoint old = d->state.viewportOrg;
    d->state.viewportOrg = origin;
    return old;
}

QPoint DeviceContext::GetViewportOrg() const
{
    return d->state.viewportOrg;
}

int DeviceContext::SetMapMode(int mode)
{
    // Returns 0 for any other mode and keeps the current one.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return 0;
    return std::exchange(d->state.mapMode, mode);
}

int DeviceContext::GetMapMode() const
{
    return d->state.mapMode;
}

bool DeviceContext::SetWindowExt(const QSize& extent)
{
    if (extent.width() <= 0 || extent.height() <= 0)
        return false;
    d->state.windowExt = extent;
    return true;
}

bool DeviceContext::SetViewportExt(const QSize& extent)
{
    if (extent.width() <= 0 || extent.height() <= 0)
        return false;
    d->state.viewportExt = extent;
    return true;
}

QSize DeviceContext::GetWindowExt() const
{
    return d->state.windowExt;
}

QSize DeviceContext::GetViewportExt() const
{
    return d->state.viewportExt;
}

QRect DeviceContext::LPtoDP(const QRect& logical) const
{
    return d->ToDevice(logical);
}

QRect DeviceContext::DPtoLP(const QRect& device) const
{
    return d->ToLogical(device);
}

void DeviceContext::IntersectClipRect(const QRect& rect)
{
    const QRect device = d->ToDevice(rect);
    // The first clip is cut from the whole surface, later ones from the clip before, so the area
    // can only shrink.
    d->state.clip = d->state.clipped ? (d->state.clip & device) : (d->Surface() & device);
    d->state.clipped = true;
}

void DeviceContext::SelectClipRect(const QRect& rect)
{
    // Replaces the old clip instead of narrowing it. It may reach past the surface here, because
    // Begin and ClipBox both cut it to the surface.
    d->state.clip = d->ToDevice(rect);
    d->state.clipped = true;
}

void DeviceContext::RemoveClip()
{
    d->state.clipped = false;
    d->state.clip = QRect();
}

QRect DeviceContext::ClipBox() const
{
    QRect box = d->Surface();
    if (d->state.clipped)
        box &= d->state.clip;
    return d->ToLogical(box);
}

int DeviceContext::SetStretchBltMode(int mode)
{
    // An unknown mode is ignored, and the return value is the current mode in either case.
    const int old = d->state.stretchMode;
    if (mode == COLORONCOLOR || mode == HALFTONE)
        d->state.stretchMode = mode;
    return old;
}

int DeviceContext::GetStretchBltMode() const
{
    return d->state.stretchMode;
}

PenSpec DeviceContext::SelectPen(const PenSpec& pen)
{
    return std::exchange(d->state.pen, pen);
}

BrushSpec DeviceContext::SelectBrush(const BrushSpec& brush)
{
    return std::exchange(d->state.brush, brush);
}

FontSpec DeviceContext::SelectFont(const FontSpec& font)
{
    return std::exchange(d->state.font, font);
}

COLORREF DeviceContext::SetTextColor(COLORREF colour)
{
    return std::exchange(d->state.textColour, colour);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour)
{
    return std::exchange(d->state.bkColour, colour);
}

int DeviceContext::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(d->state.bkMode, mode);
}

UINT DeviceContext::SetTextAlign(UINT align)
{
    return std::exchange(d->state.textAlign, align);
}

bool DeviceContext::DrawImage(const QImage& picture, const QRect& dest, const QRect& src, DWORD rop)
{
    // The source must lie inside the picture. An empty rectangle, which includes one of negative
    // size, is refused, so pictures are not mirrored this way.
    if (picture.isNull() || dest.isEmpty() || src.isEmpty() || !picture.rect().contains(src))
        return false;
    QPainter::CompositionMode mode;
    if (!CompositionFor(rop, &mode))
        return false;
    // PDF pages only know plain copies.
    if (d->kind == Kind::PdfPage && rop != SRCCOPY)
        return false;

    const QImage* drawn = &picture;
    QRect from = src;
    QImage managed;
    if (d->state.icm.mode == ICM_ON) {
        // Only the part drawn is transformed; the view shares the caller's pixels.
        const QImage part(picture.constBits() + static_cast<qsizetype>(src.y()) * picture.bytesPerLine() +
                              static_cast<qsizetype>(src.x()) * (picture.depth() / 8),
                          src.width(), src.height(), picture.bytesPerLine(), picture.format());
        // A transform installed with SetIcmImageTransform takes the place of the standard
        // conversion.
        const bool converted = d->transform ? d->transform(*this, part, managed)
                                            : ConvertManagedImage(d->state.icm, part, managed);
        // The result replaces the source part one to one, so a different size counts as a failure
        // and nothing is drawn.
        if (!converted || managed.size() != src.size())
            return false;
        drawn = &managed;
        from = managed.rect();
        ++d->managedImages;
    }
    QPainter* p = d->Begin();
    if (!p)
        return false;
    p->setCompositionMode(mode);
    p->drawImage(QRectF(dest), *drawn, QRectF(from));
    d->End(p);
    return true;
}

bool DeviceContext::PatBlt(const QRect& rect, DWORD rop)
{
    const QRect r = rect.normalized();
    // Inverting depends on the pixels already there, which only an image context offers here.
    if (rop == DSTINVERT && d->kind != Kind::Image)
        return false;
    if (rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT && rop != PATCOPY)
        return false;
    QPainter* p = d->Begin();
    if (!p)
        return false;
    if (rop == DSTINVERT) {
        // The result depends on the destination alone, so the black given to fillRect does not
        // matter.
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(r, Qt::black);
    } else if (rop == PATCOPY) {
        // An empty brush paints nothing, and the call still succeeds.
        if (d->state.brush.style != BS_NULL)
            p->fillRect(r, ToColour(d->state.brush.colour));
    } else {
        p->fillRect(r, rop == BLACKNESS ? Qt::black : Qt::white);
    }
    d->End(p);
    return true;
}

void DeviceContext::FillRect(const QRect& rect, COLORREF colour)
{
    QPainter* p = d->Begin();
    if (!p)
        return;
    p->fillRect(rect.normalized(), ToColour(colour));
    d->End(p);
}

void DeviceContext::Rectangle(const QRect& rect)
{
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    if (d->state.brush.style != BS_NULL)
        p->fillRect(r, ToColour(d->state.brush.colour));
    if (d->state.pen.style != PS_NULL) {
        p->setPen(d->MakePen());
        p->setBrush(Qt::NoBrush);
        // With a thin pen, drawRect covers one pixel more than the size it is given. For a width
        // of 10 it gets 9 and so covers columns 0 to 9.
        p->drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    }
    d->End(p);
}

void DeviceContext::FrameRect(const QRect& rect, COLORREF colour)
{
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    const QColor c = ToColour(colour);
    // Four strips, one logical unit thick, lie inside the rectangle, so the frame never reaches
    // past the edge of a fill of the same size.
    p->fillRect(QRect(r.x(), r.y(), r.width(), 1), c);
    p->fillRect(QRect(r.x(), r.bottom(), r.width(), 1), c);
    p->fillRect(QRect(r.x(), r.y(), 1, r.height()), c);
    p->fillRect(QRect(r.right(), r.y(), 1, r.height()), c);
    d->End(p);
}

void DeviceContext::Draw3dRect(const QRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    const QColor tl = ToColour(topLeft);
    const QColor br = ToColour(bottomRight);
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The two strips of the first colour stop one short, and those of the second are drawn after
    // them. In a square of 10, the top row covers columns 0 to 8, and the corners at top right and
    // bottom left take the second colour.
    p->fillRect(QRect(x, y, w - 1, 1), tl);
    p->fillRect(QRect(x, y, 1, h - 1), tl);
    p->fillRect(QRect(x + w - 1, y, 1, h), br);
    p->fillRect(QRect(x, y + h - 1, w, 1), br);
    d->End(p);
}

void DeviceContext::MoveTo(const QPoint& point)
{
    d->state.current = point;
}

void DeviceContext::LineTo(const QPoint& point)
{
    const QPoint from = d->state.current;
    // The position moves on even when nothing can be drawn, so a chain of lines keeps its place
    // with a null pen or without a page.
    d->state.current = point;
    if (from == point || d->state.pen.style == PS_NULL)
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    p->setPen(d->MakePen());
    // GDI leaves out the last pixel of a line.
    const QPoint delta = point - from;
    // The longer axis gives the number of pixel steps, and the end is pulled back by one of them:
    // from (0,0) to (10,0) the line ends at (9,0). With a single step, only the starting point is
    // left.
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    const QPoint end = steps <= 1 ? from
                                  : from + QPoint(static_cast<int>(std::lround(delta.x() * (steps - 1.0) / steps)),
                                                  static_cast<int>(std::lround(delta.y() * (steps - 1.0) / steps)));
    if (end == from)
        p->drawPoint(from);
    else
        p->drawLine(from, end);
    d->End(p);
}

bool DeviceContext::Paint(const std::function<void(QPainter&)>& draw)
{
    if (!draw)
        return false;
    QPainter* p = d->Begin();
    if (!p)
        return false;
    // The painter goes back to the context even when draw throws.
    struct Done
    {
        Impl& impl;
        QPainter* painter;
        ~Done()
        {
            impl.painting = false;
            impl.End(painter);
        }
    } done{*d, p};
    // Set only after Begin, which refuses while it is set. Until draw returns, the other drawing
    // methods of this context find no painter and draw nothing.
    d->painting = true;
    draw(*p);
    return true;
}

void DeviceContext::Polygon(const QPoint* points, int count)
{
    // Two points are enough, as drawPolygon joins the last point to the first.
    if (!points || count < 2)
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    p->setPen(d->MakePen());
    p->setBrush(d->state.brush.style == BS_NULL ? QBrush(Qt::NoBrush) : QBrush(ToColour(d->state.brush.colour)));
    p->drawPolygon(points, count);
    d->End(p);
}

void DeviceContext::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    QPainter* p = d->Begin();
    if (!p)
        return;
    const QFont font = d->MakeFont();
    p->setFont(font);
    // Measured for the device that is painted on, so that alignment and background fit the text
    // drawn there.
    const QFontMetrics m(font, p->device());
    const int advance = m.horizontalAdvance(text);
    const UINT align = d->state.textAlign;
    int dx = 0;
    // In Win32 the bits of TA_CENTER include that of TA_RIGHT, so the full pattern is tested
    // first; otherwise centred text would be taken for right-aligned. The same holds for
    // TA_BASELINE and TA_BOTTOM below.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -advance / 2;
    else if (align & TA_RIGHT)
        dx = -advance;
    // By default y is the top of the text, so the baseline lies one ascent below it. For bottom
    // alignment it lies one descent above y.
    int baseline = m.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -m.descent();
    // The reference point becomes the origin, so the rotation turns the text and its background
    // about that point. An escapement of 900 tenths of a degree is a rotation by -90.
    p->translate(x, y);
    // Escapement turns counter-clockwise on the page; y grows downwards here.
    if (d->state.font.escapement != 0)
        p->rotate(-d->state.font.escapement / 10.0);
    if (d->state.bkMode == OPAQUE)
        p->fillRect(QRect(dx, baseline - m.ascent(), advance, m.ascent() + m.descent()), ToColour(d->state.bkColour));
    p->setPen(ToColour(d->state.textColour));
    p->drawText(QPoint(dx, baseline), text);
    d->End(p);
}

QSize DeviceContext::GetTextExtent(const QString& text) const
{
    const QFontMetrics m(d->MakeFont());
    // The height is ascent plus descent without line spacing, the same sum that TextOut uses for
    // its background.
    return QSize(m.horizontalAdvance(text), m.ascent() + m.descent());
}

TextMetrics DeviceContext::GetTextMetrics() const
{
    const QFont font = d->MakeFont();
    const QFontMetrics m(font);
    const int height = m.ascent() + m.descent();
    // The last value is what the height has beyond the pixel size of the font, and at least 0.
    return TextMetrics{height, m.ascent(), m.descent(), m.averageCharWidth(), std::max(0, height - font.pixelSize())};
}

// Returns the mode now in force, not the previous one as most setters here do; ICM_QUERY changes
// nothing, and an unknown mode gives 0.
int DeviceContext::SetICMMode(int mode)
{
    switch (mode) {
    case ICM_QUERY: return d->state.icm.mode;
    case ICM_ON:
    case ICM_OFF:
    case ICM_DONE_OUTSIDEDC: d->state.icm.mode = mode; return mode;
    default: return 0;
    }
}

HCOLORSPACE DeviceContext::SetColorSpace(HCOLORSPACE space)
{
    return std::exchange(d->state.icm.sourceSpace, space);
}

HCOLORSPACE DeviceContext::GetColorSpace() const
{
    return d->state.icm.sourceSpace;
}

bool DeviceContext::SetICMProfile(const QString& profilePath)
{
    if (profilePath.isEmpty())
        return false;
    // Only the path is stored; the file is not opened here. Being part of State, it is undone by
    // RestoreDC.
    d->state.icm.targetProfile = profilePath;
    return true;
}

QString DeviceContext::GetICMProfile() const
{
    return d->state.icm.targetProfile;
}

bool DeviceContext::ColorMatchToTarget(DeviceContext* target, int action)
{
    switch (action) {
    case CS_ENABLE:
        if (!target || target == this)
            return false;
        // The target is borrowed and not kept alive, so it must exist for as long as this state,
        // or a saved copy of it, may be used.
        d->state.icm.proofContext = target;
        return true;
    case CS_DISABLE:
    case CS_DELETE_TRANSFORM:
        d->state.icm.proofContext = nullptr;
        return true;
    default:
        return false;
    }
}

const IcmState& DeviceContext::GetIcmState() const
{
    return d->state.icm;
}

int DeviceContext::ManagedImagesDrawn() const
{
    return d->managedImages;
}

void DeviceContext::SetIcmImageTransform(IcmImageTransform transform)
{
    // Not part of State, so SaveDC and RestoreDC leave it alone. An empty function brings back the
    // standard conversion in DrawImage.
    d->transform = std::move(transform);
}
