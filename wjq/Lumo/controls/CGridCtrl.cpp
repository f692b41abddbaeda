/*
 * Implements a scrolling grid of typed cells: it stores rows and columns, maps them to pixels,
 * paints them, and turns mouse, keyboard, editor, clipboard and drag input into changes. Positions
 * come from running sums of row heights and column widths, rebuilt on demand, so code that changes
 * a size or a count must invalidate the sums before anything measures. Input steers one mode
 * number, m_mouseMode, which ExtendSelection reads to decide what to select. A cell's selection is
 * held twice, as a state bit and in m_selectedCells, and both must change together. Editors report
 * to OnEditorResult, which stores the result, notifies and moves the focus on.
 */
#include "Lumo/controls/CGridCtrl.h"

#include "Lumo/controls/CInPlaceCurrency.h"
#include "Lumo/controls/CInPlaceDate.h"
#include "Lumo/controls/CInPlaceEdit.h"
#include "Lumo/controls/CInPlaceList.h"
#include "Lumo/controls/CMemDC.h"
#include "Lumo/controls/InPlaceEditor.h"
#include "Lumo/controls/LocaleCurrency.h"
#include "Lumo/controls/LocaleDate.h"
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCollator>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QCursor>
#include <QDrag>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Qt reports wheel turns in eighths of a degree, and the usual mouse step is 15 degrees: 15 * 8 =
// 120.
constexpr int kWheelNotch = 120;
// How close to a hidden row or column a point must be to hit it.
constexpr int kHiddenHitRange = 3;

// The colour of the button face when the program started: the grid's disabled back, the area
// beyond its cells and its lines keep it whatever the desktop does later.
QColor StartupButtonFace()
{
    // The colour is read on the first call, which comes from the first grid's constructor through
    // OnSysColorChange, and the same value is returned from then on.
    static const QColor face = GetSysColor(COLOR_BTNFACE);
    return face;
}

// SetItem, SetItemText and SetItemValue pass text through here before storing it, and GetItemText
// turns it back. One character replaces one, so a text keeps its length; line feeds are left
// alone.
CString ToPilcrows(CString text)
{
    text.replace(QLatin1Char('\r'), QChar(kPilcrow));
    return text;
}

// Turns each pilcrow into a carriage return, even one that was already in the text handed to the
// grid, because the two cannot be told apart once stored.
CString FromPilcrows(CString text)
{
    text.replace(QChar(kPilcrow), QLatin1Char('\r'));
    return text;
}

// The decimal number at the start of text (blanks, a sign, digits); 0 when none, clamped to
// the range of a 32-bit integer.
LONG LeadingInteger(const CString& text)
{
    // Whatever follows the digits is ignored: "12abc" gives 12 and " -7 pcs" gives -7, while "abc"
    // or a lone sign gives 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 number = 0;
    // The running number is held at 2^32, which lies beyond both 32-bit limits. A long string of
    // digits therefore cannot overflow the 64-bit product, yet still ends at the limit when
    // clamped: "3000000000" becomes 2147483647, and with a minus sign -2147483648.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        number = std::min<qint64>(number * 10 + (text[i].unicode() - u'0'), qint64(1) << 32);
    if (negative)
        number = -number;
    return static_cast<LONG>(std::clamp<qint64>(number, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The floating-point number at the start of text: blanks, a sign, digits with a decimal point
// ('.', or ',' as typed in a comma locale) and an exponent; 0 when none.
double LeadingReal(const CString& text)
{
    QByteArray digits;
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        digits += static_cast<char>(text[i++].unicode());
    bool point = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += static_cast<char>(c.unicode());
            any = true;
        } else if ((c == u'.' || c == u',') && !point) {
            // Only the first separator counts, and a second one ends the number. "1.234,5" is read
            // as 1.234, not as a number with a thousands separator.
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    // The exponent is gathered apart and added only when digits follow the e: "5e-2" gives 0.05,
    // while in "5em" the e is dropped and the result is 5.
    if (any && i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        QByteArray exponent("e");
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++].unicode());
        bool expDigits = false;
        for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9'; ++j) {
            exponent += static_cast<char>(text[j].unicode());
            expDigits = true;
        }
        if (expDigits)
            digits += exponent;
    }
    // A sign or a decimal point alone has no value, so it gives 0 without a conversion.
    if (!any)
        return 0.0;
    bool ok = false;
    const double value = QString::fromLatin1(digits).toDouble(&ok);
    // An exponent beyond the range of a double, as in "1e999", also gives 0 rather than infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

// Fixed-point text with exactly decimals places and always a point; no locale.
CString RealText(double value, int decimals)
{
    // The number of places comes from a cell's typeParam, which can be any integer, so it is held
    // to 0 to 15 here. For example -0.004 with 2 places ends as "0.00", while -0.006 keeps its
    // sign as "-0.01".
    decimals = std::clamp(decimals, 0, 15);
    CString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0)
        text.remove(0, 1); // a value that rounds to zero is written without a sign
    // Qt writes no point when there are no decimals, so it is added to keep the promise of a
    // point: 12 becomes "12.".
    if (decimals == 0)
        text += QLatin1Char('.');
    return text;
}

// The state of a check box or plus/minus box value.
bool BoxState(const Variant& value)
{
    // A Boolean is read directly. Another type is converted, and a value that does not convert
    // counts as off.
    if (value.Type() == VT_BOOL)
        return value.Bool();
    return value.ToBool().value_or(false);
}

// Translates DrawText format bits into Qt flags. Right wins over centred when both are set, and
// the vertical bits count only together with DT_SINGLELINE, as they do for DrawText; other text
// starts at the top.
int QtAlignment(UINT format)
{
    int flags = (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_BOTTOM) ? Qt::AlignBottom : (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    else
        flags |= Qt::AlignTop | ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    return flags;
}

// Any other setting adds no bit, so DrawCellText leaves the text unshortened unless the cell's own
// format asks for an ellipsis.
UINT EllipsisFlag(int ellipsis)
{
    switch (ellipsis) {
    case GELLIPSIS_END: return DT_END_ELLIPSIS;
    case GELLIPSIS_PATH: return DT_PATH_ELLIPSIS;
    case GELLIPSIS_WORD: return DT_WORD_ELLIPSIS;
    default: return 0;
    }
}

// Copies the fields that mask names between a cell and an item (both have them by these names).
template <typename From, typename To> void CopyMaskedFields(const From& from, To& to, int mask)
{
    // A field whose bit is missing from mask keeps what the destination holds, which lets column
    // defaults set a type without touching text or colours. Two bits carry a pair of fields: the
    // text brings textAbsent along, and the type brings typeParam.
    if (mask & GVIF_TEXT) {
        to.text = from.text;
        to.textAbsent = from.textAbsent;
    }
    if (mask & GVIF_VALUE)
        to.value = from.value;
    if (mask & GVIF_TYPE) {
        to.type = from.type;
        to.typeParam = from.typeParam;
    }
    if (mask & GVIF_USERWORD)
        to.userWord = from.userWord;
    if (mask & GVIF_IMAGE)
        to.image = from.image;
    // The state is copied whole, with its selection bit. This helper sees only the cell, so
    // SetItem has to bring m_selectedCells into line afterwards.
    if (mask & GVIF_STATE)
        to.state = from.state;
    if (mask & GVIF_FORMAT)
        to.format = from.format;
    if (mask & GVIF_BKCLR)
        to.backColour = from.backColour;
    if (mask & GVIF_FGCLR)
        to.textColour = from.textColour;
    if (mask & GVIF_FONT)
        to.font = from.font;
    if (mask & GVIF_ELLIPSIS)
        to.ellipsis = from.ellipsis;
    if (mask & GVIF_VALUE2)
        to.value2 = from.value2;
}

// Both parts must be set. A position such as {3, -1} is a focus on row 3 without a column and does
// not count, nor does {-1, -1}, which means none. The upper bounds are not tested here; GetCell
// does that.
bool IsCell(const std::pair<int, int>& cell)
{
    return cell.first >= 0 && cell.second >= 0;
}
} // namespace

// =============================================================================================
// Construction

CGridCtrl::CGridCtrl(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars start hidden. UpdateScrollBars shows each one as long as its direction has
    // something to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // DrawBackground fills the whole client, so Qt need not clear it before a paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Without tracking Qt sends moves only while a button is down, but the divider cursor and the
    // title tips depend on moves with no button pressed.
    viewport()->setMouseTracking(true);
    // actionTriggered arrives before the bar's value changes, so OnScrollAction can move the grid
    // by its own rules and then put the thumb where the grid ended up.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(true, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(false, action); });

    OnSysColorChange();
    m_wheelLines = GetWheelScrollLines();
    // The low word holds the width and the high word the height of a dialog base unit. With units
    // of 8 by 16 the box becomes 9 by 9 (both 9.6, cut off); a unit width of 7 gives 8, which is
    // even, so width and height each grow by one.
    const LONG units = GetDialogBaseUnits();
    int w = static_cast<int>((units & 0xFFFF) * 1.2);
    int h = static_cast<int>(((units >> 16) & 0xFFFF) * 0.6);
    if (w % 2 == 0) {
        ++w;
        ++h;
    }
    m_checkBox = QSize(w, h);
    // This also sets the margin and the default row height and column width, which rows and
    // columns added later start with, so it must run before the grid gets either.
    SetGridFont(FontToSpec(QApplication::font(), logicalDpiY()));
    m_titleTip.Create(this);
}

// The rows go without GVN_ROWDELETED, GVN_CELLDESTROYED or a call of OnDeleteRow. ReleaseRows
// sends those reports and has to be called while the grid is still whole if an owner relies on
// them.
CGridCtrl::~CGridCtrl()
{
    // An open editor must not report into a grid that is half gone.
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        delete m_editor.data();
    }
    m_rows.clear();
}

// Applies the grid font again, which overwrites the font of each cell and recomputes the margin
// and the default sizes, then settles the scroll bars. Fonts set on single cells before this call
// are lost.
void CGridCtrl::PreSubclassWindow()
{
    SetGridFont(m_logFont);
    UpdateScrollBars();
}

// Empties the grid while telling the owner about each row, first to last. The rows stay in the
// table during the loop, so a handler can still read them under their old index; only then do the
// rows, the focus, the anchor and the selections that refer to them go together. Column
// definitions are kept.
void CGridCtrl::ReleaseRows()
{
    // Drawing is off while the table is taken apart, so that resetting cells causes no paints. The
    // last call puts the former setting back and, if drawing was on, refreshes the scroll bars
    // too.
    const bool drawing = SetRedraw(false);
    // This comes before the loop so that an edit in progress ends while its row still exists.
    FinishEditing();
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        Notify(GVN_ROWDELETED, row);
        OnDeleteRow(row);
        DestroyRowCells(row);
    }
    m_rows.clear();
    m_fixedRows = 0;
    m_focus = {-1, -1};
    m_anchor = {-1, -1};
    m_selectedCells.clear();
    m_previousCells.clear();
    m_selectedRows.clear();
    m_previousRows.clear();
    m_vPos = 0;
    InvalidateRowSums();
    m_titleTip.HideTip();
    SetRedraw(drawing, true);
}

// Runs in the constructor and again on a palette change. Cells whose colour is CLR_DEFAULT follow
// by themselves, because CellColour looks up the grid's colours at each paint.
void CGridCtrl::OnSysColorChange()
{
    m_colText = GetSysColor(COLOR_WINDOWTEXT);
    m_colDisabledText = GetSysColor(COLOR_GRAYTEXT);
    m_colBack = GetSysColor(COLOR_WINDOW);
    m_colDisabledBack = StartupButtonFace();
    m_colBeyond = StartupButtonFace();
    m_colGridLines = StartupButtonFace();
    m_colFixedText = GetSysColor(COLOR_WINDOWTEXT);
    m_colFixedDisabledText = GetSysColor(COLOR_GRAYTEXT);
    m_colFixedBack = GetSysColor(COLOR_BTNFACE);
    viewport()->update();
}

// =============================================================================================
// Notifications

bool CGridCtrl::OnNotifyParent(GridNotification&, LRESULT&)
{
    // True lets Notify emit gridNotify. An override that returns false keeps the notification to
    // itself and can still set the result.
    return true;
}

// OnNotifyParent sees each notification before the signal goes out and is the one place that can
// change the result. The result starts at 0, which NotifyBeginDrag takes as leave to start the
// drag.
LRESULT CGridCtrl::Notify(int code, int row, int column, int row2, int column2)
{
    GridNotification n;
    n.window = this;
    // The control id travels as the decimal objectName; a name that is not a number gives 0.
    n.id = objectName().toInt();
    n.code = code;
    n.row = row;
    n.column = column;
    n.row2 = row2;
    n.column2 = column2;
    LRESULT result = 0;
    if (OnNotifyParent(n, result))
        Q_EMIT gridNotify(n);
    return result;
}

// =============================================================================================
// Cells

bool CGridCtrl::ValidCell(int row, int column) const
{
    // The new-row line counts as valid, since the test is against the stored rows and not against
    // GetRowCount.
    return row >= 0 && column >= 0 && row < static_cast<int>(m_rows.size()) && column < GetColumnCount();
}

// Gives null for a position outside the table, so callers pass a focus or a hit of -1 without
// testing it first. The cell stays the property of its row, and the pointer must not be kept past
// the removal of that row or column.
CGridCell* CGridCtrl::GetCell(int row, int column) const
{
    if (!ValidCell(row, column))
        return nullptr;
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].get();
}

void CGridCtrl::ApplyItem(CGridCell& cell, const GridItem& item) const
{
    CopyMaskedFields(item, cell, item.mask);
}

// Builds a cell in layers: the grid font, then the format of the cell above, then the column
// defaults, which win wherever their mask names a field. Row 0 has nothing above it and keeps the
// standard format. The caller owns the result, and the callers here put it straight into a row's
// cell list.
CGridCell* CGridCtrl::NewCell(int row, int column)
{
    auto* cell = new CGridCell;
    cell->font = m_logFont;
    if (row > 0) {
        if (const CGridCell* above = GetCell(row - 1, column))
            cell->format = above->format;
    }
    if (column >= 0 && column < GetColumnCount())
        ApplyItem(*cell, m_columns[static_cast<size_t>(column)].defaults);
    return cell;
}

// Notifies first, while the cell's text and value can still be read, and then empties it. The
// memory is not released here: the cell remains in its row until the caller erases the row or
// shortens its list.
void CGridCtrl::FreeCell(CGridCell* cell, int row, int column)
{
    if (!cell)
        return;
    Notify(GVN_CELLDESTROYED, row, column);
    ClearCell(cell, row, column);
}

// A cell that still stands at its position goes through SetItemState, which also takes it out of
// m_selectedCells. One that does not only has its own state reset, because the position belongs to
// another cell.
void CGridCtrl::ClearCell(CGridCell* cell, int row, int column)
{
    if (GetCell(row, column) == cell)
        SetItemState(row, column, 0);
    else
        cell->state = 0;
    cell->text.clear();
}

// Called for each removed row after GVN_ROWDELETED and before its cells are emptied, so the row's
// data can still be read at this point.
void CGridCtrl::OnDeleteRow(int) {}

// Writes just the fields that item.mask names. Unlike SetItemText and SetItemValue it derives
// neither value nor text from the other, and it does not repaint, so a caller that wants the
// change to show at once has to see to that.
bool CGridCtrl::SetItem(const GridItem& item)
{
    CGridCell* cell = GetCell(item.row, item.column);
    if (!cell)
        return false;
    ApplyItem(*cell, item);
    if (item.mask & GVIF_TEXT)
        cell->text = ToPilcrows(cell->text);
    // The state was copied without going through SetItemState, so the set of selected cells is
    // brought into line with the new bit here.
    if (item.mask & GVIF_STATE) {
        if (cell->state & GVIS_SELECTED)
            m_selectedCells.insert({item.row, item.column});
        else
            m_selectedCells.erase({item.row, item.column});
    }
    return true;
}

// The row, column and mask of item are the request, and the fields named by the mask are the
// answer; the others stay as the caller left them. Without restoreLineBreaks the text comes back
// as stored, with its pilcrows.
bool CGridCtrl::GetItem(GridItem& item, bool restoreLineBreaks) const
{
    const CGridCell* cell = GetCell(item.row, item.column);
    if (!cell)
        return false;
    CopyMaskedFields(*cell, item, item.mask);
    if ((item.mask & GVIF_TEXT) && restoreLineBreaks)
        item.text = FromPilcrows(item.text);
    return true;
}

// The row height and column width stay as they are; a larger font needs FitRowToContents or
// FitColumnToContents.
bool CGridCtrl::SetItemFont(int row, int column, const LOGFONT& font)
{
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->font = font;
    RepaintCell(row, column);
    return true;
}

LOGFONT CGridCtrl::GetItemFont(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->font : m_logFont;
}

// Replaces all state bits at once. To change a single bit, pass the result of GetItemState with
// that bit altered, as PasteClipboardText does. The set of selected cells follows the bit, but no
// GVN_SELCHANGED is sent.
bool CGridCtrl::SetItemState(int row, int column, int state)
{
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->state = state;
    if (state & GVIS_SELECTED)
        m_selectedCells.insert({row, column});
    else
        m_selectedCells.erase({row, column});
    RepaintCell(row, column);
    return true;
}

int CGridCtrl::GetItemState(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->state : 0;
}

UINT CGridCtrl::GetItemFormat(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->format : 0;
}

int CGridCtrl::GetItemImage(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->image : -1;
}

CString CGridCtrl::GetItemText(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? FromPilcrows(cell->text) : CString();
}

Variant CGridCtrl::GetItemValue(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->value : Variant();
}

// CompareCells sorts text columns by this form, so that case makes no difference.
CString CGridCtrl::GetItemTextUpper(int row, int column) const
{
    return GetItemText(row, column).toUpper();
}

// Stores the display text and, for typed cells, derives the value from it. The text is kept as
// given and not reformatted: "12 pcs" in an integer cell shows just that and has the value 12.
// Text that cannot be read gives 0 in integer and real cells but an empty value in date and
// currency cells. Text, choice, box and button cells keep their value.
bool CGridCtrl::SetItemText(int row, int column, const CString& text)
{
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    // A null string means that no text was given, which centres a check box in its cell. An empty
    // string that is not null counts as text and does not.
    cell->textAbsent = text.isNull();
    cell->text = text.isNull() ? CString(QLatin1String("")) : ToPilcrows(text);
    const CString plain = text.isNull() ? CString() : text;
    switch (cell->type) {
    case GCT_TEXT:
    case GCT_CHOICE:
    case GCT_CHECKBOX:
    case GCT_BUTTON:
    case GCT_PLUSMINUS:
        break;
    case GCT_MULTILINE:
        cell->value = plain.isEmpty() ? Variant() : Variant(plain);
        break;
    case GCT_INTEGER:
        cell->value = plain.isEmpty() ? Variant() : Variant(LeadingInteger(plain));
        break;
    case GCT_REAL:
        cell->value = plain.isEmpty() ? Variant() : Variant(LeadingReal(plain));
        break;
    case GCT_DATE: {
        const COleDateTime date = plain.isEmpty() ? COleDateTime::Invalid() : ParseLocaleDate(plain);
        cell->value = date.IsValid() ? Variant::FromDate(date.Value()) : Variant();
        break;
    }
    case GCT_CURRENCY: {
        const COleCurrency amount = plain.isEmpty() ? COleCurrency::Null() : ParseLocaleCurrency(plain);
        cell->value = amount.IsValid() ? Variant(amount.Value()) : Variant();
        break;
    }
    // A type that is not listed cannot be parsed, so its value is emptied rather than left out of
    // step with the new text.
    default:
        cell->value = Variant();
        break;
    }
    RepaintCell(row, column);
    return true;
}

