#pragma once
// A page of a spool job: a page that a client application has already rasterised for one
// printer. Its printer data is sent to that printer unchanged; it is never rendered here.

#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/print/CutLine.h"

#include <QList>

class Archive;

class CImageFileScriptSpool : public CImageFileScript
{
public:
    CImageFileScriptSpool(std::shared_ptr<CImageSource> source, const CString& name);

    int GetKind() const override { return KindSpool; }

    // The printer data of part (-1: the page's data without parts) with its length in bytes; null
    // when it cannot be had. The caller hands the archive back to ClosePageData.
    virtual Archive* OpenPageData(int* length, int part) = 0;
    // Closes an archive of OpenPageData (null is allowed).
    virtual void ClosePageData(Archive* archive);

    CString printerName;   // the printer the pages were rasterised for
    bool cutLineFlag = false;
    QList<CutLine> cutLines;
};
