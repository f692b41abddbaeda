#include "Lumo/print/CPacksCtl.h"

#include "Lumo/print/PackTexts.h"

#include <QVariant>

#include <algorithm>

Q_DECLARE_METATYPE(CPacks::CPack)

CPacksCtl::CPacksCtl(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void CPacksCtl::FillPacks(const CPacks& packs)
{
    std::vector<const CPacks::CPack*> list;
    const int count = packs.GetPackCount();
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(&packs.GetPack(PackKey(i)));
    // Sorted as a sorted list box sorts: by name ignoring case, equal names in collection order.
    std::stable_sort(list.begin(), list.end(), [](const CPacks::CPack* a, const CPacks::CPack* b) {
        return a->GetName().compare(b->GetName(), Qt::CaseInsensitive) < 0;
    });
    Refill(list);
}

void CPacksCtl::FillSetPacks(const CPacks& packs, const CString& setId)
{
    std::vector<const CPacks::CPack*> list;
    // An empty id is a key of position -1, which names no set and no pack.
    const PackKey setKey(-1, setId);
    if (packs.ContainsSet(setKey)) {
        const CPacks::CSet& set = packs.GetSet(setKey);
        for (int i = 0; i < set.GetItemCount(); ++i) {
            const PackKey packKey(-1, set.GetItem(i).packId);
            if (packs.ContainsPack(packKey))
                list.push_back(&packs.GetPack(packKey));
        }
    }
    Refill(list);
}

void CPacksCtl::Refill(const std::vector<const CPacks::CPack*>& packs)
{
    // Without a selection the list stands for its held pack: a refill finds it if it can and
    // otherwise keeps holding it, rather than falling back on "same size".
    const int selected = currentIndex();
    const CString remembered = selected >= 0 ? PackAt(selected).GetId() : m_held.GetId();

    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(this);
        clear();
        addItem(NoPackSameSizeText(), QVariant::fromValue(CPacks::CPack()));
        for (const CPacks::CPack* pack : packs)
            addItem(pack->GetName(), QVariant::fromValue(*pack));
        setCurrentIndex(remembered.isEmpty() ? 0 : IndexOfId(remembered));
    }
    setUpdatesEnabled(updates);
}

CPacks::CPack CPacksCtl::PackAt(int index) const
{
    const QVariant data = itemData(index);
    return data.canConvert<CPacks::CPack>() ? data.value<CPacks::CPack>() : CPacks::CPack();
}

int CPacksCtl::IndexOfId(const CString& id) const
{
    for (int i = 0; i < count(); ++i)
        if (PackAt(i).GetId() == id)
            return i;
    return -1;
}

CPacks::CPack CPacksCtl::GetSelectedPack() const
{
    const int selected = currentIndex();
    return selected >= 0 ? PackAt(selected) : m_held;
}

bool CPacksCtl::IsSameSizeSelected() const
{
    return currentIndex() == 0;
}

bool CPacksCtl::SelectPackById(const CString& id)
{
    const int index = IndexOfId(id);
    if (index < 0)
        return false;
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    return true;
}

void CPacksCtl::SetPack(const CPacks::CPack& pack)
{
    if (SelectPackById(pack.GetId()))
        return;
    m_held = pack;
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
}
