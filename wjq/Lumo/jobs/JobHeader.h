#pragma once
// The job header block of print jobs (majors 2 to 4) and of both spool kinds. The members are
// named after the image-source fields that keep them; the batches made from the source carry
// them unchanged. Only the job name and the job note mean anything to us.

#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

class Archive;

// The check value of a header: the id's eight 16-bit little-endian words summed in 32 bits,
// XORed with the key shifted right by 16 (logically) and with the key; the low 16 bits.
WORD HeaderCheckValue(const Guid& jobId, LONG jobKey);

class JobHeader
{
public:
    Guid jobId;             // job id
    LONG jobValue = 0;      // job key
    CString jobText1;       // first text
    CString jobText3;       // second text
    ULONGLONG jobValue64 = 0; // job value, 8 bytes carried as they are
    CString jobText2;       // job note
    CString jobText4;       // job name (also the source's jobName)
    WORD checkWord = 0;     // as stored; not kept

    // Reads the block field by field (job id to check word). A short read raises
    // Archive::EndOfFile, a malformed string Archive::BadSchema; the header is then unchanged.
    void Read(Archive& ar);

    // True when the stored check word is the check value of id and key.
    bool IsValid() const { return checkWord == HeaderCheckValue(jobId, jobValue); }
};
