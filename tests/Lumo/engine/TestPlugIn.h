#pragma once
// A printer plug-in for the tests: it logs every call with its arguments, names page files in a
// folder of the test, and answers the format, turning, look-up table and sharpening it is given.
// Any call can be made to fail, with a description of the plug-in's own.

#include "Lumo/print/IPlugInPageInfo.h"
#include "Lumo/print/IPlugInRotation.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PlugInLoader.h"

#include <QStringList>
#include <atomic>

// What the tests set and read; shared by every component made.
struct TestPlugInState
{
    QStringList log;
    QString folder;
    PlugInFileFormat format{75, 50, 0};
    bool hasRotation = false;
    PlugInRotation rotation;
    bool hasPageInfo = false;
    // PageInfo turns this rotation on when set.
    bool pageInfoChanges = false;
    PlugInRotation pageInfoRotation;
    bool hasSettings = true;
    // Asking for the settings interface fails with E_FAIL (not just its absence).
    bool settingsBroken = false;
    // The output profile the plug-in keeps, and the answer of its properties dialog (shown is
    // counted).
    QString outputProfile;
    HRESULT propertiesAnswer = S_OK;
    int propertiesShown = 0;
    Variant lut;
    PlugInSharpen sharpen;
    // The call whose log entry starts with this fails (E_FAIL with failDescription).
    QString failAt;
    QString failDescription = QStringLiteral("the plug-in said no");
    std::atomic<int> alive{0};
};

class TestPlugIn final : public IPrinterPlugIn, public IPlugInSettings, public IPlugInRotation, public IPlugInPageInfo
{
public:
    static inline const Guid kClsid{0x5D1C0A77, 0x1E2B, 0x4C3D, {0x9A, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

    explicit TestPlugIn(TestPlugInState& state);
    ~TestPlugIn();
    // Registers the class with loader.
    static void Register(PlugInLoader& loader, TestPlugInState& state);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT GetFileFormat(PlugInFileFormat* format) override;
    HRESULT StartJob(const CString& applicationTitle, const CString& jobName) override;
    HRESULT StartPage(const CString& pageName, int files) override;
    HRESULT GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString& pageName2,
                            float widthInches, float heightInches, int copies, CString* path) override;
    HRESULT PageFileDone(const CString& path, int written) override;
    HRESULT EndPage(int ok) override;
    HRESULT EndJob(int ok) override;

    HRESULT ShowProperties(QWidget*) override
    {
        ++m_state.propertiesShown;
        return m_state.propertiesAnswer;
    }
    HRESULT GetOutputProfile(CString* path) override;
    HRESULT SetOutputProfile(const CString& path) override
    {
        m_state.outputProfile = path;
        return S_OK;
    }
    HRESULT GetLut(Variant* lut) override;
    HRESULT GetSharpen(PlugInSharpen* sharpen) override;

    HRESULT GetRotation(PlugInRotation* rotation) override;
    HRESULT PageInfo(float widthInches, float heightInches, PlugInRotation* rotation) override;

private:
    // Logs the call; its result.
    HRESULT Call(const QString& entry);

    TestPlugInState& m_state;
    std::atomic<ULONG> m_refs{1};
};
