#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <system_error>

namespace {

// Subclasses expose the located form with a chosen path, as a raising source would pass it.
struct LocatedBadSchema : Archive::BadSchema
{
    LocatedBadSchema(const char* file, int line) : Archive::BadSchema(file, line) {}
};

} // namespace

TEST(ArchiveException, LocatedTextsNameTheFileAfterTheLastBackslash)
{
    struct Case
    {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\src\\wjq\\Unit", "Unit"},
        {"dir/sub/Unit.cpp", "dir/sub/Unit.cpp"},
        {"a\\b/c\\Unit", "Unit"},
        {"Unit", "Unit"},
    };
    for (const Case& c : cases) {
        const LocatedBadSchema e(c.path, 12);
        EXPECT_EQ(std::string(e.what()), std::string("Archive Exception [Bad schema]\n") + c.shown + "(12): iostream stream error");
        EXPECT_EQ(e.File(), c.shown);
        EXPECT_EQ(e.Line(), 12);
    }
}

TEST(ArchiveException, EndOfFileForms)
{
    const Archive::EndOfFile bare;
    EXPECT_STREQ(bare.what(), "End of file: iostream stream error");
    const Archive::EndOfFile located("x\\Archive.cpp", 345);
    EXPECT_STREQ(located.what(), "Archive Exception [End of file]\nArchive.cpp(345): iostream stream error");
}

TEST(ArchiveException, IsAStreamFailureWithTheStreamCode)
{
    const Archive::Exception e(E_UNEXPECTED, "Archive.cpp", 1);
    const std::ios_base::failure& base = e;
    EXPECT_EQ(base.code(), std::make_error_code(std::io_errc::stream));
    EXPECT_EQ(base.code().value(), 1);
    EXPECT_EQ(e.Result(), E_UNEXPECTED);
}

TEST(ArchiveException, MessageIsTheSystemTextWithoutItsLineFeed)
{
    const Archive::Exception e(E_POINTER, "Archive.cpp", 7);
    // The table's texts end in "\r\n": only the line feed goes, the carriage return stays.
    EXPECT_EQ(e.Message(), "Invalid pointer\r");
    EXPECT_EQ(std::string(e.what()), "Archive Exception [Invalid pointer\r]\nArchive.cpp(7): iostream stream error");
}

TEST(ArchiveException, InterfaceCodesFromTheFirstPrivateOneAreNotLookedUp)
{
    // FACILITY_ITF code 0x200 and up belong to the interface's owner.
    EXPECT_EQ(Archive::Exception::SystemText(MAKE_HRESULT(1, FACILITY_ITF, 0x200)), "Unknown error");
    EXPECT_EQ(Archive::Exception::SystemText(MAKE_HRESULT(1, FACILITY_ITF, 0xFFFF)), "Unknown error");
    // Below 0x200 the table is asked: 0x80040154 (REGDB_E_CLASSNOTREG) is code 0x154.
    EXPECT_NE(Archive::Exception::SystemText(REGDB_E_CLASSNOTREG), "Unknown error");
    // Codes the table lacks stay unknown.
    EXPECT_EQ(Archive::Exception::SystemText(MAKE_HRESULT(1, FACILITY_ITF, 0x1FF)), "Unknown error");
}

TEST(ArchiveException, ThrowsFromTheArchiveNameItsUnit)
{
    ArchiveMemory ar(4000);
    try {
        char c;
        ar.Read(&c, 1);
        FAIL() << "no exception";
    } catch (const Archive::Exception& e) {
        EXPECT_EQ(e.File(), "ArchiveMemory.cpp");
        EXPECT_GT(e.Line(), 0);
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Archive Exception [", 0), 0u) << text;
        EXPECT_NE(text.find("]\nArchiveMemory.cpp(" + std::to_string(e.Line()) + "): iostream stream error"),
                  std::string::npos)
            << text;
    }
}
