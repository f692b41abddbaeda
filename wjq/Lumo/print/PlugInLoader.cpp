/*
 * Keeps a list of component classes, either found as Qt plug-in libraries or registered in the
 * process, and makes components from them by class id. Scan reads only metadata; a library is
 * loaded when CreateInstance first asks for its root object. One mutex guards the class list and
 * the last error. It is not recursive, so code holding it must not call a member that locks;
 * RegisterNamesOf takes no lock because its callers already hold it.
 */
#include "Lumo/print/PlugInLoader.h"

#include "Lumo/print/IComponentFactory.h"
#include "Ostra/ComponentNames.h"
#include "platform/RegKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#ifndef QUILLMARK_INSTALL_PREFIX
// Must be a string literal, because DefaultFolders joins it to the rest of the path at compile
// time.
#define QUILLMARK_INSTALL_PREFIX "/usr/local"
#endif

// One known class. A set loader marks a class of a library, a null one a class registered in the
// process; creating, replacing and unregistering tell the two apart by that alone.
struct PlugInLoader::Class
{
    Entry entry;
    Factory factory;                       // classes registered in the process
    std::unique_ptr<QPluginLoader> loader; // classes of a library, loaded on first use
};

PlugInLoader::PlugInLoader(QStringList folders) : m_folders(std::move(folders)) {}

// A QPluginLoader that goes leaves its library loaded (only unload() would unload it), so
// components made from it stay valid.
PlugInLoader::~PlugInLoader() = default;

PlugInLoader& PlugInLoader::Global()
{
    // The initialiser of a local static runs once, and other threads arriving meanwhile wait until
    // the scan is done. The loader is never deleted, so it can still be used while other statics
    // are destroyed at exit.
    static PlugInLoader* loader = [] {
        auto* l = new PlugInLoader(DefaultFolders());
        l->Scan();
        return l;
    }();
    return *loader;
}

QStringList PlugInLoader::DefaultFolders()
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("QUILLMARK_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(folder);
    // The program's folder is known only once the application object exists. Global() fixes its
    // folders on first use, so a first call before that leaves this one out.
    if (QCoreApplication::instance())
        folders.append(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quillmark/plugins")));
    folders.append(QStringLiteral(QUILLMARK_INSTALL_PREFIX "/lib/quillmark/plugins"));
    // The first occurrence stays, which keeps the search order; that order decides which library
    // wins a class id.
    folders.removeDuplicates();
    return folders;
}

namespace {

bool ReadMetaData(const QJsonObject& all, PlugInLoader::Entry& entry)
{
    // Passes over Qt plug-ins made for another interface, or for another version of this one.
    if (all.value(QStringLiteral("IID")).toString() != QLatin1String(QUILLMARK_COMPONENT_FACTORY_IID))
        return false;
    const QJsonObject meta = all.value(QStringLiteral("MetaData")).toObject();
    if (!Guid::Parse(meta.value(QStringLiteral("ClassId")).toString(), entry.clsid) || entry.clsid.IsNull())
        return false;
    entry.name = meta.value(QStringLiteral("Name")).toString();
    entry.progId = meta.value(QStringLiteral("ProgID")).toString();
    for (const QJsonValue& value : meta.value(QStringLiteral("Categories")).toArray())
    {
        Guid category;
        // A category that does not parse is left out without rejecting the class.
        if (Guid::Parse(value.toString(), category))
            entry.categories.append(category);
    }
    return true;
}

} // namespace

void PlugInLoader::Scan()
{
    std::lock_guard lock(m_mutex);
    for (const QString& folder : m_folders)
    {
        const QDir dir(folder);
        // Sorting by name makes the result repeatable when two libraries in a folder declare the
        // same class id.
        const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& file : files)
        {
            const QString path = dir.absoluteFilePath(file);
            if (!QLibrary::isLibrary(path))
                continue;
            Entry entry;
            auto loader = std::make_unique<QPluginLoader>(path);
            if (!ReadMetaData(loader->metaData(), entry))
                continue;
            // Classes registered in the process count too, so one registered before the scan keeps
            // out a library with the same id. A second Scan likewise adds only ids not yet in the
            // list.
            bool known = false;
            for (const auto& c : m_classes)
                known = known || c->entry.clsid == entry.clsid;
            if (known)
                continue;
            entry.path = path;
            RegisterNamesOf(entry);
            m_classes.push_back(std::make_unique<Class>(Class{entry, nullptr, std::move(loader)}));
        }
    }
}

