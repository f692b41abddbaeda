#pragma once
// The source of a spool job in a compound file: besides what every source carries, the job's RIP
// data block from the end of "@Header", which printer output in raw-spool mode sends before the
// pages. The second block is never filled.

#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/RipDataBlock.h"

class CImageSourceScriptSpool : public CImageSource
{
public:
    explicit CImageSourceScriptSpool(const CString& path);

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
