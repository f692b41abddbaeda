/*
 * Turns a catalog stream into a list of keyed items and answers lookups and preview requests from
 * it. Load reads the stream whole, lets CatalogReader build the items in a local list, and fills
 * m_entries once the parse has succeeded. Items in the catalog refer to each other by index, and
 * an index must point to an item already read, so trees are built from the leaves up. Find serves
 * both GetItem and GetBitmap; m_storage is kept after Load because stored previews are opened from
 * it on request.
 */
#include "imaging/ImageList.h"

#include "Ostra/ArchiveMemory.h"
#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImageCatalogFormat.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "imaging/StoredPicture.h"
#include "platform/DeviceContext.h"
#include "platform/Storage.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace
{

using namespace ImageCatalogFormat;

// A damaged catalog: the reader stops at the first inconsistency.
struct BadCatalog
{
};

// Load turns the exception into HRESULT_INVALID_DATA, so a failed HRESULT wrapped in this check
// loses its own code.
void Require(bool condition)
{
    if (!condition)
        throw BadCatalog();
}

// Bounds a count by the bytes left before anything is allocated or looped for it. The product is
// taken in 64 bits: a count of 0x40000000 at 4 bytes each would wrap to 0 in 32 bits and pass.
void RequireCount(Archive& in, DWORD count, unsigned minBytes)
{
    if (static_cast<ULONGLONG>(count) * minBytes > in.Remaining())
        throw Archive::EndOfFile();
}

void RequireFrame(const ImageFrame& f)
{
    Require(ImageUnits::IsValid(f.units) && std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) &&
            std::isfinite(f.height) && std::isfinite(f.rotation));
}

HRESULT ReadStreamBytes(const Storage& storage, const QString& name, QByteArray& bytes)
{
    StreamPtr stream;
    HRESULT hr = storage.OpenStream(name, stream);
    if (FAILED(hr))
        return hr;
    ULONGLONG size = 0;
    if (FAILED(hr = stream->GetSize(&size)))
        return hr;
    if (size > MaxCatalogBytes)
        return HRESULT_INVALID_DATA;
    bytes.resize(static_cast<int>(size));
    ULONG read = 0;
    if (FAILED(hr = stream->Read(bytes.data(), static_cast<ULONG>(size), &read)))
        return hr;
    // A short read is an error of its own, so the parser does not see a buffer whose tail was not
    // filled.
    return read == size ? S_OK : STG_E_READFAULT;
}

// Serves one catalog: m_items grows as items are read and is the table that indexes in the stream
// are resolved against. The items outlive the reader through the shared pointers handed out in
// entries.
class CatalogReader
{
public:
    CatalogReader(const std::shared_ptr<const Storage>& storage) : m_storage(storage) {}

    // Raises Archive exceptions for short data and BadCatalog for inconsistent data.
    void Read(Archive& in, std::vector<std::pair<QString, std::pair<ItemPtr, QString>>>& entries)
    {
        char magic[4];
        in.ReadExact(magic, 4);
        Require(std::equal(magic, magic + 4, Magic));
        // The low eight bits are dropped, so a schema of 0x0105 is compared as 1.
        Require((in.ReadSchema() >> 8) == MajorVersion);

        DWORD itemCount = 0;
        in.ReadInt32(itemCount);
        RequireCount(in, itemCount, MinItemBytes);
        m_items.reserve(itemCount);
        for (DWORD i = 0; i < itemCount; ++i)
            m_items.push_back(ReadItem(in));

        DWORD entryCount = 0;
        in.ReadInt32(entryCount);
        RequireCount(in, entryCount, MinEntryBytes);
        for (DWORD i = 0; i < entryCount; ++i)
        {
            CString key, preview;
            DWORD index = 0;
            in.ReadString(key).ReadInt32(index).ReadString(preview);
            // Several keys may share one item. Duplicate keys are kept too, and Find returns the
            // first.
            Require(index < m_items.size());
            entries.push_back({key, {m_items[index], preview}});
        }
    }

private:
    // While item i is being read the table holds items 0 to i - 1, so item 2 can refer to 0 or 1
    // but not to itself or to item 3. This keeps reference cycles out of a loaded catalog.
    ItemPtr Earlier(DWORD index) const
    {
        Require(index < m_items.size());
        return m_items[index];
    }

