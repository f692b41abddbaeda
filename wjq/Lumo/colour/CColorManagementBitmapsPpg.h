#pragma once
// The "Bitmaps" page of the colour-management sheet: the colour space that bitmap files are taken
// to be in: none (the printer's), a built-in RGB space, or an installed or loaded RGB profile.

#include "Lumo/colour/CColorProfilePpg.h"

class CColorManagementBitmapsPpg : public CColorProfilePpg
{
    Q_OBJECT

public:
    explicit CColorManagementBitmapsPpg(QWidget* parent = nullptr);

    // The page's values: the source-space code (0 when nothing valid was selected) and, for code
    // -2, the profile's full path.
    int m_code = 1;
    CString m_path;

    bool OnApply() override;

protected:
    void OnInitDialog() override;
    CString InfoText(const ColorProfileEntry& entry) const override;
    ProfileCheck CheckLoaded(const CString& path, ColorProfileEntry& entry) const override;
    UINT WrongKindMessage() const override;
};
