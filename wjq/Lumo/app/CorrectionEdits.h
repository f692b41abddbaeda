#pragma once
// The five colour-correction edits of the Manual tab's sub-pages with their reset button:
// brightness (1012, -40..40), contrast (1013, -20..20), red, green and blue (1014 to 1016,
// -40..40), and the reset button 1046. The values travel by data exchange with the page, in the
// order of Corrections: red, green, blue, brightness, contrast.

#include "Ostra/Corrections.h"

#include <QWidget>
#include <array>
#include <functional>

class CDataExchange;
class CUpDownEdit;
class QToolButton;

class CorrectionEdits : public QWidget
{
    Q_OBJECT

public:
    enum Control
    {
        IDC_BRIGHTNESS = 1012,
        IDC_CONTRAST = 1013,
        IDC_RED = 1014,
        IDC_GREEN = 1015,
        IDC_BLUE = 1016,
        IDC_RESET = 1046,
    };

    // Red, green, blue, brightness, contrast.
    using Values = std::array<int, 5>;

    explicit CorrectionEdits(QWidget* parent = nullptr);

    // Exchanges the five values with the edits; a text that is no number reads as 0.
    static void Exchange(CDataExchange* dx, Values& values);
    // The values as corrections, each clamped into its range (the sixth value 0).
    static Corrections ToCorrections(const Values& values);
    static Values FromCorrections(const Corrections& corrections);

    // changed runs when the text of any edit changes; reset when the reset button is clicked.
    void OnChanged(std::function<void()> changed);
    void OnReset(std::function<void()> reset);

    CUpDownEdit* Edit(int controlId) const;
    QToolButton* ResetButton() const { return m_reset; }

private:
    std::array<CUpDownEdit*, 5> m_edits{}; // in control-id order 1012 .. 1016
    QToolButton* m_reset = nullptr;
};
