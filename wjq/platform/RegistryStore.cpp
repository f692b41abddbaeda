/*
 * Keeps a tree of named keys with typed values under three roots, and finds, adds and removes keys
 * in it. Resolve checks the whole path first and then walks it by case-folded name, which is also
 * how values are matched. Changes end in Changed, which sets dirty only for nodes whose persistent
 * flag came down from the HKEY_CURRENT_USER root. Removed nodes are flagged as well as unlinked,
 * so a caller still holding one gets ERROR_KEY_DELETED from Resolve.
 */
#include "platform/RegistryStore.h"

namespace {

constexpr int kMaxKeyName = 255;
constexpr int kMaxValueName = 16383;

bool HasControl(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

std::shared_ptr<RegNode> MakeRoot(RegRoot root, bool persistent)
{
    auto node = std::make_shared<RegNode>();
    node->name = QString::fromLatin1(RegistryStore::RootName(root));
    node->persistent = persistent;
    return node;
}

// Flags the whole subtree, because Resolve looks only at the flag of the base it is given, and a
// caller may hold a key far below the removed one.
void MarkDeleted(RegNode& node)
{
    node.deleted = true;
    for (auto& child : node.children)
        MarkDeleted(*child);
}

} // namespace

RegistryStore::RegistryStore()
{
    roots[static_cast<int>(RegRoot::ClassesRoot)] = MakeRoot(RegRoot::ClassesRoot, false);
    roots[static_cast<int>(RegRoot::CurrentUser)] = MakeRoot(RegRoot::CurrentUser, true);
    roots[static_cast<int>(RegRoot::LocalMachine)] = MakeRoot(RegRoot::LocalMachine, false);
}

const char* RegistryStore::RootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

bool RegistryStore::SplitPath(const QString& path, QStringList& names)
{
    names.clear();
    // An empty path has no names, so Resolve answers with the base itself.
    if (path.isEmpty())
        return true;
    names = path.split(QLatin1Char('\\'));
    // A leading, trailing or doubled backslash leaves an empty name in the list and so fails here.
    for (const QString& name : names)
        if (name.isEmpty() || name.size() > kMaxKeyName || HasControl(name))
            return false;
    return true;
}

bool RegistryStore::ValidValueName(const QString& name)
{
    return name.size() <= kMaxValueName && !HasControl(name);
}

LONG RegistryStore::Resolve(const std::shared_ptr<RegNode>& base, const QString& path, bool create,
                            std::shared_ptr<RegNode>& out, bool* created)
{
    if (created)
        *created = false;
    if (!base)
        return ERROR_INVALID_HANDLE;
    if (base->deleted)
        return ERROR_KEY_DELETED;
    QStringList names;
    // Every name is checked before the walk, so a bad path creates no keys.
    if (!SplitPath(path, names))
        return ERROR_BAD_PATHNAME;
    std::shared_ptr<RegNode> node = base;
    for (const QString& name : names) {
        const QString folded = Fold(name);
        auto it = node->children.find(folded);
        if (it == node->children.end()) {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            auto child = std::make_shared<RegNode>();
            child->name = name;
            // The weak link upwards avoids an ownership cycle with the parent's children map.
            child->parent = node;
            child->persistent = node->persistent;
            it = node->children.insert(folded, child);
            Changed(*child);
            // True if at least one key on the path was made: for A\B\C with only A present, B and
            // C are both created.
            if (created)
                *created = true;
        }
        node = it.value();
    }
    out = node;
    return ERROR_SUCCESS;
}

RegValue* RegistryStore::FindValue(RegNode& node, const QString& name)
{
    const QString folded = Fold(name);
    for (RegValue& value : node.values)
        if (value.folded == folded)
            return &value;
    return nullptr;
}

void RegistryStore::PutValue(RegNode& node, const QString& name, DWORD type, const QByteArray& data)
{
    if (RegValue* value = FindValue(node, name)) {
        // Writing the same type and data again leaves dirty alone; otherwise the value keeps its
        // position and first spelling.
        if (value->type == type && value->data == data)
            return;
        value->type = type;
        value->data = data;
    } else {
        node.values.push_back(RegValue{name, Fold(name), type, data});
    }
    Changed(node);
}

void RegistryStore::Remove(const std::shared_ptr<RegNode>& node)
{
    MarkDeleted(*node);
    // A root has no parent, so it is flagged but stays in roots.
    if (auto parent = node->parent.lock())
        parent->children.remove(Fold(node->name));
    Changed(*node);
}

void RegistryStore::Clear(RegNode& node)
{
    if (node.values.empty() && node.children.isEmpty() && node.unreadLines.isEmpty())
        return;
    // Only the sub-keys are flagged; node itself stays usable.
    for (auto& child : node.children)
        MarkDeleted(*child);
    node.children.clear();
    node.values.clear();
    node.unreadLines.clear();
    Changed(node);
}

QString RegistryStore::PathOf(const RegNode& node)
{
    QStringList names;
    names.prepend(node.name);
    for (auto parent = node.parent.lock(); parent; parent = parent->parent.lock())
        names.prepend(parent->name);
    return names.join(QLatin1Char('\\'));
}
