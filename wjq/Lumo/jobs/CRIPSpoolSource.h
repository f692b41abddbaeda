#pragma once
// Something that can hand over a job's pre-rasterised printer data (RIP data), which printer output
// in raw-spool mode sends unchanged. Batches, image sources and the spool kinds of source answer it.

class CRIPSpoolSource
{
public:
    // The length of the first RIP block; the block is copied into buffer only when size is at
    // least that length, so a call with size 0 asks for the length.
    virtual int GetRipData(void* buffer, int size) = 0;
    // The same protocol for the second block.
    virtual int GetRipData2(void* buffer, int size) = 0;

protected:
    // Never deleted through this interface.
    ~CRIPSpoolSource() = default;
};
