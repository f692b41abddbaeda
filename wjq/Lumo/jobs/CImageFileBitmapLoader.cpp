#include "Lumo/jobs/CImageFileBitmapLoader.h"

#include "Lumo/jobs/CImageFile.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"

namespace
{
// Files are worth a progress event per this many bytes.
constexpr int kBytesPerStep = 32768;
} // namespace

std::unique_ptr<Bitmap> CImageFileBitmapLoader::Load(const CString& path, int byteBudget)
{
    try {
        auto bitmap = std::make_unique<Bitmap>();
        BitmapFileInfo info;
        if (info.Open(path) != S_OK)
            return nullptr;
        bitmap->Prepare(0);

        int count = 0;
        info.StoredSizeCount(&count);
        QSize size = info.Size();
        if (count >= 2) {
            // A file with several stored sizes is read at its smallest.
            for (int i = 0; i < count; ++i) {
                QSize stored;
                if (SUCCEEDED(info.StoredSize(i, &stored)) &&
                    static_cast<qint64>(stored.width()) * stored.height() < static_cast<qint64>(size.width()) * size.height())
                    size = stored;
            }
        }

        int measure = 0;
        info.SizeMeasure(&measure);
        const int steps = measure / kBytesPerStep;
        const bool connected = steps > 0;
        if (connected) {
            bitmap->SetProgressSteps(steps, this);
            bitmap->SetEventSink(this);
        }
        if (byteBudget > 0)
            bitmap->SetDecodeSize(CImageFile::ThumbnailSize(size.width(), size.height(), byteBudget));

        HRESULT hr = count >= 2 ? bitmap->LoadStoredSize(path, size.width(), size.height(), 24) : bitmap->LoadFile(path, 24);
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
    return m_file.IsLoadCancelled() ? 0 : 1;
}
