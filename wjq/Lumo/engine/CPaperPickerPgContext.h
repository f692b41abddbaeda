#pragma once
// Paper context that picks the smallest of the printer's defined papers on which the item and
// its index line fit (the largest when none fits), unturned or turned, skipping papers whose
// cutter cannot cut the item's direction.

#include "Lumo/engine/CPgContext.h"

#include <QList>

class CPaperPickerPgContext : public CPgContext
{
public:
    struct Paper
    {
        float width = 0; // inches
        float height = 0;
        short id = 0;
    };

    using CPgContext::CPgContext;
    bool Open() override;
    bool FixDimension(float, float, int) override { return true; }
    PrinterDC* SelectPaper(bool script, int alignment, float width, float height, int copies,
                           const CutList& cutList) override;

    // Sets the device mode's paper and orientation for the item; the chosen paper, or null when
    // there is none (the driver's default paper then).
    const Paper* PickBestPaper(bool script, int alignment, float width, float height, DevMode& devMode,
                               int cutDirection);
    const QList<Paper>& GetPapers() const { return m_papers; }

private:
    QList<Paper> m_papers;
};
