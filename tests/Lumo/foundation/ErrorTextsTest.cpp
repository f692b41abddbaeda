/*
 * Checks the texts that errors are turned into: those of CMyException, system messages, standard
 * and framework exceptions, and COM errors with their source. It also holds the rule that the
 * first error text wins, and where each text falls back when a better one is missing. The last
 * test follows the texts into message boxes, with a hook that records the requests. Component
 * names are registered process-wide, so the tests that add some remove them again at the end.
 */
#include "Lumo/foundation/CMemoryException.h"
#include "Ostra/CMyException.h"
#include "Lumo/foundation/ErrorBoxes.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Ostra/ComError.h"
#include "Ostra/ComponentNames.h"
#include "platform/MessageBox.h"
#include "platform/Win32Error.h"

#include <stdexcept>
#include <vector>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(CMyException, Texts)
{
    const struct
    {
        HRESULT hr;
        const char* message;
        const char* file;
        const char* text;
    } cases[] = {
        {E_INVALIDARG, "E_INVALIDARG", "D:\\build\\colour\\Icm", "The parameter is incorrect. Icm(16)"},
        {static_cast<HRESULT>(0x80040201u), "hr", "D:\\build\\colour\\Icm", "hr Icm(16)"},
        {static_cast<HRESULT>(0x80040201u), nullptr, "D:\\build\\colour\\Icm", "Error Icm(16)"},
        {static_cast<HRESULT>(0x80040201u), "", "Icm", "Error Icm(16)"},
        {E_UNEXPECTED, "E_UNEXPECTED", "Icm.cpp", "Catastrophic failure Icm.cpp(16)"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY", "/work/wjq/Lumo/colour/Icm.cpp",
         "Not enough memory resources are available to complete this operation. Icm.cpp(16)"},
        {static_cast<HRESULT>(0x800401FFu), "hr", "Icm", "hr Icm(16)"}, // no system text
    };
    for (const auto& c : cases)
    {
        const CMyException e(c.hr, c.message, c.file, 16);
        EXPECT_STREQ(e.what(), c.text);
        EXPECT_EQ(e.GetHResult(), c.hr);
    }
}

TEST(CMyException, ThrownByValueKeepsItsText)
{
    try
    {
        THROW_MY_EXCEPTION(E_INVALIDARG, "E_INVALIDARG");
    }
    catch (const std::exception& e)
    {
        const QString text = GetStdExceptionText(e);
        // The macro adds the file and line of the throw. Only the part up to the bracket is
        // compared, so the test does not break when the line moves.
        EXPECT_TRUE(text.startsWith("The parameter is incorrect. ErrorTextsTest.cpp(")) << qPrintable(text);
    }
}

// FormatWin32Error takes a pointer to a va_list, and only a function with variable arguments can
// make one.
void formatWithArguments(QByteArray& text, DWORD code, ...)
{
    va_list args;
    va_start(args, code);
    ASSERT_TRUE(FormatWin32Error(text, code, &args));
    va_end(args);
}

TEST(FormatWin32Error, TextsAndInserts)
{
    QByteArray text;
    ASSERT_TRUE(FormatWin32Error(text, ERROR_ACCESS_DENIED, nullptr));
    EXPECT_EQ(text, "Access is denied.");
    ASSERT_TRUE(FormatWin32Error(text, static_cast<DWORD>(STG_E_FILENOTFOUND), nullptr));
    // Without arguments the placeholder stays in the text, while the next call fills it with the
    // file name.
    EXPECT_EQ(text, "%1 could not be found.");
    formatWithArguments(text, static_cast<DWORD>(STG_E_FILENOTFOUND), "job.zqm");
    EXPECT_EQ(text, "job.zqm could not be found.");

    // A code without a system text gives false and must leave the buffer alone, so a caller's
    // earlier text is not lost.
    text = "unchanged";
    EXPECT_FALSE(FormatWin32Error(text, 0x80040205u, nullptr));
    EXPECT_EQ(text, "unchanged");
}

