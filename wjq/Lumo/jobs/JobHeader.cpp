/*
 * Computes the header's check value and reads the header block in its stored field order.
 */
#include "Lumo/jobs/JobHeader.h"

#include "Ostra/Archive.h"

WORD HeaderCheckValue(const Guid& jobId, LONG jobKey)
{
    const std::array<BYTE, 16> bytes = jobId.ToBytes();
    std::uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8);
    // Key -1 gives 0xFFFF twice in the low bits, which cancel and leave the sum.
    const std::uint32_t key = static_cast<std::uint32_t>(jobKey);
    return static_cast<WORD>((sum ^ (key >> 16) ^ key) & 0xFFFFu);
}

void JobHeader::Read(Archive& ar)
{
    // Filled aside, so an exception midway leaves this header as it was.
    JobHeader read;
    ar.ReadGuid(read.jobId);
    ar.ReadInt32(read.jobValue);
    ar.ReadString(read.jobText1);
    ar.ReadString(read.jobText3);
    ar.ReadInt64(read.jobValue64);
    ar.ReadString(read.jobText2);
    ar.ReadString(read.jobText4);
    ar.ReadInt16(read.checkWord);
    *this = read;
}
