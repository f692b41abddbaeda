#include "Lumo/app/CMainDlg_Print.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/COptionsDlg.h"
#include "Lumo/app/CPageHotDlg.h"
#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/Options.h"
#include "Lumo/app/CPagePrintedDlg.h"
#include "Lumo/app/CPageUnprintedDlg.h"
#include "Lumo/app/CSplashWnd.h"
#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/CPrinterSetupDlg.h"
#include "Lumo/engine/CPrintTask.h"
#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/ConfiguredPrintSettings.h"
#include "Lumo/engine/PrintingSnapshot.h"
#include "Lumo/engine/RIPInterface.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CHotTask.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/IdleProcessing.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace
{
// Tab captions have one blank before and after the word.
QString TabCaption(UINT id)
{
    return QLatin1Char(' ') + LoadAppString(id) + QLatin1Char(' ');
}

constexpr int kIconIdle = 150;
constexpr int kIconPrinting = 151;
constexpr int kIconPrintingHeld = 152;
} // namespace

CMainDlg_Print::CMainDlg_Print(QWidget* parent) : CMainDlg_Print(Services(), parent)
{
}

CMainDlg_Print::CMainDlg_Print(Services services, QWidget* parent) : CMainDlg_Base(parent)
{
    setObjectName(QStringLiteral("202"));

    m_okToPrint = new QCheckBox(tr("&Ok to print"), this);
    m_okToPrint->setObjectName(QStringLiteral("1031"));
    m_okToPrint->setChecked(true);

    m_manualPage = new CPageFilesDlg(*this);
    m_automaticPage = new CPageHotDlg(*this);
    m_unprinted = new CPageUnprintedDlg(*this);
    m_unprinted->setObjectName(QStringLiteral("205"));
    m_printed = new CPagePrintedDlg(*this);
    m_printed->setObjectName(QStringLiteral("206"));

    m_hotTask = std::make_unique<CHotTask>();
    if (!services.snapshot) {
        m_ownSnapshot = std::make_unique<PrintingSnapshot>();
        services.snapshot = m_ownSnapshot.get();
    }
    m_printTask = std::make_unique<CPrintTask>(*services.snapshot, this);
    if (services.socketName.isEmpty())
        services.socketName = QString::fromLatin1(RIPInterface::SocketName);
    if (!services.settings)
        services.settings = ConfiguredPrintSettings::ForProcess();
    m_serverTask = std::make_unique<CRIPServerTask>(this, services.socketName, services.settings);
    ConnectTasks();

    // Layout: a line at the top, the printer status and "Ok to print", the intake tabs on the
    // left and the two lists on the right.
    auto* top = new QVBoxLayout(this);
    BuildMenu();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    top->addWidget(line);
    auto* status = new QHBoxLayout;
    auto* statusText = new QLabel(tr("Printer status"), this);
    statusText->setObjectName(QStringLiteral("1130"));
    statusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("1034"));
    status->addStretch();
    status->addWidget(statusText);
    status->addWidget(m_statusLabel);
    status->addWidget(m_okToPrint);
    top->addLayout(status);
    auto* tabs = new QHBoxLayout;
    m_leftTabs = new QTabWidget(this);
    m_leftTabs->setObjectName(QStringLiteral("1048"));
    m_rightTabs = new QTabWidget(this);
    m_rightTabs->setObjectName(QStringLiteral("1037"));
    tabs->addWidget(m_leftTabs, 345);
    tabs->addWidget(m_rightTabs, 155);
    top->addLayout(tabs, 1);
    resize(1024, 628);

    connect(m_okToPrint, &QCheckBox::clicked, this, [this] { OnOkToPrint(); });
    connect(m_leftTabs, &QTabWidget::currentChanged, this, [this](int index) { m_leftIndex = index; });
    connect(m_rightTabs, &QTabWidget::currentChanged, this, [this](int index) { m_rightIndex = index; });
}

CMainDlg_Print::~CMainDlg_Print()
{
    // A window that never ran still lets its tasks go in order.
    OnDestroy();
    m_idle.reset();
    delete m_manualPage;
    m_manualPage = nullptr;
    delete m_automaticPage;
    delete m_unprinted;
    delete m_printed;
    m_hotTask.reset();
    m_printTask.reset();
    m_serverTask.reset();
    m_currentBatch.reset();
}

