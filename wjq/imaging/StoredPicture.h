#pragma once
// A picture kept in a stream of a job file's storage, loaded on first use and then held. Image
// objects read from "@Images" point at theirs, so a layout of many pictures costs nothing until a
// picture is drawn.

#include "platform/WinTypes.h"
#include <QString>
#include <memory>

class Bitmap;
class Storage;

class StoredPicture
{
public:
    StoredPicture(std::shared_ptr<const Storage> storage, QString streamName);

    // The picture, loading it from the stream (bitmap stream form) the first time. The load's
    // error when it fails (a missing stream gives STG_E_FILENOTFOUND); a failure is kept, so a
    // damaged picture is not decoded again for every copy of it.
    HRESULT Load(std::shared_ptr<const Bitmap>& picture);

    const QString& StreamName() const { return m_streamName; }

private:
    std::shared_ptr<const Storage> m_storage;
    QString m_streamName;
    std::shared_ptr<const Bitmap> m_picture;
    HRESULT m_failure = S_OK;
};
