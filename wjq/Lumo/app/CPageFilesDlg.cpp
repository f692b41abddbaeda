#include "Lumo/app/CPageFilesDlg.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/CCopyingDlg.h"
#include "Lumo/app/CFilesCtl.h"
#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPageBitmapsDlg.h"
#include "Lumo/app/CPageScriptsDlg.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/foundation/FolderPicker.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace
{
constexpr int kRescanMs = 60000;
constexpr int kLastCopyPauseMs = 300;
constexpr int kFinishingLoadMs = 5;

QString TabCaption(UINT id)
{
    return QLatin1Char(' ') + LoadAppString(id) + QLatin1Char(' ');
}

// The message-table form of "File %1!d! of %2!d!": each %n!d! takes the n-th number.
QString FormatNumbers(QString text, std::initializer_list<int> numbers)
{
    int n = 1;
    for (int value : numbers) {
        text.replace(QStringLiteral("%%1!d!").arg(n), QString::number(value));
        ++n;
    }
    return text;
}

// Runs the thread's events for ms milliseconds.
void PumpFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A wait cursor for the length of a block.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

CPageFilesDlg::CPageFilesDlg(CMainDlg_Print& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("209"));

    m_path = new QComboBox(this);
    m_path->setObjectName(QStringLiteral("1002"));
    m_path->setEditable(true);
    // The list is ours to order (AddToRecentPaths); Enter must not add to it on its own.
    m_path->setInsertPolicy(QComboBox::NoInsert);
    // Nor may Enter on a text that the list holds count as choosing that entry.
    m_path->setDuplicatesEnabled(true);
    // The completer hands Enter to the field a second time; folders are typed or chosen whole.
    m_path->setCompleter(nullptr);
    m_path->setMaxVisibleItems(kRecentPathCount);

    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("136"));
    auto* browse = new QAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("Browse"), this);
    browse->setObjectName(QString::number(ID_BROWSE));
    browse->setData(int(ID_BROWSE));
    m_browse->setDefaultAction(browse);
    m_browse->setAutoRaise(true);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1035"));
    m_tabs->setDrawBase(false);
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("1036"));

    m_fromCopy = new QCheckBox(QStringLiteral("Print from a copy of the file (&*)"), this);
    m_fromCopy->setObjectName(QStringLiteral("1027"));
    m_deleteAfter = new QCheckBox(QStringLiteral("Delete file when finished (&-)"), this);
    m_deleteAfter->setObjectName(QStringLiteral("1026"));
    m_add = new QPushButton(QStringLiteral("Add (&+) >>"), this);
    m_add->setObjectName(QStringLiteral("1025"));
    m_add->setAutoDefault(false);

    m_bitmaps = std::make_unique<CPageBitmapsDlg>(*this, m_placeholder);
    m_bitmaps->setObjectName(QStringLiteral("203"));
    m_scripts = std::make_unique<CPageScriptsDlg>(*this, m_placeholder);
    m_scripts->setObjectName(QStringLiteral("204"));
    auto* pages = new QVBoxLayout(m_placeholder);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(m_scripts.get());
    pages->addWidget(m_bitmaps.get());

    auto* top = new QHBoxLayout;
    top->addWidget(m_browse);
    top->addWidget(m_path, 1);
    auto* bottom = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_fromCopy);
    boxes->addWidget(m_deleteAfter);
    bottom->addLayout(boxes, 1);
    bottom->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    layout->addWidget(m_placeholder, 1);
    layout->addLayout(bottom);

    ConnectTasks(m_finder, m_loader);

    connect(browse, &QAction::triggered, this, [this] { OnBrowse(); });
    connect(m_path, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnPathChosen(index); });
    // Enter in the folder field is the main window's Enter, which comes back to OnOK.
    connect(m_path->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_main.OnOK(); });
    connect(m_fromCopy, &QCheckBox::clicked, this, [this] { OnCheckFromCopy(); });
    connect(m_deleteAfter, &QCheckBox::clicked, this, [this] { OnCheckDeleteAfter(); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_initialised)
            OnSubPageChanged(index);
    });
}

CPageFilesDlg::~CPageFilesDlg()
{
    OnDestroy();
}