// The counterpart of SetItemText: stores the value and, for typed cells, writes the text that
// shows it. The value is kept as given, without conversion, even when no text can be made from it
// and the cell appears empty.
bool CGridCtrl::SetItemValue(int row, int column, const Variant& value)
{
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->value = value;
    std::optional<CString> text;
    switch (cell->type) {
    case GCT_TEXT:
        // In a plain text cell the value is independent of the text, so nothing visible changes
        // and no repaint is needed.
        return true;
    case GCT_CHECKBOX:
    case GCT_BUTTON:
    case GCT_PLUSMINUS:
        // The optional stays unset, so the caption of a box or button survives a change of its
        // value.
        break;
    case GCT_CHOICE: {
        // A value that is missing from the column's choices leaves this empty text in place: the
        // cell looks blank, but the value is still stored.
        text = CString();
        const GridChoiceList choices = GetColumnChoices(column);
        for (const GridChoice& choice : *choices) {
            if (choice.value == value) {
                text = choice.text;
                break;
            }
        }
        break;
    }
    case GCT_MULTILINE:
        text = value.IsEmpty() ? CString() : value.ToString().value_or(CString());
        break;
    case GCT_INTEGER: {
        const auto number = value.IsEmpty() ? std::nullopt : value.ToInt32();
        text = number ? QString::number(*number) : CString();
        break;
    }
    case GCT_REAL: {
        const auto number = value.IsEmpty() ? std::nullopt : value.ToDouble();
        // With a typeParam of 2 the value 3.14159 shows as "3.14". Infinity, not-a-number and
        // values that do not convert show as empty.
        text = number && std::isfinite(*number) ? RealText(*number, cell->typeParam) : CString();
        break;
    }
    case GCT_DATE: {
        Variant date;
        text = CString();
        if (!value.IsEmpty() && SUCCEEDED(value.ChangeType(VT_DATE, date)))
            text = FormatLocaleDate(COleDateTime(date.Date()));
        break;
    }
    case GCT_CURRENCY: {
        Variant amount;
        text = CString();
        if (!value.IsEmpty() && SUCCEEDED(value.ChangeType(VT_CY, amount)))
            text = FormatLocaleCurrency(COleCurrency(amount.CurrencyValue()));
        break;
    }
    default:
        text = CString();
        break;
    }
    // An empty text is written as well, so what the old value showed does not linger. Only an
    // unset optional leaves the old text.
    if (text) {
        cell->text = ToPilcrows(*text);
        cell->textAbsent = false;
    }
    RepaintCell(row, column);
    return true;
}

// With a cell position this marks the cell, and the grid along with it. Clearing one cell leaves
// the grid's flag alone, because others may still be modified. Without a position, or with one
// outside the grid, it sets the grid's flag, and clearing that also clears the bit of each cell.
void CGridCtrl::SetModified(bool modified, int row, int column)
{
    // Any cell counts, column 0 and row 0 included.
    CGridCell* cell = (row >= 0 && column >= 0) ? GetCell(row, column) : nullptr;
    if (cell) {
        if (modified) {
            cell->state |= GVIS_MODIFIED;
            m_modified = true;
        } else {
            cell->state &= ~GVIS_MODIFIED;
        }
    } else {
        m_modified = modified;
    }
    if (!m_modified)
        ClearCellModifiedBits();
}

void CGridCtrl::ClearCellModifiedBits()
{
    for (Row& row : m_rows)
        for (auto& cell : row.cells)
            cell->state &= ~GVIS_MODIFIED;
}

// Switches drawing and returns the former setting, which the caller hands back when done. Such
// pairs can be nested: an inner pair that found drawing off puts it back to off, and only the
// outermost change from off to on updates the viewport.
bool CGridCtrl::SetRedraw(bool on, bool resetScrollBars)
{
    const bool previous = m_drawing;
    m_drawing = on;
    if (on && !previous) {
        if (resetScrollBars)
            UpdateScrollBars();
        viewport()->update();
    }
    return previous;
}

// A position outside the grid, such as a focus of -1, fails IsCellInView and is ignored, so
// callers need not check it.
void CGridCtrl::RepaintCell(int row, int column)
{
    if (!m_drawing || !IsCellInView(row, column))
        return;
    QRect rect;
    if (GetCellRectangle(row, column, rect))
        viewport()->update(rect);
}

// The last step of a structural change. While drawing is off it does nothing, which lets a caller
// make many changes between two SetRedraw calls and settle bars and view once at the end.
void CGridCtrl::Changed()
{
    if (!m_drawing)
        return;
    UpdateScrollBars();
    viewport()->update();
}

// =============================================================================================
// Rows and columns

int CGridCtrl::GetRowCount(bool all) const
{
    const int rows = static_cast<int>(m_rows.size());
    // The new-row line is left out unless all is asked for: 5 stored rows with the line on count
    // as 4.
    return (!all && m_newRowLine && rows > 0) ? rows - 1 : rows;
}

CGridCtrl::Row CGridCtrl::MakeRow(int row)
{
    Row record;
    record.height = m_defaultRowHeight;
    record.cells.reserve(m_columns.size());
    // The cell above is already in the table, so a new cell can take its format.
    for (int column = 0; column < GetColumnCount(); ++column)
        record.cells.emplace_back(NewCell(row, column));
    return record;
}

// Reports and empties the cells but leaves them in the row. The caller erases the row afterwards.
void CGridCtrl::DestroyRowCells(int row)
{
    Row& record = m_rows[static_cast<size_t>(row)];
    for (int column = 0; column < static_cast<int>(record.cells.size()); ++column)
        FreeCell(record.cells[static_cast<size_t>(column)].get(), row, column);
}

// The count n leaves out the new-row line: with the line on, n = 3 keeps 4 stored rows. A negative
// count is refused, and an unchanged one succeeds without any work.
bool CGridCtrl::SetRowCount(int n)
{
    if (n < 0)
        return false;
    const int target = n + (m_newRowLine ? 1 : 0);
    const int present = static_cast<int>(m_rows.size());
    if (target == present)
        return true;
    // The header count and the focus are cut back before any row is reported, so neither refers to
    // a row that is about to go. The focus is dropped without a GVN_FOCUSCHANGING.
    m_fixedRows = std::min(m_fixedRows, target);
    if (m_focus.first >= target)
        m_focus = {-1, -1};
    if (target < present) {
        // Every removed row is reported and freed once, the first one first; the rows stay in the
        // table until all have been told, so each one's data can still be read.
        for (int row = target; row < present; ++row) {
            Notify(GVN_ROWDELETED, row);
            OnDeleteRow(row);
            DestroyRowCells(row);
        }
        m_rows.erase(m_rows.begin() + target, m_rows.end());
        auto dropCells = [target](std::set<std::pair<int, int>>& cells) {
            // The set is ordered by row first, so all entries from {target, lowest integer} to the
            // end belong to removed rows.
            cells.erase(cells.lower_bound({target, std::numeric_limits<int>::min()}), cells.end());
        };
        dropCells(m_selectedCells);
        dropCells(m_previousCells);
        m_selectedRows.erase(m_selectedRows.lower_bound(target), m_selectedRows.end());
        m_previousRows.erase(m_previousRows.lower_bound(target), m_previousRows.end());
    } else {
        m_rows.reserve(static_cast<size_t>(target));
        // Rows are appended one at a time, because NewCell takes the format from the row above and
        // must find it in the table already.
        for (int row = present; row < target; ++row)
            m_rows.push_back(MakeRow(row));
    }
    InvalidateRowSums();
    Changed();
    return true;
}

bool CGridCtrl::SetColumnCount(int n)
{
    if (n < 0)
        return false;
    const int present = GetColumnCount();
    if (n == present)
        return true;
    // Everything that names a column is cut back first: header count, focus, sort column and
    // stretch column.
    m_fixedColumns = std::min(m_fixedColumns, n);
    if (m_focus.second >= n)
        m_focus = {-1, -1};
    if (m_sortColumn >= n)
        m_sortColumn = -1;
    // Losing the stretch column ends the stretching, and the remaining columns keep the widths
    // they have.
    if (m_fitMode == GFIT_STRETCH && m_stretchColumn >= n)
        m_fitMode = GFIT_NONE;
    if (n < present) {
        for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
            auto& cells = m_rows[static_cast<size_t>(row)].cells;
            // The removed cells of a row are all reported before its list is shortened, so a
            // handler can still look each of them up by its position.
            for (int column = n; column < present; ++column)
                FreeCell(cells[static_cast<size_t>(column)].get(), row, column);
            cells.resize(static_cast<size_t>(n));
        }
        m_columns.resize(static_cast<size_t>(n));
        auto dropCells = [n](std::set<std::pair<int, int>>& cells) {
            // The column is the second part of the key, so the entries to drop are scattered
            // through the set and each one has to be tested.
            for (auto it = cells.begin(); it != cells.end();)
                it = it->second >= n ? cells.erase(it) : std::next(it);
        };
        dropCells(m_selectedCells);
        dropCells(m_previousCells);
    } else {
        for (int column = present; column < n; ++column) {
            Column record;
            record.width = m_defaultColumnWidth;
            // The weight starts out equal to the width, so that a column added under proportional
            // fitting gets a share of the space.
            record.weight = m_defaultColumnWidth;
            m_columns.push_back(std::move(record));
        }
        // The column records exist by now, because NewCell reads the new column's defaults. Rows
        // are filled from the top down, so the cell above, whose format NewCell copies, has been
        // made by the time it is asked for.
        for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
            for (int column = present; column < n; ++column)
                m_rows[static_cast<size_t>(row)].cells.emplace_back(NewCell(row, column));
    }
    InvalidateColumnSums();
    FitColumnsToClient();
    Changed();
    return true;
}

// Makes the table longer when it has fewer than n rows, but never shorter. A focus that would fall
// into the header is dropped, since the focus belongs to body cells.
bool CGridCtrl::SetHeaderRowCount(int n)
{
    if (n < 0)
        return false;
    // SetRowCount adds the new-row line on its own, so one row less is requested: for n = 2 with
    // the line on, SetRowCount(1) leaves 2 stored rows.
    if (static_cast<int>(m_rows.size()) < n)
        SetRowCount(m_newRowLine ? std::max(0, n - 1) : n);
    if (m_focus.first >= 0 && m_focus.first < n)
        m_focus = {-1, -1};
    m_fixedRows = std::min(n, static_cast<int>(m_rows.size()));
    InvalidateRowSums();
    Changed();
    return true;
}

// Works like SetHeaderRowCount, for columns. The columns are fitted again afterwards, because
// header columns take no part in the fitting and a change of their number changes the space for
// the others.
bool CGridCtrl::SetHeaderColumnCount(int n)
{
    if (n < 0)
        return false;
    if (GetColumnCount() < n)
        SetColumnCount(n);
    if (m_focus.second >= 0 && m_focus.second < n)
        m_focus = {-1, -1};
    m_fixedColumns = n;
    InvalidateColumnSums();
    FitColumnsToClient();
    Changed();
    return true;
}

// Renumbers the four selection sets after the table has changed: rows from the given one on move
// by delta, and the dropped row disappears, with -1 dropping none. Deleting row 2 calls this with
// 3, -1 and 2, and a selection of rows 1, 2 and 5 becomes 1 and 4.
void CGridCtrl::ShiftRowsInSelection(int from, int delta, int dropped)
{
    auto shiftCells = [&](std::set<std::pair<int, int>>& cells) {
        std::set<std::pair<int, int>> moved;
        for (const auto& [row, column] : cells) {
            if (row == dropped)
                continue;
            moved.insert({row >= from ? row + delta : row, column});
        }
        cells.swap(moved);
    };
    auto shiftRows = [&](std::set<int>& rows) {
        std::set<int> moved;
        for (int row : rows) {
            if (row == dropped)
                continue;
            moved.insert(row >= from ? row + delta : row);
        }
        rows.swap(moved);
    };
    shiftCells(m_selectedCells);
    shiftCells(m_previousCells);
    shiftRows(m_selectedRows);
    shiftRows(m_previousRows);
}

// Returns the index of the new row, or -1 when position lies too far down. A negative position
// appends. The new-row line always stays last: with 5 stored rows and the line on, 4 is the
// highest position accepted and puts the row just above the line.
int CGridCtrl::InsertRow(const CString& heading, int position)
{
    const int rows = static_cast<int>(m_rows.size());
    const int line = (m_newRowLine && rows > 0) ? 1 : 0;
    if (position > rows - line)
        return -1;
    if (position < 0)
        position = rows - line;
    // The heading needs a cell to stand in, so a grid without columns gets its first one.
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    // An empty row goes into the table first and is filled in place. NewCell can then read the row
    // above through the table, and the reference taken next stays good because the loop does not
    // alter m_rows.
    m_rows.insert(m_rows.begin() + position, Row());
    Row& record = m_rows[static_cast<size_t>(position)];
    record.height = m_defaultRowHeight;
    record.cells.reserve(m_columns.size());
    for (int column = 0; column < GetColumnCount(); ++column)
        record.cells.emplace_back(NewCell(position, column));
    // The focus stays with its cell, which moved down with its row.
    if (m_focus.first >= position)
        ++m_focus.first;
    if (m_anchor.first >= position)
        ++m_anchor.first;
    ShiftRowsInSelection(position, 1, -1);
    InvalidateRowSums();
    SetItemText(position, 0, heading);
    Changed();
    return position;
}

// The new-row line cannot be deleted this way. The edit is ended and the row reported while it is
// still in place; after the erase, the header count, focus, anchor and selections are moved to the
// new numbering, since all of them hold plain row indexes.
bool CGridCtrl::DeleteRow(int row)
{
    const int rows = static_cast<int>(m_rows.size());
    const int line = (m_newRowLine && rows > 0) ? 1 : 0;
    if (row < 0 || row >= rows - line)
        return false;
    FinishEditing();
    Notify(GVN_ROWDELETED, row);
    OnDeleteRow(row);
    DestroyRowCells(row);
    m_rows.erase(m_rows.begin() + row);
    if (row < m_fixedRows)
        --m_fixedRows;
    if (m_focus.first == row)
        m_focus = {-1, -1};
    else if (m_focus.first > row)
        --m_focus.first;
    if (m_anchor.first == row)
        m_anchor = {-1, -1};
    else if (m_anchor.first > row)
        --m_anchor.first;
    // Rows below the deleted one move up by one, and the deleted row's own entries are dropped.
    ShiftRowsInSelection(row + 1, -1, row);
    InvalidateRowSums();
    Changed();
    return true;
}

// Deletes the rows below the header, except for the new-row line. Selection and focus are cleared
// beforehand, without notifications, so that the row-by-row deletion has no positions to renumber.
// Each row still sends its own GVN_ROWDELETED through DeleteRow.
void CGridCtrl::DeleteBodyRows()
{
    m_previousCells.clear();
    m_previousRows.clear();
    FinishEditing();
    for (const auto& [row, column] : m_selectedCells)
        if (CGridCell* cell = GetCell(row, column))
            cell->state &= ~GVIS_SELECTED;
    m_selectedCells.clear();
    m_selectedRows.clear();
    if (CGridCell* focus = GetCell(m_focus.first, m_focus.second))
        focus->state &= ~GVIS_FOCUSED;
    m_focus = {-1, -1};
    const bool drawing = SetRedraw(false);
    const int line = (m_newRowLine && !m_rows.empty()) ? 1 : 0;
    // Going from the bottom up keeps the indexes of the rows still to be deleted unchanged.
    for (int row = static_cast<int>(m_rows.size()) - line - 1; row >= m_fixedRows; --row)
        DeleteRow(row);
    m_vPos = 0;
    SetRedraw(drawing);
    Changed();
}

int CGridCtrl::GetRowHeight(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    return m_rows[static_cast<size_t>(row)].height;
}

int CGridCtrl::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return -1;
    return m_columns[static_cast<size_t>(column)].width;
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || height < 0)
        return false;
    m_rows[static_cast<size_t>(row)].height = height;
    InvalidateRowSums();
    Changed();
    return true;
}

// Only the width changes. The weight used for proportional fitting stays, so in that mode the next
// fit computes the width anew from the weights.
bool CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount() || width < 0)
        return false;
    m_columns[static_cast<size_t>(column)].width = width;
    InvalidateColumnSums();
    Changed();
    return true;
}

// A row carries either a data value or a record pointer: setting one clears the other, here and in
// SetRowPointer.
bool CGridCtrl::SetRowData(int row, const Variant& data)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    m_rows[static_cast<size_t>(row)].data = data;
    m_rows[static_cast<size_t>(row)].record = nullptr;
    return true;
}

Variant CGridCtrl::GetRowData(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return Variant();
    return m_rows[static_cast<size_t>(row)].data;
}

// The pointer is only stored. The rows neither follow it nor free it, so whatever it points to
// must be kept alive by the caller and freed there.
bool CGridCtrl::SetRowPointer(int row, void* record)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    m_rows[static_cast<size_t>(row)].data.Clear();
    m_rows[static_cast<size_t>(row)].record = record;
    return true;
}

void* CGridCtrl::GetRowPointer(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(row)].record;
}

// The defaults take effect in cells made from now on; existing cells stay as they are. The type
// given here is also the one by which CompareCells reads the column when sorting.
bool CGridCtrl::SetColumnDefaults(int column, const GridItem& item)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    m_columns[static_cast<size_t>(column)].defaults = item;
    return true;
}

GridItem CGridCtrl::GetColumnDefaults(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return GridItem();
    return m_columns[static_cast<size_t>(column)].defaults;
}

bool CGridCtrl::SetColumnChoices(int column, GridChoiceList choices)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    m_columns[static_cast<size_t>(column)].choices = std::move(choices);
    return true;
}

bool CGridCtrl::SetColumnChoices(int column, std::vector<GridChoice> choices)
{
    // The vector moves into a shared read-only list, so a list handed out by GetColumnChoices
    // stays alive even when the column is given new choices meanwhile.
    return SetColumnChoices(column, std::make_shared<const std::vector<GridChoice>>(std::move(choices)));
}

