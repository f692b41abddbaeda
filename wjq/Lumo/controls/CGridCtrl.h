#pragma once
// The typed table control: rows and columns of CGridCell objects, the first of them optionally
// fixed (headings that do not scroll). Every cell holds a value beside its text and a type that
// ties the two together; every column has a template for its new cells, a shared list of
// choices and sort flags; every row has a height and a slot for the owner's data. The grid keeps
// its own tables, selection and notifications; it is not a view over a Qt item model.
//
// Coordinates are those of the client area (the viewport, which sits inside the scroll bars).
// A cell's rectangle covers its whole width and height; the grid lines take its last column and
// row of pixels. Scroll positions are pixel offsets of the non-fixed part.
//
// Notifications go out through gridNotify after OnNotifyParent let them pass; a button cell's
// drawing hook is drawButton. The grid's own switches (m_editable, m_listMode, ...) are plain
// settings that the owner writes directly after making the grid, before it adds rows.
//
// The grid does not call its virtual operations from its destructor, where a derived grid is
// already gone: an owner whose rows refer to records of its own calls ReleaseRows() while it is
// still whole (that notifies GVN_ROWDELETED and calls OnDeleteRow for every row).

#include "Lumo/controls/CGridCell.h"
#include "Lumo/controls/CTitleTip.h"
#include "Lumo/controls/GridCellRange.h"
#include "Lumo/controls/GridChoice.h"
#include "Lumo/controls/GridDrawNotification.h"
#include "Lumo/controls/GridEditResult.h"
#include "Lumo/controls/GridItem.h"
#include "Lumo/controls/GridNotification.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class DeviceContext;
class QMimeData;
class QTimer;
class QPainter;
struct PrintInfo;

