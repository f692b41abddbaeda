/*
 * Shows image files, alone or as members of batches, as rows of a two-column grid: a thumbnail or
 * an expand box, then the name. Each row carries a heap-allocated ROW that tells its kind: a batch
 * row holds a batch, a member row has an index of 0 or more and follows its batch row, and a
 * single row has a negative index. Loops over members rely on that order and stop at the first
 * negative index. m_batchRows repeats the numbers of the batch rows, so code that inserts or
 * removes rows has to keep it in step.
 */
#include "Lumo/app/CFilesCtl.h"

#include "Lumo/app/GeneralSettings.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "platform/DeviceContext.h"
#include "platform/SystemMetrics.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{
constexpr QRgb kBoxCollapsed = qRgb(200, 200, 200);
constexpr QRgb kBoxExpanded = qRgb(180, 180, 180);
constexpr QRgb kBoxLight = qRgb(240, 240, 240);
constexpr QRgb kBoxDark = qRgb(32, 32, 32);
constexpr QRgb kBoxLine = qRgb(96, 96, 96);

int BaseWidth()
{
    // GetDialogBaseUnits packs two numbers into one value: the horizontal base unit in the low
    // word, the vertical one in the high word.
    return static_cast<int>(static_cast<unsigned>(GetDialogBaseUnits()) & 0xFFFF);
}

int BaseHeight()
{
    return static_cast<int>((static_cast<unsigned>(GetDialogBaseUnits()) >> 16) & 0xFFFF);
}

// Vertical dialog units in pixels.
int VerticalUnits(int units)
{
    // A vertical dialog unit is an eighth of the base height. With a base height of 16, 14 units
    // give 28 pixels and 12 units give 24; the division rounds down.
    return BaseHeight() * units / 8;
}
} // namespace

CFilesCtl::CFilesCtl(QWidget* parent) : CGridCtrl(parent)
{
    connect(this, &CGridCtrl::keyDown, this, [this] { OnGridKeyDown(); });
    PreSubclassWindow();
}

CFilesCtl::~CFilesCtl()
{
    // Has to happen here, while the object is still a CFilesCtl: the base destructor can no longer
    // reach this class's overrides.
    ReleaseRows();
}

int CFilesCtl::BatchRowHeight()
{
    return VerticalUnits(12);
}

int CFilesCtl::FileRowHeight()
{
    return VerticalUnits(14);
}

int CFilesCtl::ThumbnailColumnWidth()
{
    // The same number of vertical units as FileRowHeight(), which makes the thumbnail cell square.
    return VerticalUnits(14);
}

void CFilesCtl::PreSubclassWindow()
{
    CGridCtrl::PreSubclassWindow();
    m_gridLines = GVL_NONE;
    m_editable = false;
    m_listMode = true;
    m_singleRowSelection = false;
    m_headingClicks = false;
    m_noFocusFrame = true;
    m_fillClient = true;
    SetColumnCount(2);
    SetHeaderRowCount(0);
    SetHeaderColumnCount(0);
    SetColumnWidth(0, ThumbnailColumnWidth());
    GridItem thumbnail;
    thumbnail.mask = GVIF_TYPE | GVIF_FORMAT;
    thumbnail.type = GCT_BUTTON;
    thumbnail.format = DT_VCENTER | DT_SINGLELINE;
    SetColumnDefaults(0, thumbnail);
    SetStretchColumn(1);
    // Rows start without height; InsertFileRow and AddBatch give each new row its own height after
    // filling it.
    SetDefaultRowHeight(0);
    FitColumnsToClient();
}

// ---- Rows ------------------------------------------------------------------------------------

const CFilesCtl::ROW* CFilesCtl::GetRow(int row) const
{
    return GetRowPointer<ROW>(row);
}

std::shared_ptr<CImageFile> CFilesCtl::GetRowFile(int row) const
{
    const ROW* r = GetRow(row);
    return r ? r->file : nullptr;
}

std::shared_ptr<CBatch> CFilesCtl::GetRowBatch(int row) const
{
    const ROW* r = GetRow(row);
    return r ? r->batch : nullptr;
}

bool CFilesCtl::IsBatchRow(int row) const
{
    const ROW* r = GetRow(row);
    return r && r->batch;
}

