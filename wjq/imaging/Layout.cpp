/*
 * Stores a layout's size, its placed items and its named items, and checks the arguments before
 * changing anything. Placed and named items are two independent lists: NameItem does not ask
 * whether the item was added, and FindFrame searches the names alone. Both lists share ownership
 * of their items.
 */
#include "imaging/Layout.h"

#include "imaging/ImageUnits.h"
#include "imaging/ItemRenderer.h"

#include <cmath>

namespace
{
bool IsUsableFrame(const ImageFrame& f)
{
    return ImageUnits::IsValid(f.units) && std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) &&
           std::isfinite(f.height) && std::isfinite(f.rotation);
}

// Gives the text by which names are compared, so variants of different types match when ToString
// yields the same text. Empty and array variants have no text.
std::optional<CString> NameText(const Variant& name)
{
    if (name.IsEmpty() || name.IsArray())
        return std::nullopt;
    return name.ToString();
}
} // namespace

std::shared_ptr<Layout> Layout::Create()
{
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<Layout>(new Layout());
}

HRESULT Layout::GetSize(ImageSize& size) const
{
    size = m_size;
    return S_OK;
}

HRESULT Layout::SetSize(const ImageSize& size)
{
    if (!ImageUnits::IsValid(size.units) || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        !std::isfinite(size.rotation) || size.width < 0 || size.height < 0)
        return E_INVALIDARG;
    m_size = size;
    return S_OK;
}

HRESULT Layout::AddItem(const Variant& key, const QString& name, const ImageFrame& frame,
                        const ImagePlacement& placement, const std::shared_ptr<Item>& item)
{
    if (!item)
        return E_POINTER;
    if (!IsUsableFrame(frame) || !IsUsableFrame(placement.frame) || placement.kind != ImagePlacement::FrameKind)
        return E_INVALIDARG;
    // Entries own their items, so a layout reachable from its own entry would never be freed.
    if (item.get() == this || ItemRenderer::Reaches(*item, *this))
        return E_INVALIDARG;
    m_entries.push_back(LayoutEntry{key, name, frame, placement, item});
    return S_OK;
}

HRESULT Layout::NameItem(const Variant& name, const QString& secondName, const std::shared_ptr<Item>& item)
{
    if (!item)
        return E_POINTER;
    const auto text = NameText(name);
    if (!text)
        return E_INVALIDARG;
    for (LayoutName& entry : m_names)
    {
        // text is filled here, so a stored name without text cannot match it. A match is replaced
        // in place and keeps its position in the list.
        if (NameText(entry.name) == text)
        {
            entry = LayoutName{name, secondName, item};
            return S_OK;
        }
    }
    m_names.push_back(LayoutName{name, secondName, item});
    return S_OK;
}

HRESULT Layout::FindFrame(const Variant& name, std::shared_ptr<Item>& item) const
{
    const auto text = NameText(name);
    if (text)
    {
        for (const LayoutName& entry : m_names)
        {
            if (NameText(entry.name) == text)
            {
                item = entry.item;
                return S_OK;
            }
        }
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}
