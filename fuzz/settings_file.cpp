// The settings file as the program loads it: the bytes are the file, every key and value in it is
// read through the typed queries (strings, numbers, blobs), and the settings groups that keep
// records there are loaded from it: the hot-folder list and the packs value.

#include "FuzzSupport.h"

#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/CPacks.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir* g_dir = nullptr;

// Every value of key and of the keys below it, through each typed query.
void QueryAll(const RegKey& key, int depth)
{
    if (depth > 16)
        return;
    QString name;
    for (DWORD i = 0; key.EnumValue(i, name) == ERROR_SUCCESS; ++i) {
        QString text;
        DWORD number = 0;
        ULONGLONG wide = 0;
        QByteArray bytes;
        key.QueryString(name, text);
        key.QueryDWORD(name, number);
        key.QueryQWORD(name, wide);
        key.QueryBinary(name, bytes);
    }
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
        RegKey sub;
        if (sub.Open(key, name) == ERROR_SUCCESS)
            QueryAll(sub, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_dir->isValid())
        return 0;
    const QString path = g_dir->filePath(QStringLiteral("Quillmark.reg"));
    {
        QFile file(path);
        const QByteArray bytes = FuzzSupport::Bytes(data, size);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    Registry registry(path);
    registry.SetRegistryKey(QStringLiteral("Brackenly"));
    registry.SetProfileName(QStringLiteral("Quillmark"));
    QueryAll(registry.Root(RegRoot::CurrentUser), 0);
    for (const char* section : {"General", "Hot", "Print", "Print\\Printer", "Color Management", "LUTs"})
        for (const char* entry : {"Enabled", "Period", "NoFolders", "Folder1", "Packs", "Name"}) {
            QByteArray bytes;
            registry.GetProfileInt(QLatin1String(section), QLatin1String(entry), 0);
            registry.GetProfileString(QLatin1String(section), QLatin1String(entry));
            registry.GetProfileBinary(QLatin1String(section), QLatin1String(entry), bytes);
        }
    LoadHotSettings(registry);
    CPacks packs;
    packs.LoadPacks(registry);
    HotFolderList.clear();
    return 0;
}
