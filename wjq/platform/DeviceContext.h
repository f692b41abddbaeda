#pragma once
// A drawing surface in the shape of a GDI device context: an in-memory picture (pages written as
// bitmap files, thumbnails, off-screen drawing), a widget on the display, or one PDF document with a page per sheet (what the
// print spooler receives). It keeps the state GDI keeps per context (pen, brush, font, colours,
// clip, viewport origin, stretch mode and the colour-management state) with SaveDC/RestoreDC.
//
// Coordinates are logical units: device pixels in MM_TEXT, the window extent spread over the
// viewport extent in MM_ANISOTROPIC. On a PDF page, device (0, 0) is the corner of the printable
// area, as on a printer; moving the viewport origin by minus the printable offsets puts it at the
// sheet corner.

#include "platform/FontSpec.h"
#include "platform/WinTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QImage;
class QIODevice;
class QPainter;
class QWidget;

// --- GDI constants the callers pass ---
// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD PATCOPY = 0x00F00021;

// DeviceCaps indices.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// TECHNOLOGY answers.
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_RASCAMERA = 3;

// Colour-management modes (SetICMMode) and proof actions (ColorMatchToTarget).
constexpr int ICM_OFF = 1;
constexpr int ICM_ON = 2;
constexpr int ICM_QUERY = 3;
constexpr int ICM_DONE_OUTSIDEDC = 4;
constexpr int CS_ENABLE = 1;
constexpr int CS_DISABLE = 2;
constexpr int CS_DELETE_TRANSFORM = 3;

// Mapping modes (SetMapMode).
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// Background modes, text alignment, pen and brush styles, stretch modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
// Every other pixel (a user style of one pixel on, one off); drawn one pixel wide.
constexpr int PS_ALTERNATE = 8;
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int COLORONCOLOR = 3; // nearest pixel
constexpr int HALFTONE = 4;     // smooth

struct PenSpec
{
    int style = PS_SOLID;
    int width = 0; // 0: one pixel whatever the transformation
    COLORREF colour = RGB(0, 0, 0);
};

struct BrushSpec
{
    int style = BS_SOLID;
    COLORREF colour = RGB(255, 255, 255);
};

struct TextMetrics
{
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
    // The part of height above the characters' own height (accents): height - internalLeading
    // is the character height a negative font height asks for.
    int internalLeading = 0;
};

// A sheet of a PDF context in device pixels at the context's resolution: its physical size and
// the printable area within it.
struct PageGeometry
{
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// An image colour space selected into a context (HCOLORSPACE). The colour-management layer defines
// it; the context only holds the handle, whose owner keeps it alive as long as it is selected.
class IcmColorSpace;
using HCOLORSPACE = const IcmColorSpace*;

class DeviceContext;

// What GDI keeps per context for image colour management.
struct IcmState
{
    int mode = ICM_OFF;
    HCOLORSPACE sourceSpace = nullptr; // SetColorSpace
    QString targetProfile;             // SetICMProfile: path of the output profile
    DeviceContext* proofContext = nullptr; // ColorMatchToTarget(CS_ENABLE) with that context's profile
};

// Transforms a managed picture before it is drawn: in is the source rectangle of the picture
// (24-bit RGB), out receives the picture to draw instead (same size). Returns false when the
// picture cannot be transformed; the draw then fails.
using IcmImageTransform = std::function<bool(const DeviceContext& dc, const QImage& in, QImage& out)>;

class DeviceContext
{
public:
    enum class Kind { Image, PdfPage, Widget };

    // An in-memory 24-bit RGB picture of width x height at the given resolution, filled white.
    // Null when the size is not positive or the memory cannot be had.
    static std::unique_ptr<DeviceContext> CreateImage(int width, int height, int dpiX, int dpiY);
    // The client area of a widget (the display), for drawing from its paint event as a paint
    // context does: operations outside the widget's paint event draw nothing. Its size and
    // resolution are the widget's when made. Null for no widget.
    static std::unique_ptr<DeviceContext> CreateWidget(QWidget* widget);
    // A PDF document written to path (or to device, which must outlive the context) at dpi dots
    // per inch; the first sheet has the given geometry. Null when the file cannot be created.
    static std::unique_ptr<DeviceContext> CreatePdf(const QString& path, int dpi, const PageGeometry& page);
    static std::unique_ptr<DeviceContext> CreatePdf(QIODevice* device, int dpi, const PageGeometry& page);

    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Kind GetKind() const;

    // GetDeviceCaps: the index constants above; 0 for an unknown index.
    int DeviceCaps(int index) const;
    // Printable area in pixels (HORZRES, VERTRES).
    QSize PixelSize() const;
    // Whole sheet in pixels (PHYSICALWIDTH, PHYSICALHEIGHT).
    QSize PhysicalSize() const;
    // Offset of the printable area from the sheet corner (PHYSICALOFFSETX, PHYSICALOFFSETY).
    QPoint PrintableOffset() const;
    int DpiX() const;
    int DpiY() const;

    // --- documents and pages (PDF: one page per sheet; image: always succeed) ---
    bool StartDoc(const QString& documentName);
    bool StartPage();
    bool EndPage();
    // Finishes the document; the PDF is complete on disk afterwards.
    bool EndDoc();
    // Drops the document: a PDF written to a path is removed.
    bool AbortDoc();
    // Sets the geometry of the next sheet (ResetDC with another paper). False on an image context
    // or while a page is open.
    bool ResetPage(const PageGeometry& page);

