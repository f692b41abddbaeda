#pragma once
// The base of the Manual tab's picture boxes: a delayed repaint, so that a burst of changes is
// painted once, and a cache of the colour-corrected picture, made once per change of file or
// correction values and reused by every repaint. Painting goes into an off-screen picture of the
// client area, filled with RGB(230,230,230), which the derived preview draws on through a
// DisplayDevice and which is copied to the screen in one step.
//
// User-interface thread only. Nothing here reads a file: the pictures come from image files that
// the background loader has loaded.

#include "Ostra/Corrections.h"
#include "platform/WinTypes.h"

#include <QWidget>
#include <memory>

class Bitmap;
class CImageFile;
class DeviceContext;
class DisplayDevice;
struct ImageSize;

class CPreviewCtl : public QWidget
{
    Q_OBJECT

public:
    enum Shown
    {
        ShownEmpty = 0,
        ShownFile = 1,
        ShownSeveral = 2, // empty because several rows are selected (drawn like ShownEmpty)
    };

    // The delay the pages use for repaints after correction edits.
    static constexpr int kRepaintDelay = 250;
    static constexpr COLORREF kBackground = RGB(230, 230, 230);

    explicit CPreviewCtl(QWidget* parent = nullptr);
    ~CPreviewCtl() override;

    // Repaints the whole client area at the next chance.
    void Invalidate();
    // Repaints after milliseconds; a repaint still pending is dropped, so only the last of a
    // burst of calls paints.
    void InvalidateDelayed(int milliseconds);
    bool IsRepaintPending() const { return m_timerId != 0; }

    // The picture with the corrections applied: the cached one when identity and corrections are
    // those cached, the source itself when all six values are 0 (the cache is left alone), else a
    // new corrected copy that replaces the cache. Null when there is no source or it cannot be
    // copied.
    std::shared_ptr<const Bitmap> GetCorrectedBitmap(const CString& identity, const std::shared_ptr<const Bitmap>& source,
                                                     const Corrections& corrections);
    // The cached corrected picture (null when none was made).
    std::shared_ptr<const Bitmap> GetCachedBitmap() const { return m_cached; }

    // Shows file (state ShownFile).
    void SetFile(std::shared_ptr<CImageFile> file);
    // Shows nothing because several rows are selected; drops the file.
    void SetSeveral();
    // Shows nothing; drops the file.
    void Clear();
    const std::shared_ptr<CImageFile>& GetFile() const { return m_file; }
    int GetShown() const { return m_shown; }

    // Copies the values and repaints after kRepaintDelay.
    void SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth);
    void SetCorrections(const Corrections& corrections);
    const Corrections& GetCorrections() const { return m_corrections; }

    // Takes the place of the dialog's placeholder control with that id: its parent, geometry,
    // place in a layout and id; the placeholder is deleted. False when the dialog has none.
    bool SubclassDlgItem(int id, QWidget* dialog);

    // The picture the control paints now, at its client size (what the screen gets).
    QImage RenderToImage();

protected:
    // Draws the preview over the filled background of the off-screen context.
    virtual void DrawPreview(DeviceContext& dc, const QRect& client) = 0;

    // The preview bitmap of the file shown, when one loaded file is shown; null otherwise.
    std::shared_ptr<const Bitmap> ShownPreview() const;
    // The corrected picture of the file shown (GetCorrectedBitmap with the file's identity).
    std::shared_ptr<const Bitmap> CorrectedPreview(const std::shared_ptr<const Bitmap>& preview);

    // The screen's render device over dc; a monitor whose profile cannot be had shows pictures
    // unmanaged rather than not at all.
    static std::unique_ptr<DisplayDevice> MakeDisplayDevice(DeviceContext& dc);
    // The sheet the previews show, in inches (ViewSizeWidth and ViewSizeHeight of the options).
    static ImageSize ViewSize();

    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    int m_shown = ShownEmpty;
    std::shared_ptr<CImageFile> m_file;
    Corrections m_corrections;

private:
    int m_timerId = 0;
    CString m_cachedIdentity;
    Corrections m_cachedCorrections;
    std::shared_ptr<Bitmap> m_cached;
};
