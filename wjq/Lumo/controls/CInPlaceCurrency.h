#pragma once
// The in-place editor of currency cells: shows the amount in the user's currency format and gives
// back what was typed read as an amount and written in that format again (empty when it is none).

#include "Lumo/controls/CInPlaceEditBox.h"
#include "Lumo/controls/COleCurrency.h"

class CInPlaceCurrency : public CInPlaceEditBox
{
    Q_OBJECT

public:
    CInPlaceCurrency(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column,
                     const COleCurrency& amount, int key);

protected:
    void FillResult(GridItem& item) const override;
};
