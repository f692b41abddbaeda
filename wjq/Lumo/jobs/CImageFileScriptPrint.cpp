#include "Lumo/jobs/CImageFileScriptPrint.h"

#include "imaging/Bitmap.h"

CImageFileScriptPrint::CImageFileScriptPrint(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFileScript(std::move(source), name)
{
}

std::unique_ptr<Bitmap> CImageFileScriptPrint::LoadPreviewBitmap()
{
    return {}; // WIP: image list
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScriptPrint::OpenForRender(int)
{
    return {}; // WIP: image list
}
