#pragma once
// Splits the rows of a picture into bands and works them on a few threads at once. Pictures of
// print size (24 to 50 megapixels) make the per-pixel passes worth spreading; small ones run on
// the calling thread.

#include <functional>

// Below about this many pixels a thread costs more than it saves.
constexpr long long PixelsPerBand = 1 << 18;

// Calls work(firstRow, endRow) for bands covering 0..rows, at most one band per core (up to 8);
// returns when every band is done. pixelsPerRow sizes the bands so that none is too small.
void ParallelRows(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work);
