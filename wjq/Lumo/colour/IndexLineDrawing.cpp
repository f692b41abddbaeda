/*
 * Places one line of text beside a picture and draws it in black without a background. The frames
 * are brought to device pixels and the text is measured at its full size first, because the choice
 * of side depends on both. The side then gives the starting point and the length available, from
 * which the final font and text alignment follow. The context's font, alignment, colour and
 * background mode are put back at the end.
 */
#include "Lumo/colour/IndexLineDrawing.h"

#include "platform/DeviceContext.h"
#include "imaging/RenderParams.h"

#include <cmath>
#include <cstdint>

namespace {

// a * b / c rounded half away from zero, as the system's own helper computes it.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    // Half the divisor moves the product away from zero before the truncating division: 7 * 1 / 2
    // becomes (7 + 1) / 2 = 4, and -7 gives -4.
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const std::int64_t r = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return static_cast<int>(r);
}

FontSpec IndexFont(int height, bool turned)
{
    FontSpec font;
    // A negative height asks for the character height without internal leading. Escapement counts
    // tenths of a degree, so 900 makes the text read upwards.
    font.height = -height;
    font.weight = FW_NORMAL;
    font.escapement = turned ? 900 : 0;
    font.faceName = QStringLiteral("ARIAL");
    return font;
}

int Truncate(double v)
{
    return static_cast<int>(v);
}

} // namespace

int ChooseIndexLinePlacement(const IndexLineCandidate& a, const IndexLineCandidate& b, int cx, int cy)
{
    // Here b has over 5 percent more room, say 110 against 100. Even so a is kept when the text is
    // too long for b's page side but fits a in length and height.
    if (a.room * 1.05 < b.room) {
        if (cx < b.pageLength || a.room <= cy || a.pageLength <= cx)
            return b.code;
        return a.code;
    }
    // Without that lead, b is taken only when the text is too long for a's page side and fits b
    // both ways.
    if (a.pageLength <= cx && cy < b.room && cx < b.pageLength)
        return b.code;
    return a.code;
}

void DrawIndexLine(DeviceContext& dc, const RenderParams& params, const ImageFrame& paper, const ImageFrame& picture,
                   int kind, int alignment, const CString& text)
{
    // A copy: the dialog edits the records on the user-interface thread.
    const IndexLineSettings settings = kind == 1 ? ScriptIndexLine() : BitmapIndexLine();
    DrawIndexLine(dc, params, paper, picture, settings, alignment, text);
}

void DrawIndexLine(DeviceContext& dc, const RenderParams& params, const ImageFrame& paper, const ImageFrame& picture,
                   const IndexLineSettings& settings, int alignment, const CString& text)
{
    // A frame already in device pixels (a picture fitted to the page area) is not mapped again.
    const auto toDevice = [&params](const ImageFrame& f) {
        return f.units == 0 ? f : params.mapping.MapFrame(f);
    };
    const ImageFrame p = toDevice(paper);
    const ImageFrame o = toDevice(picture);

    // Points to pixels: 12 points at 600 pixels per inch give 12 * 600 / 72 = 100.
    const int hpx = MulDiv(settings.Height, dc.DeviceCaps(LOGPIXELSY), 72);
    FontSpec font = IndexFont(hpx, false);
    const FontSpec oldFont = dc.SelectFont(font);
    const TextMetrics metrics = dc.GetTextMetrics();
    const int t = metrics.height - metrics.internalLeading;
    const int g = settings.Gap * t / 100;
    const QSize extent = dc.GetTextExtent(text);
    const int cx = extent.width();
    const int cy = extent.height();

    const ImagePoint pBR = p.BottomRight(), oBR = o.BottomRight();
    const ImagePoint pTL = p.TopLeft(), oTL = o.TopLeft();
    const ImagePoint pBL = p.BottomLeft(), oBL = o.BottomLeft();
    const IndexLineCandidate below{3, Truncate(pBR.y - oBR.y), Truncate(o.width), Truncate(p.width)};
    const IndexLineCandidate right{4, Truncate(pBR.x - oBR.x), Truncate(o.height), Truncate(p.height)};
    const IndexLineCandidate above{5, Truncate(oTL.y - pTL.y), Truncate(o.width), Truncate(p.width)};
    const IndexLineCandidate left{6, Truncate(oTL.x - pTL.x), Truncate(o.height), Truncate(p.height)};

    int code = below.code;
    switch (settings.Position) {
    // Right wins unless left has over 5 percent more room; the text size plays no part.
    case 1: code = right.room * 1.05 >= left.room ? right.code : left.code; break;
    case 2: code = ChooseIndexLinePlacement(below, above, cx, cy); break;
    default:
        // The two candidates lie away from the corner or edge the picture is aligned to, and the
        // first one wins when the room is nearly equal.
        switch (alignment) {
        case 2:
        case 6: code = ChooseIndexLinePlacement(below, right, cx, cy); break;
        case 3: code = ChooseIndexLinePlacement(above, right, cx, cy); break;
        case 4:
        case 7:
        case 8: code = ChooseIndexLinePlacement(below, left, cx, cy); break;
        case 5:
        case 9: code = ChooseIndexLinePlacement(above, left, cx, cy); break;
        default: code = ChooseIndexLinePlacement(below, right, cx, cy); break;
        }
        break;
    }

    int x = 0;
    int y = 0;
    int length = 0;
    bool centred = false;
    const bool turned = code == right.code || code == left.code;
    if (!turned) {
        // A line longer than the picture's side starts from the paper's edge instead and is
        // centred there, whatever the Align setting says.
        const bool fits = o.width >= cx;
        const ImagePoint& from = code == below.code ? (fits ? oBL : pBL) : (fits ? oTL : pTL);
        // The baseline is at the foot of the text, so below the picture it needs the gap plus the
        // text height, above it only the gap.
        y = code == below.code ? Truncate(oBL.y + g + t) : Truncate(oTL.y - g);
        x = Truncate(from.x);
        length = Truncate(fits ? o.width : p.width);
        centred = !fits;
    } else {
        const bool fits = o.height >= cx;
        // Turned text runs upwards, so it starts at a bottom corner and later shifts along it
        // subtract from y.
        const ImagePoint& from = code == right.code ? (fits ? oBR : pBR) : (fits ? oBL : pBL);
        x = code == right.code ? Truncate(oBR.x + g + t) : Truncate(oBL.x - g);
        y = Truncate(from.y);
        length = Truncate(fits ? o.height : p.height);
        centred = !fits;
    }

    int height = hpx;
    // The font shrinks in proportion: height 100 with a text of 2000 pixels on a length of 1500
    // gives 75.
    if (cx > length && cx > 0)
        height = hpx * length / cx;
    if (height != hpx || turned) {
        font = IndexFont(height, turned);
        dc.SelectFont(font);
    }

    UINT align = TA_BASELINE | TA_LEFT;
    if (centred || settings.Align == 2) {
        if (turned)
            y -= length / 2;
        else
            x += length / 2;
        align = TA_BASELINE | TA_CENTER;
    } else if (settings.Align == 1) {
        if (turned)
            y -= length;
        else
            x += length;
        align = TA_BASELINE | TA_RIGHT;
    }

    const UINT oldAlign = dc.SetTextAlign(align);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}
