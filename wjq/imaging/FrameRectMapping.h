#pragma once
// The mapping between a frame and a pixel rectangle: the frame's centre (frame units), the pixel
// centre (units 0) and the scale in frame units per pixel (x and y, frame units). As a block,
// three 32-byte parts {int32 units; 4 bytes padding; double x; double y; 8 reserved bytes}.
// A default mapping is the identity on pixels.

#include "imaging/ImageFrame.h"
#include "imaging/ImagePoint.h"
#include "imaging/ImageSize.h"
#include "imaging/PixelRect.h"

class Archive;

struct FrameRectMapping
{
    static constexpr int PartSize = 32;
    static constexpr int ByteSize = 3 * PartSize;

    ImagePoint frameCentre{0, 0.0, 0.0};
    ImagePoint pixelCentre{0, 0.0, 0.0};
    ImagePoint scale{0, 1.0, 1.0};

    // Frame a onto frame b (b in pixels). Raises fyxImage::IllegalMappingParameter when either
    // frame is rotated.
    void SetFromFrames(const ImageFrame& a, const ImageFrame& b);
    // Frame f onto the pixel rectangle r. Raises fyxImage::IllegalMappingParameter when f is
    // rotated.
    void SetFromFrameAndRect(const ImageFrame& f, const PixelRect& r);

    // A size in pixels (units 0); a size turned by a quarter is divided by the crossed scales.
    ImageSize MapSize(const ImageSize& s) const;
    // A frame in pixels (units 0), with the frame's rotation.
    ImageFrame MapFrame(const ImageFrame& f) const;

    // True when the scale can be divided by (both factors finite and not zero).
    bool IsUsable() const;

    // The block form through an archive; ReadFrom raises Archive::EndOfFile on a short read.
    void WriteTo(Archive& out) const;
    void ReadFrom(Archive& in);

    bool operator==(const FrameRectMapping& o) const;
};
