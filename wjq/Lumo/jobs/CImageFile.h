#pragma once
// One image of an input file, ready to show and to draw: an ordinary bitmap file
// (CImageFileBitmap) or one image or page of a job file (the script kinds). It holds its file's
// CImageSource, loads a preview in the background, keeps a small icon for the file lists and
// draws thumbnails. At most a few previews stay in memory (ImageFileCache); the others are saved
// to swap files and read back when they are asked for again.

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class Bitmap;
class CImageSource;
class DeviceContext;
class LoadCancellation;

class CImageFile
{
public:
    enum State : std::int32_t
    {
        NotLoaded = 0,
        Loading = 1,
        Loaded = 2,
        Failed = 3,
    };

    // Byte budgets (width x height x 3) of previews and icons.
    static constexpr int PreviewBudget = 131072;
    static constexpr int IconBudget = 8192;

    CImageFile(std::shared_ptr<CImageSource> source, const CString& name);
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;
    // Leaves the cache and deletes the swap file.
    virtual ~CImageFile();

    // Bitmap files false, job images true.
    virtual bool IsScript() const = 0;
    // Draws the thumbnail: a grey raised tile with the icon fitted into it, or the empty tile
    // when there is no icon.
    virtual void DrawThumbnail(DeviceContext& dc, const QRect& rect);
    // Loads the picture shrunk or decoded to about the preview budget; null on failure.
    virtual std::unique_ptr<Bitmap> LoadPreviewBitmap() = 0;
    virtual void Notify() {}

    // Loads the preview once, on the loader thread. True when the file is loaded; false at once
    // when an earlier load failed; false when task cancelled the load (a later call tries again).
    bool Load(const LoadCancellation* task);
    // Gives the file up after a load that was reported as failed (no picture, or a loader that
    // threw): state Failed, so the background loader does not pick it again and again. A loaded
    // file stays loaded.
    void MarkFailed();
    // Makes bitmap the preview, shrunk to the preview budget. False with state NotLoaded for no
    // bitmap, false with state Failed when it cannot be shrunk.
    bool SetPreview(std::unique_ptr<Bitmap> bitmap);
    // The preview (read back from the swap file when it was swapped out); moves the file to the
    // front of the cache. Null when there is none, also when the swap file could not be read
    // back (the file is then Failed).
    std::shared_ptr<const Bitmap> GetPreview();
    // The icon, made from the preview on first use. Null without a preview.
    std::shared_ptr<const Bitmap> GetIcon();

    std::shared_ptr<CImageSource> GetSource() const { return m_source; }
    const CString& GetId() const { return m_id; }
    const CString& GetName() const { return m_name; }
    int GetState() const { return m_state.load(); }
    // Is the load in progress asked to stop? (The loaders poll it between progress steps.)
    bool IsLoadCancelled() const;

    // Saves the preview to the swap file (once) and releases preview and icon. When it cannot be
    // saved, the preview stays in memory. Used by the cache.
    void SwapOut();
    // Reads the preview back from the swap file; false (and the file Failed) when that fails.
    bool SwapIn();
    bool IsSwappedOut() const;

    // Shrinks bitmap in place so that width x height x 3 fits budget, keeping its shape; a
    // picture within budget is left alone. False when the picture has no area or resampling fails.
    static bool MakeThumbnailSize(Bitmap& bitmap, int budget);
    // The size MakeThumbnailSize gives a width x height picture (the same size when it is within
    // budget or has no area).
    static QSize ThumbnailSize(int width, int height, int budget);

    // Order of two image files by their sources.
    static int CompareImageFiles(const CImageFile& a, const CImageFile& b, int mode, bool numeric, bool reverse);

protected:
    void ReleasePictures();

private:
    bool SwapInLocked();

    std::atomic<const LoadCancellation*> m_loadingTask{nullptr};
    CString m_id;
    std::shared_ptr<CImageSource> m_source;
    CString m_name;
    std::atomic<std::int32_t> m_state{NotLoaded};

    mutable std::mutex m_lock; // guards the pictures and the swap fields
    std::shared_ptr<Bitmap> m_preview;
    std::shared_ptr<Bitmap> m_icon;
    bool m_swapFileMade = false;
    bool m_swappedOut = false;
    CString m_swapPath;
};
