// The Manual tab inside the main window: listing a folder and the recent list, the Add button and
// its two check boxes, copies and delete marks, and editing a page of the Unprinted list on the
// sub-pages. Folders hold small generated pictures and job files.

#include "MainWindowFixture.h"

#include "Lumo/app/CCopyingDlg.h"
#include "Lumo/app/CFilesCtl.h"
#include "Lumo/app/CPageBitmapsDlg.h"
#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/CPageScriptsDlg.h"
#include "Lumo/app/CPreviewBitmapCtl.h"
#include "Lumo/app/CPreviewScriptCtl.h"
#include "Lumo/print/CPacksCtl.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/jobs/CPageScript.h"
#include "platform/FileProbe.h"
#include "platform/MessageBeep.h"
#include "support/PictureFixtures.h"
#include "support/PrintJobFixture.h"
#include "support/ScopedTempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace
{
// Files written by the test count as settled at once.
class SettledProbe : public FileProbe
{
public:
    // The answer rests on existence alone: a regular file is reported as ready however recently it
    // was written, while a folder or a missing path still gives false. A listing test therefore
    // needs no pause between writing a file and seeing its row.
    bool CanOpenWithNoWriter(const QString& path) override { return QFileInfo(path).isFile(); }
};

// The fixture the tests share. A test writes its files into folder, opens the window through
// Manual(), drives the tab by its own widgets, waits with Listed() for the background scan, and
// reads the outcome from the grids and from UnprintedPages(). The scan runs through the event
// loop, so row counts mean something only after a wait.
class ManualTabTest : public MainWindowTest
{
protected:
    // The settings cleared here are globals that outlive a window, so values left by an earlier
    // test in the same process would otherwise reach this one. They have to be cleared before
    // Manual() opens the window, which takes its start folder, recent list and check box from
    // them.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        LastDirectory.clear();
        RecentPaths.fill(CString());
        FilesAfterAction = 0;
        // The hook counts beeps and keeps the previous hook for TearDown. The lambda captures
        // this, so it must not stay installed longer than the fixture lives.
        m_oldBeep = SetMessageBeepHook([this](UINT) { ++beeps; });
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(temp.IsValid());
    }

    // The base class goes first, so a beep made during its teardown still lands in the counter.
    // The old hook is back before the fixture is destroyed.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetMessageBeepHook(m_oldBeep);
    }

    // Writes a 24 by 16 one-colour PNG into the folder in, or into the test's own folder when in
    // is empty, and returns the full path so that a test can compare it with the path of a source.
    // Using a name twice overwrites the first picture.
    QString Picture(const QString& name, const QString& in = QString())
    {
        const QString path = QDir(in.isEmpty() ? folder.path() : in).filePath(name);
        EXPECT_TRUE(PictureFixtures::Flat(24, 16, qRgb(200, 100, 50)).save(path, "PNG"));
        return path;
    }

    // Writes a job whose image number n is called "Image n" and has n + 1 copies: three images get
    // 2, 3 and 4. No image has 1 copy and no two are alike, so a test can tell the job's own
    // numbers from a default or a mix-up. In the job grid the file takes images + 1 rows, the
    // batch row first.
    QString Job(const QString& name, int images)
    {
        PrintJobFixture job;
        job.jobName = QStringLiteral("Wedding");
        job.jobNote = QStringLiteral("Smith");
        // Drops whatever images the fixture starts with, so that the number of rows depends on the
        // argument alone.
        job.images.clear();
        for (int i = 0; i < images; ++i) {
            PrintJobFixture::Image image;
            image.name = QStringLiteral("Image %1").arg(i + 1);
            image.itemKey = QStringLiteral("item%1").arg(i + 1);
            image.copies = i + 2;
            job.images << image;
        }
        const QString path = folder.filePath(name);
        EXPECT_EQ(job.Write(path), S_OK);
        return path;
    }

    // The window with the Manual tab shown and active (the folder field takes the focus as for
    // a user); "Ok to print" off, so added work stays in the Unprinted list.
    CPageFilesDlg& Manual()
    {
        // The window is made here, so settings that it should start with, such as the sort order,
        // have to be set before this call. After window.reset() a second call gives a new window.
        Open();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->OkToPrint()->setChecked(false);
        return window->Manual();
    }

    // Types text into the folder field and presses Enter.
    void Enter(CPageFilesDlg& page, const QString& text)
    {
        // The key below goes to whichever widget has the focus, so the field must have it first.
        // setText replaces the old content, so nothing needs to be selected or deleted beforehand.
        QLineEdit* edit = page.PathCombo()->lineEdit();
        edit->setFocus();
        edit->setText(text);
        // Through the window, as a key of the keyboard comes to the focused field.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    }

    // Waits until the scan has ended and both grids have exactly the given number of rows; the
    // result is false if that does not come about. The scan is part of the condition because a
    // count can match for a moment while rows are still being added. jobRows includes the batch
    // row: a job of two images counts 3.
    static bool Listed(CPageFilesDlg& page, int bitmapRows, int jobRows)
    {
        return PumpUntil([&] {
            return !page.FindTask().IsScanning() && page.BitmapsPage().Files().GetRowCount() == bitmapRows &&
                   page.ScriptsPage().Files().GetRowCount() == jobRows;
        });
    }

    // Runs the loop as the program does, waiting for events, so that idle work runs too.
    template <class Predicate>
    static bool RunLoopUntil(Predicate done)
    {
        // Gives up after 2000 turns of 5 ms, so after ten seconds or a little more. The predicate
        // is called repeatedly and once more at the end, so it must have no side effects.
        for (int i = 0; i < 2000 && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            // exec() sleeps until an event comes, unlike a plain processEvents() call, and the
            // timer ends each turn. Without the timer a quiet program would stay in here for good.
            loop.exec();
        }
        return done();
    }

    // The entries from top to bottom, so that one comparison checks their order as well as their
    // text.
    static QStringList ComboEntries(const QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }

    // The pages of the Unprinted list, top level and under batches, in order.
    QList<std::shared_ptr<CPage>> UnprintedPages() const
    {
        // The list is a snapshot. Tests call this again after an Add rather than keep an earlier
        // result. The walk goes over tree items, not visible rows, so the pages of a collapsed
        // batch are included.
        QList<std::shared_ptr<CPage>> pages;
        CPageListCtl& list = window->Unprinted().List();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list.topLevelItem(i);
            // The node of a batch item has no page, so the item itself adds nothing and just its
            // children below are taken. A loose page adds itself and has no children to visit.
            if (const PageListNode* node = CPageListCtl::NodeOf(item); node && node->page)
                pages << node->page;
            for (int j = 0; j < item->childCount(); ++j)
                if (const PageListNode* child = CPageListCtl::NodeOf(item->child(j)); child && child->page)
                    pages << child->page;
        }
        return pages;
    }

    // Tab 1 holds the bitmap grid and tab 0 the job grid. Tests switch to the grid whose rows they
    // mean to add before they click Add, since both grids can have a selection of their own.
    void ShowBitmapTab(CPageFilesDlg& page) { page.SubPageTabs()->setCurrentIndex(1); }

    // Input files go here; the copies that "print from copy" makes go into temp below. Keeping the
    // two apart means that a copy never turns up as a new row in the listing.
    QTemporaryDir folder;
    ScopedTempFolder temp;
    SettledProbe probe;
    // Has to stay below probe: it is built from the address of probe, and members are destroyed in
    // reverse order, so the probe outlives its use.
    FileProbe::Scoped probeInUse{&probe};
    int beeps = 0;

