#pragma once
// An archive in memory: either a buffer of its own that grows in whole blocks (settings records
// are built in one and stored from Buffer() up to Length()), or a caller's buffer of fixed size
// that is read and overwritten in place (settings records are read back through one).

#include "Ostra/Archive.h"

class QByteArray;

class ArchiveMemory : public Archive
{
public:
    // The largest length and position a memory archive takes: every position must be reportable
    // by Seek.
    static constexpr ULONGLONG MaxSize = 0x7FFFFFFF;

    // An owned, growing, empty archive. A block size of 0 raises Exception (E_INVALIDARG).
    explicit ArchiveMemory(unsigned blockSize);
    // Over the caller's size bytes at buffer; they must outlive the archive. A null buffer with a
    // size raises Exception (E_POINTER).
    ArchiveMemory(void* buffer, unsigned size);
    ~ArchiveMemory() override;

    ArchiveMemory(const ArchiveMemory&) = delete;
    ArchiveMemory& operator=(const ArchiveMemory&) = delete;

    // No buffer yet raises Exception (0x800706F8); a negative position raises
    // Exception (HRESULT_NEGATIVE_SEEK).
    unsigned Read(void* buffer, unsigned size) override;
    // Refused with Exception, changing nothing: past an outside buffer or past MaxSize
    // (STRSAFE_E_INSUFFICIENT_BUFFER), at a negative position (HRESULT_NEGATIVE_SEEK).
    // An allocation failure raises std::bad_alloc.
    unsigned Write(const void* buffer, unsigned size) override;
    // No bounds check: the position may lie beyond the length, or even before the start, which
    // the next Read or Write refuses. An origin other than 0, 1, 2 raises std::invalid_argument.
    LONG Seek(LONG offset, int origin) override;
    // Outside buffers raise Exception (E_UNEXPECTED); a size over MaxSize raises
    // Exception (E_INVALIDARG). The position is left alone.
    unsigned SetSize(unsigned size) override;
    ULONGLONG Remaining() override;

    bool IsExternal() const { return m_external; }
    // The data: null for a growing archive before its first write.
    const BYTE* Buffer() const { return m_buffer; }
    BYTE* Buffer() { return m_buffer; }
    unsigned Capacity() const { return m_capacity; }
    unsigned Length() const { return m_length; }
    // The position; a position before the start left by Seek shows as negative.
    LONGLONG Position() const { return m_position; }
    // Growth granularity; all bits set for an outside buffer.
    unsigned BlockSize() const { return m_blockSize; }
    // A copy of the data from the start up to the length.
    QByteArray Bytes() const;

private:
    void Reserve(ULONGLONG needed);

    bool m_external;
    BYTE* m_buffer;
    unsigned m_capacity;
    unsigned m_length;
    LONGLONG m_position;
    unsigned m_blockSize;
};