void CMainDlg_Print::ConnectTasks()
{
    // By signature; the signals come from the tasks' threads, so every call is queued.
    QObject* receiver = SlotReceiver();
    CHotTask* hot = m_hotTask.get();
    CPrintTask* print = m_printTask.get();
    connect(hot, SIGNAL(started()), receiver, SLOT(OnHotStarted()));
    connect(hot, SIGNAL(found()), receiver, SLOT(OnHotFound()));
    connect(hot, SIGNAL(finished()), receiver, SLOT(OnHotFinished()));
    connect(print, SIGNAL(batchStarted(std::shared_ptr<CBatch>)), receiver,
            SLOT(OnPrintBatchStarted(std::shared_ptr<CBatch>)));
    connect(print, SIGNAL(batchFinished(std::shared_ptr<CBatch>)), receiver,
            SLOT(OnPrintBatchFinished(std::shared_ptr<CBatch>)));
    connect(print, SIGNAL(batchError(std::shared_ptr<CBatch>)), receiver,
            SLOT(OnPrintBatchError(std::shared_ptr<CBatch>)));
    connect(print, SIGNAL(pageStarted(std::shared_ptr<CPage>)), receiver,
            SLOT(OnPrintPageStarted(std::shared_ptr<CPage>)));
    connect(print, SIGNAL(pageFinished(std::shared_ptr<CPage>)), receiver,
            SLOT(OnPrintPageFinished(std::shared_ptr<CPage>)));
    connect(print, SIGNAL(pageError(std::shared_ptr<CPage>)), receiver,
            SLOT(OnPrintPageError(std::shared_ptr<CPage>)));
    connect(print, SIGNAL(printerFinished()), receiver, SLOT(OnPrinterFinished()));
    connect(print, SIGNAL(printerError()), receiver, SLOT(OnPrinterError()));
}

void CMainDlg_Print::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    auto add = [this](QMenu* menu, int id, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_fileMenu = bar->addMenu(tr("&File"));
    // Packs may be edited while printing; printing setup and colour management may not.
    add(m_fileMenu, ID_SETUP_PACKS, tr("Setup pac&ks ..."), [this] { OnSetupPacks(); });
    add(m_fileMenu, ID_SETUP_PRINTER, tr("Setup &printer ..."), [this] { OnSetupPrinter(); });
    m_fileMenu->addSeparator();
    add(m_fileMenu, ID_OPTIONS, tr("Options"), [this] { OnOptions(); });
    add(m_fileMenu, ID_COLOR_MANAGEMENT, tr("&Color Management..."), [this] { OnColorManagement(); });
    m_fileMenu->addSeparator();
    add(m_fileMenu, ID_APP_EXIT, tr("E&xit"), [this] { close(); });
    QMenu* help = bar->addMenu(tr("&Help"));
    add(help, ID_APP_ABOUT, tr("&About Quillmark ..."), [this] { OnAbout(); });
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { OnInitMenuPopup(); });
}

