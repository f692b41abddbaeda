#pragma once
// The device context of a printer as the printer destinations and the paper contexts use it:
// the printer's capabilities and the device mode in force (ResetDC), the sheet geometry that
// follows from them, and documents whose sheets are PDF pages at the printer's resolution. A
// document goes to the spooler as one job per run of sheets on the same media (a sheet on other
// media closes the job and opens the next under the same document), or, with an output file,
// into that PDF file, written beside its name and renamed when the document ends. Copies of a
// sheet are pages of their own: the caller draws the sheet once per copy. A job whose pictures
// were colour-managed on the way in carries cm-calibration=true, so the spooler's filters do not
// manage them a second time.

#include "platform/DevMode.h"
#include "platform/DeviceContext.h"
#include "platform/PrintSystem.h"

#include <QTemporaryFile>
#include <functional>
#include <memory>

class PrintJob;

class PrinterDC
{
public:
    PrinterDC();
    ~PrinterDC();
    PrinterDC(const PrinterDC&) = delete;
    PrinterDC& operator=(const PrinterDC&) = delete;

    // CreateDC: the printer's capabilities and the device mode. False when the printer is not
    // known.
    bool Create(const CString& printer, const DevMode& devMode);
    // ResetDC with another device mode; false while a sheet is open.
    bool Reset(const DevMode& devMode);

    const CString& GetPrinterName() const { return m_printer; }
    const PrinterCapabilities& GetCaps() const { return m_caps; }
    const DevMode& GetDevMode() const { return m_devMode; }
    // LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y, HORZRES, VERTRES; 0 for others.
    int DeviceCaps(int index) const;
    const PageGeometry& GetGeometry() const { return m_geometry; }
    // The sheet of a device mode on a printer: its paper (the default when the mode names none
    // the printer has), turned for landscape, in pixels at the printer's resolution.
    static PageGeometry SheetGeometry(const PrinterCapabilities& caps, const DevMode& devMode);

    // Documents. outputFile empty: to the spooler.
    bool StartDoc(const CString& name, const CString& outputFile);
    // Opens a sheet of the current geometry: the context to draw it into, origin at the sheet's
    // corner; null on failure.
    DeviceContext* StartPage();
    bool EndPage();
    bool EndDoc();
    void AbortDoc();

    // Job options that sheets sent as PDF carry: the media and the device mode's further
    // options (copies and orientation are in the pages themselves).
    QList<QPair<QString, QString>> SheetJobOptions() const;
    // The spooler's or the system's text of the last failure.
    const CString& GetErrorText() const { return m_error; }

private:
    bool SendJob();
    // Copies a spool file to sink in chunks of 1 MiB.
    static bool CopySpoolFile(QFile& spool, const std::function<bool(const QByteArray&)>& sink);
    void DropJob();
    bool Fail(const CString& text);

    CString m_printer;
    PrinterCapabilities m_caps;
    DevMode m_devMode;
    PageGeometry m_geometry;
    CString m_error;

    bool m_inDoc = false;
    CString m_docName;
    CString m_outputFile;
    // The PDF of the job under way (spooler) or of the file, in a temporary file: a long run of
    // large pictures is never held in memory.
    std::unique_ptr<QTemporaryFile> m_spoolFile;
    std::unique_ptr<DeviceContext> m_pdf;
    QList<QPair<QString, QString>> m_jobOptions;
    int m_jobSheets = 0;
};