class CGridCtrl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr const char* ClassName = "wjqGridCtl";

    explicit CGridCtrl(QWidget* parent = nullptr);
    // Frees the cells without notifications (see ReleaseRows).
    ~CGridCtrl() override;

    // Nothing to register with Qt; kept so start-up reads as it always did. Always true.
    static bool RegisterWindowClass() { return true; }
    // What attaching the control to a dialog does: applies the grid's font, recomputes the
    // scroll bars.
    virtual void PreSubclassWindow();
    // What the window's destruction does to the rows: drawing off, editing ended, and for every
    // row in order GVN_ROWDELETED, OnDeleteRow and its cells freed; the grid is left without rows.
    void ReleaseRows();

    // ---- Counts ----
    // With a new-row line and all false, the line is left out.
    int GetRowCount(bool all = true) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    // n rows, plus the new-row line when the grid keeps one; false for a negative n.
    bool SetRowCount(int n);
    bool SetColumnCount(int n);
    bool SetHeaderRowCount(int n);
    bool SetHeaderColumnCount(int n);
    // Inserts a row at position (negative: at the end, before the new-row line) with heading
    // text in column 0; returns its number, -1 when the position is past the end.
    int InsertRow(const CString& heading, int position = -1);
    // False for rows outside the table and for the new-row line.
    bool DeleteRow(int row);
    // Removes every non-fixed row but the new-row line.
    void DeleteBodyRows();

    // ---- Sizes ----
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    // Negative sizes are refused.
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int column, int width);
    void SetDefaultRowHeight(int height) { m_defaultRowHeight = std::max(0, height); }
    int GetDefaultRowHeight() const { return m_defaultRowHeight; }
    int GetDefaultColumnWidth() const { return m_defaultColumnWidth; }
    int GetCellMargin() const { return m_margin; }
    int GetHeaderRowsHeight() const;
    int GetHeaderColumnsWidth() const;
    // Sums over all rows (columns), fixed ones included.
    qint64 GetTotalRowsHeight() const;
    qint64 GetTotalColumnsWidth() const;
    // The check box of types 7 and 9 (before the one pixel that drawing adds).
    QSize GetCheckBoxSize() const { return m_checkBox; }

    // ---- Rows and columns ----
    // The owner's value for a row; VT_EMPTY for a row out of range.
    bool SetRowData(int row, const Variant& data);
    Variant GetRowData(int row) const;
    // The owner's record for a row (a row holds either a value or a record); the grid never
    // frees it: the owner does in OnDeleteRow or on GVN_ROWDELETED. Null for a row out of range.
    bool SetRowPointer(int row, void* record);
    void* GetRowPointer(int row) const;
    template <typename T> T* GetRowPointer(int row) const { return static_cast<T*>(GetRowPointer(row)); }

    // Copies the item as the column's template for cells made later.
    bool SetColumnDefaults(int column, const GridItem& item);
    GridItem GetColumnDefaults(int column) const;
    bool SetColumnChoices(int column, GridChoiceList choices);
    bool SetColumnChoices(int column, std::vector<GridChoice> choices);
    // Empty for a column out of range.
    GridChoiceList GetColumnChoices(int column) const;
    bool SetColumnFlags(int column, int flags);
    int GetColumnFlags(int column) const;
    int GetColumnWeight(int column) const;

    // Fit modes: the column that takes the width left (-1: the last one), or all non-fixed
    // columns in proportion to their present widths.
    void SetStretchColumn(int column);
    void SetProportionalColumns();
    int GetFitMode() const { return m_fitMode; }
    int GetStretchColumn() const { return m_stretchColumn; }
    void FitColumnsToClient();

    // ---- Cells ----
    CGridCell* GetCell(int row, int column) const;
    bool SetItem(const GridItem& item);
    bool GetItem(GridItem& item, bool restoreLineBreaks = false) const;
    bool SetItemFont(int row, int column, const LOGFONT& font);
    LOGFONT GetItemFont(int row, int column) const;
    bool SetItemState(int row, int column, int state);
    int GetItemState(int row, int column) const;
    UINT GetItemFormat(int row, int column) const;
    int GetItemImage(int row, int column) const;

    bool GetModified() const { return m_modified; }
    // With a cell: sets or clears its modified bit (setting also marks the grid); without one the
    // grid's flag. Whenever the grid's flag ends up false, no cell stays marked.
    void SetModified(bool modified, int row = -1, int column = -1);

    bool GetRedraw() const { return m_drawing; }
    // Switches drawing; on from off repaints, with resetScrollBars also the scroll bars.
    // Returns the previous state.
    bool SetRedraw(bool on, bool resetScrollBars = false);
    void RepaintCell(int row, int column);

    // ---- Focus and selection (the data; the operator's side is the grid's key and mouse work) ----
    std::pair<int, int> GetFocusCell() const { return m_focus; }
    // Moves the focus; returns the previous focus cell.
    std::pair<int, int> MoveFocusCell(int row, int column);
    bool IsCellSelected(int row, int column) const;
    bool IsRowSelected(int row) const { return m_selectedRows.count(row) != 0; }
    const std::set<std::pair<int, int>>& SelectedCells() const { return m_selectedCells; }
    const std::set<int>& SelectedRows() const { return m_selectedRows; }
    // Replaces the row selection (list mode).
    void SetSelectedRows(const std::set<int>& rows);
    // Moves the focus and returns the previous focus cell.
    std::pair<int, int> PutFocusCell(int row, int column) { return MoveFocusCell(row, column); }
    // Focuses (row, -1) and selects the row; alone forces a single-row selection.
    void SelectRow(int row, bool alone);
    // false: no selection and no focus; true: every cell (list mode with several rows: every row).
    void SelectAll(bool select);
    // Selects every non-fixed cell when selection is allowed (the select-all command).
    virtual void SelectWholeGrid();
    // Marks exactly the cells of range (plus the Ctrl-click base); GVN_SELCHANGED on a change.
    void SelectCellRange(const GridCellRange& range);
    // The same for rows first..last in list mode.
    void SelectRowRange(int first, int last);
    // Extends the selection from the anchor to (row, column) by the mouse mode.
    void ExtendSelection(int row, int column, bool forceSingleRow = false);
    std::pair<int, int> GetAnchorCell() const { return m_anchor; }
    int GetMouseMode() const { return m_mouseMode; }
    // The inverted line that follows the pointer while a divider is dragged: x of a column's,
    // y of a row's; -1 when none is shown.
    int GetSizingLine() const { return m_sizingLine; }
    // A key press as WM_KEYDOWN brings it (virtual key VK_*, or 'A' to 'Z'); the key notification
    // goes first.
    void OnKeyDown(int vkey, Qt::KeyboardModifiers modifiers);
    // A typed character as WM_CHAR brings it: may start editing the focus cell.
    void OnChar(int character, Qt::KeyboardModifiers modifiers);
    // One tick of the auto-scroll timer (every 25 ms while the button is held on the cells):
    // with the pointer (client coordinates) below or above the cells, or outside list mode right
    // or left of them, the focus moves a cell that way and the selection follows to the edge.
    void OnAutoScrollTimer(const QPoint& pointer);
    bool IsAutoScrolling() const;
    // A click on a heading row or in a fixed column.
    virtual void OnHeaderRowClick(int row, int column);
    virtual void OnHeaderColumnClick(int row, int column);

    // ---- Layout ----
    // The first non-fixed row and column shown at the present scroll positions.
    std::pair<int, int> GetFirstShownCell() const;
    // From the first shown body cell to the last row and column that start inside the client
    // area; rect gets the client part they cover.
    GridCellRange GetShownBodyRange(QRect* rect = nullptr) const;
    // The client point of a cell's top-left corner; false for a non-fixed row or column scrolled
    // away before the first shown one, or a cell outside the table.
    bool GetCellTopLeft(int row, int column, QPoint& point) const;
    bool GetCellRectangle(int row, int column, QRect& rect) const;
    bool GetRangeRectangle(const GridCellRange& range, QRect& rect) const;
    // The cell under a client point ({-1, -1} parts where there is none).
    std::pair<int, int> HitTestCell(const QPoint& point, bool fixedAllowed = true) const;
    bool IsCellInView(int row, int column) const;
    void ScrollCellIntoView(int row, int column);
    void UpdateScrollBars();
    int GetScrollPos(int bar) const { return bar == SB_VERT ? m_vPos : m_hPos; }
    // The largest scroll position (0 when everything fits).
    int GetScrollLimit(int bar) const { return bar == SB_VERT ? m_vLimit : m_hLimit; }
    // Scroll requests (SB_*); trackPos is the position of SB_THUMBTRACK and SB_THUMBPOSITION.
    void OnVScroll(int request, int trackPos = 0);
    void OnHScroll(int request, int trackPos = 0);
    // Lines per wheel notch (-1: a page); read from the desktop when the grid is made.
    int GetWheelLines() const { return m_wheelLines; }
    void SetWheelLines(int lines) { m_wheelLines = lines; }

    virtual QSize MeasureCell(int row, int column);
    void FitColumnToContents(int column);
    void FitRowToContents(int row);
    void FitAllColumnsToContents();
    // A picture of the focus cell; null without one.
    virtual QPixmap MakeDragImage();

    // ---- Fonts and images ----
    // The grid's font, and every cell's (what WM_SETFONT did); sets the margin and the default
    // row height and column width from it.
    void SetGridFont(const LOGFONT& font);
    LOGFONT GetGridFont() const { return m_logFont; }
    // Pictures that cells show by index (all of one size); an empty list shows none.
    void SetImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetImageList() const { return m_images; }

    // ---- Texts and values (virtual: a derived grid may read and store otherwise) ----
    virtual CString GetItemText(int row, int column) const;
    virtual Variant GetItemValue(int row, int column) const;
    virtual CString GetItemTextUpper(int row, int column) const;
    // A null text stores an empty text marked absent; the value follows by type.
    virtual bool SetItemText(int row, int column, const CString& text);
    // The text follows by type.
    virtual bool SetItemValue(int row, int column, const Variant& value);

    // ---- Editing ----
    // True while an in-place editor of this grid has the focus.
    virtual bool HasOpenEditor() const;
    // Ends an open edit; its result is stored before this returns.
    virtual void FinishEditing();
    // Starts editing a cell by its type (key: a typed character, 1 for the mouse, 32 for Space
    // and F2, 0 from EditFocusCell, or the key that ended the previous edit).
    virtual void BeginCellEdit(int row, int column, int key);
    bool EditFocusCell();
    virtual void OnEndEditValue(int row, int column, const Variant& value);
    virtual void OnEndEditText(int row, int column, const CString& text);
    // What the grid does with an editor's result: stores it, redraws, notifies GVN_ENDEDIT and
    // grows the new-row line when it changed.
    void OnEditorResult(const GridEditResult& result);

    // ---- Drawing ----
    virtual void PaintGrid(QPainter& dc, const QRect& clip);
    virtual bool DrawHeaderCell(QPainter& dc, int row, int column, const QRect& rect, bool erase);
    virtual bool PaintCell(QPainter& dc, int row, int column, const QRect& rect, bool erase);
    // The rectangle a cell's content is drawn in: its rectangle less the pixels of the grid lines.
    QRect CellContentRect(const QRect& cellRect) const;

    // ---- Switches, written by the owner ----
    int m_gridLines = GVL_BOTH;
    bool m_editable = true;
    bool m_dragAndDrop = false;
    bool m_listMode = false;
    bool m_singleRowSelection = false;
    bool m_selectionAllowed = true;
    bool m_headingClicks = true;
    bool m_tabMovesBetweenCells = true;
    bool m_doubleBuffer = true;
    bool m_titleTips = true;
    bool m_newRowLine = false;
    bool m_noFocusFrame = false;
    bool m_typingStartsEditing = true;
    bool m_clickStartsEditing = false;
    bool m_fillClient = false;
    bool m_rowResizing = false;
    bool m_columnResizing = false;

    // ---- Colours (taken from the desktop when made and when its colours change) ----
    QColor m_colText, m_colDisabledText, m_colBack, m_colDisabledBack, m_colBeyond, m_colFixedText,
        m_colFixedDisabledText, m_colFixedBack, m_colGridLines;
    // Reads the colours from the desktop again.
    void OnSysColorChange();

    // ---- Sorting ----
    // Sorts every non-fixed row but the new-row line by column; remembers column and direction.
    bool SortOnColumn(int column, bool ascending);
    // Sorts rows first up to (not including) end (-1: up to the new-row line); GVN_SORTSTARTING
    // before and GVN_SORTENDED after. False for a column outside the table.
    bool SortRowRange(int column, bool ascending, int first, int end);
    // Sorts every non-fixed row but the new-row line with the caller's comparison; no notifications.
    using RowComparison = std::function<int(int rowA, int rowB, void* userData)>;
    void SortRowsWith(const RowComparison& compare, bool ascending, void* userData);
    // -1, 0 or 1: by the column's template type, ties broken by the following columns and
    // finally by the row numbers.
    virtual int CompareCells(int rowA, int rowB, int column, bool chained);
    // Exchanges two rows whole: cells, height, row data, focus and selection travel with them.
    bool SwapRows(int rowA, int rowB);

    // ---- Clipboard ----
    // The selection (or the focus cell) as text: cells separated by tabs, rows by line feeds,
    // unselected cells inside the selection's rectangle as empty fields. Null without cells.
    virtual QMimeData* CopySelectionText();
    // Empties the selected editable cells (the focus cell when none is selected): text and value.
    virtual void CutSelection();
    // Pastes tab-separated lines from data starting at (row, column) into the editable cells
    // that they reach. False when the start cell is missing or not editable or there is no text.
    virtual bool PasteClipboardText(int row, int column, const QMimeData* data);
    virtual void OnCopyCommand();
    virtual void OnCutCommand();
    virtual void OnPasteCommand();
    // Whether the commands can run now.
    virtual bool OnUpdateCopyCommand() const;
    virtual bool OnUpdateCutCommand() const;
    virtual bool OnUpdatePasteCommand() const;

    // ---- Drag and drop ----
    // What a CGridDropTarget bound to this grid forwards (client coordinates). Enter and over make
    // the editable cell under the point the drop cell (framed) and answer copy with Ctrl held,
    // else move; anything else answers no drop. A drop pastes the dragged text at the drop cell.
    virtual Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    virtual Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    virtual void OnDragLeave();
    virtual bool OnDrop(const QMimeData* data, const QPoint& point);
    std::pair<int, int> GetDropCell() const { return m_dropCell; }
    // After GVN_BEGINDRAG went out and was not kept: drags the selection's text (copy or move).
    virtual void OnBeginDrag();

    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }

    // ---- Printing, for a host that runs the print loop (PrintGridDocument is one) ----
    // A printed page is as wide as all the columns plus eight average characters of the printer
    // font, in the grid's own pixels, and as high as the printable area's proportions make it;
    // it holds a header, the heading rows, as many body rows (the new-row line included) as fit,
    // and a footer. The cells are drawn as on the screen, without focus frame or selection.
    // Lays out the pages on dc and puts their number into info.maxPage; nothing when only fixed
    // rows exist.
    virtual void BeginGridPrinting(DeviceContext& dc, PrintInfo& info);
    // Prints page info.currentPage onto the open page of dc; nothing for a page that the layout
    // does not have.
    virtual void PrintGridPage(DeviceContext& dc, PrintInfo& info);
    // Drops the layout and the printer font.
    virtual void EndGridPrinting(DeviceContext& dc, PrintInfo& info);
    // The parts of a page, in the page's logical units (PrintGridPage sets the mapping): the
    // application's title and the window's title above a line; the fixed rows; a line above
    // "Page n of m" and the date and time.
    virtual void PrintPageHeader(DeviceContext& dc, PrintInfo& info);
    virtual void PrintHeadingRow(DeviceContext& dc, PrintInfo& info);
    virtual void PrintPageFooter(DeviceContext& dc, PrintInfo& info);

