#pragma once
// The Unprinted list: the queue of batches and pages in print order, with the operator's commands
// on its tool bar: hold, delete, a new batch, make or clear the current batch, move to the top or
// bottom. The main window puts work in and takes it out through the operations below; each ends
// with UpdateCommands. Every command but the two moves asks the owner for the print-next step.

#include "Lumo/app/CPageListCtl.h"

#include <QWidget>
#include <memory>

class CBatch;
class CPage;
class CPageListOwner;
class QAction;
class PageListToolBar;

class CPageUnprintedDlg : public QWidget
{
    Q_OBJECT

public:
    enum Command
    {
        ID_HOLD = 32773,
        ID_NEW_BATCH = 32776,
        ID_DELETE = 32778,
        ID_MAKE_CURRENT = 32779,
        ID_CLEAR_CURRENT = 32780,
        ID_TO_TOP = 32788,
        ID_TO_BOTTOM = 32789,
    };

    // The tree of this list: selecting reports to the owner, toggling a batch makes it the current
    // batch or no longer the current one.
    class CMyPageListCtl : public CPageListCtl
    {
    public:
        explicit CMyPageListCtl(CPageUnprintedDlg* dialog);

    protected:
        void OnPageSelected(const std::shared_ptr<CPage>& page) override;
        void OnBatchSelected(const std::shared_ptr<CBatch>& batch) override;
        void OnBatchToggled(const std::shared_ptr<CBatch>& batch) override;
        void OnSelectionCleared() override;

    private:
        CPageUnprintedDlg* m_dialog;
    };

    CPageUnprintedDlg(CPageListOwner& owner, QWidget* parent = nullptr);
    ~CPageUnprintedDlg() override;

    void AddBatch(const std::shared_ptr<CBatch>& batch);
    void AddPage(const std::shared_ptr<CPage>& page, bool scrollTo);
    void UpdateBatch(const std::shared_ptr<CBatch>& batch);
    void UpdatePage(const std::shared_ptr<CPage>& page);
    void RemoveBatch(const std::shared_ptr<CBatch>& batch);
    void RemovePage(const std::shared_ptr<CPage>& page);

    // Sets the enabled and pressed states of the tool-bar commands from the selection.
    void UpdateCommands();

    CPageListCtl& List() { return *m_list; }
    const CPageListCtl& List() const { return *m_list; }
    // The tool-bar command of an id of Command; null for another id.
    QAction* CommandAction(int id) const;

    // The commands, as the tool bar runs them.
    void OnHold();
    void OnNewBatch();
    void OnDelete();
    void OnMakeCurrent();
    void OnClearCurrent();
    void OnMoveToTop();
    void OnMoveToBottom();

private:
    // Makes the batch current, or no longer current when it is already.
    void ToggleCurrentBatch(const std::shared_ptr<CBatch>& batch);
    // The selected page or batch is being printed, or the selected page's batch is: nothing may
    // release or move it.
    bool SelectionIsPrinting() const;

    CPageListOwner& m_owner;
    CMyPageListCtl* m_list = nullptr;
    PageListToolBar* m_bar = nullptr;
};
