/*
 * Formats a date as the starting text of the box and, for the result, parses the typed text and
 * formats it anew, so equal dates come back written alike.
 */
#include "Lumo/controls/CInPlaceDate.h"

#include "Lumo/controls/LocaleDate.h"

CInPlaceDate::CInPlaceDate(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column,
                           const COleDateTime& date, int key)
    : CInPlaceEditBox(parent, rect, style, id, row, column, key)
{
    Start(FormatLocaleDate(date));
}

void CInPlaceDate::FillResult(GridItem& item) const
{
    item.mask = GVIF_TEXT;
    item.text = FormatLocaleDate(ParseLocaleDate(text()));
    item.textAbsent = false;
}
