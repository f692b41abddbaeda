/*
 * Builds one source object and a list of pages from a compound file, reading the header stream
 * strictly front to back: printer name, job header, page count, page records, RIP data. Nothing
 * here seeks, so a field left out or read at the wrong size shifts all that follow. The pages
 * share the source and take the job's texts and printer name. A failed check returns an empty
 * result and an exception ends in the same one, because the contents stay local until the end.
 */
#include "Lumo/jobs/ReadSpoolJob.h"

#include "Lumo/jobs/CImageFileScriptSpool1.h"
#include "Lumo/jobs/CImageSourceScriptSpool.h"
#include "Lumo/jobs/CompoundJobFile.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"
#include "Lumo/jobs/SpoolCutLines.h"
#include "Ostra/Archive.h"

namespace {

// The least a page record takes: schema, ignored int32, two empty strings, copies, two doubles,
// alignment and a cut-line count.
constexpr ULONGLONG kLeastPageRecordBytes = 2 + 4 + 1 + 1 + 4 + 8 + 8 + 4 + 4;

} // namespace

JobFileContents ReadSpoolJob(const CString& path)
{
    try {
        CompoundJobFile job;
        if (!job.Open(path, kJobKindSpool) || SchemaMajor(job.Schema()) != 1)
            return {};
        Archive& ar = job.Header();
        auto source = std::make_shared<CImageSourceScriptSpool>(path);

        CString printerName;
        ar.ReadString(printerName);
        JobHeader header;
        header.Read(ar);
        if (!header.IsValid())
            return {};
        source->SetJobHeader(header);

        LONG count = 0;
        ar.ReadInt32(count);
        // Widened to 64 bits so the product cannot wrap. The least record is 36 bytes, so a count
        // of 10 needs 360 bytes left.
        if (count < 0 || static_cast<ULONGLONG>(count) * kLeastPageRecordBytes > ar.Remaining())
            return {};

        JobFileContents contents;
        for (LONG n = 0; n < count; ++n) {
            if (SchemaMajor(ar.ReadSchema()) != 1)
                return {};
            LONG ignored = 0;
            CString name, ignoredText;
            LONG copies = 0, alignment = 0;
            double width = 0, height = 0;
            ar.ReadInt32(ignored).ReadString(name).ReadString(ignoredText).ReadInt32(copies);
            ar.ReadInt64(width).ReadInt64(height).ReadInt32(alignment);

            auto page = std::make_shared<CImageFileScriptSpool1>(source, name);
            // Numbered from 0 in record order: the first page gets Page0.
            page->itemKey = QStringLiteral("Page%1").arg(n);
            page->jobNote = header.jobText2;
            page->jobName = header.jobText4;
            page->copies = copies;
            page->width = static_cast<float>(width);
            page->height = static_cast<float>(height);
            page->alignment = alignment;
            page->printerName = printerName;
            // These records hold no joined byte; passing true would misplace every later read.
            ReadSpoolCutLines(ar, false, page->cutLineFlag, page->cutLines);
            contents.images.append(page);
        }
        source->ReadRipData(ar);
        contents.source = std::move(source);
        return contents;
    } catch (...) {
        // Short reads, records of other versions, storage errors: not a job we can take.
        return {};
    }
}
