/*
 * Holds what a picture box shows and turns it into pixels on demand. The setters store state and
 * ask for a repaint, at once or through the one timer behind m_timerId. A paint event then renders
 * off screen by calling the derived class's DrawPreview, which can get the loaded bitmap from
 * ShownPreview and its corrected form from CorrectedPreview. The one-entry cache behind the latter
 * is keyed by file identity and correction values, so the setters need not clear it.
 */
#include "Lumo/app/CPreviewCtl.h"

#include "Lumo/app/Options.h"
#include "Lumo/colour/ApplyLutTable.h"
#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/jobs/CImageFile.h"
#include "imaging/ImageSize.h"
#include "Ostra/Variant.h"
#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTimerEvent>


namespace
{
bool AllZero(const Corrections& c)
{
    return c.Red() == 0 && c.Green() == 0 && c.Blue() == 0 && c.Brightness() == 0 && c.Contrast() == 0 &&
           c.Sixth() == 0;
}
} // namespace

CPreviewCtl::CPreviewCtl(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent must cover the whole widget in both of
    // its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewCtl::~CPreviewCtl()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void CPreviewCtl::Invalidate()
{
    update();
}

// Restarts the single timer: with a delay of 250, calls at 0, 100 and 200 ms give one repaint at
// about 450 ms.
void CPreviewCtl::InvalidateDelayed(int milliseconds)
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(std::max(0, milliseconds));
}

void CPreviewCtl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // A timer from startTimer repeats until killed, so it is stopped on its first tick; 0 means no
    // repaint is pending.
    killTimer(m_timerId);
    m_timerId = 0;
    Invalidate();
}

void CPreviewCtl::SetFile(std::shared_ptr<CImageFile> file)
{
    m_shown = ShownFile;
    m_file = std::move(file);
    Invalidate();
}

void CPreviewCtl::SetSeveral()
{
    m_shown = ShownSeveral;
    m_file.reset();
    Invalidate();
}

void CPreviewCtl::Clear()
{
    m_shown = ShownEmpty;
    m_file.reset();
    Invalidate();
}

void CPreviewCtl::SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth)
{
    Corrections corrections;
    corrections.Set(red, green, blue, brightness, contrast, sixth);
    SetCorrections(corrections);
}

void CPreviewCtl::SetCorrections(const Corrections& corrections)
{
    m_corrections = corrections;
    InvalidateDelayed(kRepaintDelay);
}

std::shared_ptr<const Bitmap> CPreviewCtl::ShownPreview() const
{
    // A file in another state than Loaded gives null, so the box needs a repaint after loading.
    if (m_shown != ShownFile || !m_file || m_file->GetState() != CImageFile::Loaded)
        return nullptr;
    std::shared_ptr<const Bitmap> preview = m_file->GetPreview();
    if (!preview || preview->Size().isEmpty())
        return nullptr;
    return preview;
}

std::shared_ptr<const Bitmap> CPreviewCtl::CorrectedPreview(const std::shared_ptr<const Bitmap>& preview)
{
    return m_file ? GetCorrectedBitmap(m_file->GetId(), preview, m_corrections) : nullptr;
}

std::shared_ptr<const Bitmap> CPreviewCtl::GetCorrectedBitmap(const CString& identity,
                                                              const std::shared_ptr<const Bitmap>& source,
                                                              const Corrections& corrections)
{
    // Tested before the source, so a match is returned even when source is null. All-zero
    // corrections are never cached, as they return before the copy.
    if (m_cached && identity == m_cachedIdentity && corrections == m_cachedCorrections)
        return m_cached;
    if (!source)
        return nullptr;
    if (AllZero(corrections))
        return source;
    if (!m_cached)
        m_cached = std::make_shared<Bitmap>();
    // Writes into the existing Bitmap object, which earlier callers may still hold, so a picture
    // from a previous call does not keep its content.
    if (FAILED(m_cached->CopyFrom(*source))) {
        // What the cache held is gone with the failed copy's key; the next paint tries again.
        m_cachedIdentity.clear();
        m_cached.reset();
        return nullptr;
    }
    Variant curves;
    corrections.GetCurves(&curves);
    ApplyLutTable(curves, m_cached.get());
    m_cachedIdentity = identity;
    m_cachedCorrections = corrections;
    return m_cached;
}

QImage CPreviewCtl::RenderToImage()
{
    const QRect client = rect();
    std::unique_ptr<DeviceContext> dc =
        DeviceContext::CreateImage(client.width(), client.height(), logicalDpiX(), logicalDpiY());
    if (!dc)
        return QImage();
    dc->FillRect(client, kBackground);
    try {
        DrawPreview(*dc, client);
    } catch (...) {
        // An exception must not leave a paint event; what the imaging objects refused stays
        // grey, and the reason goes to the log.
        CaughtException caught(true);
        CString text;
        caught.GetErrorText(text);
        qWarning("Preview not drawn: %s", qPrintable(text));
    }
    return dc->TakeImage();
}

void CPreviewCtl::paintEvent(QPaintEvent*)
{
    // The whole picture is made off screen and copied in one step, so nothing flickers.
    const QImage picture = RenderToImage();
    QPainter painter(this);
    if (picture.isNull())
        painter.fillRect(rect(), QColor(230, 230, 230));
    else
        painter.drawImage(0, 0, picture);
}

bool CPreviewCtl::SubclassDlgItem(int id, QWidget* dialog)
{
    if (!dialog)
        return false;
    QWidget* placeholder = dialog->findChild<QWidget*>(QString::number(id));
    // Once this control has taken the id, the lookup finds it; the call then succeeds and changes
    // nothing.
    if (!placeholder || placeholder == this)
        return placeholder == this;
    QWidget* parent = placeholder->parentWidget();
    // Changing the parent hides a widget in Qt, hence the show() at the end.
    setParent(parent);
    setGeometry(placeholder->geometry());
    setSizePolicy(placeholder->sizePolicy());
    setMinimumSize(placeholder->minimumSize());
    setObjectName(placeholder->objectName());
    if (parent && parent->layout()) {
        // The layout gives up the placeholder's item to the caller, who must delete it; null means
        // the placeholder was not in the layout.
        if (QLayoutItem* old = parent->layout()->replaceWidget(placeholder, this))
            delete old;
    }
    placeholder->hide();
    placeholder->deleteLater();
    // The placeholder lives on until the event loop deletes it, so its name is cleared to let a
    // lookup by id find this control meanwhile.
    placeholder->setObjectName(QString());
    show();
    return true;
}

std::unique_ptr<DisplayDevice> CPreviewCtl::MakeDisplayDevice(DeviceContext& dc)
{
    try {
        return std::make_unique<DisplayDevice>(&dc);
    } catch (...) {
        // A throw from this second attempt passes to the caller; during DrawPreview, RenderToImage
        // catches it.
        return std::make_unique<DisplayDevice>(&dc, std::make_shared<const CColorManagement::Settings>());
    }
}

ImageSize CPreviewCtl::ViewSize()
{
    const Options& options = Options::Instance();
    return ImageSize(3, Options::UsableViewSize(options.viewSizeWidth), Options::UsableViewSize(options.viewSizeHeight));
}
