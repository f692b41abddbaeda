/*
 * Ties an in-memory key tree to one settings file and offers typed access to values below the
 * application's own key. Construction reads the file and parses it into the shared store; later
 * writes go through RegKey handles into that same store, and Flush turns the tree back into text
 * and replaces the file. Profile functions build a path from the registry key and profile name,
 * open or create that key, and let RegKey do the typed work, so both names must be set before the
 * first profile call.
 */
#include "platform/Registry.h"

#include "platform/RegistryFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace {

using Lock = std::lock_guard<std::mutex>;

// No settings file of ours comes near this; a bigger one is not ours to load or to overwrite.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Guards only the g_global pointer; the tree has its own mutex in the store.
std::mutex g_globalMutex;
std::unique_ptr<Registry> g_global;

} // namespace

Registry::Registry(const QString& filePath) : m_store(std::make_shared<RegistryStore>())
{
    m_store->path = filePath;
    Load();
}

// Open RegKey handles share ownership of the store, so the tree can outlive this object.
Registry::~Registry()
{
    Flush();
}

// The reference stays valid only until ResetGlobal() destroys the object, so callers should not
// keep it across that call.
Registry& Registry::Global()
{
    Lock lock(g_globalMutex);
    if (!g_global)
        g_global = std::make_unique<Registry>(DefaultFilePath());
    return *g_global;
}

void Registry::ResetGlobal()
{
    // Declared outside the inner block so the destructor, with its disk write, runs after
    // g_globalMutex is released.
    std::unique_ptr<Registry> old;
    {
        Lock lock(g_globalMutex);
        old = std::move(g_global);
    }
    // old flushes as it goes
}

QString Registry::DefaultFilePath()
{
    const QString configured = qEnvironmentVariable("QUILLMARK_CONFIG");
    if (!configured.isEmpty())
        return configured;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value such as "conf" is ignored, or the file's place would depend on the current
    // directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Brackenly/Quillmark.reg");
}

QString Registry::FilePath() const
{
    return m_store->path;
}

RegKey Registry::Root(RegRoot root) const
{
    return RegKey(m_store, m_store->Root(root));
}

void Registry::Load()
{
    QFile file(m_store->path);
    if (!file.exists())
        return;
    QByteArray text;
    bool readable = file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize;
    if (readable) {
        // In chunks: a read of the largest size at once would take that much memory for every
        // load, however small the file.
        constexpr qint64 kChunk = 64 * 1024;
        while (text.size() <= kMaxFileSize) {
            // Asks for at most one byte past the limit: a file that grew after the size check
            // stops at 67108865 bytes and fails the test below, rather than being loaded cut
            // short.
            const QByteArray chunk = file.read(std::min(kChunk, kMaxFileSize + 1 - text.size()));
            if (chunk.isEmpty())
                break;
            text += chunk;
        }
        // read() gives an empty array both at the end and on failure; only error() tells them
        // apart.
        readable = file.error() == QFileDevice::NoError && text.size() <= kMaxFileSize;
    }
    Lock lock(m_store->mutex);
    if (!readable) {
        // Saving over a file we could not read would lose all of it.
        m_store->writable = false;
        ++m_store->loadErrors;
        return;
    }
    // Parse works on the store directly while the lock is held and clears dirty at its end, so
    // loading does not count as a change.
    RegistryFile::Parse(text, *m_store);
}

bool Registry::Flush()
{
    RegistryStore& store = *m_store;
    // Held for the whole save, and always taken before store.mutex; the tree lock is held only
    // while the text is made, so keys stay usable during disk work.
    Lock saveLock(store.saveMutex);
    QByteArray text;
    std::function<bool()> hook;
    {
        Lock lock(store.mutex);
        // Tested first, so an unchanged registry reports success even when its file must not be
        // overwritten.
        if (!store.dirty)
            return true;
        if (!store.writable || store.path.isEmpty())
            return false;
        text = RegistryFile::Write(store);
        // Cleared with the snapshot, not after the commit: a change made while the file is being
        // written sets it again and is kept for the next save.
        store.dirty = false;
        hook = store.beforeCommit;
    }
    bool ok = QDir().mkpath(QFileInfo(store.path).absolutePath());
    if (ok) {
        QSaveFile file(store.path);
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        // Runs without the tree lock, so the hook may use keys, but calling Flush() from it would
        // deadlock on saveMutex.
        if (ok && hook && !hook())
            ok = false;
        if (ok)
            ok = file.commit();
        else
            file.cancelWriting();
    }
    if (!ok) {
        // The snapshot never reached the disk, so the next Flush() must try again.
        Lock lock(store.mutex);
        store.dirty = true;
    }
    return ok;
}

