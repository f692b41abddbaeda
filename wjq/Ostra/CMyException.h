#pragma once
// The program's own exception: an HRESULT and a text that names the failure and the place that
// raised it ("The parameter is incorrect. Icm.cpp(16)"). Thrown by value, caught by reference.

#include "platform/WinTypes.h"
#include <QByteArray>
#include <exception>

class CMyException : public std::exception
{
public:
    // The text is the system's message of hr (for codes the system knows and that are not an
    // interface's own, FACILITY_ITF 0x200 and up), else message ("Error" when null or empty),
    // then a blank and file's name (after its last '\' or '/') with the line in brackets.
    // message names the constant or expression that failed ("E_INVALIDARG", "hr").
    CMyException(HRESULT hr, const char* message, const char* file, int line);
    ~CMyException() override;

    const char* what() const noexcept override;

    HRESULT GetHResult() const noexcept { return m_hr; }
    // The text as 8-bit bytes (shared between copies).
    const QByteArray& Text() const noexcept { return m_text; }

private:
    HRESULT m_hr;
    QByteArray m_text;
};

// Throws a CMyException located at the throwing statement.
#define THROW_MY_EXCEPTION(hr, message) throw ::CMyException((hr), (message), __FILE__, __LINE__)