GridChoiceList CGridCtrl::GetColumnChoices(int column) const
{
    // One shared empty list answers for an unknown column and for a column without choices, so
    // callers can dereference the result without a null test.
    static const GridChoiceList none = std::make_shared<const std::vector<GridChoice>>();
    if (column < 0 || column >= GetColumnCount() || !m_columns[static_cast<size_t>(column)].choices)
        return none;
    return m_columns[static_cast<size_t>(column)].choices;
}

bool CGridCtrl::SetColumnFlags(int column, int flags)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    m_columns[static_cast<size_t>(column)].flags = flags;
    return true;
}

int CGridCtrl::GetColumnFlags(int column) const
{
    return (column < 0 || column >= GetColumnCount()) ? 0 : m_columns[static_cast<size_t>(column)].flags;
}

int CGridCtrl::GetColumnWeight(int column) const
{
    return (column < 0 || column >= GetColumnCount()) ? 0 : m_columns[static_cast<size_t>(column)].weight;
}

// A negative column means the last one. The index is not tested here, since FitColumnsToClient
// leaves the widths alone when it names a header column or lies past the end.
void CGridCtrl::SetStretchColumn(int column)
{
    m_fitMode = GFIT_STRETCH;
    m_stretchColumn = column < 0 ? GetColumnCount() - 1 : column;
    FitColumnsToClient();
    Changed();
}

// The present widths become the weights, so the body columns keep their proportions when the
// client changes its width.
void CGridCtrl::SetProportionalColumns()
{
    for (int column = m_fixedColumns; column < GetColumnCount(); ++column)
        m_columns[static_cast<size_t>(column)].weight = m_columns[static_cast<size_t>(column)].width;
    m_fitMode = GFIT_PROPORTIONAL;
    FitColumnsToClient();
    Changed();
}

// Spreads the client width that the header columns leave over the body columns. In stretch mode
// one column takes what the others do not use; in proportional mode each column gets a part
// according to its weight.
void CGridCtrl::FitColumnsToClient()
{
    if (m_fitMode == GFIT_NONE)
        return;
    const int columns = GetColumnCount();
    // A client narrower than the fixed columns leaves no space (never a negative one).
    qint64 space = std::max<qint64>(0, ClientSize().width() - GetHeaderColumnsWidth());
    if (m_fitMode == GFIT_STRETCH) {
        if (m_stretchColumn < m_fixedColumns || m_stretchColumn >= columns)
            return;
        for (int column = m_fixedColumns; column < columns; ++column)
            if (column != m_stretchColumn)
                space -= m_columns[static_cast<size_t>(column)].width;
        // When the other columns use up the space already, the stretch column keeps its old width
        // instead of shrinking to nothing, and the grid scrolls.
        if (space > 0)
            m_columns[static_cast<size_t>(m_stretchColumn)].width = static_cast<int>(std::min<qint64>(space, INT_MAX));
    } else {
        quint64 weights = 0;
        for (int column = m_fixedColumns; column < columns; ++column)
            weights += static_cast<quint64>(std::max(0, m_columns[static_cast<size_t>(column)].weight));
        quint64 left = static_cast<quint64>(space);
        for (int column = m_fixedColumns; column < columns; ++column) {
            Column& record = m_columns[static_cast<size_t>(column)];
            // Each column takes its share of what is still left, and weights and space shrink
            // together, so rounding loses no pixel. For 100 pixels and the weights 1, 1, 1 the
            // widths are 33 (100 / 3), 33 (67 / 2) and 34 (34 / 1).
            if (weights != 0) {
                const quint64 weight = static_cast<quint64>(std::max(0, record.weight));
                const quint64 width = left * weight / weights;
                record.width = static_cast<int>(width);
                weights -= weight;
                left -= width;
            } else {
                // Reached once no weight remains. If all weights are 0, the first body column
                // takes the whole space and the rest get 0; after the last weighted column nothing
                // is left, so later ones get 0 as well.
                record.width = static_cast<int>(left);
                left = 0;
            }
        }
    }
    InvalidateColumnSums();
    UpdateScrollBars();
}

// =============================================================================================
// Focus and selection data

std::pair<int, int> CGridCtrl::MoveFocusCell(int row, int column)
{
    // Moves the focus and returns the old position. GVN_FOCUSCHANGING goes out while m_focus still
    // names the old cell, and GVN_FOCUSCHANGED once the new one is in place; each carries the
    // other position in row2 and column2. A side that is not a full cell, such as a focus on a row
    // alone, sends no notification.
    const std::pair<int, int> old = m_focus;
    const std::pair<int, int> now{row, column};
    if (old == now)
        return old;
    // Repaints the header cells above column c and beside row r; a -1 leaves that direction out.
    auto repaintFixed = [this](int r, int c) {
        for (int fr = 0; fr < m_fixedRows && c >= 0; ++fr)
            RepaintCell(fr, c);
        for (int fc = 0; fc < m_fixedColumns && r >= 0; ++fc)
            RepaintCell(r, fc);
    };
    if (IsCell(old)) {
        Notify(GVN_FOCUSCHANGING, old.first, old.second, row, column);
        if (CGridCell* cell = GetCell(old.first, old.second)) {
            cell->state &= ~GVIS_FOCUSED;
            RepaintCell(old.first, old.second);
        }
        // The header of a row or column that the focus does not leave is skipped, because the new
        // cell's repaint covers it.
        repaintFixed(old.first != row ? old.first : -1, old.second != column ? old.second : -1);
    }
    m_focus = now;
    if (IsCell(now)) {
        if (CGridCell* cell = GetCell(row, column)) {
            cell->state |= GVIS_FOCUSED;
            RepaintCell(row, column);
        }
        repaintFixed(row, column);
        Notify(GVN_FOCUSCHANGED, row, column, old.first, old.second);
    }
    return old;
}

// In list mode a row is selected as a whole through m_selectedRows and its cells do not carry the
// bit, so both places have to be asked.
bool CGridCtrl::IsCellSelected(int row, int column) const
{
    return m_selectedRows.count(row) != 0 || (GetItemState(row, column) & GVIS_SELECTED) != 0;
}

// Takes the set as it is: rows are not checked against the table, the cell selection stays, and no
// GVN_SELCHANGED is sent.
void CGridCtrl::SetSelectedRows(const std::set<int>& rows)
{
    m_selectedRows = rows;
    viewport()->update();
}

// =============================================================================================
// Geometry

const std::vector<qint64>& CGridCtrl::RowEnds() const
{
    // Entry i is the bottom of row i measured from the top of the table: the heights 20, 0 and 30
    // give 20, 20 and 50. The sums are rebuilt only after InvalidateRowSums, so code that writes a
    // height directly must call it. They are 64-bit, so that many tall rows do not overflow.
    if (!m_rowSumsValid) {
        m_rowEnds.resize(m_rows.size());
        qint64 sum = 0;
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowEnds[i] = sum += m_rows[i].height;
        m_rowSumsValid = true;
    }
    return m_rowEnds;
}

const std::vector<qint64>& CGridCtrl::ColumnEnds() const
{
    // The same scheme as in RowEnds, for column widths and InvalidateColumnSums.
    if (!m_columnSumsValid) {
        m_columnEnds.resize(m_columns.size());
        qint64 sum = 0;
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columnEnds[i] = sum += m_columns[i].width;
        m_columnSumsValid = true;
    }
    return m_columnEnds;
}

// A row starts where the one before it ends, so row may equal the number of rows; the result is
// then the height of them all.
qint64 CGridCtrl::RowStart(int row) const
{
    return row <= 0 ? 0 : RowEnds()[static_cast<size_t>(row - 1)];
}

qint64 CGridCtrl::ColumnStart(int column) const
{
    return column <= 0 ? 0 : ColumnEnds()[static_cast<size_t>(column - 1)];
}

int CGridCtrl::GetHeaderRowsHeight() const
{
    return static_cast<int>(RowStart(m_fixedRows));
}

int CGridCtrl::GetHeaderColumnsWidth() const
{
    return static_cast<int>(ColumnStart(m_fixedColumns));
}

// The header rows are included, so a caller that wants the height of the body has to subtract
// GetHeaderRowsHeight.
qint64 CGridCtrl::GetTotalRowsHeight() const
{
    return RowStart(static_cast<int>(m_rows.size()));
}

qint64 CGridCtrl::GetTotalColumnsWidth() const
{
    return ColumnStart(GetColumnCount());
}

QSize CGridCtrl::ClientSize() const
{
    return viewport()->size();
}

namespace
{
// The first of first..count-1 whose start (the sum of the sizes before it, ends[i - 1]) reaches
// target, never past the last one; then past sizes of 0 as long as another follows.
int FirstShown(const std::vector<qint64>& ends, int first, qint64 target)
{
    // The view begins on a boundary between rows (columns), never in the middle of one. With the
    // ends 20, 50, 90 and a target of 25, the search finds the end 50 at index 1, and the result
    // is 2, the row that starts at 50. A target of 20 gives index 1, which starts exactly there.
    const int count = static_cast<int>(ends.size());
    if (first >= count)
        return first;
    int index = first;
    const qint64 base = first == 0 ? 0 : ends[static_cast<size_t>(first - 1)];
    if (target > base) {
        const auto it = std::lower_bound(ends.begin() + first, ends.end(), target);
        index = std::min(count - 1, static_cast<int>(it - ends.begin()) + 1);
    }
    auto size = [&](int i) { return ends[static_cast<size_t>(i)] - (i == 0 ? 0 : ends[static_cast<size_t>(i - 1)]); };
    // Sizes of 0 share their start with the next index, so the search can land on one. The last
    // index is returned even when it has no size, because nothing follows it.
    while (index < count - 1 && size(index) == 0)
        ++index;
    return index;
}

// The last of first..count-1 that starts before limit (first - 1 when first itself does not).
int LastStartingBefore(const std::vector<qint64>& ends, int first, qint64 limit)
{
    const int count = static_cast<int>(ends.size());
    if (first >= count)
        return first - 1;
    const qint64 start = first == 0 ? 0 : ends[static_cast<size_t>(first - 1)];
    if (start >= limit)
        return first - 1;
    // The first end that reaches limit belongs to the index covering the pixel just before it.
    // With the ends 20, 50, 90 a limit of 50 gives index 1, because index 2 starts at 50 and not
    // before it; a limit of 51 gives index 2.
    const auto it = std::lower_bound(ends.begin() + first, ends.end(), limit);
    return std::min(count - 1, static_cast<int>(it - ends.begin()));
}
} // namespace

int CGridCtrl::FirstShownRow() const
{
    // m_vPos counts from the top of the body, so the height of the header rows is added before the
    // search in the table's sums.
    return FirstShown(RowEnds(), m_fixedRows, RowStart(m_fixedRows) + m_vPos);
}

int CGridCtrl::FirstShownColumn() const
{
    return FirstShown(ColumnEnds(), m_fixedColumns, ColumnStart(m_fixedColumns) + m_hPos);
}

std::pair<int, int> CGridCtrl::GetFirstShownCell() const
{
    return {FirstShownRow(), FirstShownColumn()};
}

// Gives the body cells that are at least partly visible, or an invalid range when there are none.
// The rectangle ends with the last shown cell or at the client's edge, whichever comes first, so
// it can be smaller than the body area.
GridCellRange CGridCtrl::GetShownBodyRange(QRect* rect) const
{
    GridCellRange range;
    const QSize client = ClientSize();
    const int top = FirstShownRow();
    const int left = FirstShownColumn();
    const int headerH = GetHeaderRowsHeight();
    const int headerW = GetHeaderColumnsWidth();
    // When the header leaves no room in the client, the limit is not past the start of the first
    // row. The result is then top - 1, and the test below treats the range as empty.
    const int bottom = LastStartingBefore(RowEnds(), top, RowStart(top) + client.height() - headerH);
    const int right = LastStartingBefore(ColumnEnds(), left, ColumnStart(left) + client.width() - headerW);
    if (top < static_cast<int>(m_rows.size()) && left < GetColumnCount() && bottom >= top && right >= left) {
        range = GridCellRange{top, left, bottom, right};
        if (rect) {
            const qint64 w = std::min<qint64>(client.width() - headerW, ColumnStart(right + 1) - ColumnStart(left));
            const qint64 h = std::min<qint64>(client.height() - headerH, RowStart(bottom + 1) - RowStart(top));
            *rect = QRect(headerW, headerH, static_cast<int>(w), static_cast<int>(h));
        }
    } else if (rect) {
        *rect = QRect(headerW, headerH, 0, 0);
    }
    return range;
}

// Header cells have fixed places, while body cells are placed relative to the first shown row and
// column. A body cell scrolled off above or to the left gives false. One past the right or bottom
// edge still gets its position outside the client, so callers that care must compare it with the
// client size.
bool CGridCtrl::GetCellTopLeft(int row, int column, QPoint& point) const
{
    if (!ValidCell(row, column))
        return false;
    qint64 x = 0;
    qint64 y = 0;
    if (column < m_fixedColumns) {
        x = ColumnStart(column);
    } else {
        const int left = FirstShownColumn();
        if (column < left)
            return false;
        x = GetHeaderColumnsWidth() + ColumnStart(column) - ColumnStart(left);
    }
    if (row < m_fixedRows) {
        y = RowStart(row);
    } else {
        const int top = FirstShownRow();
        if (row < top)
            return false;
        y = GetHeaderRowsHeight() + RowStart(row) - RowStart(top);
    }
    // Holding the coordinates to half the integer range leaves room for callers to add an ordinary
    // width or height without overflow.
    point = QPoint(static_cast<int>(std::min<qint64>(x, INT_MAX / 2)), static_cast<int>(std::min<qint64>(y, INT_MAX / 2)));
    return true;
}

bool CGridCtrl::GetCellRectangle(int row, int column, QRect& rect) const
{
    QPoint origin;
    if (!GetCellTopLeft(row, column, origin))
        return false;
    rect = QRect(origin, QSize(GetColumnWidth(column), GetRowHeight(row)));
    return true;
}

bool CGridCtrl::GetRangeRectangle(const GridCellRange& range, QRect& rect) const
{
    QPoint first;
    QPoint last;
    if (!range.IsValid() || !GetCellTopLeft(range.minRow, range.minColumn, first) ||
        !GetCellTopLeft(range.maxRow, range.maxColumn, last))
        return false;
    const QPoint end = last + QPoint(GetColumnWidth(range.maxColumn), GetRowHeight(range.maxRow));
    // A QRect made from two corner points includes the second one, so the corner is moved back by
    // one pixel.
    rect = QRect(first, end - QPoint(1, 1));
    return true;
}

// The rightmost pixel column and the bottom pixel row of a cell belong to its grid lines, where
// these are switched on. A cell of 20 by 16 with both kinds of line leaves 19 by 15 for its
// content, and a cell of size 0 stays at 0 instead of becoming negative.
QRect CGridCtrl::CellContentRect(const QRect& cell) const
{
    const int w = (m_gridLines & GVL_VERT) ? cell.width() - 1 : cell.width();
    const int h = (m_gridLines & GVL_HORZ) ? cell.height() - 1 : cell.height();
    return QRect(cell.topLeft(), QSize(std::max(0, w), std::max(0, h)));
}

namespace
{
// The index along one axis under coordinate at: fixed ones by their span, the others from the
// first shown one; a hidden one at the end is hit within a few pixels after its position.
int HitAxis(const std::vector<qint64>& ends, int fixed, int firstShown, qint64 headerSize, qint64 at, bool fixedAllowed)
{
    const int count = static_cast<int>(ends.size());
    if (at < 0)
        return -1;
    if (at < headerSize) {
        if (!fixedAllowed)
            return -1;
        // The search finds the first end beyond the coordinate, so an end belongs to the next
        // index: with header ends of 20 and 50, coordinate 19 is index 0 and 20 is index 1. Header
        // rows of size 0 are passed over, because their end equals the one before.
        const auto it = std::upper_bound(ends.begin(), ends.begin() + fixed, at);
        const int index = static_cast<int>(it - ends.begin());
        return index < fixed ? index : -1;
    }
    if (firstShown >= count)
        return -1;
    const qint64 base = firstShown == 0 ? 0 : ends[static_cast<size_t>(firstShown - 1)];
    // Turns the coordinate into a position in the table: with a header of 20, a first shown row
    // that starts at 300 and a point at 35, the target is 315.
    const qint64 target = base + (at - headerSize);
    const auto it = std::upper_bound(ends.begin() + firstShown, ends.end(), target);
    const int index = static_cast<int>(it - ends.begin());
    if (index < count)
        return index;
    // Past the end: a trailing hidden one close enough takes the point.
    const qint64 total = ends.back();
    int hidden = -1;
    // Walks back over the trailing indexes that have no size, so hidden ends as the first of that
    // run, though not before the first shown index.
    for (int i = count - 1; i >= firstShown && ends[static_cast<size_t>(i)] == total &&
                            (i == 0 ? 0 : ends[static_cast<size_t>(i - 1)]) == total;
         --i)
        hidden = i;
    if (hidden >= 0 && target < total + kHiddenHitRange)
        return hidden;
    return -1;
}
} // namespace

// The two directions are tested on their own, so a point beside the cells can give a row with
// column -1, which list mode accepts as a hit on the row. Without fixedAllowed, points on the
// header give -1 in that direction.
std::pair<int, int> CGridCtrl::HitTestCell(const QPoint& point, bool fixedAllowed) const
{
    const int column = HitAxis(ColumnEnds(), m_fixedColumns, FirstShownColumn(), GetHeaderColumnsWidth(), point.x(),
                               fixedAllowed);
    const int row = HitAxis(RowEnds(), m_fixedRows, FirstShownRow(), GetHeaderRowsHeight(), point.y(), fixedAllowed);
    return {row, column};
}

// Horizontally it is enough that the left edge lies within the client, while the bottom edge may
// stick out only a little. Cells scrolled off above or to the left have no origin and fail at
// once.
bool CGridCtrl::IsCellInView(int row, int column) const
{
    QPoint origin;
    if (!GetCellTopLeft(row, column, origin))
        return false;
    const QSize client = ClientSize();
    if (origin.x() >= client.width())
        return false;
    if (origin.y() >= client.height())
        return false;
    // The tolerance is a fifth of the default row height: with 20 pixels, a cell may lose 4 at the
    // bottom and still count as in view. The dialog base unit stands in when there is no default
    // height yet.
    const int tolerance = m_defaultRowHeight > 0 ? m_defaultRowHeight / 5 : ((GetDialogBaseUnits() >> 16) & 0xFFFF) * 2 / 8;
    const qint64 bottom = qint64(origin.y()) + GetRowHeight(row);
    return bottom - client.height() <= tolerance;
}

