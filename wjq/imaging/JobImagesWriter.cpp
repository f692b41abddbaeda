/*
 * Collects the image items, entries and ready bitmaps of a print job in memory, then writes them
 * as streams of a compound file. Item numbers and value types are checked as they are added, so
 * the writing code indexes m_nodes without further tests. An item's number is its index in m_nodes
 * and stays fixed, while links in the catalog use its place in WriteOrder; CatalogBytes translates
 * between the two. Write puts out the catalog first, then the pictures and previews under the same
 * stream names the catalog gives, then the bitmaps.
 */
#include "imaging/JobImagesWriter.h"

#include "Ostra/ArchiveMemory.h"
#include "Ostra/MemoryStream.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCatalogFormat.h"
#include "imaging/ImageUnits.h"
#include "platform/CompoundFileWriter.h"

#include <cmath>
#include <functional>

namespace
{

using namespace ImageCatalogFormat;

bool IsGoodSize(const ImageSize& s)
{
    return ImageUnits::IsValid(s.units) && std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 &&
           s.height >= 0 && std::isfinite(s.rotation);
}

// Unlike a size, a frame may have a negative width or height; its values only have to be finite.
bool IsGoodFrame(const ImageFrame& f)
{
    return ImageUnits::IsValid(f.units) && std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) &&
           std::isfinite(f.height) && std::isfinite(f.rotation);
}

// The types WriteVariant has a form for. Keys, names and property values are checked against this
// when added, because WriteVariant would write any other type's number with no value behind it.
bool IsStoredType(VARTYPE type)
{
    switch (type)
    {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_BOOL:
    case VT_UI1:
        return true;
    default:
        return false;
    }
}

// The archive form of a VARIANT that Archive::ReadVariant reads: the VARTYPE, then the value.
void WriteVariant(Archive& out, const Variant& v)
{
    out.WriteInt16(static_cast<WORD>(v.Type()));
    switch (v.Type())
    {
    case VT_I2:
        out.WriteInt16(v.Int16());
        break;
    case VT_I4:
        out.WriteInt32(v.Int32());
        break;
    case VT_R4:
        out.WriteInt32(v.Float());
        break;
    case VT_R8:
        out.WriteInt64(v.Double());
        break;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so true is stored as the 16 bits FFFF, not as 1.
        out.WriteInt16(static_cast<std::int16_t>(v.Bool() ? VARIANT_TRUE : VARIANT_FALSE));
        break;
    case VT_UI1:
        out.WriteByte(v.Byte());
        break;
    case VT_BSTR:
        out.WriteBlob(v.BstrValue().Bytes());
        break;
    default:
        break;
    }
}

// Compound files allow names of up to 31 characters without these four. A '/' would also be taken
// as a storage separator in the paths that Joined builds.
bool IsStreamName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 31 && !name.contains('/') && !name.contains('\\') &&
           !name.contains(':') && !name.contains('!');
}

QString Joined(const QString& prefix, const QString& name)
{
    return prefix.isEmpty() ? name : prefix + '/' + name;
}

} // namespace

int JobImagesWriter::AddImage(const ImageSize& size, const QImage& picture)
{
    if (!IsGoodSize(size))
        return -1;
    Node node;
    node.kind = KindImage;
    node.size = size;
    node.picture = picture;
    m_nodes.push_back(std::move(node));
    return static_cast<int>(m_nodes.size()) - 1;
}

int JobImagesWriter::AddLayout(const ImageSize& size)
{
    if (!IsGoodSize(size))
        return -1;
    Node node;
    node.kind = KindLayout;
    node.size = size;
    m_nodes.push_back(std::move(node));
    return static_cast<int>(m_nodes.size()) - 1;
}

// The content has to exist already, so a new frame cannot close a loop and needs no Reaches check.
int JobImagesWriter::AddFrame(int content)
{
    if (content != -1 && !IsItem(content))
        return -1;
    Node node;
    node.kind = KindFrame;
    node.size = ImageSize(ImageUnits::Relative, 1, 1, 0);
    node.content = content;
    m_nodes.push_back(std::move(node));
    return static_cast<int>(m_nodes.size()) - 1;
}

// Depth-first walk through layout children and frame contents; true also when from is target
// itself. Without seen, a chain of layouts each holding the next twice would double the work at
// every level.
bool JobImagesWriter::Reaches(int from, int target) const
{
    std::vector<bool> seen(m_nodes.size(), false);
    std::function<bool(int)> walk = [&](int at) {
        if (at == target)
            return true;
        if (seen[static_cast<size_t>(at)])
            return false;
        seen[static_cast<size_t>(at)] = true;
        const Node& node = m_nodes[static_cast<size_t>(at)];
        for (const Child& child : node.children)
            if (walk(child.item))
                return true;
        return node.content >= 0 && walk(node.content);
    };
    return walk(from);
}

