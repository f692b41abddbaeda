#pragma once
// The grid of files on the Manual tab's two sub-pages: one row per bitmap file, or per job file a
// bold batch row followed by one row per image or page of the job, shown or hidden by the
// plus/minus box in column 0 of the batch row. Column 0 shows the file's thumbnail, column 1 its
// name. Rows are kept in the order of the sort settings (FilesSortBy, FilesSortNumerically,
// FilesSortReverse); the grid tells the page which rows its Add button acts on and which file the
// background loader should read next, and reports selection changes and double clicks.
//
// Every row carries one ROW record as its row pointer, owned by the row and freed with it, which
// releases the row's batch and file. The grid's own notifications stay inside this control: the
// page hears only selectionChanged and rowDoubleClicked. User-interface thread only; nothing
// here reads a file (thumbnails come from the previews the loader put into the image files).

#include "Lumo/controls/CGridCtrl.h"

#include <QImage>
#include <QList>
#include <memory>
#include <vector>

class CBatch;
class CImageFile;
class CImageFileScript;

class CFilesCtl : public CGridCtrl
{
    Q_OBJECT

public:
    // The codes this control reports to its page (as the design's WM_NOTIFY codes).
    static constexpr int FCN_SELCHANGED = -200;
    static constexpr int FCN_DBLCLICK = -201;

    struct ROW
    {
        std::shared_ptr<CBatch> batch;     // a batch row (one job file)
        std::shared_ptr<CImageFile> file;  // a file row: a bitmap file, or one image of a job file
        bool expanded = false;             // batch row: its member rows are shown
        int index = -1;                    // member row: the position of its image in the job
        // The thumbnail as last drawn, kept once the file is loaded or has failed, so repaints
        // never go back to the file (whose preview may have been swapped out to disk since).
        QImage thumbnail;
    };

    explicit CFilesCtl(QWidget* parent = nullptr);
    // Frees every row's record.
    ~CFilesCtl() override;

    // The set-up of the control: no grid lines, read-only list of whole rows, several rows may be
    // selected, two columns (thumbnail, name) filling the client area. Call once after making it.
    void PreSubclassWindow() override;

    // Inserts a row for file at its sorted place (found by bisection); returns its row.
    int AddFile(const std::shared_ptr<CImageFile>& file);
    // Appends a batch row and, collapsed below it, one member row per image; returns the batch
    // row.
    int AddBatch(const std::shared_ptr<CBatch>& batch, const QList<std::shared_ptr<CImageFileScript>>& images);

    // Copies of the row's pointers; empty for a row that does not exist.
    std::shared_ptr<CImageFile> GetRowFile(int row) const;
    std::shared_ptr<CBatch> GetRowBatch(int row) const;
    // The row's record; null for a row that does not exist.
    const ROW* GetRow(int row) const;
    bool IsBatchRow(int row) const;
    bool IsExpanded(int row) const;
    // The rows of the batch rows, in increasing order.
    const std::vector<int>& GetBatchRows() const { return m_batchRows; }

    // The file rows to act on: the selected file rows and every member row of a selected batch
    // row, top to bottom.
    std::vector<int> GetSelectedFileRows() const;
    // The selected batch rows; the selected rows that are not batch rows.
    std::vector<int> GetSelectedBatchRows() const;
    std::vector<int> GetSelectedSingleRows() const;
    // The files of the member rows that follow the batch row, selected or not.
    QList<std::shared_ptr<CImageFile>> GetBatchFiles(int row) const;

    // Redraws the thumbnail of every row that shows file (after the loader read it or failed).
    void RefreshFile(const std::shared_ptr<CImageFile>& file);
    // The file the loader should read next: the first file not yet loaded among the visible
    // selected rows, then the visible ones, then the selected rows above and below them, then the
    // rest above and below; empty when every file is loaded, loading or failed.
    std::shared_ptr<CImageFile> NextFileToLoad() const;

    // Removes the selected rows; a selected batch row takes its member rows with it.
    void RemoveSelectedRows();
    // Removes every row (the folder changed).
    void RemoveAll();
    // Sorts the rows by the sort settings (the Bitmap Files page, whose grid has no batch rows).
    void Sort();
    void ClearSelection();
    // Shows or hides the member rows of a batch row (what a click on its box does).
    void SetExpanded(int row, bool expanded);

    // Heights in pixels from the dialog base units.
    static int BatchRowHeight();
    static int FileRowHeight();
    static int ThumbnailColumnWidth();

    bool PaintCell(QPainter& dc, int row, int column, const QRect& rect, bool erase) override;

Q_SIGNALS:
    // The selection changed (FCN_SELCHANGED).
    void selectionChanged();
    // A row was double-clicked (FCN_DBLCLICK).
    void rowDoubleClicked(int row);

protected:
    void OnDeleteRow(int row) override;
    bool OnNotifyParent(GridNotification& notification, LRESULT& result) override;

private:
    int InsertFileRow(int position, const std::shared_ptr<CImageFile>& file, int index, int height);
    int CompareRows(int rowA, int rowB) const;
    void RebuildBatchRows();
    void OnGridKeyDown();
    void DrawBatchBox(QPainter& dc, const ROW& row, const QRect& rect);
    void DrawThumbnail(QPainter& dc, ROW& row, const QRect& rect);

    std::vector<int> m_batchRows;
};
