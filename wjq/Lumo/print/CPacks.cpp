#include "Lumo/print/CPacks.h"
#include "Ostra/CMyException.h"
#include "Lumo/print/CopyOnWrite.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/ComError.h"
#include "Ostra/Guid.h"
#include "Ostra/ObjectID.h"
#include "Ostra/Variant.h"
#include "imaging/Frame.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "platform/Registry.h"
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// What the bad-schema exceptions of the record name, so that texts stay as operators know them.
constexpr const char* kSource = "Packs";
constexpr int kCollectionSchemaLine = 425;
constexpr int kPackSchemaLine = 70;
constexpr int kSetSchemaLine = 136;
constexpr WORD kSchema = 0x0100;
constexpr unsigned kLensBytes = 4 * 4;
// Smallest stored set item: three empty texts, the id with its own schema word.
constexpr unsigned kMinItemBytes = 2 + 1 + 1 + 1;

// The interfaces whose failures the layout building reports.
const Guid kIidItem(0x305D0C51, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidLayout(0x305D0C53, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
constexpr int kLayoutCreateLine = 555;
constexpr int kFrameCreateLine = 577;

const QString kSection = QStringLiteral("General");
const QString kValue = QStringLiteral("Packs");

void ReadMajorOne(Archive& ar, int line)
{
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, line);
}

// A count read from the record; a negative one is a damaged record. When each entry takes at
// least entryBytes, a count the data cannot hold ends the read before anything is made for it.
LONG ReadCount(Archive& ar, unsigned entryBytes)
{
    LONG count = 0;
    ar.ReadInt32(count);
    if (count < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    if (static_cast<ULONGLONG>(count) * entryBytes > ar.Remaining())
        throw Archive::EndOfFile();
    return count;
}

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

// A lens side in thousandths of an inch, truncated. Sides from a damaged record that no int
// holds are clamped, and one that is no number counts as 0, instead of an undefined conversion.
int Thousandths(float inches)
{
    const float v = inches * 1000;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (v < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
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
        const int a = Thousandths(l.cx);
        const int b = Thousandths(l.cy);
        const int w = landscape ? std::max(a, b) : std::min(a, b);
        const int h = landscape ? std::min(a, b) : std::max(a, b);
        const bool known = std::any_of(list.sizes.cbegin(), list.sizes.cend(),
                                       [&](const PaperSize& p) { return p.width == w && p.height == h; });
        if (!known)
            list.sizes.append(PaperSize(CString(), w, h));
    }
    return list;
}

std::shared_ptr<Layout> CPacks::CPack::CreateLayout(bool landscape) const
{
    const std::shared_ptr<Layout> layout = Layout::Create();
    if (!layout)
        throw CMyException(E_OUTOFMEMORY, "hr", kSource, kLayoutCreateLine);

    float left, top, width, height;
    GetBounds(left, top, width, height);
    ComError::Check(layout->SetSize(ImageSize(ImageUnits::Inch, width, height, 0)), kIidItem);

    const std::shared_ptr<Frame> frame = Frame::Create();
    if (!frame)
        throw CMyException(E_OUTOFMEMORY, "hr", kSource, kFrameCreateLine);
    ComError::Check(frame->SetProperty(QStringLiteral("outline"), Variant(std::int16_t(1))), kIidItem);
    // The drawing code finds the frame by this name and puts the picture into it.
    ComError::Check(layout->NameItem(Variant(QStringLiteral("image")), QString(), frame), kIidLayout);

    const int count = GetLensCount();
    for (int i = 0; i < count; ++i) {
        const Lens& l = m_data->lenses[static_cast<size_t>(i)];
        // Centre relative to the bounding box, in single precision as the lenses are kept.
        const float cx = l.x - left + l.cx / 2;
        const float cy = l.y - top + l.cy / 2;
        const bool lensLandscape = l.cx > l.cy;
        const ImageFrame lensFrame = lensLandscape != landscape
                                         ? ImageFrame(ImageUnits::Inch, cx, cy, l.cy, l.cx, 0.25)
                                         : ImageFrame(ImageUnits::Inch, cx, cy, l.cx, l.cy, 0);
        ComError::Check(layout->AddItem(Variant(static_cast<std::int16_t>(i)), QString(), lensFrame,
                                        ImagePlacement(lensFrame), frame),
                        kIidLayout);
    }
    return layout;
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

// ---- Records

void CPacks::CPack::Write(Archive& ar) const
{
    ar.WriteSchema(kSchema);
    WriteObjectID(ar, m_id);
    ar.WriteString(m_name);
    const int count = GetLensCount();
    ar.WriteInt32(static_cast<LONG>(count));
    for (int i = 0; i < count; ++i) {
        const Lens& l = m_data->lenses[static_cast<size_t>(i)];
        ar.WriteInt32(l.x).WriteInt32(l.y).WriteInt32(l.cx).WriteInt32(l.cy);
    }
}

void CPacks::CPack::Read(Archive& ar)
{
    ReadMajorOne(ar, kPackSchemaLine);
    CString id, name;
    ReadObjectID(ar, id);
    ar.ReadString(name);
    const LONG count = ReadCount(ar, kLensBytes);
    auto data = std::make_shared<DATA>();
    for (LONG i = 0; i < count; ++i) {
        Lens l;
        ar.ReadInt32(l.x).ReadInt32(l.y).ReadInt32(l.cx).ReadInt32(l.cy);
        data->lenses.push_back(l);
    }
    m_id = std::move(id);
    m_name = std::move(name);
    m_data = std::move(data);
}

void CPacks::CSet::Write(Archive& ar) const
{
    ar.WriteSchema(kSchema);
    WriteObjectID(ar, m_id);
    ar.WriteString(m_name);
    const int count = GetItemCount();
    ar.WriteInt32(static_cast<LONG>(count));
    for (int i = 0; i < count; ++i) {
        const SetItem& item = m_data->items[static_cast<size_t>(i)];
        WriteObjectID(ar, item.packId);
        ar.WriteString(item.description).WriteString(item.key);
    }
}

void CPacks::CSet::Read(Archive& ar)
{
    ReadMajorOne(ar, kSetSchemaLine);
    CString id, name;
    ReadObjectID(ar, id);
    ar.ReadString(name);
    const LONG count = ReadCount(ar, kMinItemBytes);
    auto data = std::make_shared<DATA>();
    for (LONG i = 0; i < count; ++i) {
        SetItem item;
        ReadObjectID(ar, item.packId);
        ar.ReadString(item.description).ReadString(item.key);
        data->items.push_back(std::move(item));
    }
    m_id = std::move(id);
    m_name = std::move(name);
    m_data = std::move(data);
}

void CPacks::Write(Archive& ar) const
{
    ar.WriteSchema(kSchema);
    const int packs = GetPackCount();
    ar.WriteInt32(static_cast<LONG>(packs));
    for (int i = 0; i < packs; ++i)
        m_data->packs[static_cast<size_t>(i)].Write(ar);
    const int sets = GetSetCount();
    ar.WriteInt32(static_cast<LONG>(sets));
    for (int i = 0; i < sets; ++i)
        m_data->sets[static_cast<size_t>(i)].Write(ar);
}

void CPacks::Read(Archive& ar)
{
    ReadMajorOne(ar, kCollectionSchemaLine);
    // From here on the collection is what the record holds, as far as it can be read: each pack
    // and set joins only once it was read whole.
    m_data = std::make_shared<DATA>();
    // The counts of packs and sets are not checked against the data: every entry is read before
    // it is kept, and the entries before a damaged one are kept.
    LONG packs = 0;
    ar.ReadInt32(packs);
    if (packs < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    for (LONG i = 0; i < packs; ++i) {
        CPack pack;
        pack.Read(ar);
        AddPack(pack);
    }
    LONG sets = 0;
    ar.ReadInt32(sets);
    if (sets < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    for (LONG i = 0; i < sets; ++i) {
        CSet set;
        set.Read(ar);
        AddSet(set);
    }
}

CPacks CPacks::MakeDefaultPacks()
{
    // {B7869EB0-085A-4FBE-B569-27F984481BC4} in memory order; the four packs differ only in the
    // lowest byte of the first field.
    BYTE guid[16] = {0xB0, 0x9E, 0x86, 0xB7, 0x5A, 0x08, 0xBE, 0x4F, 0xB5, 0x69, 0x27, 0xF9, 0x84, 0x48, 0x1B, 0xC4};
    struct Default
    {
        const char16_t* name;
        std::vector<Lens> lenses;
    };
    const Default defaults[] = {
        {u"8x10", {{0, 0, 8, 10}}},
        {u"2-5x7", {{0, 0, 7, 5}, {0, 5, 7, 5}}},
        {u"4-3\u00BDx5", {{0, 0, 3.5f, 5}, {3.5f, 0, 3.5f, 5}, {0, 5, 3.5f, 5}, {3.5f, 5, 3.5f, 5}}},
        {u"8-Wallet",
         {{0, 0, 3.5f, 2.5f}, {3.5f, 0, 3.5f, 2.5f}, {0, 2.5f, 3.5f, 2.5f}, {3.5f, 2.5f, 3.5f, 2.5f},
          {0, 5, 3.5f, 2.5f}, {3.5f, 5, 3.5f, 2.5f}, {0, 7.5f, 3.5f, 2.5f}, {3.5f, 7.5f, 3.5f, 2.5f}}},
    };
    CPacks packs;
    BYTE first = 0xB0;
    for (const Default& d : defaults) {
        guid[0] = first++;
        CPack pack(ObjectIDFromBytes(guid), QString::fromUtf16(d.name));
        for (const Lens& l : d.lenses)
            pack.AddLens(l);
        packs.AddPack(pack);
    }
    return packs;
}

bool CPacks::LoadPacks() { return LoadPacks(Registry::Global()); }

bool CPacks::LoadPacks(Registry& registry)
{
    QByteArray bytes;
    if (!registry.GetProfileBinary(kSection, kValue, bytes)) {
        *this = MakeDefaultPacks();
        return true;
    }
    // A damaged value does not bring the defaults back: the operator sees what could be read.
    try {
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        Read(ar);
        return true;
    } catch (...) {
        return false;
    }
}

bool CPacks::SavePacks() const { return SavePacks(Registry::Global()); }

bool CPacks::SavePacks(Registry& registry) const
{
    QByteArray bytes;
    try {
        ArchiveMemory ar(4000);
        Write(ar);
        bytes = ar.Bytes();
    } catch (...) {
        return false;
    }
    if (!registry.WriteProfileBinary(kSection, kValue, bytes))
        return false;
    // Confirmed edits are kept at once, not only when the program closes.
    return registry.Flush();
}