TEST(ErrorTexts, UnexpectedAndExceptionTexts)
{
    EXPECT_EQ(GetUnexpectedErrorText(), "An unexpected error occurred.\r\n");

    struct Silent : std::exception
    {
        // An exception may have an empty what(); the user is then shown the general text instead
        // of an empty box.
        const char* what() const noexcept override { return ""; }
    };
    EXPECT_EQ(GetStdExceptionText(Silent()), GetUnexpectedErrorText());
    // The umlaut and the sharp s show that what() is read as UTF-8, since read byte by byte they
    // would come out as other characters.
    EXPECT_EQ(GetStdExceptionText(std::runtime_error("Größe")), QString::fromUtf8("Größe"));

    CMemoryException memory;
    EXPECT_EQ(GetMfcExceptionText(&memory), "Out of memory.");
    EXPECT_EQ(GetMfcExceptionText(nullptr), "");

    struct Long : CException
    {
        bool GetErrorMessage(CString& text, UINT maxChars, UINT* help) const override
        {
            // The 600 characters are more than the function takes, and 511 of them come back.
            return CopyMessage(QString(600, 'x'), text, maxChars, help);
        }
    } longMessage;
    EXPECT_EQ(GetMfcExceptionText(&longMessage).size(), 511);
}

TEST(ErrorTexts, FirstErrorWins)
{
    // A text that is already there stops all three setters, so the cause reported first is not
    // covered by what follows from it. This is also why the text is cleared before each of the
    // cases below.
    CString text = "Printer is offline";
    SetErrorTextFromCode(text, ERROR_FILE_NOT_FOUND, "Print(12)");
    SetErrorText(text, "later", "x");
    SetErrorTextA(text, "later", "x");
    EXPECT_EQ(text, "Printer is offline");

    text.clear();
    SetErrorTextFromCode(text, ERROR_FILE_NOT_FOUND, FormatSourceLocation("C:\\src\\Print", 12));
    // The system text ends with \r\n, and the detail comes after one more \n. Without a detail, as
    // in the next case, the text stops after the \r\n.
    EXPECT_EQ(text, "The system cannot find the file specified.\r\n\nPrint(12)");

    text.clear();
    // Set directly before the call that reads it, because other calls in between could change the
    // thread's last error.
    SetLastError(ERROR_ACCESS_DENIED);
    SetErrorTextFromLastError(text);
    EXPECT_EQ(text, "Access is denied.\r\n");

    text.clear();
    SetErrorTextA(text, "No paper", "");
    EXPECT_EQ(text, "No paper");

    text.clear();
    SetErrorTextFromCode(text, 0x80040205u, ""); // no system text, no detail: stays empty
    EXPECT_EQ(text, "");

    EXPECT_EQ(FormatSourceLocation("/work/wjq/Lumo/print/BitmapDump.cpp", 40), "BitmapDump.cpp(40)");
    EXPECT_EQ(FormatSourceLocation("Print.cpp", 7), "Print.cpp(7)");
}

// Uses EXPECT because an ASSERT can only stand in a function that returns void. Without a guid the
// info carries the all-zero one.
ErrorInfoPtr makeInfo(const QString& source, const QString& description, const Guid& guid = Guid())
{
    ErrorInfoPtr info;
    EXPECT_EQ(CreateErrorInfo(info), S_OK);
    info->SetSource(source);
    info->SetDescription(description);
    info->SetGUID(guid);
    return info;
}

