/*
 * Keeps one shared error record per thread: GetErrorInfo moves it out, so a second take without a
 * new SetErrorInfo answers S_FALSE.
 */
#include "Ostra/ErrorInfo.h"

#include <new>

namespace
{
thread_local ErrorInfoPtr t_errorInfo;
}

HRESULT CreateErrorInfo(ErrorInfoPtr& info)
{
    try
    {
        info = std::make_shared<ErrorInfo>();
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        // Drops the caller's earlier record, so a failure cannot be mistaken for it.
        info.reset();
        return E_OUTOFMEMORY;
    }
}

HRESULT SetErrorInfo(ULONG reserved, ErrorInfoPtr info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    t_errorInfo = std::move(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, ErrorInfoPtr& info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    info = std::move(t_errorInfo);
    t_errorInfo.reset();
    return info ? S_OK : S_FALSE;
}
