#pragma once
// Builds a structured-storage (compound) file: nested storages and streams with their bytes. The
// content is gathered in memory and written out in one go when the writer is closed, through a
// temporary file renamed over the target, so a failed or abandoned write leaves no half a file.
// Paths name a storage or stream below the root with '/' between the names ("@Pages/Page0/Spool").

#include "platform/WinTypes.h"
#include <QByteArray>
#include <QString>
#include <memory>

class CompoundFileWriter
{
public:
    CompoundFileWriter();
    ~CompoundFileWriter(); // an open writer that was not closed writes nothing
    CompoundFileWriter(const CompoundFileWriter&) = delete;
    CompoundFileWriter& operator=(const CompoundFileWriter&) = delete;

    // Starts a new file at path (nothing is written until Close). Returns S_OK, or
    // STG_E_INVALIDFUNCTION when the writer is already open.
    HRESULT Create(const QString& path);

    // Adds the storage at path and any storages above it that are missing. Returns S_OK (also when
    // it exists), STG_E_INVALIDNAME for an empty name, a name longer than 31 characters or one with
    // '\', ':' or '!', STG_E_FILEALREADYEXISTS when a stream has that name.
    HRESULT CreateStorage(const QString& path);

    // Sets the bytes of the stream at path, adding it and any missing storages above it; an existing
    // stream is replaced. The same results as CreateStorage.
    HRESULT WriteStream(const QString& path, const QByteArray& bytes);

    // Writes the file and closes the writer. Returns S_OK, STG_E_INVALIDFUNCTION when not open,
    // STG_E_ACCESSDENIED or STG_E_WRITEFAULT when the file cannot be written (nothing is left at
    // path then, an earlier file there stays as it was).
    HRESULT Close();

    // The compound file of what has been added so far, as bytes (the writer stays open). Returns
    // S_OK or STG_E_WRITEFAULT.
    HRESULT ToBytes(QByteArray& bytes) const;

private:
    struct Node;
    std::unique_ptr<Node> m_root;
    QString m_path;
    bool m_open = false;
};
