#pragma once
// The HRESULT of the CMyException that f raises, S_OK when it raises none.

#include "Ostra/CMyException.h"

#include <functional>

inline HRESULT RaisedResult(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const CMyException& e)
    {
        return e.GetHResult();
    }
    return S_OK;
}
