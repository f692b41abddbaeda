/*
 * Converts colours, font weights and whole fonts between the GDI form and Qt's. Both weight
 * functions run one interpolation over the same table and differ in which column they read and
 * which they write. FontFromSpec and FontToSpec use them for the weight and work out the pixel
 * size themselves.
 */
#include "platform/GdiConvert.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// LOGFONT weight and Qt weight of each named weight, in rising order.
struct NamedWeight
{
    int logFont;
    int qt;
};
constexpr std::array<NamedWeight, 10> kWeights{{
    {0, 0},
    {FW_THIN, QFont::Thin},
    {FW_EXTRALIGHT, QFont::ExtraLight},
    {FW_LIGHT, QFont::Light},
    {FW_NORMAL, QFont::Normal},
    {FW_MEDIUM, QFont::Medium},
    {FW_SEMIBOLD, QFont::DemiBold},
    {FW_BOLD, QFont::Bold},
    {FW_EXTRABOLD, QFont::ExtraBold},
    {FW_HEAVY, QFont::Black},
}};

// Linear between the two named weights around value; from and to pick the columns.
template <typename From, typename To>
int Interpolate(int value, From from, To to, int top, int topTarget)
{
    // The first row that reaches value closes the interval. LOGFONT 650 lies between 600 and 700,
    // so Qt 63 and 75 give 63 + 50 * 12 / 100 = 69.
    for (std::size_t i = 1; i < kWeights.size(); ++i) {
        const int a = from(kWeights[i - 1]);
        const int b = from(kWeights[i]);
        if (value <= b) {
            const int ta = to(kWeights[i - 1]);
            const int tb = to(kWeights[i]);
            return ta + static_cast<int>(std::lround(static_cast<double>(value - a) * (tb - ta) / (b - a)));
        }
    }
    // Past the last row the line runs on to the end of the scale: LOGFONT 950 gives 87 + 50 * 12 /
    // 100 = 93.
    const NamedWeight& last = kWeights.back();
    return to(last) + static_cast<int>(std::lround(static_cast<double>(value - from(last)) * (topTarget - to(last)) /
                                                   std::max(1, top - from(last))));
}
} // namespace

QColor ColorFromCOLORREF(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ColorToCOLORREF(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return RGB(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()), static_cast<unsigned>(rgb.blue()));
}

int QtWeightFromLogFont(int logFontWeight)
{
    const int weight = logFontWeight <= 0 ? FW_NORMAL : std::min(logFontWeight, 1000);
    return std::clamp(
        Interpolate(weight, [](const NamedWeight& w) { return w.logFont; }, [](const NamedWeight& w) { return w.qt; }, 1000, 99),
        0, 99);
}

int LogFontWeightFromQt(int qtWeight)
{
    const int weight = std::clamp(qtWeight, 0, 99);
    // The first two rows share Qt weight 0, so interpolating 0 would divide by their zero
    // distance.
    if (weight == 0)
        return FW_THIN;
    return std::clamp(
        Interpolate(weight, [](const NamedWeight& w) { return w.qt; }, [](const NamedWeight& w) { return w.logFont; }, 99, 1000),
        1, 1000);
}

QFont FontFromSpec(const FontSpec& spec, int dpiY)
{
    QFont font(spec.faceName.isEmpty() ? QStringLiteral("DejaVu Sans") : spec.faceName);
    int pixels = spec.height < 0 ? -spec.height : spec.height;
    // At 96 dpi this gives 13 pixels, as the integer division drops the fraction.
    if (pixels == 0)
        pixels = std::max(1, dpiY * 10 / 72);
    font.setPixelSize(pixels);
    // The trial size is scaled by the wanted height over the measured cell: 20 with a cell of 24
    // gives 17.
    if (spec.height > 0) {
        const QFontMetrics m(font);
        const int cell = m.ascent() + m.descent();
        if (cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * pixels / cell))));
    }
    font.setWeight(QtWeightFromLogFont(spec.weight));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

FontSpec FontToSpec(const QFont& font, int dpiY)
{
    FontSpec logFont;
    int pixels = font.pixelSize();
    // Qt answers -1 for a font sized in points; 12 points at 96 dpi become 16 pixels.
    if (pixels <= 0) {
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
        pixels = std::max(1, static_cast<int>(std::lround(points * dpiY / 72.0)));
    }
    // Negative marks a character height, which FontFromSpec takes over without the cell scaling.
    logFont.height = -pixels;
    logFont.weight = LogFontWeightFromQt(font.weight());
    logFont.italic = font.italic();
    logFont.underline = font.underline();
    logFont.faceName = font.family();
    return logFont;
}
