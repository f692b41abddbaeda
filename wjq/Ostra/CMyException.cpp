#include "Ostra/CMyException.h"

#include "platform/SystemMessage.h"

#include <cstring>

namespace
{

bool isInterfaceOwnCode(HRESULT hr)
{
    return HRESULT_FACILITY(hr) == FACILITY_ITF && HRESULT_CODE(hr) >= 0x200;
}

// Source paths are Windows paths in texts from the original build and Linux paths in ours; the
// name after the last separator of either kind is what the text shows.
const char* sourceName(const char* file)
{
    if (!file)
        return "";
    const char* name = file;
    for (const char* p = file; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

} // namespace

CMyException::CMyException(HRESULT hr, const char* message, const char* file, int line) : m_hr(hr)
{
    QByteArray text;
    if (!isInterfaceOwnCode(hr) && LookupSystemMessage(static_cast<DWORD>(hr), text))
    {
        while (text.endsWith('\r') || text.endsWith('\n'))
            text.chop(1);
    }
    else
    {
        text = message ? QByteArray(message) : QByteArray();
        if (text.isEmpty())
            text = "Error";
    }
    m_text = text + ' ' + sourceName(file) + '(' + QByteArray::number(line) + ')';
}

CMyException::~CMyException() = default;

const char* CMyException::what() const noexcept
{
    return m_text.constData();
}