// Scrolls by single lines until the cell is in view, through the same requests as the scroll bars,
// with drawing off so that the steps in between are not painted.
void CGridCtrl::ScrollCellIntoView(int row, int column)
{
    if (!ValidCell(row, column))
        return;
    const bool drawing = SetRedraw(false);
    GridCellRange range = GetShownBodyRange();
    for (;;) {
        if (IsCellInView(row, column))
            break;
        // Header cells do not scroll, so each direction moves only when the cell belongs to the
        // body in that direction.
        if (column >= m_fixedColumns && range.IsValid()) {
            if (column > range.maxColumn)
                OnHScroll(SB_LINERIGHT);
            else if (column < range.minColumn)
                OnHScroll(SB_LINELEFT);
        }
        if (row >= m_fixedRows && range.IsValid()) {
            if (row > range.maxRow)
                OnVScroll(SB_LINEDOWN);
            else if (row < range.minRow)
                OnVScroll(SB_LINEUP);
        }
        const GridCellRange now = GetShownBodyRange();
        // A round that left the shown range as it was cannot help any further. Without this test a
        // cell that never fits into the client would keep the loop running.
        if (now == range)
            break;
        range = now;
    }
    QRect rect;
    if (GetCellRectangle(row, column, rect)) {
        const QSize client = ClientSize();
        // IsCellInView accepts a cell that is partly cut off, so one more line step is requested
        // in a direction where the far edge still lies outside.
        if (column >= m_fixedColumns && rect.right() >= client.width())
            OnHScroll(SB_LINERIGHT);
        if (row >= m_fixedRows && rect.bottom() >= client.height())
            OnVScroll(SB_LINEDOWN);
    }
    SetRedraw(drawing);
    if (drawing) {
        viewport()->update();
        UpdateScrollBars();
    }
}

void CGridCtrl::UpdateScrollBars()
{
    // Changing a bar's policy resizes the viewport, and the resize event calls this method again.
    // The flag makes the inner call return, and the loop below does the settling.
    if (!m_drawing || m_inScrollBars)
        return;
    m_inScrollBars = true;
    // Showing a scroll bar makes the client smaller; a second pass settles it.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize client = ClientSize();
        const int headerW = GetHeaderColumnsWidth();
        const int headerH = GetHeaderRowsHeight();
        const qint64 bodyW = client.width() - headerW;
        const qint64 bodyH = client.height() - headerH;
        // With no room for body cells the limits and positions stay as they were, ready for when
        // the client grows again.
        if (bodyW <= 0 || bodyH <= 0)
            break;
        const qint64 totalBodyH = GetTotalRowsHeight() - headerH;
        const qint64 totalBodyW = GetTotalColumnsWidth() - headerW;
        // The limit is the part of the body that does not fit: 500 pixels of rows in a space of
        // 200 can scroll by 300. If everything fits, the limit is 0 and the bar is hidden below.
        m_vLimit = static_cast<int>(std::min<qint64>(INT_MAX, bodyH < totalBodyH ? totalBodyH - bodyH : 0));
        m_hLimit = static_cast<int>(std::min<qint64>(INT_MAX, bodyW < totalBodyW ? totalBodyW - bodyW : 0));
        // Clamping pulls the view back when rows were deleted or the client grew and the old
        // position now lies beyond the end.
        m_vPos = std::clamp(m_vPos, 0, m_vLimit);
        m_hPos = std::clamp(m_hPos, 0, m_hLimit);
        QScrollBar* v = verticalScrollBar();
        QScrollBar* h = horizontalScrollBar();
        {
            // The bars only mirror the grid's position here, so their own change signals are held
            // back.
            const QSignalBlocker bv(v);
            const QSignalBlocker bh(h);
            v->setRange(0, m_vLimit);
            v->setPageStep(static_cast<int>(bodyH));
            v->setSingleStep(std::max(1, m_defaultRowHeight));
            v->setValue(m_vPos);
            h->setRange(0, m_hLimit);
            h->setPageStep(static_cast<int>(bodyW));
            h->setSingleStep(std::max(1, m_defaultColumnWidth));
            h->setValue(m_hPos);
        }
        setVerticalScrollBarPolicy(m_vLimit > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(m_hLimit > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // An unchanged client means that the bars just set match the space they were computed for.
        if (ClientSize() == client)
            break;
    }
    m_inScrollBars = false;
}

void CGridCtrl::SetScrollValue(bool vertical, int pos)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const QSignalBlocker block(bar);
    bar->setValue(pos);
    bar->setSliderPosition(pos);
}

// Moves the position of one direction and shows the result. lineShift only tells whether the move
// came from a line request, where what is on screen may be shifted; 0 repaints the body.
void CGridCtrl::ApplyScroll(bool vertical, int newPos, int lineShift)
{
    int& pos = vertical ? m_vPos : m_hPos;
    const int limit = vertical ? m_vLimit : m_hLimit;
    newPos = std::clamp(newPos, 0, limit);
    // The first shown row (column) and its start are read before pos is overwritten, because
    // FirstShownRow and FirstShownColumn compute from it.
    const int before = vertical ? FirstShownRow() : FirstShownColumn();
    const qint64 beforeStart = vertical ? RowStart(before) : ColumnStart(before);
    pos = newPos;
    SetScrollValue(vertical, pos);
    const int after = vertical ? FirstShownRow() : FirstShownColumn();
    // The view begins on a row or column boundary, so a small change of position can leave the
    // picture as it is.
    if (!m_drawing || after == before)
        return;
    const QSize client = ClientSize();
    const int headerH = GetHeaderRowsHeight();
    const int headerW = GetHeaderColumnsWidth();
    // The strip that moves includes the row headings on a vertical scroll and the column headings
    // on a horizontal one, while the other header stays in place.
    const QRect body = vertical ? QRect(0, headerH, client.width(), client.height() - headerH)
                                : QRect(headerW, 0, client.width() - headerW, client.height());
    // The shift is negative when moving on: from a first start of 100 to one of 120 it is -20,
    // which moves the picture up by 20 pixels.
    const qint64 shift = beforeStart - (vertical ? RowStart(after) : ColumnStart(after));
    const qint64 extent = vertical ? body.height() : body.width();
    if (lineShift != 0 && std::llabs(shift) < extent) {
        // Lines move what is drawn already; only the uncovered strip is painted.
        if (vertical)
            viewport()->scroll(0, static_cast<int>(shift), body);
        else
            viewport()->scroll(static_cast<int>(shift), 0, body);
    } else {
        viewport()->update(body);
    }
}

void CGridCtrl::OnVScroll(int request, int trackPos)
{
    OnScroll(true, request, trackPos);
}

void CGridCtrl::OnHScroll(int request, int trackPos)
{
    OnScroll(false, request, trackPos);
}

// All scrolling passes through here, whether it comes from the bars, the wheel or the keys, so
// editor and title tip are dealt with in one place before anything moves.
void CGridCtrl::OnScroll(bool vertical, int request, int trackPos)
{
    // When the grid itself lacks the focus, an open editor may have it, and that editor would be
    // left behind by the cell under it.
    if (!hasFocus())
        FinishEditing();
    m_titleTip.HideTip();
    const int pos = vertical ? m_vPos : m_hPos;
    const int limit = vertical ? m_vLimit : m_hLimit;
    const int fixed = vertical ? m_fixedRows : m_fixedColumns;
    const int page = vertical ? ClientSize().height() - GetHeaderRowsHeight() : ClientSize().width() - GetHeaderColumnsWidth();
    auto size = [this, vertical](int index) { return vertical ? GetRowHeight(index) : GetColumnWidth(index); };
    const int first = vertical ? FirstShownRow() : FirstShownColumn();
    switch (request) {
    case SB_LINEUP: {
        if (pos > 0 && first > fixed) {
            // The previous row (column) that has a size.
            int index = first - 1;
            while (index > fixed && size(index) == 0)
                --index;
            ApplyScroll(vertical, std::max(0, pos - size(index)), 1);
        }
        break;
    }
    case SB_LINEDOWN:
        // The step is the size of the first shown row or column, not a fixed amount, so rows of
        // different heights still scroll one by one.
        if (pos < limit)
            ApplyScroll(vertical, pos + std::max(0, size(first)), 1);
        break;
    case SB_PAGEUP: ApplyScroll(vertical, pos - page, 0); return;
    case SB_PAGEDOWN: ApplyScroll(vertical, pos + page, 0); return;
    case SB_TOP:
    case SB_BOTTOM:
        ApplyScroll(vertical, request == SB_TOP ? 0 : limit, 0);
        // Both ends repaint the whole client, even when ApplyScroll found the first shown row
        // unchanged.
        viewport()->update();
        return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ApplyScroll(vertical, trackPos, 0); return;
    default: return;
    }
    // A line request that did not move puts the scroll bars right.
    if ((vertical ? m_vPos : m_hPos) == pos)
        UpdateScrollBars();
}

// Translates slider actions into scroll requests, so that clicks on the bars follow the same row
// steps as the keys and the wheel.
void CGridCtrl::OnScrollAction(bool vertical, int action)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    int request = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: request = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: request = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: request = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: request = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: request = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: request = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: request = SB_THUMBTRACK; break;
    default: return;
    }
    // At this point the slider position already holds what the action proposes, while the bar's
    // value is still the old one. Only a drag of the thumb makes use of it.
    const int track = bar->sliderPosition();
    if (vertical)
        OnVScroll(request, track);
    else
        OnHScroll(request, track);
    // The grid decides where the thumb goes, not the scroll bar's own step.
    bar->setSliderPosition(vertical ? m_vPos : m_hPos);
}

void CGridCtrl::scrollContentsBy(int, int)
{
    // Scrolling is the grid's own (OnVScroll, OnHScroll); nothing moves behind its back.
}

// The request is queued, so it runs from the event loop after the current event is finished. As
// the grid is the context object, Qt drops the call if the grid is destroyed first.
void CGridCtrl::PostScroll(bool vertical, int request)
{
    QMetaObject::invokeMethod(
        this, [this, vertical, request] { vertical ? OnVScroll(request) : OnHScroll(request); }, Qt::QueuedConnection);
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Turns smaller than a notch, as touchpads send them, add up here with their sign until they
    // are worth a line or a page.
    m_wheelRest += event->angleDelta().y();
    // A setting of -1 asks for a page per notch, so whole notches are taken off one at a time and
    // the rest is kept.
    if (m_wheelLines == -1) {
        while (m_wheelRest >= kWheelNotch) {
            PostScroll(true, SB_PAGEUP);
            m_wheelRest -= kWheelNotch;
        }
        while (m_wheelRest <= -kWheelNotch) {
            PostScroll(true, SB_PAGEDOWN);
            m_wheelRest += kWheelNotch;
        }
        return;
    }
    // With no lines per notch the wheel does not scroll, and the rest is dropped so that nothing
    // builds up.
    if (m_wheelLines <= 0) {
        m_wheelRest = 0;
        return;
    }
    // A negative n means up. With 3 lines per notch a turn of 120 gives 3 * 120 / -120 = -3, three
    // lines up with nothing left over. A turn of 50 gives 150 / -120 = -1, one line up, which uses
    // 40 of the turn and leaves 10.
    const int n = m_wheelLines * m_wheelRest / -kWheelNotch;
    if (n == 0)
        return;
    // What the lines took of the turn; the rest waits for the next one.
    m_wheelRest -= -n * kWheelNotch / m_wheelLines;
    for (int i = 0; i < std::abs(n); ++i)
        PostScroll(true, n < 0 ? SB_LINEUP : SB_LINEDOWN);
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // UpdateScrollBars and FitColumnsToClient can show or hide a bar, which resizes the viewport
    // and sends this event again. The flag ends that recursion.
    if (m_inResize)
        return;
    m_inResize = true;
    // The editor was placed for the old geometry, so the edit is ended before bars and columns
    // move.
    FinishEditing();
    UpdateScrollBars();
    FitColumnsToClient();
    m_inResize = false;
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    // The tip belongs to the cell under the pointer, and no move event follows once the pointer
    // has left the viewport.
    if (event->type() == QEvent::Leave)
        m_titleTip.HideTip();
    return QAbstractScrollArea::viewportEvent(event);
}

// =============================================================================================
// Fonts, sizes to contents, images

void CGridCtrl::SetGridFont(const LOGFONT& font)
{
    // A new grid font replaces the font of each cell, including fonts set through SetItemFont, and
    // gives new values for the margin and the default sizes. Existing rows and columns keep their
    // height and width.
    m_logFont = font;
    m_font = FontFromSpec(font, logicalDpiY());
    m_fontCache.clear();
    for (Row& row : m_rows)
        for (auto& cell : row.cells)
            cell->font = font;
    {
        const QSignalBlocker block(this);
        // setFont sends a FontChange event, which changeEvent would answer by calling this method
        // again. The flag marks the change as the grid's own.
        m_settingFont = true;
        setFont(m_font);
        m_settingFont = false;
    }
    const QFontMetrics metrics(m_font);
    m_margin = metrics.horizontalAdvance(QLatin1Char(' '));
    const int baseHeight = (GetDialogBaseUnits() >> 16) & 0xFFFF;
    // With a font height of 16, no leading and a base unit height of 16 the default is 16 + 0 + 16
    // * 3 / 8 = 22 pixels.
    m_defaultRowHeight = metrics.height() + std::max(0, metrics.leading()) + baseHeight * 3 / 8;
    // Room for 16 average characters and a margin on either side: with 7 and 4 pixels this is 16 *
    // 7 + 2 * 4 = 120.
    m_defaultColumnWidth = 16 * metrics.averageCharWidth() + 2 * m_margin;
    viewport()->update();
}

// A font given to the widget from outside becomes the grid font, with all that SetGridFont does to
// the cells. The grid's own setFont is recognised by m_settingFont.
void CGridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_settingFont)
        SetGridFont(FontToSpec(font(), logicalDpiY()));
    else if (event->type() == QEvent::EnabledChange)
        viewport()->update();
    else if (event->type() == QEvent::PaletteChange)
        OnSysColorChange();
}

// The reference may point into the cache, and a later call can empty that cache, so use the font
// before asking for another one.
const QFont& CGridCtrl::FontFor(const LOGFONT& font)
{
    if (font == m_logFont)
        return m_font;
    for (const auto& [cached, made] : m_fontCache)
        if (cached == font)
            return made;
    // The 33rd different font empties the cache before it is added. This keeps the cache small, at
    // the price of making the fonts still in use again.
    if (m_fontCache.size() >= 32)
        m_fontCache.clear();
    m_fontCache.emplace_back(font, FontFromSpec(font, logicalDpiY()));
    return m_fontCache.back().second;
}

void CGridCtrl::SetImageList(std::vector<QPixmap> images)
{
    m_images = std::move(images);
    viewport()->update();
}

// Measures the text as one line in its stored form, with pilcrows, plus the margins and whatever
// stands beside the text.
QSize CGridCtrl::MeasureCell(int row, int column)
{
    const CGridCell* cell = GetCell(row, column);
    if (!cell)
        return QSize();
    // Header cells are measured in semibold, whatever weight their own font has.
    LOGFONT logFont = cell->font;
    if (row < m_fixedRows || column < m_fixedColumns)
        logFont.weight = FW_SEMIBOLD;
    const QFontMetrics metrics(FontFor(logFont));
    const QSize text = metrics.size(Qt::TextSingleLine, cell->text);
    // The size of a check box is the least a cell of any type takes, so an empty cell keeps a
    // usable size. Box cells add the box once more below, because it stands beside the text.
    int width = std::max(text.width(), m_checkBox.width()) + 2 * m_margin;
    int height = std::max(text.height(), m_checkBox.height()) + 2 * m_margin;
    if (cell->type == GCT_CHECKBOX || cell->type == GCT_PLUSMINUS) {
        width += m_checkBox.width();
        height += m_checkBox.height();
    }
    // An image index of -1 or one past the image list means no image; the painting code uses the
    // same test.
    if (!m_images.empty() && cell->image >= 0 && cell->image < static_cast<int>(m_images.size())) {
        const QSize image = m_images[static_cast<size_t>(cell->image)].size();
        width += image.width() + m_margin;
        height = std::max(height, image.height());
    }
    return QSize(width, height);
}

// Looks at each row, the header included, and takes the widest cell plus 2 pixels. A grid without
// rows ends with a width of 2. The viewport is not repainted here, so callers do that.
void CGridCtrl::FitColumnToContents(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    int width = 0;
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
        width = std::max(width, MeasureCell(row, column).width());
    m_columns[static_cast<size_t>(column)].width = width + 2;
    InvalidateColumnSums();
    UpdateScrollBars();
}

// The same for a row: the tallest cell plus 2 pixels, with the repaint left to the caller.
void CGridCtrl::FitRowToContents(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    int height = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        height = std::max(height, MeasureCell(row, column).height());
    m_rows[static_cast<size_t>(row)].height = height + 2;
    InvalidateRowSums();
    UpdateScrollBars();
}

void CGridCtrl::FitAllColumnsToContents()
{
    for (int column = 0; column < GetColumnCount(); ++column)
        FitColumnToContents(column);
}

// Draws the focus cell alone, not the whole selection. Without a focus cell, or when it is
// scrolled off above or to the left, the picture is null and OnBeginDrag drags without one.
QPixmap CGridCtrl::MakeDragImage()
{
    QRect rect;
    if (!IsCell(m_focus) || !GetCellRectangle(m_focus.first, m_focus.second, rect) || rect.isEmpty())
        return QPixmap();
    QPixmap picture(rect.size());
    picture.fill(m_colBack);
    {
        QPainter p(&picture);
        // PaintCell works in client coordinates, so the painter is moved to bring the cell's
        // corner to the picture's origin.
        p.translate(-rect.topLeft());
        PaintCell(p, m_focus.first, m_focus.second, CellContentRect(rect), true);
    }
    // The grid's back colour is transparent in the picture.
    picture.setMask(picture.createMaskFromColor(m_colBack));
    return picture;
}

// =============================================================================================
// Painting

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    if (m_doubleBuffer) {
        CMemDC dc(painter, clip);
        PaintGrid(dc.Painter(), clip);
        // The buffer is flushed before the sizing line is drawn, because the line has to invert
        // the finished picture on the viewport.
        dc.Flush();
    } else {
        PaintGrid(painter, clip);
    }
    if (m_sizingLine >= 0) {
        // The line inverts what lies under it, so it shows on any colour.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(SizingLineRect(m_sizingLine), Qt::white);
    }
}

// The focus frame is painted only while the grid or its editor has the focus, so the focus cell is
// repainted both here and when the focus leaves.
void CGridCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RepaintCell(m_focus.first, m_focus.second);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Another window took the pointer from a mouse operation under way.
    OnCaptureLost();
    RepaintCell(m_focus.first, m_focus.second);
}

QColor CGridCtrl::CellColour(COLORREF colour, const QColor& fallback) const
{
    return colour == CLR_DEFAULT ? fallback : ColorFromCOLORREF(colour);
}

