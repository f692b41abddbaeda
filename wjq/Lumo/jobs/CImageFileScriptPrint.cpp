#include "Lumo/jobs/CImageFileScriptPrint.h"

#include "Lumo/jobs/CImageFileScriptPrint_IMAGE.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Ostra/ArchiveStream.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageList.h"
#include "platform/Storage.h"

namespace {

const QLatin1String kHeaderStream("@Header");
const QLatin1String kImagesStorage("@Images");
const QLatin1String kBitmapsStorage("@Bitmaps");

// The job's image list, loaded from "@Images" of root; false when it cannot be had.
bool LoadImageList(const std::shared_ptr<Storage>& root, ImageList& list)
{
    std::shared_ptr<Storage> images;
    return SUCCEEDED(root->OpenStorage(kImagesStorage, images)) && SUCCEEDED(list.Load(images));
}

} // namespace

CImageFileScriptPrint::CImageFileScriptPrint(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFileScript(std::move(source), name)
{
}

std::unique_ptr<Bitmap> CImageFileScriptPrint::LoadPreviewBitmap()
{
    try {
        const std::shared_ptr<CImageSource> source = GetSource();
        std::shared_ptr<Storage> root;
        ImageList list;
        std::unique_ptr<Bitmap> bitmap;
        if (!source || FAILED(source->OpenStorage(root)) || !LoadImageList(root, list) ||
            FAILED(list.GetBitmap(Variant(itemKey), bitmap)) || !bitmap)
            return {};
        // The list hands out a bitmap object of our own (its pixels shared with the item it keeps
        // until the preview is shrunk, which makes a new picture): prepared, it is the preview.
        if (FAILED(bitmap->Prepare(0)))
            return {};
        return bitmap;
    } catch (...) {
        return {};
    }
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScriptPrint::OpenForRender(int)
{
    try {
        const std::shared_ptr<CImageSource> source = GetSource();
        std::shared_ptr<Storage> root;
        StreamPtr header;
        if (!source || FAILED(source->OpenStorage(root)) || FAILED(root->OpenStream(kHeaderStream, header)))
            return {};
        // The file may have been replaced since it was read: draw only from a print job.
        ArchiveStream ar(header);
        WORD schema = 0;
        if (!ReadJobFileOpening(ar, kJobKindPrint, schema))
            return {};
        ImageList list;
        ItemPtr item;
        if (!LoadImageList(root, list) || FAILED(list.GetItem(Variant(itemKey), item)) || !item)
            return {};
        std::shared_ptr<Storage> bitmaps;
        if (useBitmaps && SUCCEEDED(root->OpenStorage(kBitmapsStorage, bitmaps)))
            return std::make_shared<_IMAGE>(std::move(item), std::move(root), std::move(bitmaps));
        return std::make_shared<IMAGE>(std::move(item));
    } catch (...) {
        return {};
    }
}
