#pragma once
// One picture listed by an image-access object.

#include "platform/WinTypes.h"
#include <memory>

class Image;

class ImageAccessEntry
{
public:
    explicit ImageAccessEntry(std::shared_ptr<Image> picture) : m_picture(std::move(picture)) {}

    // The picture's image object.
    HRESULT GetPicture(std::shared_ptr<Image>& picture) const
    {
        picture = m_picture;
        return S_OK;
    }

private:
    std::shared_ptr<Image> m_picture;
};
