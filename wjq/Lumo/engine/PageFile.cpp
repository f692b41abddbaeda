/*
 * Sizes and draws one output file, for a whole page or for the item of one cut line.
 * PageFileInches gives the size in inches that DrawPageFile then turns into pixels, and JoinedRun
 * tells how many following cut lines the same file stands for.
 */
#include "Lumo/engine/PageFile.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/PageRaster.h"
#include "Lumo/engine/PrintTexts.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/print/CutLine.h"

int JoinedRun(const QList<CutLine>& lines, qsizetype i)
{
    // Flags set, set, clear, set from index 0 give 2, so the piece at 0 stands for three lines in
    // all.
    int run = 0;
    // The last line's flag has no piece after it to join.
    while (i + run + 1 < lines.size() && lines[i + run].joined)
        ++run;
    return run;
}

OutputSize PageFileInches(const DestinationSettings& settings, const CPage& page, const CutLine* line, int dpi)
{
    double width, height;
    if (line) {
        width = FrameInches(line->units, line->width);
        height = FrameInches(line->units, line->height);
    } else {
        float size[2];
        page.GetPrintSize(size, dpi, dpi);
        width = size[0];
        height = size[1];
    }
    return IndexLineOutputSize(settings, page.IsScript(), page.GetAlignment(), width, height);
}

bool DrawPageFile(BitmapPageDrawer& drawer, CPage& page, const CutLine* line, int part, int dpi,
                  const OutputSize& output, CPrintTo::CBitmapDC& bitmap, CString& error)
{
    const PageRaster raster = PageRaster::Make(dpi, output);
    // An invalid raster is refused before Create is called with its zero sides.
    if (!raster.IsValid() || !bitmap.Create(dpi, dpi, raster.width, raster.height)) {
        SetErrorText(error, CannotCreateBitmapDcText());
        return false;
    }
    // A default frame goes with the whole page.
    const ImageFrame frame = line ? line->GetFrame() : ImageFrame();
    if (!drawer.Draw(page, *bitmap.GetDC(), raster.Area(), raster.Size(dpi), part, frame)) {
        SetErrorText(error, page.GetErrorText());
        return false;
    }
    return true;
}