QAction* CMainDlg_Print::CommandAction(int id) const
{
    for (QAction* action : findChildren<QAction*>())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

void CMainDlg_Print::OnInitMenuPopup()
{
    const bool idle = !IsBusy();
    for (int id : {int(ID_SETUP_PRINTER), int(ID_COLOR_MANAGEMENT), int(ID_APP_EXIT)})
        if (QAction* action = CommandAction(id))
            action->setEnabled(idle);
}

void CMainDlg_Print::showEvent(QShowEvent* event)
{
    CMainDlg_Base::showEvent(event);
    if (m_initialised || m_destroyed)
        return;
    // The splash stays until it has had its time or the operator pressed something.
    SplashMainWindowReady();
    RunSplashLoop();
    OnInitDialog();
}

void CMainDlg_Print::OnInitDialog()
{
    m_manualPage->OnInitDialog();
    m_idle = std::make_unique<IdleProcessing>([this](long) {
        if (m_manualPage && !m_closing)
            m_manualPage->LoadNext(0);
        return false;
    });
    m_leftTabs->addTab(m_manualPage, TabCaption(IDS_TAB_MANUAL));
    m_leftTabs->addTab(m_automaticPage, TabCaption(IDS_TAB_AUTOMATIC));
    m_rightTabs->addTab(m_unprinted, TabCaption(IDS_TAB_UNPRINTED));
    m_rightTabs->addTab(m_printed, TabCaption(IDS_TAB_PRINTED));
    m_leftTabs->setCurrentIndex(0);
    m_rightTabs->setCurrentIndex(0);

    UpdateTitle();
    UpdateStatusIcon();
    OnOkToPrint();
    UpdatePollTimer(false);
    m_serverTask->StartServer();
    m_initialised = true;
}

bool CMainDlg_Print::IsBusy() const
{
    // The task is idle again before its last signals have run here: until printerFinished or
    // printerError has arrived, the run's pages may still look queued, and a print-next step in
    // that gap would hand the same page over a second time.
    return m_runPending || m_printTask->IsBusy();
}

void CMainDlg_Print::UpdateTitle()
{
    QString title = LoadAppString(IDS_PRODUCT_NAME);
    const CString destination = EditedPrintConfig().GetDestinationName(false);
    if (!destination.isEmpty())
        title += QStringLiteral(" - ") + destination;
    setWindowTitle(title);
}

void CMainDlg_Print::UpdateStatusIcon()
{
    const bool busy = IsBusy();
    m_statusIcon = busy ? (m_okToPrint->isChecked() ? kIconPrinting : kIconPrintingHeld) : kIconIdle;
    const QStyle::StandardPixmap picture = m_statusIcon == kIconIdle       ? QStyle::SP_MediaStop
                                           : m_statusIcon == kIconPrinting ? QStyle::SP_MediaPlay
                                                                           : QStyle::SP_MediaPause;
    m_statusLabel->setPixmap(style()->standardIcon(picture).pixmap(16, 16));
}

void CMainDlg_Print::OnOkToPrint()
{
    if (!m_okToPrint->isChecked() && IsBusy() && m_printTask->IsBatchMode()) {
        const int answer = MessageBox::Show(LoadAppString(IDS_STOP_BATCH), MB_YESNOCANCEL, QString(), this);
        if (answer == IDCANCEL) {
            m_okToPrint->setChecked(true);
            return;
        }
        // Yes: the run stops before its next page; the batch stays in the list with its error.
        if (answer == IDYES)
            m_printTask->StopPrinting(false);
    }
    PrintNext();
}

void CMainDlg_Print::UncheckOkToPrint()
{
    m_okToPrint->setChecked(false);
    UpdateStatusIcon();
}

void CMainDlg_Print::PrintNext()
{
    if (m_inPrintNext || m_closing || m_closeWhenIdle)
        return;
    m_inPrintNext = true;
    if (!IsBusy() && m_okToPrint->isChecked()) {
        CPageListCtl& list = m_unprinted->List();
        if (const std::shared_ptr<CPage> page = list.FindNextPrintable(m_currentBatch)) {
            if (page->GetBatch()) {
                if (const std::shared_ptr<CBatch> batch = list.GetFirstQueuedBatch()) {
                    if (batch == m_currentBatch)
                        SetCurrentBatch(nullptr);
                    m_runPending = true;
                    m_printTask->PrintBatch(batch, list.GetUnprintedBatchPages(batch));
                }
            } else {
                m_runPending = true;
                m_printTask->PrintPage(page);
            }
        }
    }
    UpdateStatusIcon();
    m_inPrintNext = false;
}

void CMainDlg_Print::ShowSelectedPage()
{
    if (!m_manualPage)
        return;
    if (const std::shared_ptr<CPage> page = m_unprinted->List().GetSelectedPage())
        m_manualPage->ShowPage(page);
    else
        m_manualPage->ClearPage();
}

void CMainDlg_Print::OnOK()
{
    if (m_leftTabs->currentIndex() == 0 && m_manualPage)
        m_manualPage->OnOK();
}

void CMainDlg_Print::SetCurrentBatch(std::shared_ptr<CBatch> batch)
{
    if (batch == m_currentBatch)
        return;
    if (m_currentBatch) {
        m_currentBatch->current = false;
        m_unprinted->UpdateBatch(m_currentBatch);
    }
    if (batch) {
        batch->current = true;
        m_unprinted->UpdateBatch(batch);
    }
    m_currentBatch = std::move(batch);
}

void CMainDlg_Print::AddBatchToQueue(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages)
{
    // Held while its pages go in, so the print-next step cannot take half a batch.
    const bool cameHeld = batch->state == ItemHeld;
    batch->state = ItemHeld;
    m_unprinted->AddBatch(batch);
    for (const std::shared_ptr<CPage>& page : pages) {
        page->SetState(ItemQueued);
        m_unprinted->AddPage(page, false);
    }
    if (!cameHeld)
        batch->state = ItemQueued;
    m_unprinted->UpdateBatch(batch);
    PrintNext();
}

void CMainDlg_Print::AddPageToQueue(std::shared_ptr<CPage> page)
{
    if (page->GetState() != ItemHeld)
        page->SetState(ItemQueued);
    m_unprinted->AddPage(page, true);
    PrintNext();
}

void CMainDlg_Print::ReprintPage(std::shared_ptr<CPage> page)
{
    std::shared_ptr<CPage> copy(page->Clone());
    copy->SetBatch(nullptr);
    copy->SetState(ItemQueued);
    m_unprinted->AddPage(copy, false);
    PrintNext();
}

void CMainDlg_Print::ReprintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages)
{
    m_printed->RemoveBatch(batch);
    batch->state = ItemQueued;
    AddBatchToQueue(std::move(batch), pages);
}

