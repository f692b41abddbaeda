#pragma once
// Splits the rows of a picture into bands and works them on a few threads at once. Pictures of
// print size (24 to 50 megapixels) make the per-pixel passes worth spreading; small ones run on
// the calling thread.

#include <functional>

// Below about this many pixels a thread costs more than it saves.
constexpr long long PixelsPerBand = 1 << 18;

// Calls work(firstRow, endRow) for bands covering 0..rows, at most one band per core; returns
// when every band is done. pixelsPerRow sizes the bands so that none is too small. No exception
// leaves it: a band that throws makes the result false (the other bands still run to their end);
// a thread that cannot be started has its band worked on the calling thread.
bool ParallelRows(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work);

// Calls job(0) .. job(count - 1), each on a thread of its own but job(0), which runs on the
// calling thread; returns when all are done. False when a job threw; a thread that cannot be
// started has its job run on the calling thread.
bool ParallelJobs(int count, const std::function<void(int)>& job);
