#pragma once
// What an in-place editor sends to the grid when its edit ends: the editor (for the list its
// hidden stand-in), control id 8, code GVN_ENDEDIT, and an item with the row, the column, the
// result in the text (GVIF_TEXT) or the value (GVIF_VALUE) and the ending key in the user word.

#include "Lumo/controls/GridItem.h"

class QWidget;

struct GridEditResult
{
    QWidget* window = nullptr;
    int id = IDC_INPLACE_EDIT;
    int code = GVN_ENDEDIT;
    GridItem item;
};
