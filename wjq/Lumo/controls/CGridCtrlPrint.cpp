// Printing the grid: the page layout, the header and footer, and the rows drawn by the same cell
// painting as the screen, through the device context's painter in the page's logical units.

#include "Lumo/controls/CGridCtrl.h"

#include "platform/DeviceContext.h"
#include "platform/MessageBox.h"
#include "platform/PrintInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
// What the printer font's average character is measured over.
const QString kPrintSample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
constexpr int kPrintSampleLength = 52;

// Page furniture: header and footer bands of two character heights, a character height between
// the header and the heading rows and between the body and the footer, four average characters
// of margin on either side.
constexpr int kBandLines = 2;
constexpr int kLinesBesideRows = 6;
constexpr int kMarginChars = 4;

// The header's and footer's texts: the bold form of the printer font, black, nothing behind.
void UseBandFont(DeviceContext& dc, LOGFONT font)
{
    font.weight = FW_BOLD;
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
}

// Text vertically centred in a band from top, aligned at x by align (TA_LEFT, TA_CENTER, TA_RIGHT).
void BandText(DeviceContext& dc, int x, int top, int band, UINT align, const QString& text)
{
    dc.SetTextAlign(align | TA_TOP);
    dc.TextOut(x, top + (band - dc.GetTextMetrics().height) / 2, text);
}

void Rule(DeviceContext& dc, int left, int right, int y)
{
    dc.SelectPen(PenSpec{PS_SOLID, 0, RGB(0, 0, 0)});
    dc.MoveTo(QPoint(left, y));
    dc.LineTo(QPoint(right, y));
}

// Restores the context's drawing state when a part of the page is done.
class SavedDC
{
public:
    explicit SavedDC(DeviceContext& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedDC() { m_dc.RestoreDC(m_level); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    DeviceContext& m_dc;
    int m_level;
};
} // namespace

void CGridCtrl::BeginGridPrinting(DeviceContext& dc, PrintInfo& info)
{
    m_print = PrintLayout();
    if (GetRowCount() <= m_fixedRows)
        return;
    LOGFONT font;
    font.faceName = QStringLiteral("Times New Roman");
    font.height = -9;
    font.weight = FW_NORMAL;
    {
        // Measured in printer pixels; on the page the same numbers are logical units.
        SavedDC saved(dc);
        dc.SetMapMode(MM_TEXT);
        dc.SelectFont(font);
        m_print.charWidth = std::max(1, dc.GetTextExtent(kPrintSample).width() / kPrintSampleLength);
        m_print.charHeight = std::max(1, dc.GetTextMetrics().height);
    }
    m_print.font = font;
    const QSize device = dc.PixelSize();
    const qint64 width = std::clamp<qint64>(GetTotalColumnsWidth() + 2 * kMarginChars * m_print.charWidth, 1, INT_MAX / 2);
    const qint64 height = device.width() > 0 ? width * device.height() / device.width() : width;
    m_print.page = QSize(static_cast<int>(width), static_cast<int>(std::clamp<qint64>(height, 1, INT_MAX / 2)));
    m_print.rowsHeight = m_print.page.height() - kLinesBesideRows * m_print.charHeight - GetHeaderRowsHeight();

    // A row that does not fit opens the next page; a page that holds no row yet takes it whatever
    // its height, so no page is printed empty.
    m_print.pageRows.push_back(m_fixedRows);
    qint64 used = 0;
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        const int h = m_rows[static_cast<size_t>(row)].height;
        if (used > 0 && used + h > m_print.rowsHeight) {
            m_print.pageRows.push_back(row);
            used = 0;
        }
        used += h;
    }
    info.maxPage = static_cast<int>(m_print.pageRows.size());
}

bool CGridCtrl::PrintPageRows(int page, int& first, int& end) const
{
    const int pages = static_cast<int>(m_print.pageRows.size());
    if (page < 1 || page > pages)
        return false;
    first = m_print.pageRows[static_cast<size_t>(page - 1)];
    end = page < pages ? m_print.pageRows[static_cast<size_t>(page)] : GetRowCount();
    return true;
}

