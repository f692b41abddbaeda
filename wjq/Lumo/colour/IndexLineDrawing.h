#pragma once
// The index line: a short text printed beside a picture on the paper, below, above, right or
// left of it wherever there is room, shrunk when it does not fit. Drawn straight into the
// context, without colour management.

#include "Lumo/print/IndexLineSettings.h"
#include "platform/WinTypes.h"
#include "imaging/ImageFrame.h"

class DeviceContext;
struct RenderParams;

// One side of the picture the line could go to, in device pixels.
struct IndexLineCandidate
{
    int code = 0;       // 3 below, 4 right, 5 above, 6 left
    int room = 0;       // between the picture and the paper's edge on that side
    int pictureLength = 0;
    int pageLength = 0;
};

// The code of the side of the two to use for a text of cx x cy pixels.
int ChooseIndexLinePlacement(const IndexLineCandidate& a, const IndexLineCandidate& b, int cx, int cy);

// Draws text beside picture (both frames as the page drawing built them: paper in inches from the
// top-left corner, picture in inches or pixels) through the parameters' mapping. kind 0 bitmap
// page, 1 job-file page, whose index-line settings give the look; alignment is the picture's
// alignment code.
void DrawIndexLine(DeviceContext& dc, const RenderParams& params, const ImageFrame& paper, const ImageFrame& picture,
                   int kind, int alignment, const CString& text);
// The same with the look given (height, gap, position, alignment) instead of the kind's.
void DrawIndexLine(DeviceContext& dc, const RenderParams& params, const ImageFrame& paper, const ImageFrame& picture,
                   const IndexLineSettings& settings, int alignment, const CString& text);
