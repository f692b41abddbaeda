#pragma once
// A page of the colour-management sheet. Like a property page, it fills its controls the first
// time it is shown (OnInitDialog); a page that was never shown keeps the values it was given and
// is applied from those.

#include <QWidget>

class CColorManagementDlg;

class CColorManagementPpg : public QWidget
{
    Q_OBJECT

public:
    // Takes the values of the controls and applies them; false keeps the sheet open.
    virtual bool OnApply() = 0;
    // The page has been shown, so its controls hold its values.
    bool IsCreated() const { return m_created; }
    // Fills the controls now, as the first showing does (nothing when that has happened).
    void Create();

    // The sheet that holds the page and its place in it (null and -1 for a page shown alone).
    void SetSheet(CColorManagementDlg* sheet, int index)
    {
        m_sheet = sheet;
        m_index = index;
    }

protected:
    CColorManagementPpg(const char* dialogId, const QString& title, QWidget* parent);
    virtual void OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;

    CColorManagementDlg* m_sheet = nullptr;
    int m_index = -1;

private:
    bool m_created = false;
};
