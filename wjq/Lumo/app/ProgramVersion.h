#pragma once
// The program's version block: what the about window and the start-up splash show. The values come
// from the build (CMake's project version; a private build, configured with
// QUILLMARK_PRIVATE_BUILD, also names the computer, user and date it was configured on).

#include "platform/WinTypes.h"

struct ProgramVersion
{
    CString productName;
    CString productVersion;
    CString legalCopyright;
    bool privateBuild = false;
    CString privateBuildText;
    CString buildComputer;
    CString buildUser;
    CString buildDate;

    // The values of this program.
    static ProgramVersion OfProgram();

    // "<ProductName> Version <ProductVersion>"; for a private build "Private build · " followed by
    // "\\<computer>\<user>" when both are known (else the private-build text), then " · <date>"
    // when the date is known.
    CString VersionLine() const;
};
