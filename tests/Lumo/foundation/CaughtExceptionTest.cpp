/*
 * Checks how an exception caught at a COM boundary becomes a kind, a text, an HRESULT and the
 * thread's error info. Most tests go through handle, which raises the exception, lets
 * CaughtException sort it and collects everything in an Outcome. The remaining ones count
 * deletions, to settle who owns a framework exception, and try SetErrorInfoText by itself. The
 * error info is state of the thread and reading it takes it away, so the order of setting and
 * reading matters throughout.
 */
#include "Lumo/foundation/COleException.h"
#include "Lumo/foundation/CMemoryException.h"
#include "Ostra/CMyException.h"
#include "Lumo/foundation/CNotSupportedException.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Ostra/Archive.h"
#include "Ostra/ComError.h"

#include <functional>
#include <new>
#include <stdexcept>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// What a COM callback hands back for the exception that thrower raises.
struct Outcome
{
    // kind, textResult and text describe the exception, while returned is what the callback would
    // answer. The two results can differ, as they do for std::bad_alloc.
    CaughtException::Kind kind;
    HRESULT textResult;
    CString text;
    HRESULT returned;
    ErrorInfoPtr left; // the thread's error info afterwards
};

Outcome handle(const std::function<void()>& thrower)
{
    // Something stale on the thread first, so clearing is seen.
    SetErrorInfoText(E_FAIL, "stale");
    Outcome o{};
    try
    {
        thrower();
    }
    catch (...)
    {
        // This has to be built inside the catch block, where the exception is still the current
        // one. With true it also deletes a framework exception that was thrown as a pointer, so
        // the throwers can use a plain new.
        CaughtException caught(true);
        o.kind = caught.GetKind();
        o.textResult = caught.GetErrorText(o.text);
        o.returned = caught.SetComErrorInfo();
    }
    // Read after the catch block, once caught has been destroyed. A null result means that the
    // stale info was cleared and nothing put in its place.
    GetErrorInfo(0, o.left);
    return o;
}

TEST(CaughtException, BadAllocLeavesNoErrorInfo)
{
    const Outcome o = handle([] { throw std::bad_alloc(); });
    EXPECT_EQ(o.kind, CaughtException::Kind::Std);
    EXPECT_EQ(o.textResult, E_FAIL);
    // Running out of memory is the one standard exception here with a result of its own: the text
    // still reports E_FAIL, but the callback returns E_OUTOFMEMORY.
    EXPECT_EQ(o.returned, E_OUTOFMEMORY);
    EXPECT_EQ(o.left, nullptr);
}

TEST(CaughtException, TextsBecomeErrorInfo)
{
    // In each of these cases the text result and the returned result agree, and the text is also
    // the description left on the thread. The plain CException has no text, yet error info is
    // installed for it, with an empty description.
    const struct
    {
        std::function<void()> thrower;
        CaughtException::Kind kind;
        HRESULT hr;
        const char* text;
    } cases[] = {
        {[] { throw std::runtime_error("Profile unreadable"); }, CaughtException::Kind::Std, E_FAIL, "Profile unreadable"},
        {[] { throw CMyException(E_INVALIDARG, "E_INVALIDARG", "Icm", 16); }, CaughtException::Kind::My, E_INVALIDARG,
         "The parameter is incorrect. Icm(16)"},
        {[] { throw new CMemoryException; }, CaughtException::Kind::Mfc, E_OUTOFMEMORY, "Out of memory."},
        {[] { throw new CNotSupportedException; }, CaughtException::Kind::Mfc, E_NOTIMPL,
         "An unsupported operation was attempted."},
        {[] { throw new COleException(STG_E_ACCESSDENIED); }, CaughtException::Kind::Mfc, STG_E_ACCESSDENIED,
         "Access Denied."},
        {[] { throw new CException; }, CaughtException::Kind::Mfc, E_UNEXPECTED, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Outcome o = handle(c.thrower);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.textResult, c.hr);
        EXPECT_EQ(o.returned, c.hr);
        EXPECT_EQ(o.text, QString(c.text));
        ASSERT_NE(o.left, nullptr);
        EXPECT_EQ(o.left->GetDescription(), QString(c.text));
    }
}

TEST(CaughtException, ArchiveExceptionsAreStdExceptions)
{
    const Outcome o = handle([] { throw Archive::EndOfFile(); });
    EXPECT_EQ(o.kind, CaughtException::Kind::Std);
    EXPECT_EQ(o.returned, E_FAIL);
    ASSERT_NE(o.left, nullptr);
    // The wording is left open: whatever text the exception has must be the description as well.
    EXPECT_EQ(o.left->GetDescription(), o.text);
}

TEST(CaughtException, ComErrorPutsItsOwnInfoBack)
{
    ErrorInfoPtr info;
    CreateErrorInfo(info);
    info->SetDescription("Layout failed");
    const HRESULT hr = static_cast<HRESULT>(0x80040210u);
    const Outcome o = handle([&] { throw ComError(hr, info); });
    EXPECT_EQ(o.kind, CaughtException::Kind::Com);
    EXPECT_EQ(o.textResult, hr);
    EXPECT_EQ(o.text, "Layout failed");
    EXPECT_EQ(o.returned, hr);
    // Pointers are compared, so the very object the ComError carried has to be back on the thread,
    // not a new one with the same text.
    EXPECT_EQ(o.left, info);

    // Without info of its own the ComError leaves none, and the stale one from handle must not
    // survive as if it belonged to this error.
    const Outcome bare = handle([&] { throw ComError(hr); });
    EXPECT_EQ(bare.returned, hr);
    EXPECT_EQ(bare.left, nullptr);
}

TEST(CaughtException, AnythingElse)
{
    // An int has no text to read, so the general text is used, and that is not installed as error
    // info.
    const Outcome o = handle([] { throw 42; });
    EXPECT_EQ(o.kind, CaughtException::Kind::Unknown);
    EXPECT_EQ(o.text, GetUnexpectedErrorText());
    EXPECT_EQ(o.returned, E_FAIL);
    EXPECT_EQ(o.left, nullptr);
}

// Counts through a pointer to the test's variable, because the object itself is gone when the
// count is read.
struct Counted : CException
{
    explicit Counted(int* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

// The first throw is deleted along with caught, giving a count of 1. The second is only looked at,
// so the count stays at 1 until the test deletes the exception itself and makes it 2.
TEST(CaughtException, DeletesTheFrameworkExceptionOnlyWhenAsked)
{
    int deleted = 0;
    Counted* kept = nullptr;
    try
    {
        throw new Counted(&deleted);
    }
    catch (...)
    {
        CaughtException caught(true);
    }
    EXPECT_EQ(deleted, 1);

    try
    {
        throw new Counted(&deleted);
    }
    catch (CException* e)
    {
        {
            CaughtException caught(false);
        }
        // The pointer may leave the catch block: only the pointer was thrown, and the exception
        // itself stays on the heap until Delete.
        kept = static_cast<Counted*>(e);
    }
    EXPECT_EQ(deleted, 1);
    kept->Delete();
    EXPECT_EQ(deleted, 2);
}

TEST(SetErrorInfoText, InstallsADescription)
{
    // The result passed in comes straight back, so a caller can set the text and return in one
    // statement.
    EXPECT_EQ(SetErrorInfoText(E_ABORT, "Stopped"), E_ABORT);
    ErrorInfoPtr info;
    EXPECT_EQ(GetErrorInfo(0, info), S_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDescription(), "Stopped");
    EXPECT_EQ(GetErrorInfo(0, info), S_FALSE); // taken
    EXPECT_EQ(info, nullptr);
}

} // namespace