private:
    MessageBeepHook m_oldBeep;
};

// The two ways back to a listed folder differ: picking it in the list keeps the rows, Enter throws
// them away and scans again. Row counts alone would not show this in every case, so the test also
// compares the file object behind the first row.
TEST_F(ManualTabTest, EnterListsTheFolderAgainFromScratchWhileTheListChoiceKeepsIt)
{
    Picture(QStringLiteral("a.png"));
    Picture(QStringLiteral("b.png"));
    Job(QStringLiteral("job.qmj"), 2);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 2, 3));
    EXPECT_EQ(page.CurrentFolder(), folder.path());
    EXPECT_EQ(ComboEntries(page.PathCombo()), QStringList{folder.path()});
    // Every file is read in the background, one after the other: the pictures load, the images
    // of a job without pictures fail and are not tried again.
    auto states = [&](CFilesCtl& files) {
        std::vector<int> states;
        // The batch row has no file and is skipped, so the three rows of the job grid yield two
        // states, one for each image.
        for (int row = 0; row < files.GetRowCount(); ++row)
            if (const auto file = files.GetRowFile(row))
                states.push_back(file->GetState());
        return states;
    };
    const std::vector<int> loaded{CImageFile::Loaded, CImageFile::Loaded};
    const std::vector<int> failed{CImageFile::Failed, CImageFile::Failed};
    // The loader must also have stopped. States alone could match while a failed image was already
    // queued for another try.
    EXPECT_TRUE(RunLoopUntil([&] {
        return states(page.BitmapsPage().Files()) == loaded && states(page.ScriptsPage().Files()) == failed &&
               !page.LoadTask().IsLoading();
    })) << "bitmap states " << ::testing::PrintToString(states(page.BitmapsPage().Files()))
       << ", job image states " << ::testing::PrintToString(states(page.ScriptsPage().Files()));

    // A file that came since shows only when the folder is listed anew, with new rows.
    Picture(QStringLiteral("c.png"));
    // Holding the pointer keeps the old object alive, so a new one cannot get the same address and
    // make the later comparison pass or fail by chance.
    const std::shared_ptr<CImageFile> before = page.BitmapsPage().Files().GetRowFile(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    page.PathCombo()->setCurrentIndex(0);
    Q_EMIT page.PathCombo()->activated(0);
    // Asked straight after the signal, before events are processed, so a scan started by the
    // choice would show here. The row counts below stay at 2 and 3 although c.png is already on
    // disk.
    EXPECT_FALSE(page.FindTask().IsScanning());
    EXPECT_TRUE(Listed(page, 2, 3));
    EXPECT_EQ(page.BitmapsPage().Files().GetRowFile(0), before);

    Enter(page, folder.path());
    EXPECT_TRUE(Listed(page, 3, 3));
    EXPECT_NE(page.BitmapsPage().Files().GetRowFile(0), before) << "the grids are emptied before the scan";
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(page.IsRescanArmed());

    // A folder that does not exist is refused with a beep; the listing stays.
    Enter(page, folder.filePath(QStringLiteral("missing")));
    EXPECT_EQ(beeps, 1);
    // The refusal comes before anything is changed: the folder, the three rows and the single
    // recent entry are those of the last good Enter.
    EXPECT_EQ(page.CurrentFolder(), folder.path());
    EXPECT_EQ(page.BitmapsPage().Files().GetRowCount(), 3);
    EXPECT_EQ(ComboEntries(page.PathCombo()), QStringList{folder.path()});
}