// Fills from the back forwards: first the whole client in the colour of the area beyond the cells,
// then the two header strips, then the body over the rest. The cells drawn later rely on this
// ground where they leave a pixel for the grid lines.
void CGridCtrl::DrawBackground(QPainter& dc, const QRect& client, const GridCellRange& shown, const QRect& shownRect)
{
    const int headerW = GetHeaderColumnsWidth();
    const int headerH = GetHeaderRowsHeight();
    int cellsRight = std::min<qint64>(client.width(), GetTotalColumnsWidth() > headerW ? shownRect.right() + 1 : headerW);
    int cellsBottom = shown.IsValid() ? shownRect.bottom() + 1 : std::min(client.height(), headerH);
    // With no body cells on screen the header strip still runs across the width of all columns, so
    // the headings have their ground.
    if (!shown.IsValid())
        cellsRight = std::min<int>(client.width(), static_cast<int>(std::min<qint64>(INT_MAX, GetTotalColumnsWidth())));
    // With m_fillClient set the cell colours reach to the client's edges and no area beyond the
    // cells remains.
    if (m_fillClient) {
        cellsRight = client.width();
        cellsBottom = client.height();
    }
    dc.fillRect(client, m_colBeyond);
    dc.fillRect(QRect(0, 0, cellsRight, headerH), m_colFixedBack);
    dc.fillRect(QRect(0, 0, headerW, cellsBottom), m_colFixedBack);
    dc.fillRect(QRect(headerW, headerH, cellsRight - headerW, cellsBottom - headerH),
                isEnabled() ? m_colBack : m_colDisabledBack);
}

// Background and header dividers come first and the cells on top of them. The cells are drawn in
// up to four blocks, because the corner, the row headings, the column headings and the body each
// scroll differently.
void CGridCtrl::PaintGrid(QPainter& dc, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    const QRect client(QPoint(0, 0), ClientSize());
    QRect shownRect;
    const GridCellRange shown = GetShownBodyRange(&shownRect);
    DrawBackground(dc, client, shown, shownRect);

    const int headerW = GetHeaderColumnsWidth();
    const int headerH = GetHeaderRowsHeight();
    dc.setPen(GetSysColor(COLOR_3DDKSHADOW));
    for (int row = 0; row < m_fixedRows; ++row) {
        const int y = static_cast<int>(RowEnds()[static_cast<size_t>(row)]) - 1;
        // Header rows of height 0 at the very top would put their line at -1, outside the client.
        if (y >= 0)
            dc.drawLine(0, y, client.width() - 1, y);
    }
    for (int column = 0; column < m_fixedColumns; ++column) {
        const int x = static_cast<int>(ColumnEnds()[static_cast<size_t>(column)]) - 1;
        if (x >= 0)
            dc.drawLine(x, 0, x, client.height() - 1);
    }

    // The corner where header rows and header columns cross never scrolls, so it is drawn from the
    // origin.
    if (m_fixedRows > 0 && m_fixedColumns > 0)
        PaintSpan(dc, clip, 0, m_fixedRows - 1, 0, 0, m_fixedColumns - 1, 0, true);
    if (shown.IsValid()) {
        if (m_fixedColumns > 0)
            PaintSpan(dc, clip, shown.minRow, shown.maxRow, headerH, 0, m_fixedColumns - 1, 0, true);
        if (m_fixedRows > 0)
            PaintSpan(dc, clip, 0, m_fixedRows - 1, 0, shown.minColumn, shown.maxColumn, headerW, true);
        PaintSpan(dc, clip, shown.minRow, shown.maxRow, headerH, shown.minColumn, shown.maxColumn, headerW, false);
        // The grid lines fall on the pixels that CellContentRect keeps free in each cell, so they
        // cover no content.
        DrawGridLines(dc, shown, shownRect);
    } else if (m_fixedRows > 0) {
        // Headings of a grid without body rows.
        const int left = FirstShownColumn();
        const int right = LastStartingBefore(ColumnEnds(), left, ColumnStart(left) + client.width() - headerW);
        if (left < GetColumnCount() && right >= left)
            PaintSpan(dc, clip, 0, m_fixedRows - 1, 0, left, right, headerW, true);
    }
}

// Draws a block of cells whose first corner lies at x, y, adding up sizes as it goes. Cells
// outside clip are skipped and the loops stop at the first one past its far edge, so a small
// repaint touches few cells. Rows and columns of size 0 draw nothing.
void CGridCtrl::PaintSpan(QPainter& dc, const QRect& clip, int firstRow, int lastRow, int y, int firstColumn,
                          int lastColumn, int x, bool header)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        const int h = m_rows[static_cast<size_t>(row)].height;
        if (y > clip.bottom())
            break;
        if (h > 0 && y + h > clip.top()) {
            int cx = x;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const int w = m_columns[static_cast<size_t>(column)].width;
                if (cx > clip.right())
                    break;
                if (w > 0 && cx + w > clip.left()) {
                    const QRect rect = CellContentRect(QRect(cx, y, w, h));
                    if (header)
                        DrawHeaderCell(dc, row, column, rect, true);
                    else
                        PaintCell(dc, row, column, rect, true);
                }
                cx += w;
            }
        }
        y += h;
    }
}

void CGridCtrl::DrawGridLines(QPainter& dc, const GridCellRange& shown, const QRect& shownRect)
{
    QPen pen(m_colGridLines);
    // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling of the painter.
    pen.setWidth(0);
    dc.setPen(pen);
    const int bottom = shownRect.bottom();
    const int right = shownRect.right();
    if (m_gridLines & GVL_VERT) {
        int x = shownRect.left();
        for (int column = shown.minColumn; column <= shown.maxColumn; ++column) {
            const int w = m_columns[static_cast<size_t>(column)].width;
            x += w;
            // A hidden column would draw its line on the same pixel as the column before it.
            if (w > 0)
                dc.drawLine(x - 1, shownRect.top(), x - 1, bottom);
        }
    }
    if (m_gridLines & GVL_HORZ) {
        int y = shownRect.top();
        for (int row = shown.minRow; row <= shown.maxRow; ++row) {
            const int h = m_rows[static_cast<size_t>(row)].height;
            y += h;
            if (h > 0)
                dc.drawLine(shownRect.left(), y - 1, right, y - 1);
        }
    }
}

void CGridCtrl::DrawCellText(QPainter& dc, const CGridCell& cell, const QRect& rect, UINT format, const QFont& font)
{
    if (cell.text.isEmpty() || rect.width() <= 0)
        return;
    dc.setFont(font);
    const int flags = QtAlignment(format);
    CString text = cell.text;
    // Only text on one line is shortened. Wrapped text keeps its full length, whatever ellipsis
    // bits the format has.
    if (((format & DT_SINGLELINE) || !(format & DT_WORDBREAK)) &&
        (format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= rect.width())
            ; // fits as it is
        else if (format & DT_PATH_ELLIPSIS)
            text = metrics.elidedText(text, Qt::ElideMiddle, rect.width());
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            text = metrics.elidedText(text, Qt::ElideRight, rect.width());
    }
    dc.drawText(rect, flags, text);
}

