#pragma once
// One cell of the grid: its display text and its value, tied together by its type (see
// CGridCtrl::SetItemText and SetItemValue), with state bits, drawing format, colours and font.

#include "Lumo/controls/GridConstants.h"
#include "Ostra/Variant.h"
#include "platform/FontSpec.h"
#include "platform/GdiConvert.h"
#include "platform/WinTypes.h"

class CGridCell
{
public:
    CGridCell() = default;
    virtual ~CGridCell() = default;

    // Carriage returns are kept as pilcrows (U+00B6).
    CString text;
    // No text was given; a check box without text is drawn centred.
    bool textAbsent = true;
    Variant value;
    int type = GCT_TEXT;
    // Real cells: the number of decimals shown.
    int typeParam = 0;
    int state = 0;
    UINT format = DT_VCENTER | DT_SINGLELINE;
    int ellipsis = GELLIPSIS_END;
    int image = -1;
    COLORREF backColour = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    LOGFONT font;
    int userWord = 0;
    Variant value2;
};
