/*
 * Fills the fields common to job images; without an override, OpenForRender yields no handle.
 */
#include "Lumo/jobs/CImageFileScript.h"

CImageFileScript::CImageFileScript(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFile(std::move(source), name), imageName(name)
{
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScript::OpenForRender(int)
{
    return {};
}
