#pragma once
// Paper context that cuts the paper to the item's size with the room of its index line, within
// the driver's custom-size limits. On a roll, FixDimension fixes the side that the roll's width
// gives (extent A across the width, B along the length) for the items that follow.

#include "Lumo/engine/CPgContext.h"

class CCustomSizerPgContext : public CPgContext
{
public:
    using CPgContext::CPgContext;
    bool FixDimension(float width, float height, int code) override;
    PrinterDC* SelectPaper(bool script, int alignment, float width, float height, int copies,
                           const CutList& cutList) override;

    float GetFixedA() const { return m_fixedA; }
    float GetFixedB() const { return m_fixedB; }
    bool GetTurn() const { return m_turn; }

    // Inches to tenths of a millimetre for the paper fields: at most 129 inches, then at most limit.
    static short Tenths(float inches, int limit);

private:
    float m_fixedA = 0;
    float m_fixedB = 0;
    bool m_turn = false;
};
