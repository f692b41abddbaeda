#pragma once
// The in-memory tree behind Registry and RegKey, shared by both (not for use elsewhere).
// Every member is guarded by RegistryStore::mutex; the functions below expect it to be held.

#include "platform/WinTypes.h"
#include "platform/RegKey.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct RegValue
{
    QString name;   // as first written
    QString folded; // for comparison ignoring case
    DWORD type = REG_NONE;
    QByteArray data;
};

struct RegNode
{
    QString name;
    std::weak_ptr<RegNode> parent;
    QMap<QString, std::shared_ptr<RegNode>> children; // by folded name, so in name order
    std::vector<RegValue> values;                     // in the order they were created
    QList<QByteArray> unreadLines;                    // lines of this key's section that did not parse
    bool deleted = false;
    bool persistent = false; // below HKEY_CURRENT_USER, so kept in the file
};

struct RegistryStore
{
    RegistryStore();

    mutable std::mutex mutex;
    std::mutex saveMutex; // serialises saves, taken before mutex

    std::shared_ptr<RegNode> roots[3];
    QString path;
    bool dirty = false;
    bool writable = true;
    int loadErrors = 0;
    QList<QByteArray> leadingLines;  // unread lines before the first key
    QList<QByteArray> trailingLines; // sections under headers that did not parse
    QString registryKey = QStringLiteral("Brackenly");
    QString profileName = QStringLiteral("Quillmark");
    std::function<bool()> beforeCommit;

    std::shared_ptr<RegNode> Root(RegRoot root) const { return roots[static_cast<int>(root)]; }
    void Changed(const RegNode& node)
    {
        if (node.persistent)
            dirty = true;
    }

    static QString Fold(const QString& name) { return name.toCaseFolded(); }
    static const char* RootName(RegRoot root);
    // Splits a key path into its names; false for an empty or over-long name or a control character.
    static bool SplitPath(const QString& path, QStringList& names);
    static bool ValidValueName(const QString& name);

    // Finds (or, with create, makes) the key at path below base. ERROR_FILE_NOT_FOUND,
    // ERROR_BAD_PATHNAME or ERROR_KEY_DELETED.
    LONG Resolve(const std::shared_ptr<RegNode>& base, const QString& path, bool create,
                 std::shared_ptr<RegNode>& out, bool* created);
    static RegValue* FindValue(RegNode& node, const QString& name);
    // Stores a value, replacing one of the same name in its place.
    void PutValue(RegNode& node, const QString& name, DWORD type, const QByteArray& data);
    // Marks node and everything below as deleted and detaches it from its parent.
    void Remove(const std::shared_ptr<RegNode>& node);
    // Deletes every value and sub-key of node.
    void Clear(RegNode& node);
    static QString PathOf(const RegNode& node);
};
