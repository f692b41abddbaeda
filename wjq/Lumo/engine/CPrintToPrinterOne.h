#pragma once
// Printer destination that puts a whole run (or one part of a cut run) into one spooler document.

#include "Lumo/engine/CPrintToPrinter.h"

class CPrintToPrinterOne : public CPrintToPrinter
{
public:
    explicit CPrintToPrinterOne(const DestinationSettings& settings);
    CPrintToPrinterOne(const DestinationSettings& settings, BitmapPageDrawer& drawer);

    bool StartDocument() override;
    bool EndDocument(bool ok) override;

protected:
    bool RenderPlain(CPage& page) override { return PrintPlain(page); }
};
