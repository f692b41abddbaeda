/*
 * Lets a plug-in steer the output: it chooses the format, the turn and the path of each file,
 * while this code draws and writes the files. Open creates the plug-in, loads its settings and
 * starts a job, which Close ends. Within the job RenderPage brackets each page with StartPage and
 * EndPage, and WriteFile asks for a path and reports the file with PageFileDone. The format,
 * rotation, look-up table and sharpening fetched in Open are shared by the pages that follow. A
 * failing plug-in call becomes the run's error text through Failed.
 */
#include "Lumo/engine/CPrintToBmpDump.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBitmapDC.h"
#include "Lumo/engine/OutputFile.h"
#include "Lumo/engine/PageFile.h"
#include "Lumo/engine/PrintTexts.h"
#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ErrorInfo.h"
#include "platform/Registry.h"

#include <algorithm>

CPrintToBmpDump::CPrintToBmpDump(const DestinationSettings& settings)
    : CPrintToBmpDump(settings, BitmapPageDrawer::Printer(), PlugInLoader::Global(), Registry::Global())
{
}

CPrintToBmpDump::CPrintToBmpDump(const DestinationSettings& settings, BitmapPageDrawer& drawer, PlugInLoader& loader,
                                 Registry& registry)
    : CPrintTo(settings), m_drawer(drawer), m_loader(loader), m_registry(registry)
{
}

CPrintToBmpDump::~CPrintToBmpDump() = default;

bool CPrintToBmpDump::CanPrintSpool()
{
    return true;
}

bool CPrintToBmpDump::SetSpoolMode(bool on)
{
    return std::exchange(m_spoolMode, on);
}

// Prefers the plug-in's own description, then the system's text for the code, then the bare
// number. GetErrorInfo takes the thread's current error object and clears it, so this must run
// right after the failing call, before another one can replace it.
CString CPrintToBmpDump::PlugInErrorText(HRESULT hr)
{
    CString text;
    ErrorInfoPtr info;
    if (GetErrorInfo(0, info) == S_OK && info)
        text = info->GetDescription();
    // Codes from 0x200 up in FACILITY_ITF are defined by each interface, so a system text would
    // not fit them: 0x80040201 without a description reads "Error 0x80040201".
    const bool interfaceCode = HRESULT_FACILITY(hr) == FACILITY_ITF && HRESULT_CODE(hr) >= 0x200;
    if (text.isEmpty() && !interfaceCode)
        SetErrorTextFromCode(text, static_cast<DWORD>(hr));
    if (text.isEmpty())
        text = QString::asprintf("Error 0x%08X", static_cast<unsigned>(hr));
    return text.trimmed();
}

// The result is false in every case, so callers can record the error and leave in one statement.
bool CPrintToBmpDump::Failed(HRESULT hr)
{
    SetLastErrorText(PlugInErrorText(hr));
    return false;
}

