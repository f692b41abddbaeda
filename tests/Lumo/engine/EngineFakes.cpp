#include "EngineFakes.h"

#include "Ostra/ArchiveMemory.h"

Archive* FakePage::OpenSpoolData(int* length, int part)
{
    auto found = spoolData.find(part);
    if (found == spoolData.end())
        return nullptr;
    *length = static_cast<int>(found->second.size()) + spoolLengthExtra;
    ++openSpool;
    auto* archive = new ArchiveMemory(4000);
    archive->Write(found->second.constData(), static_cast<unsigned>(found->second.size()));
    archive->Seek(0, 0);
    return archive;
}

void FakePage::CloseSpoolData(Archive* archive)
{
    --openSpool;
    delete archive;
}
