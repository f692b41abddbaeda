/*
 * Loads the preview of one image file, keeps it within a byte budget, derives a smaller icon on
 * demand and draws that icon as a tile. The atomic m_state tells how far loading got, while m_lock
 * guards the pictures and the swap data. A swapped-out preview lives in a temporary bitmap file
 * until GetPreview or SwapIn reads it back.
 */
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/colour/ImageSourceSpace.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/foundation/RectFitting.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/ImageFileCache.h"
#include "Lumo/jobs/LoadCancellation.h"
#include "Ostra/ObjectID.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFormat.h"
#include "platform/DeviceContext.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr COLORREF kTileColour = RGB(200, 200, 200);
constexpr COLORREF kLight = RGB(240, 240, 240);
constexpr COLORREF kDark = RGB(32, 32, 32);
} // namespace

CImageFile::CImageFile(std::shared_ptr<CImageSource> source, const CString& name)
    : m_id(NewObjectID()), m_source(std::move(source)), m_name(name)
{
}

CImageFile::~CImageFile()
{
    ImageFileCache::Instance().Remove(this);
    if (m_swapFileMade)
        FileOps::Delete(m_swapPath);
}

bool CImageFile::IsLoadCancelled() const
{
    // Read once, so the null test and the call use the same pointer; null, as outside Load, means
    // not cancelled.
    const LoadCancellation* task = m_loadingTask.load();
    return task && task->IsCancelled();
}

bool CImageFile::Load(const LoadCancellation* task)
{
    // Loaded and Failed are answered without another read. Loading, which a cancelled load leaves
    // behind, goes on and tries again.
    switch (m_state.load()) {
    case Loaded:
        return true;
    case Failed:
        return false;
    default:
        break;
    }
    m_loadingTask.store(task);
    m_state.store(Loading);
    try {
        std::unique_ptr<Bitmap> bitmap = LoadPreviewBitmap();
        if (!IsLoadCancelled())
            SetPreview(std::move(bitmap));
    } catch (...) {
        // A loader that throws leaves the file to be tried again.
    }
    if (m_state.load() != Loaded)
        ReleasePictures();
    // The task need not outlive this call, so its pointer is not kept.
    m_loadingTask.store(nullptr);
    return m_state.load() == Loaded;
}

bool CImageFile::SetPreview(std::unique_ptr<Bitmap> bitmap)
{
    // No bitmap means the load may be tried again; a bitmap that cannot be brought to size ends in
    // Failed below, which Load does not retry.
    if (!bitmap) {
        m_state.store(NotLoaded);
        return false;
    }
    bool shrunk = false;
    try {
        // Resampled before the lock is taken, so readers of the pictures do not wait for it.
        shrunk = MakeThumbnailSize(*bitmap, PreviewBudget);
    } catch (...) {
        shrunk = false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // A new preview makes an older swap file stale.
    if (m_swapFileMade) {
        FileOps::Delete(m_swapPath);
        m_swapFileMade = false;
        m_swapPath.clear();
    }
    m_swappedOut = false;
    m_icon.reset();
    if (!shrunk) {
        m_preview.reset();
        m_state.store(Failed);
        return false;
    }
    m_preview = std::move(bitmap);
    m_state.store(Loaded);
    return true;
}

void CImageFile::MarkFailed()
{
    std::int32_t state = m_state.load();
    // A failed exchange puts the current value into state, so the loop ends as soon as another
    // thread has set Loaded or Failed, and a Loaded is not overwritten.
    while (state != Loaded && state != Failed && !m_state.compare_exchange_weak(state, Failed)) {
    }
    if (m_state.load() == Failed)
        ReleasePictures();
}

void CImageFile::ReleasePictures()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the file's own references go; a caller still holding a shared pointer keeps its
    // picture.
    m_preview.reset();
    m_icon.reset();
}

std::shared_ptr<const Bitmap> CImageFile::GetPreview()
{
    // The cache's lock is taken before (never inside) the file's own.
    ImageFileCache::Instance().Touch(this);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_swappedOut && !SwapInLocked())
        return nullptr;
    return m_preview;
}

std::shared_ptr<const Bitmap> CImageFile::GetIcon()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_icon)
            return m_icon;
    }
    // GetPreview takes m_lock itself and std::mutex is not recursive, so the lock above had to be
    // released first. The copy and resampling also run unlocked.
    std::shared_ptr<const Bitmap> preview = GetPreview();
    if (!preview)
        return nullptr;
    auto icon = std::make_shared<Bitmap>();
    if (FAILED(icon->CopyFrom(*preview)) || !MakeThumbnailSize(*icon, IconBudget))
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Two threads may have built an icon at once; the later one drops its own and returns the one
    // already kept.
    if (m_icon)
        return m_icon;
    // Swapped out meanwhile: the icon goes with the preview, so it is not kept.
    if (!m_swappedOut)
        m_icon = icon;
    return icon;
}

bool CImageFile::IsSwappedOut() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_swappedOut;
}

