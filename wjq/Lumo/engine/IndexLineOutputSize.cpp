/*
 * Works out the page size once the index line has taken its room, in inches. A line that is off
 * leaves the size as it was.
 */
#include "Lumo/engine/IndexLineOutputSize.h"

#include "Lumo/engine/DestinationSettings.h"

OutputSize IndexLineOutputSize(const DestinationSettings& settings, bool script, int alignment, double width,
                               double height)
{
    const IndexLineRoom& line = script ? settings.IndexLineScript : settings.IndexLineBitmap;
    if (!line.On)
        return {width, height};

    // The page's own code wins, and 0 falls back to the configured one. Out of range, a configured
    // code becomes 0 but a page's own becomes 9.
    int code = alignment;
    if (code == 0)
        code = line.Align;
    if (code < 0 || code > 9)
        code = alignment == 0 ? 0 : 9;
    // Points to inches after the gap is added in whole points.
    const double room = (line.Height + line.Height * line.Gap / 100) / 72.0;

    switch (line.Position) {
    case 1: {
        // A 4 inch width with 0.25 inch of room becomes 4.5 for these codes and 4.25 for the
        // others.
        const bool twice = code == 0 || code == 1 || code == 8 || code == 9;
        return {width + (twice ? 2 * room : room), height};
    }
    case 2: {
        const bool twice = code == 0 || code == 1 || code == 6 || code == 7;
        return {height + (twice ? 2 * room : room), width};
    }
    default:
        if (code == 6 || code == 7)
            return {width + room, height};
        if (code == 8 || code == 9)
            return {height + room, width};
        {
            const double r = code == 0 || code == 1 ? 2 * room : room;
            return width > height ? OutputSize{height + r, width} : OutputSize{width + r, height};
        }
    }
}
