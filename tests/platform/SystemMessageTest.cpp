/*
 * Checks LookupSystemMessage against a table of codes and expected texts. A code that is found
 * must return true and replace the caller's text with words ending in CR LF; one that is not must
 * return false and leave the text as it was. TableTexts runs both kinds of row through one loop.
 */
#include "platform/SystemMessage.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

struct MessageCase
{
    // Holds a plain Win32 code or an HRESULT, which is signed and therefore cast in the table.
    // Both forms must give the same words: ERROR_FILE_NOT_FOUND is 2, its HRESULT is 0x80070002,
    // and the two rows share one text.
    DWORD code;
    const char* text; // nullptr: the table has none
};

// The codes whose words callers and other tests rely on, and the boundaries of the facility rules.
const MessageCase kCases[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n"},
    {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), "The system cannot find the file specified.\r\n"},
    {static_cast<DWORD>(E_INVALIDARG), "The parameter is incorrect.\r\n"},
    {static_cast<DWORD>(E_OUTOFMEMORY), "Not enough memory resources are available to complete this operation.\r\n"},
    {static_cast<DWORD>(STRSAFE_E_INSUFFICIENT_BUFFER), "The data area passed to a system call is too small.\r\n"},
    {static_cast<DWORD>(HRESULT_INVALID_USER_BUFFER),
     "The supplied user buffer is not valid for the requested operation.\r\n"},
    {static_cast<DWORD>(E_UNEXPECTED), "Catastrophic failure\r\n"},
    {static_cast<DWORD>(E_FAIL), "Unspecified error\r\n"},
    {static_cast<DWORD>(STG_E_UNKNOWN), "An unexpected error occurred.\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), "Class not registered\r\n"},
    {0x80040201u, nullptr}, // FACILITY_ITF, 0x200 and above: the interface's own
    {0x80040205u, nullptr},
    {0x800401FFu, nullptr}, // FACILITY_ITF below 0x200 but not one the system knows
    {static_cast<DWORD>(HRESULT_FROM_WIN32(0xFFFE)), nullptr},
    {0x1234u, nullptr},
};

TEST(SystemMessage, TableTexts)
{
    for (const MessageCase& c : kCases)
    {
        // The starting text is not empty, so a failed lookup that cleared it would be noticed.
        QByteArray text("unchanged");
        const bool found = LookupSystemMessage(c.code, text);
        if (c.text)
        {
            // Codes print in hex, so that a failing row can be matched with the HRESULT literals
            // in the table.
            EXPECT_TRUE(found) << std::hex << c.code;
            EXPECT_EQ(text, QByteArray(c.text)) << std::hex << c.code;
        }
        else
        {
            EXPECT_FALSE(found) << std::hex << c.code;
            EXPECT_EQ(text, QByteArray("unchanged")) << std::hex << c.code;
        }
    }
}

} // namespace
