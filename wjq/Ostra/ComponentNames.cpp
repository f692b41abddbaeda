/*
 * Keeps one process-wide table from case-folded keys to names, which ProgIDs and class ids share;
 * the latter are told apart by their CLSID prefix. Registering a key again replaces its name.
 * Writers lock out readers, while lookups can run side by side.
 */
#include "Ostra/ComponentNames.h"

#include <QHash>
#include <QReadWriteLock>

namespace
{

// Names are registered at start-up and looked up from any thread that formats an error.
struct Table
{
    QReadWriteLock lock;
    QHash<QString, CString> names; // key folded to lower case
};

Table& table()
{
    // Built on first use, so even registration from a static initialiser finds it ready.
    static Table instance;
    return instance;
}

QString folded(const CString& key)
{
    return key.toCaseFolded();
}

} // namespace

void ComponentNames::RegisterProgId(const CString& progId, const CString& name)
{
    if (progId.isEmpty())
        return;
    Table& t = table();
    QWriteLocker lock(&t.lock);
    t.names.insert(folded(progId), name);
}

void ComponentNames::RegisterClassId(const Guid& clsid, const CString& name)
{
    Table& t = table();
    QWriteLocker lock(&t.lock);
    t.names.insert(folded(QStringLiteral("CLSID\\") + clsid.ToString()), name);
}

void ComponentNames::Unregister(const CString& key)
{
    Table& t = table();
    QWriteLocker lock(&t.lock);
    t.names.remove(folded(key));
}

bool ComponentNames::Lookup(const CString& key, CString& name)
{
    if (key.isEmpty())
        return false;
    Table& t = table();
    QReadLocker lock(&t.lock);
    const auto it = t.names.constFind(folded(key));
    if (it == t.names.constEnd() || it->isEmpty())
        return false;
    // Copied under the read lock, since a writer could remove the entry afterwards.
    name = *it;
    return true;
}