TEST(ComErrorText, DescriptionsAndSources)
{
    // The class id and the interface id differ in one digit, BAD2 against BAD3, so a mix-up of the
    // two would show in the expected texts.
    const Guid clsid(0xA572BAD2, 0xE936, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
    const Guid iid(0xA572BAD3, 0xE936, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
    ComponentNames::RegisterClassId(clsid, "Bitmap Object");
    ComponentNames::RegisterProgId("Test.Layout", "Layout Object");

    // With neither description nor system text, the description becomes a key made of the
    // interface id and the code. Here there is no error info, so the id is all zeros.
    ComErrorText t = GetComErrorText(ComError(static_cast<HRESULT>(0x80040205u)));
    EXPECT_EQ(t.description, "#{00000000-0000-0000-0000-000000000000}#80040205#");
    EXPECT_EQ(t.source, "");

    // The source holds a class id as text and is replaced by its registered name, while the
    // description takes the interface id from the info's guid.
    t = GetComErrorText(ComError(static_cast<HRESULT>(0x80040205u), makeInfo(clsid.ToString(), "", iid)));
    EXPECT_EQ(t.description, "#{A572BAD3-E936-11D0-B5D8-A0332E90214F}#80040205#");
    EXPECT_EQ(t.source, "Bitmap Object"); // registered under CLSID only

    t = GetComErrorText(ComError(E_FAIL, makeInfo("test.layout", "Frame outside the page")));
    EXPECT_EQ(t.description, "Frame outside the page");
    EXPECT_EQ(t.source, "Layout Object"); // ProgID, case ignored

    // An empty description gives way to the system's text for the code, and a source that nobody
    // registered is passed on as it stands.
    t = GetComErrorText(ComError(E_UNEXPECTED, makeInfo("Unknown.Thing", "")));
    EXPECT_EQ(t.description, "Catastrophic failure");
    EXPECT_EQ(t.source, "Unknown.Thing");

    // This code lies just below 0x80040200, where COM's interface-defined codes begin. It gets the
    // "Unknown error" text, while 0x80040205 above gets the key.
    t = GetComErrorText(ComError(static_cast<HRESULT>(0x800401FFu)));
    EXPECT_EQ(t.description, "Unknown error 0x800401FF");

    // Class ids are registered under "CLSID\" and the id, so that prefix is needed to remove one
    // again.
    ComponentNames::Unregister("CLSID\\" + clsid.ToString());
    ComponentNames::Unregister("Test.Layout");
}

TEST(ErrorBoxes, CaptionsAndIcon)
{
    std::vector<MessageBox::Request> shown;
    // The hook answers IDOK in place of a user, so no box waits for a click. It writes into shown,
    // which is declared first and therefore outlives it.
    MessageBox::ScopedHook hook([&](const MessageBox::Request& r) {
        shown.push_back(r);
        return IDOK;
    });
    const Guid clsid(0x0BADF00D, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2});
    ComponentNames::RegisterClassId(clsid, "Renderer");

    ShowComError(ComError(static_cast<HRESULT>(0x80040205u)));
    ShowComError(ComError(E_FAIL, makeInfo(clsid.ToString(), "Out of ink")));
    ShowStdException(std::runtime_error("Disk gone"));
    ShowUnexpectedError();

    // The assertion stops the test here when a box is missing, since the lines below index all
    // four.
    ASSERT_EQ(shown.size(), 4u);
    // A ComError without a source falls back to the application's name, whereas the second box
    // takes the registered name of its class.
    EXPECT_EQ(shown[0].caption, MessageBox::ApplicationName());
    EXPECT_EQ(shown[0].text, "#{00000000-0000-0000-0000-000000000000}#80040205#");
    EXPECT_EQ(shown[1].caption, "Renderer");
    EXPECT_EQ(shown[1].text, "Out of ink");
    EXPECT_EQ(shown[2].text, "Disk gone");
    EXPECT_EQ(shown[3].text, GetUnexpectedErrorText());
    for (const auto& r : shown)
    {
        EXPECT_EQ(r.icon, MessageBox::Icon::Error);
        EXPECT_EQ(r.buttons, MessageBox::Buttons::Ok);
        // The style is a set of bits, so each flag is tested on its own and others may be set
        // beside it.
        EXPECT_TRUE(r.style & MB_TOPMOST);
        EXPECT_TRUE(r.style & MB_TASKMODAL);
    }
    ComponentNames::Unregister("CLSID\\" + clsid.ToString());
}

} // namespace
