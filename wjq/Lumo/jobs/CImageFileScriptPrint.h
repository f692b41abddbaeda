#pragma once
// An image of a print job: an item of the job's image list ("@Images"), laid out by the client's
// layout engine, with its cut marks. When the job carries ready bitmaps for the pictures of its
// layout ("@Bitmaps") and the image asks for them, the render handle serves them to the renderer.

#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/print/CutMarks.h"

class CImageFileScriptPrint : public CImageFileScript
{
public:
    // The render handle that also serves the job's ready bitmaps (CImageFileScriptPrint_IMAGE.h).
    class _IMAGE;

    CImageFileScriptPrint(std::shared_ptr<CImageSource> source, const CString& name);

    int GetKind() const override { return KindPrint; }
    // The picture of the image's item in "@Images"; null when the job, the storage or the item
    // cannot be had.
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override;
    // The handle with the image's layout item: an _IMAGE when the image uses the ready bitmaps and
    // the job has "@Bitmaps", else a plain IMAGE. Empty when the job cannot be opened again as a
    // print job or the item is not in its image list. The item number is not used.
    std::shared_ptr<IMAGE> OpenForRender(int item) override;

    bool useBitmaps = false; // the layout's pictures are served from "@Bitmaps" when the job has it
    CutMarks cutMarks;
};