void CMainDlg_Print::RefreshPageItems(const std::shared_ptr<CPage>& page)
{
    m_unprinted->UpdatePage(page);
    m_printed->UpdatePage(page);
}

void CMainDlg_Print::RefreshCommandStates()
{
    m_unprinted->UpdateCommands();
    m_printed->UpdateCommands();
}

void CMainDlg_Print::UpdatePollTimer(bool force)
{
    if (m_inUpdatePollTimer)
        return;
    m_inUpdatePollTimer = true;
    if (HotPollingEnabled && !m_closing) {
        // A period of 0 or less polls every second.
        const int period = HotPollPeriod > 0 ? std::min(HotPollPeriod, 24 * 3600) * 1000 : 1000;
        if (!m_timerId) {
            m_timerId = startTimer(period);
            m_timerPeriod = period;
        } else if (force || period != m_timerPeriod) {
            killTimer(m_timerId);
            m_timerId = startTimer(period);
            m_timerPeriod = period;
        }
    } else if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_inUpdatePollTimer = false;
}

void CMainDlg_Print::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        CMainDlg_Base::timerEvent(event);
        return;
    }
    // A tick during a pass starts nothing; the pass's end re-arms the full period.
    if (!m_closing && !m_hotTask->IsScanning())
        m_hotTask->StartScan(HotFolderList, m_packs);
}

void CMainDlg_Print::OnHotStarted()
{
}

void CMainDlg_Print::OnHotFound()
{
    CHotTask::FOUND found = m_hotTask->PopFound();
    // Work that arrives while the window closes is let go with the entry.
    if (m_closing || found.IsEmpty())
        return;
    if (found.batch) {
        AddBatchToQueue(found.batch, found.pages.pages);
    } else {
        for (const std::shared_ptr<CPage>& page : found.pages.pages)
            AddPageToQueue(page);
    }
}

void CMainDlg_Print::OnHotFinished()
{
    UpdatePollTimer(true);
}

void CMainDlg_Print::OnPrintBatchStarted(std::shared_ptr<CBatch> pBatch)
{
    pBatch->state = ItemPrinting;
    m_unprinted->UpdateBatch(pBatch);
}

void CMainDlg_Print::OnPrintPageStarted(std::shared_ptr<CPage> pPage)
{
    pPage->SetState(ItemPrinting);
    m_unprinted->UpdatePage(pPage);
}

void CMainDlg_Print::OnPrintPageFinished(std::shared_ptr<CPage> pPage)
{
    pPage->MarkSourcePrinted();
    pPage->SetState(ItemPrinted);
    m_unprinted->UpdatePage(pPage);
    // A page of a batch moves with its batch when the batch has finished; whether the task is in
    // batch mode by the time this queued call runs says nothing about this page.
    if (!pPage->GetBatch()) {
        m_printed->AddPage(pPage);
        m_unprinted->RemovePage(pPage);
    }
}

void CMainDlg_Print::OnPrintPageError(std::shared_ptr<CPage> pPage)
{
    pPage->SetState(ItemError);
    m_unprinted->UpdatePage(pPage);
    UncheckOkToPrint();
}

