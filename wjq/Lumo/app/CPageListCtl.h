#pragma once
// The tree of batches and pages behind the Unprinted and Printed lists. Its items own what they
// show (a PageListNode each): batch items are top-level, a page of a batch is a child of its
// batch's item, a page without a batch is top-level. The order of the items is the print order.
//
// The tree reports the operator's choices through its virtual operations, which the two lists
// override: a new selection (OnPageSelected, OnBatchSelected, OnSelectionCleared) and a toggle of a
// batch (OnBatchToggled: space on a selected batch, Ctrl+click on the selected batch, or selecting a
// batch with Ctrl held). All on the user-interface thread.

#include "Lumo/app/PageListNode.h"

#include <QList>
#include <QTreeWidget>
#include <functional>
#include <memory>

class CBatch;
class CPage;

class CPageListCtl : public QTreeWidget
{
    Q_OBJECT

public:
    // The role under which each item keeps the number of its picture (PageListImages).
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    explicit CPageListCtl(QWidget* parent = nullptr);
    ~CPageListCtl() override;

    // Appends an item for batch at the end of the top level unless it has one; with select it
    // becomes the selected item, with editLabel its label opens for editing. Returns the item.
    QTreeWidgetItem* InsertBatch(const std::shared_ptr<CBatch>& batch, bool select = false, bool editLabel = false);
    // Appends an item for page: as the last child of its batch's item (made first when missing), or
    // at the end of the top level when it has no batch. With scrollTo it becomes the first visible
    // item.
    QTreeWidgetItem* InsertPage(const std::shared_ptr<CPage>& page, bool scrollTo = false);

    // The first item in list order (depth first) that holds the object; null when there is none.
    QTreeWidgetItem* FindBatchItem(const std::shared_ptr<CBatch>& batch) const;
    QTreeWidgetItem* FindPageItem(const std::shared_ptr<CPage>& page) const;
    // Sets the item's text and picture again from its object; nothing when it has no item.
    void UpdateBatchItem(const std::shared_ptr<CBatch>& batch);
    void UpdatePageItem(const std::shared_ptr<CPage>& page);
    // Deletes the item (a batch's with its pages), releasing what it held.
    void DeleteBatchItem(const std::shared_ptr<CBatch>& batch);
    void DeletePageItem(const std::shared_ptr<CPage>& page);
    void DeleteAll();
    // Deletes the selected page's item, or the selected batch's item with its pages.
    void DeleteSelected();

    bool HasItems() const;
    bool IsPageSelected() const;
    bool IsBatchSelected() const;
    std::shared_ptr<CPage> GetSelectedPage() const;
    std::shared_ptr<CBatch> GetSelectedBatch() const;
    QTreeWidgetItem* GetSelectedItem() const { return currentItem(); }

    // The pages under batch's item, in order; empty when it has no item.
    QList<std::shared_ptr<CPage>> GetBatchPages(const std::shared_ptr<CBatch>& batch) const;
    // The same without the pages already printed (state printed).
    QList<std::shared_ptr<CPage>> GetUnprintedBatchPages(const std::shared_ptr<CBatch>& batch) const;

    // The first page in list order that is queued or in error and either has no batch, or has a
    // batch that is not currentBatch and is itself queued or in error; null when there is none.
    std::shared_ptr<CPage> FindNextPrintable(const std::shared_ptr<CBatch>& currentBatch) const;
    // The first batch in list order that is queued or in error and has at least one page item.
    std::shared_ptr<CBatch> GetFirstQueuedBatch() const;

    // Moves the selected item (with its pages) to the first or last place among its siblings and
    // selects it again.
    void MoveSelected(bool toTop);

    // The node of an item of this tree; null for null.
    static const PageListNode* NodeOf(const QTreeWidgetItem* item);

protected:
    virtual void OnPageSelected(const std::shared_ptr<CPage>& page);
    virtual void OnBatchSelected(const std::shared_ptr<CBatch>& batch);
    virtual void OnBatchToggled(const std::shared_ptr<CBatch>& batch);
    // The selection has gone (the last item was deleted).
    virtual void OnSelectionCleared();

    // Commits an edited batch label as the batch's name, while the batch has no pages (a batch
    // with pages may be in a print run, which reads its name).
    void CommitBatchLabel(QTreeWidgetItem* item, const QString& text);

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    class Item;
    class LabelDelegate;
    friend class LabelDelegate;

    // The first item in list order whose node holds is true of.
    QTreeWidgetItem* FindItem(const std::function<bool(const PageListNode&)>& holds) const;
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    void SetBatchLook(QTreeWidgetItem* item, const CBatch& batch);
    void SetPageLook(QTreeWidgetItem* item, const CPage& page);
    bool ControlHeld() const;

    Qt::KeyboardModifiers m_inputModifiers = Qt::NoModifier;
    bool m_inInput = false;
    bool m_moving = false;
};
