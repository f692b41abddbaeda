#pragma once
// The sample printer plug-in: every job gets a folder of its own below the output folder (the
// environment's QUILLMARK_FOLDER_PLUGIN_OUTPUT, else the user's pictures folder, "Quillmark"),
// each page file is written there as PNG at 300 dpi, and "job.txt" lists what happened in the
// order the program called: one line per call, so an operator (and the tests) can follow a job.

#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"

#include <QFile>
#include <QString>
#include <atomic>

class FolderPlugIn final : public IPrinterPlugIn, public IPlugInSettings
{
public:
    FolderPlugIn();

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetFileFormat(PlugInFileFormat* format) override;
    HRESULT StartJob(const CString& applicationTitle, const CString& jobName) override;
    HRESULT StartPage(const CString& pageName, int files) override;
    HRESULT GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString& pageName2,
                            float widthInches, float heightInches, int copies, CString* path) override;
    HRESULT PageFileDone(const CString& path, int written) override;
    HRESULT EndPage(int ok) override;
    HRESULT EndJob(int ok) override;

    HRESULT ShowProperties(QWidget* owner) override;
    HRESULT GetOutputProfile(CString* path) override;
    HRESULT SetOutputProfile(const CString& path) override;
    // No table: the look-up table handed in stays empty.
    HRESULT GetLut(Variant* lut) override;
    HRESULT GetSharpen(PlugInSharpen* sharpen) override;

private:
    ~FolderPlugIn();
    HRESULT Note(const QString& line);

    std::atomic<ULONG> m_refs{1};
    QString m_jobFolder;
    QFile m_list;
    QString m_profile;
};
