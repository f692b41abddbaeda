#pragma once
// The frame object: holds one item and fits it, whole and in its own proportions, centred into
// the region the frame is placed in (turned with the region). With the "outline" property set to
// a non-zero value it clips what it holds to that region.

#include "imaging/Item.h"

class Frame : public Item
{
public:
    static std::shared_ptr<Frame> Create();

    Kind GetKind() const override { return Kind::Frame; }
    // The size of what it holds, or {2, 1, 1} (its parent's size) when empty.
    HRESULT GetSize(ImageSize& size) const override;

    // Puts an item into the frame (null empties it). E_INVALIDARG for an item that holds this frame.
    HRESULT PutItem(const std::shared_ptr<Item>& item);
    const std::shared_ptr<Item>& Content() const { return m_content; }

    // The "outline" property converted to a number is not 0.
    bool HasOutline() const;

private:
    Frame() = default;

    std::shared_ptr<Item> m_content;
};

using FramePtr = std::shared_ptr<Frame>;