// The combo box is read right after the key press, with no wait for a scan, because the recent
// list is updated at once. A new folder may therefore be entered while the one before is still
// being scanned.
TEST_F(ManualTabTest, RecentListHoldsTenFoldersMostRecentFirstWithoutDuplicates)
{
    CPageFilesDlg& page = Manual();
    QStringList folders;
    for (int i = 0; i < 12; ++i) {
        // Prepending keeps folders in the order expected of the list: after the loop folders[0] is
        // f11 and folders[11] is f0. The first ten, f11 to f2, must remain, and f1 and f0 have
        // dropped out.
        folders.prepend(QDir(folder.path()).filePath(QStringLiteral("f%1").arg(i)));
        ASSERT_TRUE(QDir().mkpath(folders.front()));
        Enter(page, folders.front());
    }
    EXPECT_EQ(ComboEntries(page.PathCombo()), folders.mid(0, 10));

    // Entered again, in other letter case, an entry moves to the top; the list keeps ten.
    page.AddToRecentPaths(folders[4].toUpper());
    // folders[4] is f7. Its upper-case form counts as the same folder, so the old entry goes and
    // the new spelling stands on top; one out and one in leaves ten.
    QStringList expected = folders.mid(0, 10);
    expected.removeAt(4);
    expected.prepend(folders[4].toUpper());
    EXPECT_EQ(ComboEntries(page.PathCombo()), expected);
    page.AddToRecentPaths(QString());
    EXPECT_EQ(page.PathCombo()->count(), 10);
}

// Row 0 is the batch and rows 1 and 2 are its images. SelectRowRange replaces the selection before
// it, so each step below stands alone.
TEST_F(ManualTabTest, AddAndTheCheckBoxesNeedASelectionOfOneKind)
{
    Job(QStringLiteral("job.qmj"), 2);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 0, 3));
    CFilesCtl& files = page.ScriptsPage().Files();
    // The three controls are read together because they follow one rule; a control that lagged
    // behind the others would break the comparison.
    auto enabled = [&] {
        return QList<bool>{page.AddButton()->isEnabled(), page.PrintFromCopy()->isEnabled(),
                           page.DeleteWhenFinished()->isEnabled()};
    };
    const QList<bool> none{false, false, false};
    const QList<bool> all{true, true, true};

    EXPECT_EQ(enabled(), none) << "nothing selected";
    files.SelectRowRange(0, 0);
    EXPECT_EQ(enabled(), all) << "a batch row";
    files.SelectRowRange(0, 1);
    EXPECT_EQ(enabled(), none) << "a batch row and an image row";
    files.SelectRowRange(1, 2);
    EXPECT_EQ(enabled(), all) << "two image rows";

    // Each box, once checked, unchecks the other.
    page.PrintFromCopy()->click();
    EXPECT_TRUE(page.PrintFromCopy()->isChecked());
    // click() does nothing on a disabled button, so these steps depend on the two image rows still
    // being selected.
    page.DeleteWhenFinished()->click();
    EXPECT_TRUE(page.DeleteWhenFinished()->isChecked());
    EXPECT_FALSE(page.PrintFromCopy()->isChecked());
    page.PrintFromCopy()->click();
    EXPECT_TRUE(page.PrintFromCopy()->isChecked());
    EXPECT_FALSE(page.DeleteWhenFinished()->isChecked());
}

