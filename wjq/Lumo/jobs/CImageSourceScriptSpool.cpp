/*
 * Answers requests for RIP data by copying from the source's two blocks, one for each getter.
 */
#include "Lumo/jobs/CImageSourceScriptSpool.h"

CImageSourceScriptSpool::CImageSourceScriptSpool(const CString& path) : CImageSource(path)
{
}

int CImageSourceScriptSpool::GetRipData(void* buffer, int size)
{
    return m_ripData.Copy(buffer, size);
}

int CImageSourceScriptSpool::GetRipData2(void* buffer, int size)
{
    return m_ripData2.Copy(buffer, size);
}
