/*
 * Answers Windows queries for colours, metrics, dialog units and wheel lines from the current Qt
 * application settings. Values are read afresh on each call, so a changed palette, style or font
 * shows up the next time. An index without a case yields black or 0 rather than an error, so a
 * caller cannot tell it from a real value.
 */
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

QColor GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    // lighter(110) makes it 10% brighter than COLOR_BTNFACE, which uses the same button role.
    case COLOR_SCROLLBAR: return palette.color(QPalette::Active, QPalette::Button).lighter(110);
    case COLOR_WINDOW: return palette.color(QPalette::Active, QPalette::Base);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::Active, QPalette::Text);
    case COLOR_HIGHLIGHT: return palette.color(QPalette::Active, QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case COLOR_BTNFACE: return palette.color(QPalette::Active, QPalette::Button);
    case COLOR_BTNSHADOW: return palette.color(QPalette::Active, QPalette::Dark);
    case COLOR_GRAYTEXT: return palette.color(QPalette::Disabled, QPalette::Text);
    case COLOR_BTNTEXT: return palette.color(QPalette::Active, QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return palette.color(QPalette::Active, QPalette::Light);
    case COLOR_3DDKSHADOW: return palette.color(QPalette::Active, QPalette::Shadow);
    case COLOR_3DLIGHT: return palette.color(QPalette::Active, QPalette::Midlight);
    case COLOR_INFOTEXT: return palette.color(QPalette::Active, QPalette::ToolTipText);
    case COLOR_INFOBK: return palette.color(QPalette::Active, QPalette::ToolTipBase);
    default: return QColor(Qt::black);
    }
}

int GetSystemMetrics(int index)
{
    // Without a style the scroll bar extent falls back to 16 pixels.
    QStyle* style = QApplication::style();
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return QApplication::startDragDistance();
    default: return 0;
    }
}

LONG GetDialogBaseUnits()
{
    const QFontMetrics m(QApplication::font());
    const int width = std::max(1, m.averageCharWidth());
    const int height = std::max(1, m.height());
    // Height goes in the high word, width in the low: 15 by 7 gives 0x000F0007. Both are at least
    // 1.
    return static_cast<LONG>((static_cast<DWORD>(height) << 16) | static_cast<DWORD>(width & 0xFFFF));
}

int GetWheelScrollLines()
{
    const int lines = QApplication::wheelScrollLines();
    // A setting of 0 is replaced by 3, so the result is not 0.
    return lines == 0 ? 3 : lines;
}