// The same grid is added from twice. Without a check box both rows stay and can be added again;
// with "delete when finished" the added row goes, because its file is due to be deleted.
TEST_F(ManualTabTest, BitmapRowsStayAfterAddUnlessTheFilesAreToBeDeleted)
{
    const QString first = Picture(QStringLiteral("a.png"));
    Picture(QStringLiteral("b.png"));
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 2, 0));
    ShowBitmapTab(page);
    CFilesCtl& files = page.BitmapsPage().Files();

    files.SelectRowRange(0, 1);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 2);
    EXPECT_EQ(files.GetRowCount(), 2);
    for (const auto& added : UnprintedPages())
        EXPECT_EQ(added->GetSource()->GetAction(), CImageSource::ActionNone);

    files.SelectRowRange(0, 0);
    page.DeleteWhenFinished()->click();
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 3);
    // The newest page is the last in the list, so back() is the one added with the box checked.
    EXPECT_EQ(UnprintedPages().back()->GetSource()->GetAction(), CImageSource::ActionDelete);
    // The mark is kept by path and not in the grid, which is why it can hold the file back from
    // later scans while a.png is still on disk.
    EXPECT_TRUE(CImageSource::IsIgnored(first));
    ASSERT_EQ(files.GetRowCount(), 1);
    EXPECT_NE(files.GetRowFile(0)->GetSource()->GetPath(), first);

    // Later passes over the folder leave the marked file out, but see new ones.
    Picture(QStringLiteral("c.png"));
    // One row is left before the rescan, so waiting for two shows that c.png was found; if a.png
    // came back there would be three. Enter then repeats the check with emptied grids.
    page.FireRescan();
    EXPECT_TRUE(Listed(page, 2, 0));
    Enter(page, folder.path());
    EXPECT_TRUE(Listed(page, 2, 0));
}

// Rows chosen singly become loose pages, while a batch row stands for the whole job. After both
// adds the Unprinted list holds five pages: 0 and 1 are the loose Image 1 and Image 2, and 2 to 4
// are the batch.
TEST_F(ManualTabTest, AnAddedJobBatchLeavesTheGridWithItsImagesWhileImageRowsStay)
{
    Job(QStringLiteral("job.qmj"), 3);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 0, 4));
    CFilesCtl& files = page.ScriptsPage().Files();

    // Two image rows: two pages of their own, the rows stay.
    files.SelectRowRange(1, 2);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 2);
    for (const auto& added : UnprintedPages())
        EXPECT_FALSE(added->GetBatch());
    EXPECT_EQ(files.GetRowCount(), 4);

    // The batch row alone (collapsed) adds one batch of all three images and leaves the grid.
    files.SelectRowRange(0, 0);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    // All four rows are gone, although only row 0 was selected: the images leave with their batch.
    // The earlier adds of Image 1 and Image 2 do not keep them out of it.
    EXPECT_EQ(files.GetRowCount(), 0);
    const QList<std::shared_ptr<CPage>> pages = UnprintedPages();
    ASSERT_EQ(pages.size(), 5);
    const std::shared_ptr<CBatch> batch = pages[2]->GetBatch();
    ASSERT_TRUE(batch);
    QStringList names;
    QList<int> copies;
    // Comparing the batch pointers shows that the three pages share one batch and not three of the
    // same name.
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(pages[i]->GetBatch(), batch);
        names << pages[i]->GetImageName();
        copies << pages[i]->GetCopies();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Image 1"), QStringLiteral("Image 2"), QStringLiteral("Image 3")}));
    EXPECT_EQ(copies, (QList<int>{2, 3, 4})) << "each image keeps its own copies";
}

// Three clicks on Add with one selection: the first is cancelled and must leave no trace, the
// second makes the copy, and the third must use that copy again.
TEST_F(ManualTabTest, CancelledCopiesAddNothingAndASecondAddMakesNoNewCopies)
{
    Picture(QStringLiteral("a.png"));
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 1, 0));
    ShowBitmapTab(page);
    CFilesCtl& files = page.BitmapsPage().Files();
    files.SelectRowRange(0, 0);
    page.PrintFromCopy()->click();
    // Counts files on disk by the start of their name, so a half-written copy left behind by the
    // cancel would be noticed too.
    auto copies = [&] { return QDir(temp.Path()).entryList({QStringLiteral("fyx*")}, QDir::Files).size(); };

    // Cancel, pressed while the copy runs.
    bool cancelled = false;
    // The click on Add returns only when copying has ended, so Cancel has to be pressed from
    // inside the event loop that runs meanwhile. A timer of 0 ms looks for the dialog on each pass
    // of that loop, and the flag limits it to one click. It must be started before Add is clicked.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* dialog = window->findChild<CCopyingDlg*>(); dialog && !cancelled) {
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
            cancelled = true;
        }
    });
    cancel.start(0);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    cancel.stop();
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to make copies of files."));
    EXPECT_EQ(boxes[0].icon, MessageBox::Icon::Warning);
    EXPECT_TRUE(UnprintedPages().isEmpty());
    EXPECT_EQ(copies(), 0);
    // The source must not claim a copy after the cancel, or the next Add would take a file that is
    // not there.
    EXPECT_FALSE(files.GetRowFile(0)->GetSource()->HasTempCopy());
    EXPECT_TRUE(page.isEnabled()) << "the tab stays usable";
    EXPECT_FALSE(window->findChild<CCopyingDlg*>());

    // Neither the row nor the check box is touched again: both choices survive the cancel.
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 1);
    const std::shared_ptr<CImageSource> source = UnprintedPages()[0]->GetSource();
    ASSERT_TRUE(source->HasTempCopy());
    // The path is kept to show that the third click gives its page the same file. The count of
    // copies stays at 1 and no further message box appears.
    const CString copy = source->GetTempPath();
    EXPECT_EQ(copies(), 1);

    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 2);
    EXPECT_EQ(UnprintedPages()[1]->GetSource()->GetTempPath(), copy);
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(boxes.size(), 1);
}

