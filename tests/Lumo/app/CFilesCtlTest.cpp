/*
 * Drives the file grid in a real window, with made-up files and batches, and checks what its rows,
 * signals and painted pixels show. The tests cover sort order, batches that open and close,
 * selection and removal, notifications, and the order in which files are offered for loading. Sort
 * settings are global variables, so tests that depend on them hold a SortSettings object for their
 * whole length. Most checks speak of row numbers, which shift as rows are added or removed.
 */
#include "Lumo/app/CFilesCtl.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/jobs/CBatch.h"
#include "platform/SystemMetrics.h"

#include "ManualFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

namespace
{

// The sort settings for one test; the previous ones come back afterwards.
class SortSettings
{
public:
    // The initialisers save the current globals before the body overwrites them; the destructor
    // puts them back even when an ASSERT leaves the test early.
    SortSettings(int by, bool numerically, bool reverse)
        : m_by(FilesSortBy), m_numerically(FilesSortNumerically), m_reverse(FilesSortReverse)
    {
        Set(by, numerically, reverse);
    }
    ~SortSettings() { Set(m_by, m_numerically, m_reverse); }
    static void Set(int by, bool numerically, bool reverse)
    {
        FilesSortBy = by;
        FilesSortNumerically = numerically;
        FilesSortReverse = reverse;
    }

private:
    int m_by;
    bool m_numerically;
    bool m_reverse;
};

// A shown window with the grid in its top left corner. It has to be visible because the tests
// click in the viewport and grab its pixels.
struct FilesWindow
{
    explicit FilesWindow(QSize client = QSize(240, 200))
    {
        window.resize(client + QSize(20, 20));
        grid = new CFilesCtl(&window);
        grid->setObjectName(QStringLiteral("1001"));
        grid->setGeometry(QRect(QPoint(0, 0), client));
        EXPECT_TRUE(ShowWindow(window));
    }

    // Reads column 1 of every row from top to bottom, so batch names appear along with file names,
    // even while the members are collapsed.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            names << grid->GetItemText(row, 1);
        return names;
    }

    // A job of images named name1, name2, ...
    int AddJob(const CString& name, int images)
    {
        QList<std::shared_ptr<CImageFileScript>> list;
        for (int i = 1; i <= images; ++i)
            list << std::make_shared<ManualScriptFile>(std::make_shared<CImageSource>("/jobs/" + name),
                                                       name + QString::number(i));
        // The result is the row of the new batch; its images take the rows right after it.
        return grid->AddBatch(std::make_shared<CBatch>(name), list);
    }

    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QRect rect;
        // A failed ASSERT leaves only this helper, so the calling test goes on without the click.
        ASSERT_TRUE(grid->GetCellRectangle(row, column, rect));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    QWidget window;
    CFilesCtl* grid = nullptr;
};

struct NamedFile
{
    const char* name;
    ULONGLONG time;
};

// Gives the names in grid order, reached either by adding under the wanted settings or by adding
// under others and calling Sort.
QStringList Sorted(const std::vector<NamedFile>& files, int by, bool numerically, bool reverse, bool sortAfterwards)
{
    // For the second route the files go in by name, as text and in the opposite direction, so Sort
    // has rows to move. The object still restores the settings found on entry, whatever Set
    // changes later.
    SortSettings settings(sortAfterwards ? 1 : by, sortAfterwards ? false : numerically,
                          sortAfterwards ? !reverse : reverse);
    FilesWindow w;
    for (const NamedFile& file : files)
        w.grid->AddFile(MakeManualFile(file.name, file.time));
    if (sortAfterwards) {
        SortSettings::Set(by, numerically, reverse);
        w.grid->Sort();
    }
    return w.Names();
}

} // namespace

TEST(CFilesCtlTest, RowsFollowTheSortSettingsWhenAddedAndWhenSorted)
{
    // The names tell the orders apart. As text without regard to case they run a11, A2, b1, c10;
    // by their numbers 1, 2, 10, 11 they run b1, A2, c10, a11. The times 1, 2, 3, 3 leave a tie
    // between A2 and a11.
    const std::vector<NamedFile> files = {{"c10.jpg", 1}, {"A2.jpg", 3}, {"b1.jpg", 2}, {"a11.jpg", 3}};
    const struct
    {
        int by;
        bool numerically, reverse;
        QStringList expected;
    } cases[] = {
        {1, false, false, {"a11.jpg", "A2.jpg", "b1.jpg", "c10.jpg"}},
        {1, false, true, {"c10.jpg", "b1.jpg", "A2.jpg", "a11.jpg"}},
        {1, true, false, {"b1.jpg", "A2.jpg", "c10.jpg", "a11.jpg"}},
        {1, true, true, {"a11.jpg", "c10.jpg", "A2.jpg", "b1.jpg"}},
        // Files written at the same time fall back to their names.
        {2, false, false, {"c10.jpg", "b1.jpg", "a11.jpg", "A2.jpg"}},
        {2, false, true, {"A2.jpg", "a11.jpg", "b1.jpg", "c10.jpg"}},
    };
    for (const auto& c : cases) {
        for (const bool sortAfterwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("by %1 numerically %2 reverse %3 sorted afterwards %4")
                             .arg(c.by).arg(c.numerically).arg(c.reverse).arg(sortAfterwards).toStdString());
            EXPECT_EQ(Sorted(files, c.by, c.numerically, c.reverse, sortAfterwards), c.expected);
        }
    }
}

