#pragma once
// The source of a flat spool job: the header file's path, the job's RIP data block, and the
// page-file prefix (the source's spool page base), so that its delete and move actions take the
// page files along. Every page file begins with a copy of the RIP data block, which readers of
// the pages skip by its length.

#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/RipDataBlock.h"

class CImageSourceScriptSpool2 : public CImageSource
{
public:
    explicit CImageSourceScriptSpool2(const CString& path);

    int GetRipData(void* buffer, int size) override;
    int GetRipData2(void* buffer, int size) override;

    // Reads the RIP data length and block (see RipDataBlock::Read); the reader calls it before the
    // source is shared.
    void ReadRipData(Archive& ar) { m_ripData.Read(ar); }
    int GetRipLength() const { return m_ripData.Length(); }

private:
    RipDataBlock m_ripData;
    RipDataBlock m_ripData2;
};
