#pragma once
// Paper context that prints on the printer's default paper, turned to the item's orientation
// where the printer can turn it.

#include "Lumo/engine/CPgContext.h"

class CDefaultPgContext : public CPgContext
{
public:
    using CPgContext::CPgContext;
    bool FixDimension(float, float, int) override { return true; }
    PrinterDC* SelectPaper(bool script, int alignment, float width, float height, int copies,
                           const CutList& cutList) override;
};
