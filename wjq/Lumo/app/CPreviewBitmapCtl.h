#pragma once
// The preview of the Bitmap Files page: one bitmap file as the image alone (mode 0), as it falls
// into the main lens of the pack with guides for the other lens sizes and markers where the
// picture does not reach a lens (mode 1), or laid out by the pack on the view sheet (mode 2).
// Without a pack the picture is laid out as a one-lens pack of its own size. In lens mode the
// operator moves the picture with the left button and zooms it with the wheel; every accepted
// step changes the crop and is reported by cropChanged.

#include "Lumo/app/CPreviewCtl.h"
#include "Lumo/print/CPacks.h"
#include "Ostra/CropScale.h"

#include <QPoint>
#include <QRect>
#include <memory>

class CImageFile;

class CPreviewBitmapCtl : public CPreviewCtl
{
    Q_OBJECT

public:
    enum Mode
    {
        ModeImage = 0,
        ModeLens = 1,
        ModePack = 2,
    };

    // owner receives the crop reports (through cropChanged, which carries message); the Bitmap
    // Files page passes WM_USER.
    CPreviewBitmapCtl(QWidget* owner, unsigned message, QWidget* parent = nullptr);
    ~CPreviewBitmapCtl() override;

    // SetFile, SetSeveral, Clear and SetCorrections are those of CPreviewCtl.

    // Copies the whole crop record and repaints now.
    void SetCrop(const CropScale& crop);
    const CropScale& GetCrop() const { return m_crop; }

    void SetPack(const CPacks::CPack& pack);
    // Lays the picture out as a one-lens pack of its own size.
    void ClearPack();
    bool HasNoPack() const { return m_noPack; }
    const CPacks::CPack& GetPack() const { return m_pack; }

    void SetLensMode();
    // Sets the mode (ModeImage, ModeLens, ModePack) and repaints.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    QWidget* GetOwner() const { return m_owner; }
    unsigned GetMessage() const { return m_message; }

    // In lens mode: the main lens's rectangle and the rectangle that the picture covers it with,
    // before the crop; false when there is no picture to place.
    bool GetLensGeometry(QRect& lens, QRect& image);

Q_SIGNALS:
    // After every accepted drag or wheel step: the new crop.
    void cropChanged(unsigned message, const CropScale& crop);

protected:
    void DrawPreview(DeviceContext& dc, const QRect& client) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void DrawImageMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview);
    void DrawPackMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview);
    void DrawLensMode(DeviceContext& dc, const QRect& client, const std::shared_ptr<const Bitmap>& preview);
    // The pack shown: the chosen one, or the one-lens pack of the picture's size.
    CPacks::CPack ShownPack(const std::shared_ptr<const Bitmap>& preview) const;
    bool AcceptsMouse() const { return m_shown == ShownFile && m_mode == ModeLens; }

    QWidget* m_owner;
    int m_mode = ModePack;
    unsigned m_message;
    bool m_noPack = true;
    CPacks::CPack m_pack;
    CropScale m_crop;
    CropScale m_dragStartCrop;
    QPoint m_dragStart;
    bool m_dragging = false;
};
