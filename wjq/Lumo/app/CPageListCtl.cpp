/*
 * Shows batches and pages as tree items and turns Qt's current-item and input events into the
 * virtual selection and toggle calls. Lookups walk the tree and compare object pointers; the looks
 * are set from the object's state at the time of the call, so a changed object needs an update
 * call to show it. Selection reports all pass through OnCurrentItemChanged, which m_moving
 * silences during a move. The input handlers lend it their event's modifiers, so that it can tell
 * a Ctrl selection from a plain one.
 */
#include "Lumo/app/CPageListCtl.h"

#include "Lumo/app/PageListImages.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace
{
// An item in error counts as work still to do, so the searches below offer it again just like a
// queued one.
bool IsQueuedOrError(std::int32_t state)
{
    return state == ItemQueued || state == ItemError;
}
} // namespace

// An item with its node; deleting the item releases the node.
class CPageListCtl::Item : public QTreeWidgetItem
{
public:
    // A type number of its own lets NodeOf recognise these items before it casts.
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    explicit Item(PageListNode node) : QTreeWidgetItem(kType), node(std::move(node)) {}
    PageListNode node;
};

// The label editor of a new batch: what the operator types becomes the batch's name.
class CPageListCtl::LabelDelegate : public QStyledItemDelegate
{
public:
    explicit LabelDelegate(CPageListCtl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}
    // Replaces the default, which would write the text straight into the model. CommitBatchLabel
    // decides whether the name is taken and then redraws the label from the batch.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_tree->CommitBatchLabel(m_tree->itemFromIndex(index), edit->text());
    }

private:
    CPageListCtl* m_tree;
};

CPageListCtl::CPageListCtl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The operator cannot open a label; only the editItem call in InsertBatch does.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 15));
    // The view does not own its delegate; having the tree as parent is what frees it.
    setItemDelegate(new LabelDelegate(this));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
}

CPageListCtl::~CPageListCtl()
{
    // The items go before the tree's signals do, so no notification reaches a half-destroyed
    // subclass.
    blockSignals(true);
    QTreeWidget::clear();
}

const PageListNode* CPageListCtl::NodeOf(const QTreeWidgetItem* item)
{
    if (!item || item->type() != Item::kType)
        return nullptr;
    return &static_cast<const Item*>(item)->node;
}

void CPageListCtl::SetBatchLook(QTreeWidgetItem* item, const CBatch& batch)
{
    const int image = PageListImages::BatchImage(batch.state, batch.current);
    item->setText(0, batch.name);
    item->setIcon(0, PageListImages::Icon(image));
    item->setData(0, ImageIndexRole, image);
}

void CPageListCtl::SetPageLook(QTreeWidgetItem* item, const CPage& page)
{
    CString text = page.GetDisplayName(!page.GetBatch());
    // The count shows from two copies up: 3 copies append " x3", a single copy appends nothing.
    if (page.GetCopies() > 1)
        text += QStringLiteral(" x%1").arg(page.GetCopies());
    const int image = PageListImages::PageImage(page.GetState());
    item->setText(0, text);
    item->setIcon(0, PageListImages::Icon(image));
    item->setData(0, ImageIndexRole, image);
}

QTreeWidgetItem* CPageListCtl::InsertBatch(const std::shared_ptr<CBatch>& batch, bool select, bool editLabel)
{
    if (!batch)
        return nullptr;
    // An existing item is reused with its look unchanged, which lets InsertPage call this for
    // every page of a batch.
    QTreeWidgetItem* item = FindBatchItem(batch);
    if (!item) {
        item = new Item(PageListNode{nullptr, batch});
        SetBatchLook(item, *batch);
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        addTopLevelItem(item);
    }
    if (select)
        setCurrentItem(item);
    if (editLabel) {
        // editItem opens an editor only on an editable item, and items are not editable by
        // default.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        scrollToItem(item);
        editItem(item, 0);
    }
    return item;
}