void CPageFilesDlg::OnInitDialog()
{
    if (m_initialised)
        return;
    m_tabs->addTab(TabCaption(IDS_JOB_FILES));
    m_tabs->addTab(TabCaption(IDS_BITMAP_FILES));
    m_bitmaps->OnInitDialog();
    m_scripts->OnInitDialog();
    ShowSubPage(0);

    SetFolder(LastDirectory, false);
    m_path->setEditText(LastDirectory);
    for (const CString& path : RecentPaths)
        if (!path.isEmpty())
            m_path->addItem(path);
    m_path->setEditText(LastDirectory);
    m_path->setFocus();

    m_deleteAfter->setChecked(FilesAfterAction == 1);
    m_initialised = true;
    UpdateAddButtons();
}

void CPageFilesDlg::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_rescan.stop();
    // Nothing of the tasks may reach a page that is going.
    DisconnectTasks(m_finder, m_loader);
    m_finder.StopScan();
    m_loader.StopLoad();
    m_bitmaps->Files().RemoveAll();
    m_scripts->Files().RemoveAll();
    m_bitmaps->ClearPage();
    m_scripts->ClearPage();
    if (!m_initialised)
        return;
    FilesAfterAction = m_deleteAfter->isChecked() ? 1 : 0;
    LastDirectory = m_folder;
    for (int i = 0; i < kRecentPathCount; ++i)
        RecentPaths[i] = i < m_path->count() ? m_path->itemText(i) : CString();
}

bool CPageFilesDlg::SetFolder(const CString& folder, bool force)
{
    if (folder == m_folder && !force)
        return true;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists() || !info.isDir())
        return false;

    WaitCursor wait;
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    m_rescan.stop();
    m_finder.StopScan();
    m_loader.StopLoad();
    m_awaitingReport = false; // a stopped load reports nothing
    m_main.RefreshCommandStates();
    m_bitmaps->Files().RemoveAll();
    m_scripts->Files().RemoveAll();
    m_bitmaps->ClearPage();
    m_scripts->ClearPage();
    update();
    m_folder = folder;
    m_finder.StartScan(folder);
    UpdateAddButtons();
    if (wasEnabled)
        setEnabled(true);
    return true;
}

void CPageFilesDlg::AddToRecentPaths(const CString& folder)
{
    if (folder.isEmpty())
        return;
    const int found = m_path->findText(folder, Qt::MatchFixedString);
    if (found >= 0)
        m_path->removeItem(found);
    else if (m_path->count() >= kRecentPathCount)
        m_path->removeItem(kRecentPathCount - 1);
    // Removing the shown entry must not take the typed text with it.
    const QString text = m_path->currentText();
    m_path->insertItem(0, folder);
    m_path->setEditText(text);
}

void CPageFilesDlg::OnPathChosen(int index)
{
    const CString entry = m_path->itemText(index);
    m_path->setEditText(entry);
    if (!SetFolder(entry, false))
        MessageBeep(MB_OK);
}

void CPageFilesDlg::OnOK()
{
    if (!m_initialised || !m_path->lineEdit()->hasFocus())
        return;
    const CString text = m_path->currentText();
    if (SetFolder(text, true))
        AddToRecentPaths(text);
    else
        MessageBeep(MB_OK);
}

void CPageFilesDlg::OnBrowse()
{
    const CString previous = m_path->currentText();
    const CString chosen = BrowseForFolder(this, previous, LoadAppString(IDS_BROWSE_TITLE));
    m_path->setEditText(chosen);
    if (chosen.compare(previous, Qt::CaseInsensitive) != 0) {
        // A folder that cannot be listed is refused without a sound here.
        if (SetFolder(chosen, false))
            AddToRecentPaths(chosen);
    }
}

void CPageFilesDlg::OnSubPageChanged(int index)
{
    m_main.RefreshCommandStates();
    ShowSubPage(index);
    LoadNext(1);
}

void CPageFilesDlg::ShowSubPage(int tab)
{
    // Tab 0 is the Job Files page.
    m_currentSubPage = tab == 0 ? 1 : 0;
    if (m_tabs->currentIndex() != tab) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(tab);
    }
    m_scripts->setVisible(tab == 0);
    m_bitmaps->setVisible(tab != 0);
    UpdateAddButtons();
}

void CPageFilesDlg::OnCheckFromCopy()
{
    if (m_fromCopy->isChecked())
        m_deleteAfter->setChecked(false);
    UpdateAddButtons();
}

void CPageFilesDlg::OnCheckDeleteAfter()
{
    if (m_deleteAfter->isChecked())
        m_fromCopy->setChecked(false);
    UpdateAddButtons();
}

