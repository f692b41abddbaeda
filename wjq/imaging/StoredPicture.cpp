/*
 * Load runs the storage once: the picture or the first error is kept, and later calls answer from
 * that without opening the stream again.
 */
#include "imaging/StoredPicture.h"

#include "imaging/Bitmap.h"
#include "platform/Storage.h"

StoredPicture::StoredPicture(std::shared_ptr<const Storage> storage, QString streamName)
    : m_storage(std::move(storage)), m_streamName(std::move(streamName))
{
}

HRESULT StoredPicture::Load(std::shared_ptr<const Bitmap>& picture)
{
    if (m_picture)
    {
        picture = m_picture;
        return S_OK;
    }
    if (FAILED(m_failure))
        return m_failure;
    if (!m_storage)
        return m_failure = E_UNEXPECTED;

    StreamPtr stream;
    HRESULT hr = m_storage->OpenStream(m_streamName, stream);
    if (FAILED(hr))
        return m_failure = hr;
    auto bitmap = std::make_shared<Bitmap>();
    hr = bitmap->LoadPersisted(stream.get());
    if (FAILED(hr))
        return m_failure = hr;
    // Kept only after a full load, so a half-read bitmap never reaches a caller.
    m_picture = bitmap;
    picture = m_picture;
    return S_OK;
}
