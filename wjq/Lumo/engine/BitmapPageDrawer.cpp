#include "Lumo/engine/BitmapPageDrawer.h"

#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/PageDrawing.h"

BitmapPageDrawer::~BitmapPageDrawer() = default;

namespace {

// Pages draw themselves through a render device of the colour management, which wraps the
// context for the length of one drawing. Until that device exists a page cannot be drawn here,
// and it fails with a text that says so rather than leaving a blank file behind.
class PrinterDeviceDrawer final : public BitmapPageDrawer
{
public:
    bool Draw(CPage& page, DeviceContext&, const QRect&, const ImageSize&, int, const ImageFrame&) override
    {
        page.SetErrorText(PageDrawingMissingText());
        return false;
    }
};

} // namespace

BitmapPageDrawer& BitmapPageDrawer::Printer()
{
    static PrinterDeviceDrawer drawer;
    return drawer;
}