// Draws a raised heading with its image and text. False is returned only while drawing is off; a
// missing cell or an empty rectangle counts as done.
bool CGridCtrl::DrawHeaderCell(QPainter& dc, int row, int column, const QRect& cellRect, bool)
{
    if (!m_drawing)
        return false;
    const CGridCell* cell = GetCell(row, column);
    if (!cell || cellRect.width() <= 0 || cellRect.height() <= 0)
        return true;
    // On paper the heading gets no fill, only its frame and text.
    if (!m_printing)
        dc.fillRect(cellRect, CellColour(cell->backColour, m_colFixedBack));
    const QColor text = CellColour(cell->textColour, isEnabled() ? m_colFixedText : m_colFixedDisabledText);
    // A raised frame: light along the top and left, dark along the right and bottom.
    dc.setPen(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.drawLine(cellRect.left(), cellRect.top(), cellRect.right(), cellRect.top());
    dc.drawLine(cellRect.left(), cellRect.top(), cellRect.left(), cellRect.bottom());
    dc.setPen(GetSysColor(COLOR_3DDKSHADOW));
    dc.drawLine(cellRect.right(), cellRect.top(), cellRect.right(), cellRect.bottom());
    dc.drawLine(cellRect.left(), cellRect.bottom(), cellRect.right(), cellRect.bottom());
    QRect rect = cellRect.adjusted(1, 1, -1, -1);
    if (!m_images.empty() && cell->image >= 0 && cell->image < static_cast<int>(m_images.size())) {
        const QPixmap& image = m_images[static_cast<size_t>(cell->image)];
        const int x = rect.left() + m_margin / 2;
        dc.drawPixmap(x, rect.top() + (rect.height() - image.height()) / 2, image);
        rect.setLeft(x + image.width());
    }
    dc.setPen(text);
    // A heading is held to a single line, whatever its cell's format says, and cut according to
    // the cell's ellipsis setting.
    const UINT format = cell->format | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | EllipsisFlag(cell->ellipsis);
    DrawCellText(dc, *cell, rect.adjusted(m_margin, 0, -m_margin, 0), format, FontFor(cell->font));
    return true;
}

void CGridCtrl::DrawBox(QPainter& dc, const QRect& rect, const CGridCell& cell, bool enabled)
{
    const QSize size(m_checkBox.width() + 1, m_checkBox.height() + 1);
    // A box without text is centred in the cell. With text it stands at the left margin, and
    // PaintCell starts the text to the right of it.
    const int x = cell.textAbsent ? rect.left() + (rect.width() - size.width()) / 2 : rect.left() + m_margin;
    const int y = rect.top() + (rect.height() - size.height()) / 2;
    const QRect box(QPoint(x, y), size);
    const bool state = BoxState(cell.value);
    dc.fillRect(box, enabled ? QColor(Qt::white) : m_colDisabledBack);
    dc.setPen(enabled ? QColor(Qt::black) : m_colDisabledText);
    // drawRect draws its outline one pixel past the given width and height, so the rectangle is
    // made smaller by one to stay on the box.
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    if (cell.type == GCT_CHECKBOX) {
        if (state) {
            // Two strokes, from a third of the way up the left side down to the bottom and up to
            // the right, three times one pixel higher each time.
            const int left = box.left() + 2;
            const int bottom = box.bottom() - 2;
            const int third = box.height() / 3;
            const int foot = left + third;
            const int right = box.right() - 2;
            for (int i = 0; i < 3; ++i) {
                dc.drawLine(left, bottom - third - i, foot, bottom - i);
                dc.drawLine(foot, bottom - i, right, bottom - i - (right - foot));
            }
        }
        dc.setPen(enabled ? QColor(Qt::white) : m_colDisabledText);
        dc.drawLine(box.right() - 1, box.top() + 1, box.right() - 1, box.bottom() - 1);
    } else {
        const int midY = box.top() + box.height() / 2;
        const int midX = box.left() + box.width() / 2;
        dc.drawLine(box.left() + 2, midY, box.right() - 2, midY);
        // An on value shows a minus and an off value a plus, so the sign tells what a click will
        // do. BeginCellEdit matches this: the plus key switches on, the minus key off.
        if (!state)
            dc.drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
    }
}

// Draws one body cell: ground and marks first, then box or image, then the text in the room they
// leave. False is returned only while drawing is off.
bool CGridCtrl::PaintCell(QPainter& dc, int row, int column, const QRect& rect, bool)
{
    if (!m_drawing)
        return false;
    const CGridCell* cell = GetCell(row, column);
    if (!cell || rect.width() <= 0 || rect.height() <= 0)
        return true;
    const bool enabled = isEnabled();
    QColor back = CellColour(cell->backColour, m_colBack);
    QColor text = CellColour(cell->textColour, m_colText);
    // An open editor holds the keyboard focus in place of the grid, so the focus frame has to
    // count it too.
    const bool focused = hasFocus() || HasOpenEditor();
    if (enabled) {
        const bool selected = m_selectedRows.count(row) != 0 || (cell->state & GVIS_SELECTED);
        // The focus frame wins over the highlight: a focus cell that is also selected keeps its
        // own colours inside a black frame. GVIS_NOFOCUSFRAME on the cell or m_noFocusFrame on the
        // grid turns the frame off, and then the highlight shows. A printout gets neither.
        if (focused && !m_noFocusFrame && (cell->state & GVIS_FOCUSED) && !(cell->state & GVIS_NOFOCUSFRAME) &&
            !m_printing) {
            dc.fillRect(rect, back);
            dc.setPen(Qt::black);
            dc.drawRect(rect.adjusted(0, 0, -1, -1));
        } else if (selected && !(cell->state & GVIS_NOHILITE) && !m_printing) {
            dc.fillRect(rect, GetSysColor(COLOR_HIGHLIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else {
            dc.fillRect(rect, back);
        }
    } else {
        // A disabled grid shows neither selection nor focus, and the cell's own colours give way
        // to the disabled ones.
        dc.fillRect(rect, m_colDisabledBack);
        text = m_colDisabledText;
    }
    if ((cell->state & GVIS_DROPHILITED) && !m_printing) {
        dc.setPen(Qt::black);
        dc.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const UINT format = cell->format | EllipsisFlag(cell->ellipsis) | DT_EDITCONTROL | DT_NOPREFIX;
    const QFont& font = FontFor(cell->font);
    QRect textRect = rect;
    if (cell->type == GCT_BUTTON) {
        dc.setPen(text);
        DrawCellText(dc, *cell, rect.adjusted(m_margin, 0, -m_margin, 0), format, font);
        // The text is drawn here, and whoever is connected to drawButton can add to it with the
        // painter in the notification. That painter is valid only while the signal is being
        // handled.
        GridDrawNotification n;
        n.window = this;
        n.id = objectName().toInt();
        n.code = GVN_DRAWBUTTON;
        n.row = row;
        n.column = column;
        n.dc = &dc;
        n.rect = rect;
        Q_EMIT drawButton(n);
        return true;
    }
    if (cell->type == GCT_CHECKBOX || cell->type == GCT_PLUSMINUS) {
        // A box cell with an empty value shows no box, and BeginCellEdit does not toggle it
        // either.
        if (!cell->value.IsEmpty())
            DrawBox(dc, rect, *cell, enabled);
        // The room is kept whether or not a box was drawn, so the texts of a column stay in line.
        textRect.setLeft(rect.left() + m_checkBox.width() + 2 * m_margin);
    }
    if (!m_images.empty() && cell->image >= 0 && cell->image < static_cast<int>(m_images.size())) {
        const QPixmap& image = m_images[static_cast<size_t>(cell->image)];
        const int x = textRect.left() + m_margin / 2;
        dc.drawPixmap(x, textRect.top() + (textRect.height() - image.height()) / 2, image);
        textRect.setLeft(x + image.width());
    }
    dc.setPen(text);
    DrawCellText(dc, *cell, textRect.adjusted(m_margin, 0, -m_margin, 0), format, font);
    return true;
}

// =============================================================================================
// Title tips

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    if (IsSizing()) {
        // Without the button the release went to another window: the sizing is over.
        if (event->buttons() & Qt::LeftButton) {
            MoveSizingLine(event->pos());
            return;
        }
        CancelSizing();
    }
    // A move without a button only looks ahead: over a divider EnterDividerMode sets mode 8 or 6,
    // which the next press turns into sizing, and anywhere else the mode goes back to 0.
    if (event->buttons() == Qt::NoButton) {
        if (!EnterDividerMode(event->pos())) {
            viewport()->setCursor(Qt::ArrowCursor);
            m_mouseMode = 0;
            if (m_titleTips)
                ShowTitleTip(event->pos());
        }
        return;
    }
    if (IsAutoScrolling() && !viewport()->rect().contains(event->pos())) {
        // Leaving the window while selecting (the auto-scroll timer runs while the grid holds
        // the mouse): the selection may be dragged elsewhere.
        m_mouseMode = 11;
        NotifyBeginDrag();
        return;
    }
    // Mode 10 is a press on the focus cell that has not moved yet. The first move within that cell
    // makes it a drag.
    if (m_mouseMode == 10 && m_dragAndDrop && HitTestCell(event->pos(), true) == m_focus)
        m_mouseMode = 11;
    if (m_mouseMode == 11) {
        NotifyBeginDrag();
        return;
    }
    if (m_mouseMode == 3 || m_mouseMode == 4) {
        const auto [row, column] = HitTestCell(event->pos(), true);
        if (row >= 0 && column >= 0 && std::make_pair(row, column) != m_focus) {
            // Over a header part the focus keeps only the coordinate that lies in the body, while
            // the selection is extended to the nearest body row or column.
            MoveFocusCell(row < m_fixedRows ? -1 : row, column < m_fixedColumns ? -1 : column);
            ExtendSelection(std::max(row, m_fixedRows), std::max(column, m_fixedColumns));
        }
    }
}

void CGridCtrl::ShowTitleTip(const QPoint& point)
{
    // Header cells can have tips as well. The tip gets two rectangles, the room for the text to
    // the right of an image and the whole cell.
    const auto [row, column] = HitTestCell(point, true);
    const CGridCell* cell = GetCell(row, column);
    QRect rect;
    if (!cell || !GetCellRectangle(row, column, rect))
        return;
    QRect textRect = rect;
    if (!m_images.empty() && cell->image >= 0 && cell->image < static_cast<int>(m_images.size()))
        textRect.setLeft(textRect.left() + m_images[static_cast<size_t>(cell->image)].width() + m_margin);
    m_titleTip.ShowTip(textRect, cell->text, 0, &rect, &cell->font);
}

// =============================================================================================
// Editing

bool CGridCtrl::HasOpenEditor() const
{
    // An editor that has finished but has not been deleted yet does not count as open.
    auto* editor = dynamic_cast<InPlaceEditor*>(m_editor.data());
    return editor && !editor->IsEditFinished();
}

// Does nothing without an open editor, so callers need no test of their own. Ending an edit can
// lead back through OnEditorResult, which changes cells and sends notifications, so callers run
// this before they begin changing rows.
void CGridCtrl::FinishEditing()
{
    if (auto* editor = dynamic_cast<InPlaceEditor*>(m_editor.data()); editor && !editor->IsEditFinished())
        editor->FinishEdit();
}

// True means that there was a focus cell to edit, not that an editor was opened: a read-only cell
// also gives true.
bool CGridCtrl::EditFocusCell()
{
    if (!IsCell(m_focus))
        return false;
    BeginCellEdit(m_focus.first, m_focus.second, 0);
    return true;
}

// Starts an edit in the way the cell's type asks for. Buttons only notify, boxes change at once
// without an editor, and the other types get an editor widget over the cell. The key is what began
// the edit: VK_LBUTTON for the mouse, or the key or character typed. Mouse and space act alike.
void CGridCtrl::BeginCellEdit(int row, int column, int key)
{
    // Scrolling comes first, because the editor is placed on the cell's rectangle on screen and
    // because scrolling can end an edit.
    ScrollCellIntoView(row, column);
    CGridCell* cell = GetCell(row, column);
    if (!cell || !m_editable || (cell->state & GVIS_READONLY) || !IsCellInView(row, column))
        return;
    QRect cellRect;
    if (!GetCellRectangle(row, column, cellRect))
        return;
    const QRect rect = CellContentRect(cellRect);
    const CString text = GetItemText(row, column);
    const Variant value = GetItemValue(row, column);
    const bool mouseOrSpace = key == VK_LBUTTON || key == VK_SPACE;

    // Sends the same pair of GVN_BEGINEDIT and GVN_ENDEDIT as an editor would, so a listener sees
    // the change of a box as a complete edit.
    auto setBox = [&](bool state) {
        Notify(GVN_BEGINEDIT, row, column);
        SetItemValue(row, column, Variant(state));
        SetModified(true, row, column);
        Notify(GVN_ENDEDIT, row, column);
        RepaintCell(row, column);
    };
    switch (cell->type) {
    case GCT_BUTTON:
        if (mouseOrSpace)
            Notify(GVN_BEGINEDIT, row, column);
        // A button reports its click as GVN_BEGINEDIT alone; no GVN_ENDEDIT follows.
        return;
    case GCT_CHECKBOX:
        if (!value.IsEmpty() && mouseOrSpace) {
            const std::optional<bool> state = value.Type() == VT_BOOL ? std::optional<bool>(value.Bool()) : value.ToBool();
            // A value that cannot be read as a Boolean is switched on.
            setBox(state ? !*state : true);
        }
        return;
    case GCT_PLUSMINUS: {
        if (value.IsEmpty())
            return;
        const bool state = BoxState(value);
        bool wanted = state;
        // Mouse and space toggle, while plus and minus set a fixed state, so a plus on a box that
        // is already on changes nothing and sends nothing.
        if (mouseOrSpace)
            wanted = !state;
        else if (key == '+')
            wanted = true;
        else if (key == '-')
            wanted = false;
        if (wanted != state)
            setBox(wanted);
        return;
    }
    default: break;
    }

    const DWORD style = (cell->format & DT_RIGHT) ? ES_RIGHT : (cell->format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    const GridChoiceList choices = GetColumnChoices(column);
    QWidget* editor = nullptr;
    if (cell->type == GCT_CHOICE) {
        // Typing a character does not open a choice list; only the mouse or the space key does.
        if (!mouseOrSpace)
            return;
        Notify(GVN_BEGINEDIT, row, column);
        editor = new CInPlaceList(viewport(), rect, style, IDC_INPLACE_EDIT, row, column, *choices, value, key);
    } else if (cell->type == GCT_DATE) {
        Notify(GVN_BEGINEDIT, row, column);
        Variant date;
        // A value that does not convert to a date opens the editor with no date, as an empty value
        // does.
        const COleDateTime when = value.IsEmpty() || FAILED(value.ChangeType(VT_DATE, date)) ? COleDateTime::Null()
                                                                                            : COleDateTime(date.Date());
        editor = new CInPlaceDate(viewport(), rect, style, IDC_INPLACE_EDIT, row, column, when, key);
    } else if (cell->type == GCT_CURRENCY) {
        Notify(GVN_BEGINEDIT, row, column);
        Variant amount;
        const COleCurrency sum = value.IsEmpty() || FAILED(value.ChangeType(VT_CY, amount))
                                     ? COleCurrency::Null()
                                     : COleCurrency(amount.CurrencyValue());
        editor = new CInPlaceCurrency(viewport(), rect, style, IDC_INPLACE_EDIT, row, column, sum, key);
    } else {
        Notify(GVN_BEGINEDIT, row, column);
        // With Ctrl held, a click or space on a freely typed cell offers the column's choices as
        // texts to pick from, provided the column has any.
        if (mouseOrSpace && !choices->empty() && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
            QStringList texts;
            for (const GridChoice& choice : *choices)
                texts << choice.text;
            editor = new CInPlaceList(viewport(), rect, style, IDC_INPLACE_EDIT, row, column, texts, text, key);
        } else {
            const int kind = cell->type == GCT_INTEGER ? CInPlaceEdit::IntegerInput
                             : cell->type == GCT_REAL  ? CInPlaceEdit::RealInput
                                                       : CInPlaceEdit::TextInput;
            // Multi-line cells get a multi-line editor, and so does a cell whose type is not known
            // here.
            const bool multiLine = cell->type != GCT_TEXT && cell->type != GCT_INTEGER && cell->type != GCT_REAL;
            editor = new CInPlaceEdit(viewport(), rect, style, IDC_INPLACE_EDIT, row, column, text, key, kind, multiLine);
        }
    }
    m_editor = editor;
    if (auto* list = qobject_cast<CInPlaceList*>(editor))
        connect(list, &CInPlaceList::endEdit, this, &CGridCtrl::OnEditorResult);
    else if (auto* box = qobject_cast<CInPlaceEditBox*>(editor))
        connect(box, &CInPlaceEditBox::endEdit, this, &CGridCtrl::OnEditorResult);
}

// A result equal to the present value changes nothing, so leaving an editor without a change does
// not mark the cell as modified.
void CGridCtrl::OnEndEditValue(int row, int column, const Variant& value)
{
    if (value != GetItemValue(row, column)) {
        SetModified(true, row, column);
        SetItemValue(row, column, value);
    }
}

void CGridCtrl::OnEndEditText(int row, int column, const CString& text)
{
    if (text != GetItemText(row, column)) {
        SetModified(true, row, column);
        SetItemText(row, column, text);
    }
}

void CGridCtrl::OnEditorResult(const GridEditResult& result)
{
    const GridItem& item = result.item;
    const int row = item.row;
    const int column = item.column;
    // The row or column may have been removed while the editor was open. The result then has no
    // place to go and is dropped without a notification.
    if (!GetCell(row, column))
        return;
    bool changed = false;
    if (item.mask & GVIF_VALUE) {
        // The comparison has to come before OnEndEditValue, which overwrites the value that it
        // compares with.
        changed = item.value != GetItemValue(row, column);
        OnEndEditValue(row, column, item.value);
    }
    if (item.mask & GVIF_TEXT) {
        // A text marked as absent becomes a null string, which SetItemText again stores as absent.
        const CString text = item.textAbsent ? CString() : item.text;
        changed = changed || text != GetItemText(row, column);
        OnEndEditText(row, column, text);
    }
    RepaintCell(row, column);
    Notify(GVN_ENDEDIT, row, column);
    // A change in the new-row line makes it an ordinary row and puts a fresh line below.
    // SetRowCount adds the line to the count it is given, so 5 stored rows passed as 5 become 6.
    if (changed && m_newRowLine && row == static_cast<int>(m_rows.size()) - 1)
        SetRowCount(static_cast<int>(m_rows.size()));
    // The editor passes the key that ended the edit in userWord. The move comes last, because it
    // can change the focus and open the next editor.
    MoveOnAfterEdit(item.userWord);
}

// =============================================================================================
// Selection

void CGridCtrl::SelectCellRange(const GridCellRange& range)
{
    // Rebuilds the cell selection from nothing: old bits are cleared, the cells saved in
    // m_previousCells by a Ctrl click are put back, and the range is added, cut to the body. An
    // invalid range adds nothing, which is how a selection is cleared. Comparing with the old set
    // keeps GVN_SELCHANGED for real changes.
    const std::set<std::pair<int, int>> before = m_selectedCells;
    for (const auto& [row, column] : before)
        if (CGridCell* cell = GetCell(row, column))
            cell->state &= ~GVIS_SELECTED;
    m_selectedCells.clear();
    if (!m_singleRowSelection)
        for (const auto& [row, column] : m_previousCells)
            if (CGridCell* cell = GetCell(row, column)) {
                cell->state |= GVIS_SELECTED;
                m_selectedCells.insert({row, column});
            }
    if (range.IsValid()) {
        const int lastRow = std::min(range.maxRow, static_cast<int>(m_rows.size()) - 1);
        const int lastColumn = std::min(range.maxColumn, GetColumnCount() - 1);
        for (int row = std::max(range.minRow, m_fixedRows); row <= lastRow; ++row)
            for (int column = std::max(range.minColumn, m_fixedColumns); column <= lastColumn; ++column) {
                m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)]->state |= GVIS_SELECTED;
                m_selectedCells.insert({row, column});
            }
    }
    if (before != m_selectedCells) {
        viewport()->update();
        Notify(GVN_SELCHANGED);
    }
}

// The rows may be given in either order and are cut to the body. A pair of negative rows, such as
// -1 and -2, adds no row, because the lower bound is at least the first body row and the upper
// bound is negative.
void CGridCtrl::SelectRowRange(int first, int last)
{
    const std::set<int> before = m_selectedRows;
    m_selectedRows.clear();
    if (!m_singleRowSelection)
        m_selectedRows = m_previousRows;
    const int rows = static_cast<int>(m_rows.size());
    for (int row = std::max(std::min(first, last), m_fixedRows); row <= std::min(std::max(first, last), rows - 1); ++row)
        m_selectedRows.insert(row);
    if (before != m_selectedRows) {
        viewport()->update();
        Notify(GVN_SELCHANGED);
    }
}

// m_mouseMode decides what is selected: 1 the whole body, 2 whole columns, 3 rows and 4 a block of
// cells, where 2 to 4 run from the anchor to the given cell. Any other mode selects nothing.
// Callers outside a mouse operation set the mode for the call and put the old one back.
void CGridCtrl::ExtendSelection(int row, int column, bool forceSingleRow)
{
    if (!m_selectionAllowed)
        return;
    const int lastRow = static_cast<int>(m_rows.size()) - 1;
    const int lastColumn = GetColumnCount() - 1;
    // An anchor that is unset in one direction falls back to the given cell, so the range begins
    // there.
    const int anchorRow = m_anchor.first < 0 ? row : m_anchor.first;
    const int anchorColumn = m_anchor.second < 0 ? column : m_anchor.second;
    switch (m_mouseMode) {
    case 1: SelectCellRange({m_fixedRows, m_fixedColumns, lastRow, lastColumn}); return;
    case 2:
        SelectCellRange({m_fixedRows, std::min(anchorColumn, column), lastRow, std::max(anchorColumn, column)});
        return;
    case 3:
        if (m_listMode) {
            const bool single = m_singleRowSelection || forceSingleRow;
            std::set<int> wanted = single ? std::set<int>() : m_previousRows;
            const int from = single ? row : anchorRow;
            for (int r = std::max(std::min(from, row), m_fixedRows); r <= std::min(std::max(from, row), lastRow); ++r)
                wanted.insert(r);
            // The wanted rows are worked out beforehand, so that moving within the same row does
            // not send the two row notifications again.
            if (wanted == m_selectedRows)
                return;
            const int firstBefore = m_selectedRows.empty() ? -1 : *m_selectedRows.begin();
            Notify(GVN_ROWSELCHANGING, row, -1, firstBefore, -1);
            if (single) {
                // SelectRowRange adds the saved rows to its range. For a single row they are set
                // aside during the call, so that only this row ends up selected.
                const std::set<int> keep = m_previousRows;
                m_previousRows.clear();
                SelectRowRange(row, row);
                m_previousRows = keep;
            } else {
                SelectRowRange(from, row);
            }
            Notify(GVN_ROWSELCHANGED, row, -1, firstBefore, -1);
        } else {
            // Outside list mode a selected row is a block of cells across the body columns, not an
            // entry in m_selectedRows.
            SelectCellRange({std::min(anchorRow, row), m_fixedColumns, std::max(anchorRow, row), lastColumn});
        }
        return;
    case 4:
        SelectCellRange({std::min(anchorRow, row), std::min(anchorColumn, column), std::max(anchorRow, row),
                         std::max(anchorColumn, column)});
        return;
    default: return;
    }
}

// Selects one row from code by borrowing mode 3 for the call. The focus goes to the row without a
// column, unless it is in that row already. With alone set, rows saved from an earlier selection
// are not kept.
void CGridCtrl::SelectRow(int row, bool alone)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    if (m_focus.first != row)
        MoveFocusCell(row, -1);
    const int mode = m_mouseMode;
    m_mouseMode = 3;
    m_anchor = {row, -1};
    ExtendSelection(row, -1, alone);
    m_mouseMode = mode;
}

// Clearing also takes the focus away. Selecting takes cells or, in list mode, rows; a list that
// allows a single row leaves its selection as it is.
void CGridCtrl::SelectAll(bool select)
{
    if (!select) {
        SelectCellRange(GridCellRange());
        SelectRowRange(-1, -2);
        MoveFocusCell(-1, -1);
        return;
    }
    const int lastRow = static_cast<int>(m_rows.size()) - 1;
    if (!m_listMode)
        SelectCellRange({m_fixedRows, m_fixedColumns, lastRow, GetColumnCount() - 1});
    else if (!m_singleRowSelection)
        SelectRowRange(m_fixedRows, lastRow);
}

void CGridCtrl::SelectWholeGrid()
{
    if (!m_selectionAllowed)
        return;
    const GridCellRange all{m_fixedRows, m_fixedColumns, static_cast<int>(m_rows.size()) - 1, GetColumnCount() - 1};
    const size_t cells = all.IsValid() ? size_t(all.maxRow - all.minRow + 1) * size_t(all.maxColumn - all.minColumn + 1) : 0;
    // A selection with as many cells as the body has, 12 for 3 rows by 4 columns, is taken as
    // complete and not built again.
    if (m_selectedCells.size() != cells)
        SelectCellRange(all);
}

// In list mode a click on a heading sorts: a new column ascending, the same column again in the
// other direction. Otherwise it selects the column, or the whole body when the click falls in the
// corner above the header columns.
void CGridCtrl::OnHeaderRowClick(int row, int column)
{
    if (m_listMode) {
        if (m_headingClicks && column >= 0 && !(GetColumnFlags(column) & GCF_NOHEADERSORT)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            SortOnColumn(column, column == m_sortColumn ? !m_sortAscending : true);
            QApplication::restoreOverrideCursor();
            viewport()->update();
        }
        return;
    }
    const int mode = m_mouseMode;
    if (column < m_fixedColumns) {
        m_mouseMode = 1;
    } else {
        m_mouseMode = 2;
        m_anchor = {m_fixedRows, column};
    }
    ExtendSelection(row, column);
    m_mouseMode = mode;
}

// Selects the clicked row from its first to its last body column, or the whole body from the
// corner. The mode is borrowed for the call, as in SelectRow.
void CGridCtrl::OnHeaderColumnClick(int row, int column)
{
    const int mode = m_mouseMode;
    if (row < m_fixedRows) {
        m_mouseMode = 1;
        ExtendSelection(row, column);
    } else {
        m_mouseMode = 3;
        m_anchor = {row, m_fixedColumns};
        ExtendSelection(row, GetColumnCount() - 1);
    }
    m_mouseMode = mode;
}

// =============================================================================================
// Keys

bool CGridCtrl::IsShown(const std::pair<int, int>& cell) const
{
    // Column -1 stands for a focus on the whole row, which needs only a height. A row or column
    // outside the grid has the size -1 and so is not shown.
    return GetRowHeight(cell.first) > 0 && (cell.second < 0 || GetColumnWidth(cell.second) > 0);
}

// Makes one step for a key without looking at hidden rows or columns; KeyTarget repeats it to get
// past them. When there is nowhere to go it returns from, which the callers take as the sign to
// stop. A column of -1, the focus on a whole row, steps to the first or last body column.
std::pair<int, int> CGridCtrl::StepKey(int vkey, bool shift, bool ctrl, std::pair<int, int> from) const
{
    const int n = static_cast<int>(m_rows.size());
    const int m = GetColumnCount();
    const int fr = m_fixedRows;
    const int fc = m_fixedColumns;
    auto [r, c] = from;
    switch (vkey) {
    case VK_TAB:
        if (!shift) {
            if (c == -1)
                return fc < m ? std::make_pair(r, fc) : from;
            // Tab from the last column goes on in the first body column of the next row, and stays
            // put in the last row. Shift goes the same way backwards.
            if (c < m - 1)
                return {r, c + 1};
            return r < n - 1 ? std::make_pair(r + 1, fc) : from;
        }
        if (c == -1)
            return m - 1 >= fc ? std::make_pair(r, m - 1) : from;
        if (c > fc)
            return {r, c - 1};
        return r > fr ? std::make_pair(r - 1, m - 1) : from;
    case VK_LINEFEED:
        return r < n - 1 ? std::make_pair(r + 1, fc) : from;
    case VK_END:
        if (ctrl) {
            // Hidden rows at the bottom are passed over, so Ctrl+End lands on a row that can be
            // seen.
            int last = n - 1;
            while (last > fr && GetRowHeight(last) == 0)
                --last;
            return {std::max(last, fr), c};
        }
        return {r, m - 1};
    case VK_HOME: return ctrl ? std::make_pair(fr, c) : std::make_pair(r, fc);
    case VK_LEFT:
        if (c == -1)
            return m - 1 >= fc ? std::make_pair(r, m - 1) : from;
        return c > fc ? std::make_pair(r, c - 1) : from;
    case VK_UP: return r > fr ? std::make_pair(r - 1, c) : from;
    case VK_RIGHT:
        if (c == -1)
            return fc < m ? std::make_pair(r, fc) : from;
        return c < m - 1 ? std::make_pair(r, c + 1) : from;
    case VK_DOWN: return r < n - 1 ? std::make_pair(r + 1, c) : from;
    default: return from;
    }
}

std::pair<int, int> CGridCtrl::KeyTarget(int vkey, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int n = static_cast<int>(m_rows.size());
    const auto [r, c] = m_focus;
    if (vkey == VK_PRIOR || vkey == VK_NEXT) {
        // A page key scrolls first and then moves the focus by as many rows as the view moved:
        // when the first shown row goes from 10 to 25, a focus on row 12 goes to 27. A view that
        // could not move sends the focus to the first or last row.
        const int before = FirstShownRow();
        OnVScroll(vkey == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
        const int after = FirstShownRow();
        if (vkey == VK_PRIOR)
            return {after == before ? m_fixedRows : std::max(m_fixedRows, r - (before - after)), c};
        return {after == before ? n - 1 : std::min(n - 1, r + (after - before)), c};
    }
    if (ctrl && vkey == VK_END)
        OnVScroll(SB_BOTTOM);
    else if (ctrl && vkey == VK_HOME)
        OnVScroll(SB_TOP);
    std::pair<int, int> target = StepKey(vkey, shift, ctrl, m_focus);
    if (target == m_focus || IsShown(target))
        return target;
    if (vkey == VK_LINEFEED) {
        // A line feed goes to the first shown cell of the next shown row: down past rows of no
        // height, right past columns of no width; where there is none, the focus stays.
        int row = target.first;
        while (row < n - 1 && GetRowHeight(row) == 0)
            ++row;
        int column = target.second;
        while (column < GetColumnCount() - 1 && GetColumnWidth(column) == 0)
            ++column;
        const std::pair<int, int> shown{row, column};
        return IsShown(shown) ? shown : m_focus;
    }
    const int repeat = vkey == VK_HOME ? VK_LEFT : vkey == VK_END ? VK_RIGHT : vkey;
    // The step is repeated from the hidden cell until it reaches a shown one. A step that goes
    // nowhere ends the loop.
    while (!IsShown(target)) {
        const std::pair<int, int> next = StepKey(repeat, shift, false, target);
        if (next == target)
            break;
        target = next;
    }
    return target;
}

void CGridCtrl::OnKeyDown(int vkey, Qt::KeyboardModifiers modifiers)
{
    // The signal goes out for each key before the grid acts on it, also for keys that the grid
    // then ignores.
    Q_EMIT keyDown(vkey, modifiers);
    if (vkey == VK_ESCAPE && IsSizing()) {
        CancelSizing();
        return;
    }
    // Further keys need a focus row, and in a list that allows several selected rows a focus
    // column too.
    if (m_focus.first < 0 || (m_focus.second < 0 && m_listMode && !m_singleRowSelection))
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    if ((modifiers & Qt::ShiftModifier) && vkey == VK_INSERT) {
        OnPasteCommand();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        if (vkey == 'C' || vkey == VK_INSERT) {
            OnCopyCommand();
            return;
        }
        if (vkey == 'X') {
            OnCutCommand();
            return;
        }
        if (vkey == 'V') {
            OnPasteCommand();
            return;
        }
        if (vkey == 'A') {
            SelectAll(true);
            return;
        }
        if (vkey == VK_ADD) {
            FitAllColumnsToContents();
            viewport()->update();
            return;
        }
    }
    if (vkey == VK_F2) {
        // F2 passes on the space key, so it toggles a box and opens a choice list just as space
        // does.
        if (m_focus.second >= 0)
            BeginCellEdit(m_focus.first, m_focus.second, VK_SPACE);
        return;
    }
    const std::pair<int, int> target = KeyTarget(vkey, modifiers);
    if (target == m_focus)
        return;
    MoveFocusCell(target.first, target.second);
    // Only an idle grid selects here. The auto-scroll timer calls this method during a mouse
    // selection and extends the selection itself, in the mode that is under way.
    if (m_mouseMode == 0) {
        ClearPrevious();
        // Shift keeps the anchor, so the selection grows from it. With Tab, Shift means backwards
        // and not extending, so the anchor moves along.
        if (!shift || vkey == VK_TAB)
            m_anchor = target;
        const int mode = m_mouseMode;
        m_mouseMode = m_listMode ? 3 : 4;
        ExtendSelection(target.first, target.second);
        m_mouseMode = mode;
    }
    // A focus on a whole row has no column to scroll to, so the first body column stands in.
    ScrollCellIntoView(target.first, target.second < 0 ? m_fixedColumns : target.second);
}

void CGridCtrl::OnChar(int character, Qt::KeyboardModifiers modifiers)
{
    // Characters typed with Ctrl are commands, and while the mouse is in use typing must not open
    // an editor.
    if ((modifiers & Qt::ControlModifier) || m_mouseMode != 0 || !m_typingStartsEditing)
        return;
    // When Tab moves between cells it has been handled as a key and must not become the first
    // character of an edit.
    if (character == VK_TAB && m_tabMovesBetweenCells)
        return;
    if (IsCell(m_focus))
        BeginCellEdit(m_focus.first, m_focus.second, character);
}

namespace
{
// Translates a Qt key into the key number the grid works with. The result 0 means that the key has
// no meaning of its own here; its text can still reach OnChar through keyPressEvent.
int VirtualKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return 0x2E; // VK_DELETE
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Plus: return (event.modifiers() & Qt::KeypadModifier) ? VK_ADD : 0;
    case Qt::Key_Return:
    // Ctrl+Enter becomes a line feed, which moves to the first body column of the next row, while
    // Enter alone is left to open the editor.
    case Qt::Key_Enter: return (event.modifiers() & Qt::ControlModifier) ? VK_LINEFEED : VK_RETURN;
    default: break;
    }
    // Letters and digits are their own virtual keys, F1 to F12 follow one another from 0x70.
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return 'A' + (event.key() - Qt::Key_A);
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return '0' + (event.key() - Qt::Key_0);
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12)
        return 0x70 + (event.key() - Qt::Key_F1);
    return 0;
}
} // namespace

