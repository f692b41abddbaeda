#pragma once
// The "Pre-Processing" page of the hot-folder editor: the colour corrections given to every page of
// the folder, and for bitmap files the crop and scale, the pack and the copies. The page keeps its
// own copy of the main window's pack collection for its pack list.

#include "Lumo/app/CPageHotSetAttributeDlg.h"
#include "Lumo/print/CPacks.h"

class CPacksCtl;
class CUpDownEdit;
class QCheckBox;
class QLineEdit;
class QToolButton;

class CPageHotSetBeforeDlg : public CPageHotSetAttributeDlg
{
    Q_OBJECT

public:
    CPageHotSetBeforeDlg(CPageHotSetDlg& panel, const CPacks& packs, QWidget* parent = nullptr);

    void LoadFrom(const HotFolder& folder) override;
    bool SaveTo(HotFolder& folder) override;

    // Takes a fresh copy of the collection and refills the pack list, keeping the chosen pack
    // when it still exists.
    void SetPacks(const CPacks& packs);

    // The reset buttons: corrections to 0; crop to 0, 0 and scale to 100 %.
    void OnResetCorrections();
    void OnResetCrop();

private:
    void FillPacks();
    // Selects the entry of the pack with id; the same-size entry when no entry has it.
    void SelectPack(const CString& id);
    // The chosen pack's id; empty for the same-size entry.
    CString SelectedPackId() const;

    CPacks m_packs;
    CUpDownEdit* m_brightness = nullptr;
    CUpDownEdit* m_contrast = nullptr;
    CUpDownEdit* m_red = nullptr;
    CUpDownEdit* m_green = nullptr;
    CUpDownEdit* m_blue = nullptr;
    CUpDownEdit* m_scale = nullptr;
    CUpDownEdit* m_x = nullptr;
    CUpDownEdit* m_y = nullptr;
    QToolButton* m_resetCorrections = nullptr;
    QToolButton* m_resetCrop = nullptr;
    CPacksCtl* m_pack = nullptr;
    QLineEdit* m_copies = nullptr;
    QCheckBox* m_copiesFromName = nullptr;
};