void CPageFilesDlg::OnFileFindFound()
{
    if (m_destroyed)
        return;
    for (;;) {
        CFileFindTask::FOUND found = m_finder.PopFound();
        if (found.IsEmpty())
            break;
        if (found.kind == CFileFindTask::KindBitmap) {
            if (found.imageFile)
                m_bitmaps->Files().AddFile(found.imageFile);
        } else if (found.imageFile) {
            m_scripts->Files().AddFile(found.imageFile);
        } else {
            m_scripts->Files().AddBatch(found.batch, found.images);
        }
        LoadNext(1);
        UpdateAddButtons();
    }
}

void CPageFilesDlg::OnFileFindFinished()
{
    if (m_destroyed)
        return;
    m_rescan.start(kRescanMs, this);
}

void CPageFilesDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_rescan.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    FireRescan();
}

void CPageFilesDlg::FireRescan()
{
    // One shot: the end of the pass arms it again.
    m_rescan.stop();
    m_finder.Rescan();
}

void CPageFilesDlg::LoadNext(int checkQueue)
{
    // The loader works on its own thread, so starting the next load costs the user-interface
    // thread nothing worth yielding for; checkQueue is kept for the callers' sake.
    (void)checkQueue;
    if (m_loaderBusy || m_destroyed)
        return;
    m_loaderBusy = true;
    std::shared_ptr<CImageFile> file;
    if (m_currentSubPage == 1) {
        file = m_scripts->NextFileToLoad();
        if (!file)
            file = m_bitmaps->NextFileToLoad();
    } else {
        file = m_bitmaps->NextFileToLoad();
        if (!file)
            file = m_scripts->NextFileToLoad();
    }
    // The loader's signals do not say which file they are about: the next load starts only
    // once the report of the last one has been taken, so the report always means the loader's
    // file.
    if (file && !m_awaitingReport && !m_loader.IsLoading())
        m_awaitingReport = m_loader.StartLoad(file);
    m_loaderBusy = false;
}

void CPageFilesDlg::FileLoadReported(bool loaded)
{
    if (m_destroyed || !m_awaitingReport)
        return;
    m_awaitingReport = false;
    const std::shared_ptr<CImageFile> file = m_loader.File();
    if (file) {
        m_bitmaps->FileLoaded(file);
        if (loaded) {
            m_scripts->FileLoaded(file);
            // Fetched once and let go: the file becomes the most recently used in the cache.
            file->GetPreview();
        } else {
            // Not tried again: a file that keeps failing would be picked first forever, and the
            // files after it would never load. (A file already loading again is not this report's.)
            if (file->GetState() != CImageFile::Loading)
                file->MarkFailed();
            m_scripts->FileFailed(file);
        }
    }
    LoadNext(1);
    FollowFinishingLoad(file);
}

void CPageFilesDlg::FollowFinishingLoad(const std::shared_ptr<CImageFile>& file)
{
    // The report comes just before the loader's thread ends: while it is ending, the next load
    // cannot start yet. Look again shortly, so the chain goes on without waiting for idle time.
    if (m_destroyed || !file || !m_loader.IsLoading() || m_loader.File() != file)
        return;
    QTimer::singleShot(kFinishingLoadMs, this, [this, file] {
        LoadNext(1);
        FollowFinishingLoad(file);
    });
}

void CPageFilesDlg::OnFileLoadDone()
{
    FileLoadReported(true);
}

void CPageFilesDlg::OnFileLoadError()
{
    FileLoadReported(false);
}

void CPageFilesDlg::UpdateAddButtons()
{
    const CFilesCtl& files = m_currentSubPage == 1 ? m_scripts->Files() : m_bitmaps->Files();
    const int batches = files.GetSelectedBatchRows().size();
    const int singles = files.GetSelectedSingleRows().size();
    const bool pure = (batches != 0) != (singles != 0);
    m_add->setEnabled(pure);
    m_fromCopy->setEnabled(pure);
    m_deleteAfter->setEnabled(pure);
}

