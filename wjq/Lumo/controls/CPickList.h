#pragma once
// An owner-drawn list of text rows with one selected row: separators, greyed rows, its own
// vertical scroll bar, selection by keys and mouse, optionally by hovering, and optionally a
// size grip in the bottom-right corner. The grid's drop-down editor derives from it.
//
// Signals, in the order they come: selChanged when a click, hovering or SetCurSel moved the
// selection (the keys move it silently); clicked after a click on a row (after OnItemClick);
// doubleClicked when the selected row was double-clicked (after OnItemDoubleClick);
// focusGained and focusLost.

#include "Lumo/controls/WindowStyles.h"
#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

#include <QRect>
#include <QWidget>

#include <vector>

class QScrollBar;

// The pick list's own styles (low bits of its window style).
constexpr DWORD PLS_HOVERSELECT = 0x1; // a mouse move over a row selects it; a click does not activate
constexpr DWORD PLS_SIZEGRIP = 0x2;    // the size grip is shown and can be dragged

class CPickList : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* ClassName = "wjqPickListCtl";

    explicit CPickList(QWidget* parent = nullptr);
    ~CPickList() override;

    // Nothing to register with Qt; kept so start-up reads as it always did. Always true.
    static bool RegisterWindowClass() { return true; }

    // Makes the window: style holds PLS_* bits and WS_POPUP (a frameless tool window that does not
    // take the activation; rect is then in screen coordinates), WS_BORDER (a one-pixel frame) and
    // WS_VISIBLE. id becomes the objectName. Returns true.
    bool Create(DWORD style, const QRect& rect, QWidget* parent, int id);

    // Appends a row (a null text makes a separator) and selects it when asked; returns its index.
    int AddItem(const CString& text, bool greyed, bool select);
    int AddSeparator() { return AddItem(CString(), false, false); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsSeparator(int row) const;
    // The row's value; a shared empty value for a row out of range.
    const Variant& GetItemValue(int row) const;
    // Copies value into the row; rows out of range are ignored.
    void SetItemValue(int row, const Variant& value);
    CString GetItemText(int row) const;

    // The selected row, -1 for none.
    int GetCurSel() const { return m_selected; }
    // Selects the row; ignored when out of range or already selected, otherwise selChanged
    // follows. Returns row.
    int SetCurSel(int row);
    // The length of the selected row's text plus 1 (1 when nothing is selected).
    int GetSelTextLength() const;
    // The selected row's text (empty when nothing is selected).
    CString GetSelText() const;

    // The first visible row; it is kept within 0 and count - visible rows.
    int GetTopIndex() const { return m_top; }
    void SetTopIndex(int row);
    // Rows that fit in the client area.
    int GetVisibleRows() const;
    int GetRowHeight() const;
    // The client area within the window: inside the one-pixel frame of WS_BORDER. Rows, the grip
    // and the points below are in client coordinates, whose origin is its top-left corner.
    QRect ClientRect() const;
    QPoint ToClient(const QPoint& windowPoint) const;
    // The row under a point of the client area, -1 when no row is there.
    int RowFromPoint(const QPoint& point) const;
    // The rectangle of a visible row position in client coordinates.
    QRect RowRect(int row) const;

    // With the switch off, adding rows does not recalculate the scroll bar; turning it on does.
    void SetRedraw(bool redraw);
    DWORD GetStyle() const { return m_style; }
    bool IsScrollBarShown() const { return m_scrollShown; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    // The bottom-right square that starts a resize (empty without PLS_SIZEGRIP).
    QRect GripRect() const;

Q_SIGNALS:
    void selChanged();
    void clicked(int row);
    void doubleClicked(int row);
    void focusGained();
    void focusLost();

protected:
    // A row was clicked (and selected); nothing here.
    virtual void OnItemClick(int row);
    // The selected row was double-clicked; nothing here.
    virtual void OnItemDoubleClick(int row);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Selects row and scrolls it into view; notify sends selChanged when it changed.
    bool Select(int row, bool notify);

private:
    struct Item
    {
        bool separator = false;
        CString text;
        Variant value;
        bool greyed = false;
    };

    void EnsureScrollBar();
    void RecalcScrollBar();
    void ScrollIntoView(int row);
    void OnScrollAction(int action);

    std::vector<Item> m_items;
    QScrollBar* m_scroll = nullptr;
    DWORD m_style = 0;
    int m_top = 0;
    int m_selected = -1;
    mutable int m_rowHeight = -1;
    int m_scrollWidth;
    int m_gripWidth;
    int m_gripHeight;
    bool m_scrollShown = false;
    bool m_redraw = true;
    bool m_resizing = false;
    QPoint m_resizeStart;
    QRect m_resizeRect;
};