    // The picture of an image context (nullptr for other kinds). TakeImage hands it over and leaves
    // the context without a surface.
    QImage* Image();
    const QImage* Image() const;
    QImage TakeImage();
    // A copy of the pixels now under rect (logical coordinates), to be drawn back later with
    // DrawImage; null for contexts without a picture or a rectangle outside it.
    std::shared_ptr<QImage> CopyBits(const QRect& rect) const;

    // --- state ---
    // Returns the new save level (1, 2, ...); RestoreDC(-1) restores the last one, a positive level
    // that one and drops those above it. False for a level that was not saved.
    int SaveDC();
    bool RestoreDC(int level);

    // The device point where logical (0, 0) lies.
    QPoint SetViewportOrg(const QPoint& origin); // returns the previous one
    QPoint GetViewportOrg() const;

    // MM_TEXT: a logical unit is a device pixel. MM_ANISOTROPIC: the window extent (logical units)
    // covers the viewport extent (device pixels), each axis scaled on its own, so a page laid out
    // in its own units fills the printer's pixels. Pens of width 0 stay one device pixel; font
    // heights are logical units. Returns the previous mode; 0 (and no change) for another mode.
    int SetMapMode(int mode);
    int GetMapMode() const;
    // False, and no change, for an extent that is not positive in both directions.
    bool SetWindowExt(const QSize& extent);
    bool SetViewportExt(const QSize& extent);
    QSize GetWindowExt() const;
    QSize GetViewportExt() const;
    // Logical rectangles in device pixels and back (LPtoDP, DPtoLP), viewport origin included.
    QRect LPtoDP(const QRect& logical) const;
    QRect DPtoLP(const QRect& device) const;

    // Clip rectangles in logical coordinates. IntersectClipRect narrows the clip, SelectClipRect
    // replaces it, RemoveClip leaves only the surface. ClipBox is the current clip in logical units.
    void IntersectClipRect(const QRect& rect);
    void SelectClipRect(const QRect& rect);
    void RemoveClip();
    QRect ClipBox() const;

    int SetStretchBltMode(int mode); // COLORONCOLOR or HALFTONE; returns the previous mode
    int GetStretchBltMode() const;

    PenSpec SelectPen(const PenSpec& pen);
    BrushSpec SelectBrush(const BrushSpec& brush);
    FontSpec SelectFont(const FontSpec& font);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);

    // --- drawing (logical coordinates; rectangles are left/top inclusive, right/bottom exclusive
    // as in GDI, expressed as QRect(x, y, width, height)) ---
    // Draws the src part of picture into dest, stretched when the sizes differ, through the clip.
    // A managed context (ICM_ON) converts the picture first: through the transform set on it, else
    // from its source space to its target profile (ConvertManagedImage). False when the
    // rectangles are empty, src is outside the picture, the raster operation is unknown, or the
    // transform fails.
    bool DrawImage(const QImage& picture, const QRect& dest, const QRect& src, DWORD rop = SRCCOPY);
    // Fills rect with BLACKNESS, WHITENESS, DSTINVERT (image contexts) or PATCOPY (the brush).
    // False for another operation.
    bool PatBlt(const QRect& rect, DWORD rop);
    void FillRect(const QRect& rect, COLORREF colour);
    // Outline with the pen, inside with the brush.
    void Rectangle(const QRect& rect);
    void FrameRect(const QRect& rect, COLORREF colour);
    // Top and left edges in topLeft, bottom and right edges in bottomRight, one pixel wide.
    void Draw3dRect(const QRect& rect, COLORREF topLeft, COLORREF bottomRight);
    void MoveTo(const QPoint& point);
    // A line from the current position up to (not including) point, with the pen.
    void LineTo(const QPoint& point);
    // Runs draw with a painter in the context's logical coordinates, clipped as the context is,
    // for drawing that is written against QPainter (the controls' cell painting). What draw sets
    // on the painter ends with the call; draw must not use this context's own drawing operations,
    // which draw nothing while it runs. False, without calling draw, when nothing can be drawn now.
    bool Paint(const std::function<void(QPainter&)>& draw);
    // The closed polygon through points: inside with the brush, outline with the pen.
    void Polygon(const QPoint* points, int count);
    // Text at (x, y) by the alignment, font, escapement and colours.
    void TextOut(int x, int y, const QString& text);
    QSize GetTextExtent(const QString& text) const;
    TextMetrics GetTextMetrics() const;

    // --- colour management (filled by the colour-management layer) ---
    int SetICMMode(int mode); // ICM_QUERY asks; returns the mode in force (0 for a bad mode)
    HCOLORSPACE SetColorSpace(HCOLORSPACE space); // returns the previous one
    HCOLORSPACE GetColorSpace() const;
    bool SetICMProfile(const QString& profilePath);
    QString GetICMProfile() const;
    // CS_ENABLE proofs through target's profile, CS_DISABLE and CS_DELETE_TRANSFORM stop it.
    bool ColorMatchToTarget(DeviceContext* target, int action);
    const IcmState& GetIcmState() const;
    // Replaces the context's own conversion of managed pictures; an empty transform restores it.
    void SetIcmImageTransform(IcmImageTransform transform);
    // How many pictures went through the transform so far: a PDF whose pictures were managed for
    // the printer's profile tells the spooler not to manage them again.
    int ManagedImagesDrawn() const;

private:
    struct Impl;
    explicit DeviceContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
