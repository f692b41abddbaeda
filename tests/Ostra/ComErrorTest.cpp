/*
 * Sets error objects for the calling thread, raises exceptions that pick them up, and looks up
 * component names by key. In the first two tests an error object waits in its thread's slot until
 * GetErrorInfo or a raising Check takes it, so both look for an empty slot afterwards. The names
 * test registers its entries and finds them again with other letter case.
 */
#include "Ostra/ComError.h"
#include "Ostra/ComponentNames.h"
#include "Ostra/ErrorInfo.h"

#include <thread>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(ErrorInfo, OnePerThreadAndTakenByGet)
{
    ErrorInfoPtr info;
    ASSERT_EQ(CreateErrorInfo(info), S_OK);
    info->SetDescription("mine");
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);

    // Starts out non-null, so the null check after the join shows that GetErrorInfo clears its
    // output even when it returns S_FALSE.
    ErrorInfoPtr seenByOther = info;
    std::thread other([&] { EXPECT_EQ(GetErrorInfo(0, seenByOther), S_FALSE); });
    other.join();
    EXPECT_EQ(seenByOther, nullptr);

    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG); // refused, nothing changed
    ErrorInfoPtr taken;
    EXPECT_EQ(GetErrorInfo(0, taken), S_OK);
    EXPECT_EQ(taken, info);
    EXPECT_EQ(GetErrorInfo(0, taken), S_FALSE);
}

TEST(ComError, RaisedWithTheThreadsErrorInfo)
{
    const Guid iid(0xA572BAD3, 0xE936, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
    ErrorInfoPtr info;
    CreateErrorInfo(info);
    info->SetSource("Test.Bitmap");
    info->SetDescription("Cannot decode");
    SetErrorInfo(0, info);

    // S_FALSE is a success code: Check returns it and leaves the error info in place for the
    // E_FAIL below.
    EXPECT_EQ(ComError::Check(S_FALSE), S_FALSE);
    try
    {
        ComError::Check(E_FAIL, iid);
        FAIL() << "no throw";
    }
    catch (const ComError& e)
    {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(e.Info(), info);
        EXPECT_EQ(e.Source(), "Test.Bitmap");
        EXPECT_EQ(e.Description(), "Cannot decode");
        EXPECT_EQ(e.GUID(), Guid()); // the error info's, which names none
        EXPECT_EQ(e.ErrorMessage(), "Unspecified error");
    }
    ErrorInfoPtr left;
    EXPECT_EQ(GetErrorInfo(0, left), S_FALSE);

    try
    {
        // The slot is empty by now, so the exception has no info and its GUID falls back on the
        // iid passed in. WCode is the distance from 0x80040200: 0x80040203 gives 3.
        ComError::RaiseWithErrorInfo(static_cast<HRESULT>(0x80040203u), iid);
    }
    catch (const ComError& e)
    {
        EXPECT_EQ(e.Info(), nullptr);
        EXPECT_EQ(e.GUID(), iid);
        EXPECT_EQ(e.WCode(), 3);
    }
}

TEST(ComponentNames, KeysIgnoreCase)
{
    const Guid clsid(0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8});
    ComponentNames::RegisterClassId(clsid, "Sample Printer");
    ComponentNames::RegisterProgId("Sample.Printer", "Sample Printer Plug-in");

    CString name;
    EXPECT_TRUE(ComponentNames::Lookup("clsid\\" + clsid.ToString().toLower(), name));
    EXPECT_EQ(name, "Sample Printer");
    EXPECT_TRUE(ComponentNames::Lookup("SAMPLE.PRINTER", name));
    EXPECT_EQ(name, "Sample Printer Plug-in");
    name = "unchanged";
    EXPECT_FALSE(ComponentNames::Lookup(clsid.ToString(), name)); // a class lives under CLSID only
    EXPECT_EQ(name, "unchanged");

    ComponentNames::Unregister("Sample.Printer");
    EXPECT_FALSE(ComponentNames::Lookup("Sample.Printer", name));
}

} // namespace
