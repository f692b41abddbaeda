#pragma once
// The progress window of the copies that Add makes before it queues the files: the file being
// copied, "File k of n" with the overall progress, and Cancel. It lives for one copy run, as a
// modeless window over the Manual tab; the copy routine polls its cancel flag between chunks and
// keeps the window's events flowing meanwhile.

#include "Lumo/app/CPreviewCtl.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <memory>

class CImageFile;
class QLabel;
class QProgressBar;
class QPushButton;

class CCopyingDlg : public QDialog
{
    Q_OBJECT

public:
    // The picture box of the window: keeps the image it is given alive while it shows it. The
    // copy run gives it none, so it shows its background.
    class CImageCtl : public CPreviewCtl
    {
    public:
        explicit CImageCtl(QWidget* parent = nullptr) : CPreviewCtl(parent) {}
        void SetImage(std::shared_ptr<CImageFile> image);
        const std::shared_ptr<CImageFile>& GetImage() const { return m_image; }

    protected:
        void DrawPreview(DeviceContext& dc, const QRect& client) override;

    private:
        std::shared_ptr<CImageFile> m_image;
    };

    explicit CCopyingDlg(QWidget* owner);
    ~CCopyingDlg() override;

    // Creates the window's contents, centres it on its owner and clears the cancel flag.
    void OnInitDialog();

    void SetFileText(const CString& text);
    // The picture of the file being copied; null shows none.
    void SetImage(std::shared_ptr<CImageFile> image);
    void SetStatusText(const CString& text);
    // The overall progress in percent.
    void SetOverallPos(int percent);

    // Cancel was pressed: the copy run stops at its next check.
    bool IsCancelled() const { return m_cancelled; }

    QProgressBar* OverallBar() const { return m_overall; }
    QLabel* FileText() const { return m_fileText; }
    QLabel* StatusText() const { return m_statusText; }
    QPushButton* CancelButton() const { return m_cancel; }
    std::shared_ptr<CImageFile> Image() const { return m_imageBox ? m_imageBox->GetImage() : nullptr; }

    // Esc is Cancel.
    void reject() override { OnCancel(); }

private:
    void OnCancel();

    QLabel* m_fileText = nullptr;
    QProgressBar* m_current = nullptr;
    QLabel* m_statusText = nullptr;
    QProgressBar* m_overall = nullptr;
    CImageCtl* m_imageBox = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};
