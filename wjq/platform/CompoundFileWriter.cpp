/*
 * Gathers storages and streams as a tree of nodes in memory and turns the tree into a compound
 * file with the gsf library. CreateStorage and WriteStream both go through Node::Resolve, which
 * finds or adds the nodes of a path. ToBytes walks the tree into a memory output, and Close hands
 * those bytes to a QSaveFile. Content can be added and read back with ToBytes without Create, but
 * Create starts a fresh tree, so it has to come before content meant for the file.
 */
#include <gsf/gsf.h>

#include "platform/CompoundFileWriter.h"

#include "platform/GsfLibrary.h"

#include <QSaveFile>
#include <QStringList>

#include <limits>
#include <utility>
#include <vector>

namespace
{

// A directory entry of the format has room for 32 UTF-16 units, the last being the terminator;
// QString::size counts the same units.
constexpr int kMaxNameLength = 31;

bool IsValidName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kMaxNameLength && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QLatin1Char('!'));
}

} // namespace

struct CompoundFileWriter::Node
{
    bool isStorage = true;
    QByteArray bytes;
    // In the order added; names are unique ignoring case, as in the files Windows writes.
    std::vector<std::pair<QString, std::unique_ptr<Node>>> children;

    Node* Find(const QString& name)
    {
        for (auto& child : children)
            if (child.first.compare(name, Qt::CaseInsensitive) == 0)
                return child.second.get();
        return nullptr;
    }

    Node* Add(const QString& name, bool storage)
    {
        auto node = std::make_unique<Node>();
        node->isStorage = storage;
        // Each node is held by its own pointer, so addresses handed out stay valid when this
        // vector grows.
        children.emplace_back(name, std::move(node));
        return children.back().second.get();
    }

    // Walks path from this storage, adding missing storages; the last name is made a storage or a
    // stream as asked.
    HRESULT Resolve(const QString& path, bool storage, Node** found)
    {
        *found = nullptr;
        const QStringList names = path.split(QLatin1Char('/'));
        // All names are checked before the tree is touched, so a bad one adds nothing. An empty
        // path and a leading, trailing or doubled slash yield an empty name and fail here.
        for (const QString& name : names)
            if (!IsValidName(name))
                return STG_E_INVALIDNAME;
        Node* node = this;
        for (int i = 0; i < names.size(); ++i)
        {
            // For "A/B/C" asked as a stream, A and B must be storages and C a stream. Below a
            // newly added node everything is new, so a clash is met before anything has been added
            // and a failing call leaves the tree as it was.
            const bool wantStorage = i < names.size() - 1 || storage;
            Node* child = node->Find(names[i]);
            if (!child)
                child = node->Add(names[i], wantStorage);
            else if (child->isStorage != wantStorage)
                return STG_E_FILEALREADYEXISTS;
            node = child;
        }
        *found = node;
        return S_OK;
    }

    // Writes the children of this storage into outfile; false when the library refuses.
    bool WriteChildren(GsfOutfile* outfile) const
    {
        for (const auto& [name, child] : children)
        {
            GsfOutput* output = gsf_outfile_new_child(outfile, name.toUtf8().constData(), child->isStorage);
            if (!output)
                return false;
            bool ok = true;
            if (child->isStorage)
                ok = child->WriteChildren(GSF_OUTFILE(output));
            else if (!child->bytes.isEmpty())
                ok = gsf_output_write(output, static_cast<size_t>(child->bytes.size()),
                                      reinterpret_cast<const guint8*>(child->bytes.constData()));
            // The close stands first in the expression so that it runs even after a failed write.
            ok = gsf_output_close(output) && ok;
            g_object_unref(output);
            if (!ok)
                return false;
        }
        return true;
    }
};

CompoundFileWriter::CompoundFileWriter() : m_root(std::make_unique<Node>()) {}

CompoundFileWriter::~CompoundFileWriter() = default;

HRESULT CompoundFileWriter::Create(const QString& path)
{
    if (m_open)
        return STG_E_INVALIDFUNCTION;
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    m_root = std::make_unique<Node>();
    m_path = path;
    m_open = true;
    return S_OK;
}

HRESULT CompoundFileWriter::CreateStorage(const QString& path)
{
    Node* node = nullptr;
    return m_root->Resolve(path, true, &node);
}

HRESULT CompoundFileWriter::WriteStream(const QString& path, const QByteArray& bytes)
{
    Node* node = nullptr;
    const HRESULT hr = m_root->Resolve(path, false, &node);
    if (FAILED(hr))
        return hr;
    node->bytes = bytes;
    return S_OK;
}

HRESULT CompoundFileWriter::ToBytes(QByteArray& bytes) const
{
    bytes.clear();
    EnsureGsfLibrary();
    GsfOutput* sink = gsf_output_memory_new();
    if (!sink)
        return E_OUTOFMEMORY;
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    bool ok = outfile != nullptr;
    if (ok)
    {
        ok = m_root->WriteChildren(outfile);
        ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
        g_object_unref(outfile);
    }
    // Closing the outfile may have closed the sink already; it is closed here only when still
    // open.
    if (!gsf_output_is_closed(sink))
        ok = gsf_output_close(sink) && ok;
    if (ok)
    {
        const gsf_off_t size = gsf_output_size(sink);
        // These bytes belong to the sink, so they are copied out before its reference is dropped.
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        // A QByteArray holds less than 2 GiB; fixtures and our own files stay far below that.
        if (size > 0 && size <= std::numeric_limits<int>::max() && data)
            bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
        else
            ok = false;
    }
    g_object_unref(sink);
    return ok ? S_OK : STG_E_WRITEFAULT;
}

HRESULT CompoundFileWriter::Close()
{
    if (!m_open)
        return STG_E_INVALIDFUNCTION;
    // The writer counts as closed whatever happens next; the tree stays, but another attempt at
    // the file needs Create, which empties it.
    m_open = false;
    QByteArray bytes;
    HRESULT hr = ToBytes(bytes);
    if (FAILED(hr))
        return hr;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() == QFileDevice::PermissionsError ? STG_E_ACCESSDENIED : STG_E_WRITEFAULT;
    if (file.write(bytes) != bytes.size())
    {
        file.cancelWriting();
        return STG_E_WRITEFAULT;
    }
    return file.commit() ? S_OK : STG_E_WRITEFAULT;
}