TEST(CFilesCtlTest, EqualFilesLieTogetherAndFileRowsNeverSplitABatch)
{
    SortSettings settings(1, false, false);
    FilesWindow w;
    w.grid->AddFile(MakeManualFile("b.jpg", 0, "/one"));
    w.grid->AddFile(MakeManualFile("d.jpg"));
    w.grid->AddFile(MakeManualFile("b.jpg", 0, "/two"));
    w.grid->AddFile(MakeManualFile("a.jpg"));
    // The two b.jpg files come from different folders, so both keep a row, side by side.
    EXPECT_EQ(w.Names(), QStringList({"a.jpg", "b.jpg", "b.jpg", "d.jpg"}));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(w.grid->GetRowHeight(row), CFilesCtl::FileRowHeight());
    // Column 0 shows the file's thumbnail once it is loaded.
    QRect thumbnail;
    ASSERT_TRUE(w.grid->GetCellRectangle(3, 0, thumbnail));
    // Each call grabs the viewport afresh and so forces a repaint, then reads the pixel at the
    // centre of the thumbnail cell of row 3, d.jpg.
    const auto shown = [&] { return w.grid->viewport()->grab().toImage().pixel(thumbnail.center()); };
    // Nothing is loaded yet, so the red seen later can only come from the thumbnail.
    EXPECT_NE(shown(), qRgb(255, 0, 0));
    LoadFlat(*w.grid->GetRowFile(3), 8, 8, qRgb(255, 0, 0));
    w.grid->RefreshFile(w.grid->GetRowFile(3));
    EXPECT_EQ(shown(), qRgb(255, 0, 0));
    // Repaints keep to the thumbnail drawn: a preview swapped out to disk stays there.
    w.grid->GetRowFile(3)->SwapOut();
    ASSERT_TRUE(w.grid->GetRowFile(3)->IsSwappedOut());
    EXPECT_EQ(shown(), qRgb(255, 0, 0));
    EXPECT_TRUE(w.grid->GetRowFile(3)->IsSwappedOut());

    // A job grid: files placed among batches go before or after a batch and its members.
    FilesWindow jobs;
    jobs.AddJob("k", 2);
    jobs.AddJob("m", 2);
    for (const char* name : {"z", "l", "a"})
        jobs.grid->AddFile(MakeManualFile(name));
    // The files arrive as z, l, a. By name, l belongs between the batches k and m, so it lands
    // after k2 and not inside either batch.
    EXPECT_EQ(jobs.Names(), QStringList({"a", "k", "k1", "k2", "l", "m", "m1", "m2", "z"}));
    EXPECT_EQ(jobs.grid->GetBatchRows(), std::vector<int>({1, 5}));
    // The index is the position within the batch: row 2 is k1, the first image, while row 4 is the
    // lone file l and has -1.
    EXPECT_EQ(jobs.grid->GetRow(2)->index, 0);
    EXPECT_EQ(jobs.grid->GetRow(4)->index, -1);
    // Sorting would need a file on every row: a grid of batches keeps its order.
    jobs.grid->Sort();
    EXPECT_EQ(jobs.Names(), QStringList({"a", "k", "k1", "k2", "l", "m", "m1", "m2", "z"}));
}

