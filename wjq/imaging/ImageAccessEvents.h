#pragma once
// The events an image object raises while a render draws it (its connection point). A sink is
// told before the picture is drawn, so it can attach a ready bitmap on demand, and after, so it
// can detach it again.

class Image;

class ImageAccessEvents
{
public:
    virtual ~ImageAccessEvents() = default;
    // The picture is about to be drawn: 1 when the sink attached a bitmap to it, else 0.
    virtual short PictureNeeded(Image& picture) = 0;
    // The picture has been drawn (or its draw failed).
    virtual void PictureDrawn(Image& picture) = 0;
};