// Selecting a page in the Unprinted list turns the matching sub-page into its editor. The first
// page added is the bitmap, the second the job image, and the test moves from one to the other to
// see that edits reach just the selected page.
TEST_F(ManualTabTest, ASelectedUnprintedPageIsEditedOnItsSubPageAtOnce)
{
    Picture(QStringLiteral("a.png"));
    Job(QStringLiteral("job.qmj"), 1);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 1, 2));
    ShowBitmapTab(page);
    page.BitmapsPage().Files().SelectRowRange(0, 0);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    page.SubPageTabs()->setCurrentIndex(0);
    // Row 1 is the image. Row 0, the batch row, would add a batch instead of a loose page.
    page.ScriptsPage().Files().SelectRowRange(1, 1);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 2);
    const auto bitmap = GetPageBitmap(UnprintedPages()[0]);
    const std::shared_ptr<CPage> script = UnprintedPages()[1];
    ASSERT_TRUE(bitmap);
    CPageListCtl& list = window->Unprinted().List();

    // A bitmap page: the Bitmap Files page shows its crop in percent.
    bitmap->SetCropScale(CropScale(0.29, -0.1, 1.5));
    // The crop is set before the item is selected, since selecting is what fills the edits.
    list.setCurrentItem(list.FindPageItem(bitmap));
    EXPECT_EQ(page.SubPageTabs()->currentIndex(), 1);
    EXPECT_EQ(page.CurrentSubPage(), 0);
    CPageBitmapsDlg& bitmaps = page.BitmapsPage();
    EXPECT_EQ(bitmaps.EditingMode(), CPageBitmapsDlg::ModePage);
    // The edits hold whole percentages, and the vertical one has its sign turned round: x 0.29
    // shows as 29, y -0.1 as 10 and scale 1.5 as 150.
    EXPECT_EQ(bitmaps.Edit(1009)->text(), QStringLiteral("29"));
    EXPECT_EQ(bitmaps.Edit(1010)->text(), QStringLiteral("10"));
    EXPECT_EQ(bitmaps.Edit(1008)->text(), QStringLiteral("150"));
    // setText alone is enough to change the page; no Enter or loss of focus is needed. The checks
    // that follow each edit rely on this.
    bitmaps.Edit(1020)->setText(QStringLiteral("0"));
    EXPECT_EQ(bitmap->GetCopies(), 1) << "0 copies store 1";
    bitmaps.Edit(1020)->setText(QStringLiteral("4"));
    EXPECT_EQ(bitmap->GetCopies(), 4);
    // A change of copies must leave the crop exactly as it was.
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().x, 0.29);
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().y, -0.1);
    bitmaps.Edit(1014)->setText(QStringLiteral("7"));
    EXPECT_EQ(bitmap->GetCorrections().Red(), 7);
    // The sign is turned in this direction too: -20 in the edit is stored as 0.2.
    bitmaps.Edit(1010)->setText(QStringLiteral("-20"));
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().y, 0.2);
    // 900 percent would be a scale of 9. It is refused, and the page keeps the 1.5 it had.
    bitmaps.Edit(1008)->setText(QStringLiteral("900"));
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().scale, 1.5) << "out of range is not applied";
    // A drag in the lens preview: its crop, in rounded percentages, into the edits and the page.
    CropScale dragged = bitmap->GetCropScale();
    dragged.x = 0.318;
    dragged.y = -0.124;
    dragged.scale = 1.226;
    // The signal stands in for a mouse drag. The page receives the rounded values of the edits,
    // not the raw ones: x 0.318 becomes 32 and then 0.32, y -0.124 becomes 12 and then -0.12,
    // scale 1.226 becomes 123 and then 1.23.
    Q_EMIT bitmaps.Preview().cropChanged(0x0400, dragged);
    EXPECT_EQ(bitmaps.Edit(1009)->text(), QStringLiteral("32"));
    EXPECT_EQ(bitmaps.Edit(1010)->text(), QStringLiteral("12"));
    EXPECT_EQ(bitmaps.Edit(1008)->text(), QStringLiteral("123"));
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().x, 0.32);
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().y, -0.12);
    EXPECT_DOUBLE_EQ(bitmap->GetCropScale().scale, 1.23);

    // A job-file page: the Job Files page, whose correction edits go into that page.
    list.setCurrentItem(list.FindPageItem(script));
    // The tab follows the kind of page selected, and the bitmap page stops editing at the same
    // time, so that the two sub-pages do not both hold a page.
    EXPECT_EQ(page.SubPageTabs()->currentIndex(), 0);
    EXPECT_EQ(bitmaps.EditingMode(), CPageBitmapsDlg::ModeNone);
    CPageScriptsDlg& scripts = page.ScriptsPage();
    EXPECT_EQ(scripts.EditingMode(), CPageScriptsDlg::ModePage);
    EXPECT_EQ(scripts.SourceText()->text(), QStringLiteral("Wedding [Smith]"));
    EXPECT_EQ(scripts.ReferenceText()->text(), QStringLiteral("Image 1"));
    scripts.Edit(1012)->setText(QStringLiteral("-5"));
    EXPECT_EQ(script->GetCorrections().Brightness(), -5);
    // The bitmap page was selected just before; its brightness of 0 shows that the edit did not go
    // there as well.
    EXPECT_EQ(bitmap->GetCorrections().Brightness(), 0);

    // A page that is printing is read by the print thread: edits leave it alone.
    script->SetState(ItemPrinting);
    scripts.Edit(1012)->setText(QStringLiteral("8"));
    EXPECT_EQ(script->GetCorrections().Brightness(), -5);
    // Back to queued, so that the last check can pass only because the page is no longer selected
    // and not because it counts as printing.
    script->SetState(ItemQueued);

    // Qt keeps the current item apart from the selection, so clearing one leaves the other; both
    // are taken away.
    list.clearSelection();
    list.setCurrentItem(nullptr);
    EXPECT_EQ(scripts.EditingMode(), CPageScriptsDlg::ModeNone);
    scripts.Edit(1012)->setText(QStringLiteral("3"));
    EXPECT_EQ(script->GetCorrections().Brightness(), -5) << "no page is edited any more";
}

