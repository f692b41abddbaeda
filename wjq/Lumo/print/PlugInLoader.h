#pragma once
// Finds and makes plug-in components. Plug-ins are Qt plug-in libraries whose root object is an
// IComponentFactory and whose metadata name the class id, name, ProgID and categories (see
// IComponentFactory.h). They are looked for in the folders of QUILLMARK_PLUGIN_PATH (separated
// by ':'), then in lib/quillmark/plugins beside the program's folder and below the installation
// prefix. Their names are registered under HKEY_CLASSES_ROOT (CLSID\{...} with its ProgID key,
// and the ProgID), where ComponentInfo and error texts read them.
//
// A library stays loaded once a component of it was made: components may outlive every
// reference the loader knows of. All members may be called from any thread.

#include "Lumo/foundation/IUnknown.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

class PlugInLoader
{
public:
    struct Entry
    {
        Guid clsid;
        CString name;
        CString progId;
        QList<Guid> categories;
        QString path; // the library; empty for a class registered in the process
    };
    using Factory = std::function<IUnknown*()>;

    // Looks in folders (nothing yet: Scan() reads them).
    explicit PlugInLoader(QStringList folders);
    ~PlugInLoader();
    PlugInLoader(const PlugInLoader&) = delete;
    PlugInLoader& operator=(const PlugInLoader&) = delete;

    // The process-wide loader over DefaultFolders(), scanned on first use.
    static PlugInLoader& Global();
    static QStringList DefaultFolders();

    // Reads the metadata of every library in the folders (the libraries are not run) and
    // registers the names. Libraries without valid metadata are passed over; a class id found
    // twice keeps its first library.
    void Scan();
    // Registers the names of every class known again (after the registry was reset).
    void RegisterNames() const;

    // A class made in the process rather than by a library (tests, built-in components).
    void RegisterClass(const Entry& entry, Factory factory);
    void UnregisterClass(const Guid& clsid);

    QList<Entry> Classes() const;
    // The classes that declare the category, in the order found.
    QList<Entry> ClassesOfCategory(const Guid& category) const;
    bool Find(const Guid& clsid, Entry& entry) const;

    // A new component of the class, with one reference for the caller. REGDB_E_CLASSNOTREG for a
    // class that is not known, CLASS_E_CLASSNOTAVAILABLE when its library does not load or makes
    // nothing; *object is null then.
    HRESULT CreateInstance(const Guid& clsid, IUnknown** object);

    // Why the last library that failed to load did not (for the operator's messages).
    QString LastError() const;

private:
    struct Class;
    void RegisterNamesOf(const Entry& entry) const;

    QStringList m_folders;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Class>> m_classes;
    QString m_lastError;
};
