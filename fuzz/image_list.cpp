// The "@Images" catalog: the bytes are the catalog stream of a storage that also holds the
// pictures and previews a job's catalog names (Picture0-3, Preview0-1). The list is loaded, and
// every key's item is asked for its size and drawn as a preview.

#include "FuzzSupport.h"

#include "imaging/Bitmap.h"
#include "imaging/ImageList.h"
#include "imaging/Item.h"
#include "imaging/JobImagesWriter.h"
#include "platform/CompoundFile.h"
#include "platform/CompoundFileWriter.h"
#include "platform/Storage.h"

#include <QImage>

#include <cstdlib>
#include <vector>

namespace
{

QList<QPair<QString, QByteArray>> g_pictures;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    for (int i = 0; i < 4; ++i)
    {
        QImage picture(3 + i, 2 + i, QImage::Format_RGB888);
        picture.fill(QColor(60 * i, 255 - 60 * i, 128));
        QByteArray bytes;
        JobImagesWriter::PictureStreamBytes(picture, bytes);
        g_pictures.append({QStringLiteral("@Images/Picture%1").arg(i), bytes});
        if (i < 2)
            g_pictures.append({QStringLiteral("@Images/Preview%1").arg(i), bytes});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CompoundFileWriter writer;
    for (const auto& picture : g_pictures)
        writer.WriteStream(picture.first, picture.second);
    writer.WriteStream(QStringLiteral("@Images/Catalog"), FuzzSupport::Bytes(data, size));
    QByteArray file;
    if (FAILED(writer.ToBytes(file)))
        return 0;
    std::shared_ptr<CompoundFile> opened;
    if (FAILED(CompoundFile::OpenBytes(std::vector<unsigned char>(file.begin(), file.end()), opened)))
        std::abort(); // our own writer's file
    std::shared_ptr<Storage> images;
    if (FAILED(opened->Root()->OpenStorage(QStringLiteral("@Images"), images)))
        std::abort();

    ImageList list;
    const HRESULT hr = list.Load(images);
    if (hr != S_OK && hr != HRESULT_INVALID_DATA && hr != HRESULT_HANDLE_EOF && hr != E_OUTOFMEMORY)
        std::abort();
    if (FAILED(hr))
    {
        if (!list.Keys().isEmpty())
            std::abort();
        return 0;
    }
    int drawn = 0;
    for (const QString& key : list.Keys())
    {
        ItemPtr item;
        if (FAILED(list.GetItem(Variant(key), item)) || !item)
            std::abort();
        ImageSize extent;
        item->GetSize(extent);
        if (drawn++ < 3)
        {
            std::unique_ptr<Bitmap> preview;
            list.GetBitmap(Variant(key), preview);
        }
    }
    return 0;
}
