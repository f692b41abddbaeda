#pragma once
// Where an item shows in a frame: {int32 kind; 4 bytes padding; ImageFrame} (56 bytes). Kind 1,
// the only kind, places the given frame of the item; other kinds are refused by the renderer.

#include "imaging/ImageFrame.h"

struct ImagePlacement
{
    static constexpr int ByteSize = 8 + ImageFrame::ByteSize;
    static constexpr LONG FrameKind = 1;

    LONG kind = FrameKind;
    ImageFrame frame;

    ImagePlacement() = default;
    explicit ImagePlacement(const ImageFrame& f, LONG k = FrameKind) : kind(k), frame(f) {}

    // The block form through an archive; ReadFrom raises Archive::EndOfFile on a short read.
    void WriteTo(Archive& out) const;
    void ReadFrom(Archive& in);
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray& bytes, ImagePlacement& placement);

    bool operator==(const ImagePlacement&) const = default;
};
