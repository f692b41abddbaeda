// Cut marks (turned into the pieces of an area), cut lists and cut-line frames, as spool jobs
// store them. The first byte picks the record.

#include "FuzzSupport.h"

#include "Lumo/print/CutLine.h"
#include "Lumo/print/CutList.h"
#include "Lumo/print/CutMarks.h"
#include "imaging/ImageUnits.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 3;
    FuzzSupport::OnBothMedia(FuzzSupport::Bytes(data + 1, size - 1), [&](Archive& ar) {
        if (which == 0)
        {
            CutMarks marks;
            ReadCutMarks(ar, marks);
            for (const int unit : {ImageUnits::Inch, ImageUnits::Millimetre, ImageUnits::Twip})
            {
                const QList<CutLine> lines = marks.MakeCutLines(unit, 6 * 25.4, 4 * 25.4);
                if (lines.size() > marks.marks.size() + 1)
                    std::abort();
            }
        }
        else if (which == 1)
        {
            CutList list;
            ReadCutList(ar, list);
        }
        else
        {
            CutLine line;
            ReadCutLineFrame(ar, line);
            line.GetFrame();
        }
    });
    return 0;
}
