#include "Lumo/print/CPacks.h"
#include "Lumo/print/CopyOnWrite.h"
#include <algorithm>
#include <stdexcept>

namespace {

// The text callers and their tests know from the vector subscript check.
[[noreturn]] void ThrowSubscript()
{
    throw std::out_of_range("invalid vector<T> subscript");
}

template <class V>
const typename V::value_type& At(const V& v, long long index)
{
    if (index < 0 || index >= static_cast<long long>(v.size()))
        ThrowSubscript();
    return v[static_cast<size_t>(index)];
}

template <class V>
int IndexOf(const V* v, const PackKey& key)
{
    if (key.id.isEmpty())
        return key.position;
    if (!v)
        return -1;
    for (size_t i = 0; i < v->size(); ++i) {
        if ((*v)[i].GetId() == key.id)
            return static_cast<int>(i);
    }
    return -1;
}

template <class T>
bool SameData(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b)
{
    static const T empty{};
    return a == b || (a ? *a : empty) == (b ? *b : empty);
}

} // namespace

// ---- CPack

CPacks::CPack::CPack(const CString& id, const CString& name) : m_id(id), m_name(name) {}

CPacks::CPack::DATA& CPacks::CPack::Writable() { return CopyOnWrite(m_data); }

int CPacks::CPack::GetLensCount() const { return m_data ? static_cast<int>(m_data->lenses.size()) : 0; }

const Lens& CPacks::CPack::GetLens(int index) const
{
    if (!m_data)
        ThrowSubscript();
    return At(m_data->lenses, index);
}

void CPacks::CPack::AddLens(const Lens& lens) { Writable().lenses.push_back(lens); }

void CPacks::CPack::ClearLenses() { Writable().lenses.clear(); }

CPacks::CPack CPacks::CPack::MakeSameSizePack(float width, float height)
{
    CPack pack;
    pack.AddLens({0, 0, width, height});
    return pack;
}

void CPacks::CPack::GetBounds(float& left, float& top, float& width, float& height) const
{
    float minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    if (m_data) {
        for (const Lens& l : m_data->lenses) {
            minX = std::min(minX, l.x);
            minY = std::min(minY, l.y);
            maxX = std::max(maxX, l.x + l.cx);
            maxY = std::max(maxY, l.y + l.cy);
        }
    }
    left = minX;
    top = minY;
    width = maxX - minX;
    height = maxY - minY;
}

PaperSizeList CPacks::CPack::GetLensSizes(bool landscape) const
{
    PaperSizeList list;
    list.reserved1 = 0;
    list.reserved2 = 1;
    list.reserved3 = 1;
    list.reserved4 = 0;
    list.reserved5 = 0.5;
    list.reserved6 = 0.08;
    list.reserved7 = 0.82;
    list.reserved8 = 2;
    list.reserved9 = 3;
    if (!m_data)
        return list;
    for (const Lens& l : m_data->lenses) {
        // Float products as the lenses hold them, truncated: 3.5 inches is 3500.
        const int a = static_cast<int>(l.cx * 1000);
        const int b = static_cast<int>(l.cy * 1000);
        const int w = landscape ? std::max(a, b) : std::min(a, b);
        const int h = landscape ? std::min(a, b) : std::max(a, b);
        const bool known = std::any_of(list.sizes.cbegin(), list.sizes.cend(),
                                       [&](const PaperSize& p) { return p.width == w && p.height == h; });
        if (!known)
            list.sizes.append(PaperSize(CString(), w, h));
    }
    return list;
}

bool CPacks::CPack::operator==(const CPack& other) const
{
    return m_id == other.m_id && m_name == other.m_name && SameData(m_data, other.m_data);
}

// ---- CSet

CPacks::CSet::CSet(const CString& id, const CString& name) : m_id(id), m_name(name) {}

CPacks::CSet::DATA& CPacks::CSet::Writable() { return CopyOnWrite(m_data); }

int CPacks::CSet::GetItemCount() const { return m_data ? static_cast<int>(m_data->items.size()) : 0; }

const SetItem& CPacks::CSet::GetItem(int index) const
{
    if (!m_data)
        ThrowSubscript();
    return At(m_data->items, index);
}

void CPacks::CSet::AddItem(const SetItem& item) { Writable().items.push_back(item); }

void CPacks::CSet::ClearItems() { Writable().items.clear(); }

bool CPacks::CSet::operator==(const CSet& other) const
{
    return m_id == other.m_id && m_name == other.m_name && SameData(m_data, other.m_data);
}

// ---- CPacks

CPacks::DATA& CPacks::Writable() { return CopyOnWrite(m_data); }

int CPacks::GetPackCount() const { return m_data ? static_cast<int>(m_data->packs.size()) : 0; }

int CPacks::GetSetCount() const { return m_data ? static_cast<int>(m_data->sets.size()) : 0; }

int CPacks::IndexOfPack(const PackKey& key) const { return IndexOf(m_data ? &m_data->packs : nullptr, key); }

int CPacks::IndexOfSet(const PackKey& key) const { return IndexOf(m_data ? &m_data->sets : nullptr, key); }

// A bare position is only "contained" when it lies inside the vector: GetPack must not fail after
// ContainsPack said yes.
bool CPacks::ContainsPack(const PackKey& key) const
{
    const int i = IndexOfPack(key);
    return i >= 0 && i < GetPackCount();
}

bool CPacks::ContainsSet(const PackKey& key) const
{
    const int i = IndexOfSet(key);
    return i >= 0 && i < GetSetCount();
}

const CPacks::CPack& CPacks::GetPack(const PackKey& key) const
{
    if (!m_data)
        ThrowSubscript();
    return At(m_data->packs, IndexOfPack(key));
}

const CPacks::CSet& CPacks::GetSet(const PackKey& key) const
{
    if (!m_data)
        ThrowSubscript();
    return At(m_data->sets, IndexOfSet(key));
}

void CPacks::ClearPacks() { Writable().packs.clear(); }

void CPacks::ClearSets() { Writable().sets.clear(); }

void CPacks::AddPack(const CPack& pack) { Writable().packs.push_back(pack); }

void CPacks::AddSet(const CSet& set) { Writable().sets.push_back(set); }

bool CPacks::operator==(const CPacks& other) const { return SameData(m_data, other.m_data); }
