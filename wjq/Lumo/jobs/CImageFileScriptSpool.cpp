/*
 * Builds spool pages on the script base and frees their archives.
 */
#include "Lumo/jobs/CImageFileScriptSpool.h"

#include "Ostra/Archive.h"

CImageFileScriptSpool::CImageFileScriptSpool(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFileScript(std::move(source), name)
{
}

void CImageFileScriptSpool::ClosePageData(Archive* archive)
{
    // The archive must come from new.
    delete archive;
}
