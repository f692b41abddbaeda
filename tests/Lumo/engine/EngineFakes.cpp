/*
 * Builds test papers and lends out a fake page's spool data as in-memory archives, counting in
 * openSpool those that are not closed yet.
 */
#include "EngineFakes.h"

#include "platform/PrintSystem.h"

PrinterPaper TestPaper(int id, int width, int length)
{
    PrinterPaper p;
    p.id = id;
    p.name = p.media = QStringLiteral("paper%1").arg(id);
    p.width = width;
    p.length = length;
    return p;
}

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
    // Back to the start, as the write left the position behind the data.
    archive->Seek(0, 0);
    return archive;
}

void FakePage::CloseSpoolData(Archive* archive)
{
    --openSpool;
    delete archive;
}
