#pragma once
// The destination that hands every page, or every item group of a page with cut marks, to a
// printer plug-in as a bitmap file. The plug-in names the format, resolution, quality, look-up
// table, sharpening and automatic turning, tells where each file goes, and takes it once it is
// written. A job at the plug-in spans one document: StartJob at Open, EndJob at Close, once per
// document whatever failed in between.

#include "Lumo/engine/CPrintTo.h"
#include "Lumo/foundation/ComPtr.h"
#include "Lumo/print/IPlugInPageInfo.h"
#include "Lumo/print/IPlugInRotation.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Ostra/SharpenValues.h"
#include "Ostra/Variant.h"

#include <QList>

class BitmapPageDrawer;
class CutLine;
class PlugInLoader;
class Registry;

class CPrintToBmpDump : public CPrintTo
{
public:
    // The plug-in of settings.PlugInClass, made by loader, with its own settings from registry.
    explicit CPrintToBmpDump(const DestinationSettings& settings);
    CPrintToBmpDump(const DestinationSettings& settings, BitmapPageDrawer& drawer, PlugInLoader& loader,
                    Registry& registry);
    ~CPrintToBmpDump() override;

    bool CanPrintSpool() override;
    bool SetSpoolMode(bool on) override;
    // Makes the plug-in, loads its settings, asks its format and turning and starts its job.
    bool Open() override;
    bool RenderPage(const std::shared_ptr<CPage>& page) override;
    // Ends the plug-in's job.
    bool Close(bool ok) override;

    // Quarter turns of a file of width x height inches under the plug-in's turning rules.
    static int TurnCode(const PlugInRotation& rotation, double width, double height);
    // The destination's text for a failed plug-in call: the plug-in's own description, else the
    // system's text of the code (not for interface codes), else "Error 0x%08X".
    static CString PlugInErrorText(HRESULT hr);

private:
    // A failed plug-in call: its text as the run's error (first wins); false.
    bool Failed(HRESULT hr);
    bool WriteGroups(CPage& page, const QList<CutLine>& lines);
    // The file of the whole page (part -1, line null) or of one item group.
    bool WriteFile(CPage& page, int part, const CutLine* line, int repeat);
    // The title of the output file name: no folder, no extension.
    CString FileTitle(const CString& name) const;

    BitmapPageDrawer& m_drawer;
    PlugInLoader& m_loader;
    Registry& m_registry;
    bool m_spoolMode = false;
    ComPtr<IPrinterPlugIn> m_plugIn;
    ComPtr<IPlugInPageInfo> m_pageInfo;
    bool m_jobStarted = false;
    PlugInFileFormat m_format;
    PlugInRotation m_rotation;
    Variant m_lutTable;
    SharpenValues m_sharpen{false, 3, 100};
};