bool CPrintToBmpDump::Open()
{
    // The references from the document before are dropped first, because one object prints all
    // parts of a run.
    m_pageInfo.Reset();
    m_plugIn.Reset();
    m_jobStarted = false;
    // Each document asks the plug-in afresh.
    m_lutTable = Variant();
    m_sharpen = SharpenValues{false, 3, 100};
    IUnknown* object = nullptr;
    m_loader.CreateInstance(m_settings.PlugInClass, &object);
    // Attach takes over the reference that CreateInstance handed out, so it is released when Open
    // returns; m_plugIn holds its own.
    ComPtr<IUnknown> component = ComPtr<IUnknown>::Attach(object);
    m_plugIn = ComPtr<IPrinterPlugIn>::QueryFrom(component.Get());
    if (!m_plugIn) {
        SetLastErrorText(CannotCreatePlugInText());
        return false;
    }
    // Loaded before the first question to the plug-in, so that its answers can depend on the
    // stored settings.
    LoadComponentSettings(m_registry, GetPlugInSettingsSection(), component.Get());
    const CString title = ApplicationTitleText();
    const CString job = GetBatch() ? GetBatch()->name : CString();

    HRESULT hr = m_plugIn->GetFileFormat(&m_format);
    if (FAILED(hr))
        return Failed(hr);
    // Back to the default for a plug-in without IPlugInRotation, and to undo what PageInfo changed
    // in an earlier document.
    m_rotation = PlugInRotation();
    if (auto rotation = ComPtr<IPlugInRotation>::QueryFrom(m_plugIn.Get())) {
        hr = rotation->GetRotation(&m_rotation);
        if (FAILED(hr))
            return Failed(hr);
    }
    // Optional: WriteFile leaves out the PageInfo call when this is null.
    m_pageInfo = ComPtr<IPlugInPageInfo>::QueryFrom(m_plugIn.Get());
    hr = m_plugIn->StartJob(title, job);
    if (FAILED(hr))
        return Failed(hr);
    // Set only after StartJob has succeeded, so Close does not end a job that never began.
    m_jobStarted = true;

    HRESULT settingsHr = E_NOINTERFACE;
    auto settings = ComPtr<IPlugInSettings>::QueryFrom(m_plugIn.Get(), &settingsHr);
    PlugInSharpen sharpen;
    // IPlugInSettings is required, unlike the two optional interfaces above: without it the
    // document fails with the code of the query.
    if (!settings)
        hr = settingsHr;
    else if (SUCCEEDED(hr = settings->GetLut(&m_lutTable)))
        hr = settings->GetSharpen(&sharpen);
    if (FAILED(hr)) {
        // The error is recorded before the job is ended, while the plug-in's error description is
        // still the one for this failure.
        Failed(hr);
        // A job that was started is ended, since nothing will close this document.
        Close(false);
        return false;
    }
    if (sharpen.on != 0)
        m_sharpen = SharpenValues{true, static_cast<std::int16_t>(sharpen.kernel),
                                  static_cast<std::int16_t>(sharpen.strength)};
    return true;
}

bool CPrintToBmpDump::Close(bool ok)
{
    if (!m_plugIn || !m_jobStarted)
        return true;
    // Cleared before the call, so a second Close cannot end the same job twice, even if EndJob
    // fails.
    m_jobStarted = false;
    const HRESULT hr = m_plugIn->EndJob(ok ? 1 : 0);
    if (FAILED(hr)) {
        const CString text = PlugInErrorText(hr);
        // After a failed document the text is not recorded, so a failure to end the job does not
        // pass for its cause.
        if (ok)
            SetLastErrorText(text);
        return false;
    }
    return true;
}

bool CPrintToBmpDump::RenderPage(const std::shared_ptr<CPage>& page)
{
    switch (m_settings.CutMarksOn ? page->GetCutMarkKind() : 0) {
    case 0: {
        const HRESULT hr = m_plugIn->StartPage(page->GetDisplayName(true), 1);
        if (FAILED(hr))
            return Failed(hr);
        bool ok = WriteFile(*page, -1, nullptr, 0);
        // The page is ended after a failed file too, with 0. An error from EndPage matters only if
        // the file was good.
        const HRESULT ended = m_plugIn->EndPage(ok ? 1 : 0);
        if (ok && FAILED(ended))
            ok = Failed(ended);
        return ok;
    }
    case 1: {
        float size[2];
        // Measured at the plug-in's resolution, which is also the one the files are drawn at.
        page->GetPrintSize(size, m_format.dpi, m_format.dpi);
        return WriteGroups(*page, page->GetCutMarks().MakeCutLines(3, size[0], size[1]));
    }
    case 2:
        return WriteGroups(*page, page->GetCutLines());
    default:
        return true;
    }
}

bool CPrintToBmpDump::WriteGroups(CPage& page, const QList<CutLine>& lines)
{
    // Announces the number of cut lines, not of files: joined lines share one file, so fewer may
    // follow.
    HRESULT hr = m_plugIn->StartPage(page.GetDisplayName(true), static_cast<int>(lines.size()));
    if (FAILED(hr))
        return Failed(hr);
    for (qsizetype i = 0; i < lines.size();) {
        const int repeat = JoinedRun(lines, i);
        if (!WriteFile(page, static_cast<int>(i), &lines[i], repeat)) {
            // The result is ignored because WriteFile has already recorded the error.
            m_plugIn->EndPage(0);
            return false;
        }
        i += repeat + 1;
    }
    hr = m_plugIn->EndPage(1);
    if (FAILED(hr))
        return Failed(hr);
    return true;
}

