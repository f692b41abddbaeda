#pragma once
// The render handle of a print image whose layout takes its pictures from the job's ready bitmaps
// ("@Bitmaps"): while the renderer draws the layout, each picture with an "id" is served the
// bitmap of that name on demand and let go again after it is drawn. Pictures without an id, and
// those whose stream is missing, are drawn from "@Images" as usual.

#include "Lumo/jobs/CImageFileScriptPrint.h"

#include <QString>
#include <memory>
#include <vector>

class Bitmap;
class Image;
class Storage;

class CImageFileScriptPrint::_IMAGE : public CImageFileScript::IMAGE
{
public:
    // Lists the pictures of item and connects to those that have an id. The storages are held for
    // the handle's life.
    _IMAGE(ItemPtr item, std::shared_ptr<Storage> root, std::shared_ptr<Storage> bitmaps);
    // Disconnects from the pictures and lets go of the cached bitmap, the storages and the item.
    ~_IMAGE() override;

    // Picture needed: 1 when a bitmap was attached to picture, 0 when it is not served (no id, or
    // no readable stream of that name).
    short OnPictureNeeded(Image& picture);
    // Picture drawn: detaches the bitmap of a served picture.
    void OnPictureDrawn(Image& picture);

    // The number of pictures served (those with an id) and of streams read so far; consecutive
    // pictures of one id read their stream once.
    int ServedPictures() const { return static_cast<int>(m_pictures.size()); }
    int StreamsRead() const { return m_streamsRead; }

private:
    class XImageAccessEventsSink;
    struct Served
    {
        std::shared_ptr<Image> picture;
        QString id;
        DWORD cookie = 0;
    };

    const Served* Find(const Image& picture) const;

    std::shared_ptr<Storage> m_root;
    std::shared_ptr<Storage> m_bitmaps;
    std::shared_ptr<XImageAccessEventsSink> m_sink;
    std::vector<Served> m_pictures;
    QString m_cachedName;
    std::shared_ptr<const Bitmap> m_cachedBitmap;
    int m_streamsRead = 0;
};
