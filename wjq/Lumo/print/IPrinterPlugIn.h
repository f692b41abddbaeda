#pragma once
// A printer plug-in: a component, outside the program, that receives printed pages as files.
// Plug-ins are shared libraries found by PlugInLoader; each declares the category
// kCatidPrinterPlugIn. What the program calls, in order, for a job:
//   GetFileFormat                           the format of the page files it wants
//   StartJob(application title, job name)
//   per page: StartPage(page name, files), then per file GetPageFilePath (where the program writes
//   the file) and PageFileDone(path, written), then EndPage(ok)
//   EndJob(ok)
// Header-only: plug-ins include it without linking the program.

#include "Lumo/foundation/IUnknown.h"

// {914F440B-AE0A-4D4A-A311-1391147D09FA}: the category that printer plug-ins declare.
inline const Guid kCatidPrinterPlugIn{0x914F440B, 0xAE0A, 0x4D4A, {0xA3, 0x11, 0x13, 0x91, 0x14, 0x7D, 0x09, 0xFA}};

// The format of the page files: a format code of the bitmap writer (3 TIFF, 4 TARGA, 6 Windows
// bitmap, 10 JPEG, 75 PNG), the resolution and the writer's quality.
struct PlugInFileFormat
{
    WORD format = 0;
    WORD dpi = 0;
    WORD quality = 0;
};

class IPrinterPlugIn : public IUnknown
{
public:
    // {2A701EE0-CF95-412B-9B4D-E0E6964E5D9A}
    static inline const Guid kIid{0x2A701EE0, 0xCF95, 0x412B, {0x9B, 0x4D, 0xE0, 0xE6, 0x96, 0x4E, 0x5D, 0x9A}};

    virtual HRESULT GetFileFormat(PlugInFileFormat* format) = 0;
    virtual HRESULT StartJob(const CString& applicationTitle, const CString& jobName) = 0;
    virtual HRESULT StartPage(const CString& pageName, int files) = 0;
    // The full path where the program then writes the file of the page.
    virtual HRESULT GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString& pageName2,
                                    float widthInches, float heightInches, int copies, CString* path) = 0;
    // written: 1 when the file was written, 0 when not.
    virtual HRESULT PageFileDone(const CString& path, int written) = 0;
    virtual HRESULT EndPage(int ok) = 0;
    virtual HRESULT EndJob(int ok) = 0;

protected:
    ~IPrinterPlugIn() = default;
};
