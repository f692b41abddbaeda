#pragma once
// An archive over a COM-style stream (a stream of a compound file, a memory stream). It shares
// the stream with its other holders and follows the stream's position.

#include "Ostra/Archive.h"
#include "platform/IStream.h"

class ArchiveStream : public Archive
{
public:
    // A null stream raises Exception (E_POINTER).
    explicit ArchiveStream(StreamPtr stream);

    // A failed HRESULT of the stream raises Exception with it; S_FALSE on a short read is no failure.
    unsigned Read(void* buffer, unsigned size) override;
    unsigned Write(const void* buffer, unsigned size) override;
    // Returns the low 32 bits of the new position.
    LONG Seek(LONG offset, int origin) override;
    unsigned SetSize(unsigned size) override;
    // The stream's size less its position.
    ULONGLONG Remaining() override;

    const StreamPtr& Stream() const { return m_stream; }

private:
    StreamPtr m_stream;
};