void CPageFilesDlg::OnAdd()
{
    if (!m_add->isEnabled())
        return;
    if (m_fromCopy->isChecked() && !MakeCopies()) {
        MessageBox::Show(LoadAppString(IDS_NO_COPIES), MB_OK | MB_ICONWARNING, QString(), this);
        return;
    }
    if (m_deleteAfter->isChecked() && !MarkForDeletion()) {
        MessageBox::Show(LoadAppString(IDS_NO_DELETE), MB_OK | MB_ICONWARNING, QString(), this);
        return;
    }
    bool remove = m_deleteAfter->isChecked();
    if (m_currentSubPage == 1) {
        if (m_scripts->AddSelected())
            remove = true;
    } else {
        m_bitmaps->AddSelected();
    }
    if (remove) {
        CFilesCtl& files = m_currentSubPage == 1 ? m_scripts->Files() : m_bitmaps->Files();
        files.RemoveSelectedRows();
    }
    UpdateAddButtons();
}

namespace
{
// The distinct sources of the files of the rows, in row order, without those that are copied.
QList<std::shared_ptr<CImageSource>> UncopiedSources(const CFilesCtl& files)
{
    QList<std::shared_ptr<CImageSource>> sources;
    std::set<const CImageSource*> seen;
    for (int row : files.GetSelectedFileRows()) {
        const std::shared_ptr<CImageFile> file = files.GetRowFile(row);
        std::shared_ptr<CImageSource> source = file ? file->GetSource() : nullptr;
        if (source && !source->HasTempCopy() && seen.insert(source.get()).second)
            sources << std::move(source);
    }
    return sources;
}
} // namespace

bool CPageFilesDlg::MakeCopies()
{
    const CFilesCtl& files = m_currentSubPage == 1 ? m_scripts->Files() : m_bitmaps->Files();
    const QList<std::shared_ptr<CImageSource>> sources = UncopiedSources(files);
    if (sources.isEmpty())
        return true;

    const bool wasEnabled = isEnabled();
    setEnabled(false);
    // A window of its own over the page, so that its Cancel stays usable while the page is off.
    CCopyingDlg dialog(window());
    dialog.OnInitDialog();
    dialog.show();
    QCoreApplication::processEvents();

    bool copied = true;
    const int count = sources.size();
    for (int k = 1; k <= count && copied; ++k) {
        const std::shared_ptr<CImageSource>& source = sources[k - 1];
        dialog.SetFileText(source->GetPath());
        dialog.SetImage(nullptr);
        dialog.SetStatusText(FormatNumbers(LoadAppString(IDS_COPY_STATUS), {k, count}));
        copied = !dialog.IsCancelled() && source->MakeTempCopy([&dialog](qint64, qint64) {
            QCoreApplication::processEvents();
            return !dialog.IsCancelled();
        });
        if (copied)
            dialog.SetOverallPos(100 * k / count);
    }
    if (copied)
        PumpFor(kLastCopyPauseMs);
    dialog.close();
    if (wasEnabled)
        setEnabled(true);
    return copied;
}

bool CPageFilesDlg::MarkForDeletion()
{
    const CFilesCtl& files = m_currentSubPage == 1 ? m_scripts->Files() : m_bitmaps->Files();
    for (const std::shared_ptr<CImageSource>& source : UncopiedSources(files))
        source->SetDeleteAfterPrint();
    return true;
}

void CPageFilesDlg::ShowPage(const std::shared_ptr<CPage>& page)
{
    if (!page)
        return ClearPage();
    // The other sub-page lets go of the page it edited: it is no longer the selected one.
    if (!page->IsScript()) {
        m_scripts->ClearPage();
        m_bitmaps->ShowPage(page);
        ShowSubPage(1);
    } else {
        m_bitmaps->ClearPage();
        m_scripts->ShowPage(page);
        ShowSubPage(0);
    }
    LoadNext(1);
}

void CPageFilesDlg::ClearPage()
{
    m_bitmaps->ClearPage();
    m_scripts->ClearPage();
    LoadNext(1);
}

void CPageFilesDlg::PageChanged(const std::shared_ptr<CPage>& page)
{
    m_main.RefreshPageItems(page);
    UpdateAddButtons();
}

void CPageFilesDlg::SelectionChanged()
{
    m_main.RefreshCommandStates();
    UpdateAddButtons();
    LoadNext(1);
}

void CPageFilesDlg::RefreshPacks()
{
    m_bitmaps->RefreshPacks();
}

void CPageFilesDlg::RedrawPages()
{
    m_bitmaps->Redraw();
    m_scripts->Redraw();
}

void CPageFilesDlg::RedrawPreviews()
{
    m_bitmaps->RedrawPreview();
    m_scripts->RedrawPreview();
}
