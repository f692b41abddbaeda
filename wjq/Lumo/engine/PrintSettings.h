#pragma once
// The current print settings as one block for client applications: a memory archive that
// BuildPrintSettings fills. The block is a wire format (docs/formats.md).

#include "Ostra/ArchiveMemory.h"

class PrintSettings : public ArchiveMemory
{
public:
    static constexpr unsigned BlockSize = 4000;

    PrintSettings() : ArchiveMemory(BlockSize) {}
    ~PrintSettings() override;
};