// The values travel from the window into the globals when it is destroyed, from there into the
// registry and back, and then into a new window. Each stage is checked or blanked, so a failure
// shows where the chain broke.
TEST_F(ManualTabTest, TheFolderTheRecentListAndTheDeleteChoiceOutliveTheWindow)
{
    const QString other = QDir(folder.path()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    Picture(QStringLiteral("a.png"));
    {
        CPageFilesDlg& page = Manual();
        Enter(page, other);
        Enter(page, folder.path());
        ASSERT_TRUE(Listed(page, 1, 0));
        ShowBitmapTab(page);
        // The check box is enabled only while something is selected, so a row is chosen before the
        // click.
        page.BitmapsPage().Files().SelectRowRange(0, 0);
        page.DeleteWhenFinished()->click();
        // The reference page is invalid from here on, which is why it lives in a block of its own.
        window.reset();
    }
    EXPECT_EQ(LastDirectory, folder.path());
    EXPECT_EQ(RecentPaths[0], folder.path());
    EXPECT_EQ(RecentPaths[1], other);
    EXPECT_TRUE(RecentPaths[2].isEmpty());
    // With "delete when finished" checked the stored value is 1; SetUp had set it to 0.
    EXPECT_EQ(FilesAfterAction, 1);

    SaveGeneralSettings(Registry::Global());
    // Blanked after saving, so that what the second window shows can have come only from the
    // registry.
    LastDirectory.clear();
    RecentPaths.fill(CString());
    FilesAfterAction = 0;
    LoadGeneralSettings(Registry::Global());

    // Nothing is entered in this window: the folder, the list, the check box and the scan all come
    // from the loaded settings.
    CPageFilesDlg& page = Manual();
    EXPECT_EQ(page.PathCombo()->currentText(), folder.path());
    EXPECT_EQ(ComboEntries(page.PathCombo()), (QStringList{folder.path(), other}));
    EXPECT_TRUE(page.DeleteWhenFinished()->isChecked());
    EXPECT_TRUE(Listed(page, 1, 0)) << "the last folder is listed at start";
}
TEST_F(ManualTabTest, SortCommandsOrderTheBitmapRowsAndCheckTheirButton)
{
    // Name order a, b10, b9; time order b10, a, b9.
    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-600);
    const QList<QPair<QString, int>> files{{QStringLiteral("a.png"), 10}, {QStringLiteral("b10.png"), 0},
                                           {QStringLiteral("b9.png"), 20}};
    for (const auto& [name, seconds] : files) {
        // Qt can set a file's time only while the file is open, hence the opening for writing.
        QFile file(Picture(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addSecs(seconds), QFileDevice::FileModificationTime));
    }
    // Set before the window is made, so the first listing is already in plain name order. As text
    // b10 comes before b9, because 1 sorts before 9.
    FilesSortBy = 1;
    FilesSortNumerically = false;
    FilesSortReverse = false;
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 3, 0));
    CPageBitmapsDlg& bitmaps = page.BitmapsPage();
    auto rows = [&] {
        QStringList names;
        for (int row = 0; row < bitmaps.Files().GetRowCount(); ++row)
            names << bitmaps.Files().GetRowFile(row)->GetName();
        return names.join(QLatin1Char(' '));
    };
    // One character for each of the three sort buttons, in the order of their ids, so a second
    // button left checked would show as well.
    auto checked = [&] {
        QString marks;
        for (int id : {32785, 32786, 32787})
            marks += bitmaps.SortAction(id)->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
        return marks;
    };
    EXPECT_EQ(rows(), QStringLiteral("a.png b10.png b9.png"));

    // The steps run on one window and each starts from the state the last one left. The repeated
    // first step shows that giving a command again does not flip the order: the control argument
    // alone decides the direction. With the times above, newest first is b9, a, b10, while 32786
    // compares numbers within names and puts b9 before b10.
    const struct
    {
        int command;
        bool control;
        const char* rows;
        const char* checked;
        int sortBy;
        bool reverse;
    } steps[] = {
        {32787, true, "b9.png a.png b10.png", "--x", 2, true},
        {32787, true, "b9.png a.png b10.png", "--x", 2, true},
        {32786, false, "a.png b9.png b10.png", "-x-", 1, false},
        {32785, true, "b9.png b10.png a.png", "x--", 1, true},
        {32787, false, "b10.png a.png b9.png", "--x", 2, false},
    };
    for (const auto& step : steps) {
        bitmaps.OnSort(step.command, step.control);
        EXPECT_EQ(rows(), QString::fromLatin1(step.rows)) << step.command << " ctrl " << step.control;
        EXPECT_EQ(checked(), QString::fromLatin1(step.checked)) << step.command;
        EXPECT_EQ(FilesSortBy, step.sortBy);
        EXPECT_EQ(FilesSortReverse, step.reverse);
    }
    // Command 32786 had turned the flag on in the third step and 32785 turned it off in the
    // fourth, so false is not just the starting value left alone. Both name orders store 1 in
    // FilesSortBy, and this flag tells them apart.
    EXPECT_FALSE(FilesSortNumerically) << "the time order keeps the flag that the name order set";
}