    ItemPtr ReadItem(Archive& in)
    {
        BYTE kind = 0;
        DWORD length = 0;
        in.ReadByte(kind).ReadInt32(length);
        // Compared before the body is allocated, so a false length costs no memory.
        if (length > in.Remaining())
            throw Archive::EndOfFile();
        // The body is read on its own, so it cannot reach into the next item, and what a later
        // minor version adds at its end is skipped.
        QByteArray body(static_cast<int>(length), '\0');
        in.ReadExact(body.data(), length);
        ArchiveMemory part(body.data(), length);

        ImageSize size;
        size.ReadFrom(part);
        Require(ImageUnits::IsValid(size.units) && std::isfinite(size.width) && std::isfinite(size.height) &&
                size.width >= 0 && size.height >= 0);

        DWORD propertyCount = 0;
        part.ReadInt32(propertyCount);
        RequireCount(part, propertyCount, MinPropertyBytes);
        // The properties precede the part that depends on the kind, so they wait here until the
        // item exists.
        std::vector<std::pair<CString, Variant>> properties;
        for (DWORD i = 0; i < propertyCount; ++i)
        {
            CString name;
            Variant value;
            part.ReadString(name).ReadVariant(value);
            Require(!name.isEmpty());
            properties.emplace_back(name, value);
        }

        ItemPtr item;
        switch (kind)
        {
        case KindImage:
            item = ReadImage(part, size);
            break;
        case KindLayout:
            item = ReadLayout(part, size);
            break;
        // The size has been read and checked as for the other kinds but is not passed on: a frame
        // takes its region from where it is placed.
        case KindFrame:
            item = ReadFrame(part);
            break;
        default:
            throw BadCatalog();
        }
        // A repeated name keeps its last value, and an empty value removes the property or stores
        // none.
        for (const auto& [name, value] : properties)
            Require(SUCCEEDED(item->SetProperty(name, value)));
        return item;
    }

    ItemPtr ReadImage(Archive& in, const ImageSize& size)
    {
        CString picture;
        in.ReadString(picture);
        ImagePtr image = Image::Create();
        // A size of 0 x 0 leaves the image the size of its picture in pixels.
        if (size.width > 0 || size.height > 0)
            Require(SUCCEEDED(image->SetSize(size)));
        if (!picture.isEmpty())
            image->SetStoredPicture(std::make_shared<StoredPicture>(m_storage, picture));
        return image;
    }

    ItemPtr ReadLayout(Archive& in, const ImageSize& size)
    {
        LayoutPtr layout = Layout::Create();
        Require(SUCCEEDED(layout->SetSize(size)));
        DWORD childCount = 0;
        in.ReadInt32(childCount);
        RequireCount(in, childCount, MinChildBytes);
        for (DWORD i = 0; i < childCount; ++i)
        {
            Variant key;
            CString name;
            ImageFrame frame;
            ImagePlacement placement;
            DWORD index = 0;
            in.ReadVariant(key).ReadString(name);
            frame.ReadFrom(in);
            placement.ReadFrom(in);
            in.ReadInt32(index);
            RequireFrame(frame);
            RequireFrame(placement.frame);
            // AddItem refuses a placement kind other than 1 and nesting deeper than a render follows.
            Require(SUCCEEDED(layout->AddItem(key, name, frame, placement, Earlier(index))));
        }
        DWORD nameCount = 0;
        in.ReadInt32(nameCount);
        RequireCount(in, nameCount, MinNameBytes);
        for (DWORD i = 0; i < nameCount; ++i)
        {
            Variant name;
            CString second;
            DWORD index = 0;
            in.ReadVariant(name).ReadString(second).ReadInt32(index);
            Require(SUCCEEDED(layout->NameItem(name, second, Earlier(index))));
        }
        return layout;
    }

    ItemPtr ReadFrame(Archive& in)
    {
        // Read as a signed value and compared with NoItem first; any other value must be zero or
        // more before the cast to an index.
        LONG content = NoItem;
        in.ReadInt32(content);
        FramePtr frame = Frame::Create();
        if (content != NoItem)
        {
            Require(content >= 0);
            Require(SUCCEEDED(frame->PutItem(Earlier(static_cast<DWORD>(content)))));
        }
        return frame;
    }

    std::shared_ptr<const Storage> m_storage;
    std::vector<ItemPtr> m_items;
};

// Empty and array keys yield no text and end as DISP_E_TYPEMISMATCH in Find; other types are
// compared by what ToString gives.
std::optional<CString> KeyText(const Variant& key)
{
    if (key.IsEmpty() || key.IsArray())
        return std::nullopt;
    return key.ToString();
}

} // namespace

