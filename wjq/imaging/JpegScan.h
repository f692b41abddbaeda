#pragma once
// Tells whether a JPEG file is complete. The decoder pads a cut-off file with grey and reports
// success, so the bitmap object walks the markers and entropy-coded data up to the end-of-image
// marker itself. No pixels are decoded; the walk reads the file once in large blocks.

class QIODevice;

class JpegScan
{
public:
    // True when the data from the start of the device holds an end-of-image marker after its
    // last scan; false when the data ends first or the marker structure is broken.
    static bool IsComplete(QIODevice& device);
};