// Covers the pack list in two parts: which entries it offers under a set filter, and which pack a
// page gets from the entry chosen when Add is clicked.
TEST_F(ManualTabTest, ThePackListFollowsTheSetFilterAndGivesNewPagesTheirPack)
{
    Picture(QStringLiteral("a.png"));
    CPageFilesDlg& page = Manual();
    CPacks packs;
    CPacks::CPack portrait(QStringLiteral("p1"), QStringLiteral("Portrait"));
    portrait.AddLens({0, 0, 5, 7});
    CPacks::CPack wallet(QStringLiteral("p2"), QStringLiteral("Wallet"));
    wallet.AddLens({0, 0, 2, 3});
    packs.AddPack(portrait);
    packs.AddPack(wallet);
    CPacks::CSet set(QStringLiteral("s1"), QStringLiteral("Small"));
    // The set refers to its pack by id, so the filter on s1 leaves Wallet and hides Portrait.
    set.AddItem({QStringLiteral("p2"), QString(), QString()});
    packs.AddSet(set);
    window->Packs() = packs;
    CPageBitmapsDlg& bitmaps = page.BitmapsPage();
    bitmaps.RefreshPacks();
    auto entries = [&] {
        QStringList texts;
        for (int i = 0; i < bitmaps.PackList().count(); ++i)
            texts << bitmaps.PackList().itemText(i);
        return texts;
    };
    // This entry stays at index 0 with and without a filter; the packs follow from index 1.
    const QString sameSize = QStringLiteral("[none] same size");
    EXPECT_EQ(entries(), (QStringList{sameSize, QStringLiteral("Portrait"), QStringLiteral("Wallet")}));

    bitmaps.SetSetFilter(QStringLiteral("s1"));
    EXPECT_EQ(entries(), (QStringList{sameSize, QStringLiteral("Wallet")}));
    QMenu menu;
    bitmaps.BuildSetMenu(menu);
    // One entry for showing all packs and one for each set; the check mark stands at the filter in
    // force.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("All Packs"));
    EXPECT_FALSE(menu.actions()[0]->isChecked());
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("&1 Small"));
    EXPECT_TRUE(menu.actions()[1]->isChecked());

    // A filter on a set that has gone shows all packs.
    packs.ClearSets();
    window->Packs() = packs;
    bitmaps.RefreshPacks();
    EXPECT_EQ(entries().size(), 3);

    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 1, 0));
    ShowBitmapTab(page);
    bitmaps.Files().SelectRowRange(0, 0);
    // Index 2 is Wallet because the list shows all packs again; under the filter it was at index
    // 1. As with the folder list, activated has to be sent by hand.
    bitmaps.PackList().setCurrentIndex(2);
    Q_EMIT bitmaps.PackList().activated(2);
    EXPECT_FALSE(bitmaps.Preview().HasNoPack());
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    bitmaps.PackList().setCurrentIndex(0);
    Q_EMIT bitmaps.PackList().activated(0);
    EXPECT_TRUE(bitmaps.Preview().HasNoPack());
    // The bitmap row is still selected after the first Add, so the same picture is added a second
    // time, now without a pack.
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    const QList<std::shared_ptr<CPage>> pages = UnprintedPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0]->GetPack().GetId(), QStringLiteral("p2"));
    // Without a chosen pack the page gets one made for it: no id, and a single lens as large as
    // the page itself.
    const CPacks::CPack own = pages[1]->GetPack();
    EXPECT_TRUE(own.GetId().isEmpty()) << "same size";
    ASSERT_EQ(own.GetLensCount(), 1);
    EXPECT_FLOAT_EQ(own.GetLens(0).cx, pages[1]->GetWidth());
    EXPECT_FLOAT_EQ(own.GetLens(0).cy, pages[1]->GetHeight());
}

