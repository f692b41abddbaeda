#include "Lumo/jobs/CImageFileScriptSpool2.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CImageSourceScriptSpool2.h"
#include "Lumo/jobs/IStream_HFILE.h"
#include "Ostra/ArchiveFile.h"
#include "Ostra/ComError.h"
#include "imaging/Bitmap.h"
#include "platform/ScopedFile.h"

#include <limits>

namespace {

// An archive over a page file that closes the file when the archive is deleted.
class PageFileArchive : public ArchiveFile
{
public:
    explicit PageFileArchive(FileDescriptor fd) : ArchiveFile(fd) {}
    ~PageFileArchive() override { CloseFile(File()); }
};

} // namespace

CImageFileScriptSpool2::CImageFileScriptSpool2(std::shared_ptr<CImageSource> source, const CString& name)
    : CImageFileScriptSpool(std::move(source), name)
{
}

CString CImageFileScriptSpool2::PageFileName(const CString& base, int part)
{
    if (part == -1)
        return base + QStringLiteral(".spl");
    return base + QStringLiteral("^%1.spl").arg(static_cast<long long>(part) + 1);
}

CString CImageFileScriptSpool2::PageFileBase(const CString& headerPath, const CString& prefix, int index)
{
    // Everything before the header file's name, its separator (or drive colon) included, so the page
    // files sit beside it whichever separator the path uses.
    const CString folder = headerPath.left(headerPath.size() - GetPathFileName(headerPath).size());
    // A prefix written on Windows may name its folder below the header's with '\\'.
    return folder + QString(prefix).replace(QLatin1Char('\\'), QLatin1Char('/')) +
           QString::number(static_cast<long long>(index) + 1);
}

std::unique_ptr<Bitmap> CImageFileScriptSpool2::LoadPreviewBitmap()
{
    const std::shared_ptr<CImageSource> source = GetSource();
    if (!source)
        return {};
    ScopedFile file(OpenExistingFileForReading(source->GetReadPath()));
    if (!file.IsValid())
        return {};
    LONGLONG size = 0;
    if (!GetFileSizeEx(file.Get(), &size) || previewPosition < 0 || previewPosition > size - 4)
        return {};
    // The length is read again here rather than trusted from the scan: the file may have been
    // replaced since, and a length beyond its end must not let the decoder read past the preview.
    IStream_HFILE lengthStream(file.Get());
    BYTE bytes[4] = {};
    ULONG read = 0;
    if (FAILED(lengthStream.Seek(previewPosition, FILE_BEGIN, nullptr)) ||
        FAILED(lengthStream.Read(bytes, sizeof bytes, &read)) || read != sizeof bytes)
        return {};
    const LONG length = static_cast<LONG>(static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                                          (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24));
    const LONGLONG start = previewPosition + 4;
    if (length < 0 || length > size - start)
        return {};
    IStream_HFILE stream(file.Get(), start + length);
    auto bitmap = std::make_unique<Bitmap>();
    const HRESULT hr = bitmap->LoadFromStream(&stream);
    if (FAILED(hr))
        ComError::Raise(hr);
    return bitmap;
}

Archive* CImageFileScriptSpool2::OpenPageData(int* length, int part)
{
    const auto source = std::dynamic_pointer_cast<CImageSourceScriptSpool2>(GetSource());
    if (!source || pageFileBase.isEmpty())
        return nullptr;
    ScopedFile file(OpenExistingFileForReading(PageFileName(pageFileBase, part)));
    if (!file.IsValid())
        return nullptr;
    const LONGLONG ripLength = source->GetRipLength();
    LONGLONG size = 0;
    // A page file shorter than its copy of the RIP data holds no page data at all.
    if (!GetFileSizeEx(file.Get(), &size) || size < ripLength ||
        size - ripLength > static_cast<LONGLONG>(std::numeric_limits<int>::max()))
        return nullptr;
    if (SetFilePointer(file.Get(), static_cast<LONG>(ripLength), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return nullptr;
    if (length)
        *length = static_cast<int>(size - ripLength);
    return new PageFileArchive(file.Release());
}
