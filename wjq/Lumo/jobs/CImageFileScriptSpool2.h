#pragma once
// A page of a flat spool job. Its preview lies in the spool header file, at the page record's
// preview length field; its printer data lies in page files beside the header file: the page-file
// base plus ".spl", or plus "^<part + 1>.spl" for a page printed in parts. Every page file begins
// with a copy of the job's RIP data block, which is skipped.

#include "Lumo/jobs/CImageFileScriptSpool.h"

class CImageFileScriptSpool2 : public CImageFileScriptSpool
{
public:
    CImageFileScriptSpool2(std::shared_ptr<CImageSource> source, const CString& name);

    // The preview from the header file (the source's temporary copy when it has one). Null when the
    // file cannot be opened or the stored preview length does not fit the file; a picture that
    // cannot be decoded raises ComError with the bitmap's failure.
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override;
    // An archive over the page file of part, after its copy of the RIP data, with the length of
    // what follows it. Null when the file cannot be opened or is shorter than the RIP data.
    Archive* OpenPageData(int* length, int part) override;

    // The page file of part: base + ".spl" (part -1) or base + "^<part + 1>.spl".
    static CString PageFileName(const CString& base, int part);
    // The base of page index n (0-based) of a header file: the header's path up to its file name,
    // the prefix, and n + 1.
    static CString PageFileBase(const CString& headerPath, const CString& prefix, int index);

    LONGLONG previewPosition = 0; // offset of the preview length field in the header file
    CString pageFileBase;         // the path of the page's files without ".spl"
};