bool CFilesCtl::IsExpanded(int row) const
{
    const ROW* r = GetRow(row);
    return r && r->batch && r->expanded;
}

int CFilesCtl::InsertFileRow(int position, const std::shared_ptr<CImageFile>& file, int index, int height)
{
    const int row = InsertRow(CString(), position);
    if (row < 0)
        return row;
    SetItemText(row, 1, file->GetName());
    // The row keeps this record as a raw pointer and owns it until OnDeleteRow deletes it.
    auto* record = new ROW;
    record->file = file;
    record->index = index;
    SetRowPointer(row, record);
    SetRowHeight(row, height);
    return row;
}

int CFilesCtl::CompareRows(int rowA, int rowB) const
{
    const ROW* a = GetRow(rowA);
    const ROW* b = GetRow(rowB);
    // Rows without a file, such as batch rows, count as equal to every other row.
    if (!a || !b || !a->file || !b->file)
        return 0;
    return CImageFile::CompareImageFiles(*a->file, *b->file, FilesSortBy, FilesSortNumerically, FilesSortReverse);
}

int CFilesCtl::AddFile(const std::shared_ptr<CImageFile>& file)
{
    if (!file)
        return -1;
    // The units that the bisection places the file among: every row, or, when the grid holds
    // batches, the batch rows (which take their members along) and the single rows. A batch is
    // compared by the file of its first member, so a new row never lands between a batch row
    // and its members.
    std::vector<int> units;
    if (!m_batchRows.empty()) {
        for (int row = 0; row < GetRowCount(); ++row) {
            const ROW* r = GetRow(row);
            if (r && r->index < 0)
                units.push_back(row);
        }
    }
    // Without batches the units stay empty and unit numbers are simply row numbers. With a batch
    // at row 0, members at 1 and 2 and single rows at 3 and 4, the units are 0, 3 and 4.
    const int count = units.empty() ? GetRowCount() : static_cast<int>(units.size());
    const auto unitRow = [&](int unit) { return units.empty() ? unit : units[static_cast<size_t>(unit)]; };
    const auto unitFile = [&](int unit) -> const CImageFile* {
        const int row = unitRow(unit);
        const ROW* r = GetRow(row);
        if (r && r->file)
            return r->file.get();
        // For a batch row the next row is its first member, unless the batch is empty; then that
        // row is a batch or single row with a negative index, or there is none.
        const ROW* first = GetRow(row + 1);
        return first && first->index >= 0 ? first->file.get() : nullptr;
    };
    // The bisection needs the units to be in order already, under the same sort settings that
    // CompareRows uses.
    int low = 0;
    int high = count;
    int place = -1;
    while (low != high) {
        const int middle = low + (high - low) / 2;
        const CImageFile* other = unitFile(middle);
        // A batch with no member sorts before every file.
        const int order = other ? CImageFile::CompareImageFiles(*file, *other, FilesSortBy, FilesSortNumerically,
                                                                FilesSortReverse)
                                : 1;
        if (order > 0) {
            low = middle + 1;
        } else if (order < 0) {
            high = middle;
        } else {
            // An equal file ends the search at once, so the new row goes directly before the one
            // that was hit, which need not be the first of several equal ones.
            place = middle;
            break;
        }
    }
    if (place < 0)
        place = low;
    // Turns the unit back into a row. With units 0, 3 and 4, place 1 inserts at row 3, after the
    // last member of the batch at row 0; place 3 appends at the end.
    const int position = place < count ? unitRow(place) : GetRowCount();
    const int row = InsertFileRow(position, file, -1, FileRowHeight());
    if (row >= 0) {
        // Batch rows from the insertion point on have moved down by one: after an insert at row 3,
        // batch rows 0 and 3 become 0 and 4.
        for (int& batchRow : m_batchRows)
            if (batchRow >= row)
                ++batchRow;
    }
    return row;
}