void CImageFile::SwapOut()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_swappedOut || !m_preview)
        return;
    // A preview that was swapped in keeps its file, so swapping it out again writes nothing and
    // just frees the memory.
    if (!m_swapFileMade) {
        CString path;
        if (!MakeTempFileName(QString(), QStringLiteral("fyx"), 0, path) || path.isEmpty())
            return;
        if (FAILED(m_preview->SaveFile(path, BitmapFormat::WindowsBitmap, 0, 0))) {
            // Not saved: the preview stays in memory.
            FileOps::Delete(path);
            return;
        }
        m_swapPath = path;
        m_swapFileMade = true;
    }
    m_preview.reset();
    m_icon.reset();
    m_swappedOut = true;
}

bool CImageFile::SwapIn()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return SwapInLocked();
}

bool CImageFile::SwapInLocked()
{
    if (!m_swappedOut)
        return true;
    // Cleared before reading, so a failed read is not repeated: later calls to GetPreview return
    // the null preview.
    m_swappedOut = false;
    auto bitmap = std::make_shared<Bitmap>();
    if (!m_swapFileMade || FAILED(bitmap->LoadFile(m_swapPath, 24)) || bitmap->IsEmpty()) {
        // The picture is gone: say so rather than hand out an empty one.
        m_preview.reset();
        m_state.store(Failed);
        return false;
    }
    m_preview = std::move(bitmap);
    return true;
}

QSize CImageFile::ThumbnailSize(int width, int height, int budget)
{
    if (width <= 0 || height <= 0)
        return QSize(width, height);
    // At 3 bytes a pixel, 2000 by 1000 takes 6,000,000 bytes; a budget of 1,500,000 gives f =
    // sqrt(0.25) = 0.5, so 1000 by 500.
    const double f = std::sqrt(static_cast<double>(budget) / (static_cast<double>(width) * height * 3.0));
    const int nw = static_cast<int>(width * f);
    const int nh = static_cast<int>(height * f);
    // A picture within the budget has f of 1 or more and keeps its size. A side of a very thin
    // picture that truncates to 0 is raised to 1.
    if (nw < width && nh < height)
        return QSize(std::max(1, nw), std::max(1, nh));
    return QSize(width, height);
}

bool CImageFile::MakeThumbnailSize(Bitmap& bitmap, int budget)
{
    int w = 0;
    int h = 0;
    if (FAILED(bitmap.Width(&w)) || FAILED(bitmap.Height(&h)) || w <= 0 || h <= 0)
        return false;
    const QSize size = ThumbnailSize(w, h, budget);
    if (size == QSize(w, h))
        return true;
    return SUCCEEDED(bitmap.Resample(size.width(), size.height(), 24));
}

void CImageFile::DrawThumbnail(DeviceContext& dc, const QRect& rect)
{
    dc.FillRect(rect, kTileColour);
    dc.Draw3dRect(rect, kLight, kDark);
    // The empty tile is already drawn, so a file without a picture still shows its place.
    if (GetState() != Loaded)
        return;
    const std::shared_ptr<const Bitmap> icon = GetIcon();
    if (!icon)
        return;
    // An eighth of the longer side stays free all round: a tile of 160 by 120 gives 20, leaving
    // 120 by 80.
    const int inset = std::max(rect.width() / 8, rect.height() / 8);
    QRect inner = rect.adjusted(inset, inset, -inset, -inset);
    const QSize size = icon->Size();
    const QRect source(QPoint(0, 0), size);
    // The icon is shown as the monitor should show it; a monitor whose profile cannot be had
    // shows it unmanaged rather than not at all.
    std::unique_ptr<DisplayDevice> display;
    try {
        display = std::make_unique<DisplayDevice>(&dc);
    } catch (...) {
        display = std::make_unique<DisplayDevice>(&dc, std::make_shared<const CColorManagement::Settings>());
    }
    ImageSourceSpace space(m_source);
    const auto drawIcon = [&](const QRect& fitted) {
        // Starts as a failure, so an exception leads to the same unmanaged drawing as a failed
        // result.
        HRESULT hr = E_FAIL;
        try {
            hr = display->DrawBitmap(space, *icon, fitted, source, SRCCOPY);
        } catch (...) {
            // No printer profile to show pictures without a space of their own in.
        }
        if (FAILED(hr))
            icon->Draw(dc, fitted, source, SRCCOPY);
    };
    if (!IsScript()) {
        QRect fitted = FitCentered(inner, size.width(), size.height());
        // An odd width gives up one pixel, 81 becoming 80, and the frame below follows the reduced
        // width.
        if (fitted.width() % 2 != 0)
            fitted.setWidth(fitted.width() - 1);
        drawIcon(fitted);
        // The colours are swapped against the tile's edge, so the frame looks sunken where the
        // tile looks raised.
        dc.Draw3dRect(fitted.adjusted(-1, -1, 1, 1), kDark, kLight);
    } else {
        inner.translate(-1, -1);
        const QRect fitted = FitCentered(inner, size.width(), size.height());
        // The shadow goes first, one pixel right and down; the icon then covers all but its right
        // and bottom edges.
        dc.FillRect(fitted.translated(1, 1), kDark);
        drawIcon(fitted);
    }
}

int CImageFile::CompareImageFiles(const CImageFile& a, const CImageFile& b, int mode, bool numeric, bool reverse)
{
    // The order comes from the sources alone, so both files must have one.
    return CImageSource::CompareSources(*a.m_source, *b.m_source, mode, numeric, reverse);
}
