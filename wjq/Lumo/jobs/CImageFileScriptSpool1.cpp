/*
 * Reads one page's preview picture and printer data out of a compound job file. Both readers go
 * through OpenPageStream, which walks from the source's root storage into "@Pages" and on to the
 * storage named by itemKey, so itemKey has to be right before either is called. Both turn a failed
 * open, or an exception on the way, into a null result.
 */
#include "Lumo/jobs/CImageFileScriptSpool1.h"

#include "Lumo/jobs/CImageSource.h"
#include "Ostra/ArchiveStream.h"
#include "imaging/Bitmap.h"
#include "platform/Storage.h"

#include <limits>

namespace {

const QLatin1String kPagesStorage("@Pages");
const QLatin1String kPreviewStream("Preview");
const QLatin1String kSpoolStream("Spool");

} // namespace

CImageFileScriptSpool1::CImageFileScriptSpool1(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFileScriptSpool(std::move(source), name)
{
}

CString CImageFileScriptSpool1::SpoolStreamName(int part)
{
    // Other part numbers enter the name unchanged: part 0 gives "Spool#0" and part 2 gives
    // "Spool#2".
    if (part == -1)
        return kSpoolStream;
    return QStringLiteral("%1#%2").arg(kSpoolStream).arg(part);
}

StreamPtr CImageFileScriptSpool1::OpenPageStream(const CString& name) const
{
    const std::shared_ptr<CImageSource> source = GetSource();
    std::shared_ptr<Storage> root, pages, page;
    StreamPtr stream;
    // The chain stops at the first failure, so no storage is used before it has opened. S_FALSE
    // from a source whose storage is already open counts as success.
    if (!source || FAILED(source->OpenStorage(root)) || FAILED(root->OpenStorage(kPagesStorage, pages)) ||
        FAILED(pages->OpenStorage(itemKey, page)) || FAILED(page->OpenStream(name, stream)))
        return {};
    // A stream keeps its compound file alive by itself; the storages need not outlive this call.
    return stream;
}

std::unique_ptr<Bitmap> CImageFileScriptSpool1::LoadPreviewBitmap()
{
    try {
        const StreamPtr stream = OpenPageStream(kPreviewStream);
        if (!stream)
            return {};
        auto bitmap = std::make_unique<Bitmap>();
        if (FAILED(bitmap->LoadFromStream(stream.get())))
            return {};
        return bitmap;
    } catch (...) {
        return {};
    }
}

Archive* CImageFileScriptSpool1::OpenPageData(int* length, int part)
{
    try {
        StreamPtr stream = OpenPageStream(SpoolStreamName(part));
        ULONGLONG size = 0;
        // Checked before the cast: a stream of 2147483648 bytes would not fit an int.
        if (!stream || FAILED(stream->GetSize(&size)) || size > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
            return nullptr;
        if (length)
            *length = static_cast<int>(size);
        return new ArchiveStream(std::move(stream));
    } catch (...) {
        return nullptr;
    }
}
