#pragma once
// A page drawer for the destination tests: notes what each page asked to draw ("p1 item 0
// 300x200 4x6 in"), fails with failWith when it is set, and otherwise paints a known picture.

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/jobs/CPage.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"

#include <QList>
#include <QRect>
#include <QStringList>

class RecordingDrawer : public BitmapPageDrawer
{
public:
    bool Draw(CPage& page, DeviceContext& dc, const QRect& area, const ImageSize& size, int item,
              const ImageFrame& frame) override
    {
        calls << QStringLiteral("%1 item %2 %3x%4 %5x%6 in")
                     .arg(page.GetDisplayName(false))
                     .arg(item)
                     .arg(area.width())
                     .arg(area.height())
                     .arg(size.width)
                     .arg(size.height);
        frames << frame;
        if (!failWith.isEmpty()) {
            page.SetErrorText(failWith);
            return false;
        }
        Paint(dc, area);
        return true;
    }

    QStringList calls;
    QList<ImageFrame> frames;
    QString failWith;

protected:
    virtual void Paint(DeviceContext& dc, const QRect& area) = 0;
};