void PlugInLoader::RegisterNamesOf(const Entry& entry) const
{
    ComponentNames::RegisterClassId(entry.clsid, entry.name);
    if (!entry.progId.isEmpty())
    {
        ComponentNames::RegisterProgId(entry.progId, entry.name);
        RegKey key;
        // When the key cannot be created the class is still added, only without its ProgID key.
        if (key.Create(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + entry.clsid.ToString() + QStringLiteral("\\ProgID")) ==
            ERROR_SUCCESS)
            key.SetString(QString(), entry.progId);
    }
}

void PlugInLoader::RegisterNames() const
{
    std::lock_guard lock(m_mutex);
    for (const auto& c : m_classes)
        RegisterNamesOf(c->entry);
}

void PlugInLoader::RegisterClass(const Entry& entry, Factory factory)
{
    std::lock_guard lock(m_mutex);
    // Replaces an earlier in-process class only; a library's class with this id stays in the list.
    // The loop must end after erase, which invalidates the iterator.
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it)
        if ((*it)->entry.clsid == entry.clsid && !(*it)->loader)
        {
            m_classes.erase(it);
            break;
        }
    RegisterNamesOf(entry);
    m_classes.push_back(std::make_unique<Class>(Class{entry, std::move(factory), nullptr}));
}

void PlugInLoader::UnregisterClass(const Guid& clsid)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it)
        if ((*it)->entry.clsid == clsid && !(*it)->loader)
        {
            ComponentNames::Unregister(QStringLiteral("CLSID\\") + clsid.ToString());
            m_classes.erase(it);
            return;
        }
}

QList<PlugInLoader::Entry> PlugInLoader::Classes() const
{
    std::lock_guard lock(m_mutex);
    QList<Entry> entries;
    for (const auto& c : m_classes)
        entries.append(c->entry);
    return entries;
}

QList<PlugInLoader::Entry> PlugInLoader::ClassesOfCategory(const Guid& category) const
{
    // Classes() takes the lock and returns a copy, so the filtering runs without it.
    QList<Entry> entries;
    for (const Entry& entry : Classes())
        if (entry.categories.contains(category))
            entries.append(entry);
    return entries;
}

bool PlugInLoader::Find(const Guid& clsid, Entry& entry) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& c : m_classes)
        if (c->entry.clsid == clsid)
        {
            entry = c->entry;
            return true;
        }
    return false;
}

HRESULT PlugInLoader::CreateInstance(const Guid& clsid, IUnknown** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Factory factory;
    {
        std::lock_guard lock(m_mutex);
        Class* found = nullptr;
        // The loop goes on to the end, so the last match counts: a class registered after the scan
        // is preferred to a library's with the same id.
        for (const auto& c : m_classes)
            if (c->entry.clsid == clsid)
                found = c.get();
        if (!found)
            return REGDB_E_CLASSNOTREG;
        if (found->loader)
        {
            // Loads the library if needed and gives its root object. This happens under the lock,
            // so the root object's constructor must not call this loader.
            QObject* root = found->loader->instance();
            auto* rootFactory = qobject_cast<IComponentFactory*>(root);
            // Reached both when the library did not load, as the cast of a null root gives null,
            // and when its root is not a component factory.
            if (!rootFactory)
            {
                m_lastError = found->loader->errorString();
                return CLASS_E_CLASSNOTAVAILABLE;
            }
            factory = [rootFactory] { return rootFactory->CreateInstance(); };
        }
        else
        {
            // The copy stays callable if another thread unregisters the class once the lock is
            // released.
            factory = found->factory;
        }
    }
    // The component is made outside the lock: it may ask the loader for others.
    *object = factory ? factory() : nullptr;
    return *object ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
}

QString PlugInLoader::LastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}