TEST(CFilesCtlTest, TheBoxOfABatchRowShowsAndHidesItsImages)
{
    FilesWindow w;
    const int batch = w.AddJob("job", 3);
    EXPECT_EQ(batch, 0);
    ASSERT_EQ(w.grid->GetRowCount(), 4);
    EXPECT_EQ(w.grid->GetRowHeight(0), CFilesCtl::BatchRowHeight());
    EXPECT_EQ(w.grid->GetItemFont(0, 1).weight, FW_BOLD);
    const auto memberHeights = [&] {
        return std::vector<int>{w.grid->GetRowHeight(1), w.grid->GetRowHeight(2), w.grid->GetRowHeight(3)};
    };
    // Members of a closed batch are rows like others, only with height 0, so the row count is 4
    // from the start.
    EXPECT_EQ(memberHeights(), std::vector<int>(3, 0));

    // The pixel of the box's middle column two pixels below its top belongs to the plus sign only.
    const auto boxHasBar = [&] {
        QRect cell;
        EXPECT_TRUE(w.grid->GetCellRectangle(0, 0, cell));
        // The low word is the base width and the high word the base height; a box of 6 by 6 dialog
        // units is 6/4 of the one and 6/8 of the other. Base units of 8 by 16 give 12 by 12
        // pixels, and the probe then sits 5 pixels right of the box's left edge and 2 below its
        // top.
        const LONG units = GetDialogBaseUnits();
        const int boxWidth = (units & 0xFFFF) * 6 / 4;
        const int boxHeight = ((units >> 16) & 0xFFFF) * 6 / 8;
        const int x = cell.left() + (cell.width() - boxWidth) / 2 + boxWidth / 2 - 1;
        const int y = cell.top() + (cell.height() - boxHeight) / 2 + 2;
        const QImage picture = w.grid->viewport()->grab().toImage();
        return picture.pixel(x, y) == qRgb(96, 96, 96);
    };
    EXPECT_TRUE(boxHasBar());

    // A click on the name selects; only the box expands.
    w.Click(0, 1);
    EXPECT_EQ(memberHeights(), std::vector<int>(3, 0));
    w.Click(0, 0);
    EXPECT_TRUE(w.grid->IsExpanded(0));
    EXPECT_EQ(memberHeights(), std::vector<int>(3, CFilesCtl::FileRowHeight()));
    // Once open, the box no longer has the upright bar at the probed pixel.
    EXPECT_FALSE(boxHasBar());
    w.Click(0, 0);
    EXPECT_FALSE(w.grid->IsExpanded(0));
    EXPECT_EQ(memberHeights(), std::vector<int>(3, 0));
    EXPECT_TRUE(boxHasBar());
}

TEST(CFilesCtlTest, SelectionsTellWhichRowsAddAndRemoveActOn)
{
    FilesWindow w;
    w.AddJob("a", 3);   // rows 0-3
    w.AddJob("b", 2);   // rows 4-6
    w.grid->AddFile(MakeManualFile("c")); // row 7: after the batches, in a job grid
    ASSERT_EQ(w.grid->GetRowCount(), 8);
    // A selected batch row stands for all its images and is not itself a file row. With {0, 5},
    // files are 1, 2, 3 and 5, and only 5 is single, as its own batch row is not selected. With
    // {2, 6}, both members count as singles.
    const struct
    {
        std::set<int> selected;
        std::vector<int> files, batches, singles;
    } cases[] = {
        {{0}, {1, 2, 3}, {0}, {}},
        {{0, 5}, {1, 2, 3, 5}, {0}, {5}},
        {{4}, {5, 6}, {4}, {}},
        {{7}, {7}, {}, {7}},
        {{4, 7}, {5, 6, 7}, {4}, {7}},
        {{2, 6}, {2, 6}, {}, {2, 6}},
        {{}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        w.grid->SetSelectedRows(c.selected);
        EXPECT_EQ(w.grid->GetSelectedFileRows(), c.files);
        EXPECT_EQ(w.grid->GetSelectedBatchRows(), c.batches);
        EXPECT_EQ(w.grid->GetSelectedSingleRows(), c.singles);
    }
    EXPECT_EQ(w.grid->GetBatchFiles(4).size(), 2);
    EXPECT_EQ(w.grid->GetBatchFiles(4).at(1)->GetName(), "b2");
    // Row 5 is a member, not a batch row, so it has no files of its own.
    EXPECT_TRUE(w.grid->GetBatchFiles(5).isEmpty());

    // Removing a selected batch takes its members; a selected member goes alone. Rows let go of
    // their files when they go.
    std::weak_ptr<CImageFile> memberOfA = w.grid->GetRowFile(2);
    std::weak_ptr<CImageFile> memberOfB = w.grid->GetRowFile(6);
    std::weak_ptr<CBatch> batchA = w.grid->GetRowBatch(0);
    // Row 0 takes all of batch a, rows 0 to 3, and row 5 is b1 alone. What remains moves up, which
    // makes b row 0.
    w.grid->SetSelectedRows({0, 5});
    w.grid->RemoveSelectedRows();
    EXPECT_EQ(w.Names(), QStringList({"b", "b2", "c"}));
    EXPECT_EQ(w.grid->GetBatchRows(), std::vector<int>({0}));
    EXPECT_TRUE(memberOfA.expired());
    EXPECT_TRUE(batchA.expired());
    EXPECT_FALSE(memberOfB.expired());
    w.grid->RemoveAll();
    EXPECT_EQ(w.grid->GetRowCount(), 0);
    EXPECT_TRUE(w.grid->GetBatchRows().empty());
    EXPECT_TRUE(memberOfB.expired());
}

TEST(CFilesCtlTest, ThePageHearsSelectionsAndDoubleClicksOnly)
{
    FilesWindow w;
    w.grid->AddFile(MakeManualFile("a"));
    w.grid->AddFile(MakeManualFile("b"));
    // The spies start after the files are added, so signals from the set-up are not counted.
    QSignalSpy selections(w.grid, &CFilesCtl::selectionChanged);
    QSignalSpy doubleClicks(w.grid, &CFilesCtl::rowDoubleClicked);
    int gridNotifications = 0;
    QObject::connect(w.grid, &CGridCtrl::gridNotify, [&](const GridNotification&) { ++gridNotifications; });
    w.Click(1, 1);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_EQ(w.grid->GetSelectedFileRows(), std::vector<int>({1}));
    w.Click(0, 1, Qt::ControlModifier);
    EXPECT_EQ(w.grid->GetSelectedFileRows(), std::vector<int>({0, 1}));
    QRect rect;
    ASSERT_TRUE(w.grid->GetCellRectangle(1, 1, rect));
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks.at(0).at(0).toInt(), 1);
    // Below the last row there is no row to open.
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 190));
    EXPECT_EQ(doubleClicks.count(), 1);
    // The base grid's general notification must stay silent through all the clicks above.
    EXPECT_EQ(gridNotifications, 0);
    w.grid->ClearSelection();
    EXPECT_TRUE(w.grid->GetSelectedFileRows().empty());
}