QTreeWidgetItem* CPageListCtl::InsertPage(const std::shared_ptr<CPage>& page, bool scrollTo)
{
    if (!page)
        return nullptr;
    // Unlike a batch, a page is not looked up first: inserting it twice makes two items, and
    // FindPageItem then finds the earlier one in list order.
    auto* item = new Item(PageListNode{page, nullptr});
    SetPageLook(item, *page);
    if (const std::shared_ptr<CBatch>& batch = page->GetBatch()) {
        QTreeWidgetItem* batchItem = InsertBatch(batch);
        // Keeps the expander visible even if all the pages are deleted later.
        batchItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        batchItem->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    if (scrollTo)
        scrollToItem(item, QAbstractItemView::PositionAtTop);
    return item;
}

QTreeWidgetItem* CPageListCtl::FindItem(const std::function<bool(const PageListNode&)>& holds) const
{
    // The iterator takes only a non-const tree, hence the cast; the walk changes nothing. It
    // visits a parent before its children, collapsed or not.
    for (QTreeWidgetItemIterator it(const_cast<CPageListCtl*>(this)); *it; ++it)
        if (const PageListNode* node = NodeOf(*it); node && holds(*node))
            return *it;
    return nullptr;
}

QTreeWidgetItem* CPageListCtl::FindBatchItem(const std::shared_ptr<CBatch>& batch) const
{
    // The null test matters: page items hold a null batch, so a search for null would return the
    // first page. FindPageItem guards against the reverse case.
    return batch ? FindItem([&batch](const PageListNode& node) { return node.batch == batch; }) : nullptr;
}

QTreeWidgetItem* CPageListCtl::FindPageItem(const std::shared_ptr<CPage>& page) const
{
    return page ? FindItem([&page](const PageListNode& node) { return node.page == page; }) : nullptr;
}

void CPageListCtl::UpdateBatchItem(const std::shared_ptr<CBatch>& batch)
{
    if (QTreeWidgetItem* item = FindBatchItem(batch))
        SetBatchLook(item, *batch);
}

void CPageListCtl::UpdatePageItem(const std::shared_ptr<CPage>& page)
{
    if (QTreeWidgetItem* item = FindPageItem(page))
        SetPageLook(item, *page);
}

void CPageListCtl::DeleteBatchItem(const std::shared_ptr<CBatch>& batch)
{
    // Deleting null does nothing, so a batch without an item is fine. Deleting the current item
    // makes Qt choose another, which is reported as a new selection.
    delete FindBatchItem(batch);
}

void CPageListCtl::DeletePageItem(const std::shared_ptr<CPage>& page)
{
    delete FindPageItem(page);
}

void CPageListCtl::DeleteAll()
{
    QTreeWidget::clear();
}

void CPageListCtl::DeleteSelected()
{
    delete currentItem();
}

bool CPageListCtl::HasItems() const
{
    return topLevelItemCount() > 0;
}

bool CPageListCtl::IsPageSelected() const
{
    return GetSelectedPage() != nullptr;
}

bool CPageListCtl::IsBatchSelected() const
{
    return GetSelectedBatch() != nullptr;
}

std::shared_ptr<CPage> CPageListCtl::GetSelectedPage() const
{
    const PageListNode* node = NodeOf(currentItem());
    return node ? node->page : nullptr;
}

std::shared_ptr<CBatch> CPageListCtl::GetSelectedBatch() const
{
    const PageListNode* node = NodeOf(currentItem());
    return node ? node->batch : nullptr;
}

QList<std::shared_ptr<CPage>> CPageListCtl::GetBatchPages(const std::shared_ptr<CBatch>& batch) const
{
    QList<std::shared_ptr<CPage>> pages;
    if (QTreeWidgetItem* item = FindBatchItem(batch))
        for (int i = 0; i < item->childCount(); ++i)
            if (const PageListNode* node = NodeOf(item->child(i)); node && node->page)
                pages.append(node->page);
    return pages;
}

QList<std::shared_ptr<CPage>> CPageListCtl::GetUnprintedBatchPages(const std::shared_ptr<CBatch>& batch) const
{
    QList<std::shared_ptr<CPage>> pages = GetBatchPages(batch);
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](const std::shared_ptr<CPage>& page) { return page->GetState() == ItemPrinted; }),
                pages.end());
    return pages;
}

std::shared_ptr<CPage> CPageListCtl::FindNextPrintable(const std::shared_ptr<CBatch>& currentBatch) const
{
    // With A as the current batch, a queued page of A is passed over, as is one in a printed
    // batch, while a queued page in batch C that is in error is taken. A null currentBatch rules
    // out no batch.
    const QTreeWidgetItem* item = FindItem([&currentBatch](const PageListNode& node) {
        if (!node.page || !IsQueuedOrError(node.page->GetState()))
            return false;
        const std::shared_ptr<CBatch>& batch = node.page->GetBatch();
        return !batch || (batch != currentBatch && IsQueuedOrError(batch->state));
    });
    return item ? NodeOf(item)->page : nullptr;
}

std::shared_ptr<CBatch> CPageListCtl::GetFirstQueuedBatch() const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        const PageListNode* node = NodeOf(item);
        // childCount counts page items whatever their state, so a queued batch whose pages are all
        // printed still qualifies.
        if (node && node->batch && IsQueuedOrError(node->batch->state) && item->childCount() > 0)
            return node->batch;
    }
    return nullptr;
}

