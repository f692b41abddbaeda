#pragma once
// The in-place editor of date cells: shows the date in the user's short-date format and gives
// back what was typed read as a date and written in that format again (empty when it is none).

#include "Lumo/controls/CInPlaceEditBox.h"
#include "Lumo/controls/COleDateTime.h"

class CInPlaceDate : public CInPlaceEditBox
{
    Q_OBJECT

public:
    CInPlaceDate(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column, const COleDateTime& date,
                 int key);

protected:
    void FillResult(GridItem& item) const override;
};
