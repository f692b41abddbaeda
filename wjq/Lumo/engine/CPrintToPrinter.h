#pragma once
// The printer destinations' common part: the paper context of the document, the choice of paper
// for every sheet, the caption and cut positions for the drivers of our own make, and the three
// ways a page reaches the printer: drawn (mode 0, each sheet a page of the printer's page
// description), raw spool data handed to the spooler as it stands (mode 1), or pass-through data
// framed by the driver's headers (mode 2).

#include "Lumo/engine/CPrintTo.h"

#include <QList>
#include <memory>

class Archive;
class BitmapPageDrawer;
class CPgContext;
class CutLine;
class CutList;
class PrintJob;

class CPrintToPrinter : public CPrintTo
{
public:
    CPrintToPrinter(const DestinationSettings& settings, BitmapPageDrawer& drawer);
    ~CPrintToPrinter() override;

    bool CanPrintSpool() override { return true; }
    bool CanPassThrough() override;
    bool SupportsFormat(const CString& format) override;
    bool SetPassThrough(bool on) override;
    bool SetSpoolMode(bool on) override;
    bool Open() override;
    bool Close(bool ok) override;
    bool RenderPage(const std::shared_ptr<CPage>& page) override;

    int GetMode() const { return m_mode; }
    CPgContext* GetPaperContext() const { return m_context.get(); }

    // The item's offset in inches from the sheet's left (direction 1) or top (2) edge by the
    // alignment code.
    static float AlignOffset(int direction, int alignment, float itemWidth, float itemHeight, float sheetWidth,
                             float sheetHeight);

protected:
    virtual bool PrintPlain(CPage& page);
    virtual bool PrintItem(CPage& page, int item, const CutLine& line, const CutList& cuts, int repeat);
    // Kind 0 of RenderPage.
    virtual bool RenderPlain(CPage& page) = 0;

    bool StartDoc(const CRIPSpoolSource* source, const CString& name, const CString& outputFile);
    bool EndDoc();
    void AbortDoc();

private:
    bool SetMode(int mode);
    bool PrintGroups(CPage& page, bool directionFlag, const QList<CutLine>& lines);
    // The paper context's resolution; false, with the context's error as the last error, when
    // there is no context or it has none.
    bool ContextResolution(int& dpiX, int& dpiY);
    // The page's print size (inches) at the paper context's resolution; false as ContextResolution.
    bool PagePrintSize(CPage& page, float size[2]);
    bool DrawSheet(CPage& page, int item, const CutLine* line);
    bool PrintSpoolData(CPage& page, int part);
    bool PrintPassThrough(CPage& page, int part);
    bool WriteRaw(const QByteArray& data);
    // length bytes of data to the raw job in chunks of 1 MiB; a short read fails with shortText.
    bool CopyRaw(Archive& data, qint64 length, const CString& shortText);

    BitmapPageDrawer& m_drawer;
    std::unique_ptr<CPgContext> m_context;
    int m_mode = 0;
    // The raw job of modes 1 and 2 (the printer handle's document).
    std::unique_ptr<PrintJob> m_job;
    bool m_printerOpen = false;
};
