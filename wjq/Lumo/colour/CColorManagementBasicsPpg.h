#pragma once
// The "Basics" page of the colour-management sheet: colour management on or off, what the monitor
// shows, and the rendering intent.

#include "Lumo/colour/CColorManagementPpg.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

class CColorManagementBasicsPpg : public CColorManagementPpg
{
    Q_OBJECT

public:
    explicit CColorManagementBasicsPpg(QWidget* parent = nullptr);

    // The page's values (the controls' once the page has applied).
    int m_enabled = 0;
    int m_softProofing = 0;
    int m_intent = 0; // ICC numbering

    bool OnApply() override;
    // Enables the monitor choice and the intent only while colour management is ticked.
    void OnBnClickedEnable();

    // The list shows the intents as perceptual, saturation, relative, absolute.
    static int IntentToItem(int intent);
    static int ItemToIntent(int item);

protected:
    void OnInitDialog() override;

private:
    QCheckBox* m_enable = nullptr;
    QRadioButton* m_faithful = nullptr;
    QRadioButton* m_proof = nullptr;
    QComboBox* m_intentList = nullptr;
};
