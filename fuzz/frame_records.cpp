// The fixed frame records from their bytes (render parameters, frame, placement, size, in this
// order in the input), then used as a render does: a small layout with a picture and a frame is
// drawn with them into a small picture.

#include "FuzzSupport.h"

#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"
#include "imaging/Layout.h"
#include "imaging/RenderParams.h"
#include "imaging/fyximage_exception.h"
#include "platform/DeviceContext.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    int at = 0;
    auto next = [&](int length) {
        const QByteArray part = bytes.mid(at, length);
        at += length;
        return part;
    };
    RenderParams params(PixelRect{0, 0, 48, 32});
    ImageFrame frame(2, 0.5, 0.5, 1, 1);
    ImagePlacement placement(frame);
    ImageSize extent(3, 2, 1);
    RenderParams::FromBytes(next(RenderParams::ByteSize), params);
    ImageFrame::FromBytes(next(ImageFrame::ByteSize), frame);
    ImagePlacement::FromBytes(next(ImagePlacement::ByteSize), placement);
    ImageSize::FromBytes(next(ImageSize::ByteSize), extent);

    try
    {
        LayoutPtr layout = Layout::Create();
        layout->SetSize(extent);
        ImagePtr image = Image::Create();
        QImage picture(6, 4, QImage::Format_RGB888);
        picture.fill(Qt::red);
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->AttachDib(std::move(picture));
        image->AttachBitmap(bitmap);
        FramePtr holder = Frame::Create();
        holder->PutItem(image);
        layout->AddItem(Variant(std::int16_t(0)), QString(), frame, placement, holder);
        layout->AddItem(Variant(std::int16_t(1)), QString(), placement.frame, ImagePlacement(frame), image);
        auto dc = DeviceContext::CreateImage(48, 32, 96, 96);
        layout->Render(*dc, params, frame, placement, 0);
        layout->Render(*dc, RenderParams::ForFrame(PixelRect{0, 0, 48, 32}, frame), frame, placement, 513);
    }
    catch (const fyxImage::fyximage_exception&)
    {
        // The frame geometry's documented refusal of rotated mappings.
    }
    return 0;
}