int CFilesCtl::AddBatch(const std::shared_ptr<CBatch>& batch, const QList<std::shared_ptr<CImageFileScript>>& images)
{
    if (!batch)
        return -1;
    const int row = InsertRow(CString());
    if (row < 0)
        return row;
    SetItemText(row, 1, batch->name);
    LOGFONT bold = GetItemFont(row, 1);
    bold.weight = FW_BOLD;
    SetItemFont(row, 1, bold);
    auto* record = new ROW;
    record->batch = batch;
    SetRowPointer(row, record);
    SetRowHeight(row, BatchRowHeight());
    m_batchRows.push_back(row);
    int index = 0;
    for (const std::shared_ptr<CImageFileScript>& image : images) {
        // A height of 0 keeps the members hidden until SetExpanded gives them one.
        if (image)
            InsertFileRow(row + 1 + index, image, index, 0);
        ++index;
    }
    return row;
}

void CFilesCtl::RebuildBatchRows()
{
    m_batchRows.clear();
    for (int row = 0; row < GetRowCount(); ++row)
        if (IsBatchRow(row))
            m_batchRows.push_back(row);
}

void CFilesCtl::OnDeleteRow(int row)
{
    delete GetRowPointer<ROW>(row);
    // Cleared so that the row does not keep a pointer to the deleted record.
    SetRowPointer(row, nullptr);
}

void CFilesCtl::RemoveSelectedRows()
{
    // SetRedraw hands back the previous state, which is restored below, so a caller that had
    // already switched drawing off keeps it off.
    const bool drawing = SetRedraw(false);
    bool batchRemoved = false;
    // The row number advances only when the row stays, because after a deletion the next row has
    // moved into its place.
    for (int row = 0; row < GetRowCount();) {
        const ROW* r = GetRow(row);
        bool remove = false;
        if (r && r->batch) {
            // Remembers the batch row's fate for the member rows behind it, which are removed with
            // it even when they are not selected themselves.
            batchRemoved = IsRowSelected(row);
            remove = batchRemoved;
        } else {
            if (!r || r->index < 0)
                batchRemoved = false;
            remove = IsRowSelected(row) || (r && r->index >= 0 && batchRemoved);
        }
        if (remove)
            DeleteRow(row);
        else
            ++row;
    }
    SetRedraw(drawing, true);
    // Deletions have shifted the row numbers, so the old entries no longer fit.
    RebuildBatchRows();
}

void CFilesCtl::RemoveAll()
{
    m_batchRows.clear();
    DeleteBodyRows();
}

void CFilesCtl::Sort()
{
    // Rows are compared by their files; a grid of batches keeps its order.
    if (!m_batchRows.empty())
        return;
    const bool drawing = SetRedraw(false);
    // Uses the current sort settings. After these change, the grid has to be sorted again before
    // AddFile can bisect it correctly.
    SortRowsWith([this](int a, int b, void*) { return CompareRows(a, b); }, true, nullptr);
    SetRedraw(drawing, true);
    RebuildBatchRows();
}

void CFilesCtl::ClearSelection()
{
    SelectAll(false);
}

void CFilesCtl::SetExpanded(int row, bool expanded)
{
    ROW* r = GetRowPointer<ROW>(row);
    if (!r || !r->batch)
        return;
    r->expanded = expanded;
    const bool drawing = SetRedraw(false);
    // Collapsing only sets the members' height to 0. They stay in the grid, so row numbers, and
    // with them m_batchRows, do not change.
    const int height = expanded ? FileRowHeight() : 0;
    for (int member = row + 1; member < GetRowCount(); ++member) {
        const ROW* m = GetRow(member);
        if (!m || m->index < 0)
            break;
        SetRowHeight(member, height);
    }
    SetRedraw(drawing, true);
}

// ---- What the page acts on -------------------------------------------------------------------

