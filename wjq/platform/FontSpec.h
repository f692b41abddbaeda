#pragma once
// A font as LOGFONT describes it: what device contexts select and what controls hand to each
// other (a cell's font, a title tip's font). platform/GdiConvert.h turns it into a QFont and back.

#include <QString>

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;

// height < 0: character height in pixels; > 0: cell height; 0: a default size.
// escapement: angle of the baseline in tenths of a degree, counter-clockwise.
// weight: 1 to 1000, FW_NORMAL 400, FW_BOLD 700; 0 (FW_DONTCARE) counts as normal.
struct FontSpec
{
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    QString faceName;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

using LOGFONT = FontSpec;