bool Registry::IsDirty() const
{
    Lock lock(m_store->mutex);
    return m_store->dirty;
}

int Registry::LoadErrorCount() const
{
    Lock lock(m_store->mutex);
    return m_store->loadErrors;
}

bool Registry::IsWritable() const
{
    Lock lock(m_store->mutex);
    return m_store->writable;
}

void Registry::SetRegistryKey(const QString& registryKey)
{
    Lock lock(m_store->mutex);
    m_store->registryKey = registryKey;
}

void Registry::SetProfileName(const QString& profileName)
{
    Lock lock(m_store->mutex);
    m_store->profileName = profileName;
}

QString Registry::RegistryKey() const
{
    Lock lock(m_store->mutex);
    return m_store->registryKey;
}

QString Registry::ProfileName() const
{
    Lock lock(m_store->mutex);
    return m_store->profileName;
}

// Takes the non-recursive store mutex, so it must not be called with that lock held.
QString Registry::AppKeyPath() const
{
    Lock lock(m_store->mutex);
    return QStringLiteral("Software\\") + m_store->registryKey + QLatin1Char('\\') + m_store->profileName;
}

RegKey Registry::AppKey()
{
    RegKey key;
    key.Create(Root(RegRoot::CurrentUser), AppKeyPath());
    return key;
}

RegKey Registry::SectionKey(const QString& section, bool create) const
{
    RegKey key;
    const QString path = section.isEmpty() ? AppKeyPath() : AppKeyPath() + QLatin1Char('\\') + section;
    if (create)
        key.Create(Root(RegRoot::CurrentUser), path);
    else
        key.Open(Root(RegRoot::CurrentUser), path);
    return key;
}

int Registry::GetProfileInt(const QString& section, const QString& entry, int defaultValue) const
{
    DWORD value = 0;
    RegKey key = SectionKey(section, false);
    // A missing section leaves the key unopened, and the query then fails with
    // ERROR_INVALID_HANDLE, which also yields the default; reading creates no keys.
    if (key.QueryDWORD(entry, value) != ERROR_SUCCESS)
        return defaultValue;
    return static_cast<int>(value);
}

QString Registry::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const
{
    QString text;
    RegKey key = SectionKey(section, false);
    if (key.QueryString(entry, text) != ERROR_SUCCESS)
        return defaultValue;
    return text;
}

bool Registry::GetProfileBinary(const QString& section, const QString& entry, QByteArray& data) const
{
    data.clear();
    RegKey key = SectionKey(section, false);
    return key.QueryBinary(entry, data) == ERROR_SUCCESS;
}

bool Registry::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    RegKey key = SectionKey(section, true);
    // The cast keeps the bits: -1 is stored as 0xffffffff and GetProfileInt turns it back into -1.
    return key.SetDWORD(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

bool Registry::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    RegKey key = SectionKey(section, true);
    return key.SetString(entry, value) == ERROR_SUCCESS;
}

bool Registry::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data)
{
    RegKey key = SectionKey(section, true);
    return key.SetBinary(entry, data) == ERROR_SUCCESS;
}

bool Registry::DeleteProfileValue(const QString& section, const QString& entry)
{
    RegKey key = SectionKey(section, false);
    if (!key.IsOpen())
        return true;
    const LONG result = key.DeleteValue(entry);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool Registry::DeleteProfileSection(const QString& section)
{
    // DeleteTree with an empty path would empty the application key itself.
    if (section.isEmpty())
        return false; // that would be the whole profile
    RegKey app;
    if (app.Open(Root(RegRoot::CurrentUser), AppKeyPath()) != ERROR_SUCCESS)
        return true;
    const LONG result = app.DeleteTree(section);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

void Registry::SetBeforeCommitHookForTesting(std::function<bool()> hook)
{
    Lock lock(m_store->mutex);
    m_store->beforeCommit = std::move(hook);
}