std::vector<int> CFilesCtl::GetSelectedFileRows() const
{
    // A selected batch row stands for all its members. With a selected batch at row 0, members at
    // 1 and 2 and an unselected single row at 3, the result is 1 and 2; the batch row itself is
    // not listed.
    std::vector<int> rows;
    bool batchSelected = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        const ROW* r = GetRow(row);
        if (!r)
            continue;
        if (r->batch) {
            batchSelected = IsRowSelected(row);
            continue;
        }
        // A single row after a batch's members does not belong to that batch.
        if (r->index < 0)
            batchSelected = false;
        if (IsRowSelected(row) || batchSelected)
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> CFilesCtl::GetSelectedBatchRows() const
{
    std::vector<int> rows;
    for (int row : SelectedRows())
        if (IsBatchRow(row))
            rows.push_back(row);
    return rows;
}

// Leaves out only the batch rows: a member row that is selected itself is listed like a single
// row.
std::vector<int> CFilesCtl::GetSelectedSingleRows() const
{
    std::vector<int> rows;
    for (int row : SelectedRows())
        if (row < GetRowCount() && !IsBatchRow(row))
            rows.push_back(row);
    return rows;
}

QList<std::shared_ptr<CImageFile>> CFilesCtl::GetBatchFiles(int row) const
{
    QList<std::shared_ptr<CImageFile>> files;
    if (!IsBatchRow(row))
        return files;
    for (int member = row + 1; member < GetRowCount(); ++member) {
        const ROW* m = GetRow(member);
        if (!m || m->index < 0)
            break;
        if (m->file)
            files.append(m->file);
    }
    return files;
}

// Picks the next file still to be loaded, the most visible first: shown rows that are selected,
// other shown rows, then selected rows outside the view and last the remaining ones. Outside the
// view, rows above come before rows below. Null means that no row has a file left in the NotLoaded
// state.
std::shared_ptr<CImageFile> CFilesCtl::NextFileToLoad() const
{
    const int count = GetRowCount();
    if (count == 0)
        return nullptr;
    const GridCellRange shown = GetShownBodyRange();
    int first = shown.minRow;
    int last = shown.maxRow;
    if (first < 0 || last < first) {
        // With no shown range the first two groups become 0 to -1 and are empty, while the third
        // runs from 0 to count - 1 and so covers every row.
        first = 0;
        last = -1;
    }
    last = std::min(last, count - 1);
    const auto pick = [&](int from, int to, bool selected) -> std::shared_ptr<CImageFile> {
        for (int row = from; row <= to; ++row) {
            if (IsRowSelected(row) != selected)
                continue;
            const ROW* r = GetRow(row);
            if (r && r->file && r->file->GetState() == CImageFile::NotLoaded)
                return r->file;
        }
        return nullptr;
    };
    // With rows 10 to 19 shown out of 50, the groups are 10 to 19, 0 to 9 and 20 to 49.
    const std::pair<int, int> groups[] = {{first, last}, {0, first - 1}, {last + 1, count - 1}};
    if (auto file = pick(groups[0].first, groups[0].second, true))
        return file;
    if (auto file = pick(groups[0].first, groups[0].second, false))
        return file;
    // Selection is the outer loop, so a selected row below the view comes before an unselected one
    // above it.
    for (const bool selected : {true, false})
        for (int group = 1; group <= 2; ++group)
            if (auto file = pick(groups[group].first, groups[group].second, selected))
                return file;
    return nullptr;
}

void CFilesCtl::RefreshFile(const std::shared_ptr<CImageFile>& file)
{
    if (!file)
        return;
    for (int row = 0; row < GetRowCount(); ++row) {
        ROW* r = GetRowPointer<ROW>(row);
        if (r && r->file == file) {
            // An empty image never matches the size DrawThumbnail asks for, so the next paint
            // draws the thumbnail anew. The loop goes on after a hit because several rows may hold
            // the same file.
            r->thumbnail = QImage();
            RepaintCell(row, 0);
        }
    }
}

// ---- Notifications ---------------------------------------------------------------------------

bool CFilesCtl::OnNotifyParent(GridNotification& notification, LRESULT&)
{
    switch (notification.code) {
    case GVN_CLICK:
        // A click in the first column of a batch row toggles the batch; on a file row it does
        // nothing here.
        if (notification.column == 0 && IsBatchRow(notification.row))
            SetExpanded(notification.row, !IsExpanded(notification.row));
        break;
    case GVN_DBLCLICK:
        if (notification.row != -1)
            Q_EMIT rowDoubleClicked(notification.row);
        break;
    case GVN_SELCHANGED:
        Q_EMIT selectionChanged();
        break;
    default:
        break;
    }
    return false;
}

void CFilesCtl::OnGridKeyDown()
{
    // A key may scroll or change rows in ways that leave parts of the thumbnails stale.
    viewport()->update();
    UpdateScrollBars();
}

// ---- Drawing ---------------------------------------------------------------------------------

void CFilesCtl::DrawThumbnail(QPainter& dc, ROW& row, const QRect& rect)
{
    // The thumbnail draws itself on a device context; it covers one pixel more to the right and
    // below, where the grid would draw its lines.
    const QSize size(rect.width() + 1, rect.height() + 1);
    // The stored image is reused as long as the cell keeps its size; a changed size leads to a new
    // drawing.
    if (row.thumbnail.size() != size) {
        std::unique_ptr<DeviceContext> picture =
            DeviceContext::CreateImage(size.width(), size.height(), logicalDpiX(), logicalDpiY());
        if (!picture)
            return;
        row.file->DrawThumbnail(*picture, QRect(QPoint(0, 0), size));
        const int state = row.file->GetState();
        // The picture of a file that is neither loaded nor failed is provisional. It is painted
        // but not stored, so that a later paint asks the file again.
        if (state != CImageFile::Loaded && state != CImageFile::Failed) {
            dc.drawImage(rect.topLeft(), *picture->Image());
            return;
        }
        row.thumbnail = picture->TakeImage();
    }
    dc.drawImage(rect.topLeft(), row.thumbnail);
}

void CFilesCtl::DrawBatchBox(QPainter& dc, const ROW& row, const QRect& rect)
{
    if (row.expanded) {
        dc.fillRect(rect, QColor(kBoxExpanded));
    } else {
        // Light lines at the top and left and dark ones at the bottom and right make the collapsed
        // cell look like a raised button.
        dc.fillRect(rect, QColor(kBoxCollapsed));
        dc.setPen(QColor(kBoxLight));
        dc.drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
        dc.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() - 1);
        dc.setPen(QColor(kBoxDark));
        dc.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        dc.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    }
    // The box is 6 by 6 dialog units, a horizontal unit being a quarter of the base width. Base
    // units of 8 and 16 give 12 by 12 pixels.
    const int width = BaseWidth() * 6 / 4;
    const int height = BaseHeight() * 6 / 8;
    const QRect box(rect.left() + (rect.width() - width) / 2, rect.top() + (rect.height() - height) / 2, width,
                    height);
    dc.fillRect(box, Qt::white);
    dc.setPen(QColor(kBoxLine));
    dc.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so it is shrunk to keep the frame inside the white box.
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    // The minus sign, and the bar that makes it a plus while the batch is collapsed.
    const int middleY = box.top() + box.height() / 2 - 1;
    // The bar is two pixels thick and keeps two pixels clear at each end. In a box 12 pixels high
    // it covers pixel rows 5 and 6, which is the exact middle.
    dc.fillRect(QRect(box.left() + 2, middleY, box.width() - 4, 2), QColor(kBoxLine));
    if (!row.expanded) {
        const int middleX = box.left() + box.width() / 2 - 1;
        dc.fillRect(QRect(middleX, box.top() + 2, 2, box.height() - 4), QColor(kBoxLine));
    }
}

bool CFilesCtl::PaintCell(QPainter& dc, int row, int column, const QRect& rect, bool erase)
{
    const ROW* r = GetRow(row);
    // Rows without a record, and painting while redraw is off, are left entirely to the base grid.
    if (!r || !GetRedraw())
        return CGridCtrl::PaintCell(dc, row, column, rect, erase);
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;
    // The record is fetched again as non-const because DrawThumbnail may store the finished image
    // in it.
    if (column == 0 && r->file && !r->batch)
        DrawThumbnail(dc, *GetRowPointer<ROW>(row), rect);
    else if (column == 0 && r->batch)
        DrawBatchBox(dc, *r, rect);
    else
        CGridCtrl::PaintCell(dc, row, column, rect, erase);
    if (r->batch && r->expanded) {
        // Underlines an expanded batch, painted last so that the cell's content does not cover it.
        // A base height of 16 gives 2 pixels; with rect.bottom() at 23 the strip fills pixel rows
        // 22 and 23.
        const int thickness = std::max(1, BaseHeight() / 8);
        dc.fillRect(QRect(rect.left(), rect.bottom() + 1 - thickness, rect.width(), thickness), QColor(kBoxLine));
    }
    return true;
}