// The link is refused when the layout already lies at or below the item. With layout 0 holding
// layout 1, adding 0 to 1 walks from 0, finds 1 and fails. The IsItem tests must come first, since
// the later ones index m_nodes. One item may be placed several times.
HRESULT JobImagesWriter::AddToLayout(int layout, const Variant& key, const QString& name, const ImageFrame& frame,
                                     const ImagePlacement& placement, int item)
{
    if (!IsItem(layout) || !IsItem(item) || m_nodes[static_cast<size_t>(layout)].kind != KindLayout ||
        !IsGoodFrame(frame) || !IsGoodFrame(placement.frame) || placement.kind != ImagePlacement::FrameKind ||
        !IsStoredType(key.Type()) || Reaches(item, layout))
        return E_INVALIDARG;
    m_nodes[static_cast<size_t>(layout)].children.push_back(Child{key, name, frame, placement, item});
    return S_OK;
}

// An empty name is refused, whereas AddToLayout takes an empty key. The item need not be a child
// of the layout.
HRESULT JobImagesWriter::NameInLayout(int layout, const Variant& name, const QString& secondName, int item)
{
    if (!IsItem(layout) || !IsItem(item) || m_nodes[static_cast<size_t>(layout)].kind != KindLayout ||
        name.IsEmpty() || !IsStoredType(name.Type()))
        return E_INVALIDARG;
    m_nodes[static_cast<size_t>(layout)].names.push_back(Name{name, secondName, item});
    return S_OK;
}

// An empty value removes the property, or changes nothing when there is none; both return S_OK. A
// new value for a known name replaces the old one in place, so names stay unique and keep their
// order.
HRESULT JobImagesWriter::SetProperty(int item, const QString& name, const Variant& value)
{
    if (!IsItem(item) || name.isEmpty() || !IsStoredType(value.Type()))
        return E_INVALIDARG;
    auto& properties = m_nodes[static_cast<size_t>(item)].properties;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (it->first == name)
        {
            if (value.IsEmpty())
                properties.erase(it);
            else
                it->second = value;
            return S_OK;
        }
    if (!value.IsEmpty())
        properties.emplace_back(name, value);
    return S_OK;
}

HRESULT JobImagesWriter::AddEntry(const QString& key, int item, const QImage& preview)
{
    if (key.isEmpty() || !IsItem(item))
        return E_INVALIDARG;
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return E_INVALIDARG;
    m_entries.push_back(Entry{key, item, preview});
    return S_OK;
}

HRESULT JobImagesWriter::AddBitmap(const QString& id, const QImage& picture)
{
    if (!IsStreamName(id))
        return STG_E_INVALIDNAME;
    if (picture.isNull())
        return E_INVALIDARG;
    // Compound files compare names without regard to case, so "Logo" and "LOGO" would be the same
    // stream.
    for (const auto& [name, stored] : m_bitmaps)
        if (name.compare(id, Qt::CaseInsensitive) == 0)
            return E_INVALIDARG;
    m_bitmaps.emplace_back(id, picture);
    return S_OK;
}

// An item is appended only after the walk has gone through its children, names and content. The
// outer loop starts from every number, so items that nothing holds are listed too, each exactly
// once. If layout 0 holds image 1 and frame 2 holds layout 0, the order is 1, 0, 2.
std::vector<int> JobImagesWriter::WriteOrder() const
{
    std::vector<int> order;
    std::vector<bool> placed(m_nodes.size(), false);
    std::function<void(int)> place = [&](int at) {
        if (placed[static_cast<size_t>(at)])
            return;
        // Marked on entry, not after the recursion, so that a link back to an item still being
        // placed ends the walk instead of recursing for ever.
        placed[static_cast<size_t>(at)] = true;
        const Node& node = m_nodes[static_cast<size_t>(at)];
        for (const Child& child : node.children)
            place(child.item);
        for (const Name& name : node.names)
            place(name.item);
        if (node.content >= 0)
            place(node.content);
        order.push_back(at);
    };
    for (size_t i = 0; i < m_nodes.size(); ++i)
        place(static_cast<int>(i));
    return order;
}

namespace
{
// Takes the item's number, not its catalog position. CatalogBytes and Write must pass the same
// one, or the catalog names a stream that is not there.
QString PictureStreamName(int item)
{
    return QStringLiteral("Picture%1").arg(item);
}

QString PreviewStreamName(int entry)
{
    return QStringLiteral("Preview%1").arg(entry);
}
} // namespace

