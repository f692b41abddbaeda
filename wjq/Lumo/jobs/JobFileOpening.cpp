#include "Lumo/jobs/JobFileOpening.h"

#include "Ostra/Archive.h"

namespace
{

// "@bqx@": the first four characters read as one little-endian word, then the fifth.
constexpr DWORD kMagicWord = 0x40u | (0x62u << 8) | (0x71u << 16) | (0x78u << 24);
constexpr BYTE kMagicLast = 0x40;

} // namespace

bool ReadJobFileOpening(Archive& ar, const CString& kind, WORD& schema)
{
    DWORD word = 0;
    BYTE last = 0;
    ar.ReadInt32(word);
    if (word != kMagicWord)
        return false;
    ar.ReadByte(last);
    if (last != kMagicLast)
        return false;
    CString text;
    ar.ReadString(text);
    if (text != kind)
        return false;
    schema = ar.ReadSchema();
    return true;
}
