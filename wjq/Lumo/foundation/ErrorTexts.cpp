/*
 * Produces the texts that error boxes, last-error strings and COM error info show. System messages
 * are looked up by code, while exceptions supply their own text and fall back to a general one
 * when it is empty. The SetErrorText family fills a string only while it is empty, so the first
 * failure reported is the one that stays. SetErrorInfoText instead publishes a text as the
 * thread's error info.
 */
#include "Lumo/foundation/ErrorTexts.h"

#include "Lumo/foundation/CException.h"
#include "Ostra/CMyException.h"
#include "Lumo/foundation/PathHelpers.h"
#include "Ostra/ComError.h"
#include "Ostra/ComponentNames.h"
#include "Ostra/ErrorInfo.h"
#include "platform/SystemMessage.h"
#include "platform/Win32Error.h"

#include <new>
#include <vector>

namespace
{

constexpr UINT kMfcMessageChars = 512;

// Codes of FACILITY_ITF from 0x200 up are defined by each interface, so the system has no
// dependable text for them. 0x80040200 gives true; 0x80040154 has code 0x154 and gives false.
bool isInterfaceOwnCode(HRESULT hr)
{
    return HRESULT_FACILITY(hr) == FACILITY_ITF && HRESULT_CODE(hr) >= 0x200;
}

// Replaces the inserts of a message text: %1 to %99 by the arguments, %% by %, %n by a line
// end, %0 ends the text.
QByteArray expandInserts(const QByteArray& text, va_list* arguments)
{
    // The highest insert number decides how many arguments to take, in order.
    int highest = 0;
    for (int i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        if (text[i + 1] == '%')
        {
            // Skips the second percent sign, so that in %%1 the 1 is not taken for an insert.
            ++i;
            continue;
        }
        int n = 0, j = i + 1;
        // At most two digits belong to an insert: %123 is insert 12 followed by a literal 3.
        while (j < text.size() && j < i + 3 && text[j] >= '0' && text[j] <= '9')
            n = n * 10 + (text[j++] - '0');
        highest = std::max(highest, n);
    }
    // Arguments can be reached only in sequence, so a text with just %3 still takes three. Each
    // must be a const char*, and the caller has to supply as many as the highest insert number.
    std::vector<const char*> values;
    va_list copy;
    va_copy(copy, *arguments);
    for (int k = 0; k < highest; ++k)
        values.push_back(va_arg(copy, const char*));
    va_end(copy);

    QByteArray out;
    for (int i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A percent sign at the very end has nothing to introduce and is kept as it is.
        if (c != '%' || i + 1 == text.size())
        {
            out += c;
            continue;
        }
        const char next = text[++i];
        if (next == '0')
            break;
        if (next >= '1' && next <= '9')
        {
            int n = next - '0';
            if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                n = n * 10 + (text[++i] - '0');
            // The index is in range because the first pass read the same digits and collected
            // values up to the highest number.
            const char* value = values[std::size_t(n - 1)];
            out += value ? value : "";
        }
        else if (next == 'n')
            out += "\r\n";
        else if (next == 'r')
            out += '\r';
        else if (next == 't')
            out += '\t';
        else
            out += next; // %% %. %! and the like stand for the character
    }
    return out;
}

} // namespace

CString FromAnsi(const char* text)
{
    return text ? QString::fromUtf8(text) : CString();
}

bool FormatWin32Error(QByteArray& text, DWORD code, va_list* arguments)
{
    try
    {
        // Work is done on a local, so text keeps its old content when the lookup or an allocation
        // fails.
        QByteArray found;
        if (!LookupSystemMessage(code, found))
        {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return false;
        }
        if (arguments)
            found = expandInserts(found, arguments);
        // System messages usually end in a line break, which would show as a blank line in a box.
        while (found.endsWith('\r') || found.endsWith('\n'))
            found.chop(1);
        text = found;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
}

CString GetUnexpectedErrorText()
{
    QByteArray system;
    if (LookupSystemMessage(static_cast<DWORD>(STG_E_UNKNOWN), system))
        return FromAnsi(system.constData());
    return QStringLiteral("An unexpected error occurred");
}

CString GetMfcExceptionText(const CException* e)
{
    CString text;
    if (e)
        e->GetErrorMessage(text, kMfcMessageChars);
    return text;
}

CString GetStdExceptionText(const std::exception& e)
{
    const char* what = e.what();
    if (!what || !*what)
        return GetUnexpectedErrorText();
    return FromAnsi(what);
}

CString GetMyExceptionText(const CMyException& e)
{
    return GetStdExceptionText(e);
}

ComErrorText GetComErrorText(const ComError& e)
{
    ComErrorText result;
    if (const ErrorInfoPtr info = e.Info())
    {
        const CString source = info->GetSource();
        CString name;
        // The source may be registered as it stands or under its class id, so both forms are tried
        // before the raw source is used as the name.
        if (!ComponentNames::Lookup(source, name) && !ComponentNames::Lookup(QStringLiteral("CLSID\\") + source, name))
            name = source;
        result.source = name;
        result.description = info->GetDescription();
    }
    if (result.description.isEmpty())
    {
        const HRESULT hr = e.Error();
        // An interface's own code is shown as the interface id and eight hexadecimal digits
        // between # signs, ending for example in #80040200#.
        if (!isInterfaceOwnCode(hr))
            result.description = e.ErrorMessage();
        else
            result.description = QLatin1Char('#') + e.GUID().ToString() + QLatin1Char('#') +
                                 QStringLiteral("%1").arg(static_cast<DWORD>(hr), 8, 16, QLatin1Char('0')).toUpper() +
                                 QLatin1Char('#');
    }
    return result;
}

void SetErrorText(CString& text, const CString& message, const CString& detail)
{
    if (!text.isEmpty())
        return;
    if (detail.isEmpty())
        text = message;
    else
        text = message + QLatin1Char('\n') + detail;
}

void SetErrorTextA(CString& text, const char* message, const CString& detail)
{
    if (!text.isEmpty())
        return;
    SetErrorText(text, FromAnsi(message), detail);
}

void SetErrorTextFromCode(CString& text, DWORD code, const CString& detail)
{
    // Checked before the lookup as well, so that no message is fetched when an earlier error
    // already holds the text.
    if (!text.isEmpty())
        return;
    QByteArray system; // a missing text counts as empty
    LookupSystemMessage(code, system);
    SetErrorText(text, FromAnsi(system.constData()), detail);
}

void SetErrorTextFromLastError(CString& text, const CString& detail)
{
    // The last error has to be read before other system calls can overwrite it, so call this
    // directly after the failure.
    SetErrorTextFromCode(text, GetLastError(), detail);
}

CString FormatSourceLocation(const CString& file, int line)
{
    return QStringLiteral("%1(%2)").arg(GetPathFileName(file)).arg(line);
}

HRESULT SetErrorInfoText(HRESULT hr, const QString& text)
{
    ErrorInfoPtr info;
    const HRESULT created = CreateErrorInfo(info);
    if (FAILED(created))
    {
        // Clears what an earlier failure left, so the caller cannot read an old description as
        // belonging to this error. The setup failure is then returned in place of hr.
        SetErrorInfo(0, nullptr);
        return created;
    }
    info->SetDescription(text);
    const HRESULT set = SetErrorInfo(0, info);
    if (FAILED(set))
    {
        SetErrorInfo(0, nullptr);
        return set;
    }
    return hr;
}
