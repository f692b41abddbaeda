#pragma once
// The one place where the design's colour and font values meet Qt's: COLORREF and QColor,
// LOGFONT weights and Qt weights, a FontSpec and a QFont. Device contexts, the controls and the
// grid all convert here, so a colour or a bold cell font looks the same everywhere.

#include "platform/FontSpec.h"
#include "platform/WinTypes.h"

#include <QColor>
#include <QFont>

// The default colour of a control (a cell's or a grid's colour that was never set).
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// The colour of a COLORREF (0x00BBGGRR); the high byte is ignored.
QColor ColorFromCOLORREF(COLORREF colour);
// The COLORREF of a colour (its alpha is dropped).
COLORREF ColorToCOLORREF(const QColor& colour);

// A LOGFONT weight (1 to 1000; 0 counts as normal) as a Qt weight (0 to 99): the named weights
// meet (400 Normal, 700 Bold, 900 Black, ...), values between them are interpolated.
int QtWeightFromLogFont(int logFontWeight);
// The reverse: a Qt weight as a LOGFONT weight; the named weights come back exactly.
int LogFontWeightFromQt(int qtWeight);

// The font that a FontSpec describes on a device of dpiY dots per inch. A height of 0 is 10
// points; a positive height is the cell height (ascent plus descent), not the character's.
// An empty face name is the program's default face.
QFont FontFromSpec(const FontSpec& spec, int dpiY);
// The FontSpec of a font at dpiY: the character height in pixels (negative), weight, italic,
// underline and face name. FontFromSpec of the result is the same font.
FontSpec FontToSpec(const QFont& font, int dpiY);
