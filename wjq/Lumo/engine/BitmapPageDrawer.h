#pragma once
// How the file-writing destinations have a page draw itself into their off-screen bitmap: the
// whole page through CPage::Render, or one item of its layout through CPage::RenderItem, on a
// printer device made over the image context. Tests hand in their own.

#include <QRect>

class CPage;
class DeviceContext;
struct ImageFrame;
struct ImageSize;

class BitmapPageDrawer
{
public:
    virtual ~BitmapPageDrawer();

    // Draws the page (item -1, frame unused) or its item into area of dc; false with the page's
    // error text set.
    virtual bool Draw(CPage& page, DeviceContext& dc, const QRect& area, const ImageSize& size, int item,
                      const ImageFrame& frame) = 0;

    // The drawer of the program: the page's own drawing on a printer device over dc.
    static BitmapPageDrawer& Printer();
};