void CGridCtrl::PrintGridPage(DeviceContext& dc, PrintInfo& info)
{
    int first = 0, end = 0;
    if (!PrintPageRows(info.currentPage, first, end))
        return;
    SavedDC saved(dc);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(m_print.page);
    dc.SetViewportExt(dc.PixelSize());
    const bool wasPrinting = std::exchange(m_printing, true);
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_printing, wasPrinting};

    PrintPageHeader(dc, info);
    PrintHeadingRow(dc, info);
    const int top = (kBandLines + 1) * m_print.charHeight + GetHeaderRowsHeight();
    dc.Paint([&](QPainter& p) {
        // A row taller than a page is cut off above the footer.
        p.setClipRect(QRect(0, top, m_print.page.width(), std::max(0, m_print.rowsHeight)), Qt::IntersectClip);
        PrintRowBlock(p, first, end - 1, kMarginChars * m_print.charWidth, top);
    });
    PrintPageFooter(dc, info);
}

void CGridCtrl::EndGridPrinting(DeviceContext&, PrintInfo&)
{
    m_print = PrintLayout();
}

void CGridCtrl::PrintPageHeader(DeviceContext& dc, PrintInfo&)
{
    if (m_print.pageRows.empty())
        return;
    SavedDC saved(dc);
    const int left = kMarginChars * m_print.charWidth;
    const int right = m_print.page.width() - left;
    const int band = kBandLines * m_print.charHeight;
    QString windowTitle;
    for (const QWidget* w = parentWidget(); w && windowTitle.isEmpty(); w = w->parentWidget())
        windowTitle = w->windowTitle();
    UseBandFont(dc, m_print.font);
    BandText(dc, right, 0, band, TA_RIGHT, MessageBox::ApplicationName());
    BandText(dc, (left + right) / 2, 0, band, TA_CENTER, windowTitle);
    Rule(dc, left, right, band);
}

void CGridCtrl::PrintHeadingRow(DeviceContext& dc, PrintInfo&)
{
    if (m_print.pageRows.empty() || m_fixedRows == 0)
        return;
    const int top = (kBandLines + 1) * m_print.charHeight;
    dc.Paint([&](QPainter& p) { PrintRowBlock(p, 0, m_fixedRows - 1, kMarginChars * m_print.charWidth, top); });
}

void CGridCtrl::PrintPageFooter(DeviceContext& dc, PrintInfo& info)
{
    if (m_print.pageRows.empty())
        return;
    SavedDC saved(dc);
    const int left = kMarginChars * m_print.charWidth;
    const int right = m_print.page.width() - left;
    const int band = kBandLines * m_print.charHeight;
    const int top = m_print.page.height() - band;
    Rule(dc, left, right, top);
    UseBandFont(dc, m_print.font);
    BandText(dc, left, top, band, TA_LEFT, QStringLiteral("Page %1 of %2").arg(info.currentPage).arg(info.maxPage));
    BandText(dc, right, top, band, TA_RIGHT, QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
}

void CGridCtrl::PrintRowBlock(QPainter& dc, int firstRow, int lastRow, int x, int y)
{
    const int columns = GetColumnCount();
    if (firstRow > lastRow || columns == 0)
        return;
    const QRect everywhere(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4));
    if (lastRow < m_fixedRows) {
        PaintSpan(dc, everywhere, firstRow, lastRow, y, 0, columns - 1, x, true);
    } else {
        PaintSpan(dc, everywhere, firstRow, lastRow, y, 0, m_fixedColumns - 1, x, true);
        PaintSpan(dc, everywhere, firstRow, lastRow, y, m_fixedColumns, columns - 1, x + GetHeaderColumnsWidth(), false);
    }
    const qint64 height = RowEnds()[static_cast<size_t>(lastRow)] - RowStart(firstRow);
    const QRect block(x, y, static_cast<int>(std::min<qint64>(GetTotalColumnsWidth(), INT_MAX / 4)),
                      static_cast<int>(std::min<qint64>(height, INT_MAX / 4)));
    DrawGridLines(dc, GridCellRange{firstRow, 0, lastRow, columns - 1}, block);
}
