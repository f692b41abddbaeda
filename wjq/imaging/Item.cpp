/*
 * Holds the behaviour that items share. Each draw call makes its own ItemRenderer, so no render
 * state stays behind in the item; the two render calls differ in whether a callback is passed.
 * Properties sit in a list searched from the front, with each name present at most once.
 */
#include "imaging/Item.h"

#include "imaging/ImageAccess.h"
#include "imaging/ItemRenderer.h"

Item::~Item() = default;

HRESULT Item::SetSize(const ImageSize&)
{
    return E_NOTIMPL;
}

HRESULT Item::RenderToAccess(ImageAccess& target, const RenderParams&, int)
{
    // Emptied before the walk, which returns without adding anything when the tree counts as too
    // large.
    target.Clear();
    return ItemRenderer::CollectPictures(*this, target);
}

HRESULT Item::Render(DeviceContext& dc, const RenderParams& params, const ImageFrame& frame,
                     const ImagePlacement& placement, int flags)
{
    ItemRenderer renderer(dc, nullptr);
    return renderer.Render(*this, params, frame, placement, flags);
}

HRESULT Item::RenderIcm(DeviceContext& dc, const RenderParams& params, const ImageFrame& frame,
                        const ImagePlacement& placement, int flags, RenderIcmCallback& callback)
{
    ItemRenderer renderer(dc, &callback);
    return renderer.Render(*this, params, frame, placement, flags);
}

HRESULT Item::SetProperty(const QString& name, const Variant& value)
{
    if (name.isEmpty())
        return E_INVALIDARG;
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it)
    {
        if (it->first == name)
        {
            // Erasing invalidates the iterator, so the loop has to be left at once.
            if (value.IsEmpty())
                m_properties.erase(it);
            else
                it->second = value;
            return S_OK;
        }
    }
    if (!value.IsEmpty())
        m_properties.emplace_back(name, value);
    return S_OK;
}

HRESULT Item::GetProperty(const QString& name, Variant& value) const
{
    for (const auto& [key, stored] : m_properties)
    {
        if (key == name)
        {
            value = stored;
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}
