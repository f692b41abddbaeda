#pragma once
// A page of a spool job in a compound file. Its item key is the name of its storage in "@Pages"
// ("Page" and its zero-based index), which holds the streams "Preview", "Spool" and, for pages
// printed in parts, "Spool#<part>".

#include "Lumo/jobs/CImageFileScriptSpool.h"
#include "platform/IStream.h"

class CImageFileScriptSpool1 : public CImageFileScriptSpool
{
public:
    CImageFileScriptSpool1(std::shared_ptr<CImageSource> source, const CString& name);

    // The page's "Preview" stream as a picture; null when it cannot be read.
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override;
    // An archive over "Spool" (part -1) or "Spool#<part>" of the page's storage, with the stream's
    // length; null when the job, the storage or the stream cannot be opened, or the stream is
    // longer than a length can say.
    Archive* OpenPageData(int* length, int part) override;

    // The stream that holds the data of part: "Spool", or "Spool#<part>".
    static CString SpoolStreamName(int part);

private:
    // The stream name of the page's storage; null when it cannot be opened.
    StreamPtr OpenPageStream(const CString& name) const;
};
