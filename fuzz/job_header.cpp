// The opening and job header block of job files, read from a "@Header" stream (or a flat spool
// header file): magic, kind, schema word, then the header block and an image count with names.
// The first byte picks the kind looked for.

#include "FuzzSupport.h"

#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const CString kind = (data[0] & 1) ? CString(kJobKindSpool) : CString(kJobKindPrint);
    FuzzSupport::OnBothMedia(FuzzSupport::Bytes(data + 1, size - 1), [&](Archive& ar) {
        WORD schema = 0;
        if (!ReadJobFileOpening(ar, kind, schema))
            return;
        if (kind == kJobKindSpool)
        {
            CString printer;
            ar.ReadString(printer);
        }
        JobHeader header;
        header.jobText4 = QStringLiteral("unchanged");
        try
        {
            header.Read(ar);
        }
        catch (const Archive::Exception&)
        {
            if (header.jobText4 != QStringLiteral("unchanged"))
                std::abort(); // documented: unchanged on failure
            throw;
        }
        header.IsValid();
        LONG count = 0;
        ar.ReadInt32(count);
        CString name;
        for (LONG i = 0; i < count && i < 256; ++i)
            ar.ReadString(name);
    });
    return 0;
}