bool CGridCtrl::event(QEvent* event)
{
    // The grid wants Tab while Tab moves between cells and Ctrl is not held.
    if (event->type() == QEvent::KeyPress) {
        // Qt uses Tab to move between widgets before keyPressEvent is called, so it has to be
        // caught here.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_tabMovesBetweenCells &&
            !(key->modifiers() & Qt::ControlModifier)) {
            // Shift+Tab arrives as a key of its own. Shift is added to the modifiers so that
            // StepKey goes backwards.
            OnKeyDown(VK_TAB, key->key() == Qt::Key_Backtab ? key->modifiers() | Qt::ShiftModifier : key->modifiers());
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    const int vkey = VirtualKey(*event);
    // Return is not handed on as a key; it reaches the grid as a character below and opens the
    // editor.
    if (vkey != 0 && vkey != VK_RETURN)
        OnKeyDown(vkey, event->modifiers());
    const QString text = event->text();
    // A line feed has already moved the focus, and its character must not open an editor in the
    // new cell.
    if (vkey == VK_LINEFEED || text.size() != 1)
        return;
    const QChar c = text[0];
    if (c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\b'))
        OnChar(c == QLatin1Char('\r') ? VK_RETURN : c.unicode(), event->modifiers());
}

// Carries the key that ended an edit over to the grid and opens the editor in the cell it leads
// to, so a user can fill in one cell after another. Any other key, such as Escape, leaves the
// focus where it is.
void CGridCtrl::MoveOnAfterEdit(int key)
{
    switch (key) {
    case VK_TAB:
    case VK_LINEFEED:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: break;
    default: return;
    }
    // Only Shift is passed on, so that Ctrl held at the end of an edit does not turn the key into
    // a command.
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    const std::pair<int, int> start = m_focus;
    OnKeyDown(key, modifiers);
    // A key that cannot move (Tab from the last cell) ends editing there.
    if (m_focus == start)
        return;
    // The key with which read-only cells are skipped: sideways moves repeat themselves, a line
    // feed and End go on to the right, and Home to the left. Up, Down and the page keys give 0 and
    // stop at the first cell they reach.
    const int repeat = (key == VK_TAB || key == VK_LEFT || key == VK_RIGHT) ? key
                       : (key == VK_LINEFEED || key == VK_END)             ? VK_RIGHT
                       : key == VK_HOME                                    ? VK_LEFT
                                                                           : 0;
    while (repeat != 0 && (GetItemState(m_focus.first, m_focus.second) & GVIS_READONLY)) {
        const std::pair<int, int> before = m_focus;
        OnKeyDown(repeat, modifiers);
        // At the edge of the grid the key no longer moves the focus, and the loop would not end.
        if (m_focus == before)
            break;
    }
    if (IsCell(m_focus) && !(GetItemState(m_focus.first, m_focus.second) & GVIS_READONLY))
        BeginCellEdit(m_focus.first, m_focus.second, key);
}

// =============================================================================================
// Mouse

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::pair<int, int> cell = HitTestCell(event->pos(), true);
    // The release compares its point with m_downPoint to tell a click from a drag, and a double
    // click looks at m_downCell.
    m_downCell = cell;
    m_downPoint = event->pos();
    Notify(GVN_CLICK, cell.first, cell.second);
    if (!IsCell(cell))
        return;
    // A press that no move announced can still land on a divider.
    if (m_mouseMode == 0)
        EnterDividerMode(event->pos());
    // Modes 8 and 6 mean that the pointer is over a column or row divider. Adding 1 gives 9 or 7,
    // the modes in which the size is being dragged.
    if (m_mouseMode == 8 || m_mouseMode == 6) {
        // Over a divider: the press starts sizing that column (row).
        FinishEditing();
        setFocus(Qt::MouseFocusReason);
        m_sizing = m_mouseMode == 8 ? ColumnDividerAt(event->pos()) : RowDividerAt(event->pos());
        m_mouseMode = m_sizing < 0 ? 0 : m_mouseMode + 1;
        if (m_sizing >= 0)
            MoveSizingLine(event->pos());
        return;
    }
    // Shift keeps the old anchor, so the press extends the selection from there.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = cell;
    // Both are read now, because FinishEditing and setFocus below change what they report.
    const bool editing = HasOpenEditor();
    const bool hadFocus = hasFocus() || (m_editor && m_editor->hasFocus());
    FinishEditing();
    setFocus(Qt::MouseFocusReason);
    // A press on the focus cell is left open in mode 10: the release starts the edit, a move may
    // start a drag. If an editor was open, the press has done its work by closing it. Ctrl in a
    // list goes on, since it may take the row out of the selection.
    if (cell == m_focus && !(ctrl && m_listMode)) {
        if (!editing)
            m_mouseMode = 10;
        return;
    }
    const auto [row, column] = cell;
    if (row < m_fixedRows && !m_headingClicks)
        return;
    // Ctrl on a selected row of a list takes that row out of the selection, with the same
    // notifications as a selection, and drops the focus if it was there.
    if (m_listMode && !m_singleRowSelection && ctrl && row >= m_fixedRows && IsRowSelected(row)) {
        Notify(GVN_ROWSELCHANGING, row, -1, -1, -1);
        m_selectedRows.erase(row);
        viewport()->update();
        Notify(GVN_ROWSELCHANGED, row, -1, -1, -1);
        Notify(GVN_SELCHANGED);
        if (m_focus.first == row)
            MoveFocusCell(-1, -1);
        m_mouseMode = 0;
        return;
    }
    if (row < m_fixedRows)
        MoveFocusCell(-1, -1);
    else if (column < m_fixedColumns)
        MoveFocusCell(row, -1);
    else
        MoveFocusCell(row, column);
    if (m_dragAndDrop && hadFocus && row >= m_fixedRows) {
        // A press on the selection may begin dragging it; the release selects when it does not.
        const int state = GetItemState(row, column);
        // A cell with GVIS_CLICKEDIT is left out, because a press on it is meant to open its
        // editor further down.
        if (IsRowSelected(row) || ((state & GVIS_SELECTED) && !(state & GVIS_CLICKEDIT))) {
            m_mouseMode = 11;
            return;
        }
    }
    // Ctrl adds to the selection: the present one is saved, and SelectCellRange and SelectRowRange
    // put it back under the new range.
    if (ctrl) {
        m_previousCells = m_selectedCells;
        m_previousRows = m_selectedRows;
    }
    if (row < m_fixedRows) {
        OnHeaderRowClick(row, column);
    } else if (column < m_fixedColumns) {
        OnHeaderColumnClick(row, column);
    } else {
        m_mouseMode = m_listMode ? 3 : 4;
        ExtendSelection(row, column);
    }
    ClearPrevious();
    if (row >= m_fixedRows && column >= m_fixedColumns &&
        (m_clickStartsEditing || (GetItemState(row, column) & GVIS_CLICKEDIT))) {
        // The edit starts with the press, so the mode goes back to 0 and the release neither
        // selects nor starts another edit.
        m_mouseMode = 0;
        BeginCellEdit(row, column, VK_LBUTTON);
        return;
    }
    // The timer is made on first use and belongs to the grid. It asks for the pointer's position
    // itself, because a mouse resting outside the window sends no moves.
    if (!m_autoScroll) {
        m_autoScroll = new QTimer(this);
        m_autoScroll->setInterval(25);
        connect(m_autoScroll, &QTimer::timeout, this,
                [this] { OnAutoScrollTimer(viewport()->mapFromGlobal(QCursor::pos())); });
    }
    m_autoScroll->start();
}

bool CGridCtrl::IsAutoScrolling() const
{
    return m_autoScroll && m_autoScroll->isActive();
}

// Runs while the button is held and does nothing as long as the pointer is over the body. Outside
// it, each tick steps the focus one cell in that direction, which scrolls, and extends the
// selection to the cell at that edge.
void CGridCtrl::OnAutoScrollTimer(const QPoint& pointer)
{
    const QSize client = ClientSize();
    const int headerW = GetHeaderColumnsWidth();
    const int headerH = GetHeaderRowsHeight();
    // The pointer is pulled to the nearest body pixel, so a diagonal position outside still names
    // a row and a column.
    const int x = std::clamp(pointer.x(), headerW, std::max(headerW, client.width() - 1));
    const int y = std::clamp(pointer.y(), headerH, std::max(headerH, client.height() - 1));
    auto follow = [this](int vkey, const QPoint& edge) {
        OnKeyDown(vkey, Qt::NoModifier);
        const auto [row, column] = HitTestCell(edge, false);
        if (row >= 0 && (column >= 0 || m_listMode))
            ExtendSelection(row, column >= 0 ? column : m_focus.second);
    };
    if (pointer.y() >= client.height())
        follow(VK_DOWN, QPoint(x, client.height() - 1));
    else if (pointer.y() < headerH)
        follow(VK_UP, QPoint(x, headerH));
    // A list selects whole rows, so it does not follow the pointer sideways.
    if (m_listMode)
        return;
    if (pointer.x() >= client.width())
        follow(VK_RIGHT, QPoint(client.width() - 1, y));
    else if (pointer.x() < headerW)
        follow(VK_LEFT, QPoint(headerW, y));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (m_autoScroll)
        m_autoScroll->stop();
    RemoveSizingLine();
    // A press on a divider released at the same point leaves the size unchanged.
    if (IsSizing() && event->pos() != m_downPoint) {
        QPoint origin;
        const bool columns = m_mouseMode == 9;
        if (GetCellTopLeft(columns ? 0 : m_sizing, columns ? m_sizing : 0, origin)) {
            // The new size runs from the origin of the column or row to the pointer: a column that
            // starts at 100 and is released at 180 becomes 80 wide. A pointer left of the origin
            // gives 0, which hides the column.
            if (columns)
                SetColumnWidth(m_sizing, std::max(0, event->pos().x() - origin.x()));
            else
                SetRowHeight(m_sizing, std::max(0, event->pos().y() - origin.y()));
            FitColumnsToClient();
            UpdateScrollBars();
            viewport()->update();
        }
    }
    m_sizing = -1;
    viewport()->setCursor(Qt::ArrowCursor);
    // The press on the focus cell did not become a drag. It opens the editor or, where the cell
    // cannot be edited, selects the cell.
    if (m_mouseMode == 10 && IsCell(m_focus)) {
        const CGridCell* cell = GetCell(m_focus.first, m_focus.second);
        m_mouseMode = 0;
        if (cell && m_editable && !(cell->state & GVIS_READONLY)) {
            BeginCellEdit(m_focus.first, m_focus.second, VK_LBUTTON);
        } else {
            m_mouseMode = m_listMode ? 3 : 4;
            ExtendSelection(m_focus.first, m_focus.second);
        }
    }
    // After a drag the click belongs to where the button came up.
    const std::pair<int, int> clickCell = m_mouseMode == 11 ? HitTestCell(event->pos(), true) : m_downCell;
    // Mode 11 was a press on the selection that could have become a drag. As the button came up
    // over the grid instead, the selection that the press put off is made now.
    if (m_mouseMode == 11) {
        const auto [row, column] = HitTestCell(event->pos(), false);
        if (row >= 0 && (column >= 0 || m_listMode)) {
            m_mouseMode = m_listMode ? 3 : 4;
            ExtendSelection(row, column >= 0 ? column : m_focus.second);
        }
    }
    // The mode is back to 0 before clicked is emitted, so a handler finds the grid idle and may
    // start an edit or select.
    m_mouseMode = 0;
    if (IsCell(clickCell))
        Q_EMIT clicked();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::pair<int, int> cell = HitTestCell(event->pos(), true);
    Notify(GVN_DBLCLICK, cell.first, cell.second);
    // A double click on a divider fits that column to its contents; the row dividers work the same
    // way below.
    if (m_columnResizing && ColumnDividerAt(event->pos()) >= 0) {
        FitColumnToContents(ColumnDividerAt(event->pos()));
        viewport()->update();
        return;
    }
    if (m_rowResizing && RowDividerAt(event->pos()) >= 0) {
        FitRowToContents(RowDividerAt(event->pos()));
        viewport()->update();
        return;
    }
    // m_downCell still holds the first press of the double click, so the edit starts only if that
    // press was on a body cell.
    if (m_mouseMode == 0 && m_downCell.first >= m_fixedRows && m_downCell.second >= m_fixedColumns && IsCell(m_downCell) &&
        IsCell(m_focus))
        BeginCellEdit(m_focus.first, m_focus.second, VK_LBUTTON);
}

// =============================================================================================
// Sorting

int CGridCtrl::CompareCells(int rowA, int rowB, int column, bool chained)
{
    // An unknown column leaves the rows in their present order.
    if (column < 0 || column >= GetColumnCount())
        return rowA < rowB ? -1 : rowA > rowB ? 1 : 0;
    const Column& record = m_columns[static_cast<size_t>(column)];
    int result = 0;
    // A column marked GCF_NOTIEBREAK is passed over when it would only break a tie, but it still
    // counts when the sort is on that column.
    if (!(chained && (record.flags & GCF_NOTIEBREAK))) {
        // The type comes from the column's defaults and not from the cells. A column whose
        // defaults name no type is sorted as text.
        const int type = (record.defaults.mask & GVIF_TYPE) ? record.defaults.type : GCT_TEXT;
        // The collator is kept between calls, as a sort makes many comparisons, and takes the
        // current locale each time.
        static thread_local QCollator collator;
        collator.setLocale(QLocale());
        switch (type) {
        case GCT_TEXT:
        case GCT_MULTILINE: result = collator.compare(GetItemTextUpper(rowA, column), GetItemTextUpper(rowB, column)); break;
        case GCT_CHOICE: {
            // Choices are compared by the text the user sees and not by their value. A value
            // missing from the list counts as an empty text.
            auto choiceText = [&](int row) {
                const Variant value = GetItemValue(row, column);
                for (const GridChoice& choice : *GetColumnChoices(column))
                    if (choice.value == value)
                        return choice.text;
                return CString();
            };
            result = collator.compare(choiceText(rowA), choiceText(rowB));
            break;
        }
        case GCT_BUTTON:
        case GCT_PLUSMINUS: break;
        default: {
            // The texts read as values of the column's type, as setting them would.
            auto parse = [&](int row) {
                const CString text = GetItemText(row, column);
                // Check boxes give an empty value on both sides, so they compare as equal and the
                // order is left to the other columns.
                if (text.isEmpty() || type == GCT_CHECKBOX || type > GCT_PLUSMINUS)
                    return Variant();
                switch (type) {
                case GCT_INTEGER: return Variant(LeadingInteger(text));
                case GCT_REAL: return Variant(LeadingReal(text));
                case GCT_DATE: {
                    const COleDateTime date = ParseLocaleDate(text);
                    return date.IsValid() ? Variant::FromDate(date.Value()) : Variant();
                }
                case GCT_CURRENCY: {
                    const COleCurrency amount = ParseLocaleCurrency(text);
                    return amount.IsValid() ? Variant(amount.Value()) : Variant();
                }
                default: return Variant();
                }
            };
            const Variant a = parse(rowA);
            const Variant b = parse(rowB);
            // Empty cells come before filled ones in ascending order, and two empty ones are
            // equal.
            if (a.IsEmpty() || b.IsEmpty()) {
                result = a.IsEmpty() == b.IsEmpty() ? 0 : a.IsEmpty() ? -1 : 1;
            } else if (type == GCT_INTEGER) {
                result = a.Int32() < b.Int32() ? -1 : a.Int32() > b.Int32() ? 1 : 0;
            } else if (type == GCT_REAL || type == GCT_DATE) {
                const double x = type == GCT_REAL ? a.Double() : a.Date();
                const double y = type == GCT_REAL ? b.Double() : b.Date();
                result = x < y ? -1 : x > y ? 1 : 0;
            } else if (type == GCT_CURRENCY) {
                result = a.CurrencyValue() < b.CurrencyValue() ? -1 : a.CurrencyValue() > b.CurrencyValue() ? 1 : 0;
            }
            break;
        }
        }
    }
    if (result != 0)
        return result < 0 ? -1 : 1;
    // A tie is settled by the body columns from left to right, starting with the first one even
    // when the sort is on a later column.
    const int next = chained ? column + 1 : m_fixedColumns;
    if (next < GetColumnCount())
        return CompareCells(rowA, rowB, next, true);
    // Rows that agree in each compared column go by their index, so 0 is returned only for a row
    // compared with itself.
    return rowA < rowB ? -1 : rowA > rowB ? 1 : 0;
}

// Sorts in place through SwapRows, so that focus, anchor and selection travel with their rows. The
// comparison gets table indexes as they stand at that moment. The gap halves each time: for 10
// rows it is 5, 2 and then 1, where the last pass puts neighbours in order.
void CGridCtrl::ShellSort(int first, int count, bool ascending, const std::function<int(int, int)>& compare)
{
    if (count < 2)
        return;
    // Drawing is off, because each swap would otherwise update the viewport.
    const bool drawing = SetRedraw(false);
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = 0; i < count - gap; ++i) {
            // After a swap the smaller row may still be out of place further up, so it is compared
            // again one gap higher until the order fits.
            for (int j = i; j >= 0; j -= gap) {
                const int result = compare(first + j, first + j + gap);
                if (ascending ? result <= 0 : result >= 0)
                    break;
                SwapRows(first + j, first + j + gap);
            }
        }
    }
    SetRedraw(drawing);
    if (drawing)
        viewport()->update();
}