// Four pages come from three actions, each with settings of its own: a double click, an Add of one
// job image and an Add of two bitmaps. They are checked together at the end, in the order in which
// they were added.
TEST_F(ManualTabTest, SelectionDecidesThePreviewAndTheCopiesOfNewPages)
{
    Picture(QStringLiteral("a.png"));
    Picture(QStringLiteral("b.png"));
    Job(QStringLiteral("job.qmj"), 2);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 2, 3));

    // An image row brings the job's copies for it; Add uses them, or 1 for 0.
    CPageScriptsDlg& scripts = page.ScriptsPage();
    // Row 2 is Image 2, which Job() gave 3 copies.
    scripts.Files().SelectRowRange(2, 2);
    EXPECT_EQ(scripts.Edit(1020)->text(), QStringLiteral("3"));
    EXPECT_EQ(scripts.Preview().GetShown(), CPreviewCtl::ShownFile);
    EXPECT_EQ(scripts.ReferenceText()->text(), QStringLiteral("Image 2"));
    // A double click adds the row by itself, without the button. Its page already has its 3 copies
    // when the edit is set to 0 below, so the change affects just the page that follows.
    Q_EMIT scripts.Files().rowDoubleClicked(2);
    scripts.Edit(1020)->setText(QStringLiteral("0"));
    scripts.Edit(1013)->setText(QStringLiteral("-4"));
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    scripts.Files().SelectRowRange(0, 0);
    EXPECT_EQ(scripts.Preview().GetShown(), CPreviewCtl::ShownEmpty) << "a batch row alone shows nothing";
    EXPECT_TRUE(scripts.ReferenceText()->text().isEmpty());

    // Two bitmap rows: an empty preview, and both added with the page's settings.
    ShowBitmapTab(page);
    CPageBitmapsDlg& bitmaps = page.BitmapsPage();
    bitmaps.Files().SelectRowRange(0, 1);
    EXPECT_EQ(bitmaps.Preview().GetShown(), CPreviewCtl::ShownSeveral);
    // With several rows selected the edits belong to no single file; their values go to both
    // pages.
    bitmaps.Edit(1020)->setText(QStringLiteral("2"));
    bitmaps.Edit(1016)->setText(QStringLiteral("12"));
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);

    const QList<std::shared_ptr<CPage>> pages = UnprintedPages();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0]->GetCopies(), 3) << "the double click";
    EXPECT_EQ(pages[1]->GetCopies(), 1);
    EXPECT_EQ(pages[1]->GetCorrections().Contrast(), -4);
    for (int i : {2, 3}) {
        EXPECT_EQ(pages[i]->GetCopies(), 2);
        EXPECT_EQ(pages[i]->GetCorrections().Blue(), 12);
        EXPECT_FALSE(pages[i]->IsScript());
    }
}
// The order matters: the bitmap is added while the batch is current, since adding the job image
// closes it.
TEST_F(ManualTabTest, BitmapPagesJoinTheCurrentBatchWhileSingleJobImagesEndIt)
{
    Picture(QStringLiteral("a.png"));
    Job(QStringLiteral("job.qmj"), 1);
    CPageFilesDlg& page = Manual();
    Enter(page, folder.path());
    ASSERT_TRUE(Listed(page, 1, 2));
    auto open = std::make_shared<CBatch>(QStringLiteral("Batch 1"));
    // The batch starts without pages, so the one page counted in it later can only be the bitmap.
    window->AddBatchToQueue(open, {});
    window->SetCurrentBatch(open);

    ShowBitmapTab(page);
    page.BitmapsPage().Files().SelectRowRange(0, 0);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 1);
    EXPECT_EQ(UnprintedPages()[0]->GetBatch(), open);
    EXPECT_EQ(window->Unprinted().List().GetBatchPages(open).size(), 1);

    page.SubPageTabs()->setCurrentIndex(0);
    page.ScriptsPage().Files().SelectRowRange(1, 1);
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    ASSERT_EQ(UnprintedPages().size(), 2);
    EXPECT_FALSE(UnprintedPages()[1]->GetBatch());
    EXPECT_FALSE(window->GetCurrentBatch()) << "a single job image ends the current batch";
    // The window's current batch and the flag in the batch record the same fact and must change
    // together.
    EXPECT_FALSE(open->current);
}
} // namespace
