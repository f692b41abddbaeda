/*
 * Builds the contents of a small progress window and passes texts, a percentage and a picture on
 * to its controls. The constructor sets only the name, title and modality; OnInitDialog creates
 * the controls, so it has to run before the setters or a cancel, which use them. The window and
 * the copy run share one flag, which OnCancel sets and the run reads through IsCancelled.
 */
#include "Lumo/app/CCopyingDlg.h"

#include "Lumo/foundation/RectFitting.h"
#include "Lumo/jobs/CImageFile.h"
#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CCopyingDlg::CCopyingDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("207"));
    setWindowTitle(QStringLiteral("Copying files"));
    setModal(false);
}

CCopyingDlg::~CCopyingDlg() = default;

void CCopyingDlg::OnInitDialog()
{
    auto* current = new QGroupBox(QStringLiteral("Current file"), this);
    m_fileText = new QLabel(QStringLiteral("File"), current);
    m_fileText->setObjectName(QStringLiteral("1125"));
    m_current = new QProgressBar(current);
    m_current->setObjectName(QStringLiteral("1126"));
    m_current->setRange(0, 100);
    m_current->setValue(0);
    auto* currentLayout = new QVBoxLayout(current);
    currentLayout->addWidget(m_fileText);
    currentLayout->addWidget(m_current);

    auto* status = new QGroupBox(QStringLiteral("Copy Status"), this);
    m_statusText = new QLabel(status);
    m_statusText->setObjectName(QStringLiteral("1127"));
    m_overall = new QProgressBar(status);
    m_overall->setObjectName(QStringLiteral("1128"));
    // QProgressBar ignores a value outside its range, so SetOverallPos(120) would leave the bar
    // where it was.
    m_overall->setRange(0, 100);
    m_overall->setValue(0);
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->addWidget(m_statusText);
    statusLayout->addWidget(m_overall);

    m_imageBox = new CImageCtl(this);
    m_imageBox->setObjectName(QStringLiteral("1129"));
    m_imageBox->setMinimumSize(64, 64);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    // Otherwise Enter could count as a press of this button in a QDialog and cancel the run.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(current, 0, 0);
    layout->addWidget(status, 1, 0);
    layout->addWidget(m_imageBox, 0, 1, 2, 1);
    layout->addWidget(m_cancel, 2, 1);
    resize(372, 180);

    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->geometry();
        // geometry() is relative to the owner's own parent, so only its size is used and the
        // corner comes from mapToGlobal. With an owner of 800 by 600 and this window at 372 by
        // 180, the offset from that corner is 214 across and 210 down.
        move(owner->mapToGlobal(QPoint(0, 0)) + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
    }
    m_cancelled = false;
}

void CCopyingDlg::SetFileText(const CString& text)
{
    m_fileText->setText(text);
}

void CCopyingDlg::SetImage(std::shared_ptr<CImageFile> image)
{
    m_imageBox->SetImage(std::move(image));
}

void CCopyingDlg::CImageCtl::SetImage(std::shared_ptr<CImageFile> image)
{
    m_image = std::move(image);
    Invalidate();
}

void CCopyingDlg::CImageCtl::DrawPreview(DeviceContext& dc, const QRect& client)
{
    // A loaded image shows its icon, fitted and centred; the background stays otherwise.
    if (!m_image || m_image->GetState() != CImageFile::Loaded)
        return;
    const std::shared_ptr<const Bitmap> icon = m_image->GetIcon();
    if (!icon)
        return;
    const QImage& picture = icon->Picture();
    const QRect fitted = FitCentered(client, picture.width(), picture.height());
    dc.DrawImage(picture, fitted, picture.rect());
}

void CCopyingDlg::SetStatusText(const CString& text)
{
    m_statusText->setText(text);
}

void CCopyingDlg::SetOverallPos(int percent)
{
    m_overall->setValue(percent);
}

void CCopyingDlg::OnCancel()
{
    // The window stays until the copy routine has seen the flag and the run has ended.
    m_cancelled = true;
    // Esc arrives here through reject() too, and as QDialog's own reject() is not called, neither
    // way closes the window. A second call changes nothing.
    m_cancel->setEnabled(false);
}
