/*
 * Holds one item for a frame: PutItem stores it after refusing cycles, and GetSize then passes
 * size requests on to it.
 */
#include "imaging/Frame.h"

#include "imaging/ImageUnits.h"
#include "imaging/ItemRenderer.h"

std::shared_ptr<Frame> Frame::Create()
{
    return std::shared_ptr<Frame>(new Frame());
}

HRESULT Frame::GetSize(ImageSize& size) const
{
    if (m_content && m_content.get() != this)
        return m_content->GetSize(size);
    size = ImageSize(ImageUnits::Relative, 1.0, 1.0, 0.0);
    return S_OK;
}

HRESULT Frame::PutItem(const std::shared_ptr<Item>& item)
{
    // Without this test, two frames holding each other would send GetSize back and forth without
    // end.
    if (item && (item.get() == this || ItemRenderer::Reaches(*item, *this)))
        return E_INVALIDARG;
    m_content = item;
    return S_OK;
}

bool Frame::HasOutline() const
{
    Variant value;
    if (FAILED(GetProperty(QStringLiteral("outline"), value)))
        return false;
    const auto number = value.ToInt32();
    return number && *number != 0;
}
