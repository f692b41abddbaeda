/*
 * Gives callers handles to keys in a shared registry tree, to open, read, write, list and delete
 * them. A handle holds the store and one node; the work on the tree runs under the store's mutex
 * and answers with Windows error codes. Typed reads go through QueryTyped to QueryValue, and typed
 * writes build their bytes and go through SetValue. The mutex is not recursive, so code that holds
 * the lock must not call another method that takes it. A node can be deleted through another
 * handle, which is why the deleted flag is tested again under each lock that guards its values or
 * its listing.
 */
#include "platform/RegKey.h"

#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <QtEndian>

namespace {

using Lock = std::lock_guard<std::mutex>;

// Encodes text as UTF-16 little-endian with a terminating null, whatever the machine's byte order:
// "AB" becomes the six bytes 41 00 42 00 00 00. Empty text gives two zero bytes, not an empty
// array.
QByteArray StringData(const QString& text)
{
    QByteArray data;
    data.resize((text.size() + 1) * 2);
    char* out = data.data();
    for (int i = 0; i < text.size(); ++i) {
        qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
    }
    out[2 * text.size()] = 0;
    out[2 * text.size() + 1] = 0;
    return data;
}

} // namespace

RegKey::RegKey() = default;
RegKey::~RegKey() = default;
// A copied handle refers to the same node, so a change made through one is seen through the other.
RegKey::RegKey(const RegKey&) = default;
RegKey& RegKey::operator=(const RegKey&) = default;
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;

RegKey::RegKey(std::shared_ptr<RegistryStore> store, std::shared_ptr<RegNode> node)
    : m_store(std::move(store)), m_node(std::move(node))
{
}

LONG RegKey::Open(const RegKey& parent, const QString& subKey)
{
    // parent may be this very key: take its handle first.
    auto store = parent.m_store;
    auto base = parent.m_node;
    // Closing comes before the checks, so a failed Open leaves this key closed rather than on its
    // former node.
    Close();
    if (!store || !base)
        return ERROR_INVALID_HANDLE;
    // The local store pointer is declared before the lock and so outlives it; the mutex cannot
    // vanish while it is held.
    Lock lock(store->mutex);
    std::shared_ptr<RegNode> node;
    const LONG result = store->Resolve(base, subKey, false, node, nullptr);
    if (result == ERROR_SUCCESS) {
        m_store = store;
        m_node = node;
    }
    return result;
}

LONG RegKey::Open(RegRoot root, const QString& subKey)
{
    return Open(Registry::Global().Root(root), subKey);
}

// Follows the same steps as Open, but lets Resolve add what is absent from the path.
LONG RegKey::Create(const RegKey& parent, const QString& subKey, bool* created)
{
    auto store = parent.m_store;
    auto base = parent.m_node;
    Close();
    // Cleared up front so that a return on a bad handle still gives the caller a defined answer.
    if (created)
        *created = false;
    if (!store || !base)
        return ERROR_INVALID_HANDLE;
    Lock lock(store->mutex);
    std::shared_ptr<RegNode> node;
    const LONG result = store->Resolve(base, subKey, true, node, created);
    if (result == ERROR_SUCCESS) {
        m_store = store;
        m_node = node;
    }
    return result;
}

LONG RegKey::Create(RegRoot root, const QString& subKey, bool* created)
{
    return Create(Registry::Global().Root(root), subKey, created);
}

void RegKey::Close()
{
    // Lets go of the handle only; nothing is removed from the tree.
    m_node.reset();
    m_store.reset();
}

bool RegKey::IsOpen() const
{
    // Stays true after the key is deleted through another handle; value reads and writes then
    // answer ERROR_KEY_DELETED.
    return m_node != nullptr;
}

QString RegKey::Name() const
{
    if (!m_node)
        return QString();
    Lock lock(m_store->mutex);
    // A node without a live parent, as a root is, answers with an empty name.
    return m_node->parent.expired() ? QString() : m_node->name;
}

QString RegKey::Path() const
{
    if (!m_node)
        return QString();
    Lock lock(m_store->mutex);
    return RegistryStore::PathOf(*m_node);
}

