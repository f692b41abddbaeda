#pragma once
// Readable texts for system error codes and caught exceptions, and the last-error texts of the
// objects that report to the user, in which the first error wins: the setters leave a text that
// is not empty alone, and the owner empties it when a new operation starts.

#include "platform/WinTypes.h"
#include <QByteArray>
#include <cstdarg>
#include <exception>

class CException;
class CMyException;
class ComError;

// What a ComError says: the raising component's name (empty without error info) and the text.
struct ComErrorText
{
    CString source;
    CString description;
};

// The system's text of a Win32 code or HRESULT, every trailing carriage return and line feed
// removed, into text. With arguments, its %1, %2, ... inserts are replaced by the const char*
// arguments in order; without, they stay. False (text unchanged) when the system has no text,
// or with the last error ERROR_OUTOFMEMORY when the text cannot be stored.
bool FormatWin32Error(QByteArray& text, DWORD code, va_list* arguments);

// "An unexpected error occurred", in the system's words when it has them (STG_E_UNKNOWN).
CString GetUnexpectedErrorText();

// The exception's message (at most 511 characters); empty when it has none or e is null.
CString GetMfcExceptionText(const CException* e);

// what() of the exception; the unexpected-error text when that is empty.
CString GetStdExceptionText(const std::exception& e);
CString GetMyExceptionText(const CMyException& e);

// The component's name and the description of a ComError. The name is looked up from the error
// info's source (as a ProgID, then as a class id), else the source itself. Without a
// description: the system's text of the HRESULT, or for an interface's own code
// "#{GUID}#HRESULT#" in upper-case hexadecimal.
ComErrorText GetComErrorText(const ComError& e);

// First error wins: when text is empty, it becomes the system's text of code (with its own line
// end) and, when detail is not empty, a line feed and the detail.
void SetErrorTextFromCode(CString& text, DWORD code, const CString& detail = CString());
// The same with the calling thread's last error.
void SetErrorTextFromLastError(CString& text, const CString& detail = CString());
// First error wins with an 8-bit message.
void SetErrorTextA(CString& text, const char* message, const CString& detail = CString());
// First error wins with a message.
void SetErrorText(CString& text, const CString& message, const CString& detail = CString());

// "name(line)" of a source file (its name after the last separator); the usual detail.
CString FormatSourceLocation(const CString& file, int line);

// Installs a new error info with text as its description on the calling thread and returns hr.
// When that fails the thread is left without error info and the failure is returned instead.
HRESULT SetErrorInfoText(HRESULT hr, const QString& text);

// 8-bit text of this system (exception texts, system messages) as a CString.
CString FromAnsi(const char* text);