HRESULT JobImagesWriter::CatalogBytes(QByteArray& bytes) const
{
    const std::vector<int> order = WriteOrder();
    // The inverse of order: item number to catalog position. With order 1, 0, 2 it becomes {1, 0,
    // 2}, so a link to image 1 is written as 0.
    std::vector<DWORD> position(m_nodes.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        position[static_cast<size_t>(order[i])] = static_cast<DWORD>(i);

    try
    {
        ArchiveMemory out(4000);
        out.WriteByte(static_cast<BYTE>(Magic[0])).WriteByte(static_cast<BYTE>(Magic[1]));
        out.WriteByte(static_cast<BYTE>(Magic[2])).WriteByte(static_cast<BYTE>(Magic[3]));
        out.WriteSchema(Schema);
        out.WriteInt32(static_cast<DWORD>(order.size()));
        for (const int index : order)
        {
            const Node& node = m_nodes[static_cast<size_t>(index)];
            // Built apart from out so that the whole body can follow the kind byte as one blob.
            ArchiveMemory body(4000);
            node.size.WriteTo(body);
            body.WriteInt32(static_cast<DWORD>(node.properties.size()));
            for (const auto& [name, value] : node.properties)
            {
                body.WriteString(name);
                WriteVariant(body, value);
            }
            switch (node.kind)
            {
            case KindImage:
                body.WriteString(node.picture.isNull() ? QString() : PictureStreamName(index));
                break;
            case KindLayout:
                body.WriteInt32(static_cast<DWORD>(node.children.size()));
                for (const Child& child : node.children)
                {
                    WriteVariant(body, child.key);
                    body.WriteString(child.name);
                    child.frame.WriteTo(body);
                    child.placement.WriteTo(body);
                    body.WriteInt32(position[static_cast<size_t>(child.item)]);
                }
                body.WriteInt32(static_cast<DWORD>(node.names.size()));
                for (const Name& name : node.names)
                {
                    WriteVariant(body, name.name);
                    body.WriteString(name.second);
                    body.WriteInt32(position[static_cast<size_t>(name.item)]);
                }
                break;
            case KindFrame:
                // An empty frame needs its own mark, because 0 is the position of a real item.
                body.WriteInt32(node.content < 0 ? NoItem : static_cast<LONG>(position[static_cast<size_t>(node.content)]));
                break;
            }
            out.WriteByte(node.kind);
            out.WriteBlob(body.Bytes());
        }
        out.WriteInt32(static_cast<DWORD>(m_entries.size()));
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            const Entry& entry = m_entries[i];
            out.WriteString(entry.key);
            out.WriteInt32(position[static_cast<size_t>(entry.item)]);
            out.WriteString(entry.preview.isNull() ? QString() : PreviewStreamName(static_cast<int>(i)));
        }
        // Set only here, so a failure leaves the caller's bytes as they were.
        bytes = out.Bytes();
        return S_OK;
    }
    catch (const Archive::Exception& e)
    {
        return e.Result();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// Pictures become 24-bit RGB first, which drops any alpha channel.
HRESULT JobImagesWriter::PictureStreamBytes(const QImage& picture, QByteArray& bytes)
{
    if (picture.isNull())
        return E_INVALIDARG;
    Bitmap bitmap;
    HRESULT hr = bitmap.AttachDib(picture.convertToFormat(QImage::Format_RGB888));
    if (FAILED(hr))
        return hr;
    MemoryStream stream;
    if (FAILED(hr = bitmap.SavePersisted(&stream)))
        return hr;
    bytes = stream.Data();
    return S_OK;
}

// The first error ends the writing, and streams already written are not taken back here. An image
// or preview without a picture gets no stream, matching the empty name in its catalog record.
HRESULT JobImagesWriter::Write(CompoundFileWriter& file, const QString& prefix) const
{
    const QString images = Joined(prefix, ImagesStorageName());
    QByteArray bytes;
    HRESULT hr = CatalogBytes(bytes);
    if (FAILED(hr) || FAILED(hr = file.WriteStream(Joined(images, CatalogStreamName()), bytes)))
        return hr;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        const Node& node = m_nodes[i];
        if (node.kind != KindImage || node.picture.isNull())
            continue;
        if (FAILED(hr = PictureStreamBytes(node.picture, bytes)) ||
            FAILED(hr = file.WriteStream(Joined(images, PictureStreamName(static_cast<int>(i))), bytes)))
            return hr;
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].preview.isNull())
            continue;
        if (FAILED(hr = PictureStreamBytes(m_entries[i].preview, bytes)) ||
            FAILED(hr = file.WriteStream(Joined(images, PreviewStreamName(static_cast<int>(i))), bytes)))
            return hr;
    }
    const QString bitmaps = Joined(prefix, BitmapsStorageName());
    for (const auto& [id, picture] : m_bitmaps)
    {
        if (FAILED(hr = PictureStreamBytes(picture, bytes)) || FAILED(hr = file.WriteStream(Joined(bitmaps, id), bytes)))
            return hr;
    }
    return S_OK;
}
