/*
 * Holds one length-prefixed run of bytes, which Read replaces as a whole and Copy hands to a
 * caller's buffer.
 */
#include "Lumo/jobs/RipDataBlock.h"

#include "Ostra/Archive.h"

#include <cstring>

void RipDataBlock::Read(Archive& ar)
{
    LONG length = 0;
    ar.ReadInt32(length);
    if (length <= 0) {
        m_bytes.clear();
        return;
    }
    if (static_cast<ULONGLONG>(length) > ar.Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    QByteArray bytes(length, Qt::Uninitialized);
    ar.ReadExact(bytes.data(), static_cast<unsigned>(length));
    m_bytes = std::move(bytes);
}

int RipDataBlock::Copy(void* buffer, int size) const
{
    const int length = Length();
    // With 10 bytes held, a size of 9 copies nothing and the call still returns 10.
    if (length > 0 && buffer && size >= length)
        std::memcpy(buffer, m_bytes.constData(), static_cast<size_t>(length));
    return length;
}