HRESULT ImageList::Load(const std::shared_ptr<const Storage>& images)
{
    // Cleared before the first check, so that a failure below leaves the list empty rather than
    // holding the previous items.
    m_entries.clear();
    m_storage.reset();
    if (!images)
        return E_POINTER;

    QByteArray catalog;
    if (const HRESULT hr = ReadStreamBytes(*images, CatalogStreamName(), catalog); FAILED(hr))
        return hr;
    // Entries collect here first: an exception halfway through the parse discards them along with
    // the items built so far.
    std::vector<std::pair<QString, std::pair<ItemPtr, QString>>> read;
    try
    {
        ArchiveMemory in(catalog.data(), static_cast<unsigned>(catalog.size()));
        CatalogReader(images).Read(in, read);
    }
    catch (const BadCatalog&)
    {
        return HRESULT_INVALID_DATA;
    }
    catch (const Archive::EndOfFile&)
    {
        return HRESULT_HANDLE_EOF;
    }
    catch (const Archive::Exception& e)
    {
        // A value the archive does not take (an array of an unknown element type, one without
        // dimensions) is a damaged catalog like any other; only a memory failure stays itself.
        return e.Result() == E_OUTOFMEMORY ? E_OUTOFMEMORY : HRESULT_INVALID_DATA;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    m_storage = images;
    for (auto& [key, value] : read)
        m_entries.push_back(Entry{key, value.first, value.second});
    return S_OK;
}

// Searches in catalog order and sets hr on every path. The returned pointer leads into m_entries
// and is good until the next Load.
const ImageList::Entry* ImageList::Find(const Variant& key, HRESULT& hr) const
{
    const auto text = KeyText(key);
    if (!text)
    {
        hr = DISP_E_TYPEMISMATCH;
        return nullptr;
    }
    for (const Entry& entry : m_entries)
        if (entry.key == *text)
        {
            hr = S_OK;
            return &entry;
        }
    hr = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    return nullptr;
}

// The caller shares the item with the list, so a change to it shows in later lookups. On failure
// item is left alone.
HRESULT ImageList::GetItem(const Variant& key, ItemPtr& item) const
{
    HRESULT hr = S_OK;
    const Entry* entry = Find(key, hr);
    if (!entry)
        return hr;
    item = entry->item;
    return S_OK;
}

// Tries the sources in turn and assigns bitmap at the very end, so a failed call leaves the
// caller's bitmap as it was. A stored preview that cannot be opened or loaded is returned as an
// error, without trying the next source.
HRESULT ImageList::GetBitmap(const Variant& key, std::unique_ptr<Bitmap>& bitmap) const
{
    HRESULT hr = S_OK;
    const Entry* entry = Find(key, hr);
    if (!entry)
        return hr;

    auto result = std::make_unique<Bitmap>();
    if (!entry->preview.isEmpty())
    {
        StreamPtr stream;
        if (FAILED(hr = m_storage->OpenStream(entry->preview, stream)))
            return hr;
        if (FAILED(hr = result->LoadPersisted(stream.get())))
            return hr;
        bitmap = std::move(result);
        return S_OK;
    }

    if (entry->item->GetKind() == Item::Kind::Image)
    {
        std::shared_ptr<const Bitmap> picture;
        // Failure here is not final: the render below calls FirePictureNeeded before it asks for
        // the picture again.
        if (SUCCEEDED(static_cast<const Image&>(*entry->item).GetPicture(picture)))
        {
            if (FAILED(hr = result->CopyFrom(*picture)))
                return hr;
            bitmap = std::move(result);
            return S_OK;
        }
    }

    // Render the item: pixel-sized items at their size (or less), others at 150 dots per inch,
    // within PreviewSide.
    ImageSize size;
    if (FAILED(hr = entry->item->GetSize(size)))
        return hr;
    // Written as negations so that NaN fails as well as zero and negative sizes.
    if (!(size.width > 0) || !(size.height > 0))
        return E_UNEXPECTED;
    double w = size.width, h = size.height;
    if (ImageUnits::IsPhysical(size.units))
    {
        w = ConvertUnits(w, size.units, ImageUnits::Inch) * 150;
        h = ConvertUnits(h, size.units, ImageUnits::Inch) * 150;
    }
    // A 210 x 297 mm page gives about 1240 x 1754 dots, and 1024 / 1754 shrinks it to 724 x 1024.
    // Smaller items are not enlarged, and the lower bound of 1 keeps a 5000 x 1 strip from
    // rounding to no height.
    const double shrink = std::min(1.0, PreviewSide / std::max(w, h));
    const int pw = std::max(1, static_cast<int>(std::lround(w * shrink)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * shrink)));
    auto dc = DeviceContext::CreateImage(pw, ph, 96, 96);
    if (!dc)
        return E_OUTOFMEMORY;
    // The whole item over the whole picture, whatever its units.
    const ImageFrame whole(ImageUnits::Relative, 0.5, 0.5, 1, 1);
    const RenderParams params(PixelRect{0, 0, pw, ph});
    if (FAILED(hr = entry->item->Render(*dc, params, whole, ImagePlacement(whole), 0)))
        return hr;
    if (FAILED(hr = result->AttachDib(dc->TakeImage())))
        return hr;
    bitmap = std::move(result);
    return S_OK;
}

QStringList ImageList::Keys() const
{
    QStringList keys;
    for (const Entry& entry : m_entries)
        keys << entry.key;
    return keys;
}
