#pragma once
// The "Printer" page of the colour-management sheet: the output profile of the print destination.
// A printer is offered the profile its driver associates with its options; bitmap files and
// plug-ins every installed output, colour-space or display profile. The page is also shown alone,
// by the printing setup, for the destination chosen there.

#include "Lumo/colour/CColorProfilePpg.h"

#include <QByteArray>

class QLabel;

class CColorManagementPrinterPpg : public CColorProfilePpg
{
    Q_OBJECT

public:
    enum TargetKind
    {
        TargetNone = -1,
        TargetPrinter = 0,
        TargetBitmap = 1,
        TargetPlugIn = 2,
    };

    explicit CColorManagementPrinterPpg(QWidget* parent = nullptr);

    // The destination and its current profile, before the page is shown. devMode: the printer's
    // options (empty for none, and for the other kinds).
    void SetTarget(int kind, const CString& targetName, const QByteArray& devMode, const CString& profile);
    // The chosen profile's name; empty when nothing valid is selected.
    const CString& GetProfileName() const { return m_profile; }

    // Inside the sheet the sheet applies; shown alone, an empty choice is refused with a warning.
    bool OnApply() override;

    QLabel* Heading() const { return m_heading; }

protected:
    void OnInitDialog() override;
    CString InfoText(const ColorProfileEntry& entry) const override;
    ProfileCheck CheckLoaded(const CString& path, ColorProfileEntry& entry) const override;
    UINT WrongKindMessage() const override;

private:
    int m_kind = TargetNone;
    CString m_target;
    QByteArray m_devMode;
    CString m_profile;
    QLabel* m_heading = nullptr;
    QLabel* m_explanation = nullptr;
};
