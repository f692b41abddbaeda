/*
 * Serves the flat spool job's RIP data, each getter copying out of its own block in the source.
 */
#include "Lumo/jobs/CImageSourceScriptSpool2.h"

CImageSourceScriptSpool2::CImageSourceScriptSpool2(const CString& path) : CImageSource(path)
{
}

int CImageSourceScriptSpool2::GetRipData(void* buffer, int size)
{
    return m_ripData.Copy(buffer, size);
}

int CImageSourceScriptSpool2::GetRipData2(void* buffer, int size)
{
    return m_ripData2.Copy(buffer, size);
}
