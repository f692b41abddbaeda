#pragma once
// The size of the bitmap that a page is drawn into when its index line takes room beside the
// picture: the picture's width and height in inches, grown by the line's room on the side that
// the alignment and the line's position leave for it. The drawing of the page lays the picture
// and the line out in that area.

struct DestinationSettings;

struct OutputSize
{
    double width = 0;
    double height = 0;

    bool operator==(const OutputSize&) const = default;
};

// script: the page comes from a job file (else a bitmap file); alignment: the page's own code
// (0 for the configuration's).
OutputSize IndexLineOutputSize(const DestinationSettings& settings, bool script, int alignment, double width,
                               double height);
