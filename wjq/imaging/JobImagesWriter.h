#pragma once
// Writes the parts of a print job that the imaging components own: the "@Images" storage (the
// catalog of items and keys, and the pictures stored with images) and the "@Bitmaps" storage (ready
// pictures named by the "id" of the images that use them), into a compound file being written.
// Tests and client applications build job files with it; the formats are in docs/formats.md.
//
// Items are numbered as they are added. A layout or frame may hold items added before or after it;
// links that would make an item hold itself are refused.

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

class CompoundFileWriter;

class JobImagesWriter
{
public:
    // An image of the given size (its extent in the layout), with a picture stored with it
    // (a null picture stores none: the picture then comes from "@Bitmaps" or is missing).
    // Returns the item's number, or -1 for a bad size.
    int AddImage(const ImageSize& size, const QImage& picture = QImage());
    // A layout of the given size. -1 for a bad size.
    int AddLayout(const ImageSize& size);
    // A frame holding content (-1: empty). -1 for a content number that does not exist.
    int AddFrame(int content = -1);

    // Places item in layout. E_INVALIDARG for numbers that are not a layout and an item, bad
    // records, or a link that would make the layout hold itself.
    HRESULT AddToLayout(int layout, const Variant& key, const QString& name, const ImageFrame& frame,
                        const ImagePlacement& placement, int item);
    // Names an item of a layout ("image"). E_INVALIDARG as AddToLayout.
    HRESULT NameInLayout(int layout, const Variant& name, const QString& secondName, int item);
    // Sets a property of an item ("id", "_Ostra_IcmTransform", "outline"). E_INVALIDARG for a bad
    // number, an empty name, or a value of a type the catalog does not store (only VT_EMPTY, VT_I2,
    // VT_I4, VT_R4, VT_R8, VT_BSTR, VT_BOOL and VT_UI1 are stored).
    HRESULT SetProperty(int item, const QString& name, const Variant& value);

    // The item that the job's image records name by key, with an optional preview picture.
    // E_INVALIDARG for an empty or repeated key or a bad number.
    HRESULT AddEntry(const QString& key, int item, const QImage& preview = QImage());

    // A ready picture in "@Bitmaps" under the name id (the "id" of the images it serves).
    // STG_E_INVALIDNAME for a name that cannot be a stream name (empty, over 31 characters, or
    // with '/', '\', ':' or '!'); E_INVALIDARG for a null picture or a repeated id.
    HRESULT AddBitmap(const QString& id, const QImage& picture);

    // Writes "@Images" (and "@Bitmaps" when there are bitmaps) into file, below the storage
    // prefix ("" for the root). The writer's or the picture encoder's error on failure.
    HRESULT Write(CompoundFileWriter& file, const QString& prefix = QString()) const;

    // The catalog stream alone (for tests of damaged catalogs).
    HRESULT CatalogBytes(QByteArray& bytes) const;

    // A picture in the bitmap stream form that "@Images", "@Bitmaps" and the "Preview" streams of
    // spool pages hold. E_INVALIDARG for a null picture.
    static HRESULT PictureStreamBytes(const QImage& picture, QByteArray& bytes);

private:
    struct Child
    {
        Variant key;
        QString name;
        ImageFrame frame;
        ImagePlacement placement;
        int item;
    };
    struct Name
    {
        Variant name;
        QString second;
        int item;
    };
    struct Node
    {
        BYTE kind = 0;
        ImageSize size;
        QImage picture;
        int content = -1;
        std::vector<Child> children;
        std::vector<Name> names;
        std::vector<std::pair<QString, Variant>> properties;
    };
    struct Entry
    {
        QString key;
        int item;
        QImage preview;
    };

    bool IsItem(int item) const { return item >= 0 && static_cast<size_t>(item) < m_nodes.size(); }
    bool Reaches(int from, int target) const;
    // Children before the items that hold them, as the catalog requires.
    std::vector<int> WriteOrder() const;

    std::vector<Node> m_nodes;
    std::vector<Entry> m_entries;
    std::vector<std::pair<QString, QImage>> m_bitmaps;
};
