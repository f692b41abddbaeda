// Times the drawing of a job-file page: one picture laid out in a frame and rendered into a print
// context, as the print engine does per page, in megapixels of the picture per second.
//
//   bench_layout [--picture WxH] [--page WxH]
//
// Defaults: a 6000 x 4000 picture (24 megapixels) on a 3000 x 2000 page context (10 x 6.67 inch at
// 300 dpi). Each case draws the whole picture into the whole page: upright, through a look-up
// table, turned by a quarter inside an outlined pack-like frame, and turned by a tenth of a turn.

#include "imaging/Bitmap.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "imaging/LutTable.h"
#include "platform/DeviceContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace
{

QSize ParseSize(const QStringList& args, const QString& option, QSize fallback)
{
    const int at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QStringList parts = args[at + 1].split('x');
    if (parts.size() != 2)
        return fallback;
    const QSize size(parts[0].toInt(), parts[1].toInt());
    return size.isValid() && !size.isEmpty() ? size : fallback;
}

QImage Generated(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
    {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3)
        {
            p[0] = static_cast<uchar>(x * 255 / size.width());
            p[1] = static_cast<uchar>(y * 255 / size.height());
            p[2] = static_cast<uchar>((x ^ y) & 0xFF);
        }
    }
    return image;
}

void Case(const char* name, double megapixels, QSize page, Item& item, const ImageFrame& where)
{
    auto dc = DeviceContext::CreateImage(page.width(), page.height(), 300, 300);
    if (!dc)
    {
        std::fprintf(stderr, "no page context\n");
        return;
    }
    const RenderParams params(PixelRect{0, 0, page.width(), page.height()});
    QElapsedTimer timer;
    timer.start();
    const HRESULT hr = item.Render(*dc, params, where, ImagePlacement(where), 513);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (FAILED(hr))
        std::fprintf(stderr, "%s failed: 0x%08x\n", name, static_cast<unsigned>(hr));
    else
        std::printf("%-24s %8.2f MP %9.3f s %9.1f MP/s\n", name, megapixels, seconds, megapixels / seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QSize pictureSize = ParseSize(args, "--picture", QSize(6000, 4000));
    const QSize page = ParseSize(args, "--page", QSize(3000, 2000));
    const double mp = pictureSize.width() * static_cast<double>(pictureSize.height()) / 1e6;

    auto bitmap = std::make_shared<Bitmap>();
    if (FAILED(bitmap->AttachDib(Generated(pictureSize))))
        return 1;
    ImagePtr image = Image::Create();
    image->AttachBitmap(bitmap);
    const ImageFrame whole(ImageUnits::Relative, 0.5, 0.5, 1, 1);

    Case("upright", mp, page, *image, whole);

    LutTable curve;
    curve.entries = 256;
    curve.channels = 3;
    curve.bytes.resize(768);
    for (int i = 0; i < 768; ++i)
        curve.bytes[i] = static_cast<char>(255 - i % 256);
    image->ApplyTable(curve);
    Case("upright with a table", mp, page, *image, whole);
    image->ApplyTable(LutTable());

    FramePtr frame = Frame::Create();
    frame->SetProperty("outline", Variant(std::int16_t(1)));
    frame->PutItem(image);
    LayoutPtr pack = Layout::Create();
    pack->SetSize(ImageSize(ImageUnits::Inch, page.width() / 300.0, page.height() / 300.0));
    const ImageFrame lens(ImageUnits::Relative, 0.5, 0.5, static_cast<double>(page.height()) / page.width(),
                          static_cast<double>(page.width()) / page.height(), 0.25);
    pack->AddItem(Variant(), QString(), lens, ImagePlacement(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1)), frame);
    Case("quarter turn in a frame", mp, page, *pack, whole);

    Case("tenth of a turn", mp, page, *image, ImageFrame(ImageUnits::Relative, 0.5, 0.5, 0.8, 0.8, 0.1));
    return 0;
}
