/*
 * Plays the part of a printer plug-in in a print run, steered by a TestPlugInState that the test
 * owns and that the components share by reference. Register gives the loader a factory for new
 * components, and QueryInterface then offers the optional interfaces the state's flags allow. Most
 * of the plug-in calls fill their result from the state and end in Call, which logs them and
 * decides whether they fail. The state has to outlive the components and the registered factory,
 * because both keep a reference to it.
 */
#include "TestPlugIn.h"

#include "Ostra/ErrorInfo.h"

#include <QDir>

TestPlugIn::TestPlugIn(TestPlugInState& state) : m_state(state)
{
    ++m_state.alive;
}

TestPlugIn::~TestPlugIn()
{
    --m_state.alive;
}

void TestPlugIn::Register(PlugInLoader& loader, TestPlugInState& state)
{
    PlugInLoader::Entry entry;
    entry.clsid = kClsid;
    entry.name = QStringLiteral("Test plug-in");
    entry.progId = QStringLiteral("Quillmark.TestPlugIn");
    entry.categories = {kCatidPrinterPlugIn};
    // A component starts with one reference, which passes to whoever called the factory. The cast
    // goes through the same base that QueryInterface uses for IUnknown, so both give the same
    // pointer.
    loader.RegisterClass(entry, [&state]() -> IUnknown* { return static_cast<IPrinterPlugIn*>(new TestPlugIn(state)); });
}

// The result is nulled first, so a refused query never leaves an old pointer behind. Each
// interface needs its own cast, because the bases lie at different places in the object and void*
// carries no type to correct that. settingsBroken is tested before hasSettings and wins when both
// are set.
HRESULT TestPlugIn::QueryInterface(const Guid& iid, void** object)
{
    *object = nullptr;
    if (iid == IUnknown::kIid || iid == IPrinterPlugIn::kIid)
        *object = static_cast<IPrinterPlugIn*>(this);
    else if (iid == IPlugInSettings::kIid && m_state.settingsBroken)
        return E_FAIL;
    else if (iid == IPlugInSettings::kIid && m_state.hasSettings)
        *object = static_cast<IPlugInSettings*>(this);
    else if (iid == IPlugInRotation::kIid && m_state.hasRotation)
        *object = static_cast<IPlugInRotation*>(this);
    else if (iid == IPlugInPageInfo::kIid && m_state.hasPageInfo)
        *object = static_cast<IPlugInPageInfo*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TestPlugIn::Release()
{
    // The count is kept in a local because m_refs is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The entry is logged before the failure is decided, so a failing call shows in the log too.
// failAt matches the start of the entry: "EndPage" fails both "EndPage 0" and "EndPage 1", while
// "EndPage 0" fails only the first. The description travels as the thread's error info, beside the
// E_FAIL.
HRESULT TestPlugIn::Call(const QString& entry)
{
    m_state.log << entry;
    if (!m_state.failAt.isEmpty() && entry.startsWith(m_state.failAt)) {
        ErrorInfoPtr info;
        CreateErrorInfo(info);
        info->SetDescription(m_state.failDescription);
        SetErrorInfo(0, info);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TestPlugIn::GetFileFormat(PlugInFileFormat* format)
{
    *format = m_state.format;
    return Call(QStringLiteral("GetFileFormat"));
}

HRESULT TestPlugIn::StartJob(const CString& applicationTitle, const CString& jobName)
{
    return Call(QStringLiteral("StartJob %1, %2").arg(applicationTitle, jobName));
}

HRESULT TestPlugIn::StartPage(const CString& pageName, int files)
{
    return Call(QStringLiteral("StartPage %1, %2").arg(pageName).arg(files));
}

// The path is set before Call, so it is filled in even when the call is made to fail. A file title
// of "a" gives a.out in the test's folder.
HRESULT TestPlugIn::GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString& pageName2,
                                    float widthInches, float heightInches, int copies, CString* path)
{
    *path = QDir(m_state.folder).filePath(fileTitle + QStringLiteral(".out"));
    return Call(QStringLiteral("GetPageFilePath %1, %2, %3, %4x%5, %6")
                    .arg(pageName, fileTitle, pageName2)
                    .arg(widthInches)
                    .arg(heightInches)
                    .arg(copies));
}

HRESULT TestPlugIn::PageFileDone(const CString& path, int written)
{
    // The path is logged relative to the folder, so expected entries do not depend on where that
    // folder lies.
    return Call(QStringLiteral("PageFileDone %1, %2").arg(QDir(m_state.folder).relativeFilePath(path)).arg(written));
}

HRESULT TestPlugIn::EndPage(int ok)
{
    return Call(QStringLiteral("EndPage %1").arg(ok));
}

HRESULT TestPlugIn::EndJob(int ok)
{
    return Call(QStringLiteral("EndJob %1").arg(ok));
}

// This does not go through Call: it is not logged and failAt cannot make it fail.
HRESULT TestPlugIn::GetOutputProfile(CString* path)
{
    *path = m_state.outputProfile;
    return S_OK;
}

HRESULT TestPlugIn::GetLut(Variant* lut)
{
    *lut = m_state.lut;
    return Call(QStringLiteral("GetLut"));
}

HRESULT TestPlugIn::GetSharpen(PlugInSharpen* sharpen)
{
    *sharpen = m_state.sharpen;
    return Call(QStringLiteral("GetSharpen"));
}

HRESULT TestPlugIn::GetRotation(PlugInRotation* rotation)
{
    *rotation = m_state.rotation;
    return Call(QStringLiteral("GetRotation"));
}

HRESULT TestPlugIn::PageInfo(float widthInches, float heightInches, PlugInRotation* rotation)
{
    // Without pageInfoChanges the caller's rotation stays as it was passed in.
    if (m_state.pageInfoChanges)
        *rotation = m_state.pageInfoRotation;
    return Call(QStringLiteral("PageInfo %1x%2").arg(widthInches).arg(heightInches));
}
