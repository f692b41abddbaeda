/*
 * Reads the storages and streams inside one level of a compound file. Names go from the public
 * methods through OpenChild and FindChild to an index, and the child found becomes a Storage or a
 * StorageStream. Storages of one file share its m_lock: the public methods and the destructor take
 * it, while FindChild and OpenChild expect it held, because one thread cannot take a std::mutex
 * twice.
 */
#include <gsf/gsf.h>

#include "platform/Storage.h"

#include "platform/CompoundFile.h"
#include "platform/StorageStream.h"

namespace
{

// Element names of a compound file hold at most 31 UTF-16 characters.
constexpr int kMaxNameLength = 31;

bool IsValidName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kMaxNameLength;
}

// The child at index, or null for a damaged one. The library's warning about it goes to our debug
// log (GsfLibrary), not to stderr: a damaged child is an answer here.
GsfInput* ChildByIndex(GsfInfile* infile, int index)
{
    return gsf_infile_child_by_index(infile, index);
}

} // namespace

Storage::Storage(std::shared_ptr<const CompoundFile> file, GsfInfile* infile, QString name)
    : m_file(std::move(file)), m_infile(infile), m_name(std::move(name))
{
}

Storage::~Storage()
{
    // The guard is released before m_file, which goes with the members after this body, so the
    // mutex outlives its use here.
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    g_object_unref(m_infile);
}

int Storage::FindChild(const QString& name) const
{
    const int count = gsf_infile_num_children(m_infile);
    int folded = -1;
    for (int i = 0; i < count; ++i)
    {
        const char* childName = gsf_infile_name_by_index(m_infile, i);
        if (!childName)
            continue;
        const QString text = QString::fromUtf8(childName);
        if (text == name)
            return i;
        // An exact match wins over a case-insensitive one wherever it stands: with children DATA
        // and data, the name data gives 1 and Data gives 0.
        if (folded < 0 && text.compare(name, Qt::CaseInsensitive) == 0)
            folded = i;
    }
    return folded;
}

// Opens the child called name when it is of the kind wanted; *child gets a new reference.
HRESULT Storage::OpenChild(const QString& name, bool wantStorage, GsfInput** child) const
{
    *child = nullptr;
    if (!IsValidName(name))
        return STG_E_INVALIDNAME;
    const int index = FindChild(name);
    if (index < 0)
        return STG_E_FILENOTFOUND;
    GsfInput* input = ChildByIndex(m_infile, index);
    if (!input)
        return STG_E_DOCFILECORRUPT;
    // The library makes every child an infile; only storages have a child count (streams answer -1).
    const bool isStorage = GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
    if (isStorage != wantStorage)
    {
        // A child of the wrong kind is reported as not found, and its reference is given back,
        // since the caller gets one only on success.
        g_object_unref(input);
        return STG_E_FILENOTFOUND;
    }
    *child = input;
    return S_OK;
}

HRESULT Storage::OpenStorage(const QString& name, std::shared_ptr<Storage>& storage) const
{
    // Comes before the lock: letting go of the last reference to a Storage of this file runs its
    // destructor, which takes the same mutex.
    storage.reset();
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    GsfInput* child = nullptr;
    const HRESULT hr = OpenChild(name, true, &child);
    if (FAILED(hr))
        return hr;
    GsfInput* input = child;
    // The new object takes over the reference from OpenChild. Its name is the file's own spelling,
    // so asking for data can give a Storage called DATA.
    storage.reset(new Storage(m_file, GSF_INFILE(input), QString::fromUtf8(gsf_input_name(input))));
    return S_OK;
}

HRESULT Storage::OpenStream(const QString& name, StreamPtr& stream) const
{
    stream.reset();
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    GsfInput* child = nullptr;
    const HRESULT hr = OpenChild(name, false, &child);
    if (FAILED(hr))
        return hr;
    GsfInput* input = child;
    stream.reset(new StorageStream(m_file, input, QString::fromUtf8(gsf_input_name(input))));
    return S_OK;
}

bool Storage::HasStorage(const QString& name) const
{
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    GsfInput* child = nullptr;
    if (FAILED(OpenChild(name, true, &child)))
        return false;
    g_object_unref(child);
    return true;
}

bool Storage::HasStream(const QString& name) const
{
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    GsfInput* child = nullptr;
    if (FAILED(OpenChild(name, false, &child)))
        return false;
    g_object_unref(child);
    return true;
}

HRESULT Storage::Children(QList<StorageEntry>& children) const
{
    children.clear();
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    const int count = gsf_infile_num_children(m_infile);
    for (int i = 0; i < count; ++i)
    {
        const char* name = gsf_infile_name_by_index(m_infile, i);
        GsfInput* input = ChildByIndex(m_infile, i);
        // One unreadable child fails the whole listing, so callers do not get a partial list;
        // FindChild skips nameless children instead.
        if (!name || !input)
        {
            if (input)
                g_object_unref(input);
            children.clear();
            return STG_E_DOCFILECORRUPT;
        }
        StorageEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.isStorage = GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
        entry.size = entry.isStorage ? 0 : static_cast<ULONGLONG>(gsf_input_size(input));
        g_object_unref(input);
        children.append(entry);
    }
    return S_OK;
}
