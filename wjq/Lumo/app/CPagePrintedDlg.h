#pragma once
// The Printed list: what has printed, when "put in list" is ticked, with or without what a reprint
// needs ("keep reprint information"). Its tool bar removes items (which may let input files go to
// their after-print actions) and reprints them through the owner. The two check boxes are the
// general settings PrintedToList and PrintedMayReprint.

#include "Lumo/app/CPageListCtl.h"

#include <QWidget>
#include <memory>

class CBatch;
class CPage;
class CPageListOwner;
class QAction;
class QCheckBox;
class PageListToolBar;

class CPagePrintedDlg : public QWidget
{
    Q_OBJECT

public:
    enum Command
    {
        ID_REMOVE = 32777,
        ID_REMOVE_ALL = 32781,
        ID_REPRINT = 32782,
    };

    // The tree of this list: a new selection updates the commands; toggling does nothing.
    class CMyPageListCtl : public CPageListCtl
    {
    public:
        explicit CMyPageListCtl(CPagePrintedDlg* dialog);

    protected:
        void OnPageSelected(const std::shared_ptr<CPage>& page) override;
        void OnBatchSelected(const std::shared_ptr<CBatch>& batch) override;
        void OnSelectionCleared() override;

    private:
        CPagePrintedDlg* m_dialog;
    };

    // The check boxes start from PrintedToList and PrintedMayReprint.
    CPagePrintedDlg(CPageListOwner& owner, QWidget* parent = nullptr);
    ~CPagePrintedDlg() override;

    // A batch has printed: its trigger file goes; with "put in list" the batch is listed (as
    // printed without reprint information unless "keep reprint information" is ticked).
    void AddBatch(const std::shared_ptr<CBatch>& batch);
    // A page has printed: with "put in list" it is listed (under its batch when it has one);
    // without "keep reprint information" it lets go of its image file first.
    void AddPage(const std::shared_ptr<CPage>& page);
    void RemoveBatch(const std::shared_ptr<CBatch>& batch);
    void UpdatePage(const std::shared_ptr<CPage>& page);

    void UpdateCommands();

    // Stores the check boxes into PrintedToList and PrintedMayReprint; the owner calls it when its
    // window closes, before the settings are saved. (A click stores its box at once as well.)
    void OnDestroy();

    CPageListCtl& List() { return *m_list; }
    const CPageListCtl& List() const { return *m_list; }
    QAction* CommandAction(int id) const;
    QCheckBox* PutInList() const { return m_putInList; }
    QCheckBox* KeepReprintInfo() const { return m_keepReprint; }

    void OnRemove();
    void OnRemoveAll();
    void OnReprint();

private:
    void OnPutInListClicked();

    CPageListOwner& m_owner;
    QCheckBox* m_putInList = nullptr;
    QCheckBox* m_keepReprint = nullptr;
    CMyPageListCtl* m_list = nullptr;
    PageListToolBar* m_bar = nullptr;
};
