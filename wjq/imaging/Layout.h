#pragma once
// The layout object: a size and items placed in frames, drawn in the order they were added.
// Layouts do not clip; a frame with the "outline" property clips what it holds.

#include "imaging/Item.h"
#include "imaging/LayoutEntry.h"
#include "imaging/LayoutName.h"

#include <vector>

class Layout : public Item
{
public:
    static std::shared_ptr<Layout> Create();

    Kind GetKind() const override { return Kind::Layout; }
    // {1, 0, 0} until a size is set.
    HRESULT GetSize(ImageSize& size) const override;
    HRESULT SetSize(const ImageSize& size) override;

    // Adds item in frame with the placement. E_POINTER for no item; E_INVALIDARG for unknown units,
    // numbers that are not finite, a placement kind other than 1, or an item that holds this
    // layout (a layout cannot contain itself).
    HRESULT AddItem(const Variant& key, const QString& name, const ImageFrame& frame,
                    const ImagePlacement& placement, const std::shared_ptr<Item>& item);

    // Names an item ("image"); a name given again is moved to the new item. The name compares as
    // text. E_POINTER for no item, E_INVALIDARG for a name that is not text.
    HRESULT NameItem(const Variant& name, const QString& secondName, const std::shared_ptr<Item>& item);

    // The item of that name. HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when there is none.
    HRESULT FindFrame(const Variant& name, std::shared_ptr<Item>& item) const;

    const std::vector<LayoutEntry>& Entries() const { return m_entries; }
    const std::vector<LayoutName>& Names() const { return m_names; }

private:
    Layout() = default;

    ImageSize m_size{1, 0.0, 0.0, 0.0};
    std::vector<LayoutEntry> m_entries;
    std::vector<LayoutName> m_names;
};

using LayoutPtr = std::shared_ptr<Layout>;
