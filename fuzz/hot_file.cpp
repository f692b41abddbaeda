// A file as a hot folder takes it: the bytes become one file of a watched folder (the first byte
// picks its name, and so what the pass takes it for), a pass with every file settled turns it into
// pages, and everything that printing and the window later pull from those pages is pulled: page
// previews, the spool data of every part, print images drawn as a render draws them (which pulls
// their "@Bitmaps" pictures), and bitmap files through the file information (stored sizes too)
// and the loader at preview and full size. Page files of flat spool jobs lie beside the file.

#include "FuzzSupport.h"

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/HotFolderStates.h"
#include "Ostra/ComError.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageUnits.h"
#include "imaging/Item.h"
#include "imaging/RenderParams.h"
#include "platform/DeviceContext.h"
#include "platform/FileProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
QTemporaryDir* g_dir = nullptr;

// The names a dropped file may have: job files (batches of their own or loose), flat spool
// headers, pictures by their suffixes, and a name that says nothing.
const char* const kNames[] = {"@order.zqm", "order.zqm", "order.spl", "photo.jpg", "photo.png", "photo.tif",
                              "picture.tga", "picture.ico", "picture.bmp", "picture"};

class Settled : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString& path) override { return QFileInfo(path).isFile(); }
};

void Pull(const std::shared_ptr<CPage>& page)
{
    const std::shared_ptr<CImageFile> file = page->GetImageFile();
    if (!file)
        return;
    try {
        file->LoadPreviewBitmap();
    } catch (const ComError&) {
        // The bitmap's own failure, which its callers take as a failed preview.
    }
    if (auto bitmap = std::dynamic_pointer_cast<CImageFileBitmap>(file)) {
        bitmap->LoadBitmap();
        return;
    }
    for (int part : {-1, 0, 1}) {
        int length = 0;
        if (Archive* data = page->OpenSpoolData(&length, part)) {
            std::vector<char> chunk(64 * 1024);
            try {
                for (int left = std::min(length, 4 << 20); left > 0;) {
                    const unsigned got = data->Read(chunk.data(), unsigned(std::min<int>(left, int(chunk.size()))));
                    if (got == 0)
                        break;
                    left -= int(got);
                }
            } catch (const Archive::Exception&) {
            }
            page->CloseSpoolData(data);
        }
    }
    if (auto script = std::dynamic_pointer_cast<CImageFileScript>(file)) {
        if (const auto handle = script->OpenForRender(-1)) {
            const std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(64, 48, 16, 16);
            const ImageFrame frame(ImageUnits::Inch, 2, 1.5, 4, 3);
            if (dc && handle->Item())
                handle->Item()->Render(*dc, RenderParams::ForFrame(PixelRect{0, 0, 64, 48}, frame), frame,
                                       ImagePlacement(frame), 513);
        }
    }
}

class PullingSink : public HotFolderScan::Sink
{
public:
    void PushFoundPages(const SourcePages& found) override
    {
        for (const auto& page : found.pages)
            Pull(page);
    }
    void PushFoundBatch(std::shared_ptr<CBatch>, const SourcePages& found) override { PushFoundPages(found); }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    g_dir = new QTemporaryDir();
    // The page files that flat spool jobs of prefix "p" name.
    for (const char* name : {"p1.spl", "p2.spl", "p1^1.spl", "p1^2.spl"}) {
        QFile page(g_dir->filePath(QLatin1String(name)));
        if (page.open(QIODevice::WriteOnly))
            page.write("RIPDATA-0123456789page data");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || !g_dir->isValid())
        return 0;
    const QString path = g_dir->filePath(QLatin1String(kNames[data[0] % std::size(kNames)]));
    {
        QFile file(path);
        const QByteArray bytes = FuzzSupport::Bytes(data + 1, size - 1);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    BitmapFileInfo info;
    if (info.Open(path) == S_OK) {
        int count = 0;
        info.StoredSizeCount(&count);
        for (int i = 0; i < count; ++i) {
            QSize stored;
            info.StoredSize(i, &stored);
        }
    }
    Settled settled;
    FileProbe::Scoped installed(&settled);
    HotFolder folder;
    folder.path = g_dir->path();
    folder.batchPrinting = false; // every page is handed on in the pass that finds it
    folder.action = 0;            // the file stays where it is
    HotFolderStates states;
    PullingSink sink;
    HotFolderScan scan(states, CPacks(), sink, {}, {});
    scan.Run({folder});
    QFile::remove(path);
    return 0;
}
