/*
 * Formats an amount as the starting text of the box and, for the result, passes the typed text
 * through parsing and formatting, so that the grid gets text in one uniform form.
 */
#include "Lumo/controls/CInPlaceCurrency.h"

#include "Lumo/controls/LocaleCurrency.h"

CInPlaceCurrency::CInPlaceCurrency(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column,
                                   const COleCurrency& amount, int key)
    : CInPlaceEditBox(parent, rect, style, id, row, column, key)
{
    Start(FormatLocaleCurrency(amount));
}

void CInPlaceCurrency::FillResult(GridItem& item) const
{
    item.mask = GVIF_TEXT;
    item.text = FormatLocaleCurrency(ParseLocaleCurrency(text()));
    item.textAbsent = false;
}