LONG RegKey::QueryValue(const QString& name, DWORD* type, QByteArray* data) const
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return ERROR_KEY_DELETED;
    const RegValue* value = RegistryStore::FindValue(*m_node, name);
    // An absent value returns before either output is touched. Both outputs are optional, which
    // HasValue relies on.
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    if (data)
        *data = value->data;
    return ERROR_SUCCESS;
}

LONG RegKey::SetValue(const QString& name, DWORD type, const QByteArray& data)
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    // The name is judged before the node's state, so an invalid name on a deleted key answers
    // ERROR_INVALID_PARAMETER.
    if (!RegistryStore::ValidValueName(name))
        return ERROR_INVALID_PARAMETER;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return ERROR_KEY_DELETED;
    m_store->PutValue(*m_node, name, type, data);
    return ERROR_SUCCESS;
}

LONG RegKey::DeleteValue(const QString& name)
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return ERROR_KEY_DELETED;
    // Names are matched in their folded form, so two spellings that fold alike mean the same
    // value.
    const QString folded = RegistryStore::Fold(name);
    auto& values = m_node->values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->folded == folded) {
            // Erasing invalidates the iterator, so the loop must end here. The store is told of a
            // change only when a value really went.
            values.erase(it);
            m_store->Changed(*m_node);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

bool RegKey::HasValue(const QString& name) const
{
    return QueryValue(name, nullptr, nullptr) == ERROR_SUCCESS;
}

// Accepts either of two types; callers that want just one pass it twice. The data is filled in
// even when the type does not match, so callers read into a buffer of their own.
LONG RegKey::QueryTyped(const QString& name, DWORD type, DWORD alsoType, QByteArray& data) const
{
    DWORD found = REG_NONE;
    const LONG result = QueryValue(name, &found, &data);
    if (result != ERROR_SUCCESS)
        return result;
    return found == type || found == alsoType ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG RegKey::QueryString(const QString& name, QString& text) const
{
    QByteArray data;
    const LONG result = QueryTyped(name, REG_SZ, REG_EXPAND_SZ, data);
    if (result != ERROR_SUCCESS)
        return result;
    // UTF-16 text takes two bytes a unit, so an odd length cannot be a whole string.
    if (data.size() % 2 != 0)
        return ERROR_INVALID_DATA;
    text = StringDataText(data);
    return ERROR_SUCCESS;
}

// Drops at most one terminating null and keeps any others as text. The bytes 41 00 42 00 00 00
// hold three units, the last is zero, and "AB" remains; the same text stored without a terminator
// reads alike. An odd last byte is ignored by the division.
QString RegKey::StringDataText(const QByteArray& data)
{
    int units = data.size() / 2;
    const char* in = data.constData();
    if (units > 0 && qFromLittleEndian<quint16>(in + 2 * (units - 1)) == 0)
        --units;
    QString text(units, Qt::Uninitialized);
    for (int i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(in + 2 * i));
    return text;
}

LONG RegKey::QueryDWORD(const QString& name, DWORD& value) const
{
    QByteArray data;
    const LONG result = QueryTyped(name, REG_DWORD, REG_DWORD, data);
    if (result != ERROR_SUCCESS)
        return result;
    // The conversion below reads four bytes unconditionally, so the length must be checked first.
    if (data.size() != 4)
        return ERROR_INVALID_DATA;
    value = qFromLittleEndian<quint32>(data.constData());
    return ERROR_SUCCESS;
}

LONG RegKey::QueryQWORD(const QString& name, ULONGLONG& value) const
{
    QByteArray data;
    const LONG result = QueryTyped(name, REG_QWORD, REG_QWORD, data);
    if (result != ERROR_SUCCESS)
        return result;
    // As with the DWORD, exactly eight bytes must be there before they are read.
    if (data.size() != 8)
        return ERROR_INVALID_DATA;
    value = qFromLittleEndian<quint64>(data.constData());
    return ERROR_SUCCESS;
}

LONG RegKey::QueryBinary(const QString& name, QByteArray& data) const
{
    QByteArray bytes;
    const LONG result = QueryTyped(name, REG_BINARY, REG_BINARY, bytes);
    if (result == ERROR_SUCCESS)
        data = bytes; // the caller's bytes change only on success
    return result;
}

LONG RegKey::SetString(const QString& name, const QString& text)
{
    return SetValue(name, REG_SZ, StringData(text));
}

LONG RegKey::SetExpandString(const QString& name, const QString& text)
{
    return SetValue(name, REG_EXPAND_SZ, StringData(text));
}

LONG RegKey::SetDWORD(const QString& name, DWORD value)
{
    QByteArray data(4, Qt::Uninitialized);
    // Stored little-endian to match QueryDWORD: 258 becomes 02 01 00 00.
    qToLittleEndian<quint32>(value, data.data());
    return SetValue(name, REG_DWORD, data);
}

LONG RegKey::SetQWORD(const QString& name, ULONGLONG value)
{
    QByteArray data(8, Qt::Uninitialized);
    qToLittleEndian<quint64>(value, data.data());
    return SetValue(name, REG_QWORD, data);
}

LONG RegKey::SetBinary(const QString& name, const QByteArray& data)
{
    return SetValue(name, REG_BINARY, data);
}

LONG RegKey::DeleteSubKey(const QString& subKey)
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    std::shared_ptr<RegNode> node;
    const LONG result = m_store->Resolve(m_node, subKey, false, node, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    if (node->parent.expired())
        return ERROR_ACCESS_DENIED; // a root cannot go
    // A key that still has subkeys is refused; DeleteTree is the call that takes them along.
    if (!node->children.isEmpty())
        return ERROR_ACCESS_DENIED;
    m_store->Remove(node);
    return ERROR_SUCCESS;
}

LONG RegKey::DeleteTree(const QString& subKey)
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    std::shared_ptr<RegNode> node;
    const LONG result = m_store->Resolve(m_node, subKey, false, node, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // With an empty name or a root, the node is cleared instead of removed, so this handle's own
    // key or the root stays in place.
    if (subKey.isEmpty() || node->parent.expired())
        m_store->Clear(*node);
    else
        m_store->Remove(node);
    return ERROR_SUCCESS;
}

LONG RegKey::EnumKey(DWORD index, QString& name) const
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return ERROR_KEY_DELETED;
    // The bound must be tested before the iterator is advanced, since stepping past the end is
    // undefined.
    if (index >= static_cast<DWORD>(m_node->children.size()))
        return ERROR_NO_MORE_ITEMS;
    auto it = m_node->children.cbegin();
    // Walks from the first child on each call, so listing n keys by index takes on the order of n
    // squared steps; SubKeyNames does it in one pass.
    std::advance(it, index);
    name = it.value()->name;
    return ERROR_SUCCESS;
}

LONG RegKey::EnumValue(DWORD index, QString& name, DWORD* type, QByteArray* data) const
{
    if (!m_node)
        return ERROR_INVALID_HANDLE;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return ERROR_KEY_DELETED;
    // The index counts the values as they are now, and a deletion moves the later ones down. With
    // A, B and C, deleting A puts B at 0, so a loop that goes on to 1 gets C and misses B.
    if (index >= m_node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = m_node->values[index];
    name = value.name;
    if (type)
        *type = value.type;
    if (data)
        *data = value.data;
    return ERROR_SUCCESS;
}

// Copies the names under one lock, so the list is consistent and the caller may delete keys while
// going through it. A closed or deleted key gives an empty list, just like a key without subkeys;
// EnumKey tells these apart by its error code.
QStringList RegKey::SubKeyNames() const
{
    QStringList names;
    if (!m_node)
        return names;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return names;
    for (const auto& child : m_node->children)
        names.append(child->name);
    return names;
}

QStringList RegKey::ValueNames() const
{
    QStringList names;
    if (!m_node)
        return names;
    Lock lock(m_store->mutex);
    if (m_node->deleted)
        return names;
    // The names come in the order that EnumValue counts them.
    for (const RegValue& value : m_node->values)
        names.append(value.name);
    return names;
}
