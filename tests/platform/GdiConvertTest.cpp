/*
 * Checks the conversions of colours, font weights and whole fonts between their GDI and Qt forms.
 * Each kind is taken in both directions, so that a value stored in one form comes back unchanged
 * from the other, and then at its edges: extra bits, out-of-range weights and a missing height.
 */
#include "platform/GdiConvert.h"

#include <gtest/gtest.h>

namespace
{

TEST(GdiConvert, ColoursBothWays)
{
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(194, 194, 194)};
    for (COLORREF c : colours) {
        const QColor q = ColorFromCOLORREF(c);
        EXPECT_EQ(q, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        EXPECT_EQ(ColorToCOLORREF(q), c);
    }
    // The flag byte of CLR_DEFAULT is no colour.
    EXPECT_EQ(ColorFromCOLORREF(CLR_DEFAULT | RGB(1, 2, 3)), QColor(1, 2, 3));
    // COLORREF has no room for alpha, so the 10 is dropped and the grey stays.
    EXPECT_EQ(ColorToCOLORREF(QColor(0x40, 0x40, 0x40, 10)), 0x404040u);
}

TEST(GdiConvert, NamedWeightsMeet)
{
    struct Case
    {
        int logFont;
        int qt;
    };
    const Case cases[] = {{FW_THIN, QFont::Thin},      {FW_EXTRALIGHT, QFont::ExtraLight}, {FW_LIGHT, QFont::Light},
                          {FW_NORMAL, QFont::Normal},  {FW_MEDIUM, QFont::Medium},         {FW_SEMIBOLD, QFont::DemiBold},
                          {FW_BOLD, QFont::Bold},      {FW_EXTRABOLD, QFont::ExtraBold},   {FW_HEAVY, QFont::Black}};
    for (const Case& c : cases) {
        EXPECT_EQ(QtWeightFromLogFont(c.logFont), c.qt) << c.logFont;
        EXPECT_EQ(LogFontWeightFromQt(c.qt), c.logFont) << c.qt;
    }
    // FW_DONTCARE is 0, yet it means normal and not the lightest weight.
    EXPECT_EQ(QtWeightFromLogFont(FW_DONTCARE), QFont::Normal);
    // Weights past the named ones are held at 99: 1000 and 5000 give the same result.
    EXPECT_EQ(QtWeightFromLogFont(1000), 99);
    EXPECT_EQ(QtWeightFromLogFont(5000), 99);
    // Between two named weights the result lies between theirs, and rises with the weight.
    EXPECT_GT(QtWeightFromLogFont(650), QFont::DemiBold);
    EXPECT_LT(QtWeightFromLogFont(650), QFont::Bold);
    EXPECT_LT(QtWeightFromLogFont(620), QtWeightFromLogFont(680));
}

TEST(GdiConvert, FontsBothWays)
{
    FontSpec logFont;
    // A negative height is the character height in pixels, hence the pixel size 13 below.
    logFont.height = -13;
    logFont.weight = FW_BOLD;
    logFont.italic = true;
    logFont.faceName = QStringLiteral("DejaVu Sans");
    const QFont font = FontFromSpec(logFont, 96);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_EQ(FontToSpec(font, 96), logFont);

    // Point sizes become pixels at the resolution asked; no height is 10 points.
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(9);
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, negative as a character height.
    EXPECT_EQ(FontToSpec(points, 96).height, -12);
    // 10 * 144 / 72 = 20.
    EXPECT_EQ(FontFromSpec(FontSpec{}, 144).pixelSize(), 20);
}

} // namespace
