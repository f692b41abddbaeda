/*
 * Serves reads from a byte array, lending a pointer into it or copying.
 */
#include "Ostra/IccMemoryReader.h"

#include <cstring>

int IccMemoryReader::Read(std::uint32_t offset, std::uint8_t** buffer, std::uint32_t count)
{
    if (!buffer)
        return ReadError;
    // Added in 64 bits, so a large offset cannot wrap past the check.
    if (std::uint64_t(offset) + count > std::uint64_t(m_bytes.size()))
        return EndOfFile;
    auto* bytes = reinterpret_cast<std::uint8_t*>(m_bytes.data()) + offset;
    if (!*buffer)
        *buffer = bytes;
    else if (count > 0)
        std::memcpy(*buffer, bytes, count);
    return Done;
}
