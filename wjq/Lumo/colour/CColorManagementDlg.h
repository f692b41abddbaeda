#pragma once
// The "Color Management" sheet: the Basics, Bitmaps and Printer pages. OK and Apply publish new
// colour-management settings and set the output profile of the edited print configuration's
// destination; Cancel changes nothing. The sheet can also hold the Printer page alone, for the
// printing setup, which reads the chosen profile itself.

#include <QDialog>
#include <QList>
#include <functional>

class CColorManagementBasicsPpg;
class CColorManagementBitmapsPpg;
class CColorManagementPpg;
class CColorManagementPrinterPpg;
class QPushButton;
class QTabWidget;

class CColorManagementDlg : public QDialog
{
    Q_OBJECT

public:
    // printerOnly: the sheet holds the Printer page alone, which the caller fills with SetTarget.
    explicit CColorManagementDlg(QWidget* parent = nullptr, bool printerOnly = false);

    // The whole sheet: fills the pages from the settings and the edited print configuration, then
    // runs it. The Printer page alone: runs it. QDialog::Accepted after OK.
    int DoModal();
    // Gives the pages the current settings and the edited configuration's destination.
    void Fill();

    // Applies the pages' values; page is the index of the calling page. The last page that has
    // been shown applies for all, so earlier pages answer true at once. False, with a warning,
    // when colour management is on without a printer profile, or when storing failed.
    bool ApplyChanges(int page);

    // Called after every successful apply (the main window redraws its previews).
    void SetAppliedHook(std::function<void()> hook) { m_applied = std::move(hook); }

    // OK: every page that has been shown applies, then the sheet closes; a refusal keeps it open
    // on the refusing page.
    void accept() override;
    // Apply: as OK, without closing.
    bool Apply();

    CColorManagementBasicsPpg* Basics() const { return m_basics; }
    CColorManagementBitmapsPpg* Bitmaps() const { return m_bitmaps; }
    CColorManagementPrinterPpg* Printer() const { return m_printer; }
    QTabWidget* Tabs() const { return m_tabs; }

private:
    bool m_printerOnly;
    QTabWidget* m_tabs = nullptr;
    CColorManagementBasicsPpg* m_basics = nullptr;
    CColorManagementBitmapsPpg* m_bitmaps = nullptr;
    CColorManagementPrinterPpg* m_printer = nullptr;
    QList<CColorManagementPpg*> m_pages;
    std::function<void()> m_applied;
};
