/*
 * Decodes one bitmap file at 24 bits, as a small preview or as the full picture. Load first reads
 * the header to choose a stored size, a step count and a decode limit, and sets them on the bitmap
 * before decoding starts. During the decode the bitmap calls back into Progress, which asks the
 * image file whether to go on.
 */
#include "Lumo/jobs/CImageFileBitmapLoader.h"

#include "Lumo/jobs/CImageFile.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"

namespace
{
// Files are worth a progress event per this many bytes.
constexpr int kBytesPerStep = 32768;
} // namespace

std::unique_ptr<Bitmap> CImageFileBitmapLoader::Load(const CString& path, int previewBudget, const QSize& needed)
{
    try {
        auto bitmap = std::make_unique<Bitmap>();
        BitmapFileInfo info;
        if (info.Open(path) != S_OK)
            return nullptr;
        bitmap->Prepare(0);

        const bool preview = previewBudget > 0;
        int count = 0;
        info.StoredSizeCount(&count);
        const bool smallest = preview && count >= 2;
        QSize size = info.Size();
        if (smallest) {
            // A preview of a file with several stored sizes is read from its smallest.
            for (int i = 0; i < count; ++i) {
                QSize candidate;
                // Areas are compared in 64 bits, as 50000 x 50000 overflows an int. Sizes that
                // cannot be read are skipped, and the main size stays if none is smaller.
                if (SUCCEEDED(info.StoredSize(i, &candidate)) &&
                    static_cast<qint64>(candidate.width()) * candidate.height() <
                        static_cast<qint64>(size.width()) * size.height())
                    size = candidate;
            }
        }

        int measure = 0;
        info.SizeMeasure(&measure);
        // Whole steps only: 100000 gives 3, while anything under 32768 gives 0 and loads without
        // progress events.
        const int steps = measure / kBytesPerStep;
        const bool connected = steps > 0;
        if (connected) {
            bitmap->SetProgressSteps(steps, this);
            bitmap->SetEventSink(this);
        }
        if (preview)
            bitmap->SetDecodeSize(CImageFile::ThumbnailSize(size.width(), size.height(), previewBudget));
        else if (!needed.isEmpty())
            bitmap->SetNeededSize(needed);

        const HRESULT hr =
            smallest ? bitmap->LoadStoredSize(path, size.width(), size.height(), 24) : bitmap->LoadFile(path, 24);
        // The bitmap outlives this loader, so it must not keep a pointer to it.
        if (connected)
            bitmap->SetEventSink(nullptr);
        if (hr != S_OK)
            return nullptr;
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}

short CImageFileBitmapLoader::Progress(int, int, void*)
{
    // 0 stops the load, 1 lets it continue.
    return m_file.IsLoadCancelled() ? 0 : 1;
}