// Walks through the whole loading order: visible and selected, other visible, selected above,
// selected below, then the rest above and the rest below. Each step settles the files just offered
// so that the next group comes up.
TEST(CFilesCtlTest, TheLoaderIsGivenVisibleAndSelectedFilesFirst)
{
    // Rows of 24 names; the grid shows about four rows at a time.
    SortSettings settings(1, false, false);
    const int rowHeight = CFilesCtl::FileRowHeight();
    FilesWindow w(QSize(200, rowHeight * 4));
    std::vector<std::shared_ptr<CImageFile>> files;
    for (int i = 0; i < 24; ++i) {
        // Padding to two digits (f00 to f23) makes text order equal adding order, so files[i] is
        // the file of row i.
        files.push_back(MakeManualFile(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))));
        w.grid->AddFile(files.back());
    }
    w.grid->OnVScroll(SB_THUMBPOSITION, rowHeight * 10); // rows 10.. are shown
    const GridCellRange shown = w.grid->GetShownBodyRange();
    ASSERT_EQ(shown.minRow, 10);
    const int lastShown = shown.maxRow;
    // These bounds keep the steps below valid: row 11 lies inside the shown range, and lastShown +
    // 1 is at most 20, so it cannot be the selected row 21.
    ASSERT_GE(lastShown, 12);
    ASSERT_LT(lastShown, 20);

    // Turns the offered file into its row; -1 means nothing is left to load, and -2 a file that is
    // not in the grid.
    const auto next = [&] {
        const std::shared_ptr<CImageFile> file = w.grid->NextFileToLoad();
        if (!file)
            return -1;
        for (int row = 0; row < w.grid->GetRowCount(); ++row)
            if (w.grid->GetRowFile(row) == file)
                return row;
        return -2;
    };
    const auto settle = [&](int row, bool failed) {
        if (failed)
            MakeFailed(*files[static_cast<size_t>(row)]);
        else
            LoadFlat(*files[static_cast<size_t>(row)], 4, 4, qRgb(1, 2, 3));
    };

    w.grid->SetSelectedRows({3, 11, 21});
    EXPECT_EQ(next(), 11); // visible and selected
    settle(11, false);
    EXPECT_EQ(next(), 10); // visible
    // Even rows fail and odd rows load, since either outcome must take a file out of the queue.
    for (int row = 10; row <= lastShown; ++row)
        if (row != 11)
            settle(row, row % 2 == 0);
    EXPECT_EQ(next(), 3); // selected, above
    settle(3, true);
    EXPECT_EQ(next(), 21); // selected, below
    settle(21, false);
    EXPECT_EQ(next(), 0); // above
    for (int row = 0; row < 10; ++row)
        if (row != 3)
            settle(row, false);
    EXPECT_EQ(next(), lastShown + 1); // below
    for (int row = lastShown + 1; row < 24; ++row)
        if (row != 21)
            settle(row, true);
    // Loaded and failed files are never asked for again.
    EXPECT_EQ(next(), -1);
}