void CMainDlg_Print::OnPrintBatchFinished(std::shared_ptr<CBatch> pBatch)
{
    pBatch->state = ItemPrinted;
    m_unprinted->UpdateBatch(pBatch);
    const QList<std::shared_ptr<CPage>> pages = m_unprinted->List().GetBatchPages(pBatch);
    m_printed->AddBatch(pBatch);
    for (const std::shared_ptr<CPage>& page : pages)
        m_printed->AddPage(page);
    m_unprinted->RemoveBatch(pBatch);
}

void CMainDlg_Print::OnPrintBatchError(std::shared_ptr<CBatch> pBatch)
{
    pBatch->state = ItemError;
    m_unprinted->UpdateBatch(pBatch);
    UncheckOkToPrint();
}

void CMainDlg_Print::OnPrinterFinished()
{
    m_runPending = false;
    if (m_closeWhenIdle) {
        close();
        return;
    }
    PrintNext();
}

void CMainDlg_Print::OnPrinterError()
{
    // A run that failed before any page (no destination, a spool job for another printer) has
    // no page or batch error to stop the next try: without this the same run would start again
    // at once, box after box.
    m_runPending = false;
    UncheckOkToPrint();
    if (m_closeWhenIdle) {
        // The program is ending: nobody is left to answer a box.
        close();
        return;
    }
    MessageBox::Show(QStringLiteral("Printer Error: ") + m_printTask->GetErrorText(), MB_OK | MB_ICONERROR,
                     QString(), this);
}

void CMainDlg_Print::OnOptions()
{
    COptionsDlg dialog(this);
    dialog.DoModal();
    m_manualPage->RedrawPages();
}

void CMainDlg_Print::OnSetupPrinter()
{
    // The edited configuration must not change under a running print.
    if (IsBusy())
    {
        MessageBeep(MB_OK);
        return;
    }
    CPrinterSetupDlg dialog(this);
    if (dialog.DoModal() == QDialog::Accepted)
    {
        UpdateTitle();
        RedrawPreviews();
    }
}

void CMainDlg_Print::OnColorManagement()
{
    if (IsBusy())
    {
        MessageBeep(MB_OK);
        return;
    }
    ColorManagement.ShowDialog(this, [this] { RedrawPreviews(); });
}

void CMainDlg_Print::RedrawPreviews()
{
    // The previews are drawn again with the settings now in force.
    m_manualPage->RedrawPreviews();
}

void CMainDlg_Print::OnSetupPacks()
{
    if (!m_packs.Edit(this, Options::Instance().useMetricUnits))
        return;
    // The collection is written at once; the rest of the settings wait for the window to close.
    m_packs.SavePacks();
    OnPacksEdited();
}

void CMainDlg_Print::OnPacksEdited()
{
    // The next hot-folder scan takes m_packs as it starts; the tabs' pack lists show it now.
    m_manualPage->RefreshPacks();
    m_automaticPage->RefreshPacks(m_packs);
}

void CMainDlg_Print::OnAbout()
{
    ShowSplash(false, this);
    RunSplashLoop();
}

void CMainDlg_Print::closeEvent(QCloseEvent* event)
{
    if (IsBusy()) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Accepted);
}

void CMainDlg_Print::CloseWhenIdle()
{
    if (!IsBusy()) {
        close();
        return;
    }
    // The end of the program must not be lost while printing: the run stops before its next
    // page, no new one starts, and the window closes once the run has ended.
    m_closeWhenIdle = true;
    m_printTask->StopPrinting(false);
}

void CMainDlg_Print::done(int result)
{
    if (IsBusy())
        return;
    OnDestroy();
    CMainDlg_Base::done(result);
}

void CMainDlg_Print::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_closing = true;
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // The hot-folder task first, so no more work arrives; the print task's waiting stop may run
    // queued slots, which start nothing now.
    m_hotTask->StopScan();
    m_printTask->StopPrinting(true);
    m_serverTask->StopServer();
    m_runPending = false;
    QObject::disconnect(m_hotTask.get(), nullptr, SlotReceiver(), nullptr);
    QObject::disconnect(m_printTask.get(), nullptr, SlotReceiver(), nullptr);
    // Letting go of the items may be the last release of an input file: its after-print action
    // runs now.
    m_unprinted->List().DeleteAll();
    m_printed->List().DeleteAll();
    // The pages store what the operator chose before the settings are saved.
    m_manualPage->OnDestroy();
    m_printed->OnDestroy();
    m_automaticPage->OnDestroy();
    SetCurrentBatch(nullptr);
}
