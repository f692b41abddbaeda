#pragma once
// The record through which callers read and write cells and define column templates; the mask
// (GVIF_* bits) says which fields take part.

#include "Lumo/controls/GridConstants.h"
#include "Ostra/Variant.h"
#include "platform/FontSpec.h"
#include "platform/GdiConvert.h"
#include "platform/WinTypes.h"

struct GridItem
{
    int row = 0;
    int column = 0;
    CString text;
    bool textAbsent = true;
    Variant value;
    int type = GCT_TEXT;
    int typeParam = 0;
    int mask = 0;
    int state = 0;
    UINT format = 0;
    int ellipsis = GELLIPSIS_NONE;
    int image = -1;
    COLORREF backColour = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    // In the result of an in-place editor: the key that ended the edit (0: the focus went away).
    int userWord = 0;
    Variant value2;
    LOGFONT font;
};
