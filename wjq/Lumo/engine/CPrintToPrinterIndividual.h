#pragma once
// Printer destination that makes one spooler document per page or per item group, or writes each
// of them to a file of its own (the page description the printer would get) instead.

#include "Lumo/engine/CPrintToPrinter.h"

class CPrintToPrinterIndividual : public CPrintToPrinter
{
public:
    CPrintToPrinterIndividual(const DestinationSettings& settings, bool toFile);
    CPrintToPrinterIndividual(const DestinationSettings& settings, bool toFile, BitmapPageDrawer& drawer);

    bool EndPage(bool ok) override;

    bool StartPageDocument(CPage& page, int part);
    bool EndPageDocument(bool ok, int part);

    bool IsToFile() const { return m_toFile; }
    const CString& GetOutputFile() const { return m_outputFile; }

protected:
    bool RenderPlain(CPage& page) override;
    bool PrintItem(CPage& page, int item, const CutLine& line, const CutList& cuts, int repeat) override;

private:
    const bool m_toFile;
    CString m_outputFile;
};
