#pragma once
// The render-parameter block (184 bytes as a block): the destination rectangle (four int32), a
// transform frame that is the identity {units 1, centre (0, 0), size 1 x 1, rotation 0}, at byte
// 64 the frame-to-pixel mapping (three 32-byte parts), then 24 zero bytes.
//
// Items are drawn through the mapping: frame coordinates map to device pixels, and the
// destination rectangle bounds what a render may touch.

#include "imaging/FrameRectMapping.h"
#include "imaging/ImageFrame.h"
#include "imaging/PixelRect.h"
#include <QByteArray>

class Archive;

struct RenderParams
{
    static constexpr int ByteSize = 184;
    static constexpr int MappingOffset = 64;

    PixelRect rect;
    ImageFrame transform{1, 0.0, 0.0, 1.0, 1.0, 0.0};
    FrameRectMapping mapping;

    RenderParams() = default;
    // A block over rect with identity transforms (pixels map to themselves).
    explicit RenderParams(const PixelRect& r) : rect(r) {}

    // A block over rect whose mapping takes frame onto rect.
    // Raises fyxImage::IllegalMappingParameter when frame is rotated.
    static RenderParams ForFrame(const PixelRect& r, const ImageFrame& frame);

    // The block form through an archive; ReadFrom raises Archive::EndOfFile on a short read.
    void WriteTo(Archive& out) const;
    void ReadFrom(Archive& in);
    QByteArray ToBytes() const;
    // False unless bytes holds exactly one block.
    static bool FromBytes(const QByteArray& bytes, RenderParams& params);
};