Q_SIGNALS:
    void gridNotify(const GridNotification& notification);
    void drawButton(const GridDrawNotification& notification);
    // Every key press, before the grid handles it: the virtual key and the key's modifiers.
    void keyDown(int vkey, Qt::KeyboardModifiers modifiers);
    // After a left button release on a cell (what the design posted as WM_COMMAND).
    void clicked();

protected:
    // A new cell for a position: the grid's font, the format of the cell above (below the first
    // row), then the column's template by its mask.
    virtual CGridCell* NewCell(int row, int column);
    // GVN_CELLDESTROYED, ClearCell, then the cell is deleted.
    virtual void FreeCell(CGridCell* cell, int row, int column);
    // State 0 and an empty text; the value stays.
    virtual void ClearCell(CGridCell* cell, int row, int column);
    // Before a row's cells are destroyed; nothing here (a derived grid frees its row's record).
    virtual void OnDeleteRow(int row);
    // Returns true to let a notification go out; a derived grid may keep it (false) and set the
    // result that the sending operation gets.
    virtual bool OnNotifyParent(GridNotification& notification, LRESULT& result);

    // Sends a notification through OnNotifyParent; returns its result.
    LRESULT Notify(int code, int row = -1, int column = -1, int row2 = -1, int column2 = -1);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row
    {
        int height = 0;
        Variant data;
        void* record = nullptr;
        std::vector<std::unique_ptr<CGridCell>> cells;
    };
    struct Column
    {
        int width = 0;
        int weight = 0;
        GridItem defaults;
        GridChoiceList choices;
        int flags = 0;
    };

    void ApplyItem(CGridCell& cell, const GridItem& item) const;
    Row MakeRow(int row);
    void DestroyRowCells(int row);
    void ShiftRowsInSelection(int from, int delta, int dropped);
    void ClearCellModifiedBits();
    void Changed();
    bool ValidCell(int row, int column) const;

    // Kept sums of row heights and column widths: ends[i] is the sum over 0..i.
    const std::vector<qint64>& RowEnds() const;
    const std::vector<qint64>& ColumnEnds() const;
    qint64 RowStart(int row) const;
    qint64 ColumnStart(int column) const;
    void InvalidateRowSums() { m_rowSumsValid = false; }
    void InvalidateColumnSums() { m_columnSumsValid = false; }
    int FirstShownRow() const;
    int FirstShownColumn() const;
    QSize ClientSize() const;

    void DrawBackground(QPainter& dc, const QRect& client, const GridCellRange& shown, const QRect& shownRect);
    // Draws rows firstRow..lastRow from y down and columns firstColumn..lastColumn from x across,
    // as heading cells or as body cells, leaving out what lies outside clip and hidden rows and
    // columns.
    void PaintSpan(QPainter& dc, const QRect& clip, int firstRow, int lastRow, int y, int firstColumn, int lastColumn,
                   int x, bool header);
    // Draws rows firstRow..lastRow of every column with their grid lines, from (x, y) (printing).
    void PrintRowBlock(QPainter& dc, int firstRow, int lastRow, int x, int y);
    void DrawGridLines(QPainter& dc, const GridCellRange& shown, const QRect& shownRect);
    void DrawCellText(QPainter& dc, const CGridCell& cell, const QRect& rect, UINT format, const QFont& font);
    void DrawBox(QPainter& dc, const QRect& rect, const CGridCell& cell, bool enabled);
    const QFont& FontFor(const LOGFONT& font);
    QColor CellColour(COLORREF colour, const QColor& fallback) const;
    void OnScroll(bool vertical, int request, int trackPos);
    void ApplyScroll(bool vertical, int newPos, int lineShift);
    void SetScrollValue(bool vertical, int pos);
    void OnScrollAction(bool vertical, int action);
    void PostScroll(bool vertical, int request);
    void ShowTitleTip(const QPoint& point);

    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_margin = 0;
    int m_defaultRowHeight = 0;
    int m_defaultColumnWidth = 0;
    QSize m_checkBox;
    int m_vPos = 0;
    int m_hPos = 0;
    int m_vLimit = 0;
    int m_hLimit = 0;
    int m_fitMode = GFIT_NONE;
    int m_stretchColumn = -1;
    bool m_drawing = true;
    bool m_modified = false;
    bool m_inResize = false;
    bool m_inScrollBars = false;
    bool m_settingFont = false;

    std::pair<int, int> m_focus{-1, -1};
    std::pair<int, int> m_anchor{-1, -1};
    std::set<std::pair<int, int>> m_selectedCells;
    std::set<std::pair<int, int>> m_previousCells;
    std::set<int> m_selectedRows;
    std::set<int> m_previousRows;

    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_wheelLines = 3;
    int m_wheelRest = 0;
    int m_mouseMode = 0;
    QTimer* m_autoScroll = nullptr;
    int m_sizing = -1;      // the column or row being sized
    QPoint m_downPoint;
    // The column (row) whose divider lies under point in the heading rows (columns), -1 none.
    int ColumnDividerAt(const QPoint& point) const;
    int RowDividerAt(const QPoint& point) const;
    // While a divider is dragged (modes 9 and 7) an inverted line two pixels wide follows the
    // pointer across the client area, at m_sizingLine (x for a column, y for a row; -1: none).
    int m_sizingLine = -1;
    // Over a divider that sizing is on for: the sizing cursor and mode 8 (column) or 6 (row);
    // false elsewhere, leaving both alone.
    bool EnterDividerMode(const QPoint& point);
    bool IsSizing() const;
    QRect SizingLineRect(int position) const;
    void MoveSizingLine(const QPoint& pointer);
    void RemoveSizingLine();
    // Ends the drag without sizing anything (Escape, or the pointer taken away).
    void CancelSizing();
    // Another window took the pointer (the grid lost the keyboard focus to it): the auto-scroll
    // timer and any sizing stop.
    void OnCaptureLost();
    std::pair<int, int> m_downCell{-1, -1};
    std::pair<int, int> m_dropCell{-1, -1};
    // The highlight moves to cell ({-1, -1}: removed).
    void SetDropCell(const std::pair<int, int>& cell);
    void NotifyBeginDrag();

    // The focus cell a key moves to from (row, column); hidden rows and columns are passed over.
    std::pair<int, int> KeyTarget(int vkey, Qt::KeyboardModifiers modifiers);
    std::pair<int, int> StepKey(int vkey, bool shift, bool ctrl, std::pair<int, int> from) const;
    bool IsShown(const std::pair<int, int>& cell) const;
    void ClearPrevious() { m_previousCells.clear(); m_previousRows.clear(); }
    // Moves on after an edit that ended with key.
    void MoveOnAfterEdit(int key);
    bool IsEditableCell(int row, int column) const;
    void ShellSort(int first, int count, bool ascending, const std::function<int(int, int)>& compare);

    LOGFONT m_logFont;
    QFont m_font;
    std::vector<std::pair<LOGFONT, QFont>> m_fontCache;
    std::vector<QPixmap> m_images;

    mutable std::vector<qint64> m_rowEnds;
    mutable std::vector<qint64> m_columnEnds;
    mutable bool m_rowSumsValid = false;
    mutable bool m_columnSumsValid = false;

    CTitleTip m_titleTip;
    QPointer<QWidget> m_editor;
    bool m_printing = false;

    // The printed pages as BeginGridPrinting laid them out (no pages: not printing).
    struct PrintLayout
    {
        LOGFONT font;
        int charWidth = 0;  // the printer font's average character
        int charHeight = 0;
        QSize page;         // logical units
        int rowsHeight = 0; // what a page has for body rows
        std::vector<int> pageRows; // the first body row of each page
    };
    PrintLayout m_print;
    // Page's body rows [first, end); false for a page the layout does not have.
    bool PrintPageRows(int page, int& first, int& end) const;
};
