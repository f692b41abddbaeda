#pragma once
// Shared by the grid suites: a grid that writes down its notifications and its OnDeleteRow calls
// in order, and a shown window holding one with a fixed font and fixed sizes.

#include "Lumo/controls/CGridCtrl.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

// Notifications as "code row,column[,row2,column2]" (second positions only when set), and
// "OnDeleteRow r" for the virtual call.
class RecordingGrid : public CGridCtrl
{
public:
    explicit RecordingGrid(QWidget* parent = nullptr) : CGridCtrl(parent)
    {
        connect(this, &CGridCtrl::gridNotify, [this](const GridNotification& n) {
            if (n.code == GVN_CELLDESTROYED && !logCellsDestroyed)
                return;
            QString entry = QStringLiteral("%1 %2,%3").arg(n.code).arg(n.row).arg(n.column);
            if (n.row2 != -1 || n.column2 != -1)
                entry += QStringLiteral(",%1,%2").arg(n.row2).arg(n.column2);
            log.Add(entry);
        });
    }

    // The row data of each deleted row as OnDeleteRow saw it.
    QStringList deletedData;
    SignalLog log;
    bool logCellsDestroyed = false;

protected:
    void OnDeleteRow(int row) override
    {
        log.Add(QStringLiteral("OnDeleteRow %1").arg(row));
        deletedData << GetRowData(row).ToString().value_or(QStringLiteral("?"));
    }
};

// The centre of a cell in viewport coordinates.
inline QPoint CellCentre(CGridCtrl* grid, int row, int column)
{
    QRect rect;
    EXPECT_TRUE(grid->GetCellRectangle(row, column, rect));
    return rect.center();
}

// A 12-pixel font, so that sizes do not depend on the desktop.
inline LOGFONT TestFont()
{
    LOGFONT font;
    font.height = -12;
    font.faceName = QStringLiteral("DejaVu Sans");
    return font;
}

// A grid of rows x columns in a shown window, client size w x h; rows 20 high, columns 50 wide
// unless asked otherwise.
struct GridWindow
{
    GridWindow(int rows, int columns, int fixedRows = 0, int fixedColumns = 0, QSize client = QSize(200, 100))
    {
        window.window.resize(client.width() + 40, client.height() + 80);
        grid = new RecordingGrid(&window.window);
        grid->setObjectName(QStringLiteral("1001"));
        grid->SetGridFont(TestFont());
        grid->setGeometry(QRect(QPoint(0, 0), client));
        grid->SetDefaultRowHeight(20);
        EXPECT_TRUE(window.Show());
        grid->SetColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            grid->SetColumnWidth(c, 50);
        grid->SetRowCount(rows);
        grid->SetHeaderRowCount(fixedRows);
        grid->SetHeaderColumnCount(fixedColumns);
        grid->log.Clear();
    }

    TestWindow window;
    RecordingGrid* grid = nullptr;
};
