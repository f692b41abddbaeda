#pragma once
// The sample folder plug-in, as the print suite finds it: the process-wide loader looks in the
// folder the plug-in is built into, and settings live in a registry of the test's own.

#include "Lumo/print/PlugInLoader.h"
#include "platform/Registry.h"

#include <QTemporaryDir>

namespace SamplePlugIn
{
// {A0109269-C43F-4D1D-990A-07D04B18F4D6}
inline const Guid kClsid{0xA0109269, 0xC43F, 0x4D1D, {0x99, 0x0A, 0x07, 0xD0, 0x4B, 0x18, 0xF4, 0xD6}};

inline QString Folder()
{
    return QStringLiteral(QUILLMARK_SAMPLE_PLUGIN_DIR);
}

// The process-wide loader, over the sample plug-in's folder the first time it is asked for.
inline PlugInLoader& Loader()
{
    static PlugInLoader& loader = [] () -> PlugInLoader& {
        qputenv("QUILLMARK_PLUGIN_PATH", Folder().toUtf8());
        return PlugInLoader::Global();
    }();
    return loader;
}

// The process-wide registry over a file of the test's own for the scope, with the plug-ins'
// names registered in it.
class ScopedGlobalRegistry
{
public:
    ScopedGlobalRegistry() : m_old(qgetenv("QUILLMARK_CONFIG")), m_hadOld(qEnvironmentVariableIsSet("QUILLMARK_CONFIG"))
    {
        qputenv("QUILLMARK_CONFIG", m_dir.filePath(QStringLiteral("Quillmark.reg")).toUtf8());
        Registry::ResetGlobal();
        Loader().RegisterNames();
    }
    ~ScopedGlobalRegistry()
    {
        Registry::ResetGlobal();
        if (m_hadOld)
            qputenv("QUILLMARK_CONFIG", m_old);
        else
            qunsetenv("QUILLMARK_CONFIG");
        Loader().RegisterNames();
    }
    ScopedGlobalRegistry(const ScopedGlobalRegistry&) = delete;
    ScopedGlobalRegistry& operator=(const ScopedGlobalRegistry&) = delete;

    Registry& Get() { return Registry::Global(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};
} // namespace SamplePlugIn