// Gives the clockwork of the turn as 0 to 3 quarter turns, the unit that the bitmap's Save takes.
// A threshold or mode of 0 switches it off, half turn included.
int CPrintToBmpDump::TurnCode(const PlugInRotation& rotation, double width, double height)
{
    const double t = rotation.threshold;
    if (t == 0 || rotation.mode == 0)
        return 0;
    // a is the side measured against the threshold as the page lies, b the one that would take its
    // place after a quarter turn. Mode 1 measures the width, other modes the height.
    const double a = rotation.mode == 1 ? width : height;
    const double b = rotation.mode == 1 ? height : width;
    bool turn;
    // When both sides fit, the longer one is put along a: 10 by 20 with mode 1 and threshold 24 is
    // turned. When one side fits, that one is put there. When neither does, the shorter one is:
    // for 40 by 30 the test is 40 * 24 > 24 * 30, so it is turned. Equal sides stay as they are.
    if (a <= t && b <= t)
        turn = b > a;
    else if (a <= t)
        turn = false;
    else if (b <= t)
        turn = true;
    else
        turn = a * std::min(b, t) > std::min(a, t) * b;
    const bool half = rotation.halfTurn != 0;
    if (!turn)
        return half ? 2 : 0;
    // A half turn adds two quarters to the direction's own turn: direction 0 gives 3 without it
    // and 1 with it, any other direction 1 and 3.
    return (rotation.direction != 0) == half ? 3 : 1;
}

CString CPrintToBmpDump::FileTitle(const CString& name) const
{
    return WithoutExtension(GetPathFileName(name));
}

bool CPrintToBmpDump::WriteFile(CPage& page, int part, const CutLine* line, int repeat)
{
    const int copies = page.GetCopies() * (repeat + 1);
    const CString pageName = MakePageDocumentName(page, part);
    // No check for names in use is passed, since this is just a suggestion and the plug-in decides
    // on the path. Names still differ within the document.
    const CString fileTitle = FileTitle(MakeOutputFileName(page, copies, part));

    const int dpi = m_format.dpi;
    const OutputSize output = PageFileInches(m_settings, page, line, dpi);
    HRESULT hr;
    if (m_pageInfo) {
        // The plug-in may change m_rotation here, so the turn is worked out afterwards. A change
        // stays in force for later files of the document.
        hr = m_pageInfo->PageInfo(static_cast<float>(output.width), static_cast<float>(output.height), &m_rotation);
        if (FAILED(hr))
            return Failed(hr);
    }
    const int turn = TurnCode(m_rotation, output.width, output.height);
    // An odd turn swaps the sides, so the plug-in hears the size of the saved file: 8 by 10 with
    // turn 1 is reported as 10 by 8. Drawing below still uses the unturned size, as Save does the
    // turning.
    const double fileWidth = turn % 2 ? output.height : output.width;
    const double fileHeight = turn % 2 ? output.width : output.height;
    CString path;
    hr = m_plugIn->GetPageFilePath(pageName, fileTitle, pageName, static_cast<float>(fileWidth),
                                   static_cast<float>(fileHeight), copies, &path);
    if (FAILED(hr))
        return Failed(hr);

    // The plug-in owns the path it named: a file there is its to replace.
    if (m_spoolMode) {
        CString error;
        const bool written = WriteSpoolDataFile(page, path, part, true, error);
        // Recorded before PageFileDone, so the cause of the failed write comes ahead of an error
        // from that call.
        if (!written)
            SetLastErrorText(error);
        hr = m_plugIn->PageFileDone(path, written ? 1 : 0);
        if (FAILED(hr))
            return Failed(hr);
        return written;
    }

    CBitmapDC bitmap;
    CString error;
    if (!DrawPageFile(m_drawer, page, line, part, dpi, output, bitmap, error)) {
        SetLastErrorText(error);
        return false;
    }
    const bool saved = WriteOutputFile(path, true, [&](const CString& temporary) {
        return bitmap.Save(temporary, m_lutTable, m_sharpen, m_format.format, m_format.quality, turn);
    });
    if (!saved) {
        m_plugIn->PageFileDone(path, 0);
        SetLastErrorText(CannotWriteBitmapFileText());
        return false;
    }
    // The file is complete by now, but a plug-in that fails here still fails the page.
    hr = m_plugIn->PageFileDone(path, 1);
    if (FAILED(hr))
        return Failed(hr);
    return true;
}