// The end is exclusive. A negative or too large one means up to the new-row line, which must stay
// last and is never sorted. The notifications frame the sort even when there is nothing to move.
bool CGridCtrl::SortRowRange(int column, bool ascending, int first, int end)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    const int rows = static_cast<int>(m_rows.size());
    const int line = (m_newRowLine && rows > 0) ? 1 : 0;
    if (end < 0 || end > rows - line)
        end = rows - line;
    first = std::max(first, 0);
    Notify(GVN_SORTSTARTING, -1, column);
    ShellSort(first, end - first, ascending, [this, column](int a, int b) { return CompareCells(a, b, column, false); });
    Notify(GVN_SORTENDED, -1, column);
    return true;
}

bool CGridCtrl::SortOnColumn(int column, bool ascending)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    // Remembered so that the next click on the same heading reverses the order.
    m_sortColumn = column;
    m_sortAscending = ascending;
    return SortRowRange(column, ascending, m_fixedRows, -1);
}

// Sorts the body by the caller's own comparison. It sends no sort notifications and leaves the
// remembered sort column as it was.
void CGridCtrl::SortRowsWith(const RowComparison& compare, bool ascending, void* userData)
{
    const int rows = static_cast<int>(m_rows.size());
    const int line = (m_newRowLine && rows > 0) ? 1 : 0;
    ShellSort(m_fixedRows, rows - line - m_fixedRows, ascending,
              [&compare, userData](int a, int b) { return compare(a, b, userData); });
}

// Exchanges two stored rows with their heights, cells and data, and moves focus, anchor and
// selection along, since those refer to rows by index.
bool CGridCtrl::SwapRows(int rowA, int rowB)
{
    const int rows = static_cast<int>(m_rows.size());
    if (rowA < 0 || rowB < 0 || rowA >= rows || rowB >= rows)
        return false;
    if (rowA == rowB)
        return true;
    std::swap(m_rows[static_cast<size_t>(rowA)], m_rows[static_cast<size_t>(rowB)]);
    auto swapNumber = [rowA, rowB](int row) { return row == rowA ? rowB : row == rowB ? rowA : row; };
    m_focus.first = swapNumber(m_focus.first);
    m_anchor.first = swapNumber(m_anchor.first);
    auto swapCells = [&](std::set<std::pair<int, int>>& cells) {
        std::set<std::pair<int, int>> moved;
        for (const auto& [row, column] : cells)
            moved.insert({swapNumber(row), column});
        cells.swap(moved);
    };
    auto swapRows = [&](std::set<int>& set) {
        const bool a = set.count(rowA) != 0;
        const bool b = set.count(rowB) != 0;
        // When both rows or neither are in the set, the swap leaves it unchanged.
        if (a != b) {
            set.erase(a ? rowA : rowB);
            set.insert(a ? rowB : rowA);
        }
    };
    swapCells(m_selectedCells);
    swapCells(m_previousCells);
    swapRows(m_selectedRows);
    swapRows(m_previousRows);
    InvalidateRowSums();
    if (m_drawing)
        viewport()->update();
    return true;
}

// =============================================================================================
// Clipboard

bool CGridCtrl::IsEditableCell(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell && m_editable && !(cell->state & GVIS_READONLY);
}

// Takes the smallest rectangle around the selected cells, with tabs between columns and line feeds
// between rows. Cells inside it that are not selected leave an empty field, so the columns stay in
// line: "a" at the top left and "b" at the bottom right of a two by two block give "a\t\n\tb". The
// caller owns the result.
QMimeData* CGridCtrl::CopySelectionText()
{
    GridCellRange range;
    for (const auto& [row, column] : m_selectedCells) {
        if (!range.IsValid()) {
            range = {row, column, row, column};
            continue;
        }
        range.minRow = std::min(range.minRow, row);
        range.maxRow = std::max(range.maxRow, row);
        range.minColumn = std::min(range.minColumn, column);
        range.maxColumn = std::max(range.maxColumn, column);
    }
    // Without a usable selection the focus cell is copied; without that either, the result is
    // null.
    if (!range.IsValid() || !GetCell(range.maxRow, range.maxColumn)) {
        if (!GetCell(m_focus.first, m_focus.second))
            return nullptr;
        range = {m_focus.first, m_focus.second, m_focus.first, m_focus.second};
    }
    const bool single = range.minRow == range.maxRow && range.minColumn == range.maxColumn;
    CString text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        for (int column = range.minColumn; column <= range.maxColumn; ++column) {
            const CGridCell* cell = GetCell(row, column);
            // A single cell is copied even when it is not marked as selected, as with the focus
            // cell. The stored text keeps its pilcrows, so a line break inside a cell does not
            // start a new row.
            if (cell && (single || (cell->state & GVIS_SELECTED)))
                text += cell->text;
            if (column < range.maxColumn)
                text += QLatin1Char('\t');
        }
        if (row < range.maxRow)
            text += QLatin1Char('\n');
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void CGridCtrl::CutSelection()
{
    if (!m_editable)
        return;
    // The loop works on a copy, because SetItemState takes each cell out of m_selectedCells as it
    // goes.
    std::vector<std::pair<int, int>> cells(m_selectedCells.begin(), m_selectedCells.end());
    if (cells.empty() && IsCell(m_focus))
        cells.push_back(m_focus);
    for (const auto& [row, column] : cells) {
        CGridCell* cell = GetCell(row, column);
        if (!IsEditableCell(row, column))
            continue;
        Notify(GVN_BEGINEDIT, row, column);
        // Cut takes the value with the text; the focus mark stays where it is.
        SetItemState(row, column, cell->state & GVIS_FOCUSED);
        cell->text.clear();
        cell->value.Clear();
        SetModified(true, row, column);
        Notify(GVN_ENDEDIT, row, column);
    }
    if (m_drawing)
        viewport()->update();
}

// Fills cells from the given one to the right and down. Nothing is pasted unless that first cell
// can be edited and the data holds text.
bool CGridCtrl::PasteClipboardText(int row, int column, const QMimeData* data)
{
    if (!IsEditableCell(row, column) || !data || !data->hasText())
        return false;
    CString text = data->text();
    // Anything from a null character on is cut off.
    if (const int zero = text.indexOf(QChar(0)); zero >= 0)
        text.truncate(zero);
    // Lines at line feeds, fields at each tab, so that what the grid copies comes back cell for
    // cell, empty ones included.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        QString content = lines[line];
        // Text from other programs often ends its lines with a carriage return and a line feed,
        // and the split has removed only the latter.
        if (content.endsWith(QLatin1Char('\r')))
            content.chop(1);
        if (content.isEmpty() && line == lines.size() - 1 && line > 0)
            break; // a final line feed ends the text
        const QStringList fields = content.split(QLatin1Char('\t'));
        for (int field = 0; field < fields.size(); ++field) {
            const int r = row + line;
            const int c = column + field;
            // Fields that fall outside the grid or on a read-only cell are skipped but still take
            // up their place, so the others land where they belong.
            if (!GetCell(r, c) || !IsEditableCell(r, c))
                continue;
            Notify(GVN_BEGINEDIT, r, c);
            // Blanks around a field are removed, and SetItemText derives the value of a typed cell
            // from the rest.
            SetItemText(r, c, fields[field].trimmed());
            SetModified(true, r, c);
            Notify(GVN_ENDEDIT, r, c);
            SetItemState(r, c, GetItemState(r, c) & ~GVIS_SELECTED);
        }
    }
    viewport()->update();
    return true;
}

void CGridCtrl::OnCopyCommand()
{
    // The clipboard takes over the data, so it is not deleted here.
    if (QMimeData* data = CopySelectionText())
        QGuiApplication::clipboard()->setMimeData(data);
}

void CGridCtrl::OnCutCommand()
{
    if (!m_editable)
        return;
    QMimeData* data = CopySelectionText();
    if (!data)
        return;
    // The text goes to the clipboard before the cells are emptied, since CutSelection clears what
    // was copied.
    QGuiApplication::clipboard()->setMimeData(data);
    CutSelection();
}

void CGridCtrl::OnPasteCommand()
{
    if (!m_editable)
        return;
    std::pair<int, int> target{-1, -1};
    if (!m_selectedCells.empty()) {
        // The first entry of the set has the topmost row, but the leftmost column may lie further
        // down, so it is searched for separately: {2, 5} and {3, 1} give {2, 1}.
        target = *m_selectedCells.begin();
        for (const auto& cell : m_selectedCells)
            target.second = std::min(target.second, cell.second);
    } else if (IsCell(m_focus)) {
        target = m_focus;
    } else {
        target = GetFirstShownCell();
    }
    PasteClipboardText(target.first, target.second, QGuiApplication::clipboard()->mimeData());
}

bool CGridCtrl::OnUpdateCopyCommand() const
{
    return !m_selectedCells.empty();
}

bool CGridCtrl::OnUpdateCutCommand() const
{
    return m_editable && !m_selectedCells.empty();
}

bool CGridCtrl::OnUpdatePasteCommand() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return IsEditableCell(m_focus.first, m_focus.second) && data && data->hasText();
}

// =============================================================================================
// Sizing rows and columns by their dividers

int CGridCtrl::ColumnDividerAt(const QPoint& point) const
{
    // Column dividers can be grabbed only in the header rows, so a press on a body cell never
    // starts sizing a column.
    if (point.y() >= GetHeaderRowsHeight())
        return -1;
    const auto [row, column] = HitTestCell(point, true);
    QRect rect;
    if (row < 0 || column < 0 || !GetCellRectangle(row, column, rect))
        return -1;
    // Near the left edge the divider is the previous column's.
    if (point.x() < rect.left() + kHiddenHitRange && column > 0)
        return column - 1;
    // For a column that covers the pixels 100 to 199, the points 100 to 102 belong to the previous
    // column's divider and 197 to 199 to its own.
    if (point.x() > rect.right() - kHiddenHitRange)
        return column;
    return -1;
}

// Sets the cursor and the mode that mousePressEvent turns into sizing. Columns are tested first,
// so in the corner a column divider wins over a row divider.
bool CGridCtrl::EnterDividerMode(const QPoint& point)
{
    if (m_columnResizing && ColumnDividerAt(point) >= 0) {
        viewport()->setCursor(Qt::SizeHorCursor);
        m_mouseMode = 8;
    } else if (m_rowResizing && RowDividerAt(point) >= 0) {
        viewport()->setCursor(Qt::SizeVerCursor);
        m_mouseMode = 6;
    } else {
        return false;
    }
    return true;
}

bool CGridCtrl::IsSizing() const
{
    return (m_mouseMode == 7 || m_mouseMode == 9) && m_sizing >= 0;
}

QRect CGridCtrl::SizingLineRect(int position) const
{
    const QSize client = viewport()->size();
    return m_mouseMode == 9 ? QRect(position, 0, 2, client.height()) : QRect(0, position, client.width(), 2);
}

void CGridCtrl::MoveSizingLine(const QPoint& pointer)
{
    const bool columns = m_mouseMode == 9;
    // The line stays right of (below) the origin of what is sized: it cannot become narrower than
    // nothing.
    QPoint origin;
    int position = columns ? pointer.x() : pointer.y();
    if (GetCellTopLeft(columns ? 0 : m_sizing, columns ? m_sizing : 0, origin))
        position = std::max(position, columns ? origin.x() : origin.y());
    if (position == m_sizingLine)
        return;
    // The line is drawn by inverting what lies under it, so the old place is repainted to get the
    // picture back.
    if (m_sizingLine >= 0)
        viewport()->update(SizingLineRect(m_sizingLine));
    m_sizingLine = position;
    viewport()->update(SizingLineRect(m_sizingLine));
}

void CGridCtrl::RemoveSizingLine()
{
    if (m_sizingLine < 0)
        return;
    viewport()->update(SizingLineRect(m_sizingLine));
    m_sizingLine = -1;
}

void CGridCtrl::CancelSizing()
{
    // This comes before the mode is reset, because SizingLineRect needs the mode to tell a
    // column's line from a row's.
    RemoveSizingLine();
    m_sizing = -1;
    m_mouseMode = 0;
    viewport()->setCursor(Qt::ArrowCursor);
}

// Gives up a mouse operation whose button release may never arrive. A size being dragged keeps its
// old value.
void CGridCtrl::OnCaptureLost()
{
    if (m_autoScroll)
        m_autoScroll->stop();
    if (IsSizing())
        CancelSizing();
}

// The counterpart of ColumnDividerAt for rows, active only over the header columns.
int CGridCtrl::RowDividerAt(const QPoint& point) const
{
    if (point.x() >= GetHeaderColumnsWidth())
        return -1;
    const auto [row, column] = HitTestCell(point, true);
    QRect rect;
    if (row < 0 || column < 0 || !GetCellRectangle(row, column, rect))
        return -1;
    if (point.y() < rect.top() + kHiddenHitRange && row > 0)
        return row - 1;
    if (point.y() > rect.bottom() - kHiddenHitRange)
        return row;
    return -1;
}

// =============================================================================================
// Drag and drop

void CGridCtrl::SetDropCell(const std::pair<int, int>& cell)
{
    // Only one cell carries the drop mark. A position of {-1, -1} takes it away, because GetCell
    // gives null for it and no new cell is marked.
    if (cell == m_dropCell)
        return;
    if (CGridCell* old = GetCell(m_dropCell.first, m_dropCell.second)) {
        old->state &= ~GVIS_DROPHILITED;
        RepaintCell(m_dropCell.first, m_dropCell.second);
    }
    m_dropCell = cell;
    if (CGridCell* now = GetCell(cell.first, cell.second)) {
        now->state |= GVIS_DROPHILITED;
        RepaintCell(cell.first, cell.second);
    }
}

// A drag is accepted only with text and only over a body cell that can be edited. Ctrl asks for a
// copy, otherwise a move is offered.
Qt::DropAction CGridCtrl::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    if (!m_dragAndDrop || !data || !data->hasText())
        return Qt::IgnoreAction;
    const std::pair<int, int> cell = HitTestCell(point, false);
    if (!IsEditableCell(cell.first, cell.second))
        return Qt::IgnoreAction;
    SetDropCell(cell);
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropAction CGridCtrl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    const std::pair<int, int> cell = HitTestCell(point, false);
    if (!m_dragAndDrop || !m_editable || !data || !data->hasText() || !IsEditableCell(cell.first, cell.second)) {
        // The mark is removed as soon as the pointer is over a place that takes no drop, so OnDrop
        // finds no target there.
        SetDropCell({-1, -1});
        return Qt::IgnoreAction;
    }
    SetDropCell(cell);
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

void CGridCtrl::OnDragLeave()
{
    SetDropCell({-1, -1});
}

bool CGridCtrl::OnDrop(const QMimeData* data, const QPoint& point)
{
    Q_UNUSED(point);
    // The target is the cell marked by the last drag move, not the cell under point, so the text
    // lands where the mark was seen.
    const std::pair<int, int> target = m_dropCell;
    if (!m_dragAndDrop || !IsEditableCell(target.first, target.second)) {
        SetDropCell({-1, -1});
        return false;
    }
    m_mouseMode = 0;
    // The mark goes before the paste, which reads and writes the state of the target cell.
    SetDropCell({-1, -1});
    return PasteClipboardText(target.first, target.second, data);
}

void CGridCtrl::NotifyBeginDrag()
{
    if (!m_dragAndDrop)
        return;
    int top = -1;
    int left = -1;
    for (const auto& [row, column] : m_selectedCells) {
        top = top < 0 ? row : std::min(top, row);
        left = left < 0 ? column : std::min(left, column);
    }
    if (!m_selectedRows.empty())
        top = top < 0 ? *m_selectedRows.begin() : std::min(top, *m_selectedRows.begin());
    // A result other than 0 from OnNotifyParent means that the drag has been dealt with there. The
    // position sent is the top and left of the selection, or -1 where nothing is selected.
    if (Notify(GVN_BEGINDRAG, top, left) == 0)
        OnBeginDrag();
}

void CGridCtrl::OnBeginDrag()
{
    // Without text to carry no drag starts, and the mouse mode stays as it is.
    QMimeData* data = CopySelectionText();
    if (!data)
        return;
    // The button release will not reach the grid during a drag, so the timer that it would have
    // stopped is stopped here.
    if (m_autoScroll)
        m_autoScroll->stop();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap image = MakeDragImage();
    if (!image.isNull())
        drag->setPixmap(image);
    // The drag manager takes the button release; the press that began it is over when exec returns.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_mouseMode = 0;
}
