/*
 * Compares sizes by long side over short side, whichever way each is stored, and turns the winner
 * to match the requested orientation.
 */
#include "Lumo/print/PaperSizeList.h"
#include <algorithm>

namespace {

double Elongation(const PaperSize& p)
{
    const double longSide = std::max(p.width, p.height);
    const double shortSide = std::min(p.width, p.height);
    return longSide / shortSide;
}

} // namespace

PaperSizeList::Size PaperSizeList::MostElongated(Size size, bool usableOnly) const
{
    const PaperSize* best = nullptr;
    double bestRatio = 0;
    for (const PaperSize& p : sizes) {
        if (usableOnly && !p.usable)
            continue;
        const double ratio = Elongation(p);
        // Strictly greater keeps the earlier entry on a tie: 4000 by 6000 and 6000 by 4000 both
        // give 1.5.
        if (!best || ratio > bestRatio) {
            best = &p;
            bestRatio = ratio;
        }
    }
    if (!best)
        return size;
    const int longSide = std::max(best->width, best->height);
    const int shortSide = std::min(best->width, best->height);
    // A square request is not landscape, so it gets the upright form.
    if (size.height < size.width)
        return {longSide, shortSide};
    return {shortSide, longSide};
}
