#pragma once
// The sample printer plug-in: every page file that the program hands it is written into one
// folder, named in the plug-in's settings. Settings (its property bag):
//   "Folder"         REG_SZ     where the page files go (created when missing)
//   "Format"         REG_DWORD  format code of the page files (3 TIFF, 4 TARGA, 6 BMP, 10 JPEG, 75 PNG)
//   "DPI"            REG_DWORD  resolution of the page files
//   "Quality"        REG_DWORD  the writer's quality
//   "OutputProfile"  REG_SZ     the output ICC profile the program converts the pages to
// File names come from the page's file title (or its name), reduced to a plain name in the
// folder, and never replace a file that is there already.

#include "Lumo/foundation/IPersistPropertyBag.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"

#include <QSet>
#include <atomic>

class FolderDumpPlugIn final : public IPrinterPlugIn, public IPlugInSettings, public IPersistPropertyBag
{
public:
    // {A0109269-C43F-4D1D-990A-07D04B18F4D6}
    static inline const Guid kClsid{0xA0109269, 0xC43F, 0x4D1D, {0x99, 0x0A, 0x07, 0xD0, 0x4B, 0x18, 0xF4, 0xD6}};

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPrinterPlugIn
    HRESULT GetFileFormat(PlugInFileFormat* format) override;
    HRESULT StartJob(const CString& applicationTitle, const CString& jobName) override;
    HRESULT StartPage(const CString& pageName, int files) override;
    HRESULT GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString& pageName2,
                            float widthInches, float heightInches, int copies, CString* path) override;
    HRESULT PageFileDone(const CString& path, int written) override;
    HRESULT EndPage(int ok) override;
    HRESULT EndJob(int ok) override;

    // IPlugInSettings
    HRESULT ShowProperties(QWidget* owner) override;
    HRESULT GetOutputProfile(CString* path) override;
    HRESULT SetOutputProfile(const CString& path) override;
    HRESULT GetLut(Variant* lut) override;
    HRESULT GetSharpen(PlugInSharpen* sharpen) override;

    // IPersistPropertyBag
    HRESULT GetClassID(Guid* clsid) override;
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) override;

    // A plain file name from a title: its last path part, with characters other than letters,
    // digits, space, '.', '_' and '-' replaced, no leading dots, at most 100 characters.
    static CString PlainFileName(const CString& title);

private:
    ~FolderDumpPlugIn() = default;
    CString Extension() const;

    std::atomic<ULONG> m_refs{1};
    CString m_folder;
    LONG m_format = 10;
    LONG m_dpi = 300;
    LONG m_quality = 2;
    CString m_outputProfile;
    bool m_dirty = false;
    // Paths handed out in this job and not yet done, so two pages never share a file.
    QSet<QString> m_pending;
};
