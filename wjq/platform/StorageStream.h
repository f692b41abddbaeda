#pragma once
// A stream of an open compound file, read-only. It keeps its own position, so seeking past the end
// is allowed as on Windows (a read there returns no bytes).

#include "platform/IStream.h"
#include "platform/WinTypes.h"
#include <QString>
#include <memory>

class CompoundFile;

typedef struct _GsfInput GsfInput;

class StorageStream : public IStream
{
public:
    ~StorageStream() override;
    StorageStream(const StorageStream&) = delete;
    StorageStream& operator=(const StorageStream&) = delete;

    // Reads up to size bytes from the position; *read gets the count. S_OK (also on a short read
    // at the end), STG_E_INVALIDPOINTER without a buffer, STG_E_READFAULT when the file's data is damaged.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    // STG_E_ACCESSDENIED: streams of a compound file are opened for reading only.
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    // Moves the position; STG_E_INVALIDFUNCTION for an unknown origin or a negative result.
    HRESULT Seek(LONGLONG offset, int origin, ULONGLONG* newPosition) override;
    // STG_E_ACCESSDENIED.
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT GetSize(ULONGLONG* size) override;

    const QString& Name() const { return m_name; }

private:
    friend class Storage;

    StorageStream(std::shared_ptr<const CompoundFile> file, GsfInput* input, QString name);

    std::shared_ptr<const CompoundFile> m_file;
    GsfInput* m_input; // owned (one reference)
    QString m_name;
    ULONGLONG m_size = 0;
    ULONGLONG m_position = 0;
};
