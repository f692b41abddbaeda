#include "Lumo/engine/BitmapPageDrawer.h"

#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/jobs/CPage.h"

BitmapPageDrawer::~BitmapPageDrawer() = default;

namespace {

// The page draws itself through a printer device over the off-screen bitmap, which converts its
// pictures into the destination's output profile; the device is gone before the bitmap is used.
class PrinterDeviceDrawer final : public BitmapPageDrawer
{
public:
    bool Draw(CPage& page, DeviceContext& dc, const QRect& area, const ImageSize& size, int item,
              const ImageFrame& frame) override
    {
        PrinterDevice device(&dc);
        return item < 0 ? page.Render(device, area, size) : page.RenderItem(device, area, size, item, frame);
    }
};

} // namespace

BitmapPageDrawer& BitmapPageDrawer::Printer()
{
    static PrinterDeviceDrawer drawer;
    return drawer;
}