void CPageListCtl::MoveSelected(bool toTop)
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // Taking an item out of the tree loses its expanded state, so it is kept here and restored
    // after the insert.
    const bool expanded = item->isExpanded();
    QTreeWidgetItem* parent = item->parent();
    // Removing the current item makes Qt pick another one for a moment; the flag keeps that from
    // reaching the handlers.
    m_moving = true;
    if (parent) {
        parent->takeChild(parent->indexOfChild(item));
        // The count is read after the item was taken out: of 4 siblings 3 remain, and index 3 is
        // the last place.
        parent->insertChild(toTop ? 0 : parent->childCount(), item);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(item));
        insertTopLevelItem(toTop ? 0 : topLevelItemCount(), item);
    }
    item->setExpanded(expanded);
    // Must go off before the item is made current again, so that its selection is reported.
    m_moving = false;
    setCurrentItem(item);
}

void CPageListCtl::CommitBatchLabel(QTreeWidgetItem* item, const QString& text)
{
    const PageListNode* node = NodeOf(item);
    if (!node || !node->batch)
        return;
    const QString name = text.trimmed();
    // Blanks around the name are cut, so " Job 7 " becomes "Job 7". An empty entry, or a batch
    // that has pages by now, keeps the old name, and the label is set back to it.
    if (!name.isEmpty() && item->childCount() == 0)
        node->batch->name = name;
    SetBatchLook(item, *node->batch);
}

bool CPageListCtl::ControlHeld() const
{
    // While an input event is handled, its own modifiers count, since the keys may have changed
    // since it was sent. For other selection changes, such as those made by code, the present
    // keyboard state is used.
    const Qt::KeyboardModifiers modifiers = m_inInput ? m_inputModifiers : QGuiApplication::keyboardModifiers();
    return modifiers & Qt::ControlModifier;
}

void CPageListCtl::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    if (m_moving)
        return;
    if (current && !current->isSelected())
        current->setSelected(true);
    const PageListNode* node = NodeOf(current);
    if (!node) {
        OnSelectionCleared();
        return;
    }
    // Copies: the handlers may delete the item.
    const std::shared_ptr<CPage> page = node->page;
    const std::shared_ptr<CBatch> batch = node->batch;
    if (page) {
        OnPageSelected(page);
    } else if (batch) {
        // The selection is reported before the toggle, so a toggle handler finds the batch already
        // selected.
        OnBatchSelected(batch);
        if (ControlHeld())
            OnBatchToggled(batch);
    }
}

void CPageListCtl::mousePressEvent(QMouseEvent* event)
{
    m_inInput = true;
    // Stored before the base class runs, because the selection change happens inside its handler
    // and asks ControlHeld.
    m_inputModifiers = event->modifiers();
    // A Ctrl+click on the batch that is selected already toggles it; one on another batch toggles
    // it through the selection change that the click makes.
    if ((event->modifiers() & Qt::ControlModifier) && event->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = itemAt(event->pos());
        const PageListNode* node = NodeOf(item);
        // The current item stays the same here, so the base class brings no selection report and
        // one click gives one toggle.
        if (item && item == currentItem() && node->batch)
            OnBatchToggled(std::shared_ptr<CBatch>(node->batch)); // a copy: the item may go
    }
    QTreeWidget::mousePressEvent(event);
    m_inInput = false;
}

void CPageListCtl::keyPressEvent(QKeyEvent* event)
{
    // While a label is being edited, Space and Enter are not list commands.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // Handled here whatever is selected: the tree itself does nothing with it.
        event->accept();
        if (const std::shared_ptr<CBatch> batch = GetSelectedBatch())
            OnBatchToggled(batch);
        return;
    // Accepted and dropped, so Enter neither activates an item nor reaches a default button of the
    // window.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        break;
    }
    // Lets Ctrl with an arrow key toggle the batch it moves to, as a Ctrl+click does.
    m_inInput = true;
    m_inputModifiers = event->modifiers();
    QTreeWidget::keyPressEvent(event);
    m_inInput = false;
}

QItemSelectionModel::SelectionFlags CPageListCtl::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // One selected item, always the current one: Ctrl neither deselects nor moves the current
    // item without selecting it, and a click beside the items keeps the selection.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // The press has already chosen the item, so the release must not select again.
    if (event && event->type() == QEvent::MouseButtonRelease)
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

// The reports do nothing by default, so a list overrides just those it acts on.
void CPageListCtl::OnPageSelected(const std::shared_ptr<CPage>&)
{
}

void CPageListCtl::OnBatchSelected(const std::shared_ptr<CBatch>&)
{
}

void CPageListCtl::OnBatchToggled(const std::shared_ptr<CBatch>&)
{
}

// Called when the current item becomes null; selection queries then return null as well.
void CPageListCtl::OnSelectionCleared()
{
}
