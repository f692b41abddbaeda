/*
 * Builds, describes and throws the component error. Check passes success codes through and sends
 * failures to RaiseWithErrorInfo, which collects the thread's error info before throwing; the
 * accessors then prefer that info and fall back to the stored interface id or an empty text.
 */
#include "Ostra/ComError.h"

#include "platform/SystemMessage.h"

ComError::ComError(HRESULT hr, ErrorInfoPtr info, const Guid& iid) : m_hr(hr), m_info(std::move(info)), m_iid(iid)
{
}

WORD ComError::WCode() const
{
    const DWORD code = static_cast<DWORD>(m_hr);
    // The offset from 0x80040200, not the plain low word: 0x80040201 gives 1. The largest result,
    // 0xFDFF, fits a WORD.
    return code >= 0x80040200u && code <= 0x8004FFFFu ? static_cast<WORD>(code - 0x80040200u) : 0;
}

Guid ComError::GUID() const
{
    return m_info ? m_info->GetGUID() : m_iid;
}

CString ComError::Source() const
{
    return m_info ? m_info->GetSource() : CString();
}

CString ComError::Description() const
{
    return m_info ? m_info->GetDescription() : CString();
}

CString ComError::ErrorMessage() const
{
    QByteArray text;
    if (LookupSystemMessage(static_cast<DWORD>(m_hr), text))
    {
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        return QString::fromLatin1(text);
    }
    return QStringLiteral("Unknown error 0x") + QString::number(static_cast<DWORD>(m_hr), 16).toUpper();
}

void ComError::Raise(HRESULT hr)
{
    throw ComError(hr);
}

void ComError::RaiseWithErrorInfo(HRESULT hr, const Guid& iid)
{
    ErrorInfoPtr info;
    GetErrorInfo(0, info);
    throw ComError(hr, std::move(info), iid);
}

HRESULT ComError::Check(HRESULT hr, const Guid& iid)
{
    if (FAILED(hr))
        RaiseWithErrorInfo(hr, iid);
    return hr;
}
