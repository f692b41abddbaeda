/*
 * Serves stored bitmaps to the pictures of a layout while it is drawn. The constructor renders the
 * item into an access list to find its pictures and connects one shared sink to those with an id.
 * The sink forwards each event to the handle: a needed picture gets its bitmap from a one-entry
 * cache or a stream, and a drawn one gives it up. The destructor ends the connections.
 */
#include "Lumo/jobs/CImageFileScriptPrint_IMAGE.h"

#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImageAccessEntry.h"
#include "imaging/ImageAccessEvents.h"
#include "imaging/RenderParams.h"
#include "platform/Storage.h"

namespace {

const QLatin1String kIdProperty("id");

// A clip that bounds nothing: listing the pictures draws nothing.
constexpr PixelRect kUnbounded{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};

} // namespace

// The events of the pictures, handed to the handle that connected to them.
class CImageFileScriptPrint::_IMAGE::XImageAccessEventsSink : public ImageAccessEvents
{
public:
    explicit XImageAccessEventsSink(_IMAGE& owner) : m_owner(owner) {}
    short PictureNeeded(Image& picture) override { return m_owner.OnPictureNeeded(picture); }
    void PictureDrawn(Image& picture) override { m_owner.OnPictureDrawn(picture); }

private:
    _IMAGE& m_owner;
};

CImageFileScriptPrint::_IMAGE::_IMAGE(ItemPtr item, std::shared_ptr<Storage> root, std::shared_ptr<Storage> bitmaps)
    : IMAGE(std::move(item)), m_root(std::move(root)), m_bitmaps(std::move(bitmaps)),
      m_sink(std::make_shared<XImageAccessEventsSink>(*this))
{
    // Without an item, or when the listing fails, the handle still exists but serves no pictures.
    if (!Item())
        return;
    ImageAccess access;
    if (FAILED(Item()->RenderToAccess(access, RenderParams(kUnbounded), 7)))
        return;
    LONG count = 0;
    access.GetCount(count);
    for (LONG i = 0; i < count; ++i) {
        std::shared_ptr<ImageAccessEntry> entry;
        std::shared_ptr<Image> picture;
        if (FAILED(access.GetEntry(Variant(i), entry)) || !entry || FAILED(entry->GetPicture(picture)) || !picture)
            continue;
        Variant value;
        if (FAILED(picture->GetProperty(kIdProperty, value)))
            continue;
        // Empty ids are left out, so a served id never equals the initial empty m_cachedName and
        // the first request reads its stream.
        const QString id = value.ToString().value_or(QString());
        if (id.isEmpty())
            continue;
        Served served{picture, id, 0};
        if (FAILED(picture->Advise(m_sink, served.cookie)))
            continue;
        // Stored only after Advise succeeded, so every entry has a cookie that the destructor can
        // hand back.
        m_pictures.push_back(std::move(served));
    }
}

CImageFileScriptPrint::_IMAGE::~_IMAGE()
{
    // The sink refers to this handle by plain reference, and the pictures may live longer, so they
    // must be disconnected first.
    for (const Served& served : m_pictures)
        served.picture->Unadvise(served.cookie);
}

const CImageFileScriptPrint::_IMAGE::Served* CImageFileScriptPrint::_IMAGE::Find(const Image& picture) const
{
    // Matches by address, not id, because several pictures may share one id.
    for (const Served& served : m_pictures)
        if (served.picture.get() == &picture)
            return &served;
    return nullptr;
}

short CImageFileScriptPrint::_IMAGE::OnPictureNeeded(Image& picture)
{
    const Served* served = Find(picture);
    if (!served)
        return 0;
    // The last stream read is kept, also when it could not be read, so pictures of one id that
    // follow each other read it once.
    if (served->id != m_cachedName) {
        m_cachedName = served->id;
        // Cleared before reading, so a failed read leaves null and not the previous id's bitmap.
        // Needed in the order A, A, B, A, the ids cause three reads.
        m_cachedBitmap.reset();
        ++m_streamsRead;
        StreamPtr stream;
        auto bitmap = std::make_shared<Bitmap>();
        if (m_bitmaps && SUCCEEDED(m_bitmaps->OpenStream(served->id, stream)) && SUCCEEDED(bitmap->LoadPersisted(stream.get())))
            m_cachedBitmap = std::move(bitmap);
    }
    return m_cachedBitmap && SUCCEEDED(picture.AttachBitmap(m_cachedBitmap)) ? 1 : 0;
}

void CImageFileScriptPrint::_IMAGE::OnPictureDrawn(Image& picture)
{
    // Only the picture lets go; the cache keeps the bitmap for a following picture with the same
    // id.
    if (Find(picture))
        picture.AttachBitmap(nullptr);
}
