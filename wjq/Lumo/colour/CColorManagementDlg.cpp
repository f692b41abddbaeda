/*
 * Moves values between the shared colour settings, the edited print configuration and the pages.
 * DoModal fills the pages before the sheet runs; OK and Apply then call OnApply on the pages
 * already shown, and each page stores its values and calls back ApplyChanges. Pages that were not
 * shown still hold what Fill gave them, so their values can be written back with the rest. With
 * the Printer page alone, Fill does nothing and the page judges its own choice.
 */
#include "Lumo/colour/CColorManagementDlg.h"

#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/CColorManagementBasicsPpg.h"
#include "Lumo/colour/CColorManagementBitmapsPpg.h"
#include "Lumo/colour/CColorManagementPrinterPpg.h"
#include "Lumo/colour/ColourStrings.h"
#include "Lumo/controls/DialogButtons.h"
#include "Lumo/foundation/ShowCaughtException.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/MessageBox.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CColorManagementDlg::CColorManagementDlg(QWidget* parent, bool printerOnly) : QDialog(parent), m_printerOnly(printerOnly)
{
    setWindowTitle(LoadColourString(IDS_COLOR_MANAGEMENT));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("12320"));
    if (!printerOnly)
    {
        m_basics = new CColorManagementBasicsPpg;
        m_bitmaps = new CColorManagementBitmapsPpg;
        m_pages << m_basics << m_bitmaps;
    }
    m_printer = new CColorManagementPrinterPpg;
    m_pages << m_printer;
    for (int i = 0; i < m_pages.size(); ++i)
    {
        // Without a sheet pointer the lone Printer page checks for an empty profile itself instead
        // of calling ApplyChanges.
        if (!printerOnly)
            m_pages[i]->SetSheet(this, i);
        // The pages are created without a parent; addTab hands them to the tab widget, which owns
        // them from then on.
        m_tabs->addTab(m_pages[i], m_pages[i]->windowTitle());
    }

    auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (!printerOnly)
        buttons |= QDialogButtonBox::Apply;
    QDialogButtonBox* box = MakeDialogButtons(this, buttons);
    if (QPushButton* apply = box->button(QDialogButtonBox::Apply))
        connect(apply, &QPushButton::clicked, this, [this] { Apply(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(box);
}

void CColorManagementDlg::Fill()
{
    if (m_printerOnly)
        return;
    const CColorManagement::SettingsPtr settings = ColorManagement.GetSettings();
    m_basics->m_enabled = settings->Enabled ? 1 : 0;
    m_basics->m_softProofing = settings->SoftProofing ? 1 : 0;
    m_basics->m_intent = settings->Intent;
    m_bitmaps->m_code = settings->BitmapSpace;
    m_bitmaps->m_path = settings->BitmapSpaceIccFile;

    const PrintConfig& config = EditedPrintConfig();
    switch (config.ToWhat)
    {
    case 1:
        m_printer->SetTarget(CColorManagementPrinterPpg::TargetBitmap, CString(), QByteArray(),
                             config.GetOutputIcmProfile());
        break;
    case 2:
        // A plug-in without a display name is shown by its progId.
        m_printer->SetTarget(CColorManagementPrinterPpg::TargetPlugIn,
                             config.PlugIn.name.isEmpty() ? config.PlugIn.progId : config.PlugIn.name, QByteArray(),
                             config.GetOutputIcmProfile());
        break;
    // A destination other than 1 or 2 is treated as a printer.
    default:
        m_printer->SetTarget(CColorManagementPrinterPpg::TargetPrinter, config.Printer.name, config.Printer.GetDevMode(),
                             config.GetOutputIcmProfile());
        break;
    }
}

int CColorManagementDlg::DoModal()
{
    Fill();
    return exec();
}

bool CColorManagementDlg::ApplyChanges(int page)
{
    if (m_printerOnly)
        return true;
    // Leaves the work to the last page that was created. With pages 0 and 2 shown, the call from 0
    // finds 2 and returns, and the call from 2 finds none later and stores everything. This relies
    // on Apply going through the pages in order, so that the earlier ones have read their controls
    // by then.
    for (int later = page + 1; later < m_pages.size(); ++later)
        if (m_pages[later]->IsCreated())
            return true;

    // Edits a copy, so a return before SetSettings leaves the published settings as they were, and
    // fields this sheet does not show are carried over.
    auto settings = std::make_shared<CColorManagement::Settings>(*ColorManagement.GetSettings());
    if (m_basics->m_enabled && m_printer->GetProfileName().isEmpty())
    {
        MessageBox::Show(LoadColourString(IDS_PRINTER_PROFILE_REQUIRED), MB_OK | MB_ICONWARNING, QString(), this);
        return false;
    }
    settings->Enabled = m_basics->m_enabled != 0;
    settings->SoftProofing = m_basics->m_softProofing != 0;
    settings->Intent = m_basics->m_intent;
    try
    {
        // The profile is stored before the settings are published because this step can throw; a
        // failure then leaves the settings unchanged.
        PrintConfig config(EditedPrintConfig());
        config.SetOutputIcmProfile(m_printer->GetProfileName());
        SetEditedPrintConfig(config);
    }
    catch (...)
    {
        // Storing the destination's profile failed (a plug-in that refused it): say so and keep
        // the sheet open rather than report a change that did not happen.
        ShowCaughtException();
        return false;
    }
    // Code 0 means the Bitmaps page had no valid selection, so the copied space and file stay in
    // place.
    if (m_bitmaps->m_code != 0)
    {
        settings->BitmapSpace = m_bitmaps->m_code;
        settings->BitmapSpaceIccFile = m_bitmaps->m_path;
    }
    ColorManagement.SetSettings(std::move(settings));
    if (QWidget* owner = parentWidget())
        owner->window()->update();
    if (m_applied)
        m_applied();
    return true;
}

bool CColorManagementDlg::Apply()
{
    for (CColorManagementPpg* page : m_pages)
    {
        // The controls of a page that was not shown are still unfilled, and reading them would
        // overwrite the values from Fill.
        if (!page->IsCreated())
            continue;
        if (!page->OnApply())
        {
            // The refusing page is the one that did the storing, so if only Basics was shown, a
            // missing printer profile leaves Basics in front.
            m_tabs->setCurrentWidget(page);
            return false;
        }
    }
    return true;
}

void CColorManagementDlg::accept()
{
    if (Apply())
        QDialog::accept();
}
