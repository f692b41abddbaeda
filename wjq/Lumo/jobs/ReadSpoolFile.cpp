#include "Lumo/jobs/ReadSpoolFile.h"

#include "Lumo/jobs/CImageFileScriptSpool2.h"
#include "Lumo/jobs/CImageSourceScriptSpool2.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"
#include "Lumo/jobs/SpoolCutLines.h"
#include "Ostra/ArchiveFile.h"
#include "platform/ScopedFile.h"

#include <vector>

namespace {

// Reads the rest of a page record, from its copies on, into page.
void ReadPageRecord(Archive& ar, CImageFileScriptSpool2& page, int major)
{
    LONG copies = 0, alignment = 0;
    double width = 0, height = 0;
    ar.ReadInt32(copies).ReadInt64(width).ReadInt64(height).ReadInt32(alignment);
    page.copies = copies;
    page.width = static_cast<float>(width);
    page.height = static_cast<float>(height);
    page.alignment = alignment;
    page.previewPosition = ar.Seek(0, FILE_CURRENT);
    LONG previewLength = 0;
    ar.ReadInt32(previewLength);
    // The preview is loaded on demand; here it is only stepped over, and only when it lies inside
    // the file.
    if (previewLength < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    if (static_cast<ULONGLONG>(previewLength) > ar.Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    ar.Seek(previewLength, FILE_CURRENT);
    ReadSpoolCutLines(ar, major == 2, page.cutLineFlag, page.cutLines);
}

} // namespace

JobFileContents ReadSpoolFile(const CString& path)
{
    if (path.isEmpty())
        return {};
    ScopedFile file(OpenExistingFileForReading(path));
    if (!file.IsValid())
        return {};
    try {
        ArchiveFile ar(file.Get());
        WORD schema = 0;
        if (!ReadJobFileOpening(ar, kJobKindSpool, schema))
            return {};
        const int major = SchemaMajor(schema);
        if (major != 1 && major != 2)
            return {};
        auto source = std::make_shared<CImageSourceScriptSpool2>(path);

        CString printerName;
        ar.ReadString(printerName);
        JobHeader header;
        header.Read(ar);
        CString prefix;
        ar.ReadString(prefix);
        if (!header.IsValid())
            return {};
        source->SetJobHeader(header);
        // The prefix names files beside the header file or in folders below it; one that could
        // name a file anywhere else makes the job unusable.
        if (!source->SetSpoolPageBase(prefix))
            return {};

        LONG count = 0;
        ar.ReadInt32(count);
        if (count < 0 || static_cast<ULONGLONG>(count) * 4 > ar.Remaining())
            return {};
        std::vector<LONG> offsets(static_cast<size_t>(count));
        for (LONG& offset : offsets)
            ar.ReadInt32(offset);
        source->ReadRipData(ar);

        JobFileContents contents;
        for (size_t n = 0; n < offsets.size(); ++n) {
            if (offsets[n] < 0)
                return {};
            ar.Seek(offsets[n], FILE_BEGIN);
            const int recordMajor = SchemaMajor(ar.ReadSchema());
            if (recordMajor != 1 && recordMajor != 2)
                return {};
            LONG ignored = 0;
            CString name;
            ar.ReadInt32(ignored).ReadString(name);
            auto page = std::make_shared<CImageFileScriptSpool2>(source, name);
            page->jobNote = header.jobText2;
            page->jobName = header.jobText4;
            page->printerName = printerName;
            page->pageFileBase = CImageFileScriptSpool2::PageFileBase(path, prefix, static_cast<int>(n));
            ReadPageRecord(ar, *page, recordMajor);
            contents.images.append(page);
        }
        contents.source = std::move(source);
        return contents;
    } catch (...) {
        // Short reads, records of other versions, offsets outside the file: not a job we can take.
        return {};
    }
}
